// What the effect plug-ins' tests share: frames of a solid background,
// probes of what was drawn on them, and property puts by name through
// IDispatch as the editing services make them.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "com/dispatch.h"
#include "dxt/transform.h"

namespace effect_test {

constexpr std::uint32_t kGrey = 0xFF404040;  // opaque background of every frame

struct Frame {
  Frame(LONG w, LONG h, std::uint32_t fill = kGrey) : pixels(static_cast<std::size_t>(w) * h, fill), frame{nullptr, w, h, w * 4} {
    frame.data = reinterpret_cast<BYTE*>(pixels.data());
  }
  Frame(const Frame& other) : pixels(other.pixels), frame(other.frame) { frame.data = reinterpret_cast<BYTE*>(pixels.data()); }
  Frame& operator=(const Frame& other) {
    pixels = other.pixels;
    frame = other.frame;
    frame.data = reinterpret_cast<BYTE*>(pixels.data());
    return *this;
  }
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * frame.width + x]; }
  std::vector<std::uint32_t> pixels;
  DXFrame frame;
};

struct Box {
  int left = 0, top = 0, right = -1, bottom = -1;  // inclusive
  bool Empty() const { return right < left; }
  double CentreX() const { return (left + right + 1) / 2.0; }
  double CentreY() const { return (top + bottom + 1) / 2.0; }
  int Width() const { return right - left + 1; }
  int Height() const { return bottom - top + 1; }
};

// Bounding box of the pixels for which match(pixel) holds.
template <class Match>
Box InkBox(const Frame& f, Match match) {
  Box box{f.frame.width, f.frame.height, -1, -1};
  for (LONG y = 0; y < f.frame.height; ++y)
    for (LONG x = 0; x < f.frame.width; ++x)
      if (match(f.At(x, y))) {
        box.left = std::min<int>(box.left, x);
        box.right = std::max<int>(box.right, x);
        box.top = std::min<int>(box.top, y);
        box.bottom = std::max<int>(box.bottom, y);
      }
  return box.right < 0 ? Box{} : box;
}

inline int Red(std::uint32_t p) { return (p >> 16) & 0xFF; }
inline int Green(std::uint32_t p) { return (p >> 8) & 0xFF; }
inline int Blue(std::uint32_t p) { return p & 0xFF; }

// Pixels of exactly one colour (a box band, a backdrop, a solid picture).
inline Box ColourBox(const Frame& f, std::uint32_t argb) {
  return InkBox(f, [argb](std::uint32_t p) { return p == argb; });
}
inline bool AllOf(const Frame& f, std::uint32_t argb) {
  return std::all_of(f.pixels.begin(), f.pixels.end(), [argb](std::uint32_t p) { return p == argb; });
}

// Property puts by name: GetIDsOfNames, then Invoke with a property put.
HRESULT Put(IDispatch* effect, const char16_t* name, const VARIANT& value);
HRESULT PutI4(IDispatch* effect, const char16_t* name, LONG value);
HRESULT PutR8(IDispatch* effect, const char16_t* name, DOUBLE value);
HRESULT PutR4(IDispatch* effect, const char16_t* name, FLOAT value);
HRESULT PutText(IDispatch* effect, const char16_t* name, std::u16string_view text);
// A string as the editing services' property setter sends it: a BSTR in the
// data slot under the tag VT_VARIANT.
HRESULT PutTaggedText(IDispatch* effect, const char16_t* name, std::u16string_view text);

// A value under HKEY_CLASSES_ROOT of the test's registry, "<missing>" when
// there is none (name "" for the key's default value).
std::string ClassesValue(const std::string& key, const std::string& name = "");

// The keys a transform class's registration writes: the class key with its
// description, the server (module path, "Both"), both ProgIDs, Programmable
// and the image-transform category; the two ProgID keys naming the class and
// CurVer the versioned one, which a look-up in any letter case finds.
void ExpectTransformClassRegistered(const CLSID& clsid, const std::string& prog_id, const std::string& description,
                                    const std::string& module);

// A module's class objects and its unloading, loaded as the component layer
// loads it: a class of another module is refused, the class object alone holds
// no lock, LockServer and a live object do, aggregation is refused.
void ExpectClassObjectsAndUnloading(const std::string& module, const CLSID& own, const CLSID& foreign);

// Sets a transform up for w x h frames (when set_up), runs one frame of a
// grey input at the progress and returns the output.
Frame RunTransform(IUnknown* transform, LONG w, LONG h, FLOAT progress, HRESULT* result = nullptr,
                   bool set_up = true);

}  // namespace effect_test
