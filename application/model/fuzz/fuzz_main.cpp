// libFuzzer driver over the readers of the program's own files.
#include "fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  model_fuzz::RunOne(data, size);
  return 0;
}
