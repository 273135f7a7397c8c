// The effect package install dialog on the headless back-end, over a copy
// of the generated effect folders: the sample packages chosen through the
// chooser and installed (name, size and picture shown, files written, the
// library and a library read again at a restart holding the effect), a
// package already installed, damaged and unsafe packages refused with their
// messages and nothing written, a package the library refuses taken back,
// and the chooser cancelled. An install onto a file system that refuses the
// writes says the files could not be made and leaves nothing. (What the
// dialog does while a package is read: package_install_reading_test.cpp.)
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
#include "model/tests/file_size_limit.h"
#include "model/tests/hostile_pictures.h"
#include "package_install_dialog_fixture.h"
#include "ui/toolkit/skin_face.h"
#include "ui/toolkit/skin_image.h"

using namespace package_install_dialog;

namespace {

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
    const char* logged_why = nullptr;  // in the refusal's log line: which check refused which data file
  } cases[] = {
      {"wrong magic", with([](PackageRecipe& s) { s.magic = "other_file_zentaril"; }), 34, 0},
      {"truncated", whole.substr(0, whole.size() - 2), 34, 0},
      {"a clip claiming more bytes than there are", with([](PackageRecipe& s) { s.clipSizeDelta = 4096; }), 34, 0},
      {"an effect installed already", with([&](PackageRecipe& s) { s.clip = BuildClipFile(installed_spec); }), 35, 0},
      {"a data file named ../x", with([](PackageRecipe& s) { s.data[0].first = "../x"; }), 34, 0},
      {"a data file named /etc/x", with([](PackageRecipe& s) { s.data[0].first = "/etc/x"; }), 34, 0},
      {"a data file with a backslash", with([](PackageRecipe& s) { s.data[0].first = "a\\x"; }), 34, 0},
      {"a data file that is no picture",
       with([](PackageRecipe& s) { s.data[0].second = "abc"; }),
       34,
       0,
       {},
       ": data file 1 \""},
      {"a data picture cut short",
       with([](PackageRecipe& s) { s.data[0].second.resize(s.data[0].second.size() * 2 / 3); }), 34, 0},
      // Well formed, but far more than an effect can use.
      {"a data picture of 11585 x 11585 pixels in 131 KB",
       with([](PackageRecipe& s) { s.data[0].second = EpnFile(hostile_pictures::GreyPng(11585, 11585)); }),
       34,
       0,
       {},
       ": data file 1 \""},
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
    if (c.logged_why) {
      EXPECT_TRUE(!logged.empty() && logged[0].find(c.logged_why) != std::string::npos)
          << ::testing::PrintToString(logged);
    }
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
