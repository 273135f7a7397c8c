// Data pictures that would cost the check far more than their few bytes (a
// picture claiming more pixels than an effect can use, a progressive JPEG
// of more scans than any encoder writes, one with its last scan repeated)
// make their package damaged when it is read, so nothing of it is ever
// written; pictures at the limits and as encoders write them are read and
// installed. Every picture is well formed, made with the real encoders:
// only the limits refuse them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "epn/epn_check.h"
#include "files/effect_package_install.h"
#include "hostile_pictures.h"
#include "package_install_fixture.h"

using namespace package_install_test;
using namespace hostile_pictures;

TEST_F(PackageInstall, DataPicturesBeyondWhatAnEffectCanUseMakeThePackageDamaged) {
  constexpr int kScans = pictures::kMaxEffectPictureScansPerComponent;
  const std::string progressive = Jpeg({.width = 640, .height = 480});
  ASSERT_GE(ScanCount(progressive), 10);
  const std::string repeated = RepeatLastScan(progressive, 200);
  ASSERT_EQ(ScanCount(repeated), ScanCount(progressive) + 200);
  struct Case {
    const char* what;
    std::string picture;
    bool accepted;
  } cases[] = {
      {"a PNG of 11585 x 11585 grey pixels", GreyPng(11585, 11585), false},
      {"a PNG of the most pixels an effect picture may have", GreyPng(4096, 4096), true},
      {"a PNG of a row more", GreyPng(4096, 4097), false},
      {"a JPEG of 16384 x 8192",
       Jpeg({.width = 16384, .height = 8192, .components = 1, .progression = Progression::kNone, .flat = true}), false},
      {"a JPEG of the most pixels",
       Jpeg({.width = 4096, .height = 4096, .components = 1, .progression = Progression::kNone, .flat = true}), true},
      {"a progressive JPEG as libjpeg writes it", progressive, true},
      {"the same with its last scan written 200 times more", repeated, false},
      {"a progressive colour JPEG of the most scans", Jpeg({.progression = Progression::kBands, .bands = kScans}),
       true},
      {"a progressive colour JPEG of a scan more a component",
       Jpeg({.progression = Progression::kBands, .bands = kScans + 1}), false},
      {"a progressive grey JPEG of a scan a coefficient",
       Jpeg({.components = 1, .progression = Progression::kBands, .bands = 64}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EmptyProgramFolder();
    const std::string epn = EpnFile(c.picture);
    const PackageRecipe recipe{.clipName = "Star.ica", .clip = Clip(), .data = {{"star.epn", epn}}};
    const fs::path package = root_ / "star.eft";
    std::ofstream(package, std::ios::binary | std::ios::trunc) << BuildPackage(recipe);
    const std::vector<std::string> before = Files(root_);
    CEffectPackageReader reader;
    const int read = OpenEffectPackage(reader, package.string());
    if (!c.accepted) {
      EXPECT_EQ(read, EFFECT_FILE_DAMAGED);
      EXPECT_EQ(Files(root_), before);
      continue;
    }
    ASSERT_EQ(read, EFFECT_FILE_OK);
    ASSERT_EQ(ExtractEffectPackage(reader, program_, kShapes), PackageExtract::kDone);
    EXPECT_EQ(Read(DataFolder() / "star.epn"), epn);
  }
}
