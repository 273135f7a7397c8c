// Test media made on the spot with the ffmpeg command, in a temporary
// folder per fixture (removed afterwards), so tests can run in parallel.
#pragma once
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "base/utf.h"

namespace vs::testing {

class TempFolder {
 public:
  TempFolder() {
    char pattern[] = "/tmp/vistrel-media-XXXXXX";
    const char* made = mkdtemp(pattern);
    path_ = made ? made : "";
  }
  ~TempFolder() {
    if (!path_.empty()) std::system(("rm -rf '" + path_ + "'").c_str());
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Runs ffmpeg with the arguments (inputs and options) writing output; true
// when ffmpeg succeeded and the file exists. Arguments are trusted test text.
inline bool MakeMedia(const std::string& output, const std::string& arguments) {
  std::string command = "ffmpeg -nostdin -hide_banner -loglevel error -y " + arguments + " '" + output + "'";
  if (std::system(command.c_str()) != 0) return false;
  struct stat info {};
  return stat(output.c_str(), &info) == 0 && info.st_size > 0;
}

// Common sources: a moving test picture and a tone.
inline std::string TestVideo(double seconds, int width = 160, int height = 120, int fps = 25) {
  return "-f lavfi -i testsrc2=size=" + std::to_string(width) + "x" + std::to_string(height) +
         ":rate=" + std::to_string(fps) + ":duration=" + std::to_string(seconds) + " ";
}
inline std::string TestTone(double seconds, int rate = 44100) {
  return "-f lavfi -i sine=frequency=440:sample_rate=" + std::to_string(rate) +
         ":duration=" + std::to_string(seconds) + " ";
}

inline void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<unsigned char> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The first count bytes of a file copied to another (a truncated file).
inline void CopyPrefix(const std::string& from, const std::string& to, size_t count) {
  auto bytes = ReadBytes(from);
  if (bytes.size() > count) bytes.resize(count);
  WriteBytes(to, bytes);
}

inline std::u16string U16(const std::string& text) { return Utf8ToUtf16(text); }

// Threads of this process now (for "no thread outlives its graph").
inline int ThreadCount() {
  int n = 0;
  if (DIR* dir = opendir("/proc/self/task")) {
    while (dirent* e = readdir(dir))
      if (e->d_name[0] != '.') ++n;
    closedir(dir);
  }
  return n;
}

}  // namespace vs::testing
