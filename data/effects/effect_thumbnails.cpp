// Draws effect thumbnails with the effects' own plug-ins: each request line
// names a caption (the text effect) or an overlay (the picture effect), its
// properties as the engine sets them, a ground picture and the frame to draw,
// and gets that frame written as raw RGB (rgb24). The effect data generator
// makes every thumbnail of a caption, title or picture entry this way, so the
// pick lists show what a clip of the entry draws.
//
// Usage: effect_thumbnails REQUESTS
// A request line holds tab-separated fields:
//   OUT GROUND KIND WIDTH HEIGHT PROGRESS FRAMES NAME=VALUE...
// KIND is "caption" or "overlay"; GROUND is raw RGB of WIDTH x HEIGHT; the
// effect runs FRAMES frames (a moving overlay steps once per frame) at
// PROGRESS and the last is kept. Text values (Text, Font, FilePath) are the
// hex of their UTF-8 bytes, so any text passes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "base/utf.h"
#include "com/bstr.h"
#include "com/creation.h"
#include "com/ptr.h"
#include "com/variant.h"
#include "dxt/transform.h"
#include "overlay/space_effect.h"
#include "text/mm_effect.h"

namespace {

struct Request {
  std::string out, ground, kind;
  LONG width = 0, height = 0;
  FLOAT progress = 0;
  int frames = 1;
  std::vector<std::pair<std::string, std::string>> properties;
};

std::string FromHex(const std::string& hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out += static_cast<char>(std::strtol(hex.substr(i, 2).c_str(), nullptr, 16));
  return out;
}

bool Parse(const std::string& line, Request* r) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
  if (fields.size() < 7) return false;
  r->out = fields[0];
  r->ground = fields[1];
  r->kind = fields[2];
  r->width = std::atol(fields[3].c_str());
  r->height = std::atol(fields[4].c_str());
  r->progress = static_cast<FLOAT>(std::atof(fields[5].c_str()));
  r->frames = std::atoi(fields[6].c_str());
  for (std::size_t i = 7; i < fields.size(); ++i) {
    const std::size_t eq = fields[i].find('=');
    if (eq == std::string::npos) return false;
    r->properties.emplace_back(fields[i].substr(0, eq), fields[i].substr(eq + 1));
  }
  return (r->kind == "caption" || r->kind == "overlay") && r->width > 0 && r->height > 0 && r->width <= 1024 &&
         r->height <= 1024 && r->frames >= 1 && r->frames <= 1000;
}

HRESULT Put(IDispatch* effect, const std::string& name, VARIANT value) {
  const std::u16string wide = vs::Utf8ToUtf16(name);
  DISPID id = DISPID_UNKNOWN;
  LPOLESTR names[] = {const_cast<LPOLESTR>(wide.c_str())};
  HRESULT hr = effect->GetIDsOfNames(GUID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(hr)) return hr;
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{&value, &named, 1, 1};
  return effect->Invoke(id, GUID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, nullptr);
}

// Each property with the type the editing services give it.
HRESULT PutProperty(IDispatch* effect, const std::string& kind, const std::string& name, const std::string& value) {
  if (name == "Text" || name == "Font") return Put(effect, name, vs::Variant::String(vs::Utf8ToUtf16(FromHex(value))));
  if (name == "FilePath") {
    vs::Bstr path(vs::Utf8ToUtf16(FromHex(value)));
    VARIANT tagged{};
    tagged.vt = VT_VARIANT;
    tagged.bstrVal = path.Get();
    return Put(effect, name, tagged);
  }
  if (kind == "caption" && (name == "FontColor" || name == "BoxLineColor" || name == "BoxFillColor"))
    return Put(effect, name, vs::Variant::R8(std::strtod(value.c_str(), nullptr)));
  if (kind == "caption" && (name == "Duration" || name == "Framerate"))
    return Put(effect, name, vs::Variant::R4(static_cast<FLOAT>(std::strtod(value.c_str(), nullptr))));
  return Put(effect, name, vs::Variant::I4(static_cast<LONG>(std::strtol(value.c_str(), nullptr, 0))));
}

ComPtr<IDispatch> MakeEffect(const std::string& kind) {
  IDispatch* effect = nullptr;
  HRESULT hr = kind == "caption"
                   ? vs::CreateDXObject<CMMEffect>(nullptr, IID_IMMEffect, reinterpret_cast<void**>(&effect))
                   : vs::CreateDXObject<CSpaceEffect>(nullptr, IID_ISpaceEffect, reinterpret_cast<void**>(&effect));
  return SUCCEEDED(hr) ? ComPtr<IDispatch>::Adopt(effect) : ComPtr<IDispatch>();
}

bool Draw(const Request& r) {
  const std::size_t count = static_cast<std::size_t>(r.width) * static_cast<std::size_t>(r.height);
  std::ifstream ground_file(r.ground, std::ios::binary);
  const std::vector<char> ground((std::istreambuf_iterator<char>(ground_file)), std::istreambuf_iterator<char>());
  if (ground.size() != count * 3) {
    std::fprintf(stderr, "%s: the ground is not %ldx%ld RGB\n", r.ground.c_str(), long(r.width), long(r.height));
    return false;
  }
  std::vector<std::uint32_t> in(count), out(count);
  for (std::size_t i = 0; i < count; ++i)
    in[i] = 0xFF000000u | std::uint32_t(std::uint8_t(ground[i * 3])) << 16 |
            std::uint32_t(std::uint8_t(ground[i * 3 + 1])) << 8 | std::uint8_t(ground[i * 3 + 2]);
  ComPtr<IDispatch> effect = MakeEffect(r.kind);
  if (!effect) return false;
  for (const auto& [name, value] : r.properties)
    if (PutProperty(effect.Get(), r.kind, name, value) != S_OK) {
      std::fprintf(stderr, "%s: the property %s=%s is refused\n", r.out.c_str(), name.c_str(), value.c_str());
      return false;
    }
  ComPtr<IDXTransform> transform;
  ComPtr<IDXEffect> timed;
  effect->QueryInterface(IID_IDXTransform, transform.PutVoid());
  effect->QueryInterface(IID_IDXEffect, timed.PutVoid());
  DXFrame input{reinterpret_cast<BYTE*>(in.data()), r.width, r.height, r.width * 4};
  DXFrame output{reinterpret_cast<BYTE*>(out.data()), r.width, r.height, r.width * 4};
  // The set-up's own answer may be S_FALSE (a caption without text draws
  // its picture alone); only a failure counts.
  if (!transform || !timed || FAILED(transform->Setup(1, r.width, r.height))) return false;
  for (int frame = 0; frame < r.frames; ++frame)
    if (timed->put_Progress(r.progress) != S_OK || transform->Execute(&input, 1, &output) != S_OK) return false;
  std::string rgb;
  rgb.reserve(count * 3);
  for (const std::uint32_t p : out) {
    rgb += static_cast<char>((p >> 16) & 0xFF);
    rgb += static_cast<char>((p >> 8) & 0xFF);
    rgb += static_cast<char>(p & 0xFF);
  }
  // Written aside and moved into place, so a failed run leaves no half file.
  const std::string partial = r.out + ".partial";
  {
    std::ofstream file(partial, std::ios::binary | std::ios::trunc);
    file.write(rgb.data(), static_cast<std::streamsize>(rgb.size()));
    if (!file) return false;
  }
  return std::rename(partial.c_str(), r.out.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s REQUESTS\n", argv[0]);
    return 2;
  }
  std::ifstream requests(argv[1]);
  if (!requests) {
    std::fprintf(stderr, "%s: cannot be read\n", argv[1]);
    return 1;
  }
  int line_number = 0, failed = 0;
  for (std::string line; std::getline(requests, line);) {
    ++line_number;
    if (line.empty()) continue;
    Request r;
    if (!Parse(line, &r)) {
      std::fprintf(stderr, "%s:%d: not a request\n", argv[1], line_number);
      ++failed;
      continue;
    }
    if (!Draw(r)) {
      std::fprintf(stderr, "%s:%d: %s was not drawn\n", argv[1], line_number, r.out.c_str());
      ++failed;
    }
  }
  return failed == 0 ? 0 : 1;
}
