#include "base/open_url.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <thread>

#include "base/utf.h"

extern char** environ;

namespace vs {

namespace {
std::function<bool(const std::string&)>& Opener() {
  static std::function<bool(const std::string&)> opener;
  return opener;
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
    std::fprintf(stderr, "web address refused (only http and https pages open): %s\n", url.c_str());
    return false;
  }
  if (Opener()) return Opener()(url);
  std::string program = "xdg-open";
  char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
  // xdg-open hands the page to the browser and ends; reap it in the background.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  return true;
}

void SetUrlOpener(std::function<bool(const std::string&)> opener) { Opener() = std::move(opener); }

}  // namespace vs
