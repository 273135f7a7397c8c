// An install onto a file system that refuses its writes (a full disk) fails
// as a failed write, not as a damaged package, wherever the writes stop: in
// the clip file, in a data file written from memory, in one copied from the
// package file. What it wrote is taken back: nothing is left in the effect
// folders, no temporary either.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "file_size_limit.h"
#include "files/effect_package_install.h"
#include "package_install_fixture.h"

using namespace package_install_test;

TEST_F(PackageInstall, WritesTheFileSystemRefusesAreAFailedWriteAndLeaveNothing) {
  const std::string small = EpnPicture(3000, 1), large = EpnPicture(1200 * 1024, 2);
  const PackageRecipe recipe{.clipName = "Star.ica", .clip = Clip(), .data = {{"a.epn", small}, {"b.epn", large}}};
  const fs::path package = root_ / "star.eft";
  std::ofstream(package, std::ios::binary) << BuildPackage(recipe);
  // Each file may grow to the limit: the first one longer fails.
  struct Case {
    const char* what;
    std::size_t limit;
  } cases[] = {
      {"at the clip file's first byte", 0},
      {"in the clip file", recipe.clip.size() / 2},
      {"in a data file written from memory", small.size() / 2},
      {"in a data file copied from the package file", large.size() - 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EmptyProgramFolder();
    const std::vector<std::string> before = Files(root_);
    CEffectPackageReader reader;
    ASSERT_EQ(OpenEffectPackage(reader, package.string()), EFFECT_FILE_OK);
    ASSERT_LT(reader.m_bytes.size(), reader.m_pBody->m_arrDataOffsets[1] + large.size() - 1000)
        << "the large data file's end is copied from the package file";
    PackageExtract result;
    {
      const FileSizeLimit limit(c.limit);
      ASSERT_TRUE(limit.Held());
      result = ExtractEffectPackage(reader, program_, kShapes);
    }
    EXPECT_EQ(result, PackageExtract::kWriteFailed);
    EXPECT_EQ(Files(root_), before) << "nothing written, no temporary left";
  }
  // Without the limit the same package installs.
  CEffectPackageReader reader;
  ASSERT_EQ(OpenEffectPackage(reader, package.string()), EFFECT_FILE_OK);
  ASSERT_EQ(ExtractEffectPackage(reader, program_, kShapes), PackageExtract::kDone);
  EXPECT_EQ(Read(DataFolder() / "b.epn"), large);
}
