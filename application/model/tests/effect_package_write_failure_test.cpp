// An install onto a file system that refuses its writes, a real full disk
// or a file size limit, fails as a failed write, not as a damaged package,
// wherever the writes stop: in the clip file, in a data file written from
// memory, in one copied from the package file. The log names the file
// refused and the system's error. What the install wrote is taken back:
// nothing is left in the effect folders, no temporary either.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/log.h"
#include "file_size_limit.h"
#include "files/effect_package_install.h"
#include "package_install_fixture.h"
#include "small_disk.h"

using namespace package_install_test;

namespace {

// A package with a clip file, a small data file the install writes from
// the memory of its read and a large one whose end it copies from the file.
struct StarPackage {
  explicit StarPackage(std::string clip)
      : recipe{.clipName = "Star.ica", .clip = std::move(clip), .data = {{"a.epn", small}, {"b.epn", large}}} {}
  std::string small = EpnPicture(3000, 1), large = EpnPicture(1200 * 1024, 2);
  PackageRecipe recipe;
};

}  // namespace

TEST_F(PackageInstall, WritesPastAFileSizeLimitAreAFailedWriteThatIsLoggedAndLeaveNothing) {
  const StarPackage star(Clip());
  const fs::path package = root_ / "star.eft";
  std::ofstream(package, std::ios::binary) << BuildPackage(star.recipe);
  // Each file may grow to the limit: the first one longer fails.
  struct Case {
    const char* what;
    std::size_t limit;
    const char* refused;
  } cases[] = {
      {"at the clip file's first byte", 0, "Star.ica"},
      {"in the clip file", star.recipe.clip.size() / 2, "Star.ica"},
      {"in a data file written from memory", star.small.size() / 2, "a.epn"},
      {"in a data file copied from the package file", star.large.size() - 1000, "b.epn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EmptyProgramFolder();
    const std::vector<std::string> before = Files(root_);
    CEffectPackageReader reader;
    ASSERT_EQ(OpenEffectPackage(reader, package.string()), EFFECT_FILE_OK);
    ASSERT_LT(reader.m_bytes.size(), reader.m_pBody->m_arrDataOffsets[1] + star.large.size() - 1000)
        << "the large data file's end is copied from the package file";
    const vs::LogCapture log(vs::LogLevel::Warning);
    PackageExtract result;
    {
      const FileSizeLimit limit(c.limit);
      ASSERT_TRUE(limit.Held());
      result = ExtractEffectPackage(reader, program_, kShapes);
    }
    EXPECT_EQ(result, PackageExtract::kWriteFailed);
    EXPECT_EQ(Files(root_), before) << "nothing written, no temporary left";
    const fs::path folder = std::string(c.refused) == "Star.ica" ? ClipFolder() : DataFolder();
    EXPECT_EQ(log.Text(), RefusedLine("write", folder, c.refused, getpid(), EFBIG));
  }
  // Without the limit the same package installs.
  CEffectPackageReader reader;
  ASSERT_EQ(OpenEffectPackage(reader, package.string()), EFFECT_FILE_OK);
  ASSERT_EQ(ExtractEffectPackage(reader, program_, kShapes), PackageExtract::kDone);
  EXPECT_EQ(Read(DataFolder() / "b.epn"), star.large);
}

TEST_F(PackageInstall, AFullDiskIsAFailedWriteThatIsLoggedAndLeavesNothing) {
  const StarPackage star(Clip());
  const fs::path package = root_ / "star.eft";
  std::ofstream(package, std::ios::binary) << BuildPackage(star.recipe);
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const auto pages = [page](std::size_t bytes) { return (bytes + page - 1) / page * page; };
  CEffectPackageReader layout;
  ASSERT_EQ(OpenEffectPackage(layout, package.string()), EFFECT_FILE_OK);
  const std::size_t large_in_memory = layout.m_bytes.size() - layout.m_pBody->m_arrDataOffsets[1];
  // The disk fills inside the large data file's part copied from the file.
  const std::size_t past_memory =
      pages(star.recipe.clip.size()) + pages(star.small.size()) + pages(large_in_memory + 64 * 1024);
  ASSERT_LT(past_memory, pages(star.recipe.clip.size()) + pages(star.small.size()) + star.large.size());
  struct Case {
    const char* what;
    std::size_t disk;  // bytes, in whole pages
    const char* refused;
  } cases[] = {
      {"in a data file written from memory", pages(star.recipe.clip.size()), "a.epn"},
      {"in a data file copied from the package file", past_memory, "b.epn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EmptyProgramFolder();
    // The child answers its process id, the install's result, what is left
    // in the program folder and the log, a line each.
    const std::optional<std::string> answer = small_disk::RunOnSmallDisk(program_, c.disk, [&] {
      fs::create_directories(ClipFolder());
      fs::create_directories(DataFolder());
      const std::vector<std::string> before = Files(program_);
      const vs::LogCapture log(vs::LogLevel::Warning);
      CEffectPackageReader reader;
      if (OpenEffectPackage(reader, package.string()) != EFFECT_FILE_OK) return std::string("the read failed");
      const PackageExtract result = ExtractEffectPackage(reader, program_, kShapes);
      std::string left;
      for (const std::string& file : Files(program_))
        if (std::find(before.begin(), before.end(), file) == before.end()) left += file + " ";
      return std::to_string(getpid()) + "\n" + std::to_string(static_cast<int>(result)) + "\n" + left + "\n" +
             log.Text();
    });
    if (!answer) GTEST_SKIP() << "no mount namespace can be made here for a small disk";
    std::istringstream lines(*answer);
    std::string pid, result, left;
    std::getline(lines, pid);
    std::getline(lines, result);
    std::getline(lines, left);
    const std::string logged(std::istreambuf_iterator<char>(lines), {});
    ASSERT_TRUE(!pid.empty() && pid.find_first_not_of("0123456789") == std::string::npos) << *answer;
    EXPECT_EQ(result, std::to_string(static_cast<int>(PackageExtract::kWriteFailed))) << *answer;
    EXPECT_EQ(left, "") << "nothing written, no temporary left";
    EXPECT_EQ(logged, RefusedLine("write", DataFolder(), c.refused, std::stoi(pid), ENOSPC));
  }
}
