// The sample BBS tree: a QORVIN.CFG, a STATUS.DAT, a SETUP.FD and an
// MBOARDS.DAT of a dozen varied boards, ready for `cd DIR && qorvin BBS`.
#pragma once

#include <string>

constexpr int kSampleBoardCount = 12;

// Writes the tree into dir (made if missing; files of an earlier sample,
// and the FOLDER.FD converted from it, are replaced). Returns dir as an
// absolute path. Throws std::runtime_error, having changed nothing, when
// one of the files is there with other contents (dir is a real BBS tree),
// and when a file cannot be written.
std::string MakeSampleTree(const std::string& dir);
