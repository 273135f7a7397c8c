// The photo cache's upkeep: a new copy size makes new copies, the first copy
// of a run sweeps out what is no longer of use, and a link in place of the
// cache folder is never followed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <set>

#include "base/atomic_file.h"
#include "base/log.h"
#include "bitmap_file_builder.h"
#include "files/project_media_checks.h"
#include "files/scaled_photo_cache.h"
#include "model_test_support.h"

namespace fs = std::filesystem;
using Names = std::set<std::string>;

namespace {

class PhotoCache : public ::testing::Test {
 protected:
  std::string Photo(const std::string& name, const std::string& bytes = "camera bytes") {
    const std::string path = temp.path() + name;
    EXPECT_TRUE(vs::WriteFileAtomically(path, bytes));
    return path;
  }
  // A whole copy of a new photo of that name, kept in cache; the copy's path.
  std::string Keep(const ScaledPhotoCache& cache, const std::string& name, int width = 64, int height = 48) {
    const std::string copy = cache.Prepare(Photo(name), width, height);
    EXPECT_TRUE(vs::WriteFileAtomically(copy, BitmapFile24(width, height, 0x80, 0x80, 0x80)));
    return copy;
  }
  static std::string RecordOf(const std::string& copy) { return fs::path(copy).replace_extension(".source"); }
  // The photo a kept copy was made of.
  static std::string PhotoOf(const std::string& copy) {
    std::string photo;
    EXPECT_TRUE(vs::ReadWholeFile(RecordOf(copy), photo));
    return photo;
  }
  static void Age(const std::string& path, std::chrono::hours by) {
    fs::last_write_time(path, fs::file_time_type::clock::now() - by);
  }
  Names Left() const {
    Names names;
    for (const fs::directory_entry& e : fs::directory_iterator(folder)) names.insert(e.path().filename());
    return names;
  }

  TempFolder temp;
  const std::string folder = temp.path() + "cache/photos";
};

constexpr std::chrono::hours kDay{24};

}  // namespace

// A copy is made at the size the program scales photos to: when that size
// changes, the kept copy is not found and the new one is written under a
// name of its own, replacing the old.
TEST_F(PhotoCache, AChangeOfTheCopySizeMakesANewCopy) {
  const ScaledPhotoCache cache(folder);
  const std::string photo = temp.path() + "photo.jpg";
  const std::string old = Keep(cache, "photo.jpg", 64, 48);
  ASSERT_EQ(cache.Find(photo, 64, 48), old);
  EXPECT_EQ(cache.Find(photo, 128, 96), "");
  const std::string made = cache.Prepare(photo, 128, 96);
  ASSERT_FALSE(made.empty());
  EXPECT_NE(made, old);
  EXPECT_FALSE(fs::exists(old));
  ASSERT_TRUE(vs::WriteFileAtomically(made, BitmapFile24(128, 96, 0x80, 0x80, 0x80)));
  EXPECT_EQ(cache.Find(photo, 128, 96), made);
  EXPECT_EQ(cache.Find(photo, 64, 48), "");
}

// The first copy a cache makes in a run sweeps it; what a writer may still be
// at work on is left alone, and the sweep is not repeated in that run.
TEST_F(PhotoCache, TheFirstCopyOfARunRemovesWhatIsNoLongerOfUse) {
  const ScaledPhotoCache before(folder);
  struct Entry {
    const char* what;
    std::function<void(const std::string& copy)> make;  // given a whole entry
    bool kept;
    std::string copy = {};
  } entries[] = {
      {"used lately", [](const std::string&) {}, true},
      {"used 80 days ago", [](const std::string& copy) { Age(RecordOf(copy), 80 * kDay); }, true},
      {"unused for 100 days", [](const std::string& copy) { Age(RecordOf(copy), 100 * kDay); }, false},
      {"unused for 100 days, then used",
       [&](const std::string& copy) {
         Age(RecordOf(copy), 100 * kDay);
         EXPECT_EQ(before.Find(PhotoOf(copy), 64, 48), copy);
       },
       true},
      {"its photo is gone", [](const std::string& copy) { fs::remove(PhotoOf(copy)); }, false},
      {"its photo changed",
       [](const std::string& copy) { ASSERT_TRUE(vs::WriteFileAtomically(PhotoOf(copy), "edited camera bytes")); },
       false},
      {"a copy without its record",
       [](const std::string& copy) {
         fs::remove(RecordOf(copy));
         Age(copy, std::chrono::hours(2));
       },
       false},
      {"a record whose copy is being written", [](const std::string& copy) { fs::remove(copy); }, true},
      {"a folder under the copy's name, which is not the cache's",
       [](const std::string& copy) {
         fs::remove(copy);
         fs::create_directories(copy + "/inside");
       },
       true},
  };
  for (std::size_t i = 0; i < std::size(entries); ++i) {
    entries[i].copy = Keep(before, "photo" + std::to_string(i) + ".jpg");
    entries[i].make(entries[i].copy);
  }
  // Not of the present form: an earlier version's entry and what writers
  // leave behind, of a crash long ago and of a write at work now.
  const std::string earlier = folder + "/0123456789abcdef-12-1700000000.000000000.bmp";
  const std::string crashed = folder + "/.0123456789abcdef-12-1.000000000-64x48.bmp.tmp-1-0123456789abcdef";
  const std::string writing = folder + "/.0123456789abcdef-12-1.000000000-64x48.bmp.tmp-2-0123456789abcdef";
  for (const std::string& path : {earlier, crashed, writing}) ASSERT_TRUE(vs::WriteFileAtomically(path, "x"));
  Age(crashed, std::chrono::hours(2));

  const ScaledPhotoCache run(folder);
  const std::string made = Keep(run, "new.jpg");
  const Names left = Left();
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.what);
    const std::string name = fs::path(e.copy).stem();
    EXPECT_EQ(left.count(name + ".source") + left.count(name + ".bmp") > 0, e.kept);
  }
  EXPECT_EQ(left.count(fs::path(earlier).filename()), 0u);
  EXPECT_EQ(left.count(fs::path(crashed).filename()), 0u);
  EXPECT_EQ(left.count(fs::path(writing).filename()), 1u);
  EXPECT_EQ(run.Find(temp.path() + "new.jpg", 64, 48), made);

  // Once a run: a photo gone now keeps its copy until the next run.
  fs::remove(temp.path() + "photo0.jpg");
  Keep(run, "newer.jpg");
  EXPECT_TRUE(fs::exists(entries[0].copy));
  Keep(ScaledPhotoCache(folder), "newest.jpg");
  EXPECT_FALSE(fs::exists(entries[0].copy));
}

// Over its size, the cache drops the copies used least lately first.
TEST_F(PhotoCache, TheCopiesUsedLeastLatelyGoWhileTheCacheHoldsTooMuch) {
  const std::int64_t copyBytes = static_cast<std::int64_t>(BitmapFile24(64, 48, 0, 0, 0).size());
  const ScaledPhotoCache before(folder);
  std::vector<std::string> copies;
  for (int daysAgo : {3, 5, 1, 4, 2}) {
    copies.push_back(Keep(before, "photo" + std::to_string(daysAgo) + ".jpg"));
    Age(RecordOf(copies.back()), daysAgo * kDay);
  }
  PhotoCacheLimits limits;
  limits.maxBytes = 3 * copyBytes;  // swept before the run's first copy is written
  const ScaledPhotoCache run(folder, limits);
  Keep(run, "new.jpg");
  for (int daysAgo = 1; daysAgo <= 5; ++daysAgo) {
    const std::string photo = temp.path() + "photo" + std::to_string(daysAgo) + ".jpg";
    EXPECT_EQ(!run.Find(photo, 64, 48).empty(), daysAgo <= 3) << daysAgo << " days ago";
  }
}

namespace {

// Answers only what scaling a photo asks: a camera photo's size, and a copy
// written wherever asked.
class CameraProbe : public ProjectMediaProbe {
 public:
  int IsEnableRendering(const std::string&) override { return 2; }
  int IsEnableSeeking(const std::string&) override { return 1; }
  std::int32_t GetPlayTime100(const std::string&) override { return 0; }
  ClipBitmapPtr GetThumbnail(const std::string&, std::int32_t) override { return nullptr; }
  bool GetPictureSize(const std::string&, int& width, int& height) override {
    width = 1600, height = 1200;
    return true;
  }
  int SaveThumbnail(const std::string&, std::int32_t, int width, int height, const std::string& target) override {
    return vs::WriteFileAtomically(target, BitmapFile24(width, height, 0x80, 0x80, 0x80)) ? 1 : 0;
  }
};

}  // namespace

// A link where the cache folder should be is refused: what it points to keeps
// its mode and contents, nothing is taken from it, and the photo is used
// from a copy in the work folder all the same. The folder itself is taken,
// and keeps its mode: the cache did not make it.
TEST_F(PhotoCache, ALinkInPlaceOfTheCacheFolderIsNotFollowed) {
  const std::string elsewhere = temp.path() + "elsewhere";
  const std::string photo = temp.path() + "photo.jpg";
  Keep(ScaledPhotoCache(elsewhere), "photo.jpg", 640, 480);
  fs::permissions(elsewhere, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
  const fs::perms mode = fs::status(elsewhere).permissions();
  const Names held = [&] {
    Names names;
    for (const fs::directory_entry& e : fs::directory_iterator(elsewhere)) names.insert(e.path().filename());
    return names;
  }();
  ASSERT_TRUE(fs::create_directories(temp.path() + "cache"));
  fs::create_directory_symlink(elsewhere, folder);

  const ScaledPhotoCache cache(folder);
  const vs::LogCapture log(vs::LogLevel::Warning);
  EXPECT_EQ(cache.Find(photo, 640, 480), "") << "a whole copy, but behind the link";
  EXPECT_EQ(cache.Prepare(photo, 640, 480), "");
  CameraProbe probe;
  const std::string used = ScalePhotoIntoWorkFolder(
      probe, photo, [&] { return temp.path() + "work-copy"; }, &cache);
  EXPECT_EQ(used, temp.path() + "work-copy.bmp");
  EXPECT_EQ(fs::file_size(used), BitmapFile24(640, 480, 0, 0, 0).size());
  // Told once a run, however many photos find the folder unusable.
  const std::vector<vs::LogLine> told = log.Lines();
  ASSERT_EQ(told.size(), 1u) << log.Text();
  EXPECT_EQ(told[0].module, "photo cache");
  EXPECT_NE(told[0].text.find(folder), std::string::npos) << told[0].text;

  EXPECT_EQ(fs::status(elsewhere).permissions(), mode);
  EXPECT_TRUE(fs::is_symlink(folder));
  Names now;
  for (const fs::directory_entry& e : fs::directory_iterator(elsewhere)) now.insert(e.path().filename());
  EXPECT_EQ(now, held);
  // The same folder under its own name is taken.
  EXPECT_NE(ScaledPhotoCache(elsewhere).Prepare(photo, 640, 480), "");
  EXPECT_EQ(fs::status(elsewhere).permissions(), mode);
}

// The cache's path is the user's to set and may lead into a folder the user
// keeps files in: the sweep removes only the names the cache makes, never a
// folder nor what a link points to, names what it leaves in one line of the
// log, and leaves the mode of a folder it did not make as it was.
TEST_F(PhotoCache, TheSweepRemovesOnlyWhatTheCacheMakes) {
  const std::string mine = temp.path() + "mine/";  // the user's files outside the cache
  ASSERT_TRUE(fs::create_directories(mine + "album"));
  const Names userFiles = {mine + "letter.txt", mine + "album/day1.jpg"};
  for (const std::string& path : userFiles) ASSERT_TRUE(vs::WriteFileAtomically(path, "the user's " + path));
  const ScaledPhotoCache before(folder);
  const std::string used = Keep(before, "used.jpg");
  const fs::perms mode = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec;
  fs::permissions(folder, mode);

  auto file = [](const std::string& path) { ASSERT_TRUE(vs::WriteFileAtomically(path, "kept by the user")); };
  auto oldFile = [&](const std::string& path) {
    file(path);
    Age(path, std::chrono::hours(2));
  };
  auto folderOf = [&](const std::string& path) {
    ASSERT_TRUE(fs::create_directories(path));
    file(path + "/inside.jpg");
  };
  auto linkTo = [](const std::string& target) {
    return [target](const std::string& path) { fs::create_symlink(target, path); };
  };
  struct Planted {
    const char* name;
    std::function<void(const std::string& path)> make;
    bool removed;
  } planted[] = {
      // The user's.
      {"notes.txt", file, false},
      {"IMG_0001.bmp", file, false},
      {"holiday.source", file, false},
      {".hidden", oldFile, false},
      {".notes.txt.tmp-1-0123456789abcdef", oldFile, false},  // another writer's temporary file
      {"0123456789abcdef-12-1700000000.000000000.bmp.bak", oldFile, false},
      {"album", folderOf, false},
      {"to-letter", linkTo(mine + "letter.txt"), false},
      {"to-album", linkTo(mine + "album"), false},
      // Under the cache's names, but a folder: nothing of it goes.
      {"0123456789abcdef-12-1.000000000-64x48.bmp", folderOf, false},
      {"0123456789abcdef-12-1700000000.000000000.source", folderOf, false},
      // The cache's own: an earlier version's entry, a writer's temporary
      // file of long ago, a copy whose record is gone, and links under the
      // cache's names (the link goes, what it points to stays).
      {"0123456789abcdef-12-1700000000.000000000.bmp", file, true},
      {"fedcba9876543210-12--5.000000000.source", file, true},
      {".fedcba9876543210-12-1.000000000-64x48.bmp.tmp-1-0123456789abcdef", oldFile, true},
      {".fedcba9876543210-12-1700000000.000000000.source.tmp-99-0123456789abcdef", oldFile, true},
      {"1111111111111111-12-1.000000000-64x48.bmp", oldFile, true},
      {"2222222222222222-12-1.000000000-64x48.bmp", linkTo(mine + "letter.txt"), true},
      {"3333333333333333-12-1700000000.000000000.bmp", linkTo(mine + "album"), true},
  };
  Names left;
  for (const Planted& p : planted) {
    p.make(folder + "/" + p.name);
    if (!p.removed) left.insert(p.name);
  }

  const vs::LogCapture log(vs::LogLevel::Warning);
  const ScaledPhotoCache run(folder);
  Keep(run, "new.jpg");
  Keep(run, "newer.jpg");
  for (const Planted& p : planted)
    EXPECT_EQ(fs::exists(fs::symlink_status(folder + "/" + p.name)), !p.removed) << p.name;
  for (const std::string& path : userFiles) {
    std::string bytes;
    EXPECT_TRUE(vs::ReadWholeFile(path, bytes)) << path;
    EXPECT_EQ(bytes, "the user's " + path);
  }
  for (const char* inside : {"album", "0123456789abcdef-12-1.000000000-64x48.bmp"})
    EXPECT_TRUE(fs::is_regular_file(folder + "/" + inside + "/inside.jpg")) << inside;
  EXPECT_EQ(fs::status(folder).permissions(), mode);
  EXPECT_EQ(run.Find(temp.path() + "used.jpg", 64, 48), used) << "the cache's own entry in use";

  // One line a run, naming the first of what was left and counting the rest.
  const std::vector<vs::LogLine> told = log.Lines();
  ASSERT_EQ(told.size(), 1u) << log.Text();
  EXPECT_EQ(told[0].module, "photo cache");
  EXPECT_NE(told[0].text.find(folder), std::string::npos) << told[0].text;
  auto name = left.begin();
  for (int i = 0; i < 5; ++i, ++name) EXPECT_NE(told[0].text.find(*name), std::string::npos) << *name;
  EXPECT_NE(told[0].text.find("and " + std::to_string(left.size() - 5) + " more"), std::string::npos)
      << told[0].text;
}
