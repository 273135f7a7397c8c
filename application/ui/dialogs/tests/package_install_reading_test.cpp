// The effect package install dialog while a package is read off the
// window's thread, on the headless back-end, with the real package reader:
// the dialog shows the wait cursor and answers; the previous package's
// details give way to the reading's progress (picture k of n) and come
// back when the next package is refused; closing the dialog in any way
// mid-read gives the window back at once, never waiting for the read (not
// even one that does not look at its stop), which is asked to stop and
// ends on its own.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "held_package_read.h"
#include "model/tests/hostile_pictures.h"
#include "package_install_dialog_fixture.h"

using namespace package_install_dialog;

namespace {

// A package read that waits before reading until the test lets it go on
// (then it reads the package with the real reader), the dialog asks it to
// stop, or ten seconds pass. Shared with the read's thread.
struct WaitingRead {
  std::atomic<bool> go{false}, started{false};
  static PackageReading::Read Read(std::shared_ptr<WaitingRead> self) {
    return [self](CEffectPackageReader& reader, const std::string& path, const std::atomic<bool>& stop,
                  const PackageReadProgress& progress) -> int {
      self->started = true;
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (!self->go && !stop && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      return OpenEffectPackage(reader, path, &stop, progress);
    };
  }
};

// The star shape's package with `count` data pictures of these bytes.
std::string StarPackage(int count, const std::string& picture) {
  PackageRecipe recipe{.clipName = "Star.ica", .clip = BuildClipFile(StarShape()), .data = {}};
  for (int i = 0; i < count; ++i) recipe.data.push_back({i ? "part" + std::to_string(i) + ".epn" : "spark.epn", picture});
  return BuildPackage(recipe);
}

// The language file's progress text with its numbers.
std::string ProgressText(const AppContext& context, std::uint32_t picture, std::uint32_t pictures) {
  std::string text = context.LangText("pop_eft_declare", "reading_picture");
  for (const std::uint32_t number : {picture, pictures}) text.replace(text.find("%d"), 2, std::to_string(number));
  return text;
}

// Takes the quit message a modal loop left for the loops around it.
void TakeQuit() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE) && msg.message != WM_QUIT) DispatchMessage(&msg);
}

// While a package is read the dialog shows the wait cursor wherever the
// pointer goes on it, Open and Install cannot be used (not even for the
// package shown before), the package shown before gives way to the words
// that a package is read, and it answers its messages: it paints, posted
// work runs. Once read, the package shows, the controls are usable again
// and the cursor is the arrow's.
TEST_F(PackageInstallDialogTest, WhileAPackageIsReadTheDialogShowsItWaitsAndAnswers) {
  const HCURSOR wait = LoadCursor(nullptr, IDC_WAIT);
  Choose(Sample("Diamond Shape.eft"));
  Choose(Sample("Bubble Balloon.eft"));
  auto held = std::make_shared<WaitingRead>();
  CPopEftFileDeclare dialog(nullptr, context_.get());
  dialog.read_package = WaitingRead::Read(held);
  struct Seen {
    bool reading = false, open = true, declare = true, waits = false, painted = false, posted = false;
    std::string name, size, effect;
  } during, after;
  const INT_PTR result = Run(
      dialog,
      {[&](CPopEftFileDeclare& d) {
         held->go = true;  // the first package is read at once
         Click(d.m_open);
       },
       [&](CPopEftFileDeclare& d) {
         held->go = false, held->started = false;
         Click(d.m_open);
         ASSERT_TRUE(vs::testing::PumpUntil([&] { return held->started.load(); }, std::chrono::seconds(10)));
         during.reading = d.Reading();
         during.open = d.m_open.IsWindowEnabled();
         during.declare = d.m_declare.IsWindowEnabled();
         during.waits = GetCursor() == wait;
         for (CWnd* over : {static_cast<CWnd*>(&d), static_cast<CWnd*>(&d.m_name), static_cast<CWnd*>(&d.m_declare)}) {
           vs::testing::MoveToWindow(over, 4, 4);
           during.waits = during.waits && GetCursor() == wait;
         }
         bool ran = false;
         vs::PostThreadTask([&ran] { ran = true; });
         vs::testing::PumpUntilIdle();
         during.posted = ran;
         during.painted = !vs::testing::WindowPixels(&d).IsNull();
         during.name = Text(d.m_name), during.size = Text(d.m_size), during.effect = Text(d.m_effectName);
         held->go = true;
       },
       [&](CPopEftFileDeclare& d) {
         after.reading = d.Reading();
         after.open = d.m_open.IsWindowEnabled();
         after.declare = d.m_declare.IsWindowEnabled();
         vs::testing::MoveToWindow(&d.m_name, 4, 4);
         after.waits = GetCursor() == wait;
         after.name = Text(d.m_name);
         Click(d.m_declare);
       }});
  EXPECT_TRUE(during.reading);
  EXPECT_FALSE(during.open) << "Open while reading";
  EXPECT_FALSE(during.declare) << "Install while reading";
  EXPECT_TRUE(during.waits) << "the wait cursor over the dialog and its controls";
  EXPECT_TRUE(during.posted) << "posted work ran while the package was read";
  EXPECT_TRUE(during.painted);
  EXPECT_EQ(during.name, context_->LangText("pop_eft_declare", "reading"));
  EXPECT_EQ(during.size, "");
  EXPECT_EQ(during.effect, "");
  EXPECT_FALSE(after.reading);
  EXPECT_TRUE(after.open);
  EXPECT_TRUE(after.declare);
  EXPECT_FALSE(after.waits);
  EXPECT_EQ(after.name, "Bubble Balloon");
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dialog.m_nCategoryCode, TEXT_BALLOON);
}

// The package shown gives way to the reading's progress while the next is
// read by the real reader (held at its second picture, so that the test
// sees it): its name, size, effect and picture are gone, Install cannot be
// used, "picture 2 of 3" shows. The package read then shows whole; one
// refused after it brings the one before back, installable.
TEST_F(PackageInstallDialogTest, WhileAPackageIsReadItsProgressShowsInPlaceOfThePackageBefore) {
  const std::string star = Write("star.eft", StarPackage(3, EpnPicture(300, 1)));
  Choose(Sample("Diamond Shape.eft"));
  Choose(star);
  Choose(Write("bad.eft", StarPackage(3, "not a picture")));
  auto held = HeldPackageRead::At(2);
  CPopEftFileDeclare dialog(nullptr, context_.get());
  const POINT at = CPopEftFileDeclare::kPicturePoint;
  struct Seen {
    std::string name, size, effect;
    bool picture = false, declare = false;
    COLORREF pixel = vs::CLR_INVALID;
  };
  auto seen = [&](CPopEftFileDeclare& d) {
    const vs::Bitmap pixels = vs::testing::WindowPixels(&d);
    return Seen{Text(d.m_name), Text(d.m_size), Text(d.m_effectName), !d.Picture().IsNull(),
                d.m_declare.IsWindowEnabled() != FALSE, pixels.GetPixel(at.x + 1, at.y + 1)};
  };
  Seen empty, first, during, then, refused;
  int star_result = -1;
  const INT_PTR result = Run(dialog, {
      [&](CPopEftFileDeclare& d) {
        empty = seen(d);
        Click(d.m_open);
      },
      [&](CPopEftFileDeclare& d) {
        first = seen(d);
        d.read_package = HeldPackageRead::Read(held);
        Click(d.m_open);
        ASSERT_TRUE(held->WaitHeld());
        const std::string progress = ProgressText(*context_, 2, 3);
        vs::testing::PumpUntil([&] { return Text(d.m_name) == progress; }, std::chrono::seconds(10));
        during = seen(d);
        held->go = true;
      },
      [&](CPopEftFileDeclare& d) {
        then = seen(d);
        star_result = held->result;
        Click(d.m_open);
      },
      [&](CPopEftFileDeclare& d) {
        refused = seen(d);
        Click(d.m_cancel);
      }});
  EXPECT_EQ(first.name, "Diamond Shape");
  ASSERT_TRUE(first.picture);
  ASSERT_NE(first.pixel, empty.pixel) << "the package's picture differs from the empty frame";
  EXPECT_EQ(during.name, ProgressText(*context_, 2, 3));
  EXPECT_EQ(during.size, "");
  EXPECT_EQ(during.effect, "");
  EXPECT_FALSE(during.picture);
  EXPECT_EQ(during.pixel, empty.pixel) << "the empty frame where the picture was";
  EXPECT_FALSE(during.declare);
  EXPECT_EQ(star_result, EFFECT_FILE_OK);
  EXPECT_EQ(then.name, "Wave effect");
  EXPECT_NE(then.size, "");
  EXPECT_EQ(then.effect, "Star");
  EXPECT_TRUE(then.picture);
  EXPECT_TRUE(then.declare);
  EXPECT_EQ(refused.name, "Wave effect") << "the package before shows again";
  EXPECT_EQ(refused.effect, "Star");
  EXPECT_TRUE(refused.picture);
  EXPECT_TRUE(refused.declare);
  EXPECT_EQ(boxes_, std::vector<std::string>{Message(CPopEftFileDeclare::kLoadError)});
  EXPECT_EQ(result, IDCANCEL);
}

// Every way out of the dialog while the real reader is held inside a
// package (as a reader that does not look at its stop) gives the window
// back at once: the modal loop returns and the dialog goes while the read
// is still held; nothing is shown or written. Let go, the read finds its
// stop set at its next piece and ends on its own thread.
TEST_F(PackageInstallDialogTest, ClosingTheDialogMidReadNeverWaitsForTheRead) {
  const std::string star = Write("star.eft", StarPackage(3, EpnPicture(300, 1)));
  struct Case {
    const char* what;
    std::function<void(CPopEftFileDeclare&)> leave;
  } cases[] = {
      {"cancel", [](CPopEftFileDeclare& d) { Click(d.m_cancel); }},
      {"close", [](CPopEftFileDeclare& d) { Click(d.m_close); }},
      {"escape", [](CPopEftFileDeclare&) { vs::testing::PressKey(VK_ESCAPE); }},
      {"the desktop's close", [](CPopEftFileDeclare& d) { vs::testing::CloseFromDesktop(&d); }},
      // As SIGTERM asks the program to end.
      {"the program's end", [](CPopEftFileDeclare&) { PostQuitMessage(0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> before = Tree(program_);
    Choose(star);
    auto held = HeldPackageRead::At(2);
    bool reading = false, held_when_gone = false;
    {
      CPopEftFileDeclare dialog(nullptr, context_.get());
      dialog.read_package = HeldPackageRead::Read(held);
      Run(dialog, {[&](CPopEftFileDeclare& d) {
            Click(d.m_open);
            ASSERT_TRUE(held->WaitHeld());
            reading = d.Reading();
            c.leave(d);
          }});
      EXPECT_FALSE(dialog.HasPackage());
    }
    held_when_gone = !held->returned;
    TakeQuit();
    held->go = true;
    EXPECT_TRUE(reading);
    EXPECT_TRUE(held_when_gone) << "the window came back only once the read had ended";
    ASSERT_TRUE(PackageReading::AllEndedWithin(std::chrono::seconds(20)));
    EXPECT_EQ(held->result, EFFECT_FILE_DAMAGED) << "the read was asked to stop";
    EXPECT_EQ(held->last_picture, 2u);
    vs::testing::PumpUntilIdle();
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(Tree(program_), before);
  }
}

// A package that takes the real reader long to read (as many progressive
// pictures of 1024 x 1024 as a package may hold, each of sixteen scans a
// component, every scan a pass over all the picture's blocks) closed as its
// first picture is read: the read is stopped before its end, by its stop
// and not by a bound.
TEST_F(PackageInstallDialogTest, ClosingTheDialogDuringALongReadStopsIt) {
  constexpr std::uint32_t kPictures = kMaxPackagePicturePixels / (1024 * 1024);
  const std::string picture = EpnFile(hostile_pictures::Jpeg(
      {.width = 1024, .height = 1024, .progression = hostile_pictures::Progression::kBands, .bands = 16}));
  Choose(Write("long.eft", StarPackage(kPictures, picture)));
  auto read = HeldPackageRead::At(0);  // never held
  std::string shown;
  {
    CPopEftFileDeclare dialog(nullptr, context_.get());
    dialog.read_package = HeldPackageRead::Read(read);
    Run(dialog, {[&](CPopEftFileDeclare& d) {
          Click(d.m_open);
          const std::string first = ProgressText(*context_, 1, kPictures);
          vs::testing::PumpUntil([&] { return Text(d.m_name) == first || read->returned; }, std::chrono::seconds(20));
          shown = Text(d.m_name);
          Click(d.m_cancel);
        }});
  }
  EXPECT_EQ(shown, ProgressText(*context_, 1, kPictures)) << "the read was under way when the dialog closed";
  ASSERT_TRUE(PackageReading::AllEndedWithin(std::chrono::seconds(60)));
  EXPECT_EQ(read->result, EFFECT_FILE_DAMAGED);
  EXPECT_NE(read->refusal.find("its check was stopped"), std::string::npos) << read->refusal;
  EXPECT_LT(read->last_picture, kPictures) << "stopped before its last picture";
  EXPECT_TRUE(boxes_.empty());
}

}  // namespace
