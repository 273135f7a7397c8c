// Temporary folders and the ffprobe / ffmpeg checks shared by the tests.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace boxwright::test {

// A fresh folder under the system's temporary folder, removed with its
// contents when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Runs a program with arguments (no shell); returns its exit status and
// fills out with stdout and err with stderr.
int RunProgram(const std::vector<std::string>& argv, std::string* out, std::string* err);

// ffprobe's view of each stream: key -> value (codec_name, width, height,
// nb_frames, duration, time_base, profile ...).
std::vector<std::map<std::string, std::string>> ProbeStreams(const std::string& path, std::string* err);

// Decodes the whole file with ffmpeg -xerror; empty when it reads cleanly,
// else ffmpeg's complaint.
std::string DecodeErrors(const std::string& path);

// Byte offset of moov and mdat as ffprobe's trace reports them (-1 if absent).
std::pair<long long, long long> ProbeAtomOrder(const std::string& path);

bool FileExists(const std::string& path);
std::vector<std::string> ListFolder(const std::string& path);

}  // namespace boxwright::test
