// Test-only writers of effect clip files and packages, for the malformed
// cases the generator never produces.
#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "epn/epn_file.h"
#include "files/scrambled.h"

// Data file contents of varied bytes, so a piece copied to the wrong place
// shows.
inline std::string VariedBytes(std::size_t size, unsigned seed) {
  std::string out(size, '\0');
  unsigned v = seed * 2654435761u + 1;
  for (char& c : out) {
    v = v * 1103515245u + 12345u;
    c = static_cast<char>(v >> 24);
  }
  return out;
}

// A picture file as a .epn file, its first 260 bytes scrambled.
inline std::string EpnFile(const std::string& picture) {
  const std::vector<std::uint8_t> epn =
      pictures::ScrambleEpn({reinterpret_cast<const std::uint8_t*>(picture.data()), picture.size()});
  return std::string(epn.begin(), epn.end());
}

// A data file as packages carry them: a .epn picture (a 24-bit bitmap of
// varied pixels) of at least size bytes, or of a few pixels for a small
// size. Its bytes differ with the seed, so a piece copied to the wrong place
// shows, and it decodes, so the readers take it as intact.
inline std::string EpnPicture(std::size_t size, unsigned seed) {
  // Wide enough that a large one stays within the pictures' largest side.
  const std::uint32_t width = size > 4096 ? 256 : 16, stride = width * 3, headers = 14 + 40;
  const auto height = static_cast<std::uint32_t>(std::max<std::size_t>(2, (size + stride - 1) / stride));
  const std::uint32_t file_size = headers + stride * height;
  ScrambledWriter w;
  w.WritePlain("BM");
  for (std::uint32_t v : {file_size, 0u, headers, 40u, width, height}) w.WritePlainUInt32(v);
  w.WritePlain(std::string("\x01\x00\x18\x00", 4));
  for (int i = 0; i < 6; ++i) w.WritePlainUInt32(0);
  w.WritePlain(VariedBytes(std::size_t{stride} * height, seed));
  return EpnFile(w.Bytes());
}

struct ClipFileRecipe {
  bool byteOrderMark = false;
  std::string magic = "clip_file_zentaril";
  std::uint32_t version = 2;
  std::int32_t major = 0, minor = 0;
  std::string texts[4] = {"Wave", "Wave.lca", "", ""};
  std::int32_t values[12] = {0, 14, 1000};
  std::int64_t id = 77;
  std::string thumbnail;  // a packed picture; empty writes size 0
};

inline std::string PackedDib24(int width, int height, unsigned char b, unsigned char g, unsigned char r) {
  ScrambledWriter w;
  const int stride = (width * 3 + 3) & ~3;
  for (std::uint32_t v : {40u, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)}) w.WritePlainUInt32(v);
  w.WritePlain(std::string("\x01\x00\x18\x00", 4));
  for (int i = 0; i < 6; ++i) w.WritePlainUInt32(0);
  std::string row(static_cast<std::size_t>(stride), '\0');
  for (int x = 0; x < width; ++x) row[3 * x] = static_cast<char>(b), row[3 * x + 1] = static_cast<char>(g), row[3 * x + 2] = static_cast<char>(r);
  for (int y = 0; y < height; ++y) w.WritePlain(row);
  return w.Bytes();
}

// A 1-bit picture over a black and white colour table, bottom-up: `row(y)`
// gives the bytes of row y from the top, padding included.
inline std::string PackedDib1(int width, int height, const std::function<std::string(int)>& row) {
  ScrambledWriter w;
  for (std::uint32_t v : {40u, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)}) w.WritePlainUInt32(v);
  w.WritePlain(std::string("\x01\x00\x01\x00", 4));
  for (int i = 0; i < 6; ++i) w.WritePlainUInt32(0);
  w.WritePlain(std::string("\0\0\0\0\xFF\xFF\xFF\0", 8));
  for (int y = height - 1; y >= 0; --y) w.WritePlain(row(y));
  return w.Bytes();
}
inline std::size_t PackedDib1Stride(int width) { return static_cast<std::size_t>((width + 31) / 32) * 4; }

inline std::string BuildClipFile(const ClipFileRecipe& s) {
  ScrambledWriter w;
  if (s.byteOrderMark) w.WritePlain("\xFF\xFE");
  w.WriteScrambledBytes(s.magic);
  w.WriteScrambledInt(static_cast<std::int32_t>(s.version));
  w.WriteScrambledInt(s.major);
  w.WriteScrambledInt(s.minor);
  const bool v2 = s.version == 2;
  for (const std::string& t : s.texts) v2 ? w.WriteStringV2(t) : w.WriteStringV1(t);
  for (std::int32_t v : s.values) w.WriteScrambledInt(v);
  w.WriteScrambledInt64(s.id);
  w.WritePlainUInt32(static_cast<std::uint32_t>(s.thumbnail.size()));
  w.WritePlain(s.thumbnail);
  return w.Bytes();
}

struct PackageRecipe {
  std::string magic = "money_file_zentaril";
  std::uint32_t version = 2;
  std::string clipName = "Wave.lca";
  std::string clip;                  // the embedded clip file
  std::int64_t clipSizeDelta = 0;    // added to the stored clip size
  int subFolder = 0;
  std::vector<std::pair<std::string, std::string>> data;
};

inline std::string BuildPackage(const PackageRecipe& s) {
  ScrambledWriter w;
  w.WriteScrambledBytes(s.magic);
  w.WriteScrambledInt(static_cast<std::int32_t>(s.version));
  w.WriteStringV1("Wave effect");
  w.WriteStringV1("second");
  w.WriteScrambledInt(5);
  w.WriteScrambledInt(s.subFolder);
  w.WriteStringV1("further");
  w.WriteStringV1(s.clipName);
  w.WriteScrambledInt(static_cast<std::int32_t>(s.clip.size() + s.clipSizeDelta));
  w.WritePlain(s.clip);
  w.WriteScrambledInt(static_cast<std::int32_t>(s.data.size()));
  for (const auto& [name, bytes] : s.data) {
    w.WriteStringV1(name);
    w.WriteScrambledInt(static_cast<std::int32_t>(bytes.size()));
    w.WritePlain(bytes);
  }
  return w.Bytes();
}
