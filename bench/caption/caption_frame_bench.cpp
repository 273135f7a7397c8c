// caption_frame_bench [frames]
//
// Microseconds per 1280x720 frame for a still caption (type 1000) with box
// and shadow and for a ticker (type 1004) with a box, each run over a sweep
// of progress values as the editing services would drive it. The goal is
// under 2000 us a frame.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "com/ptr.h"
#include "text/mm_effect.h"

namespace {

struct Case {
  const char* name;
  LONG type;
};

double MicrosecondsPerFrame(const Case& c, int frames) {
  IMMEffect* raw = nullptr;
  if (FAILED(vs::CreateDXObject<CMMEffect>(nullptr, IID_IMMEffect, reinterpret_cast<void**>(&raw)))) return -1;
  auto effect = ComPtr<IMMEffect>::Adopt(raw);
  effect->put_Type(c.type);
  VARIANT text{};
  text.vt = VT_BSTR;
  text.bstrVal = vs::AllocBstr(u"Breaking news: the caption effect at 1280 x 720");
  effect->put_Text(text);
  VariantClear(&text);
  vs::Bstr font(u"Arial");
  effect->put_Font(font.Get());
  effect->put_FontSize(48);
  effect->put_FontColor(0xFFFFFF);
  effect->put_Bold(1);
  effect->put_BoxLineColor(0x000000);
  effect->put_BoxFillColor(0x802000);
  effect->put_Underline(64);
  effect->put_left(640);
  effect->put_top(620);
  effect->put_Duration(LONG{10000});
  auto transform = ComPtr<IMMEffect>(effect).As<IDXTransform>();
  if (FAILED(transform->Setup(1, 1280, 720))) return -1;

  std::vector<std::uint32_t> in(1280 * 720, 0xFF336699), out(1280 * 720);
  DXFrame input{reinterpret_cast<BYTE*>(in.data()), 1280, 720, 1280 * 4};
  DXFrame output{reinterpret_cast<BYTE*>(out.data()), 1280, 720, 1280 * 4};
  for (int i = 0; i < 5; ++i) transform->Execute(&input, 1, &output);  // fonts and caches warm
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) {
    effect->put_Progress(static_cast<FLOAT>(i) / frames);
    transform->Execute(&input, 1, &output);
  }
  const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
  return spent.count() / frames;
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
  const Case cases[] = {{"caption 1000 with box and shadow", 1000}, {"ticker 1004 with box", 1004}};
  bool within_goal = true;
  for (const auto& c : cases) {
    const double us = MicrosecondsPerFrame(c, frames);
    std::printf("%-36s %9.1f us/frame (1280x720, %d frames)\n", c.name, us, frames);
    within_goal = within_goal && us >= 0 && us < 2000.0;
  }
  std::printf("goal under 2000 us/frame: %s\n", within_goal ? "met" : "missed");
  return 0;
}
