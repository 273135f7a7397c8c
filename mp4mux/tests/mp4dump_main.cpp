// mp4dump FILE: prints the box tree and sample-table summary and checks that
// every chunk offset points at its sample. Exit status 1 on any problem.
#include <cstdio>

#include "mp4_box_dump.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: mp4dump FILE\n");
    return 2;
  }
  boxwright::test::Mp4Dump dump;
  std::string error;
  if (!dump.LoadFile(argv[1], &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  std::fputs(dump.Describe().c_str(), stdout);
  std::string problem = dump.CheckChunkOffsets();
  if (!problem.empty()) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    return 1;
  }
  return 0;
}
