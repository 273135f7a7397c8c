// Media and project loading through the main window, with the real engine:
// twenty files load on the loading thread while the window answers clicks,
// each kind takes only what it can use and reports the rest, large photos
// are scaled into the work folder, dropped files, and projects (a damaged
// one is refused and the open project stays).
#include <algorithm>
#include <atomic>
#include <compare>
#include <condition_variable>
#include <mutex>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/log.h"
#include "clips/clip_bgm.h"
#include "clips/clip_movie.h"
#include "clips/clip_photo.h"
#include "clips/clip_text.h"
#include "effects/define_effect.h"
#include "engine_client/engine_media_probe.h"
#include "files/project_file.h"
#include "loading_fixture.h"
#include "testing/aborting_svg.h"
#include "ui/shell/media_loading.h"
#include "win/drop_files.h"

using namespace shell_test;
using client_test::MediaBatch;
using vs::testing::PumpUntilIdle;
namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

namespace {

class MediaLoading : public MainWindowWithEngine {
 protected:
  static void SetUpTestSuite() {
    MainWindowWithEngine::SetUpTestSuite();
    MediaBatch batch;
    for (int i = 0; i < 20; ++i) {
      char colour[16];
      std::snprintf(colour, sizeof colour, "0x%02X4080", 10 * i);
      batch.Movie("clip" + std::to_string(i) + ".mp4", colour, 1, 440, "-c:v libx264 -c:a aac");
    }
    dir_ = batch.Tone("song.mp3", 2, 660)
               .Picture("wide.jpg", "0x808080", 700, 600)
               .Picture("square.jpg", "0x808080", 1000, 1000)
               .Picture("fits.jpg", "0x808080", 640, 480)
               .Picture("big.gif", "0x808080", 1000, 1000)
               .Picture("tall.bmp", "0x808080", 300, 900)
               .Command("-f lavfi -i color=c=0x808080:s=64x48:d=0.1 -frames:v 1 -c:v libwebp -f webp '$webp.jpg'")
               .Command("-f lavfi -i color=c=0x808080:s=64x48:r=15:d=1 -c:v libx264 -pix_fmt yuv420p -f mp4 "
                        "'$silent.jpg'")
               .Make();
    ASSERT_FALSE(dir_.empty());
  }
  static std::string Clip(int i) { return dir_ + "clip" + std::to_string(i) + ".mp4"; }
  std::string Own(const std::string& name, const std::string& bytes) {
    const std::string path = folder_.path() + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  // Loads through the load button with the chooser's answer; the boxes
  // shown are answered with OK.
  void Load(std::vector<std::string> paths, int filter, int boxes = 0) {
    Choose(std::move(paths), filter);
    // The reports come as modal boxes at the end of the load, which may be
    // over before the command's own messages are: answered from the start.
    for (int i = 0; i < boxes; ++i) AnswerNextBox(IDOK);
    W().PostMessage(WM_COMMAND, CVistrelDlg::kLoad, 0);
    PumpUntilIdle();
    ASSERT_TRUE(WaitForLoad());
    PumpUntilIdle();
  }
  // A project of the first movies of a second each, saved under the name;
  // the open project is left empty. Its path.
  std::string SavedProjectOfMovies(int count, const std::string& name) {
    for (int i = 0; i < count; ++i) {
      auto* clip = new CClipMovie();
      clip->m_strPath = Clip(i);
      clip->SetOriginalPath(Clip(i));
      clip->m_tmLength = clip->m_tmOut = 1000;
      clip->m_llEffectId = static_cast<std::int64_t>(fs::file_size(Clip(i)));
      clips_->AddClip(clip);
    }
    clips_->m_Premier.RelayoutMainTrack();
    const std::string saved = folder_.path() + name;
    EXPECT_EQ(CProjectHandler("Vistrel(EN)").SaveProject(saved, *clips_), 1);
    clips_->ClearProject();
    return saved;
  }
  Lines Names(int kind) {
    Lines names;
    CMediaListPage* list = W().MediaList(kind);
    for (int row = 0; row < list->RowCount(); ++row) names.push_back(list->ClipAt(row)->m_strName);
    return names;
  }
  // A copy of the movie under the name, as a clip at the end of the open
  // project's main track; the copy's path.
  std::string AddCopiedMovie(const std::string& name, const std::string& source, std::int32_t length) {
    const std::string path = Own(name, client_test::ReadBytes(source));
    auto* movie = new CClipMovie();
    movie->m_strPath = path;
    movie->SetOriginalPath(path);
    movie->m_tmLength = movie->m_tmOut = length;
    movie->m_llEffectId = static_cast<std::int64_t>(fs::file_size(path));
    clips_->AddClip(movie);
    clips_->m_Premier.RelayoutMainTrack();
    return path;
  }
  static inline std::string dir_;
};

TEST_F(MediaLoading, TwentyFilesLoadWhileTheWindowKeepsAnswering) {
  Lines paths;
  for (int i = 0; i < 20; ++i) paths.push_back(Clip(i));
  Choose(paths, LOAD_MOVIE);
  W().PostMessage(WM_COMMAND, CVistrelDlg::kLoad, 0);
  PumpUntilIdle();
  ASSERT_TRUE(W().LoadRunning());
  // A second load is refused while this one runs: no dialog opens.
  W().OnLoadButton();
  EXPECT_EQ(chooser_.file_requests.size(), 1u);

  // Once the first file is in, the user clicks the text group's button.
  const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (W().MediaList(LOAD_MOVIE)->RowCount() == 0 && std::chrono::steady_clock::now() < end) {
    PumpUntilIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_GT(W().MediaList(LOAD_MOVIE)->RowCount(), 0);
  CWnd& text = *W().GroupButton(CVistrelDlg::kGroupText);
  RECT r;
  text.GetClientRect(&r);
  const auto clicked = std::chrono::steady_clock::now();
  vs::testing::ClickWindow(&text, RectWidth(r) / 2, RectHeight(r) / 2);
  const auto handled = std::chrono::steady_clock::now();
  const bool stillLoading = W().LoadRunning();
  const int rowsThen = W().MediaList(LOAD_MOVIE)->RowCount();
  EXPECT_EQ(W().CurrentTabGroup(), CVistrelDlg::kGroupText);
  // The click was handled in the middle of the load, not after it.
  EXPECT_TRUE(stillLoading);
  EXPECT_LT(rowsThen, 20);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(handled - clicked).count();
  std::printf("click handled after %lld ms, %d of 20 files loaded\n", static_cast<long long>(ms), rowsThen);
  // The goal is 100 ms; the bound is wide for a loaded machine.
  EXPECT_LT(ms, 1000);

  ASSERT_TRUE(WaitForLoad());
  Lines expected;
  for (int i = 0; i < 20; ++i) expected.push_back("clip" + std::to_string(i));
  EXPECT_EQ(Names(LOAD_MOVIE), expected);
  for (int row = 0; row < 20; ++row) {
    const CClipBase* clip = W().MediaList(LOAD_MOVIE)->ClipAt(row);
    ASSERT_NE(clip->GetThumbnail(), nullptr);
    EXPECT_EQ(clip->GetThumbnail()->width, 105);
    EXPECT_EQ(clip->m_tmLength.m_nTime, 1000);
    EXPECT_EQ(clip->m_tmOut.m_nTime, 1000);
    EXPECT_EQ(clip->GetOriginalPath(), Clip(row));
    EXPECT_EQ(clip->m_llEffectId, static_cast<std::int64_t>(fs::file_size(Clip(row))));
  }
  EXPECT_TRUE(box_texts_.empty());
}

// The engine of this machine can seek in every regular file; this probe
// answers as the engine would for a stream that cannot be sought.
class UnseekableNamedProbe : public CEngineMediaProbe {
 public:
  int IsEnableSeeking(const std::string& path) override {
    return path.find("unseekable") != std::string::npos ? 0 : CEngineMediaProbe::IsEnableSeeking(path);
  }
};

TEST_F(MediaLoading, EachKindTakesWhatItCanUseAndReportsTheRest) {
  W().SetMediaProbeFactory([] { return std::make_unique<UnseekableNamedProbe>(); });
  const std::string garbage = Own("garbage.mp4", std::string(4000, 'x'));
  const std::string missing = folder_.path() + "missing.mp4";
  const std::string unseekable = Own("unseekable.mp4", client_test::ReadBytes(Clip(0)));
  const std::string unseekableSong = Own("unseekable.mp3", client_test::ReadBytes(dir_ + "song.mp3"));
  // A picture that aborts FFmpeg's SVG decoder, under each kind's names.
  const std::string svgMovie = Own("drawing.mp4", vs::testing::AbortingSvg()),
                    svgSong = Own("drawing.mp3", vs::testing::AbortingSvg());
  Lines svgPhotos;
  for (const char* name : {"drawing.jpg", "drawing.bmp", "drawing.gif"})
    svgPhotos.push_back(Own(name, vs::testing::AbortingSvg()));
  struct Case {
    const char* what;
    int filter;
    Lines chosen;
    Lines loaded, unseekable, unusable;
  } cases[] = {
      // A picture has a picture stream: as a movie it is taken like a movie
      // without sound; sound alone is not.
      {"movies", LOAD_MOVIE,
       {Clip(1), dir_ + "song.mp3", missing, garbage, unseekable, dir_ + "fits.jpg", svgMovie},
       {"clip1", "fits"}, {unseekable}, {dir_ + "song.mp3", missing, garbage, svgMovie}},
      // The filter decides the kind: the same sound file as music loads.
      {"music", LOAD_MUSIC, {dir_ + "song.mp3", Clip(2), dir_ + "fits.jpg", unseekableSong, svgSong},
       {"song", "clip2"}, {unseekableSong}, {dir_ + "fits.jpg", svgSong}},
      // A photo must be a picture of the formats the program reads, whatever
      // FFmpeg makes of it: a WebP picture or a movie without sound under a
      // photo's name is not one.
      {"photos", LOAD_PHOTO,
       {dir_ + "fits.jpg", Clip(3), dir_ + "big.gif", svgPhotos[0], svgPhotos[1], svgPhotos[2], dir_ + "webp.jpg",
        dir_ + "silent.jpg"},
       {"fits", "big"}, {}, {Clip(3), svgPhotos[0], svgPhotos[1], svgPhotos[2], dir_ + "webp.jpg",
        dir_ + "silent.jpg"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    box_texts_.clear();
    const int boxes = !c.unseekable.empty() + !c.unusable.empty();
    Load(c.chosen, c.filter, boxes);
    EXPECT_EQ(Names(c.filter), c.loaded);
    // The media group shows the kind's list with its tab pressed.
    CKubTabCtrl& files = *W().TabGroup(CVistrelDlg::kGroupFile);
    EXPECT_EQ(files.CurrentTab(), c.filter - LOAD_MOVIE);
    for (int tab = 0; tab < 3; ++tab) {
      EXPECT_EQ(files.TabButton(tab)->Down != FALSE, tab == c.filter - LOAD_MOVIE) << tab;
      EXPECT_EQ(files.Page(tab)->IsWindowVisible() != FALSE, tab == c.filter - LOAD_MOVIE) << tab;
    }
    Lines expected;
    auto report = [&](const Lines& paths, const char* key) {
      if (paths.empty()) return;
      std::string text;
      for (const std::string& p : paths) text += p + "\n";
      text += Lang("str_txt", key);
      for (std::size_t at = text.find("@@@"); at != std::string::npos; at = text.find("@@@")) text.replace(at, 3, "\n");
      expected.push_back(text);
    };
    report(c.unseekable, "trans_file_load");
    report(c.unusable, "error_file_load");
    EXPECT_EQ(box_texts_, expected);
    EXPECT_FALSE(W().LoadRunning());
  }
}

// The texts of the lines the "media" module logged that begin with the path.
Lines MediaLinesOf(const vs::LogCapture& log, const std::string& path) {
  Lines texts;
  for (const vs::LogLine& line : log.Lines())
    if (line.module == "media" && line.text.rfind(path + " ", 0) == 0) texts.push_back(line.text);
  return texts;
}

// The first bytes of a JPEG, then none of its structure.
std::string DamagedJpeg() { return std::string("\xFF\xD8\xFF\xE0", 4) + std::string(4000, 'x'); }

const char kNoPicture[] = "its bytes are no BMP, GIF, JPEG, PNG, TIFF or ICO picture";

// The box of a refused file only lists it: the log says which file was
// refused and why, whether a photo's bytes are no picture of the program's
// formats (never shown to a decoder) or its picture cannot be decoded, or
// a movie or music file lacks the kind's stream.
TEST_F(MediaLoading, ARefusedFileIsLoggedWithItsCause) {
  const std::string kRefused = " cannot be loaded as a photo: ";
  const struct {
    const char* what;
    int kind;
    std::string path;
    std::string logged;  // after the path
  } cases[] = {
      {"a WebP picture under a JPEG's name", LOAD_PHOTO, dir_ + "webp.jpg", kRefused + kNoPicture},
      {"an SVG drawing under a JPEG's name", LOAD_PHOTO,
       Own("drawing.jpg", "<?xml version=\"1.0\"?><svg xmlns=\"http://www.w3.org/2000/svg\"/>"),
       kRefused + kNoPicture},
      {"a damaged JPEG", LOAD_PHOTO, Own("damaged.jpg", DamagedJpeg()),
       kRefused + "its JPEG picture cannot be decoded"},
      {"a photo gone since it was chosen", LOAD_PHOTO, folder_.path() + "gone.jpg", " cannot be loaded: it is missing"},
      {"a song as a movie", LOAD_MOVIE, dir_ + "song.mp3", " cannot be loaded as a movie: it has no picture"},
      {"a picture as music", LOAD_MUSIC, dir_ + "fits.jpg", " cannot be loaded as music: it has no sound"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    box_texts_.clear();
    const vs::LogCapture log(vs::LogLevel::Warning);
    Load({c.path}, c.kind, 1);
    EXPECT_EQ(W().MediaList(c.kind)->RowCount(), 0);
    EXPECT_EQ(box_texts_, Lines{c.path + "\n\nThese files could not be opened."});
    // (The engine logs a file it cannot decode on its own line too.)
    const Lines logged = MediaLinesOf(log, c.path);
    EXPECT_EQ(std::count(logged.begin(), logged.end(), c.path + c.logged), 1) << log.Text();
  }
}

// A project whose photo is missing, or there but no picture the program
// can use, opens with the stand-in and a notice true for either; the log
// gives each replaced file once, with its cause, however many clips use it.
TEST_F(MediaLoading, AProjectsReplacedPhotosAreNoticedAndLoggedWithTheirCauses) {
  const struct {
    const char* what;
    std::string bytes;  // the file's bytes after the save; none: removed
    std::string cause;
  } cases[] = {
      {"a missing photo", "", "it is missing"},
      {"a photo that became a WebP picture", client_test::ReadBytes(dir_ + "webp.jpg"), kNoPicture},
      {"a photo that became damaged", DamagedJpeg(), "its JPEG picture cannot be decoded"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    box_texts_.clear();
    const std::string photo = Own("photo.jpg", client_test::ReadBytes(dir_ + "fits.jpg"));
    for (int i = 0; i < 2; ++i) {
      auto* clip = new CClipPhoto();
      clip->m_strPath = photo;
      clip->SetOriginalPath(photo);
      clip->m_tmLength = clip->m_tmOut = 2000;
      clip->m_llEffectId = static_cast<std::int64_t>(fs::file_size(photo));
      clips_->AddClip(clip);
    }
    clips_->m_Premier.RelayoutMainTrack();
    const std::string saved = folder_.path() + "photos.vpj";
    ASSERT_EQ(CProjectHandler("Vistrel(EN)").SaveProject(saved, *clips_), 1);
    clips_->ClearProject();
    if (c.bytes.empty())
      fs::remove(photo);
    else
      Own("photo.jpg", c.bytes);

    const vs::LogCapture log(vs::LogLevel::Warning);
    Load({saved}, LOAD_PROJECT, 1);
    ASSERT_EQ(clips_->GetCount(CLIP_TRACK_MAIN, CLIP_LIST_MAIN), 2);
    EXPECT_EQ(clips_->GetAt(CLIP_TRACK_MAIN, CLIP_LIST_MAIN, 0)->m_strName, "ERROR");
    EXPECT_EQ(box_texts_, Lines{photo + "\n\nThese clips of the project were replaced because their files are "
                                        "missing or cannot be used."});
    EXPECT_EQ(MediaLinesOf(log, photo), Lines{photo + " is replaced by a stand-in: " + c.cause}) << log.Text();
    clips_->ClearProject();
  }
}

TEST_F(MediaLoading, LargePhotosAreScaledIntoTheWorkFolder) {
  Load({dir_ + "wide.jpg", dir_ + "square.jpg", dir_ + "fits.jpg", dir_ + "big.gif", dir_ + "tall.bmp"}, LOAD_PHOTO);
  struct Expect {
    const char* file;
    int width, height;  // 0: used as it is
  } expected[] = {{"wide.jpg", 640, 548}, {"square.jpg", 480, 480}, {"fits.jpg", 0, 0}, {"big.gif", 0, 0},
                  {"tall.bmp", 160, 480}};
  CMediaListPage* photos = W().MediaList(LOAD_PHOTO);
  ASSERT_EQ(photos->RowCount(), 5);
  ASSERT_FALSE(config_->m_strTempFolder.empty());
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(expected[i].file);
    const CClipBase* clip = photos->ClipAt(i);
    EXPECT_EQ(clip->GetOriginalPath(), dir_ + expected[i].file);
    EXPECT_EQ(clip->m_llEffectId, static_cast<std::int64_t>(fs::file_size(dir_ + expected[i].file)));
    if (!expected[i].width) {
      EXPECT_EQ(clip->m_strPath, dir_ + expected[i].file);
      continue;
    }
    ASSERT_EQ(clip->m_strPath.rfind(config_->m_strTempFolder, 0), 0u) << clip->m_strPath;
    ASSERT_EQ(clip->m_strPath.substr(clip->m_strPath.size() - 4), ".bmp");
    // FFmpeg reads the copy at the scaled size.
    const std::string probed =
        vs::testing::Probe(clip->m_strPath, "-select_streams v:0 -show_entries stream=width,height");
    EXPECT_EQ(vs::testing::ProbeNumber(probed, "width"), expected[i].width);
    EXPECT_EQ(vs::testing::ProbeNumber(probed, "height"), expected[i].height);
  }
}

TEST_F(MediaLoading, DroppedFilesLoadOnTheirPageOnly) {
  const Lines dropped = {Clip(4), Clip(5), dir_ + "fits.jpg", Clip(6), Clip(7), Clip(8)};
  const POINT inside{600, 200}, outside{600, 600};
  // Dropped from another program onto a point of the window: the window
  // layer's drop reaches the main window, which finishes its handle.
  auto drop = [&](POINT at) {
    W().ClientToScreen(&at);
    vs::testing::DropFiles(dropped, at.x, at.y);
    EXPECT_EQ(vs::layer::OpenDropCount(), 0u);
  };
  // Not on the list area, or another group shown: nothing loads.
  drop(outside);
  EXPECT_FALSE(W().LoadRunning());
  W().OnTabText();
  drop(inside);
  EXPECT_FALSE(W().LoadRunning());
  W().OnTabFile();
  drop(inside);
  ASSERT_TRUE(WaitForLoad());
  // The movie page takes the movies, last dropped first; the picture is left out.
  EXPECT_EQ(Names(LOAD_MOVIE), (Lines{"clip8", "clip7", "clip6", "clip5", "clip4"}));
  EXPECT_TRUE(box_texts_.empty());
}

TEST_F(MediaLoading, ADamagedProjectIsRefusedAndTheOpenProjectStays) {
  // A project of two movies, saved.
  const std::string saved = SavedProjectOfMovies(2, "two.vpj");
  const std::string bytes = client_test::ReadBytes(saved);
  const std::string damaged = Own("damaged.vpj", bytes.substr(0, bytes.size() - 7));

  // The open project: one photo, changed.
  auto* photo = new CClipPhoto();
  photo->m_strPath = dir_ + "fits.jpg";
  clips_->AddClip(photo);
  clips_->SetModified(false);
  Load({damaged}, LOAD_PROJECT, 1);
  EXPECT_EQ(box_texts_, Lines{Lang("pop_msg", "project_file_load_error")});
  ASSERT_EQ(clips_->GetCount(CLIP_TRACK_MAIN, CLIP_LIST_MAIN), 1);
  EXPECT_EQ(clips_->GetAt(CLIP_TRACK_MAIN, CLIP_LIST_MAIN, 0), photo);

  // The whole file replaces the open project, and the timeline starts again
  // at its beginning.
  box_texts_.clear();
  W().DetailPage().Timeline().AutoScrollToPlayPosition(400000, 0);
  ASSERT_LT(W().DetailPage().Timeline().Origin(), 0);
  Load({saved}, LOAD_PROJECT);
  EXPECT_EQ(W().DetailPage().Timeline().Origin(), 0);
  EXPECT_EQ(W().DetailPage().Timeline().CursorPosition(), 0);
  EXPECT_TRUE(box_texts_.empty());
  ASSERT_EQ(clips_->GetCount(CLIP_TRACK_MAIN, CLIP_LIST_MAIN), 2);
  EXPECT_EQ(clips_->GetAt(CLIP_TRACK_MAIN, CLIP_LIST_MAIN, 1)->m_strPath, Clip(1));
  EXPECT_EQ(clips_->GetAt(CLIP_TRACK_MAIN, CLIP_LIST_MAIN, 1)->m_tmStart.m_nTime, 1000);
  EXPECT_EQ(clips_->IsModified(), 0);
}

// Opened while the storyboard is shown, a project is shown on it from its
// start, with a cell for each of its cards and the spare one: the cards past
// what the old project had can be scrolled to.
TEST_F(MediaLoading, AProjectOpenedOnTheStoryboardIsShownWhole) {
  constexpr int kMovies = 12;
  const std::string saved = SavedProjectOfMovies(kMovies, "twelve.vpj");

  // The empty project on the storyboard, scrolled as far as it goes.
  W().ShowEditPage(1);
  PumpUntilIdle();
  CEditBaseWnd& board = W().Storyboard();
  ASSERT_EQ(board.CellCount(), 1);
  board.SendMessage(WM_HSCROLL, SB_PAGERIGHT, 0);
  ASSERT_LT(board.Origin(), 0);
  Load({saved}, LOAD_PROJECT);
  ASSERT_EQ(clips_->GetCount(CLIP_TRACK_MAIN, CLIP_LIST_MAIN), kMovies);
  EXPECT_EQ(board.CellCount(), kMovies + 1);
  EXPECT_EQ(board.Origin(), 0);
  // A page on, the last card is in view.
  board.SendMessage(WM_HSCROLL, SB_PAGERIGHT, 0);
  const int lastCardLeft = board.Origin() + CEditBaseWnd::kPitch * (kMovies - 1) + 20;
  EXPECT_GE(lastCardLeft, 0);
  EXPECT_LE(lastCardLeft + 105, board.CardArea().right);
}

// The engine's answers, but every thumbnail waits until the test lets the
// probes go: a load is then held in the middle of a project's checks. The
// probes share the gate, so a loading thread that outlives the test's body
// never waits on what is gone.
class HeldProbes {
 public:
  ~HeldProbes() { Release(); }  // never leaves a loading thread waiting
  MediaProbeFactory Factory() {
    return [gate = gate_] { return std::make_unique<Probe>(gate); };
  }
  bool Waiting() const { return gate_->waiting > 0; }
  void Release() {
    std::lock_guard hold(gate_->lock);
    gate_->released = true;
    gate_->changed.notify_all();
  }

 private:
  struct Gate {
    std::mutex lock;
    std::condition_variable changed;
    bool released = false;
    std::atomic<int> waiting{0};
  };
  class Probe : public CEngineMediaProbe {
   public:
    explicit Probe(std::shared_ptr<Gate> gate) : gate_(std::move(gate)) {}
    ClipBitmapPtr GetThumbnail(const std::string& path, std::int32_t ms) override {
      {
        std::unique_lock hold(gate_->lock);
        ++gate_->waiting;
        gate_->changed.wait(hold, [this] { return gate_->released; });
      }
      return CEngineMediaProbe::GetThumbnail(path, ms);
    }

   private:
    std::shared_ptr<Gate> gate_;
  };
  std::shared_ptr<Gate> gate_ = std::make_shared<Gate>();
};

// While a project's files are being checked the window goes on handling
// what the user does: the loading indicator comes up, a click changes the
// tab group, and the open project stays until the new one is complete.
TEST_F(MediaLoading, TheWindowAnswersWhileAProjectIsChecked) {
  const std::string saved = SavedProjectOfMovies(6, "held.vpj");
  HeldProbes held;
  W().SetMediaProbeFactory(held.Factory());
  Choose({saved}, LOAD_PROJECT);
  W().PostMessage(WM_COMMAND, MAKEWPARAM(CVistrelDlg::kLoad, LOAD_PROJECT), 0);
  ASSERT_TRUE(PumpUntil([&] { return held.Waiting() && W().LoadingPopup(); }));
  PumpUntilIdle();
  ASSERT_TRUE(W().LoadRunning());
  EXPECT_TRUE(W().LoadingPopup()->IsWindowVisible());

  CWnd& text = *W().GroupButton(CVistrelDlg::kGroupText);
  RECT r;
  text.GetClientRect(&r);
  vs::testing::ClickWindow(&text, RectWidth(r) / 2, RectHeight(r) / 2);
  EXPECT_EQ(W().CurrentTabGroup(), CVistrelDlg::kGroupText);
  EXPECT_TRUE(held.Waiting());
  EXPECT_TRUE(W().LoadRunning());
  EXPECT_EQ(clips_->GetCount(CLIP_TRACK_MAIN, CLIP_LIST_MAIN), 0);

  held.Release();
  ASSERT_TRUE(WaitForLoad());
  EXPECT_EQ(clips_->GetCount(CLIP_TRACK_MAIN, CLIP_LIST_MAIN), 6);
  EXPECT_EQ(W().LoadingPopup(), nullptr);
}

TEST_F(MediaLoading, AChangedProjectIsOfferedForSavingFirst) {
  auto* photo = new CClipPhoto();
  photo->m_strPath = dir_ + "fits.jpg";
  clips_->AddClip(photo);
  clips_->SetModified(true);
  // Cancel: not saved, and the open dialog still comes (here cancelled too).
  Choose({}, LOAD_PROJECT);
  W().PostMessage(WM_COMMAND, MAKEWPARAM(CVistrelDlg::kLoad, LOAD_PROJECT), 0);
  AnswerNextBox(IDCANCEL);
  PumpUntilIdle();
  EXPECT_EQ(box_texts_.size(), 1u);
  EXPECT_EQ(chooser_.file_requests.size(), 1u);
  EXPECT_EQ(chooser_.file_requests.back().filter_index, LOAD_PROJECT);
  // OK, but the save is cancelled: the changed project is kept open and
  // nothing is loaded over it.
  box_texts_.clear();
  Choose({}, 1);  // the save dialog, cancelled
  W().PostMessage(WM_COMMAND, MAKEWPARAM(CVistrelDlg::kLoad, LOAD_PROJECT), 0);
  AnswerNextBox(IDOK);
  PumpUntilIdle();
  ASSERT_EQ(chooser_.file_requests.size(), 2u);
  EXPECT_TRUE(chooser_.file_requests.back().save);
  EXPECT_EQ(clips_->GetCount(CLIP_TRACK_MAIN, CLIP_LIST_MAIN), 1);
}

// The reports of a load are message boxes; the loading indicator closes
// while the last one is up. Once they are answered the hot keys work again,
// after media and after a project.
TEST_F(MediaLoading, HotKeysWorkAgainAfterTheLoadReports) {
  const auto pressed = [&](UINT vk, int group) {
    W().SetFocus();
    vs::testing::PressKey(vk);
    PumpUntilIdle();
    return W().CurrentTabGroup() == group;
  };
  // A sound file under the movie filter is not a movie.
  Load({dir_ + "song.mp3"}, LOAD_MOVIE, 1);
  ASSERT_EQ(box_texts_.size(), 1u);
  EXPECT_EQ(config_->m_nHotKeyFocusWord, 16);
  EXPECT_TRUE(pressed(VK_F1 + 5, CVistrelDlg::kGroupTrans));
  // A project whose movie is gone.
  const std::string gone = AddCopiedMovie("gone.mp4", Clip(0), 1000);
  const std::string saved = folder_.path() + "gone.vpj";
  ASSERT_EQ(CProjectHandler("Vistrel(EN)").SaveProject(saved, *clips_), 1);
  clips_->ClearProject();
  fs::remove(gone);
  Load({saved}, LOAD_PROJECT, 1);
  ASSERT_EQ(box_texts_.size(), 2u);
  EXPECT_EQ(box_texts_[1].rfind(gone + "\n", 0), 0u) << box_texts_[1];
  EXPECT_EQ(config_->m_nHotKeyFocusWord, 16);
  EXPECT_TRUE(pressed(VK_F1 + 6, CVistrelDlg::kGroupImage));
}

// One report after a project is opened: the media that were replaced, then
// the clips whose effects are not installed.
TEST_F(MediaLoading, TheProjectReportNamesReplacedMediaAndMissingEffects) {
  CDefineEffect effects(folder_.path());
  ASSERT_EQ(effects.LoadEffectLibrary(), 1);
  const std::string gone = AddCopiedMovie("lost.mp4", Clip(1), 2000);
  struct Caption {
    const char* name;
    std::int64_t id;
  } captions[] = {{"kept", effects.GetId(TEXT_BASE, 1)}, {"uninstalled", 0x7FFF00000001}};
  for (const Caption& c : captions) {
    auto* text = new CClipText();
    text->m_strName = c.name;
    text->m_nSubKind = TEXT_SUBKIND_BASE;
    text->m_nEffectIndex = 1;
    text->m_llEffectId = c.id;
    text->m_tmOut = text->m_tmLength = 1000;
    clips_->AddClip(text);
  }
  const std::string saved = folder_.path() + "captions.vpj";
  ASSERT_EQ(CProjectHandler("Vistrel(EN)").SaveProject(saved, *clips_), 1);
  clips_->ClearProject();
  fs::remove(gone);
  Load({saved}, LOAD_PROJECT, 1);
  const auto lines = [&](const std::string& names, const char* key) {
    std::string text = names + Lang("str_txt", key);
    for (std::size_t at = text.find("@@@"); at != std::string::npos; at = text.find("@@@")) text.replace(at, 3, "\n");
    return text;
  };
  EXPECT_EQ(box_texts_, Lines{lines(gone + "\n", "error_project_load_clip") + "\n\n" +
                              lines("uninstalled\n", "error_project_load_effect")});
  EXPECT_FALSE(Lang("str_txt", "error_project_load_effect").empty());
}

// Opening a project asks to save the open one only when it has clips to
// lose: changed music alone is not asked about.
TEST_F(MediaLoading, AChangedProjectWithoutMainClipsIsNotOfferedForSaving) {
  auto* song = new CClipBgm();
  song->m_strPath = dir_ + "song.mp3";
  clips_->AddClip(song);
  clips_->SetModified(true);
  Choose({}, LOAD_PROJECT);
  W().PostMessage(WM_COMMAND, MAKEWPARAM(CVistrelDlg::kLoad, LOAD_PROJECT), 0);
  // Runs inside the question's modal loop if there is one.
  vs::PostThreadTask([this] {
    if (auto* box = dynamic_cast<CCommDefDlg*>(CWnd::FromHandle(GetActiveWindow()))) {
      box_texts_.push_back(box->Text());
      box->EndDialog(IDCANCEL);
    }
  });
  PumpUntilIdle();
  EXPECT_TRUE(box_texts_.empty());
  ASSERT_EQ(chooser_.file_requests.size(), 1u);
  EXPECT_FALSE(chooser_.file_requests.back().save);
}

}  // namespace
