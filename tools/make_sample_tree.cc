// make-sample-tree DIR: writes a sample BBS tree for qorvin to convert.
#include <cstdio>
#include <exception>

#include "tools/sample_tree.h"

int main(int argc, char** argv) {
  // An option is no directory name: --help must not make a tree called so.
  if (argc != 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "Usage: make-sample-tree DIR\n");
    return 2;
  }
  try {
    std::string root = MakeSampleTree(argv[1]);
    // The qorvin of this build, so the hint works before anything is installed.
    std::printf("Made a sample BBS tree of %d boards in %s; run: cd %s && %s BBS\n",
                kSampleBoardCount, root.c_str(), root.c_str(), QORVIN_BUILT_BINARY);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "make-sample-tree: %s\n", error.what());
    return 1;
  }
  return 0;
}
