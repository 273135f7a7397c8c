// The photo cache wherever the user's environment puts it, through the main
// window's loader and the real engine: a cache home that is the home folder
// itself (where the user keeps photos in vistrel/photos), a cache folder
// reached through a link into a folder of the user's, a cache home that is a
// link to another disk, the user's things dropped into the cache folder, and
// no home folder at all. A large photo always shows from a scaled copy in
// the run's work folder; every file, folder and link of the user's stays as
// it was (a folder's mode included), while the cache's own stale entries are
// still swept and what it leaves is named once in the log.
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

#include "base/atomic_file.h"
#include "base/log.h"
#include "files/photo_cache_names.h"
#include "loading_fixture.h"

using namespace shell_test;
namespace fs = std::filesystem;

namespace {

constexpr fs::perms kOpenFolder = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec;

class PhotoCacheHomes;

struct Home {
  const char* name;
  // Makes the home's folders and files and sets the environment.
  void (*arrange)(PhotoCacheHomes& t);
};

void PrintTo(const Home& home, std::ostream* out) { *out << home.name; }

// An environment variable as it was, restored when this goes.
class SavedVariable {
 public:
  explicit SavedVariable(const char* name) : name_(name) {
    if (const char* v = std::getenv(name)) value_ = v, set_ = true;
  }
  ~SavedVariable() {
    if (set_) ::setenv(name_, value_.c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::string value_;
  bool set_ = false;
};

class PhotoCacheHomes : public MainWindowWithEngine, public ::testing::WithParamInterface<Home> {
 public:
  static void SetUpTestSuite() {
    MainWindowWithEngine::SetUpTestSuite();
    dir_ = client_test::MediaBatch().Picture("camera.jpg", "0x808080", 1600, 1200).Make();
    ASSERT_FALSE(dir_.empty());
  }

  // What the arrangements use.
  std::string File(const std::string& path, const std::string& bytes = "the user's") {
    fs::create_directories(fs::path(path).parent_path());
    EXPECT_TRUE(vs::WriteFileAtomically(path, bytes)) << path;
    return path;
  }
  std::string Folder(const std::string& path, fs::perms mode = kOpenFolder) {
    fs::create_directories(path);
    fs::permissions(path, mode);
    return path;
  }
  void Link(const std::string& path, const std::string& target) {
    fs::create_directories(fs::path(path).parent_path());
    fs::create_symlink(target, path);
  }
  // An entry of the cache's own, no longer of use.
  void Stale(const std::string& path, bool old = false) {
    File(path, "stale");
    if (old) fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(2));
    stale_.push_back(path);
  }

  std::string root_, home_;
  std::string photo_;        // loaded by the user
  std::string cacheFolder_;  // where the copies should be kept; empty: nowhere
  fs::perms cacheMode_ = fs::perms::owner_all;
  std::vector<std::string> told_;  // in the warnings of the photo cache, each of its own line
  std::vector<std::string> stale_;

 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vistrel-homes-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root_ = fs::canonical(pattern).string() + "/";
    home_ = root_ + "home/";
    Folder(home_);
    ::setenv("HOME", home_.c_str(), 1);
    ::unsetenv("XDG_CACHE_HOME");
    photo_ = home_ + "Pictures/beach.jpg";
    GetParam().arrange(*this);
    fs::create_directories(fs::path(photo_).parent_path());
    fs::copy_file(dir_ + "camera.jpg", photo_, fs::copy_options::overwrite_existing);
    before_ = Snapshot();
    // The main window reads where the cache is when it is made.
    log_ = std::make_unique<vs::LogCapture>(vs::LogLevel::Warning);
    MainWindowWithEngine::SetUp();
  }
  void TearDown() override {
    MainWindowWithEngine::TearDown();
    log_.reset();
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  // Every path under the test's folder (links not followed), with what a
  // user would miss of it: a file's bytes, a link's target, any mode.
  std::map<std::string, std::string> Snapshot() const {
    std::map<std::string, std::string> seen;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root_)) {
      const fs::file_status st = e.symlink_status();
      std::string what = std::to_string(static_cast<int>(st.permissions()));
      if (fs::is_symlink(st)) what = "link to " + fs::read_symlink(e.path()).string();
      else if (fs::is_directory(st)) what = "folder " + what;
      else what = "file " + what + " " + client_test::ReadBytes(e.path());
      seen[e.path().string()] = what;
    }
    return seen;
  }
  // The copies of the photo kept in the cache folder.
  std::vector<std::string> KeptCopies() const {
    std::vector<std::string> copies;
    std::error_code ec;
    const std::string prefix = PhotoPathKey(photo_) + "-";
    for (const fs::directory_entry& e : fs::directory_iterator(cacheFolder_, ec)) {
      const std::string name = e.path().filename();
      if (name.rfind(prefix, 0) == 0 && e.path().extension() == ".bmp") copies.push_back(e.path());
    }
    return copies;
  }
  // Loads the photo as the user does; the path its clip is used from.
  std::string LoadPhoto() {
    const CClipBase* clip = LoadListed(LOAD_PHOTO, photo_);
    if (!clip) return {};
    EXPECT_EQ(clip->GetOriginalPath(), photo_);
    return clip->m_strPath;
  }

  static inline std::string dir_;
  SavedVariable savedHome_{"HOME"}, savedCacheHome_{"XDG_CACHE_HOME"};
  std::map<std::string, std::string> before_;
  std::unique_ptr<vs::LogCapture> log_;
};

TEST_P(PhotoCacheHomes, APhotoLoadsAndEveryFileOfTheUsersStays) {
  const std::string used = LoadPhoto();
  ASSERT_FALSE(used.empty());
  ASSERT_FALSE(config_->m_strTempFolder.empty());
  EXPECT_EQ(used.rfind(config_->m_strTempFolder, 0), 0u) << used;
  const std::string probed = vs::testing::Probe(used, "-select_streams v:0 -show_entries stream=width,height");
  EXPECT_EQ(vs::testing::ProbeNumber(probed, "width"), 640);
  EXPECT_EQ(vs::testing::ProbeNumber(probed, "height"), 480);

  // Everything that was there stays as it was, but the cache's stale
  // entries; what is new is the cache's: its folder and the photo's entry.
  const std::string cacheReal = cacheFolder_.empty() ? std::string() : fs::weakly_canonical(cacheFolder_).string();
  const std::map<std::string, std::string> after = Snapshot();
  for (const auto& [path, what] : before_) {
    const bool stale = std::find(stale_.begin(), stale_.end(), path) != stale_.end();
    const auto now = after.find(path);
    if (stale) {
      EXPECT_EQ(now, after.end()) << "the cache's stale " << path;
      continue;
    }
    ASSERT_NE(now, after.end()) << "gone: " << path;
    EXPECT_EQ(now->second, what) << path;
  }
  for (const auto& [path, what] : after) {
    if (before_.count(path)) continue;
    const bool folderOfTheCache = !cacheReal.empty() && (cacheReal + "/").rfind(path + "/", 0) == 0;
    const bool entry = !cacheReal.empty() && fs::path(path).parent_path() == cacheReal &&
                       FormOfPhotoCacheName(fs::path(path).filename()) == PhotoCacheNameForm::Entry;
    EXPECT_TRUE(folderOfTheCache || entry) << "new: " << path << " " << what;
  }

  const std::vector<vs::LogLine> lines = log_->Lines();
  std::vector<std::string> told;
  for (const vs::LogLine& line : lines)
    if (line.module == "photo cache") told.push_back(line.text);
  EXPECT_EQ(told.size(), told_.size()) << log_->Text();
  for (std::size_t i = 0; i < told_.size() && i < told.size(); ++i)
    EXPECT_NE(told[i].find(told_[i]), std::string::npos) << told[i] << "\n  lacks " << told_[i];

  if (cacheFolder_.empty()) {
    // Nothing kept under /tmp, where anyone could plant a name (what this
    // test finds of its own there goes again).
    std::error_code ec;
    std::vector<fs::path> found;
    for (const fs::directory_entry& e : fs::directory_iterator("/tmp/.cache/vistrel/photos", ec))
      if (e.path().filename().string().rfind(PhotoPathKey(photo_), 0) == 0) found.push_back(e.path());
    for (const fs::path& path : found) {
      ADD_FAILURE() << "kept in a shared folder: " << path;
      fs::remove(path, ec);
    }
    return;
  }
  EXPECT_EQ(fs::status(cacheFolder_).permissions(), cacheMode_);
  // The copy is kept, and the next load of the photo uses it as it is.
  const std::vector<std::string> kept = KeptCopies();
  ASSERT_EQ(kept.size(), 1u);
  const auto madeAt = fs::file_time_type::clock::now() - std::chrono::hours(24);
  fs::last_write_time(kept[0], madeAt);
  const std::string again = LoadPhoto();
  EXPECT_EQ(again.rfind(config_->m_strTempFolder, 0), 0u) << again;
  EXPECT_EQ(KeptCopies(), kept);
  EXPECT_EQ(fs::last_write_time(kept[0]), madeAt) << "used, not made again";
}

// Names of the cache's own forms, of entries long unused.
const std::string kEarlierCopy = "0123456789abcdef-12-1700000000.000000000.bmp";
const std::string kOrphanCopy = "fedcba9876543210-12-1700000000.000000000-64x48.bmp";
const std::string kCrashedWrite = ".fedcba9876543210-12-1.000000000-64x48.bmp.tmp-1-0123456789abcdef";

const Home kHomes[] = {
    {"TheCacheHomeIsTheHomeFolder",
     [](PhotoCacheHomes& t) {
       ::setenv("XDG_CACHE_HOME", t.home_.c_str(), 1);
       // The user's photos where the cache's folder is.
       const std::string photos = t.Folder(t.home_ + "vistrel/photos");
       t.photo_ = photos + "/beach.jpg";
       t.File(photos + "/family.png");
       t.File(photos + "/notes.txt");
       t.Folder(photos + "/2023");
       t.File(photos + "/2023/trip.jpg");
       t.Stale(photos + "/" + kEarlierCopy);
       t.cacheFolder_ = photos;
       t.cacheMode_ = kOpenFolder;
       t.told_ = {photos + " holds what is not the photo cache's, left as it is: 2023, beach.jpg, family.png, "
                           "notes.txt"};
     }},
    {"TheProgramsCacheFolderIsALinkToAFolderOfTheUsers",
     [](PhotoCacheHomes& t) {
       const std::string work = t.Folder(t.home_ + "work");
       const std::string photos = t.Folder(work + "/photos");
       t.File(photos + "/cover.jpg");
       t.Folder(photos + "/drafts");
       t.File(photos + "/drafts/first.jpg");
       t.Stale(photos + "/" + kOrphanCopy, true);
       t.Link(t.home_ + ".cache/vistrel", work);
       t.cacheFolder_ = t.home_ + ".cache/vistrel/photos";
       t.cacheMode_ = kOpenFolder;
       t.told_ = {"left as it is: cover.jpg, drafts"};
     }},
    {"TheCacheHomeIsALinkToAnotherDisk",
     [](PhotoCacheHomes& t) {
       t.Link(t.home_ + ".cache", t.Folder(t.root_ + "disk/cache"));
       t.cacheFolder_ = t.home_ + ".cache/vistrel/photos";
       t.cacheMode_ = fs::perms::owner_all;  // made by the cache
     }},
    {"TheUserDropsThingsIntoTheCacheFolder",
     [](PhotoCacheHomes& t) {
       // Made by an earlier run, then opened to the user's group.
       const std::string cache = t.Folder(t.home_ + ".cache/vistrel/photos",
                                          fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
       const std::string letter = t.File(t.home_ + "Documents/letter.txt");
       const std::string album = t.Folder(t.home_ + "Pictures/album");
       t.File(album + "/day1.jpg");
       t.File(cache + "/notes.txt");
       t.Folder(cache + "/saved");
       t.File(cache + "/saved/inside.jpg");
       t.Link(cache + "/to-letter", letter);
       t.Link(cache + "/to-album", album);
       // Under names of the cache: the links go themselves, never what
       // they point to.
       t.Link(cache + "/" + kOrphanCopy, album);
       t.stale_.push_back(cache + "/" + kOrphanCopy);
       t.Link(cache + "/" + kEarlierCopy, letter);
       t.stale_.push_back(cache + "/" + kEarlierCopy);
       t.Stale(cache + "/" + kCrashedWrite, true);
       t.cacheFolder_ = cache;
       t.cacheMode_ = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec;
       t.told_ = {"left as it is: notes.txt, saved, to-album, to-letter"};
     }},
    {"ThereIsNoHomeFolder",
     [](PhotoCacheHomes& t) {
       ::unsetenv("HOME");
       t.photo_ = t.root_ + "Pictures/beach.jpg";
       t.told_ = {"there is no home folder"};
     }},
    {"ThereIsNoHomeFolderAndTheCacheHomeIsRelative",
     [](PhotoCacheHomes& t) {
       ::unsetenv("HOME");
       ::setenv("XDG_CACHE_HOME", "cache", 1);
       t.photo_ = t.root_ + "Pictures/beach.jpg";
       t.told_ = {"there is no home folder"};
     }},
};

INSTANTIATE_TEST_SUITE_P(Homes, PhotoCacheHomes, ::testing::ValuesIn(kHomes),
                         [](const ::testing::TestParamInfo<Home>& info) { return std::string(info.param.name); });

}  // namespace
