/*
 * Checks an address or path first, then hands it to the installed opener or, without one, to a
 * desktop program started as a child process. Both public open calls share that last step and
 * differ only in their check. A refused input is logged and starts nothing.
 */
#include "base/open_url.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>
#include <utility>

#include "base/log.h"
#include "base/utf.h"

extern char** environ;

namespace vs {

namespace {
std::function<bool(const std::string&)>& Opener() {
  static std::function<bool(const std::string&)> opener;
  return opener;
}
// Starts the desktop's opener with one argument; it hands the page or file
// to its application and ends, and is reaped in the background.
bool StartDesktopOpener(const std::string& what) {
  const char* configured = std::getenv("VISTREL_DESKTOP_OPENER");
  std::string program = configured && *configured ? configured : "xdg-open";
  char* argv[] = {program.data(), const_cast<char*>(what.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  // A child that has ended stays a zombie until waited for; the detached thread does that wait, so
  // the caller returns at once. It outlives this call, hence pid is copied.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  return true;
}

}  // namespace

bool IsWebAddress(const std::string& url) {
  std::string lower = AsciiLower(url.substr(0, 8));
  std::size_t rest = lower.rfind("https://", 0) == 0 ? 8 : lower.rfind("http://", 0) == 0 ? 7 : 0;
  if (rest == 0 || url.size() <= rest) return false;
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7F) return false;  // no blanks or control characters
  return url[rest] != '/' && url[rest] != '-';
}

bool OpenUrl(const std::string& url) {
  if (!IsWebAddress(url)) {
    vs::LogWarning("base", "web address refused (only http and https pages open): %s", url.c_str());
    return false;
  }
  if (Opener()) return Opener()(url);
  return StartDesktopOpener(url);
}

bool OpenDocument(const std::string& path) {
  if (path.empty() || path[0] != '/' || access(path.c_str(), R_OK) != 0) {
    vs::LogWarning("base", "document not opened (no such file): %s", path.c_str());
    return false;
  }
  if (Opener()) return Opener()(path);
  return StartDesktopOpener(path);
}

void SetUrlOpener(std::function<bool(const std::string&)> opener) { Opener() = std::move(opener); }

}  // namespace vs
