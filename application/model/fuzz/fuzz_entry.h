// One entry point for fuzzing every reader of the program's own files: the
// first byte of the input picks the reader, the rest is the file. The PATHS
// reader gives the rest to every reader that takes a path, as a file, a
// folder or a named pipe (its own first byte picks which).
#pragma once
#include <cstddef>
#include <cstdint>

namespace model_fuzz {

enum Reader : std::uint8_t { PROJECT = 0, CLIP_FILE = 1, PACKAGE = 2, PACKED_DIB = 3, PATHS = 4, READER_COUNT = 5 };

// Runs one input; aborts when an invariant breaks (a project that loads but
// does not save and load again identically, or a folder or pipe read as a
// file).
void RunOne(const std::uint8_t* data, std::size_t size);

}  // namespace model_fuzz
