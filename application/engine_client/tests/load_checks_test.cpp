// Load checks of a saved project answered by the real engine: media that
// vanished, moved, changed or shrank, photos scaled in an earlier run,
// effects that are no longer installed, and clips that overlap or run past
// their files. What is repaired lasts for the run only, what is repaired or
// doubtful is listed for the user, and saving again writes what was loaded.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <set>

#include "base/atomic_file.h"
#include "base/log.h"
#include "client_test_support.h"
#include "engine_client/engine_media_probe.h"
#include "engine_client/timeline_editor.h"
#include "engine_media.h"
#include "files/project_file.h"
#include "files/scaled_photo_cache.h"
#include "model/tests/effect_file_builder.h"
#include "testing/aborting_svg.h"
#include "win/video_surface.h"

using namespace client_test;
namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

namespace {

// The questions asked of the engine by every probe of a load, counted as
// "question path" (thumbnails with their second, written copies with the
// size): the probes of several threads share one count.
struct AskedQuestions {
  std::mutex lock;
  std::map<std::string, int> count;
  void Add(const std::string& question) {
    std::lock_guard hold(lock);
    ++count[question];
  }
  int Of(const std::string& question) {
    std::lock_guard hold(lock);
    return count.count(question) ? count[question] : 0;
  }
};

class CountedProbe : public CEngineMediaProbe {
 public:
  explicit CountedProbe(AskedQuestions& asked) : asked_(asked) {}
  int IsEnableRendering(const std::string& p) override {
    asked_.Add("rendering " + p);
    return CEngineMediaProbe::IsEnableRendering(p);
  }
  int IsEnableSeeking(const std::string& p) override {
    asked_.Add("seeking " + p);
    return CEngineMediaProbe::IsEnableSeeking(p);
  }
  std::int32_t GetPlayTime100(const std::string& p) override {
    asked_.Add("length " + p);
    return CEngineMediaProbe::GetPlayTime100(p);
  }
  ClipBitmapPtr GetThumbnail(const std::string& p, std::int32_t ms) override {
    asked_.Add("thumbnail " + p + " " + std::to_string(ms / 1000));
    return CEngineMediaProbe::GetThumbnail(p, ms);
  }
  bool GetPictureSize(const std::string& p, int& w, int& h) override {
    asked_.Add("size " + p);
    return CEngineMediaProbe::GetPictureSize(p, w, h);
  }
  int SaveThumbnail(const std::string& p, std::int32_t ms, int w, int h, const std::string& target) override {
    asked_.Add("copy " + p);
    return CEngineMediaProbe::SaveThumbnail(p, ms, w, h, target);
  }

 private:
  AskedQuestions& asked_;
};

// "WxH" of a picture file as FFmpeg reads it.
std::string PictureSizeOf(const std::string& path) {
  const std::string probed = vs::testing::Probe(path, "-show_entries stream=width,height");
  return std::to_string(int(vs::testing::ProbeNumber(probed, "width"))) + "x" +
         std::to_string(int(vs::testing::ProbeNumber(probed, "height")));
}

class LoadChecks : public EngineTestSuite {
 protected:
  static void SetUpTestSuite() {
    SetUpEngine();
    dir_ = MediaBatch()
               .Movie("movie.mp4", "0x4060A0", 2, 440, "-c:v libx264 -c:a aac")
               .Movie("short.mp4", "0x4060A0", 1, 440, "-c:v libx264 -c:a aac")
               .Movie("longer.mp4", "0xA06040", 3, 440, "-c:v libx264 -c:a aac")
               .Tone("song.mp3", 3, 660)
               .Tone("short.mp3", 1, 660)
               .Picture("still.png", "0x30A050")
               .Picture("other.png", "0xA03050", 64, 48)
               .Picture("big.jpg", "0x808080", 1600, 1200)
               .Picture("wide.jpg", "0x808080", 700, 600)
               .Picture("small.jpg", "0x808080", 300, 200)
               .Picture("tall.jpg", "0xA03050", 1200, 1600)
               .Make();
    ASSERT_FALSE(dir_.empty());
    garbage_ = registry_->Folder().File("garbage.mp4");
    ASSERT_TRUE(vs::WriteFileAtomically(garbage_, std::string(5000, 'x')));
  }

  // A copy of an original under a name of the project's own.
  std::string Place(const std::string& original, const std::string& name) {
    const std::string path = m.folder.path() + name;
    fs::copy_file(original == "garbage.mp4" ? garbage_ : dir_ + original, path, fs::copy_options::overwrite_existing);
    return path;
  }
  template <class T>
  T* Media(const std::string& path, std::int32_t length) {
    T* clip = Timed<T>(path, 0, 0, length);
    clip->SetOriginalPath(path);
    clip->m_llEffectId = static_cast<std::int64_t>(fs::file_size(path));
    return clip;
  }
  std::string Save() {
    std::string bytes;
    CProjectSaver::Sections sections;
    for (int i = 0; i < PROJECT_SECTION_COUNT; ++i) sections[i] = &m.clips.SectionArray(i);
    EXPECT_TRUE(BuildProjectFile("Vistrel(EN)", sections, bytes));
    return bytes;
  }
  // Loads with the checks answered by the engine; the loaded clips become
  // the open project.
  int Load(const std::string& bytes) {
    CEngineMediaProbe probe;
    return Load(bytes, probe, [](CProjectMediaChecks&) {});
  }
  // The same with the checks asking probe, set up as the caller says.
  int Load(const std::string& bytes, ProjectMediaProbe& probe, const std::function<void(CProjectMediaChecks&)>& setUp) {
    CProjectMediaChecks checks(probe, m.folder.path(), [this] { return m.config.MakeTempFileName(); });
    setUp(checks);
    handler = std::make_unique<CProjectHandler>();
    handler->SetMediaChecks(&checks);
    if (!handler->LoadProjectFromBytes(bytes)) return 0;
    m.clips.AdoptProject(handler->LoadedClips());
    return 1;
  }
  // A saved project of the photo, which an earlier run used from a scaled copy.
  std::string SavedProjectOfScaledPhoto(const std::string& source) {
    CClipPhoto* photo = Media<CClipPhoto>(source, 3000);
    photo->m_strPath = "/tmp/an-earlier-run/1203040001.bmp";
    m.clips.AddClip(photo);
    return Save();
  }
  // The open project's preview built into a video surface: its length, -1
  // when it cannot be built.
  std::int32_t PreviewLength() {
    std::shared_ptr<vs::VideoSurface> surface;
    HWND window = vs::CreateDetachedVideoSurface(&surface);
    std::int32_t length = -1;
    {
      CTimelineEditor editor;
      editor.m_nOutputKind = OUTPUT_PREVIEW;
      editor.m_hVideoWnd = window;
      editor.m_nOutputWidth = 160;
      editor.m_nOutputHeight = 120;
      if (editor.BuildTimeline() == 1) length = editor.GetDuration();
    }
    vs::DetachVideoSurface(window);
    return length;
  }
  CClipBase* Main(int i) { return m.clips.SectionArray(0)[i]; }
  CClipBase* Music(int i) { return m.clips.SectionArray(4)[i]; }

  static inline std::string dir_, garbage_;
  Model m;
  Notices notices;
  std::unique_ptr<CProjectHandler> handler;
};

TEST_F(LoadChecks, VanishedMediaShowAStandInForThisRunAndAreSavedAsTheyWere) {
  const std::string movie = Place("movie.mp4", "holiday.mp4"), photo = Place("still.png", "beach.png"),
                    song = Place("song.mp3", "song.mp3"), kept = Place("movie.mp4", "kept.mp4");
  m.clips.AddClip(Media<CClipMovie>(kept, 2000));
  m.clips.AddClip(Media<CClipMovie>(movie, 2000));
  m.clips.AddClip(Media<CClipPhoto>(photo, 3000));
  m.clips.AddClip(Media<CClipBgm>(song, 3000));
  for (CClipBase* clip : m.clips.SectionArray(0)) clip->m_strName = clip->m_strPath;
  m.clips.m_Premier.RelayoutMainTrack();
  const std::string saved = Save();
  // The drive with the files is gone.
  for (const std::string& path : {movie, photo, song}) fs::remove(path);
  m.clips.ClearProject();
  ASSERT_EQ(Load(saved), 1);
  EXPECT_EQ(handler->m_listReplacedMedia, (Lines{movie, photo, song}));
  struct Expect {
    int type;
    std::string path, name, title;
  } expected[] = {{CLIP_TYPE_MOVIE, kept, kept, ""},
                  {CLIP_TYPE_PHOTO, m.folder.path() + "sample/subst.gif", "ERROR", "subst.gif"},
                  {CLIP_TYPE_PHOTO, m.folder.path() + "sample/subst.jpg", "ERROR", "subst.jpg"}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Main(i)->m_nClipType, expected[i].type);
    EXPECT_EQ(Main(i)->m_strPath, expected[i].path);
    EXPECT_EQ(Main(i)->m_strName, expected[i].name);
    EXPECT_EQ(Main(i)->GetFileTitle(), expected[i].title);
    // Every clip shows a picture: its own, or the stand-in's.
    ASSERT_NE(Main(i)->GetThumbnail(), nullptr);
    EXPECT_EQ(Main(i)->GetThumbnail()->width, 105);
    EXPECT_EQ(Main(i)->GetThumbnail()->height, 80);
  }
  EXPECT_EQ(Music(0)->m_strPath, "");

  // The project with its stand-ins plays.
  EXPECT_EQ(PreviewLength(), 7000);

  // Saved again, the file is the one that was loaded: nothing of the
  // user's media was lost to the stand-ins.
  EXPECT_EQ(Save(), saved);
  // Once the files are back, so is everything.
  Place("movie.mp4", "holiday.mp4"), Place("still.png", "beach.png"), Place("song.mp3", "song.mp3");
  m.clips.ClearProject();
  ASSERT_EQ(Load(saved), 1);
  EXPECT_TRUE(handler->m_listReplacedMedia.empty());
  EXPECT_EQ(Main(1)->m_nClipType, CLIP_TYPE_MOVIE);
  EXPECT_EQ(Main(2)->m_strPath, photo);
  EXPECT_EQ(Music(0)->m_strPath, song);
}

TEST_F(LoadChecks, ChangedMediaAreCheckedAgain) {
  struct Case {
    const char* what;
    const char* original;
    const char* replacement;
    int clipType;
    // expected
    int typeAfter;
    bool emptied;
    bool listed;
  } cases[] = {
      {"a movie that became shorter is listed and left alone", "movie.mp4", "short.mp4", CLIP_TYPE_MOVIE,
       CLIP_TYPE_MOVIE, false, true},
      {"a movie that changed but is long enough stays", "movie.mp4", "longer.mp4", CLIP_TYPE_MOVIE, CLIP_TYPE_MOVIE,
       false, false},
      {"a movie that became sound only shows a stand-in", "movie.mp4", "song.mp3", CLIP_TYPE_MOVIE, CLIP_TYPE_PHOTO,
       false, true},
      // (The rest of the project still opens.)
      {"a damaged movie shows a stand-in", "movie.mp4", "garbage.mp4", CLIP_TYPE_MOVIE, CLIP_TYPE_PHOTO, false, true},
      {"a photo that became a movie with sound shows a stand-in", "still.png", "movie.mp4", CLIP_TYPE_PHOTO,
       CLIP_TYPE_PHOTO, false, true},
      {"a photo that is still a picture stays", "still.png", "other.png", CLIP_TYPE_PHOTO, CLIP_TYPE_PHOTO, false,
       false},
      {"music that became shorter is listed and left alone", "song.mp3", "short.mp3", CLIP_TYPE_BGM, CLIP_TYPE_BGM,
       false, true},
      {"music that became a picture is silenced", "song.mp3", "still.png", CLIP_TYPE_BGM, CLIP_TYPE_BGM, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m.clips.ClearProject();
    const std::string path = Place(c.original, "changed");
    CClipBase* clip = nullptr;
    if (c.clipType == CLIP_TYPE_MOVIE) clip = Media<CClipMovie>(path, 2000);
    if (c.clipType == CLIP_TYPE_PHOTO) clip = Media<CClipPhoto>(path, 3000);
    if (c.clipType == CLIP_TYPE_BGM) clip = Media<CClipBgm>(path, 3000);
    m.clips.AddClip(clip);
    const std::string saved = Save();
    Place(c.replacement, "changed");
    m.clips.ClearProject();
    ASSERT_EQ(Load(saved), 1);
    CClipBase* loaded = c.clipType == CLIP_TYPE_BGM ? Music(0) : Main(0);
    EXPECT_EQ(loaded->m_nClipType, c.typeAfter);
    EXPECT_EQ(loaded->m_strPath.empty(), c.emptied);
    EXPECT_EQ(handler->m_listReplacedMedia, c.listed ? Lines{path} : Lines{});
    // Out-points are never cut, so a file that comes back whole plays whole.
    EXPECT_EQ(loaded->m_tmOut, clip->m_tmOut);
    EXPECT_EQ(Save(), saved);
  }
}

// A project naming an SVG picture under a photo's, a movie's or a song's
// name (FFmpeg draws SVG with a library that aborts the whole process on
// this one): each such clip is reported like damaged media, with a stand-in
// or silence, and listed, while the process lives on and the project plays;
// a photo of each format the program reads stays as it is.
TEST_F(LoadChecks, AnSvgPictureIsReportedAsDamagedMediaWhateverItsName) {
  const std::string photos = MediaBatch()
                                 .Picture("photo.bmp", "0x30A050")
                                 .Picture("photo.gif", "0x30A050")
                                 .Picture("photo.jpg", "0x30A050")
                                 .Picture("photo.png", "0x30A050")
                                 .Picture("photo.tif", "0x30A050")
                                 .Picture("photo.ico", "0x30A050", 64, 48)
                                 .Make();
  ASSERT_FALSE(photos.empty());
  auto svg = [&](const std::string& name) {
    const std::string path = m.folder.path() + name;
    EXPECT_TRUE(vs::WriteFileAtomically(path, vs::testing::AbortingSvg()));
    return path;
  };
  struct Item {
    std::string path;
    int type;
    const char* standIn;  // "" when the clip stays as it is
  } items[] = {
      {svg("drawing.svg"), CLIP_TYPE_PHOTO, "subst.jpg"}, {svg("drawing.png"), CLIP_TYPE_PHOTO, "subst.jpg"},
      {svg("drawing.jpg"), CLIP_TYPE_PHOTO, "subst.jpg"}, {svg("drawing.mp4"), CLIP_TYPE_MOVIE, "subst.gif"},
      {svg("drawing"), CLIP_TYPE_MOVIE, "subst.gif"},     {photos + "photo.bmp", CLIP_TYPE_PHOTO, ""},
      {photos + "photo.gif", CLIP_TYPE_PHOTO, ""},        {photos + "photo.jpg", CLIP_TYPE_PHOTO, ""},
      {photos + "photo.png", CLIP_TYPE_PHOTO, ""},        {photos + "photo.tif", CLIP_TYPE_PHOTO, ""},
      {photos + "photo.ico", CLIP_TYPE_PHOTO, ""},
  };
  Lines listed;
  for (const Item& clip : items) {
    CClipBase* added = clip.type == CLIP_TYPE_PHOTO ? static_cast<CClipBase*>(Media<CClipPhoto>(clip.path, 2000))
                                                    : Media<CClipMovie>(clip.path, 2000);
    added->m_llEffectId = 1;  // changed since it was saved: every check is made
    m.clips.AddClip(added);
    if (*clip.standIn) listed.push_back(clip.path);
  }
  const std::string song = svg("song.mp3");
  CClipBgm* music = Media<CClipBgm>(song, 2000);
  music->m_llEffectId = 1;
  m.clips.AddClip(music);
  listed.push_back(song);
  m.clips.m_Premier.RelayoutMainTrack();

  ASSERT_EQ(Load(Save()), 1);
  EXPECT_EQ(handler->m_listReplacedMedia, listed);
  for (std::size_t i = 0; i < std::size(items); ++i) {
    SCOPED_TRACE(items[i].path);
    const bool replaced = *items[i].standIn;
    EXPECT_EQ(Main(i)->m_nClipType, CLIP_TYPE_PHOTO);
    EXPECT_EQ(Main(i)->m_strPath, replaced ? m.folder.path() + "sample/" + items[i].standIn : items[i].path);
    EXPECT_EQ(Main(i)->m_strName == "ERROR", replaced);
    ASSERT_NE(Main(i)->GetThumbnail(), nullptr);
  }
  EXPECT_EQ(Music(0)->m_strPath, "");

  EXPECT_EQ(PreviewLength(), 2000 * static_cast<std::int32_t>(std::size(items)));
}

TEST_F(LoadChecks, PhotosScaledInAnEarlierRunAreScaledAgainByTheEngine) {
  struct Case {
    const char* file;
    const char* size;  // of the new work picture; "" when the photo itself is used
  } cases[] = {{"big.jpg", "640x480"}, {"wide.jpg", "640x548"}, {"small.jpg", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    m.clips.ClearProject();
    const std::string source = Place(c.file, c.file);
    CClipPhoto* photo = Media<CClipPhoto>(source, 3000);
    photo->m_strPath = "/tmp/an-earlier-run/1203040001.bmp";
    m.clips.AddClip(photo);
    ASSERT_EQ(Load(Save()), 1);
    const std::string media = Main(0)->m_strPath;
    EXPECT_EQ(Main(0)->GetOriginalPath(), source);
    if (!*c.size) {
      EXPECT_EQ(media, source);
      continue;
    }
    ASSERT_NE(media, source);
    EXPECT_EQ(media.rfind(m.config.m_strTempFolder, 0), 0u) << media;
    const std::string probed = vs::testing::Probe(media, "-show_entries stream=width,height");
    EXPECT_EQ(std::to_string(int(vs::testing::ProbeNumber(probed, "width"))) + "x" +
                  std::to_string(int(vs::testing::ProbeNumber(probed, "height"))),
              c.size);
  }
}

// A camera photo is scaled once: later opens of the project place the kept
// copy into the run's work folder, until the photo file changes (a new
// modification time, or new contents under the same name), which makes a
// new copy and removes the old one.
TEST_F(LoadChecks, PhotoCopiesAreKeptForTheSameFileAndMadeAgainWhenItChanges) {
  const ScaledPhotoCache cache(m.folder.path() + "photo-cache");
  const std::string source = Place("big.jpg", "camera.jpg");
  const std::string saved = SavedProjectOfScaledPhoto(source);
  struct Open {
    const char* what;
    std::function<void()> before;
    int copiesMade;
    const char* size;
  } opens[] = {
      {"first open", [] {}, 1, "640x480"},
      {"same file", [] {}, 0, "640x480"},
      {"same file again", [] {}, 0, "640x480"},
      {"touched", [&] { fs::last_write_time(source, fs::last_write_time(source) + std::chrono::seconds(10)); }, 1,
       "640x480"},
      {"new picture", [&] { Place("tall.jpg", "camera.jpg"); }, 1, "360x480"},
      {"new picture again", [] {}, 0, "360x480"},
  };
  for (const Open& open : opens) {
    SCOPED_TRACE(open.what);
    open.before();
    m.clips.ClearProject();
    AskedQuestions asked;
    CountedProbe probe(asked);
    ASSERT_EQ(Load(saved, probe, [&](CProjectMediaChecks& checks) { checks.SetPhotoCache(&cache); }), 1);
    EXPECT_EQ(asked.Of("copy " + source), open.copiesMade);
    const std::string media = Main(0)->m_strPath;
    EXPECT_EQ(media.rfind(m.config.m_strTempFolder, 0), 0u) << media;
    EXPECT_EQ(PictureSizeOf(media), open.size);
    ASSERT_NE(Main(0)->GetThumbnail(), nullptr);
    // One copy is kept: the photo's file as it is now.
    int copies = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(cache.Folder()))
      copies += e.path().extension() == ".bmp";
    EXPECT_EQ(copies, 1);
    int width = 0, height = 0;
    ASSERT_EQ(std::sscanf(open.size, "%dx%d", &width, &height), 2);
    EXPECT_EQ(PictureSizeOf(cache.Find(source, width, height)), open.size);
  }
}

// Whatever stands under a kept copy's name is used only when it is a whole
// picture of the size copies are made at: a damaged copy, a picture of
// another size, a link (even to a whole copy) or a pipe is made again from
// the photo, which then shows as itself, and the new copy is the one the
// next open uses. A folder there is not the cache's: it stays as it is, and
// the photo is scaled anew at each open.
TEST_F(LoadChecks, ADamagedPhotoCopyIsMadeAgainFromThePhoto) {
  const ScaledPhotoCache cache(m.folder.path() + "photo-cache");
  const std::string source = Place("big.jpg", "camera.jpg");
  const std::string saved = SavedProjectOfScaledPhoto(source);
  // Whole copies the engine made of another picture (red, not grey), at the
  // copy's size and at another.
  const std::string red = m.folder.path() + "red-640x480.bmp", redNarrow = m.folder.path() + "red-360x480.bmp";
  {
    CEngineMediaProbe engine;
    ASSERT_NE(engine.SaveThumbnail(dir_ + "tall.jpg", 0, 640, 480, red), 0);
    ASSERT_NE(engine.SaveThumbnail(dir_ + "tall.jpg", 0, 360, 480, redNarrow), 0);
  }
  // Opens the project; the path the photo is used from.
  auto open = [&](int copiesMade) {
    m.clips.ClearProject();
    AskedQuestions asked;
    CountedProbe probe(asked);
    EXPECT_EQ(Load(saved, probe, [&](CProjectMediaChecks& checks) { checks.SetPhotoCache(&cache); }), 1);
    EXPECT_EQ(asked.Of("copy " + source), copiesMade);
    return Main(0)->m_strPath;
  };
  struct Damage {
    const char* what;
    std::function<void(const std::string& copy)> apply;
  } damages[] = {
      {"cut to one byte", [](const std::string& copy) { fs::resize_file(copy, 1); }},
      {"cut to half", [](const std::string& copy) { fs::resize_file(copy, fs::file_size(copy) / 2); }},
      {"garbage of the same length",
       [](const std::string& copy) {
         ASSERT_TRUE(vs::WriteFileAtomically(copy, std::string(fs::file_size(copy), '\xA5')));
       }},
      {"a whole picture of another size",
       [&](const std::string& copy) { fs::copy_file(redNarrow, copy, fs::copy_options::overwrite_existing); }},
      {"a link to a whole copy of another picture",
       [&](const std::string& copy) {
         fs::remove(copy);
         fs::create_symlink(red, copy);
       }},
      {"a pipe",
       [](const std::string& copy) {
         fs::remove(copy);
         ASSERT_EQ(::mkfifo(copy.c_str(), 0600), 0);
       }},
  };
  open(1);
  const std::string copy = cache.Find(source, 640, 480);
  ASSERT_FALSE(copy.empty());
  const Frame grey = Uniform(640, 480, {128, 128, 128});
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.what);
    damage.apply(copy);
    const vs::LogCapture log(vs::LogLevel::Warning);
    const std::string media = open(1);
    const std::vector<vs::LogLine> told = log.Lines();
    ASSERT_EQ(told.size(), 1u) << log.Text();
    EXPECT_EQ(told[0].module, "photo cache");
    EXPECT_NE(told[0].text.find(copy), std::string::npos) << told[0].text;
    EXPECT_EQ(media.rfind(m.config.m_strTempFolder, 0), 0u) << media;
    const std::vector<Frame> shown = GrabFrames(media, {0}, 1, 640, 480, m.folder.path() + "shown.rgb");
    ASSERT_EQ(shown.size(), 1u) << "a 640 x 480 picture";
    EXPECT_EQ(ChangedShare(shown[0], grey, {0, 0, 640, 480}, 12), 0) << "the photo's own grey";
    EXPECT_EQ(cache.Find(source, 640, 480), copy) << "made again under its name";
    open(0);
  }
  fs::remove(copy);
  ASSERT_TRUE(fs::create_directories(copy + "/inside"));
  ASSERT_TRUE(vs::WriteFileAtomically(copy + "/inside/kept.txt", "the user's"));
  for (const char* when : {"first open", "next open"}) {
    SCOPED_TRACE(when);
    const std::string media = open(1);
    EXPECT_EQ(media.rfind(m.config.m_strTempFolder, 0), 0u) << media;
    const std::vector<Frame> shown = GrabFrames(media, {0}, 1, 640, 480, m.folder.path() + "shown.rgb");
    ASSERT_EQ(shown.size(), 1u) << "a 640 x 480 picture";
    EXPECT_EQ(ChangedShare(shown[0], grey, {0, 0, 640, 480}, 12), 0) << "the photo's own grey";
    EXPECT_EQ(cache.Find(source, 640, 480), "");
    EXPECT_EQ(client_test::ReadBytes(copy + "/inside/kept.txt"), "the user's");
  }
}

// Clips of two movies, two photos, a song and a missing file, checked on
// four threads with a probe each: every question about a file is asked once
// in all, and what is listed comes in the order of the clips, as when one
// thread checks them all.
TEST_F(LoadChecks, EachFileIsAskedOnceWhenTheChecksRunOnSeveralThreads) {
  const std::string a = Place("movie.mp4", "a.mp4"), b = Place("longer.mp4", "b.mp4"), p = Place("big.jpg", "p.jpg"),
                    q = Place("wide.jpg", "q.jpg"), song = Place("song.mp3", "s.mp3");
  const std::string gone = m.folder.path() + "gone.mp4";
  Place("movie.mp4", "gone.mp4");
  const std::string files[] = {a, b, p, q, gone};
  for (int i = 0; i < 30; ++i) {
    const std::string& file = files[i % 5];
    if (file == p || file == q) {
      CClipPhoto* photo = Media<CClipPhoto>(file, 1000);
      photo->m_strPath = "/tmp/an-earlier-run/" + std::to_string(i) + ".bmp";
      m.clips.AddClip(photo);
    } else {
      CClipMovie* movie = Media<CClipMovie>(file, 1000);
      movie->m_tmIn = (i / 5) % 2 * 1000;
      movie->m_tmOut = movie->m_tmIn + 1000;
      movie->m_llEffectId = 1;  // saved with another size: asked about again
      m.clips.AddClip(movie);
    }
  }
  for (int i = 0; i < 3; ++i) {
    CClipBgm* music = Media<CClipBgm>(song, 1000);
    music->m_llEffectId = 1;
    m.clips.AddClip(music);
  }
  m.clips.m_Premier.RelayoutMainTrack();
  const std::string saved = Save();
  fs::remove(gone);

  struct Run {
    int threads;
    Lines listed;
    std::vector<int> types;
  } runs[] = {{1, {}, {}}, {4, {}, {}}};
  for (Run& run : runs) {
    SCOPED_TRACE(run.threads);
    m.clips.ClearProject();
    AskedQuestions asked;
    CountedProbe probe(asked);
    std::atomic<int> made{0};
    ASSERT_EQ(Load(saved, probe,
                   [&](CProjectMediaChecks& checks) {
                     checks.CheckOnThreads(
                         [&]() -> std::unique_ptr<ProjectMediaProbe> {
                           ++made;
                           return std::make_unique<CountedProbe>(asked);
                         },
                         run.threads);
                   }),
              1);
    EXPECT_EQ(made.load(), run.threads - 1) << "a probe for each thread beside the caller's";
    for (const auto& [question, times] : asked.count) {
      if (question.find(m.folder.path() + "sample/") == std::string::npos) {
        EXPECT_EQ(times, 1) << question;
      }
    }
    for (const std::string& movie : {a, b})
      for (const char* second : {" 0", " 1"}) EXPECT_EQ(asked.Of("thumbnail " + movie + second), 1) << movie;
    EXPECT_EQ(asked.Of("rendering " + a), 1);
    EXPECT_EQ(asked.Of("length " + song), 1);
    EXPECT_EQ(asked.Of("copy " + p), 1);
    EXPECT_EQ(asked.Of("copy " + q), 1);
    EXPECT_EQ(asked.Of("thumbnail " + gone + " 0"), 0) << "a missing file is not opened";
    run.listed = handler->m_listReplacedMedia;
    for (CClipBase* clip : m.clips.SectionArray(0)) {
      ASSERT_NE(clip->GetThumbnail(), nullptr);
      run.types.push_back(clip->m_nClipType);
    }
  }
  EXPECT_EQ(runs[1].listed, runs[0].listed);
  EXPECT_EQ(runs[1].listed, Lines{gone});
  EXPECT_EQ(runs[1].types, runs[0].types);
}

TEST_F(LoadChecks, EffectsThatAreNotInstalledAreNamedAndComeBackLater) {
  const std::string still = Place("still.png", "still.png");
  m.clips.AddClip(Media<CClipPhoto>(still, 3000));
  m.clips.AddClip(Media<CClipPhoto>(still, 3000));
  m.clips.m_Premier.RelayoutMainTrack();
  constexpr std::int64_t kUninstalled = 0x7FFF00000001;
  // A caption saved at index 0 whose effect now sits at index 3, one whose
  // effect is not installed, and a wipe between the photos.
  CClipText* moved = Effect<CClipText>(TEXT_SUBKIND_BASE, 0, 0, 1000);
  moved->m_strName = "moved";
  moved->m_llEffectId = m.effects.GetId(TEXT_BASE, 3);
  CClipText* gone = Effect<CClipText>(TEXT_SUBKIND_BASE, 2, 0, 1000);
  gone->m_strName = "gone";
  gone->m_llEffectId = kUninstalled;
  CClipTrans* wipe = Effect<CClipTrans>(TRANS_SUBKIND_BASE, 5, 3000, 1000);
  wipe->m_llEffectId = m.effects.GetId(TRANS_BASE, 5);
  m.clips.AddClip(moved);
  m.clips.AddClip(gone);
  m.clips.AddClip(wipe);
  const std::string saved = Save();
  m.clips.ClearProject();
  ASSERT_EQ(Load(saved), 1);
  const CClipCtrlPtrArray& texts = m.clips.SectionArray(3);
  EXPECT_EQ(texts[0]->m_nEffectIndex, 3);
  // The uninstalled one shows the first caption effect, and the user is told.
  EXPECT_EQ(texts[1]->m_nEffectIndex, 0);
  EXPECT_EQ(handler->m_listMissingEffects, Lines{"gone"});
  EXPECT_EQ(m.clips.SectionArray(1)[0]->m_nEffectIndex, 5);
  EXPECT_EQ(m.clips.SectionArray(1)[0]->GetLinkedClip(), Main(1));
  // Its effect id is saved as it was; installed again, the effect is found.
  const std::string resaved = Save();
  ClipFileRecipe returned;
  returned.texts[0] = "Returned", returned.texts[1] = "returned.lca";
  returned.values[1] = 0, returned.values[2] = 1000;
  returned.id = kUninstalled;
  const std::string file = m.folder.path() + "returned.lca";
  ASSERT_TRUE(vs::WriteFileAtomically(file, BuildClipFile(returned)));
  ASSERT_EQ(m.effects.LoadCategoryClip(TEXT_BASE, file, "returned.lca"), 1);
  m.clips.ClearProject();
  ASSERT_EQ(Load(resaved), 1);
  EXPECT_EQ(m.clips.SectionArray(3)[1]->m_nEffectIndex, m.effects.Count(TEXT_BASE) - 1);
  EXPECT_TRUE(handler->m_listMissingEffects.empty());
}

TEST_F(LoadChecks, OverlappingClipsAndClipsPastTheirFilesLoadAsTheyWere) {
  const std::string movie = Place("movie.mp4", "movie.mp4"), song = Place("song.mp3", "song.mp3");
  // Two main clips over each other, the second running 3 s past its 2 s file.
  m.clips.AddClip(Media<CClipMovie>(movie, 2000));
  CClipMovie* longer = Media<CClipMovie>(movie, 2000);
  longer->m_tmStart = 1000;
  longer->m_tmOut = 5000;
  m.clips.AddClip(longer);
  // Music clips over each other, captions over each other.
  m.clips.AddClip(Media<CClipBgm>(song, 3000));
  m.clips.AddClip(Timed<CClipBgm>(song, 1500, 0, 3000));
  m.clips.SectionArray(4)[1]->m_llEffectId = m.clips.SectionArray(4)[0]->m_llEffectId;
  for (int i = 0; i < 2; ++i) {
    CClipText* caption = Effect<CClipText>(TEXT_SUBKIND_BASE, 0, 500 * i, 2000);
    caption->m_llEffectId = m.effects.GetId(TEXT_BASE, 0);
    m.clips.AddClip(caption);
  }
  const std::string saved = Save();
  m.clips.ClearProject();
  ASSERT_EQ(Load(saved), 1);
  EXPECT_TRUE(handler->m_listReplacedMedia.empty());
  EXPECT_TRUE(handler->m_listMissingEffects.empty());
  for (int section : {0, 3, 4}) EXPECT_EQ(m.clips.SectionArray(section).size(), 2u) << section;
  EXPECT_EQ(Main(1)->m_tmStart.m_nTime, 1000);
  EXPECT_EQ(Main(1)->m_tmOut.m_nTime, 5000);
  EXPECT_EQ(Music(1)->m_tmStart.m_nTime, 1500);
  EXPECT_EQ(Save(), saved);

  // Every clip reaches the engine, which builds the project to its end.
  CTimelineEditor editor;
  editor.m_nOutputKind = OUTPUT_MP4;
  editor.m_nOutputWidth = 160;
  editor.m_nOutputHeight = 120;
  editor.m_strOutputPath = m.folder.path() + "out.mp4";
  EXPECT_EQ(editor.BuildTimeline(), 1);
  EXPECT_EQ(editor.m_nVideoSourceCount, 2);
  EXPECT_EQ(editor.m_nAudioSourceCount, 4);
  EXPECT_EQ(editor.m_nTextOverlayCount, 4);
  EXPECT_EQ(editor.GetDuration(), 6000);
}

}  // namespace
