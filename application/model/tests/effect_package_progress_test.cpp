// A package read tells its progress before each data picture's check:
// picture k of n, each once, from 1, also when the package's head is read
// twice (a clip file past the first read); nothing when no picture is
// checked. The check of a damaged picture ends the telling at it, and a
// stop set while it is told ends the read before the next picture.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "files/effect_package.h"
#include "package_install_fixture.h"

using namespace package_install_test;

namespace {

using Told = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

TEST_F(PackageInstall, AReadTellsEachDataPicturesCheckBeforeIt) {
  const auto pictures = [](int count) {
    std::vector<std::pair<std::string, std::string>> data;
    for (int i = 0; i < count; ++i) data.push_back({"part" + std::to_string(i) + ".epn", EpnPicture(300, i + 1)});
    return data;
  };
  ClipFileRecipe large_clip;
  large_clip.major = 1, large_clip.minor = 3;
  large_clip.thumbnail = PackedDib24(700, 500, 0, 0, 255);  // past the first megabyte read
  struct Case {
    const char* what;
    PackageRecipe package;
    std::uint32_t stop_at;  // the picture whose telling sets the stop (0: none)
    int result;
    Told told;
  } cases[] = {
      {"three pictures", {.clipName = "Star.ica", .clip = Clip(), .data = pictures(3)}, 0, EFFECT_FILE_OK,
       {{1, 3}, {2, 3}, {3, 3}}},
      {"none", {.clipName = "Star.ica", .clip = Clip(), .data = {}}, 0, EFFECT_FILE_OK, {}},
      {"a clip file past the first read", {.clipName = "Star.ica", .clip = BuildClipFile(large_clip), .data = pictures(2)},
       0, EFFECT_FILE_OK, {{1, 2}, {2, 2}}},
      {"a second picture damaged", {.clipName = "Star.ica", .clip = Clip(), .data = [&] {
         auto data = pictures(3);
         data[1].second.resize(data[1].second.size() / 2);
         return data;
       }()},
       0, EFFECT_FILE_DAMAGED, {{1, 3}, {2, 3}}},
      {"a data name that is no plain name", {.clipName = "Star.ica", .clip = Clip(), .data = [&] {
         auto data = pictures(2);
         data[1].first = "../x.epn";
         return data;
       }()},
       0, EFFECT_FILE_DAMAGED, {}},
      {"stopped while the second is told", {.clipName = "Star.ica", .clip = Clip(), .data = pictures(3)}, 2,
       EFFECT_FILE_DAMAGED, {{1, 3}, {2, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path path = root_ / "package.eft";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << BuildPackage(c.package);
    std::atomic<bool> stop{false};
    Told told;
    CEffectPackageReader reader;
    const int result = OpenEffectPackage(reader, path.string(), &stop, [&](std::uint32_t k, std::uint32_t n) {
      told.push_back({k, n});
      if (k == c.stop_at) stop = true;
    });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(told, c.told);
  }
}

}  // namespace
