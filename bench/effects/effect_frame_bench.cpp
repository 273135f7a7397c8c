// effect_frame_bench [frames [name]]   (name: run only the cases whose label holds it)
//
// Microseconds per 1280x720 frame of every caption type of the caption
// effect and every kind of the image overlay effect, each run over a sweep
// of progress values as the editing services drive them, with the pictures
// of the program's effect data. Goals: under 2000 us a frame for the text
// types (1000-2004), under 4000 us for the backdrops (3000-3006) and the
// pictures (4000-4005, overlay stills and sequences), under 1000 us for a
// sprite overlay (judged on the clock). Then the built-in effects that work
// in bands of rows (blur, pixelate, wave, old film, basic image, alpha
// setter, brightness), in place as the renderer runs them, on one thread and
// on the row-band pool (no goal: the speed-up is the figure). The load
// average is printed first:
// clock figures taken while the machine is busier than its cores are not to
// be trusted; the thread's processor time beside them suffers much less.
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <ratio>
#include <string>
#include <string_view>
#include <vector>

#include "base/row_bands.h"
#include "bench/bench_support.h"
#include "com/bstr.h"
#include "com/ptr.h"
#include "contract/caption_effect.h"
#include "dxt/builtin/alpha_setter_effect.h"
#include "dxt/builtin/basic_image_effect.h"
#include "dxt/builtin/blur_effect.h"
#include "dxt/builtin/brightness_effect.h"
#include "dxt/builtin/old_film_effect.h"
#include "dxt/builtin/pixelate_effect.h"
#include "dxt/builtin/wave_effect.h"
#include "epn/epn_file.h"
#include "overlay/space_effect.h"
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

// Runs frames of a transform over a fixed input and answers the time a frame;
// `in_place` gives it its input as output, as the renderer does for the
// effects that declare it.
Timing Time(IDXEffect* effect, IDXTransform* transform, int frames, bool in_place = false) {
  if (FAILED(transform->Setup(1, kW, kH))) return {};
  std::vector<std::uint32_t> in(static_cast<std::size_t>(kW) * kH, 0xFF336699), out(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) in[i] = 0xFF000000u | std::uint32_t(i * 2654435761u >> 8);  // not flat
  DXFrame input{reinterpret_cast<BYTE*>(in.data()), kW, kH, kW * 4};
  DXFrame output{reinterpret_cast<BYTE*>((in_place ? in : out).data()), kW, kH, kW * 4};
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

template <class T>
ComPtr<T> MakeBuiltin() {
  IDXTransform* made = nullptr;
  if (FAILED(vs::CreateDXObject<T>(nullptr, IID_IDXTransform, reinterpret_cast<void**>(&made)))) return {};
  return ComPtr<T>::Adopt(static_cast<T*>(made));
}

// A built-in effect on one thread and on the pool, in place.
void TimeBuiltin(const char* name, IDXTransform* transform, int frames) {
  IDXEffect* effect = nullptr;
  if (!transform || FAILED(transform->QueryInterface(IID_IDXEffect, reinterpret_cast<void**>(&effect)))) {
    std::printf("%-20s failed\n", name);
    return;
  }
  vs::SetRowBandThreads(1);
  const Timing one = Time(effect, transform, frames, true);
  vs::SetRowBandThreads(0);
  const Timing pooled = Time(effect, transform, frames, true);
  effect->Release();
  std::printf("%-20s %10.1f %10.1f  pool of %d: %10.1f clock (%.1fx)\n", name, one.wall, one.cpu, vs::RowBandThreads(),
              pooled.wall, pooled.wall > 0 ? one.wall / pooled.wall : 0);
}

void TimeBuiltins(int frames, const std::string& only) {
  using namespace vs::dxt;
  struct Builtin {
    const char* name;
    std::function<ComPtr<IDXTransform>()> make;
  } builtins[] = {
      {"builtin blur 3", [] { auto t = MakeBuiltin<CBlurEffect>(); t->put_PixelRadius(3); return t.As<IDXTransform>(); }},
      {"builtin shadow 5", [] { auto t = MakeBuiltin<CBlurEffect>(); t->put_PixelRadius(5); t->put_MakeShadow(1);
                                return t.As<IDXTransform>(); }},
      {"builtin pixelate 8", [] { auto t = MakeBuiltin<CPixelateEffect>(); t->put_MaxSquare(8);
                                  return t.As<IDXTransform>(); }},
      {"builtin wave", [] { auto t = MakeBuiltin<CWaveEffect>(); t->put_Strength(20); t->put_Add(1);
                            t->put_LightStrength(50); return t.As<IDXTransform>(); }},
      {"builtin old film", [] { auto t = MakeBuiltin<COldFilmEffect>(); t->put_Age(60); return t.As<IDXTransform>(); }},
      {"builtin mirror", [] { auto t = MakeBuiltin<CBasicImageEffect>(); t->put_Mirror(1); t->put_XRay(1);
                              return t.As<IDXTransform>(); }},
      {"builtin quarter turn", [] { auto t = MakeBuiltin<CBasicImageEffect>(); t->put_Rotation(1);
                                    return t.As<IDXTransform>(); }},
      {"builtin alpha", [] { auto t = MakeBuiltin<CAlphaSetterEffect>(); t->put_Alpha(128); return t.As<IDXTransform>(); }},
      {"builtin brightness", [] { auto t = MakeBuiltin<CBrightnessEffect>(); t->put_Brightness(30);
                                  return t.As<IDXTransform>(); }},
  };
  std::printf("%-20s %10s %10s  (one thread, in place; then the pool)\n", "", "clock", "cpu");
  for (const Builtin& b : builtins) {
    if (std::string(b.name).find(only) == std::string::npos) continue;
    TimeBuiltin(b.name, b.make().Get(), frames);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> operands = vs::bench::Operands(
      argc, argv,
      "[frames [type]]\n  Times drawing every caption type and overlay kind, then the built-in banded\n"
      "  effects, on 1280x720 frames (300 frames each by default; only the cases whose\n"
      "  label holds type, e.g. 1000 or builtin).\n",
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
  TimeBuiltins(frames, only);
  return 0;
}
