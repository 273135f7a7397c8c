// The movie, music and photo property dialogs on the headless back-end, over
// a real movie file made with ffmpeg: what the time fields show and read
// back, the neighbour rules, the working copy's protocol (copy back only on a
// change, the thumbnail and the transition link kept), the ways out that
// change nothing, the input they refuse (with a message, the dialog left
// open and the clip untouched), and the clips' ShowProperty opening them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "clips/clip_bgm.h"
#include "clips/clip_movie.h"
#include "clips/clip_photo.h"
#include "clips/clip_trans.h"
#include "clips/general_manager.h"
#include "clips/property_dialogs.h"
#include "property_dialog_driver.h"
#include "ui/dialogs/property_bgm.h"
#include "ui/dialogs/property_dialog_launchers.h"
#include "ui/dialogs/property_movie.h"
#include "ui/dialogs/property_neighbours.h"
#include "ui/dialogs/property_photo.h"
#include "ui/toolkit/app_context.h"
#include "ui/toolkit/tests/ui_fixture.h"

namespace fs = std::filesystem;
using Step = PropertyDialogDriver::Step;
using vs::testing::ClickWindow;
using vs::testing::PressKey;

namespace {

// A main clip of a given play length, with a transition of `trans` ms into
// it when trans > 0; the transitions are kept by `keep`.
CClipPhoto* MainClip(std::vector<std::unique_ptr<CClipBase>>& keep, int length, int trans) {
  // The length asked for becomes the out point over an in point of 0, so the play length equals
  // `length`. The caller gets a plain pointer: `keep` owns the clip and its transition, so the
  // pointer is good only as long as that vector lives.
  auto* clip = new CClipPhoto();
  clip->m_tmIn = 0;
  clip->m_tmOut = length;
  keep.emplace_back(clip);
  // With 0 no transition is made and the clip stays unlinked. Otherwise the link is set on both
  // sides, from the transition to the clip it leads into and back, so the rules can find one from
  // the other.
  if (trans > 0) {
    auto* t = new CClipTrans();
    t->m_tmIn = 0;
    t->m_tmOut = trans;
    t->SetLinkedClip(clip);
    clip->SetLinkedClip(t);
    keep.emplace_back(t);
  }
  return clip;
}

// Feeds the two length rules tables of neighbours, with values on both sides of each limit. The
// limits are strict: a clip exactly as long as the transitions that eat into it is refused.
TEST(PropertyNeighbours, MainAndTransitionLengthRules) {
  // -1: no such neighbour; T: the transition into a clip (0: none).
  struct Row {
    int previous, previousT, ownT, nextT, length;
    bool mainFits, transitionFits;
  };
  // Sums for the rows: with a previous clip of 3000, transitions of 1000 + 2000 use it up and are
  // refused, while 1000 + 1999 = 2999 leaves 1 ms and fits. Against the clip itself, 1000 + 1000
  // refuses a length of 2000 and accepts 2001. The first refusal comes from the previous clip
  // although the new length of 5000 is ample.
  const Row rows[] = {
      // No neighbours, no transitions: any positive length fits.
      {-1, 0, 0, -1, 500, true, true},
      // X's transition eats into the clip before it: that clip must outlast both.
      {3000, 1000, 2000, -1, 5000, false, true},
      {3000, 1000, 1999, -1, 5000, true, true},
      // The next clip's transition and X's own eat into X.
      {-1, 0, 1000, 1000, 2000, false, true},
      {-1, 0, 1000, 1000, 2001, true, true},
      // X's own transition alone: X must outlast it.
      {-1, 0, 1500, -1, 1500, false, true},
      {-1, 0, 1500, -1, 1510, true, true},
  };
  for (const Row& r : rows) {
    std::vector<std::unique_ptr<CClipBase>> keep;
    // A row's -1 becomes a null neighbour, which is how the rule is told that the clip is first or
    // last on the track. A 0 for a transition is different: the neighbour is there but nothing
    // leads into it.
    CClipPhoto* previous = r.previous >= 0 ? MainClip(keep, r.previous, r.previousT) : nullptr;
    // The clip is built at 4000 ms whatever the row says. The length being judged is the separate
    // argument `r.length`, so the rule must use that and not the clip's present cut.
    CClipPhoto* clip = MainClip(keep, 4000, r.ownT);
    CClipPhoto* next = r.nextT >= 0 ? MainClip(keep, 4000, r.nextT) : nullptr;
    EXPECT_EQ(MainLengthFits(*clip, previous, next, r.length), r.mainFits)
        << r.previous << "/" << r.previousT << " " << r.ownT << " " << r.nextT << " L=" << r.length;
  }
  // A transition of length D on an owner of 4000 ms.
  struct TransRow {
    int previous, previousT, nextT, length;
    bool fits;
  };
  // The owner is 4000 ms long. Beside a previous clip of 3000 with its own transition of 1000, a
  // length of 1990 gives 2990 and fits, and 2000 gives 3000 and does not. With 1500 leading into
  // the next clip, 2490 gives 3990 of the owner's 4000 and fits, and 2500 uses all of it.
  const TransRow transitions[] = {
      {-1, 0, -1, 3990, true},    {-1, 0, -1, 4000, false},   // the owner must outlast it
      {3000, 1000, -1, 1990, true}, {3000, 1000, -1, 2000, false},  // the clip before
      {-1, 0, 1500, 2490, true},  {-1, 0, 1500, 2500, false},  // the next clip's transition eats the owner
  };
  for (const TransRow& r : transitions) {
    std::vector<std::unique_ptr<CClipBase>> keep;
    CClipPhoto* previous = r.previous >= 0 ? MainClip(keep, r.previous, r.previousT) : nullptr;
    // The owner carries no transition of its own here, since the length of exactly that transition
    // is the question and is passed in.
    CClipPhoto* owner = MainClip(keep, 4000, 0);
    CClipPhoto* next = r.nextT >= 0 ? MainClip(keep, 4000, r.nextT) : nullptr;
    EXPECT_EQ(TransitionLengthFits(*owner, previous, next, r.length), r.fits) << "D=" << r.length;
  }
}

// Shares one generated movie among the tests and gives each of them its own project, context and
// driver. A clip made by the helpers goes either into the project `clips_` or into `loose_`; the
// helpers return a borrowed pointer. The tests then open a dialog on the clip, play steps through
// `driver_` and compare the clip with a snapshot taken earlier.
class PropertyDialogTest : public HeadlessUiTest {
 protected:
  static void SetUpTestSuite() {
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder.
    folder_ = fs::temp_directory_path() / ("vistrel_property_" + std::to_string(::getpid()));
    fs::create_directories(folder_);
    movie_ = (folder_ / "movie.mp4").string();
    // The file lasts 6 s (`-t 6`), and Movie and Music state the same 6000 ms as their source
    // length, so the two must change together. It has a picture and a tone. `-nostdin` stops
    // ffmpeg from reading the test run's input, and `-y` overwrites without asking.
    const std::string command = "ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc=size=160x120:rate=25 "
                                "-f lavfi -i sine=frequency=440 -t 6 -c:v libx264 -c:a aac -shortest '" +
                                movie_ + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  static void TearDownTestSuite() { fs::remove_all(folder_); }

  void SetUp() override {
    HeadlessUiTest::SetUp();
    context_ = std::make_unique<AppContext>("");
    context_->SetClips(&clips_);
    // The context is installed for the whole process because most tests build their dialogs from a
    // clip and a flag alone. It already holds the project by then, which the neighbour checks
    // need.
    InstallAppContext(context_.get());
  }
  void TearDown() override {
    // Taken out before the context is destroyed, so that no installed pointer to a dead object is
    // left.
    InstallAppContext(nullptr);
    context_.reset();
    // Undoes what RegisterClipPropertyDialogs sets up in the last test, so registrations do not
    // leak from one test into the next.
    UnregisterAllPropertyDialogs();
    HeadlessUiTest::TearDown();
  }

  // A movie of the 6 s file, cut [in, out), with a thumbnail, at `start` on
  // the timeline. Added to the project's main track when `onTrack`.
  CClipMovie* Movie(int in, int out, int start = 0, bool onTrack = false) {
    auto* clip = new CClipMovie();
    // The path must name a real file: a save whose source is missing is refused with its own
    // message, which would hide the outcome a test is after.
    clip->m_strPath = movie_;
    clip->m_tmLength = 6000;
    clip->m_tmIn = in;
    clip->m_tmOut = out;
    clip->m_tmStart = start;
    // An empty bitmap is enough, because the tests compare the thumbnail's address and not its
    // picture.
    clip->SetThumbnail(std::make_unique<ClipBitmap>());
    Keep(clip, onTrack);
    return clip;
  }
  CClipPhoto* Photo(int length, bool onTrack = false) {
    auto* clip = new CClipPhoto();
    clip->m_strPath = movie_;  // any file that is there
    clip->m_tmIn = 0;
    // A photo has no source length to respect; its out point over an in point of 0 is its
    // duration.
    clip->m_tmOut = length;
    clip->SetThumbnail(std::make_unique<ClipBitmap>());
    Keep(clip, onTrack);
    return clip;
  }
  CClipBgm* Music(int in, int out, int start) {
    auto* clip = new CClipBgm();
    clip->m_strPath = movie_;
    clip->m_tmLength = 6000;
    clip->m_tmIn = in;
    clip->m_tmOut = out;
    clip->m_tmStart = start;
    Keep(clip, false);
    return clip;
  }
  // Links a transition of `length` into a main clip of the project.
  CClipTrans* Transition(CClipBase* owner, int length) {
    // Links both ways and hands the transition to the project, so the owner should be a clip
    // already on the main track. The start is not set here.
    auto* t = new CClipTrans();
    t->m_tmIn = 0;
    t->m_tmOut = length;
    t->SetLinkedClip(owner);
    owner->SetLinkedClip(t);
    clips_.AddClip(t);
    return t;
  }
  void Keep(CClipBase* clip, bool onTrack) {
    if (onTrack) {
      // Counted before the clip is added, so the starts run 0, 100000, 200000 and so on, far
      // enough apart for the short cuts used here not to overlap. This replaces a start given to
      // Movie.
      clip->m_tmStart = clips_.GetCount(CLIP_TRACK_MAIN, CLIP_LIST_MAIN) * 100000;  // keeps the order written
      clips_.AddClip(clip);
    } else {
      loose_.emplace_back(clip);
    }
  }

  // What a dialog's clip looks like in the fields it edits.
  struct Snapshot {
    int in, out, start, volume;
    // The two pointers are compared by address: a save that swapped the thumbnail or the link for
    // an equal copy would still fail the comparison.
    const ClipBitmap* thumbnail;
    const CClipBase* link;
    bool operator==(const Snapshot&) const = default;
  };
  // Copies the times out as plain milliseconds, so a snapshot keeps its values when the clip is
  // changed later.
  static Snapshot Of(const CClipBase& c) {
    return {c.m_tmIn.m_nTime, c.m_tmOut.m_nTime, c.m_tmStart.m_nTime, c.GetVolume(), c.GetThumbnail(),
            c.GetLinkedClip()};
  }

  static void Save(CPropertyDialog& d) { ClickWindow(&d.m_save, 10, 10); }

  // Static because SetUpTestSuite runs without a test object; the tests read the same movie and do
  // not write to it.
  static inline fs::path folder_;
  static inline std::string movie_;
  CClipGeneralManager clips_;
  // Owns the clips that are on no track, such as those opened as if from a list.
  std::vector<std::unique_ptr<CClipBase>> loose_;
  std::unique_ptr<AppContext> context_;
  PropertyDialogDriver driver_;
};

TEST_F(PropertyDialogTest, TimeFieldsShowTruncatedTimesAndGiveBackUntouchedOnesWhole) {
  struct Row {
    int ms;
    const char* shown;
  };
  // The fields go down to hundredths, so the last digit of the milliseconds is cut off and not
  // rounded: 1235 shows 01.23, and 59999 shows 59.99 instead of turning into a minute. 3723450 is
  // 3600000 + 120000 + 3450, shown as 01:02:03.45.
  const Row rows[] = {{0, "00:00:00.00"},       {1235, "00:00:01.23"},     {59999, "00:00:59.99"},
                      {61010, "00:01:01.01"},   {3600000, "01:00:00.00"},  {3723450, "01:02:03.45"}};
  for (const Row& r : rows) {
    // The same number serves as in point and as timeline start, so one expected text checks both
    // fields.
    CClipMovie* clip = Movie(r.ms, r.ms + 1000, r.ms);
    // Moves the source's end to the end of the cut. With the 6000 ms that Movie sets, the later
    // rows, up to 3723450, would lie past the file.
    clip->m_tmLength = r.ms + 1000;
    CPropertyMovie dialog(clip, 1);
    std::string start, end, trackTime;
    // Saving what the fields show changes nothing: 1235 is not rewritten as 1230.
    const INT_PTR result = driver_.Run(dialog, {[&](CPropertyDialog&) {
                                                  start = ShownTime(dialog.m_start);
                                                  trackTime = ShownTime(dialog.m_trackTime);
                                                  PressKey(VK_RETURN);
                                                }});
    EXPECT_EQ(start, r.shown);
    EXPECT_EQ(trackTime, r.shown) << "opened from the timeline, the track time is the clip's start";
    // A save that finds nothing changed reports IDCANCEL, the same as leaving the dialog, so a
    // caller does not take it for an edit.
    EXPECT_EQ(result, IDCANCEL) << r.ms;
    EXPECT_EQ(clip->m_tmIn.m_nTime, r.ms);
  }
  // A time typed reads back as its fields say.
  CClipMovie* clip = Movie(1235, 5000);
  CPropertyMovie dialog(clip, 0);
  const INT_PTR result = driver_.Run(dialog, {[&](CPropertyDialog&) {
                                                // Typed as 2 s and 34 hundredths, which reads back
                                                // as 2340 ms; the 5 ms the old start of 1235 had do
                                                // not carry over.
                                                TypeTime(dialog.m_start, "00", "00", "02", "34");
                                                Save(dialog);
                                              }});
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(clip->m_tmIn.m_nTime, 2340);
  EXPECT_EQ(clip->m_tmOut.m_nTime, 5000) << "the end the user left alone keeps its milliseconds";
}

TEST_F(PropertyDialogTest, DisplayOnlyFieldsAndTheTrackTimeFromALists) {
  // Each row opens one dialog in one way and picks out its fields through the base class. The
  // casts in a row rely on its own `open` making that very type.
  struct Row {
    const char* name;
    std::function<std::unique_ptr<CPropertyDialog>()> open;
    std::function<std::vector<const CTimeEditCtrl*>(CPropertyDialog&)> displayOnly, editable;
    std::function<const CTimeEditCtrl*(CPropertyDialog&)> trackTime;
    const char* trackShown;
  };
  // The three clips start at different times, 7, 9 and 8 s, so a track time taken from the wrong
  // place would show. Opened from a list (second argument 0), a dialog shows zero in spite of the
  // clip's start.
  CClipMovie* movie = Movie(1000, 4000, 7000);
  CClipBgm* music = Music(0, 3000, 9000);
  CClipPhoto* photo = Photo(3000);
  photo->m_tmStart = 8000;
  // The track time is editable in one case here, music opened from the timeline. The movie's and
  // the photo's are for display, and so is the music's when it comes from a list.
  const Row rows[] = {
      {"movie from a list", [&] { return std::make_unique<CPropertyMovie>(movie, 0); },
       [](CPropertyDialog& d) {
         auto& m = static_cast<CPropertyMovie&>(d);
         return std::vector<const CTimeEditCtrl*>{&m.m_duration, &m.m_trackTime};
       },
       [](CPropertyDialog& d) {
         auto& m = static_cast<CPropertyMovie&>(d);
         return std::vector<const CTimeEditCtrl*>{&m.m_start, &m.m_end};
       },
       [](CPropertyDialog& d) { return &static_cast<CPropertyMovie&>(d).m_trackTime; }, "00:00:00.00"},
      {"music from the timeline", [&] { return std::make_unique<CPropertyBgm>(music, 1); },
       [](CPropertyDialog& d) { return std::vector<const CTimeEditCtrl*>{&static_cast<CPropertyBgm&>(d).m_duration}; },
       [](CPropertyDialog& d) {
         auto& m = static_cast<CPropertyBgm&>(d);
         return std::vector<const CTimeEditCtrl*>{&m.m_start, &m.m_end, &m.m_trackTime};
       },
       [](CPropertyDialog& d) { return &static_cast<CPropertyBgm&>(d).m_trackTime; }, "00:00:09.00"},
      {"music from a list", [&] { return std::make_unique<CPropertyBgm>(music, 0); },
       [](CPropertyDialog& d) {
         auto& m = static_cast<CPropertyBgm&>(d);
         return std::vector<const CTimeEditCtrl*>{&m.m_duration, &m.m_trackTime};
       },
       [](CPropertyDialog& d) {
         auto& m = static_cast<CPropertyBgm&>(d);
         return std::vector<const CTimeEditCtrl*>{&m.m_start, &m.m_end};
       },
       [](CPropertyDialog& d) { return &static_cast<CPropertyBgm&>(d).m_trackTime; }, "00:00:00.00"},
      {"photo from the timeline", [&] { return std::make_unique<CPropertyPhoto>(photo, 1); },
       [](CPropertyDialog& d) { return std::vector<const CTimeEditCtrl*>{&static_cast<CPropertyPhoto&>(d).m_trackTime}; },
       [](CPropertyDialog& d) { return std::vector<const CTimeEditCtrl*>{&static_cast<CPropertyPhoto&>(d).m_duration}; },
       [](CPropertyDialog& d) { return &static_cast<CPropertyPhoto&>(d).m_trackTime; }, "00:00:08.00"},
  };
  for (const Row& r : rows) {
    std::unique_ptr<CPropertyDialog> dialog = r.open();
    std::string shown;
    driver_.Run(*dialog, {[&](CPropertyDialog& d) {
      for (const CTimeEditCtrl* f : r.displayOnly(d)) {
        EXPECT_TRUE(f->DisplayOnly()) << r.name;
        EXPECT_FALSE(f->Field(0).IsWindowEnabled()) << r.name;
      }
      for (const CTimeEditCtrl* f : r.editable(d)) EXPECT_TRUE(f->Field(0).IsWindowEnabled()) << r.name;
      shown = ShownTime(*r.trackTime(d));
      // Leaves without saving, which matters because two rows share the music clip.
      PressKey(VK_ESCAPE);
    }});
    EXPECT_EQ(shown, r.trackShown) << r.name;
  }
}

// The photo dialog's effect list is empty and its opacity slider disabled,
// at the clip's low opacity bits kept inside 0..1: a click on the slider
// moves nothing, and a save of a new length leaves the opacity word whole.
TEST_F(PropertyDialogTest, ThePhotosOpacitySliderIsDisabledAndItsEffectListEmpty) {
  struct Row {
    std::int32_t opacity;
    // The slider takes the low 16 bits held to 0..1. 0x00050001 has a low half of 1 and shows 1,
    // 0x00050000 shows 0, and 0x00000007 has 7 there and shows 1.
    int shown;
  } rows[] = {{0x00050001, 1}, {0x00050000, 0}, {0x00000007, 1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.opacity);
    CClipPhoto* photo = Photo(3000);
    photo->m_nOpacity = r.opacity;
    CPropertyPhoto dialog(photo, 0);
    // The starting values are ones the expectations below reject, so a step that did not run
    // cannot pass for a good result.
    int listed = -1, before = -1, after = -1;
    bool enabled = true;
    const INT_PTR result = driver_.Run(dialog, {[&](CPropertyDialog& d) {
      auto& p = static_cast<CPropertyPhoto&>(d);
      listed = p.m_effectType.GetCount();
      enabled = p.m_opacity.IsWindowEnabled() != FALSE;
      before = p.m_opacity.GetPos();
      RECT r;
      p.m_opacity.GetClientRect(&r);
      // Clicks the end opposite to the present position, near the right edge at 0 and near the
      // left edge at 1, so a slider that did react would have to move.
      ClickWindow(&p.m_opacity, before == 0 ? RectWidth(r) - 2 : 2, RectHeight(r) / 2);
      after = p.m_opacity.GetPos();
      // The new length makes this a real save that copies back. Without a change the clip would
      // not be written, and an intact opacity would prove nothing.
      TypeTime(p.m_duration, "00", "00", "04", "00");
      Save(p);
    }});
    EXPECT_EQ(listed, 0);
    EXPECT_FALSE(enabled);
    EXPECT_EQ(before, r.shown);
    EXPECT_EQ(after, r.shown) << "a disabled slider does not move";
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(photo->m_tmOut.m_nTime, 4000);
    // The whole word has to survive, including the high half and the low value of 7 that the
    // slider could only show as 1.
    EXPECT_EQ(photo->m_nOpacity, r.opacity);
  }
}

TEST_F(PropertyDialogTest, NeighbourChecksOnTheTimelineOnly) {
  // Main track: A (4 s) -> movie (3 s cut) with a 1 s transition into it ->
  // B (4 s) with a 1.5 s transition into it. The movie must outlast both.
  Photo(4000, true);
  CClipMovie* movie = Movie(0, 3000, 0, true);
  CClipPhoto* after = Photo(4000, true);
  Transition(movie, 1000);
  Transition(after, 1500);
  const std::string noRoom = context_->LangText("property_msg", "no_room_for_transitions");
  struct Row {
    int fromTimeline;
    // The hundredths typed below are 50 in each row, so "02" means 2500 ms and "03" means 3500 ms.
    // The transitions take 1000 + 1500 = 2500 of the movie: 2500 leaves nothing and is refused,
    // 3500 leaves 1000.
    const char* end;  // seconds field of the new end; the cut starts at 0
    bool saved;
  };
  const Row rows[] = {
      {1, "02", false},  // 2.5 s = 1 + 1.5: no room
      {1, "03", true},   // unchanged length on the timeline is fine
      {0, "02", true},   // from a list: no neighbour test
  };
  for (const Row& r : rows) {
    // A row that saves changes the cut, so the end is put back for the next one.
    movie->m_tmOut = 3000;
    CPropertyMovie dialog(movie, r.fromTimeline);
    // A fresh driver forgets the boxes and the outcome of the run before, which the count of boxes
    // below depends on.
    driver_ = PropertyDialogDriver();
    const INT_PTR result = driver_.Run(dialog, {[&](CPropertyDialog&) {
                                                  TypeTime(dialog.m_end, "00", "00", r.end, "50");
                                                  Save(dialog);
                                                }});
    EXPECT_EQ(result == IDOK, r.saved) << r.end << " from timeline " << r.fromTimeline;
    if (!r.saved) {
      EXPECT_TRUE(driver_.StayedOpen());
      ASSERT_EQ(driver_.Boxes().size(), 1u);
      EXPECT_EQ(dialog.LastRefusal(), noRoom);
      EXPECT_EQ(movie->m_tmOut.m_nTime, 3000) << "the refused cut leaves the clip alone";
    }
  }
  // A photo between the same neighbours, from the timeline.
  CClipPhoto* photo = Photo(3000, true);
  Transition(photo, 1000);
  CPropertyPhoto dialog(photo, 1);
  driver_ = PropertyDialogDriver();
  driver_.Run(dialog, {[&](CPropertyDialog&) {
    TypeTime(dialog.m_duration, "00", "00", "01", "00");
    Save(dialog);
  }});
  EXPECT_TRUE(driver_.StayedOpen());
  EXPECT_EQ(dialog.LastRefusal(), noRoom);
  EXPECT_EQ(photo->m_tmOut.m_nTime, 3000);
}

TEST_F(PropertyDialogTest, WorkingCopyGoesBackOnlyOnAChangeAndTheClipKeepsItsPictureAndLink) {
  CClipMovie* movie = Movie(1000, 4000, 0, true);
  CClipTrans* trans = Transition(movie, 500);
  // Set on the clip before any dialog opens, to show at the end that copying back does not disturb
  // it.
  movie->m_nClipState = CLIP_STATE_SELECTED;
  CClipPhoto* photo = Photo(3000);
  CClipBgm* music = Music(0, 3000, 2000);
  struct Row {
    const char* name;
    CClipBase* clip;
    std::function<std::unique_ptr<CPropertyDialog>()> open;
    // A plain function on the open dialog; the rows that touch nothing hold an empty one.
    Step edit;  // empty: save without touching anything
    Snapshot after;
  };
  // Taken before any row runs. The rows share the three clips and run in order, so a later row has
  // to expect what an earlier one saved: "movie cut" expects the volume of 40 from "movie volume"
  // as well as its own start of 2000.
  const Snapshot movieBefore = Of(*movie), photoBefore = Of(*photo), musicBefore = Of(*music);
  // Takes the snapshot by value, so the change is made to a copy and the "before" values stay
  // usable for the other rows.
  auto with = [](Snapshot s, auto change) {
    change(s);
    return s;
  };
  const Row rows[] = {
      {"movie untouched", movie, [&] { return std::make_unique<CPropertyMovie>(movie, 1); }, nullptr, movieBefore},
      {"movie volume", movie, [&] { return std::make_unique<CPropertyMovie>(movie, 1); },
       [](CPropertyDialog& d) { static_cast<CPropertyMovie&>(d).m_volume.SetPos(40); },
       with(movieBefore, [](Snapshot& s) { s.volume = 40; })},
      {"movie cut", movie, [&] { return std::make_unique<CPropertyMovie>(movie, 1); },
       [](CPropertyDialog& d) { TypeTime(static_cast<CPropertyMovie&>(d).m_start, "00", "00", "02", "00"); },
       with(movieBefore, [](Snapshot& s) { s.volume = 40, s.in = 2000; })},
      {"photo untouched", photo, [&] { return std::make_unique<CPropertyPhoto>(photo, 0); }, nullptr, photoBefore},
      {"photo length", photo, [&] { return std::make_unique<CPropertyPhoto>(photo, 0); },
       [](CPropertyDialog& d) { TypeTime(static_cast<CPropertyPhoto&>(d).m_duration, "00", "00", "07", "50"); },
       with(photoBefore, [](Snapshot& s) { s.out = 7500; })},
      {"music untouched", music, [&] { return std::make_unique<CPropertyBgm>(music, 1); }, nullptr, musicBefore},
      {"music start", music, [&] { return std::make_unique<CPropertyBgm>(music, 1); },
       [](CPropertyDialog& d) { TypeTime(static_cast<CPropertyBgm&>(d).m_trackTime, "00", "00", "05", "00"); },
       with(musicBefore, [](Snapshot& s) { s.start = 5000; })},
  };
  for (const Row& r : rows) {
    std::unique_ptr<CPropertyDialog> dialog = r.open();
    // The working copy exists as soon as the dialog is constructed, before it is run. Because it
    // has no thumbnail, copying it back must not clear the clip's own, which the snapshot checks
    // by address.
    EXPECT_EQ(dialog->m_pDataClip->GetThumbnail(), nullptr) << "the working copy goes without the picture";
    driver_ = PropertyDialogDriver();
    const INT_PTR result = driver_.Run(*dialog, {[&](CPropertyDialog& d) {
                                                   // Calling an empty std::function throws, hence the
                                                   // test before it.
                                                   if (r.edit) r.edit(d);
                                                   Save(d);
                                                 }});
    EXPECT_EQ(result, r.edit ? IDOK : IDCANCEL) << r.name;
    EXPECT_EQ(Of(*r.clip), r.after) << r.name;
  }
  EXPECT_EQ(movie->GetLinkedClip(), trans);
  // The snapshot covers the clip's side of the link; this checks that the transition still points
  // back at the same clip and not at the working copy.
  EXPECT_EQ(trans->GetLinkedClip(), movie);
  EXPECT_EQ(movie->m_nClipState, CLIP_STATE_SELECTED) << "the clip keeps the look the views gave it";
  EXPECT_FALSE(clips_.IsModified()) << "a dialog never marks the project; its caller does";
}

TEST_F(PropertyDialogTest, EscapeCloseAndCancelChangeNothing) {
  struct Row {
    const char* name;
    std::function<void(CPropertyDialog&)> leave;
  };
  const Row rows[] = {
      {"Escape", [](CPropertyDialog&) { PressKey(VK_ESCAPE); }},
      {"close button", [](CPropertyDialog& d) { ClickWindow(&d.m_close, 9, 9); }},
      {"cancel button", [](CPropertyDialog& d) { ClickWindow(&d.m_cancel, 10, 10); }},
  };
  // One clip serves the three rows, since each of them must leave it as it found it.
  CClipMovie* movie = Movie(1000, 4000, 0, true);
  const Snapshot before = Of(*movie);
  for (const Row& r : rows) {
    CPropertyMovie dialog(movie, 1);
    driver_ = PropertyDialogDriver();
    // Two steps: the first makes the edits, the second looks at their effect and then leaves in
    // the row's way.
    const INT_PTR result = driver_.Run(dialog, {[&](CPropertyDialog&) {
                                                  // The volume moved with the mouse, the times typed.
                                                  ClickWindow(&dialog.m_volume, 30, 4);
                                                  // The new times, 2 s to 5 s, make a valid cut of the
                                                  // 6 s file. If a way out saved by mistake, no
                                                  // refusal would stop it and the snapshot would
                                                  // differ.
                                                  TypeTime(dialog.m_start, "00", "00", "02", "00");
                                                  TypeTime(dialog.m_end, "00", "00", "05", "00");
                                                },
                                                [&](CPropertyDialog& d) {
                                                  // Makes sure there was an edit to throw away; had
                                                  // the click missed the slider, an unchanged volume
                                                  // would say nothing.
                                                  EXPECT_NE(dialog.m_volume.GetPos(), 100) << "the click moved it";
                                                  r.leave(d);
                                                }});
    EXPECT_EQ(result, IDCANCEL) << r.name;
    EXPECT_EQ(Of(*movie), before) << r.name;
  }
  EXPECT_FALSE(clips_.IsModified());
}

TEST_F(PropertyDialogTest, BadInputIsRefusedWithAMessageAndTheClipStaysAsItWas) {
  auto text = [&](const char* key) { return context_->LangText("property_msg", key); };
  struct Row {
    const char* name;
    // A function and not a clip, so each row's clip is made when its turn comes, just before its
    // snapshot.
    std::function<CClipBase*()> clip;
    std::function<std::unique_ptr<CPropertyDialog>(CClipBase*)> open;
    Step edit;
    std::string message;  // the refusal's first line
  };
  auto movieDialog = [](CClipBase* c) { return std::make_unique<CPropertyMovie>(c, 1); };
  auto photoDialog = [](CClipBase* c) { return std::make_unique<CPropertyPhoto>(c, 1); };
  // Gives back a step holding copies of the four pointers. They point to string literals, so the
  // step may outlive this call. Hours and minutes are typed as zero.
  auto movieTimes = [](const char* in, const char* inCc, const char* out, const char* outCc) {
    return [=](CPropertyDialog& d) {
      auto& m = static_cast<CPropertyMovie&>(d);
      TypeTime(m.m_start, "00", "00", in, inCc);
      TypeTime(m.m_end, "00", "00", out, outCc);
    };
  };
  auto photoLength = [](const char* hh, const char* mm, const char* ss, const char* cc) {
    return [=](CPropertyDialog& d) { TypeTime(static_cast<CPropertyPhoto&>(d).m_duration, hh, mm, ss, cc); };
  };
  // Each row breaks one rule, mostly by a hair: an end at 6010 ms in a 6000 ms file, a cut of 2490
  // - 2000 = 490 ms, a photo of 3600010 ms. A start equal to the end gets the message for a wrong
  // order and not the one for a short cut. The bad letters and the 75 minutes are set as window
  // text, because typed letters do not get into a field.
  const Row rows[] = {
      {"end past the file", [&] { return Movie(1000, 4000); }, movieDialog, movieTimes("01", "00", "06", "01"),
       text("past_source")},
      {"start past the file", [&] { return Movie(1000, 4000); }, movieDialog, movieTimes("07", "00", "08", "00"),
       text("past_source")},
      {"start after the end", [&] { return Movie(1000, 4000); }, movieDialog, movieTimes("03", "00", "02", "00"),
       text("start_after_end")},
      {"start at the end", [&] { return Movie(1000, 4000); }, movieDialog, movieTimes("02", "00", "02", "00"),
       text("start_after_end")},
      {"cut of 0.49 s", [&] { return Movie(1000, 4000); }, movieDialog, movieTimes("02", "00", "02", "49"),
       text("cut_too_short")},
      {"letters in a field", [&] { return Movie(1000, 4000); }, movieDialog,
       [](CPropertyDialog& d) { static_cast<CPropertyMovie&>(d).m_end.Field(2).SetWindowText("3x"); },
       text("time_invalid")},
      {"75 minutes", [&] { return Movie(1000, 4000); }, movieDialog,
       [](CPropertyDialog& d) { static_cast<CPropertyMovie&>(d).m_end.Field(1).SetWindowText("75"); },
       text("time_invalid")},
      {"file gone", [&] {
         // The cut typed for this row, 2 s to 4 s, is valid, so the missing file is the one thing
         // left to refuse.
         CClipMovie* m = Movie(1000, 4000);
         m->m_strPath = (folder_ / "gone.mp4").string();
         return m;
       },
       movieDialog, movieTimes("02", "00", "04", "00"), text("source_missing")},
      {"photo of 0 s", [&] { return Photo(3000); }, photoDialog, photoLength("00", "00", "00", "00"),
       text("photo_length")},
      {"photo of 0.49 s", [&] { return Photo(3000); }, photoDialog, photoLength("00", "00", "00", "49"),
       text("photo_length")},
      {"photo of 1 h 0.01 s", [&] { return Photo(3000); }, photoDialog, photoLength("01", "00", "00", "01"),
       text("photo_length")},
  };
  for (const Row& r : rows) {
    CClipBase* clip = r.clip();
    const Snapshot before = Of(*clip);
    std::unique_ptr<CPropertyDialog> dialog = r.open(clip);
    driver_ = PropertyDialogDriver();
    driver_.Run(*dialog, {[&](CPropertyDialog& d) {
      r.edit(d);
      Save(d);
    }});
    EXPECT_TRUE(driver_.StayedOpen()) << r.name;
    ASSERT_EQ(driver_.Boxes().size(), 1u) << r.name;
    // Compares just the beginning, as the refusal may go on after the message with more text.
    EXPECT_EQ(dialog->LastRefusal().substr(0, r.message.size()), r.message) << r.name;
    // An empty message would match the start of any refusal, so a text missing from the language
    // file would slip through the check above.
    EXPECT_FALSE(r.message.empty()) << r.name;
    EXPECT_EQ(Of(*clip), before) << r.name;
  }
  // Letters typed into a field do not land in it.
  CClipMovie* movie = Movie(1000, 4000);
  CPropertyMovie dialog(movie, 0);
  std::string shown;
  driver_ = PropertyDialogDriver();
  driver_.Run(dialog, {[&](CPropertyDialog&) {
    // What is left of the typing is "0", "0", "03" and nothing. The end stood at 00:00:04.00
    // before, so the 03 shown proves that the digits around the letter did arrive.
    TypeTime(dialog.m_end, "0a", "b0", "0c3", "x");
    shown = ShownTime(dialog.m_end);
  }});
  EXPECT_EQ(shown, "00:00:03.00") << "only the digits were taken";
}

TEST_F(PropertyDialogTest, PhotoLimitsAreInclusive) {
  struct Row {
    const char *hh, *ss, *cc;
    int saved;
  };
  // The shortest and the longest length allowed: 50 hundredths are 500 ms and one hour is 3600000
  // ms. The refused rows of 0.49 s and of 1 h 0.01 s lie one hundredth outside them.
  const Row rows[] = {{"00", "00", "50", 500}, {"01", "00", "00", 3600000}};
  for (const Row& r : rows) {
    CClipPhoto* photo = Photo(3000);
    CPropertyPhoto dialog(photo, 0);
    driver_ = PropertyDialogDriver();
    const INT_PTR result = driver_.Run(dialog, {[&](CPropertyDialog&) {
                                                  TypeTime(dialog.m_duration, r.hh, "00", r.ss, r.cc);
                                                  // Saves with Return instead of the button; both take
                                                  // the same checks and copy back.
                                                  PressKey(VK_RETURN);
                                                }});
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(photo->m_tmOut.m_nTime, r.saved);
  }
}

TEST_F(PropertyDialogTest, EveryEditionsLayoutFitsItsDialog) {
  CClipMovie* movie = Movie(0, 3000);
  CClipBgm* music = Music(0, 3000, 0);
  CClipPhoto* photo = Photo(3000);
  for (const char* application : {"Vistrel(Purevine)", "Vistrel(EN)", "Vistrel(JP)"}) {
    // Each edition gets a context of its own, passed to the dialogs directly instead of the
    // installed one. It is declared before them and so outlives them.
    AppContext edition(std::string(VISTREL_PROGRAM_DIR) + "/", application);
    edition.SetClips(&clips_);
    CPropertyMovie movieDialog(movie, 1, &edition);
    CPropertyBgm musicDialog(music, 1, &edition);
    CPropertyPhoto photoDialog(photo, 1, &edition);
    for (CPropertyDialog* dialog : {static_cast<CPropertyDialog*>(&movieDialog), static_cast<CPropertyDialog*>(&musicDialog),
                                    static_cast<CPropertyDialog*>(&photoDialog)}) {
      ::testing::internal::CaptureStderr();
      int width = 0;
      driver_.Run(*dialog, {[&](CPropertyDialog& d) {
        RECT r;
        // Measured from inside the step, while the dialog still has a window; after the run there
        // is nothing left to measure.
        d.GetWindowRect(&r);
        width = RectWidth(r);
        PressKey(VK_ESCAPE);
      }});
      // Ends the capture begun for this dialog. Google Test allows one capture of stderr at a
      // time, so it has to be closed before the next dialog starts another.
      const std::string log = ::testing::internal::GetCapturedStderr();
      // A skin that does not load or fit is looked for by the word in the log, so any line on
      // stderr that mentions "skin" during the run fails the edition.
      EXPECT_EQ(log.find("skin"), std::string::npos) << application << " " << dialog->TemplateId() << ": " << log;
      EXPECT_EQ(width, 320) << "the skin's background sizes the dialog";
    }
  }
}

TEST_F(PropertyDialogTest, ClipsOpenTheirKindsDialogThroughShowProperty) {
  // ShowProperty finds its dialog through these registrations, so they must be made before the
  // first call; TearDown removes them again.
  RegisterClipPropertyDialogs();
  struct Row {
    const char* name;
    CClipBase* clip;
    UINT templateId;
  };
  // The clips are made once and opened twice each, first left with Escape and then saved, so the
  // first run must not change them.
  const Row rows[] = {
      {"movie", Movie(0, 3000), CPropertyMovie::kTemplateId},
      {"music", Music(0, 3000, 0), CPropertyBgm::kTemplateId},
      {"photo", Photo(3000), CPropertyPhoto::kTemplateId},
  };
  for (const Row& r : rows) {
    // Escape: 0, nothing changed.
    driver_ = PropertyDialogDriver();
    // The dialog is created inside ShowProperty, out of the test's reach, so the driver plays its
    // steps around the call and the template id it saw tells which dialog came up.
    EXPECT_EQ(driver_.RunAround([&] { return r.clip->ShowProperty(1); }, {[](CPropertyDialog&) { PressKey(VK_ESCAPE); }}),
              0)
        << r.name;
    EXPECT_EQ(driver_.SeenTemplate(), r.templateId) << r.name;
    // A changed volume or length: 1.
    driver_ = PropertyDialogDriver();
    const int changed = driver_.RunAround([&] { return r.clip->ShowProperty(0); },
                                          {[](CPropertyDialog& d) {
                                            // A photo has no volume, so its duration goes from 3 s
                                            // to 4 s. The movie and music dialogs share the base
                                            // class CPropertyCutDialog, whose volume slider serves
                                            // for both.
                                            if (auto* photo = dynamic_cast<CPropertyPhoto*>(&d))
                                              TypeTime(photo->m_duration, "00", "00", "04", "00");
                                            else
                                              static_cast<CPropertyCutDialog&>(d).m_volume.SetPos(10);
                                            PressKey(VK_RETURN);
                                          }});
    EXPECT_EQ(changed, 1) << r.name;
  }
}

}  // namespace
