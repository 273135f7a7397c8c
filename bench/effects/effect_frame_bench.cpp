// effect_frame_bench [frames [name]]   (name: run only the cases whose label holds it)
//
// Microseconds per 1280x720 frame of every caption type of the caption
// effect and every kind of the image overlay effect, each run over a sweep
// of progress values as the editing services drive them, with the pictures
// of the program's effect data. Goals: under 2000 us a frame for the text
// types (1000-2004), under 4000 us for the backdrops (3000-3006) and the
// pictures (4000-4005, overlay stills and sequences), under 1000 us for a
// sprite overlay (judged on the clock). The load average is printed first:
// clock figures taken while the machine is busier than its cores are not to
// be trusted; the thread's processor time beside them suffers much less.
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "com/bstr.h"
#include "com/ptr.h"
#include "contract/caption_effect.h"
#include "overlay/space_effect.h"
#include "picture/epn_file.h"
#include "text/mm_effect.h"

namespace {

constexpr LONG kW = 1280, kH = 720;

const std::string kData = std::string(VISTREL_PROGRAM_DIR) + "/effect_data/";

// Microseconds a frame: on the clock, and on this thread's processor time,
// which a machine busier than its cores inflates far less.
struct Timing {
  double wall = -1, cpu = -1;
};

double ThreadCpuMicroseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return now.tv_sec * 1e6 + now.tv_nsec / 1e3;
}

// Runs frames of a transform over a fixed input and answers the time a frame.
Timing Time(IDXEffect* effect, IDXTransform* transform, int frames) {
  if (FAILED(transform->Setup(1, kW, kH))) return {};
  std::vector<std::uint32_t> in(static_cast<std::size_t>(kW) * kH, 0xFF336699), out(in.size());
  DXFrame input{reinterpret_cast<BYTE*>(in.data()), kW, kH, kW * 4};
  DXFrame output{reinterpret_cast<BYTE*>(out.data()), kW, kH, kW * 4};
  for (int i = 0; i < 5; ++i) transform->Execute(&input, 1, &output);  // fonts, pictures and caches warm
  const auto start = std::chrono::steady_clock::now();
  const double cpu_start = ThreadCpuMicroseconds();
  for (int i = 0; i < frames; ++i) {
    effect->put_Progress(static_cast<FLOAT>(i % 100) / 100);
    transform->Execute(&input, 1, &output);
  }
  const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
  return {spent.count() / frames, (ThreadCpuMicroseconds() - cpu_start) / frames};
}

void PutString(IMMEffect* effect, const std::u16string& text) {
  VARIANT value{};
  value.vt = VT_BSTR;
  value.bstrVal = vs::AllocBstr(text);
  effect->put_Text(value);
  VariantClear(&value);
}

Timing Caption(LONG type, const std::u16string& text, int frames) {
  IMMEffect* raw = nullptr;
  if (FAILED(vs::CreateDXObject<CMMEffect>(nullptr, IID_IMMEffect, reinterpret_cast<void**>(&raw)))) return {};
  auto effect = ComPtr<IMMEffect>::Adopt(raw);
  effect->put_Type(type);
  PutString(effect.Get(), text);
  vs::Bstr font(u"Arial");
  effect->put_Font(font.Get());
  effect->put_FontSize(48);
  effect->put_FontColor(0xFFFFFF);
  effect->put_Bold(1);
  effect->put_BoxLineColor(0x000000);
  effect->put_BoxFillColor(type >= 4000 ? (type == 4003 ? 0xFFFFFF : 0) : 0x802000);
  effect->put_Underline(type >= 4000 ? 20 : 64);
  effect->put_left(type >= 4000 ? 200 : 640);
  effect->put_top(type >= 4000 ? 120 : 620);
  effect->put_right(760);
  effect->put_bottom(520);
  effect->put_HorzAlign(1);
  effect->put_VertAlign(type >= 4000 ? 10 : 2);
  effect->put_Duration(LONG{10000});
  return Time(effect.Get(), ComPtr<IMMEffect>(effect).As<IDXTransform>().Get(), frames);
}

Timing Overlay(LONG type, const std::string& path, LONG point_x, LONG point_y, LONG width, int frames) {
  ISpaceEffect* raw = nullptr;
  if (FAILED(vs::CreateDXObject<CSpaceEffect>(nullptr, IID_ISpaceEffect, reinterpret_cast<void**>(&raw)))) return {};
  auto effect = ComPtr<ISpaceEffect>::Adopt(raw);
  effect->put_Type(type);
  VARIANT value{};
  value.vt = VT_BSTR;
  value.bstrVal = vs::AllocBstr(std::u16string(path.begin(), path.end()));
  effect->put_FilePath(value);
  VariantClear(&value);
  effect->put_AlphaValue(10);
  effect->put_PointX(point_x);
  effect->put_PointY(point_y);
  effect->put_Width(width);
  effect->put_Height(0xFFFFFF);
  return Time(effect.Get(), ComPtr<ISpaceEffect>(effect).As<IDXTransform>().Get(), frames);
}

// The plain picture of a .epn file of the effect data, for the picture type
// that takes plain files.
std::string PlainPicture(const std::string& epn, const vs::TempFolder& folder) {
  std::ifstream in(epn, std::ios::binary);
  const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::uint8_t> picture;
  if (pictures::DescrambleEpn(file, &picture) != pictures::EpnStatus::Ok) return "";
  const std::string path = folder.File("plain.png");
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(picture.data()),
                                              static_cast<std::streamsize>(picture.size()));
  return path;
}

LONG Corner(LONG x, LONG y) { return (y << 16) | x; }

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> operands = vs::bench::Operands(
      argc, argv,
      "[frames [type]]\n  Times drawing every caption type and overlay kind on 1280x720 frames (300 frames\n"
      "  each by default; only the one caption type named).\n",
      2);
  const int frames = operands.size() > 0 ? std::max(1, std::atoi(operands[0].c_str())) : 300;
  const std::string only = operands.size() > 1 ? operands[1] : "";
  vs::bench::ScratchFolder scratch("vs-effect-frame-bench");
  if (!scratch.Valid()) return 1;
  double load[1] = {0};
  getloadavg(load, 1);
  const long cores = sysconf(_SC_NPROCESSORS_ONLN);
  std::printf("load average %.2f on %ld cores%s\n", load[0], cores,
              load[0] > cores ? " (busier than its cores: figures not to be trusted)" : "");
  std::printf("%-20s %10s %10s  (microseconds a 1280x720 frame)\n", "", "clock", "cpu");

  const std::string sep(TEXT_PARAM_SEPARATOR.begin(), TEXT_PARAM_SEPARATOR.end());
  const std::string balloon = kData + "text_data/text_balloon_data/balloon01/balloon01_1.epn";
  const std::string plain = PlainPicture(kData + "text_data/text_news_data/news00.epn", scratch);
  struct Case {
    LONG type;
    std::string text;
    double goal;
  } cases[] = {
      {1000, "Breaking news: the caption effect at 1280 x 720", 2000},
      {1001, "Breaking news: the caption effect at 1280 x 720", 2000},
      {1002, "Breaking news: the caption effect at 1280 x 720", 2000},
      {1003, "Breaking news: the caption effect at 1280 x 720", 2000},
      {1004, "Breaking news: the caption effect at 1280 x 720", 2000},
      {2000, "A title on its row", 2000}, {2001, "A title on its row", 2000}, {2002, "A title on its row", 2000},
      {2003, "A title on its row", 2000}, {2004, "A title on its row", 2000},
      {3000, "The End", 4000}, {3001, "The End", 4000}, {3002, "The End", 4000}, {3003, "The End", 4000},
      {3004, "The End", 4000}, {3005, "The End", 4000}, {3006, "The End", 4000},
      {4000, plain, 4000},
      {4001, kData + "text_data/text_news_data/news00.epn" + sep + "Headline" + sep + "Second line", 4000},
      {4002, balloon + sep + "Hello there", 4000},
      {4003, balloon + sep + "Hello there", 4000},
      {4004, balloon + sep + "Hello there", 4000},
      {4005, kData + "text_data/text_action_data/action00.epn" + sep + "Bang!", 4000},
  };
  bool met = true;
  for (const Case& c : cases) {
    if (("caption " + std::to_string(c.type)).find(only) == std::string::npos) continue;
    const Timing t = Caption(c.type, std::u16string(c.text.begin(), c.text.end()), frames);
    std::printf("caption %4ld         %10.1f %10.1f  (goal %5.0f)\n", static_cast<long>(c.type), t.wall, t.cpu, c.goal);
    met = met && t.wall >= 0 && t.wall < c.goal;
  }
  struct OverlayCase {
    const char* name;
    LONG type;
    std::string path;
    LONG point_x, point_y, width;
    double goal;
  } overlays[] = {
      {"overlay still   ", 1000, kData + "image_data/image_frame_data/frame00.epn", 0, 0, 0, 4000},
      {"overlay sequence", 2000, kData + "image_data/image_ani_data/anim00.epn", 12, 2, 0, 4000},
      {"overlay sprite  ", 3000, kData + "image_data/image_shape_data/heart.epn", Corner(400, 200), Corner(700, 500),
       1 | 4 | (10 << 16), 1000},
  };
  for (const OverlayCase& o : overlays) {
    if (std::string(o.name).find(only) == std::string::npos) continue;
    const Timing t = Overlay(o.type, o.path, o.point_x, o.point_y, o.width, frames);
    std::printf("%s %10.1f %10.1f  (goal %5.0f)\n", o.name, t.wall, t.cpu, o.goal);
    met = met && t.wall >= 0 && t.wall < o.goal;
  }
  std::printf("goals: %s\n", met ? "met" : "missed");
  return 0;
}
