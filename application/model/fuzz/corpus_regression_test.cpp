// Replays the fuzzing corpus (seeds and every input that once failed) through
// the readers, so a fixed fault stays fixed without running the fuzzer.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "base/atomic_file.h"
#include "base/paths.h"
#include "files/project_file.h"
#include "fuzz_entry.h"

TEST(FuzzCorpus, EveryInputRunsCleanly) {
  const std::string folder = std::string(VISTREL_SOURCE_DIR) + "/application/model/fuzz/corpus/";
  int inputs = 0;
  for (const std::string& name : vs::ListFolderSorted(folder)) {
    std::string bytes;
    ASSERT_TRUE(vs::ReadWholeFile(folder + name, bytes)) << name;
    model_fuzz::RunOne(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    // Each input through every reader, whatever its first byte says.
    for (std::uint8_t reader = 0; reader < model_fuzz::READER_COUNT; ++reader) {
      if (bytes.empty()) break;
      std::string other = bytes;
      other[0] = static_cast<char>(reader);
      model_fuzz::RunOne(reinterpret_cast<const std::uint8_t*>(other.data()), other.size());
    }
    ++inputs;
  }
  EXPECT_GT(inputs, 0);
}

TEST(FuzzCorpus, SeedProjectsAreValid) {
  const std::string folder = std::string(VISTREL_SOURCE_DIR) + "/application/model/fuzz/corpus/";
  for (const char* name : {"seed_project_v1", "seed_project_v2"}) {
    std::string bytes;
    ASSERT_TRUE(vs::ReadWholeFile(folder + name, bytes));
    CProjectHandler handler;
    EXPECT_EQ(handler.LoadProjectFromBytes(std::string_view(bytes).substr(1)), 1) << name << " " << handler.m_nError;
    EXPECT_EQ(handler.LoadedClips()[0].size(), 3u) << name;
  }
}
