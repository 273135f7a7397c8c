// The effect package install dialog on the headless back-end, over a copy
// of the generated effect folders: the sample packages chosen through the
// chooser and installed (name, size and picture shown, files written, the
// library and a library read again at a restart holding the effect), a
// package already installed, damaged and unsafe packages refused with their
// messages and nothing written, a package the library refuses taken back,
// and the chooser cancelled. A package is read off the window's thread:
// meanwhile the dialog shows the wait cursor, keeps Open and Install from
// use and answers its messages, and closing it stops the read. An install
// onto a file system that refuses the writes says the files could not be
// made and leaves nothing.
#include "ui/dialogs/pop_eft_file_declare.h"
#include "ui/panels/clips/clip_drawing.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/log.h"
#include "effects/define_effect.h"
#include "modal_steps.h"
#include "model/tests/effect_file_builder.h"
#include "model/tests/file_size_limit.h"
#include "model/tests/hostile_pictures.h"
#include "ui/toolkit/skin_face.h"
#include "ui/toolkit/skin_image.h"
#include "ui/toolkit/tests/ui_fixture.h"
#include "win/dialog_service.h"

namespace fs = std::filesystem;
using vs::testing::ClickWindow;
using vs::testing::PumpUntilIdle;

namespace {

const std::string kPrograms = std::string(VISTREL_PROGRAM_DIR) + "/";

// Every file and folder below a folder, relative to it.
std::vector<std::string> Tree(const fs::path& root) {
  std::vector<std::string> found;
  for (const auto& e : fs::recursive_directory_iterator(root)) found.push_back(fs::relative(e.path(), root).string());
  std::sort(found.begin(), found.end());
  return found;
}

// A shape effect no program folder holds, with its data file spark.epn.
ClipFileRecipe StarShape() {
  ClipFileRecipe shape;
  shape.major = 1, shape.minor = 3;
  shape.texts[0] = "Star", shape.texts[1] = "Star.ica", shape.texts[3] = "spark.epn";
  shape.id = 987654321;
  shape.thumbnail = PackedDib24(4, 4, 0, 0, 255);
  return shape;
}

// A package read that waits until the test lets it go on (then it reads the
// package), the dialog asks it to stop, or ten seconds pass (so that a read
// on the window's own thread ends the test instead of holding it).
struct HeldRead {
  std::atomic<bool> go{false}, started{false}, stopped{false};
  PackageReading::Read Read() {
    return [this](CEffectPackageReader& reader, const std::string& path, const std::atomic<bool>& stop) -> int {
      started = true;
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (!go && !stop && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (stop) {
        stopped = true;
        return EFFECT_FILE_DAMAGED;
      }
      return OpenEffectPackage(reader, path, &stop);
    };
  }
};

class PackageInstallDialogTest : public HeadlessUiTest {
 protected:
  void SetUp() override {
    HeadlessUiTest::SetUp();
    std::string pattern = (fs::temp_directory_path() / "vistrel-declare-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    program_ = root_.string() + "/program/";
    fs::create_directories(program_);
    for (const char* folder : {"effect_clip", "effect_data"})
      fs::copy(kPrograms + folder, program_ + folder, fs::copy_options::recursive);
    packages_ = root_ / "packages";
    fs::create_directories(packages_);
    library_ = std::make_unique<CDefineEffect>(program_);
    ASSERT_EQ(library_->LoadEffectLibrary(), 1);
    context_ = std::make_unique<AppContext>(kPrograms, "Vistrel");
    context_->SetEffectLibrary(library_.get());
    vs::SetDialogService(&chooser_);
  }
  void TearDown() override {
    vs::SetDialogService(nullptr);
    context_.reset();
    library_.reset();
    fs::remove_all(root_);
    HeadlessUiTest::TearDown();
  }

  std::string Sample(const char* name) const { return kPrograms + "effect_package/" + name; }
  std::string Write(const std::string& name, const std::string& bytes) const {
    const fs::path path = packages_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  void Choose(const std::string& path) { chooser_.file_answers.push_back({true, {path}, 1}); }
  std::string Message(unsigned number) const { return context_->LangText("pop_msg", PopMessageKey(number)); }

  // Runs the dialog modally with the steps (modal_steps.h); its result.
  static constexpr int kLeftOpen = ModalSteps<CPopEftFileDeclare>::kLeftOpen;
  INT_PTR Run(CPopEftFileDeclare& dialog, std::vector<ModalSteps<CPopEftFileDeclare>::Step> steps) {
    ModalSteps<CPopEftFileDeclare> player;
    const INT_PTR result = player.Run(std::move(steps), [&] { return dialog.DoModal(); });
    boxes_ = player.Boxes();
    return result;
  }
  static void Click(CWnd& button) {
    RECT r;
    button.GetClientRect(&r);
    ClickWindow(&button, RectWidth(r) / 2, RectHeight(r) / 2);
  }
  static std::string Text(const CWnd& edit) { return edit.GetWindowText(); }

  fs::path root_, packages_;
  std::string program_;
  std::unique_ptr<CDefineEffect> library_;
  std::unique_ptr<AppContext> context_;
  vs::AnsweringDialogService chooser_;
  std::vector<std::string> boxes_;
};

TEST_F(PackageInstallDialogTest, SamplePackagesShowAndInstallIntoTheirCategoryAndSurviveARestart) {
  struct Case {
    const char* package;
    int category;
    const char* name;
    const char* effect;
    std::vector<std::string> written;  // below the program folder
  } cases[] = {
      {"Bubble Balloon.eft", TEXT_BALLOON, "Bubble Balloon", "Bubble",
       {"effect_clip/text_clip/text_balloon_clip/text_balloon_90.lca", "effect_data/text_data/text_balloon_data/bubble"}},
      {"Diamond Shape.eft", IMAGE_SHAPE, "Diamond Shape", "Diamond",
       {"effect_clip/image_clip/image_shape_clip/image_shape_90.ica",
        "effect_data/image_data/image_shape_data/diamond.epn"}},
      {"Wipe Box.eft", TRANS_BASE, "Wipe Box", "Wipe Box", {"effect_clip/trans_clip/trans_base_clip/trans_base_90.sca"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.package);
    const int count = library_->Count(c.category);
    CEffectPackageReader reader;
    ASSERT_EQ(OpenEffectPackage(reader, Sample(c.package)), 0);
    const std::uint64_t size = GetPackageTotalSize(reader);
    Choose(Sample(c.package));
    CPopEftFileDeclare dialog(nullptr, context_.get());
    std::string name, size_text, effect;
    COLORREF shown = vs::CLR_INVALID, expected = vs::CLR_INVALID;
    int frame_seen = 0, frame_wrong = 0;
    bool declare_before = true;
    const INT_PTR result = Run(dialog, {
        [&](CPopEftFileDeclare& d) { declare_before = d.m_declare.IsWindowEnabled(); Click(d.m_open); },
        [&](CPopEftFileDeclare& d) {
          name = Text(d.m_name), size_text = Text(d.m_size), effect = Text(d.m_effectName);
          ASSERT_FALSE(d.Picture().IsNull());
          expected = d.Picture().GetPixel(d.Picture().Width() / 2, d.Picture().Height() / 2);
          const vs::Bitmap pixels = vs::testing::WindowPixels(&d);
          shown = pixels.GetPixel(CPopEftFileDeclare::kPicturePoint.x + d.Picture().Width() / 2,
                                  CPopEftFileDeclare::kPicturePoint.y + d.Picture().Height() / 2);
          // The frame's own pixels along its middle row, left of the picture.
          const vs::Bitmap frame = FirstSkinImage(context_->SkinFolder("def") + "def_eft_declare.KUB");
          ASSERT_FALSE(frame.IsNull());
          const POINT at = CPopEftFileDeclare::kFramePoint;
          for (int x = 0; x < CPopEftFileDeclare::kPicturePoint.x - at.x; ++x)
            if (const COLORREF c = frame.GetPixel(x, frame.Height() / 2); c != SkinImageKeyColor) {
              ++frame_seen;
              frame_wrong += pixels.GetPixel(at.x + x, at.y + frame.Height() / 2) != c;
            }
          Click(d.m_declare);
        }});
    EXPECT_EQ(result, IDOK);
    EXPECT_FALSE(declare_before) << "nothing to install before a package is read";
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(size_text, std::to_string(size) + " bytes");
    EXPECT_EQ(effect, c.effect);
    EXPECT_EQ(shown, expected) << "the package's picture inside its frame";
    EXPECT_GT(frame_seen, 0);
    EXPECT_EQ(frame_wrong, 0) << "the frame round the picture";
    EXPECT_EQ(dialog.m_nCategoryCode, c.category);
    ASSERT_EQ(library_->Count(c.category), count + 1);
    EXPECT_EQ(library_->GetName(c.category, count), c.effect);
    for (const std::string& path : c.written) EXPECT_TRUE(fs::exists(program_ + path)) << path;
    CDefineEffect restarted(program_);
    ASSERT_EQ(restarted.LoadEffectLibrary(), 1);
    EXPECT_EQ(restarted.Count(c.category), count + 1);
    EXPECT_EQ(restarted.IsEffectInstalled(c.category, reader.m_pBody->m_pClipReader->m_pBody->m_llEffectId), 1);
  }
  ASSERT_EQ(chooser_.file_requests.size(), 3u);
  ASSERT_EQ(chooser_.file_requests[0].filters.size(), 1u);
  EXPECT_EQ(chooser_.file_requests[0].filters[0].patterns, std::vector<std::string>{"*.eft"});
}

TEST_F(PackageInstallDialogTest, RefusedPackagesSayWhyAndWriteNothing) {
  const ClipFileRecipe shape = StarShape();
  const std::string clip = BuildClipFile(shape);
  const PackageRecipe good{.clipName = "Star.ica", .clip = clip, .data = {{"spark.epn", EpnPicture(3, 1)}}};
  auto with = [&](const std::function<void(PackageRecipe&)>& change) {
    PackageRecipe package = good;
    change(package);
    return BuildPackage(package);
  };
  const std::string whole = BuildPackage(good);
  ClipFileRecipe installed_spec = shape;
  installed_spec.id = library_->GetId(IMAGE_SHAPE, 0);
  ClipFileRecipe no_data_spec = shape;
  no_data_spec.texts[3] = "missing.epn";
  // The reader itself refuses data names that are not plain file names.
  // A package whose last data picture lies past what is read at once (its
  // data files are then copied from the file), and a change to the file
  // after it was read: bytes in the middle of that picture overwritten.
  std::ifstream in(kPrograms + "effect_data/image_data/image_shape_data/star.epn", std::ios::binary);
  const std::string picture((std::istreambuf_iterator<char>(in)), {});
  ASSERT_GT(picture.size(), 100u);
  const std::string large =
      with([&](PackageRecipe& s) { s.data = {{"big.epn", EpnPicture(1200 * 1024, 1)}, {"spark.epn", picture}}; });
  const auto damage_last_picture = [&](const std::string& path) {
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(static_cast<std::streamoff>(large.size() - picture.size() / 2));
    file.write("\x5A\xA5\x5A\xA5\x5A\xA5\x5A\xA5", 8);
  };
  struct Case {
    const char* what;
    std::string bytes;
    unsigned read_message;     // 0: read and shown
    unsigned declare_message;  // after Install, when shown; 0: none (the library refused it)
    std::function<void(const std::string&)> meanwhile = {};  // done to the file before Install
  } cases[] = {
      {"wrong magic", with([](PackageRecipe& s) { s.magic = "other_file_zentaril"; }), 34, 0},
      {"truncated", whole.substr(0, whole.size() - 2), 34, 0},
      {"a clip claiming more bytes than there are", with([](PackageRecipe& s) { s.clipSizeDelta = 4096; }), 34, 0},
      {"an effect installed already", with([&](PackageRecipe& s) { s.clip = BuildClipFile(installed_spec); }), 35, 0},
      {"a data file named ../x", with([](PackageRecipe& s) { s.data[0].first = "../x"; }), 34, 0},
      {"a data file named /etc/x", with([](PackageRecipe& s) { s.data[0].first = "/etc/x"; }), 34, 0},
      {"a data file with a backslash", with([](PackageRecipe& s) { s.data[0].first = "a\\x"; }), 34, 0},
      {"a data file that is no picture", with([](PackageRecipe& s) { s.data[0].second = "abc"; }), 34, 0},
      {"a data picture cut short",
       with([](PackageRecipe& s) { s.data[0].second.resize(s.data[0].second.size() * 2 / 3); }), 34, 0},
      // Well formed, but far more than an effect can use.
      {"a data picture of 11585 x 11585 pixels in 131 KB",
       with([](PackageRecipe& s) { s.data[0].second = EpnFile(hostile_pictures::GreyPng(11585, 11585)); }), 34, 0},
      {"a progressive JPEG data picture with its last scan written 200 times more", with([](PackageRecipe& s) {
         s.data[0].second = EpnFile(hostile_pictures::RepeatLastScan(hostile_pictures::Jpeg({}), 200));
       }),
       34, 0},
      {"a data sub-folder named ../x", with([&](PackageRecipe& s) {
         ClipFileRecipe up = shape;
         up.texts[3] = "../x";
         s.clip = BuildClipFile(up), s.subFolder = 1;
       }),
       0, 36},
      {"a clip file named otherwise than its record", with([](PackageRecipe& s) { s.clipName = "Other.ica"; }), 0, 0},
      {"a clip file of another category's extension", with([&](PackageRecipe& s) {
         ClipFileRecipe other = shape;
         other.texts[1] = "Star.lca";
         s.clipName = "Star.lca", s.clip = BuildClipFile(other);
       }),
       0, 0},
      {"an effect whose data is not in the package",
       with([&](PackageRecipe& s) { s.clip = BuildClipFile(no_data_spec), s.data.clear(); }), 0, 0},
      // Found damaged only at Install: the damaged package's message.
      {"a data picture damaged in the file after the reading", large, 0, 34, damage_last_picture},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> before = Tree(program_);
    const int count = library_->Count(IMAGE_SHAPE);
    const std::string path = Write("bad.eft", c.bytes);
    Choose(path);
    std::vector<std::string> logged;
    vs::ScopedLogSink sink([&](const vs::LogLine& line) {
      if (line.level == vs::LogLevel::Error && line.module == "effect install") logged.push_back(line.text);
    });
    CPopEftFileDeclare dialog(nullptr, context_.get());
    bool shown = false;
    const INT_PTR result = Run(dialog, {
        [&](CPopEftFileDeclare& d) { Click(d.m_open); },
        [&](CPopEftFileDeclare& d) {
          shown = d.HasPackage();
          EXPECT_EQ(d.m_declare.IsWindowEnabled() != FALSE, shown);
          if (c.meanwhile) c.meanwhile(path);
          if (shown) Click(d.m_declare);
        }});
    const unsigned message = c.read_message ? c.read_message : c.declare_message;
    EXPECT_EQ(boxes_, message ? std::vector<std::string>{Message(message)} : std::vector<std::string>{});
    EXPECT_EQ(shown, c.read_message == 0);
    EXPECT_EQ(result, shown ? IDCANCEL : kLeftOpen);
    EXPECT_EQ(Tree(program_), before) << "nothing written, nothing left";
    EXPECT_EQ(library_->Count(IMAGE_SHAPE), count);
    // Each refusal but the already installed effect leaves its cause in the log.
    EXPECT_EQ(logged.size(), c.read_message == 35 ? 0u : 1u) << ::testing::PrintToString(logged);
  }
}

TEST_F(PackageInstallDialogTest, ABrokenPackageAfterAGoodOneKeepsTheGoodOne) {
  Choose(Sample("Diamond Shape.eft"));
  Choose(Write("bad.eft", "not a package"));
  const int count = library_->Count(IMAGE_SHAPE);
  CPopEftFileDeclare dialog(nullptr, context_.get());
  std::string name;
  const INT_PTR result = Run(dialog, {
      [&](CPopEftFileDeclare& d) { Click(d.m_open); },
      [&](CPopEftFileDeclare& d) { Click(d.m_open); },
      [&](CPopEftFileDeclare& d) {
        name = Text(d.m_name);
        Click(d.m_declare);
      }});
  EXPECT_EQ(boxes_, std::vector<std::string>{Message(34)});
  EXPECT_EQ(name, "Diamond Shape");
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(library_->Count(IMAGE_SHAPE), count + 1);
}

// A second valid package read after a first takes its place whole: name,
// size, effect name, picture and category; Install installs the second.
TEST_F(PackageInstallDialogTest, ASecondValidPackageReplacesTheFirst) {
  CEffectPackageReader second;
  ASSERT_EQ(OpenEffectPackage(second, Sample("Bubble Balloon.eft")), 0);
  const std::uint64_t size = GetPackageTotalSize(second);
  Choose(Sample("Diamond Shape.eft"));
  Choose(Sample("Bubble Balloon.eft"));
  const int shapes = library_->Count(IMAGE_SHAPE), balloons = library_->Count(TEXT_BALLOON);
  CPopEftFileDeclare dialog(nullptr, context_.get());
  struct Shown {
    std::string name, size, effect;
    int category;
    std::vector<COLORREF> samples;
  } first{}, then{};
  // A picture's pixels at the same nine places of its width and height.
  auto samples = [](const vs::Bitmap& p) {
    std::vector<COLORREF> at;
    for (int j = 1; j <= 3; ++j)
      for (int i = 1; i <= 3; ++i) at.push_back(p.IsNull() ? vs::CLR_INVALID : p.GetPixel(p.Width() * i / 4, p.Height() * j / 4));
    return at;
  };
  auto shown = [&](CPopEftFileDeclare& d) {
    return Shown{Text(d.m_name), Text(d.m_size), Text(d.m_effectName), d.m_nCategoryCode, samples(d.Picture())};
  };
  const INT_PTR result = Run(dialog, {
      [&](CPopEftFileDeclare& d) { Click(d.m_open); },
      [&](CPopEftFileDeclare& d) {
        first = shown(d);
        Click(d.m_open);
      },
      [&](CPopEftFileDeclare& d) {
        then = shown(d);
        Click(d.m_declare);
      }});
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(first.name, "Diamond Shape");
  EXPECT_EQ(first.category, IMAGE_SHAPE);
  EXPECT_EQ(then.name, "Bubble Balloon");
  EXPECT_EQ(then.size, std::to_string(size) + " bytes");
  EXPECT_EQ(then.effect, "Bubble");
  EXPECT_EQ(then.category, TEXT_BALLOON);
  ASSERT_NE(second.m_pBody->m_hThumbnail, nullptr);
  const vs::Bitmap thumbnail = BitmapOf(*second.m_pBody->m_hThumbnail);
  EXPECT_EQ(then.samples, samples(thumbnail)) << "its picture";
  EXPECT_NE(then.samples, first.samples) << "the samples' pictures differ, so the first one's is gone";
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dialog.m_nCategoryCode, TEXT_BALLOON);
  EXPECT_EQ(library_->Count(TEXT_BALLOON), balloons + 1);
  EXPECT_EQ(library_->Count(IMAGE_SHAPE), shapes) << "the first package is not installed";
}

TEST_F(PackageInstallDialogTest, CancelInTheChooserChangesNothingAndEveryWayOutCancels) {
  struct Case {
    const char* what;
    std::function<void(CPopEftFileDeclare&)> leave;
    INT_PTR result;
  } cases[] = {
      {"cancel", [](CPopEftFileDeclare& d) { Click(d.m_cancel); }, IDCANCEL},
      {"close", [](CPopEftFileDeclare& d) { Click(d.m_close); }, IDCANCEL},
      {"escape", [](CPopEftFileDeclare&) { vs::testing::PressKey(VK_ESCAPE); }, IDCANCEL},
      {"enter does nothing", [](CPopEftFileDeclare&) { vs::testing::PressKey(VK_RETURN); }, kLeftOpen},
      {"install with nothing read does nothing", [](CPopEftFileDeclare& d) { d.OnDeclare(); }, kLeftOpen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> before = Tree(program_);
    CPopEftFileDeclare dialog(nullptr, context_.get());
    bool read = true;
    const INT_PTR result = Run(dialog, {
        [&](CPopEftFileDeclare& d) { Click(d.m_open); },  // the chooser answers cancel
        [&](CPopEftFileDeclare& d) {
          read = d.HasPackage() || !Text(d.m_name).empty() || d.m_declare.IsWindowEnabled();
          c.leave(d);
        }});
    EXPECT_FALSE(read);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(dialog.m_nCategoryCode, -1);
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(Tree(program_), before);
  }
}

// While a package is read the dialog shows the wait cursor wherever the
// pointer goes on it, Open and Install cannot be used (not even for the
// package shown before), and it answers its messages: it paints, posted
// work runs. Once read, the package shows, the controls are usable again
// and the cursor is the arrow's.
TEST_F(PackageInstallDialogTest, WhileAPackageIsReadTheDialogShowsItWaitsAndAnswers) {
  const HCURSOR wait = LoadCursor(nullptr, IDC_WAIT);
  Choose(Sample("Diamond Shape.eft"));
  Choose(Sample("Bubble Balloon.eft"));
  HeldRead held;
  CPopEftFileDeclare dialog(nullptr, context_.get());
  dialog.read_package = held.Read();
  struct Seen {
    bool reading = false, open = true, declare = true, waits = false, painted = false, posted = false;
    std::string name;
  } during, after;
  const INT_PTR result = Run(
      dialog,
      {[&](CPopEftFileDeclare& d) {
         held.go = true;  // the first package is read at once
         Click(d.m_open);
       },
       [&](CPopEftFileDeclare& d) {
         held.go = false, held.started = false;
         Click(d.m_open);
         ASSERT_TRUE(vs::testing::PumpUntil([&] { return held.started.load(); }, std::chrono::seconds(10)));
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
         PumpUntilIdle();
         during.posted = ran;
         during.painted = !vs::testing::WindowPixels(&d).IsNull();
         during.name = Text(d.m_name);
         held.go = true;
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
  EXPECT_EQ(during.name, "Diamond Shape") << "the package shown before stays while the next is read";
  EXPECT_FALSE(after.reading);
  EXPECT_TRUE(after.open);
  EXPECT_TRUE(after.declare);
  EXPECT_FALSE(after.waits);
  EXPECT_EQ(after.name, "Bubble Balloon");
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dialog.m_nCategoryCode, TEXT_BALLOON);
}

// Closing the dialog while a package is read closes it at once: the read
// is asked to stop and the dialog waits for it as it goes; nothing is shown
// or written.
TEST_F(PackageInstallDialogTest, ClosingTheDialogWhileAPackageIsReadStopsTheRead) {
  struct Case {
    const char* what;
    std::function<void(CPopEftFileDeclare&)> leave;
  } cases[] = {
      {"cancel", [](CPopEftFileDeclare& d) { Click(d.m_cancel); }},
      {"close", [](CPopEftFileDeclare& d) { Click(d.m_close); }},
      {"escape", [](CPopEftFileDeclare&) { vs::testing::PressKey(VK_ESCAPE); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> before = Tree(program_);
    Choose(Sample("Diamond Shape.eft"));
    HeldRead held;
    INT_PTR result = 0;
    bool reading = false;
    {
      CPopEftFileDeclare dialog(nullptr, context_.get());
      dialog.read_package = held.Read();
      result = Run(dialog, {[&](CPopEftFileDeclare& d) {
                     Click(d.m_open);
                     ASSERT_TRUE(vs::testing::PumpUntil([&] { return held.started.load(); }, std::chrono::seconds(10)));
                     reading = d.Reading();
                     c.leave(d);
                   }});
      EXPECT_FALSE(dialog.HasPackage());
    }
    EXPECT_TRUE(reading);
    EXPECT_TRUE(held.stopped) << "the read was stopped, not left running";
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(Tree(program_), before);
  }
}

// A file system that refuses the install's writes (a full disk; here each
// file the process writes is held to 100 bytes) makes the install fail as
// one whose files cannot be made, not as a damaged package, and nothing of
// it stays.
TEST_F(PackageInstallDialogTest, AnInstallOntoAFileSystemThatRefusesTheWritesLeavesNothing) {
  Choose(Sample("Bubble Balloon.eft"));
  const std::vector<std::string> before = Tree(program_);
  const int count = library_->Count(TEXT_BALLOON);
  CPopEftFileDeclare dialog(nullptr, context_.get());
  bool held = false;
  const INT_PTR result = Run(dialog, {[&](CPopEftFileDeclare& d) { Click(d.m_open); },
                                      [&](CPopEftFileDeclare& d) {
                                        const FileSizeLimit limit(100);
                                        held = limit.Held();
                                        Click(d.m_declare);
                                      }});
  ASSERT_TRUE(held);
  EXPECT_EQ(boxes_, std::vector<std::string>{Message(CPopEftFileDeclare::kFileMakeError)});
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(Tree(program_), before) << "nothing written, no temporary left";
  EXPECT_EQ(library_->Count(TEXT_BALLOON), count);
}

}  // namespace
