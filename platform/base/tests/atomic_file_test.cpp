#include "base/atomic_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/paths.h"
#include "base/temp_folder.h"

namespace {

TEST(AtomicFile, ReplacesWholeAndLeavesNoTemporary) {
  vs::TempFolder folder;
  const std::string path = folder.File("project.vpj");
  ASSERT_TRUE(vs::WriteFileAtomically(path, "first version"));
  ASSERT_TRUE(vs::WriteFileAtomically(path, std::string("second\0version", 14)));
  std::string bytes;
  ASSERT_TRUE(vs::ReadWholeFile(path, bytes));
  EXPECT_EQ(bytes, std::string("second\0version", 14));
  EXPECT_EQ(vs::ListFolderSorted(folder.Path()), std::vector<std::string>{"project.vpj"});
}

TEST(AtomicFile, FailureKeepsTheOldFile) {
  vs::TempFolder folder;
  // The destination is a non-empty folder: the rename fails.
  std::filesystem::create_directories(folder.File("busy/inside"));
  EXPECT_FALSE(vs::WriteFileAtomically(folder.File("busy"), "data"));
  EXPECT_TRUE(vs::FolderExists(folder.File("busy/inside")));
  EXPECT_EQ(vs::ListFolderSorted(folder.Path()), std::vector<std::string>{"busy"});
  // A missing folder: nothing is created.
  EXPECT_FALSE(vs::WriteFileAtomically(folder.File("missing/file"), "data"));
  std::string bytes;
  EXPECT_FALSE(vs::ReadWholeFile(folder.File("missing/file"), bytes));
}

}  // namespace
