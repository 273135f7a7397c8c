// The library's log: one time-stamped entry per message, appended to a file
// that is opened for each entry and closed again. The file is private to the
// user (0600, never through a symbolic link). Each entry also goes to the
// program's log. Texts registered as secrets (the password, the session key)
// are masked wherever they would appear, in both.
#pragma once
#include <mutex>
#include <string>
#include <vector>

namespace sendquay {

class UploadLog {
 public:
  explicit UploadLog(std::string path) : path_(std::move(path)) {}
  ~UploadLog();  // the secrets' copies are wiped
  UploadLog(const UploadLog&) = delete;
  UploadLog& operator=(const UploadLog&) = delete;

  // Formats like printf (UTF-8 arguments) and appends
  // "[yyyy-mm-dd, hh:mm:ss] <message>\r\n"; a message ending in its own line
  // feed keeps it before the CR LF. Dropped when the file cannot be opened.
  void WriteLog(const char* format, ...) __attribute__((format(printf, 2, 3)));

  void AddSecret(const std::string& secret);
  // Stops masking a secret that no later entry can hold (one registration of
  // it), and wipes that copy.
  void ForgetSecret(const std::string& secret);
  const std::string& Path() const { return path_; }

 private:
  std::string Mask(std::string text) const;

  std::string path_;
  mutable std::mutex mutex_;
  std::vector<std::string> secrets_;
};

}  // namespace sendquay
