#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "base/atomic_file.h"
#include "bitmap_file_builder.h"
#include "files/project_media_checks.h"
#include "files/scaled_photo_cache.h"
#include "model_test_support.h"

namespace {

// The defaults describe a movie that plays, can be sought in, lasts 10000 and gives a thumbnail.
// In these tests rendering 1 suits a movie and 2 a photo, and 3 makes a movie unusable. A width of
// 0 means that the picture's size can't be told.
struct FakeMedia {
  int rendering = 1, seekable = 1, playTime = 10000, width = 0, height = 0, saveResult = 1;
  bool thumbnail = true;
};

class FakeProbe : public ProjectMediaProbe {
 public:
  std::map<std::string, FakeMedia> media;
  // The scaled sizes asked for, as "640x480", noted even when the fake then reports that the
  // saving failed.
  std::vector<std::string> saved;
  // Questions asked, as "question path".
  std::map<std::string, int> asked;
  // A path without an entry gets the answers of a good movie, even one that is not on disk, so a
  // missing file can't be noticed through the probe. The default is static because a reference to
  // it is returned.
  const FakeMedia& Of(const std::string& path) {
    static const FakeMedia kDefault;
    auto it = media.find(path);
    return it == media.end() ? kDefault : it->second;
  }
  int IsEnableRendering(const std::string& p) override {
    ++asked["rendering " + p];
    return Of(p).rendering;
  }
  int IsEnableSeeking(const std::string& p) override {
    ++asked["seeking " + p];
    return Of(p).seekable;
  }
  std::int32_t GetPlayTime100(const std::string& p) override {
    ++asked["length " + p];
    return Of(p).playTime;
  }
  // The picture's width tells the second it shows.
  ClipBitmapPtr GetThumbnail(const std::string& p, std::int32_t ms) override {
    // The key holds whole seconds, so in-points 2000 and 2500 both count under second 2, and a
    // second picture taken for that second would show as a count of 2.
    ++asked["thumbnail " + p + " " + std::to_string(ms / 1000)];
    if (!Of(p).thumbnail) return nullptr;
    auto picture = std::make_unique<ClipBitmap>();
    picture->width = ms / 1000;
    return picture;
  }
  bool GetPictureSize(const std::string& p, int& w, int& h) override {
    ++asked["size " + p];
    w = Of(p).width, h = Of(p).height;
    return w > 0;
  }
  // Writes no file; the path the loaded clip ends up with shows whether the scaled copy was
  // accepted.
  int SaveThumbnail(const std::string& p, std::int32_t, int w, int h, const std::string& target) override {
    saved.push_back(std::to_string(w) + "x" + std::to_string(h));
    return Of(p).saveResult;
  }
};

class MediaChecks : public ::testing::Test {
 protected:
  // The usual content is ten bytes long, which is why a saved size of 10 in the tests stands for
  // an unchanged file. The folder's path is joined without a separator, so it has to end in one.
  std::string File(const char* name, const std::string& bytes = "0123456789") {
    std::string path = temp.path() + name;
    EXPECT_TRUE(vs::WriteFileAtomically(path, bytes));
    return path;
  }
  // A photo's file: the first bytes of a JPEG, ten bytes in all (the probe
  // answers for the picture).
  std::string Photo(const char* name) { return File(name, std::string("\xFF\xD8\xFF", 3) + "3456789"); }
  // Saves the manager's clips and loads the result into the caller's handler, which stays there
  // for its clips and its list to be looked at. What comes back is the saved project, so two saves
  // can be compared byte by byte.
  std::string SaveAndLoad(CClipGeneralManager& g, CProjectHandler& loader) {
    std::string bytes;
    CProjectSaver::Sections sections;
    for (int i = 0; i < PROJECT_SECTION_COUNT; ++i) sections[i] = &g.SectionArray(i);
    EXPECT_TRUE(BuildProjectFile("Vistrel(EN)", sections, bytes));
    // Has to be set before the load, since the checks run as part of it.
    loader.SetMediaChecks(&checks);
    EXPECT_EQ(loader.LoadProjectFromBytes(bytes), 1) << loader.m_nError;
    return bytes;
  }
  TempFolder temp;
  FakeProbe probe;
  int tempCounter = 0;
  // Declared last because it is given the probe and a function that uses the folder and the
  // counter: it is built after them and destroyed before them. The counter makes each temporary
  // name a new one.
  CProjectMediaChecks checks{probe, "/opt/vistrel/", [this] { return temp.path() + "tmp" + std::to_string(tempCounter++); }};
};

CClipMovie* MovieOf(const std::string& path, std::int64_t size) {
  CClipMovie* movie = MakeMovie(10000, "holiday");
  movie->m_strPath = path;
  movie->SetOriginalPath(path);
  movie->SetFileTitle("holiday");
  // For a clip with a media file this field holds the file's size as the project remembers it; a
  // difference from the size on disk has the file checked again.
  movie->m_llEffectId = size;
  return movie;
}

}  // namespace

TEST_F(MediaChecks, AMissingMovieIsSubstitutedOnlyForThisRun) {
  const std::string path = temp.path() + "holiday.avi";
  CClipGeneralManager g;
  g.AddClip(MovieOf(path, 10));
  CProjectHandler first;
  // Nothing has been written at the path yet, so this first load meets a missing file.
  const std::string original = SaveAndLoad(g, first);
  CClipBase* clip = first.LoadedClips()[0][0];
  EXPECT_EQ(clip->m_nClipType, CLIP_TYPE_PHOTO);
  EXPECT_EQ(clip->m_strName, "ERROR");
  EXPECT_EQ(clip->GetFileTitle(), "subst.gif");
  EXPECT_EQ(clip->m_strPath, "/opt/vistrel/sample/subst.gif");
  EXPECT_EQ(first.m_listReplacedMedia, std::vector<std::string>{path});

  // Saved again, the project still names the user's movie.
  CClipGeneralManager loaded;
  loaded.AdoptProject(first.LoadedClips());
  CProjectHandler second;
  EXPECT_EQ(SaveAndLoad(loaded, second), original);
  // With the file back, the next load has the movie again.
  File("holiday.avi");
  CProjectHandler third;
  SaveAndLoad(loaded, third);
  EXPECT_EQ(third.LoadedClips()[0][0]->m_nClipType, CLIP_TYPE_MOVIE);
  EXPECT_EQ(third.LoadedClips()[0][0]->m_strName, "holiday");
  EXPECT_TRUE(third.m_listReplacedMedia.empty());
}

TEST_F(MediaChecks, ChangedMoviesAreCheckedAgain) {
  const std::string path = File("m.avi");
  // The file has ten bytes, so a saved size of 10 means unchanged and 11 means changed. A changed
  // movie that still plays stays a movie and is listed only if its length differs: 9900 against
  // the clip's 10000 is listed, 10000 is not. One that can't be rendered or sought in becomes a
  // photo and is listed.
  struct Case {
    FakeMedia media;
    std::int64_t savedSize;
    int type;
    bool listed;
  } cases[] = {
      {FakeMedia{}, 10, CLIP_TYPE_MOVIE, false},
      {FakeMedia{.playTime = 9900}, 11, CLIP_TYPE_MOVIE, true},
      {FakeMedia{.playTime = 10000}, 11, CLIP_TYPE_MOVIE, false},
      {FakeMedia{.rendering = 3}, 11, CLIP_TYPE_PHOTO, true},
      {FakeMedia{.seekable = 0}, 11, CLIP_TYPE_PHOTO, true},
  };
  for (const Case& c : cases) {
    probe.media[path] = c.media;
    CClipGeneralManager g;
    g.AddClip(MovieOf(path, c.savedSize));
    // A new handler for each case, so the list holds this load's replacements alone.
    CProjectHandler h;
    SaveAndLoad(g, h);
    EXPECT_EQ(h.LoadedClips()[0][0]->m_nClipType, c.type);
    EXPECT_EQ(h.m_listReplacedMedia.size(), c.listed ? 1u : 0u);
  }
  // An existing movie that gives no picture is unusable like a missing one:
  // a stand-in, listed; the rest of the project loads.
  probe.media[path] = FakeMedia{.thumbnail = false};
  CClipGeneralManager g;
  // The saved size matches here, so it is the missing thumbnail and not a changed file that makes
  // the movie unusable.
  g.AddClip(MovieOf(path, 10));
  CProjectHandler h;
  SaveAndLoad(g, h);
  EXPECT_EQ(h.LoadedClips()[0][0]->m_nClipType, CLIP_TYPE_PHOTO);
  EXPECT_EQ(h.LoadedClips()[0][0]->m_strName, "ERROR");
  EXPECT_EQ(h.m_listReplacedMedia, std::vector<std::string>{path});
}

TEST_F(MediaChecks, ScaledPhotosAreScaledAgain) {
  const std::string path = Photo("p.jpg");
  // A picture wider than high is brought to a width of 640, another one to a height of 480, and
  // the other side follows, rounded down: 700x600 gives 600 * 640 / 700 = 548 rows, 600x900 gives
  // 320 columns. 640x480 needs no scaling. 3000x4 would come to 0 rows, so its source is used.
  struct Case {
    int w, h;
    int saveResult;
    const char* size;  // "" when the source is used directly
  } cases[] = {{1600, 1200, 1, "640x480"}, {700, 600, 1, "640x548"}, {600, 900, 1, "320x480"},
               {800, 800, 1, "480x480"},   {640, 480, 1, ""},       {3000, 4, 1, ""},
               {1600, 1200, 0, "640x480"}};
  for (const Case& c : cases) {
    probe.media[path] = FakeMedia{.rendering = 2, .width = c.w, .height = c.h, .saveResult = c.saveResult};
    probe.saved.clear();
    CClipGeneralManager g;
    CClipPhoto* photo = MakePhoto(5000);
    // The saved path leads to a scaled copy in an earlier run's folder, so the load has to go back
    // to the original path.
    photo->m_strPath = "/tmp/old-run/0905070000.bmp";
    photo->SetOriginalPath(path);
    // Equal to the size on disk: the copy is made anew though the photo itself has not changed.
    photo->m_llEffectId = 10;
    g.AddClip(photo);
    CProjectHandler h;
    SaveAndLoad(g, h);
    const std::string media = h.LoadedClips()[0][0]->m_strPath;
    EXPECT_EQ(probe.saved.empty() ? "" : probe.saved[0], std::string(c.size)) << c.w << "x" << c.h;
    // In the last case the size is asked for but the saving fails, and the clip falls back to the
    // source file.
    const bool scaled = *c.size && c.saveResult;
    EXPECT_EQ(media != path, scaled) << media;
    if (scaled) {
      EXPECT_EQ(media.substr(media.size() - 4), ".bmp");
    }
  }
}

TEST_F(MediaChecks, PhotosAndMusic) {
  const std::string picture = Photo("still.jpg");
  for (auto [rendering, type] : {std::pair{2, CLIP_TYPE_PHOTO}, std::pair{1, CLIP_TYPE_PHOTO}}) {
    probe.media[picture] = FakeMedia{.rendering = rendering};
    CClipGeneralManager g;
    CClipPhoto* photo = MakePhoto(5000, "still");
    photo->m_strPath = picture;
    photo->SetOriginalPath(picture);
    photo->m_llEffectId = 99;  // the size changed
    g.AddClip(photo);
    CProjectHandler h;
    SaveAndLoad(g, h);
    EXPECT_EQ(h.LoadedClips()[0][0]->m_strName, rendering == 2 ? "still" : "ERROR");
    EXPECT_EQ(h.LoadedClips()[0][0]->GetFileTitle(), rendering == 2 ? "" : "subst.jpg");
  }

  const std::string song = temp.path() + "song.mp3";
  // Opening a pipe to read waits for a writer, and there is none: a load that opened it would hang
  // here.
  mkfifo(song.c_str(), 0600);  // not a regular file: never opened
  CClipGeneralManager g;
  CClipBgm* music = MakeTimed<CClipBgm>(0, 60000);
  music->m_strPath = song;
  g.AddClip(music);
  CProjectHandler h;
  const std::string bytes = SaveAndLoad(g, h);
  // The music clip stays in its section with an empty path, so the project loads without it being
  // played.
  EXPECT_EQ(h.LoadedClips()[4][0]->m_strPath, "");
  EXPECT_EQ(h.m_listReplacedMedia, std::vector<std::string>{song});
  CClipGeneralManager loaded;
  loaded.AdoptProject(h.LoadedClips());
  CProjectHandler again;
  EXPECT_EQ(SaveAndLoad(loaded, again), bytes);  // the music path is kept in the file
}

// Only a file that begins as a picture of the program's formats is read as
// a photo: any other, whatever its name, shows a stand-in and is listed like
// a damaged photo, without a question about it to the engine.
TEST_F(MediaChecks, APhotoIsReadOnlyWhenItsBytesAreAPicture) {
  const struct {
    const char* name;
    // Binary beginnings are built with a given length, since the zero bytes at the front of the
    // movie's would otherwise end the string at once.
    std::string bytes;
    bool kept;
  } cases[] = {
      {"drawing.jpg", "<?xml version=\"1.0\"?><svg xmlns=\"http://www.w3.org/2000/svg\"/>", false},
      {"drawing.png", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>", false},
      {"movie.bmp", std::string("\0\0\0\x18", 4) + "ftypisom", false},
      {"letter.gif", "Dear photo,", false},
      {"photo.svg", std::string("\x89PNG\r\n\x1a\n", 8), true},
      {"photo.jpg", std::string("\xFF\xD8\xFF\xE0", 4), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = File(c.name, c.bytes);
    probe.media[path] = FakeMedia{.rendering = 2};
    probe.asked.clear();
    CClipGeneralManager g;
    CClipPhoto* photo = MakePhoto(5000, "photo");
    photo->m_strPath = path;
    photo->SetOriginalPath(path);
    photo->m_llEffectId = 1;  // the size changed: every check is made
    g.AddClip(photo);
    CProjectHandler h;
    SaveAndLoad(g, h);
    const CClipBase* loaded = h.LoadedClips()[0][0];
    EXPECT_EQ(loaded->m_strPath, c.kept ? path : "/opt/vistrel/sample/subst.jpg");
    EXPECT_EQ(loaded->m_strName, c.kept ? "photo" : "ERROR");
    EXPECT_EQ(h.m_listReplacedMedia, c.kept ? std::vector<std::string>{} : std::vector<std::string>{path});
    int asked = 0;
    for (const auto& [question, times] : probe.asked) asked += question.find(path) != std::string::npos;
    if (c.kept)
      EXPECT_GT(asked, 0);
    else
      EXPECT_EQ(asked, 0) << "the engine was asked about it";
  }
}

// Two thousand clips cut from one movie (five in-points, two of them in the
// same second), from one photo scaled into the work folder, and from a
// missing movie: each file is asked each question once and each second's
// picture is taken once, yet every clip has its own thumbnail of its own
// in-point; the missing movie is listed once.
TEST_F(MediaChecks, ClipsSharingAFileAskAboutItOnce) {
  // Twelve bytes against the saved 10, so the movie counts as changed and its clips call for the
  // full set of questions.
  const std::string movie = File("long.avi", "changed size"), photo = Photo("big.jpg");
  const std::string missing = temp.path() + "gone.avi";
  probe.media[photo] = FakeMedia{.rendering = 2, .width = 1600, .height = 1200};
  const int inPoints[] = {0, 2000, 2500, 7000, 9000};
  CClipGeneralManager g;
  for (int i = 0; i < 2000; ++i) {
    // Every tenth clip names the missing movie, 200 in all. Those have the in-point 9000, but so
    // do the clips with i % 10 == 4, so the 1800 clips of the real movie still cover all five
    // in-points.
    CClipMovie* clip = MovieOf(i % 10 == 9 ? missing : movie, 10);
    clip->m_tmIn = inPoints[i % 5];
    clip->m_tmOut = clip->m_tmIn + 1000;
    g.AddClip(clip);
  }
  for (int i = 0; i < 20; ++i) {
    CClipPhoto* still = MakePhoto(5000);
    still->m_strPath = "/tmp/old-run/scaled.bmp";
    still->SetOriginalPath(photo);
    still->m_llEffectId = 10;
    g.AddClip(still);
  }
  CProjectHandler h;
  SaveAndLoad(g, h);
  // A question is entered when it is first asked, so a count other than 1 means it was repeated
  // for another clip.
  for (const auto& [question, times] : probe.asked) EXPECT_EQ(times, 1) << question;
  std::set<std::string> thumbnails;
  for (const auto& [question, times] : probe.asked)
    if (question.rfind("thumbnail " + movie, 0) == 0) thumbnails.insert(question);
  // Five in-points give four pictures, as 2000 and 2500 lie in the same second.
  EXPECT_EQ(thumbnails.size(), 4u) << "seconds 0, 2, 7 and 9 of the movie";
  EXPECT_EQ(probe.asked.count("rendering " + movie), 1u);
  EXPECT_EQ(probe.asked.count("length " + movie), 1u);
  EXPECT_EQ(probe.saved, std::vector<std::string>{"640x480"}) << "one scaled copy for the photo's twenty clips";
  std::set<const ClipBitmap*> pictures;
  const ProjectClipArrays& loaded = h.LoadedClips();
  // Asserted, because the loops below index the clips by the order they were added in: 2000
  // movies, then 20 photos.
  ASSERT_EQ(loaded[0].size(), 2020u);
  for (std::size_t i = 0; i < 2000; ++i) {
    const CClipBase* clip = loaded[0][i];
    ASSERT_NE(clip->GetThumbnail(), nullptr);
    // Collected by address while all the clips are alive: two clips sharing one picture would make
    // the set smaller than 2000.
    pictures.insert(clip->GetThumbnail());
    if (i % 10 == 9) {
      EXPECT_EQ(clip->m_strName, "ERROR");
    } else {
      EXPECT_EQ(clip->m_nClipType, CLIP_TYPE_MOVIE);
      // The fake's picture is as wide as its second, so the in-point 2500 is expected to give 2.
      // This shows that sharing the answers did not mix up the clips' pictures.
      EXPECT_EQ(clip->GetThumbnail()->width, inPoints[i % 5] / 1000) << i;
    }
  }
  EXPECT_EQ(pictures.size(), 2000u) << "each clip owns its picture";
  const std::string scaled = loaded[0][2000]->m_strPath;
  EXPECT_EQ(scaled.substr(scaled.size() - 4), ".bmp");
  for (std::size_t i = 2000; i < 2020; ++i) EXPECT_EQ(loaded[0][i]->m_strPath, scaled);
  EXPECT_EQ(h.m_listReplacedMedia, std::vector<std::string>{missing});
}

// A kept copy belongs to one path at one size and modification time: the
// same file finds it; another path, a changed file or a record naming
// another path does not, and a new copy removes the old one.
TEST(ScaledPhotoCacheTest, ACopyIsFoundOnlyForTheFileItWasMadeOf) {
  TempFolder temp;
  const ScaledPhotoCache cache(temp.path() + "cache/photos");
  const std::string photo = temp.path() + "photo.jpg", twin = temp.path() + "twin.jpg";
  // A failed ASSERT leaves just this lambda, which it may do because the lambda returns nothing;
  // the one below returns a path and has to use EXPECT.
  auto write = [](const std::string& path, const std::string& bytes) { ASSERT_TRUE(vs::WriteFileAtomically(path, bytes)); };
  // Prepare names the place for the copy and the caller writes the picture there, as the program
  // does after scaling. Find then gives the same path.
  auto keep = [&](const std::string& source) {
    const std::string copy = cache.Prepare(source, 64, 48);
    EXPECT_FALSE(copy.empty());
    write(copy, BitmapFile24(64, 48, 0x80, 0x80, 0x80));
    return copy;
  };
  auto copies = [&] {
    int n = 0;
    // Counts the pictures alone, since a record with the extension .source lies beside a copy.
    for (const auto& e : std::filesystem::directory_iterator(cache.Folder())) n += e.path().extension() == ".bmp";
    return n;
  };
  write(photo, "camera bytes");
  write(twin, "camera bytes");
  EXPECT_EQ(cache.Find(photo, 64, 48), "") << "nothing kept yet";
  const std::string copy = keep(photo);
  EXPECT_EQ(cache.Find(photo, 64, 48), copy);
  EXPECT_EQ(cache.Find(twin, 64, 48), "") << "the same bytes under another path";
  // The folder with copies of the user's photos is open to its owner alone, mode 0700.
  EXPECT_EQ(std::filesystem::status(cache.Folder()).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);

  // Each change breaks one part of the match: the size, then the modification time with the size
  // kept, then the path in the record. The time is moved by five seconds so that a coarse file
  // clock shows it too.
  struct Change {
    const char* what;
    std::function<void()> change;
  } changes[] = {
      {"longer", [&] { write(photo, "camera bytes, edited"); }},
      {"same size, touched",
       [&] {
         std::filesystem::last_write_time(photo,
                                          std::filesystem::last_write_time(photo) + std::chrono::seconds(5));
       }},
      {"record names another path",
       [&] {
         std::filesystem::path record = cache.Find(photo, 64, 48);
         write(record.replace_extension(".source"), twin);
       }},
  };
  // The cases share one cache and run in order, so each first keeps a copy for the photo as the
  // case before it left it.
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    const std::string before = keep(photo);
    ASSERT_EQ(cache.Find(photo, 64, 48), before);
    c.change();
    EXPECT_EQ(cache.Find(photo, 64, 48), "");
    const std::string after = keep(photo);
    EXPECT_EQ(cache.Find(photo, 64, 48), after);
    // The new copy has taken the place of the old one; a count of 2 would mean that copies of
    // changed photos pile up.
    EXPECT_EQ(copies(), 1) << "the copy of the earlier version is removed";
  }
  // A copy that could not be made whole is dropped with its record.
  cache.Discard(cache.Find(photo, 64, 48));
  EXPECT_EQ(cache.Find(photo, 64, 48), "");
  // Counts all entries, so a record left without its copy would be noticed as well.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(cache.Folder()), {}), 0);
  // No folder: nothing is kept.
  EXPECT_EQ(ScaledPhotoCache("").Prepare(photo, 64, 48), "");
}
