// The sample BBS tree's contents and the writing of it.
#include "tools/sample_tree.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "tools/bbs_writer.h"

namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// The origin lines, user slots and addresses that the boards refer to.
FixtureSetup SampleSetup() {
  FixtureSetup setup;
  setup.origins[0] = "Kyr Test BBS * Where the boards meet";
  setup.origins[1] = "The Lighthouse * Harbour Net, 2:280/1";
  setup.origins[2] = "QORVIN Sample Origin";
  setup.origins[5] = "Far Shore BBS - 300 to 14400 baud";
  setup.users[0] = setup.users[1] = setup.users[4] = true;
  setup.addresses[0] = {2, 280, 1, 0};
  setup.addresses[1] = {2, 280, 1, 7};
  setup.addresses[2] = {1, 123, 456, 0};
  setup.addresses[3] = {21, 1, 100, 0};
  return setup;
}

FixtureBoard WithAddress(FixtureBoard board, FixtureAddress address) {
  board.has_address = true;
  board.address = address;
  return board;
}

// Network and local boards of both base types, boards that are never
// converted, colour codes, passwords, origins in other case, addresses.
std::vector<FixtureBoard> SampleBoards() {
  std::vector<FixtureBoard> boards;

  FixtureBoard chat = FixtureBoardOf(
      "\x03"
      "0Fido \x03"
      "1Net\x03"
      "7 Chat",
      2, 1);
  chat.message_path = "C:\\BBS\\MSG\\NETCHAT\\";
  chat.origin_line = "the lighthouse * harbour net, 2:280/1";
  chat.password = "secret";
  boards.push_back(WithAddress(chat, {2, 280, 1, 7}));

  FixtureBoard local = FixtureBoardOf("Local Chatter", 1, 1);
  local.message_path = "C:\\BBS\\MSG\\LOCAL\\";
  boards.push_back(local);

  FixtureBoard hudson = FixtureBoardOf("\x03\x0EHudson Echo Area", 2, 2);
  hudson.number = 17;
  hudson.message_path = "C:\\BBS\\MSG\\IGNORED\\";
  hudson.origin_line = "QORVIN SAMPLE ORIGIN";
  boards.push_back(WithAddress(hudson, {1, 123, 456, 0}));

  boards.push_back(FixtureBoardOf("Retired Echo", 2, 0));
  boards.push_back(FixtureBoardOf("Squish Experiments", 2, 3));
  boards.push_back(FixtureBoardOf("Unused Slot", 0, 1));

  // Its address words match an address, but it claims no address.
  FixtureBoard netmail = FixtureBoardOf("Sysop Net Mail", 2, 2);
  netmail.number = 200;
  netmail.address = {21, 1, 100, 0};
  boards.push_back(netmail);

  FixtureBoard programmers = FixtureBoardOf(
      "\x03"
      "4Programmers' Corner: C, Pascal and Assembler Talk",
      2, 1);
  programmers.message_path = "C:\\BBS\\MSG\\PROGRAM\\";
  programmers.origin_line = "Far Shore BBS - 300 to 14400 baud";
  boards.push_back(programmers);

  FixtureBoard files = FixtureBoardOf("Local Files Talk", 1, 2);
  files.number = 9;
  boards.push_back(files);

  FixtureBoard point = FixtureBoardOf("Point Net", 2, 1);
  point.message_path = "C:\\BBS\\MSG\\POINT\\";
  point.origin_line = "An origin the mail processor does not know";
  point.password = "LongPassword1234";
  boards.push_back(WithAddress(point, {2, 280, 1, 0}));

  FixtureBoard regional = FixtureBoardOf("Regional Echo", 2, 2);
  regional.number = 42;
  regional.origin_line = "kyr test bbs * where the boards meet";
  regional.password = "Harbour";
  boards.push_back(WithAddress(regional, {21, 1, 100, 0}));

  boards.push_back(FixtureBoardOf("Kind Three Board", 3, 2));
  return boards;
}

struct SampleFile {
  fs::path path;
  std::string bytes;
};

void RefuseIfNotSample(const SampleFile& file) {
  std::error_code error;
  if (!fs::exists(fs::symlink_status(file.path, error))) return;
  std::ifstream in(file.path, std::ios::binary);
  std::string held((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that cannot be read holds none of the sample's bytes either.
  if (!fs::is_regular_file(fs::symlink_status(file.path, error)) || held != file.bytes)
    throw std::runtime_error(file.path.string() +
                             " exists and is no file of a sample tree; nothing was written");
}

std::string SampleConfig(const std::string& root) {
  return "% QORVIN.CFG of the sample tree: drive C: is this directory.\r\n"
         "DRIVE_C " +
         root +
         "\r\n"
         "FOLDER_PATH C:\\FD\r\n"
         "INCLUDE_PASSWORD\r\n";
}

}  // namespace

std::string MakeSampleTree(const std::string& dir) {
  fs::path root = fs::absolute(dir).lexically_normal();
  if (!root.has_filename()) root = root.parent_path();  // no trailing slash
  FixtureStatus status;
  status.board_list_dir = "C:\\BBS\\DFILES\\";
  std::string boards;
  for (const FixtureBoard& board : SampleBoards()) boards += BoardImage(board);
  const SampleFile files[] = {
      {root / "QORVIN.CFG", SampleConfig(root.string())},
      {root / "BBS" / "STATUS.DAT", StatusDatImage(status)},
      {root / "FD" / "SETUP.FD", SetupFdImage(SampleSetup())},
      {root / "BBS" / "DFILES" / "MBOARDS.DAT", boards},
  };
  // A real BBS tree given by mistake must lose nothing: only files that
  // already hold the sample's bytes are written again.
  for (const SampleFile& file : files) RefuseIfNotSample(file);

  fs::create_directories(root / "BBS" / "DFILES");
  fs::create_directories(root / "FD");
  // What a run on the earlier sample wrote goes too.
  fs::remove(root / "FD" / "FOLDER.FD");
  for (const SampleFile& file : files) WriteFile(file.path, file.bytes);
  return root.string();
}
