// A step run in a child process on a real full disk: a tmpfs of a few
// bytes mounted over a folder in a mount namespace of the child's own
// (inside a user namespace of its own when the tests run unprivileged), so
// that a write past its size fails with ENOSPC. The disk goes with the
// child; the machine's file systems and mounts are never touched. Where the
// kernel lets the tests make no namespace there is no small disk: the
// caller skips.
#pragma once
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace small_disk {

namespace detail {

// The child's exit when it could make no small disk.
inline constexpr int kNoDisk = 3;

inline bool WriteText(const char* path, const std::string& text) {
  const int fd = open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  return close(fd) == 0 && written;
}

inline bool EnterMountNamespace() {
  if (unshare(CLONE_NEWNS) != 0) {
    const std::string uid = std::to_string(geteuid()), gid = std::to_string(getegid());
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 || !WriteText("/proc/self/setgroups", "deny") ||
        !WriteText("/proc/self/uid_map", "0 " + uid + " 1") || !WriteText("/proc/self/gid_map", "0 " + gid + " 1"))
      return false;
  }
  // What is mounted here never reaches the namespace the tests run in.
  return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

}  // namespace detail

// step's answer, run with folder (which must exist) a file system of bytes
// (whole pages); nullopt when no small disk can be made here. A step that
// does not end normally answers how the child ended.
inline std::optional<std::string> RunOnSmallDisk(const std::string& folder, std::size_t bytes,
                                                 const std::function<std::string()>& step) {
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return "no pipe to the child";
  const pid_t child = fork();
  if (child < 0) return "no child";
  if (child == 0) {
    close(pipe_fds[0]);
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    if (!detail::EnterMountNamespace() ||
        mount("vistrel-small-disk", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
      _exit(detail::kNoDisk);
    const std::string answer = step();
    for (std::size_t done = 0; done < answer.size();) {
      const ssize_t n = write(pipe_fds[1], answer.data() + done, answer.size() - done);
      if (n <= 0) _exit(1);
      done += static_cast<std::size_t>(n);
    }
    _exit(0);
  }
  close(pipe_fds[1]);
  std::string answer;
  char buffer[4096];
  for (ssize_t n; (n = read(pipe_fds[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    answer.append(buffer, static_cast<std::size_t>(n));
  }
  close(pipe_fds[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == detail::kNoDisk) return std::nullopt;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return "the step ended with status " + std::to_string(status) + " after answering: " + answer;
  return answer;
}

}  // namespace small_disk
