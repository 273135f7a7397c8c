/*
 * Turns one grabbed video frame into a BMP file or a byte array in a VARIANT. Both paths take a
 * packed DIB from GrabWithFallback, which tries second 0 only after kGrabFailedAtSecond; any other
 * failure ends the call. SaveThumbnail puts a 14-byte file header before the DIB and returns the
 * grab's code, while DisplayThumbnail copies the DIB unchanged.
 */
#include "analysis/thumbnails.h"

#include <cstring>
#include <string>

#include "base/atomic_file.h"
#include "base/paths.h"
#include "base/utf.h"

namespace vidrune {

namespace {

// The frame at second, else the first frame; 0 none, 1 at second, 2 fallback.
int GrabWithFallback(CGraphHelper& helper, const char16_t* path, LONG second, LONG width, LONG height,
                     std::vector<BYTE>& frame) {
  int result = helper.GrabFrame(path, second, width, height, frame);
  if (result == kGrabFailedAtSecond) return helper.GrabFrame(path, 0, width, height, frame) == kGrabbed ? 2 : 0;
  return result == kGrabbed ? 1 : 0;
}

// Writes the low byte first on any host: 54 becomes 36 00 00 00 in hex.
void PutLe32(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

LONG SaveThumbnail(CGraphHelper& helper, const char16_t* path, LONG second, LONG width, LONG height,
                   const char16_t* destination) {
  // Sizes are multiples of 4, rounded toward zero.
  width = width / 4 * 4;
  height = height / 4 * 4;
  std::vector<BYTE> frame;
  int grabbed = GrabWithFallback(helper, path, second, width, height, frame);
  if (grabbed == 0 || frame.size() < 40) return 0;
  if (!destination || !*destination) return 0;
  std::string bytes;
  bytes.reserve(frame.size() + 14);
  bytes += "BM";
  PutLe32(bytes, static_cast<std::uint32_t>(frame.size() + 14));
  PutLe32(bytes, 0);  // two reserved 16-bit zeros
  // Offset of the pixel rows: 14 bytes of file header plus the 40-byte DIB header.
  PutLe32(bytes, 54);
  bytes.append(reinterpret_cast<const char*>(frame.data()), frame.size());
  std::string native = vs::ToNativePath(vs::Utf16ToUtf8(destination));
  if (!vs::WriteFileAtomically(native, bytes)) return 0;
  return grabbed;
}

bool DisplayThumbnail(CGraphHelper& helper, const char16_t* path, LONG second, LONG width, LONG height,
                      VARIANT* data) {
  if (!data) return false;
  std::vector<BYTE> frame;
  if (GrabWithFallback(helper, path, second, width, height, frame) == 0) return false;
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(frame.size()));
  if (!array) return false;
  std::memcpy(array->pvData, frame.data(), frame.size());
  // VariantInit frees nothing, so a value the caller still holds in data must be cleared before
  // the call.
  VariantInit(data);
  data->vt = VT_ARRAY | VT_UI1;
  data->parray = array;
  return true;
}

}  // namespace vidrune
