// Both effect plug-ins through the engine as the editor drives it: a
// timeline with one caption of every type and one image overlay of every
// kind, each in a time slot of its own over a plain clip, encoded to MP4.
// The file's frames, decoded by ffmpeg, show each one in its slot and none
// in the gaps between them.
#include <gtest/gtest.h>

#include <array>
#include <compare>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/run_program.h"
#include "com/bstr.h"
#include "com/creation.h"
#include "com/ptr.h"
#include "interfaces/timeline_editor.h"
#include "registry/scoped_registry.h"
#include "testing/module_registration.h"

namespace {
namespace fs = std::filesystem;

// At 10 frames a second one frame lasts 100 ms, so frame numbers below are milliseconds divided by
// 100.
constexpr int kW = 320, kH = 240, kFps = 10;
// A slot is five frames: four with the item and a fifth that must show the plain clip again.
constexpr LONG kSlot = 500, kShown = 400;  // each item shows for 400 ms of its 500 ms slot
constexpr LONG kEffectKindImageOverlay = 14;

// How much of the picture an item must change: Partial more than 0.4% but less than 90% of the
// pixels, Backdrop more than 90%, Nothing less than 0.05%.
enum class Look { Partial, Backdrop, Nothing };

// The tests fill this by position up to vert and set the later fields by name, so a field inserted
// among the first ones would shift their values.
struct Item {
  bool caption;  // else an image overlay
  LONG type;
  Look look;
  std::string text;  // caption text or picture path
  // The default left and top are the centre of the 320 by 240 frame.
  LONG left = 160, top = 120, right = 0, bottom = 0, horz = 0, vert = 0;
  LONG underline = 0, box = 0xFF00FF;
  double p1 = 0, p2 = 0, p3 = 0, p4 = 0;  // overlay parameters
  // A start of 0 or more makes Encode use both times; with -1 the end is ignored too.
  LONG start = -1, end = -1;              // its own times, else its slot
};

// Packs a point into one value, y in the high 16 bits and x in the low: Corner(100, 60) is 60 *
// 65536 + 100 = 3932260, which a double parameter holds exactly.
LONG Corner(LONG x, LONG y) { return (y << 16) | x; }

bool Ffmpeg(const std::vector<std::string>& arguments) {
  // -nostdin keeps ffmpeg from reading the test's input, and -y lets it overwrite a file without
  // asking.
  std::vector<std::string> argv{"ffmpeg", "-nostdin", "-loglevel", "error", "-y"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return vs::RunProgram(argv).exit_code == 0;
}

class EffectPluginsThroughTheEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    // The dummy driver removes the need for a sound device; the final 0 keeps a value already set
    // in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Registration has to come first, since the ProgID lookup and the object creation below depend
    // on it.
    for (const char* module : {"Vidrune.so", "VarnothEncoders.so", "Boxwright.so", "Glyphora.so", "Stampora.so"})
      ASSERT_TRUE(vs::testing::RegisterProgramModule(module)) << module;
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(u"Vidrune.TimelineEditor", &clsid), S_OK);
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_ITimelineEditor, editor_.PutVoid()), S_OK);
  }
  std::string File(const std::string& name) const { return registry_.Folder().File(name); }

  // The items over the clip, each in its slot, encoded to `out` as MP4.
  void Encode(const std::string& clip, const std::vector<Item>& items, LONG length, const std::string& out) {
    INT r = 0;
    LONG l = 0;
    editor_->put_VideoKBitrate(800);
    editor_->put_AudioKBitrate(64);
    editor_->put_SecondsPerKeyframe(1);
    ASSERT_EQ(editor_->SetVideoEncoder(vs::Bstr("H264").Get(), &r), S_OK);
    editor_->put_PreviewMode(0);
    ASSERT_EQ(editor_->InitEncoding(vs::Bstr(out).Get(), kFps, kW, kH, 44100, 2, 16, 90, &r), S_OK);
    ASSERT_EQ(editor_->AddVideoSourceFile(vs::Bstr(clip).Get(), 0, 0, 0, 0, length, 0, length, 0, 0, &r), S_OK);
    ASSERT_EQ(r, 1);
    // Captions and overlays are numbered separately, each from 0, whatever their order in the
    // list.
    int captions = 0, overlays = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
      const Item& it = items[i];
      // Without times of its own, item 3 runs from 1500 to 1900 ms.
      const LONG start = it.start >= 0 ? it.start : kSlot * static_cast<LONG>(i);
      const LONG end = it.start >= 0 ? it.end : start + kShown;
      if (it.caption) {
        ASSERT_EQ(editor_->AddGlyphora(captions++, 0, 0, start, end, it.type, vs::Bstr("Arial").Get(), 28, 0xFFFFFF,
                                       0, it.underline, 0xFF00FF, static_cast<ULONG>(it.box), it.left, it.top,
                                       it.right, it.bottom, it.horz, it.vert, vs::Bstr(it.text).Get(), &l),
                  S_OK);
      } else {
        ASSERT_EQ(editor_->AddEffect(overlays++, 0, 0, 0, start, end, kEffectKindImageOverlay, it.type,
                                     vs::Bstr(it.text).Get(), 0, it.p1, it.p2, it.p3, it.p4, 0, &l),
                  S_OK);
      }
      // Both add calls report success in l, apart from the HRESULT, so S_OK alone is not enough.
      ASSERT_EQ(l, 1) << it.type;
    }
    ASSERT_EQ(editor_->SetTimeline(&r), S_OK);
    ASSERT_EQ(r, 1);
    ASSERT_EQ(editor_->SetMP4Encoding(&r), S_OK);
    ASSERT_EQ(r, 1);
    // The position starts at -1 so that a getter that never writes it cannot look like a finished
    // encode.
    LONG duration = 0, position = -1;
    ASSERT_EQ(editor_->get_Duration(&duration), S_OK);
    ASSERT_EQ(duration, length);
    ASSERT_EQ(editor_->Run(&r), S_OK);
    // The limit turns a stuck encode into a failure at the position check below instead of an
    // endless wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < deadline) {
      editor_->get_CurrentPosition(&position);
      if (position >= duration) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The loop also ends on a position past the end, but only an exact match passes.
    ASSERT_EQ(position, duration);
    ASSERT_EQ(editor_->Stop(&r), S_OK);
    editor_->pv_Close();
    ASSERT_EQ(editor_->ReleaseTimeline(&r), S_OK);
  }

  // Every frame of the file, as RGB, decoded by ffmpeg.
  std::vector<unsigned char> Frames(const std::string& file) const {
    const std::string raw = file + ".rgb";
    EXPECT_TRUE(Ffmpeg({"-i", file, "-f", "rawvideo", "-pix_fmt", "rgb24", raw}));
    std::ifstream in(raw, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A whole frame is 320 * 240 * 3 = 230400 bytes; a remainder would mean another frame size or
    // a cut file.
    EXPECT_EQ(bytes.size() % (static_cast<std::size_t>(kW) * kH * 3), 0u);
    return bytes;
  }

  // Declared before the editor so that it is destroyed after it: the editor's object is released
  // while the registry is still in place.
  vs::ScopedRegistry registry_;
  ComPtr<ITimelineEditor> editor_;
};

// The effect data as the engine client names it: the program folder, then
// the data folders written with backslashes.
std::string Data(const std::string& windows_path) { return std::string(VISTREL_PROGRAM_DIR) + "/" + windows_path; }

TEST_F(EffectPluginsThroughTheEngine, EveryCaptionTypeAndOverlayKindAppearsInItsSlot) {
  const std::string clip = File("plain.mp4"), logo = File("logo.png"), out = File("effects.mp4");
  // Joins the parts of a composite caption, a picture path and then its words, into the single
  // text argument.
  const std::string sep = "##ZENT##ARIL##";
  const std::string balloon = Data("effect_data\\text_data\\text_balloon_data\\balloon00\\balloon00_1.epn");
  std::vector<Item> items;
  // The order of the list fixes the slots, so an item added in the middle moves all later ones by
  // 500 ms.
  for (LONG type : {1000, 1001, 1002, 1003, 1004, 2000, 2001, 2002, 2003, 2004})
    items.push_back({true, type, Look::Partial, "Caption"});
  for (LONG type = 3000; type <= 3006; ++type) {
    items.push_back({true, type, Look::Backdrop, "Title"});
    // Red is in the low byte, so this is (128, 0, 0). It differs from the plain clip's red of 48
    // by 80, enough to count as changed.
    items.back().box = 0x000080;
  }
  items.push_back({true, 4000, Look::Partial, logo, 40, 40, 200, 150});
  items.back().box = 0;  // opaque
  items.push_back({true, 4001, Look::Partial,
                   Data("effect_data\\text_data\\text_news_data\\news00.epn") + sep + "News" + sep + "Today", 0, 60,
                   0, 200, 1});
  items.push_back({true, 4002, Look::Partial, balloon + sep + "Hello", 40, 40, 200, 150});
  items.push_back({true, 4003, Look::Partial, balloon + sep + "Hello", 40, 40, 200, 150});
  items.back().box = 0xFFFFFF;  // no tint
  // Takes the same arguments as 4002, yet is expected to be accepted and to draw nothing.
  items.push_back({true, 4004, Look::Nothing, balloon + sep + "Hello", 40, 40, 200, 150});
  items.push_back({true, 4005, Look::Partial,
                   Data("effect_data\\text_data\\text_action_data\\action00.epn") + sep + "Bang", 20, 40, 120, 140});
  items.push_back({false, 1000, Look::Partial, Data("effect_data\\image_data\\image_frame_data\\frame00.epn")});
  items.push_back({false, 2000, Look::Partial, Data("effect_data\\image_data\\image_ani_data\\anim00.epn")});
  items.back().p1 = 12;
  items.back().p2 = 2;
  items.push_back({false, 3000, Look::Partial, Data("effect_data\\image_data\\image_shape_data\\heart.epn")});
  // The two corners span a square of 120 by 120 pixels.
  items.back().p1 = Corner(100, 60);
  items.back().p2 = Corner(220, 180);
  items.back().p3 = 1 | (10 << 16);  // turning
  items.back().p4 = 0xFFFFFF;
  // The 26 items, 23 captions and 3 overlays, make 13000 ms.
  const LONG length = kSlot * static_cast<LONG>(items.size());

  // The division drops the fraction and one second is added, so 13000 ms gets a 14 s clip that
  // outlasts the timeline.
  ASSERT_TRUE(Ffmpeg({"-f", "lavfi", "-i",
                      "color=c=0x305070:s=" + std::to_string(kW) + "x" + std::to_string(kH) + ":r=10:d=" +
                          std::to_string(length / 1000 + 1),
                      "-c:v", "libx264", "-g", "10", clip}));
  ASSERT_TRUE(Ffmpeg({"-f", "lavfi", "-i", "color=c=yellow:s=80x60", "-frames:v", "1", logo}));

  Encode(clip, items, length, out);
  // A failed ASSERT in Encode leaves only Encode, so the test has to stop itself here.
  if (HasFatalFailure()) return;
  const std::vector<unsigned char> bytes = Frames(out);
  const std::size_t frame_bytes = static_cast<std::size_t>(kW) * kH * 3;
  // Guards the indexing below: 13000 ms needs 130 frames, and the last one read, at 12900 ms, is
  // number 129.
  ASSERT_GE(bytes.size() / frame_bytes, static_cast<std::size_t>(length / 100));
  // The share of a frame's pixels that stand out from the plain clip.
  auto changed = [&](LONG ms) {
    const unsigned char* f = bytes.data() + static_cast<std::size_t>(ms / 100) * frame_bytes;
    // The clip's colour 0x305070 by channel. A difference of up to 40 is put down to lossy
    // encoding and colour conversion.
    const int plain[3] = {0x30, 0x50, 0x70};
    std::size_t count = 0;
    for (std::size_t p = 0; p < static_cast<std::size_t>(kW) * kH; ++p)
      for (int c = 0; c < 3; ++c)
        if (std::abs(f[p * 3 + c] - plain[c]) > 40) {
          ++count;
          // One differing channel is enough, and leaving the loop counts the pixel only once.
          break;
        }
    return static_cast<double>(count) / (kW * kH);
  };
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Item& it = items[i];
    const LONG start = kSlot * static_cast<LONG>(i);
    SCOPED_TRACE((it.caption ? "caption " : "overlay ") + std::to_string(it.type));
    // Samples the middle of the shown time and the first frame after it: for item 1, frames 7 and
    // 9.
    const double during = changed(start + 200), gap = changed(start + kShown);
    switch (it.look) {
      case Look::Backdrop: EXPECT_GT(during, 0.9); break;
      case Look::Partial:
        EXPECT_GT(during, 0.004);
        EXPECT_LT(during, 0.9);
        break;
      case Look::Nothing: EXPECT_LT(during, 0.0005); break;
    }
    // Of 76800 pixels at most 38 may differ, so an item that lingers past its end time fails.
    EXPECT_LT(gap, 0.0005);
  }
}

// An opening title with a frame picture and a yellow shape laid over its
// time, and a caption: the file shows the frame's border and the shape in
// the colour picked over the title's backdrop, with the caption over all.
TEST_F(EffectPluginsThroughTheEngine, PicturesOverATitleShowInTheFileInTheirColours) {
  const std::string clip = File("plain.mp4"), out = File("titled.mp4");
  const LONG length = 2000;
  std::vector<Item> items;
  items.push_back({true, 3000, Look::Backdrop, "Opening"});
  items.back().box = 0x000080;  // a dark red backdrop
  items.push_back({false, 1000, Look::Partial, Data("effect_data\\image_data\\image_frame_data\\frame00.epn")});
  items.push_back({false, 3000, Look::Partial, Data("effect_data\\image_data\\image_shape_data\\heart.epn")});
  items.back().p1 = Corner(180, 120);
  items.back().p2 = Corner(280, 220);
  items.back().p4 = 0x00FFFF;  // yellow, red in the low byte
  items.push_back({true, 1000, Look::Partial, "Caption", 160, 40});
  // Shared times replace the slots, so all four items overlap for the whole 2 s.
  for (Item& it : items) it.start = 0, it.end = length;
  ASSERT_TRUE(Ffmpeg({"-f", "lavfi", "-i", "color=c=0x305070:s=320x240:r=10:d=3", "-c:v", "libx264", clip}));
  Encode(clip, items, length, out);
  if (HasFatalFailure()) return;
  const std::vector<unsigned char> bytes = Frames(out);
  const std::size_t frame_bytes = static_cast<std::size_t>(kW) * kH * 3;
  // Allows fewer than the nominal 20 frames but still covers frame 10, which is read next.
  ASSERT_GE(bytes.size() / frame_bytes, 15u);
  const unsigned char* frame = bytes.data() + 10 * frame_bytes;  // at 1 s
  auto pixel = [&](int x, int y) {
    // Rows run from the top, three bytes a pixel: (230, 168) starts at (168 * 320 + 230) * 3 =
    // 161970.
    const unsigned char* p = frame + (static_cast<std::size_t>(y) * kW + x) * 3;
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  // Each channel may be off by 24, as the encode does not keep colours exactly.
  auto near = [](std::array<int, 3> seen, std::array<int, 3> want) {
    for (int c = 0; c < 3; ++c)
      if (std::abs(seen[c] - want[c]) > 24) return false;
    return true;
  };
  // The shape's point lies near the centre of its box, x 180 to 280 and y 120 to 220; the
  // backdrop's point lies outside that box.
  const std::array<int, 3> border = pixel(12, 120), shape = pixel(230, 168), backdrop = pixel(60, 200);
  EXPECT_TRUE(near(border, {241, 165, 36})) << "the frame's border: " << border[0] << "," << border[1] << ","
                                            << border[2];
  EXPECT_TRUE(near(shape, {255, 255, 0})) << "the shape: " << shape[0] << "," << shape[1] << "," << shape[2];
  EXPECT_TRUE(near(backdrop, {128, 0, 0})) << "the backdrop: " << backdrop[0] << "," << backdrop[1] << ","
                                           << backdrop[2];
}

}  // namespace
