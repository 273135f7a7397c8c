// Effect packages written into a program folder of its own: where each part
// goes, and the packages refused before anything is written (names that
// leave their folder, names already there, links planted where a file would
// go, bodies that claim more bytes than the package has, unknown
// categories), and a failure in the middle that takes back what was written.
#include "files/effect_package_install.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <system_error>
#include <utility>

#include "base/log.h"
#include "config/effect_folders.h"
#include "effect_file_builder.h"
#include "epn/epn_file.h"
#include "package_install_fixture.h"

namespace fs = std::filesystem;
using package_install_test::Files;
using package_install_test::kShapes;
using package_install_test::PackageInstall;
using package_install_test::Read;
using package_install_test::RefusedLine;

// Compares the complete list of files with the expected one, so a part in the wrong folder, a
// missing part and an extra file all fail.
TEST_F(PackageInstall, EachPartGoesToItsCategorysFolderWithItsBytes) {
  struct Case {
    const char* what;
    // Describes the whole package, with the clip file as one of its parts.
    PackageRecipe clip_file;
    std::vector<std::string> written;  // below the program folder's effect folders
  } cases[] = {
      {"data files",
       {.clipName = "Star.ica",
        .clip = Clip(),
        .data = {{"star.epn", EpnPicture(3, 1)}, {"spark.epn", EpnPicture(0, 2)}}},
       {"effect_clip/image_clip/image_shape_clip/Star.ica", "effect_data/image_data/image_shape_data/spark.epn",
        "effect_data/image_data/image_shape_data/star.epn"}},
      {"no data files", {.clipName = "Moon.ica", .clip = Clip()}, {"effect_clip/image_clip/image_shape_clip/Moon.ica"}},
      {"a picture's extension in capitals",
       {.clipName = "Big.ica", .clip = Clip(), .data = {{"BIG.EPN", EpnPicture(1, 3)}}},
       {"effect_clip/image_clip/image_shape_clip/Big.ica", "effect_data/image_data/image_shape_data/BIG.EPN"}},
      {"a sub-folder named after the data name",
       {.clipName = "Sun.ica", .clip = Clip("sun"), .subFolder = 1, .data = {{"a.epn", EpnPicture(5, 4)}}},
       {"effect_clip/image_clip/image_shape_clip/Sun.ica", "effect_data/image_data/image_shape_data/sun/a.epn"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts with empty folders, which makes the files found afterwards exactly those
    // that this package wrote.
    fs::remove_all(program_);
    fs::create_directories(ClipFolder());
    fs::create_directories(DataFolder());
    CEffectPackageReader reader;
    ASSERT_EQ(ParseEffectPackage(reader, BuildPackage(c.clip_file)), EFFECT_FILE_OK);
    // The category is taken from the clip file inside the package, and the caller passes it on to
    // the extraction.
    ASSERT_EQ(PackageCategoryCode(reader), kShapes);
    std::string clip_name;
    // The optional last argument receives the name under which the clip file was stored, which a
    // caller needs to tell the library about it.
    ASSERT_EQ(ExtractEffectPackage(reader, program_, kShapes, &clip_name), PackageExtract::kDone);
    EXPECT_EQ(clip_name, c.clip_file.clipName);
    std::vector<std::string> written = Files(program_, false);
    std::vector<std::string> expected = c.written;
    std::sort(expected.begin(), expected.end());
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, expected);
    EXPECT_EQ(Read(ClipFolder() / c.clip_file.clipName), c.clip_file.clip);
    // The one case with a sub-folder uses the data name sun. A case with another data name would
    // need this line changed.
    const fs::path data = c.clip_file.subFolder ? DataFolder() / "sun" : DataFolder();
    for (const auto& [name, bytes] : c.clip_file.data) EXPECT_EQ(Read(data / name), bytes) << name;
  }
}

// Each row has one defect and expects the code that belongs to it. The defect is put in at one of
// three places: in the recipe, in the parsed reader through tamper, or on the disk through plant.
// Whatever the place, the set of files must be the same after the refusal as before it.
TEST_F(PackageInstall, BadPackagesAreRefusedAndNothingIsWritten) {
  using Tamper = std::function<void(CEffectPackageReader&)>;
  const Tamper none = [](CEffectPackageReader&) {};
  // Changes the name after the parse, because the parser itself turns down a name with a folder in
  // it and the extraction's own check would never be reached. The text is captured by value, since
  // the returned function is run after this call has ended. The row's package needs at least one
  // data file.
  auto data_name = [](std::string name) { return [name](CEffectPackageReader& r) { r.m_pBody->m_arrDataNames[0] = name; }; };
  // Changes the stated size but not the bytes behind it, so the extraction has to compare it with
  // what the package holds.
  auto data_size = [](std::uint32_t size) { return [size](CEffectPackageReader& r) { r.m_pBody->m_arrDataSizes[0] = size; }; };
  struct Case {
    const char* what;
    PackageRecipe clip_file;
    Tamper tamper;
    // Prepares the disk before the install, such as a file or link where a part would go. Left
    // empty when the row needs nothing there.
    std::function<void()> plant;
    // Usually the package's true category. The last two rows pass a data folder's code, which is
    // the category's code plus one, and a number that belongs to no folder.
    int code;
    PackageExtract result;
  };
  // A package with nothing wrong in it, for the rows whose defect comes from tamper, plant or the
  // code.
  const PackageRecipe plain{.clipName = "Star.ica", .clip = Clip(), .data = {{"star.epn", EpnPicture(3, 5)}}};
  // The name with a NUL is given its length, 6 + 1 + 4 = 11, so that it really ends in .epn,
  // although a C function would stop at run.sh. Of the two data files with one name, the second
  // meets the first. A claim of 0x80000000 bytes is one more than a signed 32-bit number can hold.
  // A link in a file's place counts as a name already there, while a link in the sub-folder's
  // place makes the write fail.
  const Case cases[] = {
      {"a data sub-folder named ../x",
       {.clip = Clip("../x"), .subFolder = 1, .data = {{"a.epn", EpnPicture(1, 6)}}},
       none,
       {},
       kShapes,
       PackageExtract::kBadName},
      {"a data sub-folder named /etc/x",
       {.clip = Clip("/etc/x"), .subFolder = 1, .data = {{"a.epn", EpnPicture(1, 7)}}},
       none,
       {},
       kShapes,
       PackageExtract::kBadName},
      {"a data sub-folder with a backslash",
       {.clip = Clip("a\\b"), .subFolder = 1, .data = {{"a.epn", EpnPicture(1, 8)}}},
       none,
       {},
       kShapes,
       PackageExtract::kBadName},
      {"a data file named ../x", plain, data_name("../x"), {}, kShapes, PackageExtract::kBadName},
      {"a data file named /etc/x", plain, data_name("/etc/x"), {}, kShapes, PackageExtract::kBadName},
      {"a data file with a backslash", plain, data_name("..\\x"), {}, kShapes, PackageExtract::kBadName},
      {"a data file named run.sh", plain, data_name("run.sh"), {}, kShapes, PackageExtract::kBadName},
      {"a hidden data file", plain, data_name(".hidden"), {}, kShapes, PackageExtract::kBadName},
      {"a hidden picture", plain, data_name(".star.epn"), {}, kShapes, PackageExtract::kBadName},
      {"a data file named only .epn", plain, data_name(".epn"), {}, kShapes, PackageExtract::kBadName},
      {"a data file name with a NUL",
       plain,
       data_name(std::string("run.sh\0.epn", 11)),
       {},
       kShapes,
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
       {.clipName = "Sun.ica", .clip = Clip("sun"), .subFolder = 1, .data = {{"a.epn", EpnPicture(1, 9)}}},
       none,
       [this] { fs::create_directory_symlink(outside_, DataFolder() / "sun"); },
       kShapes,
       PackageExtract::kWriteFailed},
      {"two data files of one name",
       {.clipName = "Star.ica", .clip = Clip(), .data = {{"a.epn", EpnPicture(1, 10)}, {"a.epn", EpnPicture(1, 11)}}},
       none,
       {},
       kShapes,
       PackageExtract::kExists},
      {"a data file claiming more bytes than there are", plain, data_size(4096), {}, kShapes, PackageExtract::kDamaged},
      {"a data file claiming 2 GiB", plain, data_size(0x80000000u), {}, kShapes, PackageExtract::kDamaged},
      {"a data folder's code", plain, none, {}, kShapes + 1, PackageExtract::kUnknownCategory},
      {"no category", plain, none, {}, 50000, PackageExtract::kUnknownCategory},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes what the row before planted or wrote, including links, and sets the folders up
    // again.
    fs::remove_all(program_);
    fs::remove_all(outside_);
    fs::create_directories(outside_);
    fs::create_directories(ClipFolder());
    fs::create_directories(DataFolder());
    // Calling an empty std::function would throw, and most rows leave this one empty.
    if (c.plant) c.plant();
    // Taken after planting, so that the planted files belong to the expected state.
    const std::vector<std::string> before = Files(root_);
    CEffectPackageReader reader;
    // The parse has to succeed in each row. Otherwise the refusal would come from the reader and
    // the extraction would not be tested.
    ASSERT_EQ(ParseEffectPackage(reader, BuildPackage(c.clip_file)), EFFECT_FILE_OK);
    c.tamper(reader);
    EXPECT_EQ(ExtractEffectPackage(reader, program_, c.code), c.result);
    EXPECT_EQ(Files(root_), before) << "nothing written, nothing replaced";
    // The file is there just in the row that planted it, and equal lists of files need not mean
    // equal contents, so the text is compared as well.
    if (fs::exists(ClipFolder() / "Star.ica")) {
      EXPECT_EQ(Read(ClipFolder() / "Star.ica"), "installed");
    }
  }
  // A reader that was never given a package has no body to look at and must be answered with a
  // code of its own.
  CEffectPackageReader empty;
  EXPECT_EQ(ExtractEffectPackage(empty, program_, kShapes), PackageExtract::kNoPackage);
}

TEST_F(PackageInstall, AFailureMidwayTakesBackWhatWasWritten) {
  // The data folder is a file: the clip file is written, the data file
  // cannot be.
  fs::remove_all(DataFolder());
  // Its path ends in a separator, which names no file.
  std::ofstream(DataFolder().parent_path()) << "not a folder";
  // Makes sure the obstacle is in place; without it the install would succeed and the test would
  // show nothing about undoing.
  ASSERT_TRUE(fs::is_regular_file(DataFolder().parent_path()));
  const std::vector<std::string> before = Files(root_);
  CEffectPackageReader reader;
  ASSERT_EQ(
      ParseEffectPackage(reader, BuildPackage({.clipName = "Star.ica",
                                               .clip = Clip(),
                                               .data = {{"a.epn", EpnPicture(1, 12)}, {"b.epn", EpnPicture(1, 13)}}})),
      EFFECT_FILE_OK);
  // Has to exist before the install, since it gathers what is logged while it lives.
  const vs::LogCapture log(vs::LogLevel::Warning);
  EXPECT_EQ(ExtractEffectPackage(reader, program_, kShapes), PackageExtract::kWriteFailed);
  EXPECT_EQ(Files(root_), before);
  // The clip file is written ahead of the data files, so it is the part that has to be taken back.
  EXPECT_FALSE(fs::exists(ClipFolder() / "Star.ica"));
  // The text must match in full, so one refusal is logged: the first data file stops the install
  // and b.epn is not tried. The system's answer is ENOTDIR because a component of the path is a
  // regular file.
  EXPECT_EQ(log.Text(), RefusedLine("create", DataFolder(), "a.epn", getpid(), ENOTDIR));
}

TEST_F(PackageInstall, ACategoryWithoutADataFolderTakesOnlyAClipFile) {
  // The same sum as elsewhere: major 2 times 10000 plus minor 0 times 100.
  constexpr int kTransitions = 20000;
  ClipFileRecipe clip_file;
  clip_file.major = 2, clip_file.minor = 0;
  clip_file.texts[1] = "Wipe.sca";
  const std::string clip = BuildClipFile(clip_file);
  fs::create_directories(EffectFolderPath(program_, kTransitions));
  CEffectPackageReader reader;
  // Without data files the missing data folder does not matter, and the clip file goes to its
  // category's folder as usual.
  ASSERT_EQ(ParseEffectPackage(reader, BuildPackage({.clipName = "Wipe.sca", .clip = clip})), EFFECT_FILE_OK);
  ASSERT_EQ(ExtractEffectPackage(reader, program_, kTransitions), PackageExtract::kDone);
  EXPECT_EQ(Read(EffectFolderPath(program_, kTransitions) + "Wipe.sca"), clip);

  CEffectPackageReader with_data;
  ASSERT_EQ(ParseEffectPackage(
                with_data, BuildPackage({.clipName = "Box.sca", .clip = clip, .data = {{"a.epn", EpnPicture(1, 14)}}})),
            EFFECT_FILE_OK);
  const std::vector<std::string> before = Files(root_);
  // The package parses well, but its data file has no folder to go to. That is settled before the
  // clip file is written, so no half of the package is left.
  EXPECT_EQ(ExtractEffectPackage(with_data, program_, kTransitions), PackageExtract::kUnknownCategory);
  EXPECT_EQ(Files(root_), before);
}

TEST_F(PackageInstall, ALargePackageIsCopiedFromItsFileAndOnlyItsHeadIsHeldInMemory) {
  // Data files past the first read, one of them across its end; a clip file
  // whose picture alone is larger than the first read; a package on another
  // file system (memory), which the kernel does not copy from.
  ClipFileRecipe big_picture;
  big_picture.major = 1, big_picture.minor = 3;
  // A row of 700 pixels takes 2100 bytes, which is a multiple of four, so 600 rows come to 1260000
  // bytes.
  big_picture.thumbnail = PackedDib24(700, 600, 0, 0, 255);
  // The large files stand first and c.epn last, so a small file too is found past the part held in
  // memory and has to be copied from the right offset.
  const PackageRecipe past_head{
      .clipName = "Star.ica",
      .clip = Clip(),
      .data = {
          {"a.epn", EpnPicture(900 * 1024, 1)}, {"b.epn", EpnPicture(700 * 1024, 2)}, {"c.epn", EpnPicture(1, 15)}}};
  // On Linux this is usually a file system in memory. Where the folder does not exist, the third
  // case falls back to root_ and repeats the first.
  const fs::path memory = "/dev/shm";
  struct Case {
    const char* what;
    PackageRecipe clip_file;
    fs::path folder;
  } cases[] = {
      {"data past the head", past_head, root_},
      {"a clip file past the first read",
       {.clipName = "Big.ica", .clip = BuildClipFile(big_picture), .data = {{"d.epn", EpnPicture(300 * 1024, 3)}}},
       root_},
      {"a package on another file system", past_head, fs::is_directory(memory) ? memory : root_},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(program_);
    fs::create_directories(ClipFolder());
    fs::create_directories(DataFolder());
    const std::string bytes = BuildPackage(c.clip_file);
    // Takes its name from the test's own root folder, because /dev/shm is shared with other
    // processes and a fixed name could collide.
    const fs::path package = c.folder / (root_.filename().string() + ".eft");
    // Removes the package when the turn of the loop ends, also when a failed ASSERT leaves the
    // test early; a package in /dev/shm may lie outside the test's own folder. The error code
    // keeps the destructor from throwing if the file is not there.
    const struct Removed {
      fs::path path;
      ~Removed() {
        std::error_code error;
        fs::remove(path, error);
      }
    } removed{package};
    // The stream is a temporary that closes at the end of this statement, so the package is fully
    // written before it is opened.
    std::ofstream(package, std::ios::binary) << bytes;
    CEffectPackageReader reader;
    ASSERT_EQ(OpenEffectPackage(reader, package.string()), EFFECT_FILE_OK);
    // The smallest large data file has 300 KiB, so a reader that leaves the data on disk stays
    // more than 200 KiB below the package's size in each case.
    EXPECT_LT(reader.m_bytes.size(), bytes.size() - 200 * 1024) << "the data files stay in the file";
    // The size told is that of the package file and not of the part in memory.
    EXPECT_EQ(PackageSize(reader), bytes.size());
    ASSERT_EQ(ExtractEffectPackage(reader, program_, kShapes), PackageExtract::kDone);
    std::vector<std::string> expected{"effect_clip/image_clip/image_shape_clip/" + c.clip_file.clipName};
    for (const auto& [name, data] : c.clip_file.data) {
      EXPECT_EQ(Read(DataFolder() / name), data) << name;
      expected.push_back("effect_data/image_data/image_shape_data/" + name);
    }
    std::sort(expected.begin(), expected.end());
    // Also shows that the temporaries used while copying were renamed or removed.
    EXPECT_EQ(Files(program_, false), expected) << "no temporary file left";
    EXPECT_EQ(Read(ClipFolder() / c.clip_file.clipName), c.clip_file.clip);
  }
}

TEST_F(PackageInstall, ALargePackageCutShortIsRefusedAndOneThatShrinksAfterItsReadInstallsNothing) {
  const std::string second = EpnPicture(400 * 1024, 2);
  const PackageRecipe clip_file{
      .clipName = "Star.ica", .clip = Clip(), .data = {{"a.epn", EpnPicture(1200 * 1024, 1)}, {"b.epn", second}}};
  const std::string bytes = BuildPackage(clip_file);
  const fs::path package = root_ / "large.eft";
  // Cut inside the first data file, inside the second one's entry, and one
  // byte short of the end.
  const std::size_t second_entry = bytes.size() - second.size() - 8 - 5;
  // The first cut, at 1100 KiB, falls inside a.epn with its 1200 KiB. The last one lacks a single
  // byte. None of the data lost would be needed in memory, so the open has to compare the stated
  // sizes with the file's length.
  for (std::size_t size : {std::size_t{1100 * 1024}, second_entry + 3, second_entry + 9, bytes.size() - 1}) {
    SCOPED_TRACE(size);
    // Opened with trunc, so each length replaces the longer or shorter file of the turn before.
    std::ofstream(package, std::ios::binary | std::ios::trunc) << bytes.substr(0, size);
    CEffectPackageReader reader;
    EXPECT_EQ(OpenEffectPackage(reader, package.string()), EFFECT_FILE_DAMAGED);
  }
  // Read whole, then cut inside the second data file before the install.
  std::ofstream(package, std::ios::binary | std::ios::trunc) << bytes;
  CEffectPackageReader reader;
  ASSERT_EQ(OpenEffectPackage(reader, package.string()), EFFECT_FILE_OK);
  // Takes 1000 bytes off the end of b.epn. The clip file and a.epn can still be copied in full, so
  // this shows that parts already handled are taken back.
  fs::resize_file(package, bytes.size() - 1000);
  const std::vector<std::string> before = Files(root_);
  // The package no longer gives the bytes it was read with: damaged, not a
  // failed write.
  EXPECT_EQ(ExtractEffectPackage(reader, program_, kShapes), PackageExtract::kDamaged);
  std::vector<std::string> after = Files(root_);
  EXPECT_EQ(after, before) << "no part, no temporary file left";
}

namespace {

// The parts of a generated sample package, to build it again with one part
// damaged.
struct SampleParts {
  PackageRecipe recipe;
  // Stays 0 when no picture is found, which the test checks before it uses the offset.
  std::size_t thumbnailAt = 0;  // where the clip file's picture starts in it
};

// Gives empty parts when the package cannot be opened, so a caller has to check that there are
// data files before it reaches for the last one.
SampleParts ReadSample(const std::string& name) {
  SampleParts parts;
  CEffectPackageReader reader;
  if (OpenEffectPackage(reader, std::string(VISTREL_PROGRAM_DIR) + "/effect_package/" + name) != EFFECT_FILE_OK)
    return parts;
  const CMoneyFile& body = *reader.m_pBody;
  parts.recipe.clipName = body.m_strClipFileName;
  parts.recipe.clip = reader.m_bytes.substr(body.m_nClipFileOffset, body.m_nClipFileSize);
  parts.recipe.subFolder = body.m_nSubFolder;
  // Cuts the data files out of the bytes in memory, which works because the samples are small. For
  // a large package the reader leaves data in the file and these offsets would point past its
  // bytes.
  for (std::size_t i = 0; i < body.m_arrDataNames.size(); ++i)
    parts.recipe.data.emplace_back(body.m_arrDataNames[i],
                                   reader.m_bytes.substr(body.m_arrDataOffsets[i], body.m_arrDataSizes[i]));
  // The clip file ends with its picture's size and the picture, whose
  // header starts with its own size, 40.
  const std::string& clip = parts.recipe.clip;
  // Reads four bytes with the lowest first, going from the last to the first. The cast to unsigned
  // char keeps a byte of 0x80 or more from being sign-extended into the upper bits.
  auto u32 = [&clip](std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(clip[at + i]);
    return v;
  };
  // Looks for a number that equals the count of bytes behind it and is followed by 40. In a clip
  // file of 1000 bytes with a picture of 100, the size field is at 896, as 1000 - 896 - 4 = 100,
  // and the picture starts at 900. The bound keeps both reads inside the file, and if several
  // places fit, the last one is taken.
  for (std::size_t at = 0; at + 8 <= clip.size(); ++at)
    if (u32(at) == clip.size() - at - 4 && u32(at + 4) == 40) parts.thumbnailAt = at + 4;
  return parts;
}

using Bytes = std::vector<std::uint8_t>;

// A .epn file's picture changed, then scrambled again with the file's own
// count, so only the change differs.
std::string ChangePicture(const std::string& epn, const std::function<void(Bytes&)>& change) {
  Bytes picture;
  // A file that cannot be descrambled gives an empty text, which a damage case would then store as
  // an empty data file.
  if (pictures::DescrambleEpn({reinterpret_cast<const std::uint8_t*>(epn.data()), epn.size()}, &picture) !=
      pictures::EpnStatus::Ok)
    return {};
  change(picture);
  // The file begins with the count's bits inverted, lowest byte first, so the four bytes are
  // joined and inverted back. The same count is then used to scramble again; another one would
  // change more of the file than the picture.
  const auto count = static_cast<std::int32_t>(~(std::uint32_t(static_cast<unsigned char>(epn[0])) |
                                                 std::uint32_t(static_cast<unsigned char>(epn[1])) << 8 |
                                                 std::uint32_t(static_cast<unsigned char>(epn[2])) << 16 |
                                                 std::uint32_t(static_cast<unsigned char>(epn[3])) << 24));
  const Bytes file = pictures::ScrambleEpn(picture, count);
  return std::string(file.begin(), file.end());
}

// Where a PNG chunk's data starts, or 0.
std::size_t PngChunk(const Bytes& png, const char* type) {
  const std::string text(png.begin(), png.end());
  // A PNG chunk is its length, a four-letter type, the data and a checksum, so the data starts
  // four bytes after the place where the type is found. The first match in the file is taken.
  const std::size_t at = text.find(type);
  return at == std::string::npos ? 0 : at + 4;
}

}  // namespace

// The generated sample packages built again with one part damaged, as bytes
// overwritten or lost in a copy would damage them: each is refused when it
// is read and nothing is installed; built again intact they install.
TEST_F(PackageInstall, DamagedSamplePackagesAreRefusedAndNothingIsWritten) {
  using Damage = std::function<void(SampleParts&)>;
  // The last data picture of the package changed.
  auto last_picture = [](std::function<void(std::string&)> change) {
    // Needs a package with at least one data file. The test makes sure of that before any damage
    // is done.
    return [change](SampleParts& p) { change(p.recipe.data.back().second); };
  };
  // Damages the picture below the scrambling. The .epn wrapper stays right, so it takes a check of
  // the picture itself to notice the change.
  auto in_picture = [](std::function<void(Bytes&)> change) {
    return [change](std::string& epn) { epn = ChangePicture(epn, change); };
  };
  // The damages reach different layers: the clip file's own picture, the .epn header, the
  // scrambled head, the PNG header, its compressed data and the plain length of the file. The
  // header case flips the lowest bit of the PNG's width, which also no longer agrees with the
  // chunk's checksum.
  struct Case {
    const char* what;
    Damage damage;
    bool intact;
  } cases[] = {
      {"intact", [](SampleParts&) {}, true},
      {"the package picture's header claiming rows it lacks",
       [](SampleParts& p) {
         // Its height, a little-endian 32-bit value, made larger, kept
         // bottom-up.
         std::string& clip = p.recipe.clip;
         // In the bitmap header the height follows the size and the width, four bytes each.
         const std::size_t at = p.thumbnailAt + 8;
         std::uint32_t height = 0;
         for (int i = 3; i >= 0; --i) height = height << 8 | static_cast<unsigned char>(clip[at + i]);
         // Adds 16 rows for which there are no bytes, so a height of 63 becomes 79. Taking the
         // absolute value first makes sure that a negative, top-down height grows as well and does
         // not shrink towards zero.
         height = static_cast<std::uint32_t>(std::abs(static_cast<std::int32_t>(height))) + 16;
         for (int i = 0; i < 4; ++i) clip[at + i] = static_cast<char>(height >> (8 * i));
       },
       false},
      {"the .epn header's count overwritten", last_picture([](std::string& epn) { epn[0] = static_cast<char>(~200); }),
       false},
      {"the picture's header overwritten",
       last_picture(in_picture([](Bytes& png) { png[PngChunk(png, "IHDR") + 3] ^= 0x01; })), false},
      {"bytes overwritten in the middle of the compressed data", last_picture(in_picture([](Bytes& png) {
         // Half way between the start of the compressed data and the end of the file, so the eight
         // bytes changed lie well away from the headers.
         const std::size_t middle = PngChunk(png, "IDAT") + (png.size() - PngChunk(png, "IDAT")) / 2;
         for (std::size_t i = middle; i < middle + 8; ++i) png[i] ^= 0x5A;
       })),
       false},
      {"the picture cut short", last_picture([](std::string& epn) { epn.resize(epn.size() * 2 / 3); }), false},
      {"the picture cut inside its scrambled head", last_picture([](std::string& epn) { epn.resize(100); }), false},
      {"an empty data file", last_picture([](std::string& epn) { epn.clear(); }), false},
      {"a data file that is no picture", last_picture([](std::string& epn) { epn = "abc"; }), false},
  };
  const struct {
    const char* package;
    int code;
  } samples[] = {{"Diamond Shape.eft", kShapes}, {"Bubble Balloon.eft", 300}};
  for (const auto& sample : samples) {
    const SampleParts parts = ReadSample(sample.package);
    // Both checks guard the damage functions: one takes the last data file, the other writes at
    // thumbnailAt, and with nothing read they would work on an empty list or on the wrong bytes.
    ASSERT_FALSE(parts.recipe.data.empty()) << sample.package;
    ASSERT_GT(parts.thumbnailAt, 0u) << sample.package;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(sample.package) + ": " + c.what);
      fs::remove_all(program_);
      fs::create_directories(EffectFolderPath(program_, sample.code));
      // The data folder of a category has the category's code plus one.
      fs::create_directories(EffectFolderPath(program_, sample.code + 1));
      // Each case damages its own copy, so the parts read from the sample stay intact for the next
      // one.
      SampleParts damaged = parts;
      c.damage(damaged);
      const fs::path package = root_ / "sample.eft";
      std::ofstream(package, std::ios::binary | std::ios::trunc) << BuildPackage(damaged.recipe);
      const std::vector<std::string> before = Files(program_);
      CEffectPackageReader reader;
      const int read = OpenEffectPackage(reader, package.string());
      if (!c.intact) {
        // The refusal comes from the open itself, so the extraction is not called for a damaged
        // package at all.
        EXPECT_EQ(read, EFFECT_FILE_DAMAGED);
        EXPECT_EQ(Files(program_), before) << "nothing written";
        continue;
      }
      ASSERT_EQ(read, EFFECT_FILE_OK);
      ASSERT_EQ(ExtractEffectPackage(reader, program_, sample.code), PackageExtract::kDone);
      // Where the package asks for a sub-folder, the files go into one named by text 3 of the clip
      // file. For the other sample the addition is empty.
      const std::string data_folder =
          EffectFolderPath(program_, sample.code + 1) +
          (parts.recipe.subFolder ? reader.m_pBody->m_pClipReader->m_pBody->m_strTexts[3] + "/" : "");
      for (const auto& [name, bytes] : parts.recipe.data) EXPECT_EQ(Read(data_folder + name), bytes) << name;
    }
  }
}

// What the install writes is checked, not what was read: a package whose
// picture is overwritten after it was read (its file changed meanwhile)
// installs nothing, not even the parts before the picture.
TEST_F(PackageInstall, APictureDamagedAfterThePackageWasReadInstallsNothing) {
  const SampleParts parts = ReadSample("Bubble Balloon.eft");
  // With two data files there is one before the damaged last picture, so the test can show that
  // earlier parts do not stay behind either.
  ASSERT_GE(parts.recipe.data.size(), 2u);
  constexpr int kBalloons = 300;
  fs::create_directories(EffectFolderPath(program_, kBalloons));
  fs::create_directories(EffectFolderPath(program_, kBalloons + 1));
  const std::vector<std::string> before = Files(root_);
  CEffectPackageReader reader;
  // Parsed from memory, so the reader holds all the bytes and the test can change them in its
  // place.
  ASSERT_EQ(ParseEffectPackage(reader, BuildPackage(parts.recipe)), EFFECT_FILE_OK);
  const CMoneyFile& body = *reader.m_pBody;
  const std::size_t middle = body.m_arrDataOffsets.back() + body.m_arrDataSizes.back() / 2;
  // Changes eight bytes in the middle of the last picture. Combining with 0x5A alters each byte
  // whatever its value, so the damage cannot come out as no change.
  for (std::size_t i = middle; i < middle + 8; ++i) reader.m_bytes[i] = static_cast<char>(reader.m_bytes[i] ^ 0x5A);
  EXPECT_EQ(ExtractEffectPackage(reader, program_, kBalloons), PackageExtract::kDamaged);
  EXPECT_EQ(Files(root_), before) << "no part, no temporary file left";
}

// The install writes the bytes the reader checked or nothing: a package
// file rewritten after it was read installs nothing when the change lies
// in a data file copied from the file, even a change no decoder could see
// (a bitmap's pixel); what the reader holds in memory since its read is
// installed as it was read.
TEST_F(PackageInstall, ADataFileChangedInThePackageFileAfterItWasReadInstallsNothing) {
  // near.epn has about 1000 bytes and is held by the reader from its read; far.epn with its 1200
  // KiB reaches beyond that part and is copied from the file at the install.
  const PackageRecipe recipe{.clipName = "Star.ica",
                             .clip = Clip(),
                             .data = {{"near.epn", EpnPicture(1000, 1)}, {"far.epn", EpnPicture(1200 * 1024, 2)}}};
  const std::string bytes = BuildPackage(recipe);
  struct Case {
    const char* what;
    std::size_t data_file;  // the one changed, in its last row of pixels
    bool installed;
  } cases[] = {{"a bitmap past the package's head", 1, false}, {"a bitmap in the package's head", 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path package = root_ / "changed.eft";
    std::ofstream(package, std::ios::binary | std::ios::trunc) << bytes;
    fs::remove_all(program_);
    fs::create_directories(ClipFolder());
    fs::create_directories(DataFolder());
    const std::vector<std::string> before = Files(root_);
    CEffectPackageReader reader;
    ASSERT_EQ(OpenEffectPackage(reader, package.string()), EFFECT_FILE_OK);
    const CMoneyFile& body = *reader.m_pBody;
    // Ten bytes before the data file's end. Pixels have no checksum, so the changed picture would
    // still decode without complaint.
    const std::size_t at = body.m_arrDataOffsets[c.data_file] + body.m_arrDataSizes[c.data_file] - 10;
    // Guards the premise of both cases: if the size of the first read changed, the byte could fall
    // on the other side and the case would test something else.
    ASSERT_EQ(reader.m_bytes.size() > at, c.installed) << "the changed byte is in memory only when installed";
    {
      // Opened for reading and writing, because writing alone would empty the file. The block
      // closes the stream, so the change is on disk before the install starts.
      std::fstream file(package, std::ios::binary | std::ios::in | std::ios::out);
      file.seekp(static_cast<std::streamoff>(at));
      file.put(static_cast<char>(bytes[at] ^ 0x5A));
    }
    ASSERT_NE(Read(package), bytes);
    if (!c.installed) {
      // near.epn and the clip file are unchanged and come first, yet they may not stay when the
      // later data file no longer matches.
      EXPECT_EQ(ExtractEffectPackage(reader, program_, kShapes), PackageExtract::kDamaged);
      EXPECT_EQ(Files(root_), before) << "no part, no temporary file left";
      continue;
    }
    ASSERT_EQ(ExtractEffectPackage(reader, program_, kShapes), PackageExtract::kDone);
    // Compared with the recipe and not with the package file, which by now differs: what was
    // installed is what the reader took in earlier.
    for (const auto& [name, data] : recipe.data) EXPECT_EQ(Read(DataFolder() / name), data) << name;
  }
}
