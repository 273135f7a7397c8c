/*
 * Gives tests scratch folders, a way to run command-line programs, and file checks built on
 * ffprobe and ffmpeg. The probing and decoding helpers go through RunProgram, which starts a child
 * with both output streams piped back, and then work from the captured text. ffprobe and ffmpeg
 * must be on the PATH.
 */
#include "test_support.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <system_error>
#include <thread>

extern char** environ;

namespace boxwright::test {

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string templ = std::string(base && *base ? base : "/tmp") + "/boxwright-XXXXXX";
  // mkdtemp fills in the X's inside templ itself, so templ holds the real name afterwards. On
  // failure path_ stays empty, which tells the destructor to remove nothing.
  if (mkdtemp(templ.data())) path_ = templ;
}

TempDir::~TempDir() {
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

namespace {
std::string ReadAll(int fd) {
  std::string s;
  char buf[65536];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) s.append(buf, static_cast<std::size_t>(n));
  return s;
}
}  // namespace

// argv must hold at least the program name, which is looked up on the PATH. A result of -1 means a
// pipe or the start failed, or the child did not exit normally; out and err are written only once
// the child has ended.
int RunProgram(const std::vector<std::string>& argv, std::string* out, std::string* err) {
  int out_pipe[2], err_pipe[2];
  if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
  posix_spawn_file_actions_addclose(&actions, out_pipe[0]);
  posix_spawn_file_actions_addclose(&actions, err_pipe[0]);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid;
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its write ends, or the reads below would never see end of file.
  close(out_pipe[1]);
  close(err_pipe[1]);
  if (rc != 0) {
    close(out_pipe[0]);
    close(err_pipe[0]);
    return -1;
  }
  std::string e;
  // Both pipes are drained at once: a child blocked on a full stderr pipe would never finish
  // stdout, and reading them in turn would hang.
  std::thread err_reader([&] { e = ReadAll(err_pipe[0]); });
  std::string o = ReadAll(out_pipe[0]);
  err_reader.join();
  close(out_pipe[0]);
  close(err_pipe[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (out) *out = o;
  if (err) *err = e;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::map<std::string, std::string>> ProbeStreams(const std::string& path, std::string* err) {
  std::string out;
  RunProgram({"ffprobe", "-v", "error", "-show_entries",
              "stream=index,codec_name,profile,width,height,time_base,nb_frames,duration,duration_ts,sample_rate,"
              "channels,start_time",
              "-of", "default=nw=1", path},
             &out, err);
  std::vector<std::map<std::string, std::string>> streams;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = line.substr(0, eq);
    // An index line opens a new stream, and later keys go to the newest one.
    if (key == "index") streams.emplace_back();
    if (!streams.empty()) streams.back()[key] = line.substr(eq + 1);
  }
  return streams;
}

std::string DecodeErrors(const std::string& path) {
  std::string out, err;
  int rc = RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-xerror", "-i", path, "-f", "null", "-"}, &out, &err);
  // Keeps an empty result for success only: if ffmpeg cannot be started, the text is "ffmpeg exit
  // status -1".
  if (rc != 0 && err.empty()) err = "ffmpeg exit status " + std::to_string(rc);
  return err;
}

std::pair<long long, long long> ProbeAtomOrder(const std::string& path) {
  std::string out, err;
  RunProgram({"ffprobe", "-v", "trace", path}, &out, &err);
  long long moov = -1, mdat = -1;
  std::istringstream lines(err);
  std::string line;
  while (std::getline(lines, line)) {
    auto take = [&](const char* tag, long long& into) {
      // The first match at root level wins. With "sz: 1200 32 90000" the size is 1200 and the
      // offset stored is 32.
      if (into >= 0 || line.find(tag) == std::string::npos) return;
      // "... sz: <size> <offset> <parent size>"
      auto at = line.find("sz:");
      long long size = 0, offset = 0;
      if (at != std::string::npos && std::sscanf(line.c_str() + at + 3, "%lld %lld", &size, &offset) == 2 &&
          line.find("parent:'root'") != std::string::npos)
        into = offset;
    };
    take("type:'moov'", moov);
    take("type:'mdat'", mdat);
  }
  return {moov, mdat};
}

bool FileExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

std::vector<std::string> ListFolder(const std::string& path) {
  std::vector<std::string> names;
  std::error_code ec;
  // With ec passed, a folder that cannot be opened gives an empty list; the order of names is
  // unspecified.
  for (const auto& e : std::filesystem::directory_iterator(path, ec)) names.push_back(e.path().filename().string());
  return names;
}

}  // namespace boxwright::test
