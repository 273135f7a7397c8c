// Renders one caption through the caption effect alone, as the effect tests
// run it, over a frame of one colour, and writes the picture as raw RGB
// (rgb24): what a test of the whole program compares its exported frames
// with. Usage:
//   glyphora_render_caption WIDTH HEIGHT PROGRESS GROUND_RGB PROPERTIES OUT
// PROPERTIES holds a line "Name value" per property of the effect, by its
// name; Text and Font give their UTF-8 bytes in hex, so any text passes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "base/utf.h"
#include "caption_fixture.h"

namespace {

std::string FromHex(const std::string& hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

// Puts one property as the editing services type it.
HRESULT PutByName(IDispatch* effect, const std::string& name, const std::string& value) {
  using namespace effect_test;
  const std::u16string wide = vs::Utf8ToUtf16(name);
  if (name == "Text" || name == "Font") return PutText(effect, wide.c_str(), vs::Utf8ToUtf16(FromHex(value)));
  if (name == "FontColor" || name == "BoxLineColor" || name == "BoxFillColor")
    return PutR8(effect, wide.c_str(), std::strtod(value.c_str(), nullptr));
  if (name == "Duration" || name == "Framerate")
    return PutR4(effect, wide.c_str(), static_cast<FLOAT>(std::strtod(value.c_str(), nullptr)));
  return PutI4(effect, wide.c_str(), static_cast<LONG>(std::strtol(value.c_str(), nullptr, 10)));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) {
    std::fprintf(stderr, "usage: %s WIDTH HEIGHT PROGRESS GROUND_RGB PROPERTIES OUT\n", argv[0]);
    return 2;
  }
  const LONG w = std::atol(argv[1]), h = std::atol(argv[2]);
  const FLOAT progress = static_cast<FLOAT>(std::atof(argv[3]));
  const std::uint32_t ground = 0xFF000000u | static_cast<std::uint32_t>(std::strtoul(argv[4], nullptr, 16));
  if (w <= 0 || h <= 0 || w > 4096 || h > 4096) return 2;
  auto effect = caption_test::MakeEffect();
  if (!effect) return 1;
  IDispatch* dispatch = static_cast<IMMEffect*>(effect.Get());
  std::ifstream properties(argv[5]);
  for (std::string line; std::getline(properties, line);) {
    std::istringstream in(line);
    std::string name, value;
    in >> name >> value;
    if (name.empty()) continue;
    if (PutByName(dispatch, name, value) != S_OK) {
      std::fprintf(stderr, "property %s refused\n", name.c_str());
      return 1;
    }
  }
  ComPtr<IDXTransform> transform;
  ComPtr<IDXEffect> timed;
  effect->QueryInterface(IID_IDXTransform, transform.PutVoid());
  effect->QueryInterface(IID_IDXEffect, timed.PutVoid());
  effect_test::Frame in(w, h, ground), out(w, h, ground);
  if (!transform || !timed || FAILED(transform->Setup(1, w, h)) || timed->put_Progress(progress) != S_OK ||
      transform->Execute(&in.frame, 1, &out.frame) != S_OK)
    return 1;
  std::ofstream file(argv[6], std::ios::binary);
  for (const std::uint32_t p : out.pixels) {
    const char rgb[3] = {static_cast<char>(effect_test::Red(p)), static_cast<char>(effect_test::Green(p)),
                         static_cast<char>(effect_test::Blue(p))};
    file.write(rgb, 3);
  }
  return file ? 0 : 1;
}
