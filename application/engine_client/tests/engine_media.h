// Real media for the engine client's tests: the engine's modules registered
// into a private registry, pictures, movies and sound made with ffmpeg, and
// what FFmpeg's own tools read back from the encoded files (frames as RGB
// pixels, sound as samples).
#pragma once
#include <stdlib.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "registry/scoped_registry.h"
#include "testing/graph_testing.h"
#include "base/run_program.h"

namespace client_test {

// Registers the engine, the encoders, the MP4 writer and the effect
// plug-ins that are built, with one run of the registration tool.
inline bool RegisterEngineModules() {
  const std::string folder = VISTREL_PROGRAM_DIR;
  std::vector<std::string> command = {folder + "/vsregister"};
  for (const char* module : {"Vidrune.so", "VarnothEncoders.so", "Boxwright.so", "Glyphora.so", "Stampora.so"})
    if (std::filesystem::exists(folder + "/" + module)) command.push_back(folder + "/" + module);
  return vs::RunProgram(command).exit_code == 0;
}

inline bool Ffmpeg(const std::string& arguments) {
  return vs::testing::RunCommand("ffmpeg -nostdin -loglevel error -y " + arguments + " 2>&1", nullptr);
}

inline std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// Several files made by one run of ffmpeg (each start of a process costs
// more than the small files themselves). A batch is made once per build
// tree: its files are kept in a folder named after the batch's recipe, which
// every test process of the build shares; a changed recipe makes a new one.
class MediaBatch {
 public:
  MediaBatch() = default;
  // A still of one colour ("0xRRGGBB").
  MediaBatch& Picture(const std::string& name, const char* colour, int width = 320, int height = 240) {
    const int v = Input("color=c=" + std::string(colour) + ":s=" + std::to_string(width) + "x" + std::to_string(height) + ":d=0.1");
    outputs_ += " -map " + std::to_string(v) + ":v -frames:v 1 " + Quoted("$" + name);
    return *this;
  }
  // A movie of one colour with a tone, 320 x 240 at 15 frames per second.
  MediaBatch& Movie(const std::string& name, const char* colour, double seconds, int tone, const char* codecs) {
    const std::string d = std::to_string(seconds);
    const int v = Input("color=c=" + std::string(colour) + ":s=320x240:r=15:d=" + d);
    const int a = Input("sine=f=" + std::to_string(tone) + ":d=" + d + ":r=44100");
    outputs_ += " -map " + std::to_string(v) + ":v -map " + std::to_string(a) + ":a -ac 2 " + codecs + " " +
                Quoted("$" + name);
    return *this;
  }
  MediaBatch& Tone(const std::string& name, double seconds, int tone) {
    const int a = Input("sine=f=" + std::to_string(tone) + ":d=" + std::to_string(seconds) + ":r=44100");
    outputs_ += " -map " + std::to_string(a) + ":a -ac 2 -c:a libmp3lame -b:a 128k " + Quoted("$" + name);
    return *this;
  }
  // A file of its own, made by ffmpeg's arguments after the output folder
  // ("$" stands for it).
  MediaBatch& Command(const std::string& arguments) {
    commands_.push_back(arguments);
    return *this;
  }
  // Makes the files unless the build already holds them; the folder (ending
  // in "/"), or "" when ffmpeg failed.
  std::string Make() const {
    const std::string recipe = inputs_ + outputs_ + [&] {
      std::string all;
      for (const std::string& c : commands_) all += "\n" + c;
      return all;
    }();
    const std::string folder =
        std::string(CLIENT_MEDIA_CACHE) + "/" + std::to_string(std::hash<std::string>{}(recipe)) + "/";
    if (std::filesystem::exists(folder + ".complete")) return folder;
    // Made beside the cache and moved into place whole, so tests running at
    // the same time never see half a batch.
    std::error_code ec;
    std::filesystem::create_directories(CLIENT_MEDIA_CACHE, ec);
    std::string pattern = std::string(CLIENT_MEDIA_CACHE) + "/making-XXXXXX";
    if (!mkdtemp(pattern.data())) return "";
    const std::string making = pattern + "/";
    bool ok = outputs_.empty() || Ffmpeg(Replace(inputs_ + outputs_, making));
    for (const std::string& c : commands_) ok = ok && Ffmpeg(Replace(c, making));
    ok = ok && std::ofstream(making + ".complete").good();
    if (ok) std::filesystem::rename(pattern, folder.substr(0, folder.size() - 1), ec);
    std::filesystem::remove_all(pattern, ec);
    return ok && std::filesystem::exists(folder + ".complete") ? folder : "";
  }

 private:
  static std::string Replace(std::string text, const std::string& folder) {
    for (std::size_t at = text.find('$'); at != std::string::npos; at = text.find('$', at + folder.size()))
      text.replace(at, 1, folder);
    return text;
  }
  int Input(const std::string& source) {
    inputs_ += " -f lavfi -i " + source;
    return count_++;
  }
  std::string inputs_, outputs_;
  std::vector<std::string> commands_;
  int count_ = 0;
};

// Seconds from the first packet of a stream ("v" or "a") to the end of its
// last (a packet without a duration counts `fallback` seconds); -1 when the
// stream has no packets.
inline double StreamSpan(const std::string& path, const char* stream, double fallback) {
  std::string lines;
  vs::testing::RunCommand(std::string("ffprobe -v error -select_streams ") + stream +
                              " -show_entries packet=pts_time,duration_time -of csv=p=0 " + Quoted(path),
                          &lines);
  double first = -1, last_end = -1;
  std::size_t at = 0;
  while (at < lines.size()) {
    const std::size_t end = lines.find('\n', at);
    const std::string line = lines.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? lines.size() : end + 1;
    const std::size_t comma = line.find(',');
    if (line.empty() || comma == std::string::npos || line.compare(0, 3, "N/A") == 0) continue;
    const double pts = std::stod(line.substr(0, comma));
    const std::string d = line.substr(comma + 1);
    const double duration = (d.empty() || d.compare(0, 3, "N/A") == 0) ? fallback : std::stod(d);
    if (first < 0) first = pts;
    last_end = std::max(last_end, pts + duration);
  }
  return first < 0 ? -1 : last_end - first;
}

struct Rgb {
  int r = 0, g = 0, b = 0;
};
inline int Distance(Rgb a, Rgb b) { return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}); }

// One decoded frame of a file, as RGB pixels.
struct Frame {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
  Rgb At(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
    return i + 2 < rgb.size() ? Rgb{rgb[i], rgb[i + 1], rgb[i + 2]} : Rgb{-1, -1, -1};
  }
};

// How many pixels of a frame lie within `tolerance` of a colour.
inline int CountNear(const Frame& f, Rgb colour, int tolerance) {
  int count = 0;
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x) count += Distance(f.At(x, y), colour) <= tolerance;
  return count;
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline Frame GrabFrame(const std::string& path, double seconds, int width, int height, const std::string& scratch) {
  Frame f;
  if (!Ffmpeg("-ss " + std::to_string(seconds) + " -i " + Quoted(path) + " -frames:v 1 -f rawvideo -pix_fmt rgb24 " +
              Quoted(scratch)))
    return f;
  const std::string bytes = ReadBytes(scratch);
  if (bytes.size() != static_cast<std::size_t>(width) * height * 3) return f;
  f.width = width, f.height = height;
  f.rgb.assign(bytes.begin(), bytes.end());
  return f;
}

// The root-mean-square level (full scale 1) of the sound from `from` for
// `length` seconds, high-passed so that only tones above about 1.5 kHz count.
inline double HighToneLevel(const std::string& path, double from, double length, const std::string& scratch) {
  if (!Ffmpeg("-ss " + std::to_string(from) + " -t " + std::to_string(length) + " -i " + Quoted(path) +
              " -vn -af highpass=f=1500,highpass=f=1500 -ac 1 -ar 44100 -f s16le " + Quoted(scratch)))
    return -1;
  const std::string bytes = ReadBytes(scratch);
  const std::size_t n = bytes.size() / 2;
  if (n == 0) return -1;
  double sum = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const auto v = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                             (static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8));
    sum += double(v) * v;
  }
  return std::sqrt(sum / n) / 32768.0;
}

// A suite of tests against the real engine: its modules registered into a
// registry of the suite's own.
class EngineTestSuite : public ::testing::Test {
 protected:
  static void SetUpEngine() {
    registry_ = new vs::ScopedRegistry;
    ASSERT_TRUE(RegisterEngineModules());
  }
  static void TearDownTestSuite() {
    delete registry_;
    registry_ = nullptr;
  }
  static inline vs::ScopedRegistry* registry_ = nullptr;
};

}  // namespace client_test
