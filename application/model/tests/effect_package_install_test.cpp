// Effect packages written into a program folder of its own: where each part
// goes, and the packages refused before anything is written (names that
// leave their folder, names already there, links planted where a file would
// go, bodies that claim more bytes than the package has, unknown
// categories), and a failure in the middle that takes back what was written.
#include "files/effect_package_install.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <system_error>
#include <utility>

#include "config/effect_folders.h"
#include "effect_file_builder.h"

namespace fs = std::filesystem;

namespace {

constexpr int kShapes = 10300;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Every file (and, when asked, folder) below a folder, relative to it.
std::vector<std::string> Files(const fs::path& root, bool folders = true) {
  std::vector<std::string> found;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (folders || !e.is_directory() || fs::is_symlink(e.path()))
      found.push_back(fs::relative(e.path(), root).string());
  std::sort(found.begin(), found.end());
  return found;
}

class PackageInstall : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vistrel-install-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    program_ = root_.string() + "/program/";
    outside_ = root_ / "outside";
    fs::create_directories(outside_);
    fs::create_directories(ClipFolder());
    fs::create_directories(DataFolder());
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path ClipFolder() const { return EffectFolderPath(program_, kShapes); }
  fs::path DataFolder() const { return EffectFolderPath(program_, kShapes + 1); }
  static std::string Clip(const std::string& data_name = "") {
    ClipFileRecipe clip_file;
    clip_file.major = 1, clip_file.minor = 3;
    clip_file.texts[3] = data_name;
    clip_file.thumbnail = PackedDib24(2, 2, 0, 0, 255);
    return BuildClipFile(clip_file);
  }
  fs::path root_;
  std::string program_;
  fs::path outside_;
};

}  // namespace

TEST_F(PackageInstall, EachPartGoesToItsCategorysFolderWithItsBytes) {
  struct Case {
    const char* what;
    PackageRecipe clip_file;
    std::vector<std::string> written;  // below the program folder's effect folders
  } cases[] = {
      {"data files", {.clipName = "Star.ica", .clip = Clip(), .data = {{"star.epn", "abc"}, {"empty.epn", ""}}},
       {"effect_clip/image_clip/image_shape_clip/Star.ica", "effect_data/image_data/image_shape_data/empty.epn",
        "effect_data/image_data/image_shape_data/star.epn"}},
      {"no data files", {.clipName = "Moon.ica", .clip = Clip()}, {"effect_clip/image_clip/image_shape_clip/Moon.ica"}},
      {"a picture's extension in capitals", {.clipName = "Big.ica", .clip = Clip(), .data = {{"BIG.EPN", "x"}}},
       {"effect_clip/image_clip/image_shape_clip/Big.ica", "effect_data/image_data/image_shape_data/BIG.EPN"}},
      {"a sub-folder named after the data name",
       {.clipName = "Sun.ica", .clip = Clip("sun"), .subFolder = 1, .data = {{"a.epn", "12345"}}},
       {"effect_clip/image_clip/image_shape_clip/Sun.ica", "effect_data/image_data/image_shape_data/sun/a.epn"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(program_);
    fs::create_directories(ClipFolder());
    fs::create_directories(DataFolder());
    CEffectPackageReader reader;
    ASSERT_EQ(ParseEffectPackage(reader, BuildPackage(c.clip_file)), EFFECT_FILE_OK);
    ASSERT_EQ(PackageCategoryCode(reader), kShapes);
    std::string clip_name;
    ASSERT_EQ(ExtractEffectPackage(reader, program_, kShapes, &clip_name), PackageExtract::kDone);
    EXPECT_EQ(clip_name, c.clip_file.clipName);
    std::vector<std::string> written = Files(program_, false);
    std::vector<std::string> expected = c.written;
    std::sort(expected.begin(), expected.end());
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, expected);
    EXPECT_EQ(Read(ClipFolder() / c.clip_file.clipName), c.clip_file.clip);
    const fs::path data = c.clip_file.subFolder ? DataFolder() / "sun" : DataFolder();
    for (const auto& [name, bytes] : c.clip_file.data) EXPECT_EQ(Read(data / name), bytes) << name;
  }
}

TEST_F(PackageInstall, BadPackagesAreRefusedAndNothingIsWritten) {
  using Tamper = std::function<void(CEffectPackageReader&)>;
  const Tamper none = [](CEffectPackageReader&) {};
  auto data_name = [](std::string name) { return [name](CEffectPackageReader& r) { r.m_pBody->m_arrDataNames[0] = name; }; };
  auto data_size = [](std::uint32_t size) { return [size](CEffectPackageReader& r) { r.m_pBody->m_arrDataSizes[0] = size; }; };
  struct Case {
    const char* what;
    PackageRecipe clip_file;
    Tamper tamper;
    std::function<void()> plant;
    int code;
    PackageExtract result;
  };
  const PackageRecipe plain{.clipName = "Star.ica", .clip = Clip(), .data = {{"star.epn", "abc"}}};
  const Case cases[] = {
      {"a data sub-folder named ../x", {.clip = Clip("../x"), .subFolder = 1, .data = {{"a.epn", "1"}}}, none, {},
       kShapes, PackageExtract::kBadName},
      {"a data sub-folder named /etc/x", {.clip = Clip("/etc/x"), .subFolder = 1, .data = {{"a.epn", "1"}}}, none, {},
       kShapes, PackageExtract::kBadName},
      {"a data sub-folder with a backslash", {.clip = Clip("a\\b"), .subFolder = 1, .data = {{"a.epn", "1"}}}, none,
       {}, kShapes, PackageExtract::kBadName},
      {"a data file named ../x", plain, data_name("../x"), {}, kShapes, PackageExtract::kBadName},
      {"a data file named /etc/x", plain, data_name("/etc/x"), {}, kShapes, PackageExtract::kBadName},
      {"a data file with a backslash", plain, data_name("..\\x"), {}, kShapes, PackageExtract::kBadName},
      {"a data file named run.sh", plain, data_name("run.sh"), {}, kShapes, PackageExtract::kBadName},
      {"a hidden data file", plain, data_name(".hidden"), {}, kShapes, PackageExtract::kBadName},
      {"a hidden picture", plain, data_name(".star.epn"), {}, kShapes, PackageExtract::kBadName},
      {"a data file named only .epn", plain, data_name(".epn"), {}, kShapes, PackageExtract::kBadName},
      {"a data file name with a NUL", plain, data_name(std::string("run.sh\0.epn", 11)), {}, kShapes,
       PackageExtract::kBadName},
      {"a data file name with a line break", plain, data_name("star\n.epn"), {}, kShapes, PackageExtract::kBadName},
      {"a clip file name already installed", plain, none,
       [this] { std::ofstream(ClipFolder() / "Star.ica") << "installed"; }, kShapes, PackageExtract::kExists},
      {"a data file name already there", plain, none,
       [this] { std::ofstream(DataFolder() / "star.epn") << "installed"; }, kShapes, PackageExtract::kExists},
      {"a link planted where a data file would go", plain, none,
       [this] { fs::create_symlink(outside_ / "target", DataFolder() / "star.epn"); }, kShapes,
       PackageExtract::kExists},
      {"a link planted as the data sub-folder",
       {.clipName = "Sun.ica", .clip = Clip("sun"), .subFolder = 1, .data = {{"a.epn", "1"}}}, none,
       [this] { fs::create_directory_symlink(outside_, DataFolder() / "sun"); }, kShapes,
       PackageExtract::kWriteFailed},
      {"two data files of one name", {.clipName = "Star.ica", .clip = Clip(), .data = {{"a.epn", "1"}, {"a.epn", "2"}}},
       none, {}, kShapes, PackageExtract::kExists},
      {"a data file claiming more bytes than there are", plain, data_size(4096), {}, kShapes,
       PackageExtract::kDamaged},
      {"a data file claiming 2 GiB", plain, data_size(0x80000000u), {}, kShapes, PackageExtract::kDamaged},
      {"a data folder's code", plain, none, {}, kShapes + 1, PackageExtract::kUnknownCategory},
      {"no category", plain, none, {}, 50000, PackageExtract::kUnknownCategory},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(program_);
    fs::remove_all(outside_);
    fs::create_directories(outside_);
    fs::create_directories(ClipFolder());
    fs::create_directories(DataFolder());
    if (c.plant) c.plant();
    const std::vector<std::string> before = Files(root_);
    CEffectPackageReader reader;
    ASSERT_EQ(ParseEffectPackage(reader, BuildPackage(c.clip_file)), EFFECT_FILE_OK);
    c.tamper(reader);
    EXPECT_EQ(ExtractEffectPackage(reader, program_, c.code), c.result);
    EXPECT_EQ(Files(root_), before) << "nothing written, nothing replaced";
    if (fs::exists(ClipFolder() / "Star.ica")) {
      EXPECT_EQ(Read(ClipFolder() / "Star.ica"), "installed");
    }
  }
  CEffectPackageReader empty;
  EXPECT_EQ(ExtractEffectPackage(empty, program_, kShapes), PackageExtract::kNoPackage);
}

TEST_F(PackageInstall, AFailureMidwayTakesBackWhatWasWritten) {
  // The data folder is a file: the clip file is written, the data file
  // cannot be.
  fs::remove_all(DataFolder());
  std::ofstream(DataFolder()) << "not a folder";
  const std::vector<std::string> before = Files(root_);
  CEffectPackageReader reader;
  ASSERT_EQ(ParseEffectPackage(reader, BuildPackage({.clipName = "Star.ica", .clip = Clip(),
                                                     .data = {{"a.epn", "1"}, {"b.epn", "2"}}})),
            EFFECT_FILE_OK);
  EXPECT_EQ(ExtractEffectPackage(reader, program_, kShapes), PackageExtract::kWriteFailed);
  EXPECT_EQ(Files(root_), before);
  EXPECT_FALSE(fs::exists(ClipFolder() / "Star.ica"));
}

TEST_F(PackageInstall, ACategoryWithoutADataFolderTakesOnlyAClipFile) {
  constexpr int kTransitions = 20000;
  ClipFileRecipe clip_file;
  clip_file.major = 2, clip_file.minor = 0;
  clip_file.texts[1] = "Wipe.sca";
  const std::string clip = BuildClipFile(clip_file);
  fs::create_directories(EffectFolderPath(program_, kTransitions));
  CEffectPackageReader reader;
  ASSERT_EQ(ParseEffectPackage(reader, BuildPackage({.clipName = "Wipe.sca", .clip = clip})), EFFECT_FILE_OK);
  ASSERT_EQ(ExtractEffectPackage(reader, program_, kTransitions), PackageExtract::kDone);
  EXPECT_EQ(Read(EffectFolderPath(program_, kTransitions) + "Wipe.sca"), clip);

  CEffectPackageReader with_data;
  ASSERT_EQ(ParseEffectPackage(with_data, BuildPackage({.clipName = "Box.sca", .clip = clip, .data = {{"a.epn", "1"}}})),
            EFFECT_FILE_OK);
  const std::vector<std::string> before = Files(root_);
  EXPECT_EQ(ExtractEffectPackage(with_data, program_, kTransitions), PackageExtract::kUnknownCategory);
  EXPECT_EQ(Files(root_), before);
}

TEST_F(PackageInstall, ALargePackageIsCopiedFromItsFileAndOnlyItsHeadIsHeldInMemory) {
  // Data files past the first read, one of them across its end; a clip file
  // whose picture alone is larger than the first read; a package on another
  // file system (memory), which the kernel does not copy from.
  ClipFileRecipe big_picture;
  big_picture.major = 1, big_picture.minor = 3;
  big_picture.thumbnail = PackedDib24(700, 600, 0, 0, 255);
  const PackageRecipe past_head{
      .clipName = "Star.ica",
      .clip = Clip(),
      .data = {{"a.epn", VariedBytes(900 * 1024, 1)}, {"b.epn", VariedBytes(700 * 1024, 2)}, {"c.epn", "c"}}};
  const fs::path memory = "/dev/shm";
  struct Case {
    const char* what;
    PackageRecipe clip_file;
    fs::path folder;
  } cases[] = {
      {"data past the head", past_head, root_},
      {"a clip file past the first read",
       {.clipName = "Big.ica", .clip = BuildClipFile(big_picture), .data = {{"d.epn", VariedBytes(300 * 1024, 3)}}},
       root_},
      {"a package on another file system", past_head, fs::is_directory(memory) ? memory : root_},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(program_);
    fs::create_directories(ClipFolder());
    fs::create_directories(DataFolder());
    const std::string bytes = BuildPackage(c.clip_file);
    const fs::path package = c.folder / (root_.filename().string() + ".eft");
    const struct Removed {
      fs::path path;
      ~Removed() {
        std::error_code error;
        fs::remove(path, error);
      }
    } removed{package};
    std::ofstream(package, std::ios::binary) << bytes;
    CEffectPackageReader reader;
    ASSERT_EQ(OpenEffectPackage(reader, package.string()), EFFECT_FILE_OK);
    EXPECT_LT(reader.m_bytes.size(), bytes.size() - 200 * 1024) << "the data files stay in the file";
    EXPECT_EQ(PackageSize(reader), bytes.size());
    ASSERT_EQ(ExtractEffectPackage(reader, program_, kShapes), PackageExtract::kDone);
    std::vector<std::string> expected{"effect_clip/image_clip/image_shape_clip/" + c.clip_file.clipName};
    for (const auto& [name, data] : c.clip_file.data) {
      EXPECT_EQ(Read(DataFolder() / name), data) << name;
      expected.push_back("effect_data/image_data/image_shape_data/" + name);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Files(program_, false), expected) << "no temporary file left";
    EXPECT_EQ(Read(ClipFolder() / c.clip_file.clipName), c.clip_file.clip);
  }
}

TEST_F(PackageInstall, ALargePackageCutShortIsRefusedAndOneThatShrinksAfterItsReadInstallsNothing) {
  const PackageRecipe clip_file{.clipName = "Star.ica",
                         .clip = Clip(),
                         .data = {{"a.epn", VariedBytes(1200 * 1024, 1)}, {"b.epn", VariedBytes(400 * 1024, 2)}}};
  const std::string bytes = BuildPackage(clip_file);
  const fs::path package = root_ / "large.eft";
  // Cut inside the first data file, inside the second one's entry, and one
  // byte short of the end.
  const std::size_t second_entry = bytes.size() - 400 * 1024 - 8 - 5;
  for (std::size_t size : {std::size_t{1100 * 1024}, second_entry + 3, second_entry + 9, bytes.size() - 1}) {
    SCOPED_TRACE(size);
    std::ofstream(package, std::ios::binary | std::ios::trunc) << bytes.substr(0, size);
    CEffectPackageReader reader;
    EXPECT_EQ(OpenEffectPackage(reader, package.string()), EFFECT_FILE_DAMAGED);
  }
  // Read whole, then cut inside the second data file before the install.
  std::ofstream(package, std::ios::binary | std::ios::trunc) << bytes;
  CEffectPackageReader reader;
  ASSERT_EQ(OpenEffectPackage(reader, package.string()), EFFECT_FILE_OK);
  fs::resize_file(package, bytes.size() - 1000);
  const std::vector<std::string> before = Files(root_);
  EXPECT_NE(ExtractEffectPackage(reader, program_, kShapes), PackageExtract::kDone);
  std::vector<std::string> after = Files(root_);
  EXPECT_EQ(after, before) << "no part, no temporary file left";
}
