#include "upload_log.h"

#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "base/log.h"

namespace sendquay {

UploadLog::~UploadLog() {
  for (auto& secret : secrets_) ::explicit_bzero(secret.data(), secret.size());
}

void UploadLog::ForgetSecret(const std::string& secret) {
  std::lock_guard lock(mutex_);
  // One copy goes: the same text registered again for another reason (a
  // session key equal to it) stays masked.
  for (auto it = secrets_.begin(); it != secrets_.end(); ++it) {
    if (*it != secret) continue;
    ::explicit_bzero(it->data(), it->size());
    secrets_.erase(it);
    return;
  }
}

void UploadLog::AddSecret(const std::string& secret) {
  // Very short texts are left alone: masking every "0" would garble the log
  // and point at the secret instead of hiding it.
  if (secret.size() < 4) return;
  std::lock_guard lock(mutex_);
  secrets_.push_back(secret);
}

std::string UploadLog::Mask(std::string text) const {
  for (const auto& secret : secrets_) {
    for (auto at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 3))
      text.replace(at, secret.size(), "***");
  }
  return text;
}

void UploadLog::WriteLog(const char* format, ...) {
  if (path_.empty()) return;
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string message(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
  if (length > 0) std::vsnprintf(message.data(), message.size() + 1, format, args);
  va_end(args);

  std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char stamp[48];
  std::snprintf(stamp, sizeof stamp, "[%d-%02d-%02d, %02d:%02d:%02d] ", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);

  std::lock_guard lock(mutex_);
  const std::string masked = Mask(std::move(message));
  // The program's log gets the entry too, masked the same way.
  vs::Log(vs::LogLevel::Info, "upload", masked);
  std::string entry = stamp + masked + "\r\n";
  std::error_code ignored;
  auto folder = std::filesystem::path(path_).parent_path();
  if (!folder.empty() && !std::filesystem::exists(folder, ignored)) {
    std::filesystem::create_directories(folder, ignored);
    ::chmod(folder.c_str(), 0700);
  }
  int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return;
  // One write of the whole entry, so entries never interleave.
  const char* bytes = entry.data();
  std::size_t left = entry.size();
  while (left > 0) {
    ssize_t written = ::write(fd, bytes, left);
    if (written <= 0) break;
    bytes += written;
    left -= static_cast<std::size_t>(written);
  }
  ::close(fd);
}

}  // namespace sendquay
