/*
 * Keeps a text file with one line per export under way and cleans up after exports whose process
 * has ended. Add appends a line for a reserved partial file, Remove drops it, and RemoveStale
 * deletes what dead processes left before dropping their lines. All three go through Update, which
 * holds a separate lock file across the read, the change and the write, so that two processes
 * cannot lose each other's lines. A process is recognised by its id together with its start time,
 * because the system reuses ids.
 */
#include "ui/export/partial_export_ledger.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "base/atomic_file.h"
#include "base/paths.h"

namespace fs = std::filesystem;

namespace {

constexpr const char kWriterPrefix[] = ".boxwright-";

// An open descriptor closed when it goes.
struct Descriptor {
  int fd;
  // Closing also gives up the flock taken through this descriptor, so the lock lasts exactly as
  // long as the object's scope.
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

PartialExportLedger::PartialExportLedger()
    : m_path(vs::JoinPath(vs::XdgFolder("config"), "vistrel/partial-exports")) {}

std::uint64_t PartialExportLedger::ProcessStartTime(int pid) {
  if (pid <= 0) return 0;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The command name may hold spaces and parentheses: fields count from the
  // last ')'. The start time is field 22; the state is field 3.
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(text.substr(close + 1));
  std::string field;
  for (int n = 3; n <= 22 && fields >> field; ++n)
    if (n == 3 && field == "Z") return 0;  // a zombie writes nothing any more
  std::uint64_t started = 0;
  // A line that ends before field 22 leaves the stream failed, and the answer stays 0.
  if (!fields.fail()) started = std::strtoull(field.c_str(), nullptr, 10);
  return started;
}

bool PartialExportLedger::IsWriterWorkFileName(const std::string& name) {
  const std::string prefix = kWriterPrefix;
  if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) return false;
  for (std::size_t i = prefix.size(); i < name.size(); ++i)
    if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

// A line whose five numbers cannot be read, or whose path is not absolute, is skipped, and the
// next write of the ledger drops it. The path comes last and takes the rest of the line, so it may
// contain spaces.
std::vector<PartialExportLedger::Entry> PartialExportLedger::Parse(const std::string& text) {
  std::vector<Entry> entries;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream in(line);
    Entry e;
    if (!(in >> e.pid >> e.started >> e.device >> e.inode >> e.began)) continue;
    in.get();  // the one space before the path
    std::getline(in, e.path);
    if (e.pid > 0 && !e.path.empty() && e.path.front() == '/') entries.push_back(std::move(e));
  }
  return entries;
}

std::string PartialExportLedger::Format(const std::vector<Entry>& entries) {
  std::ostringstream out;
  for (const Entry& e : entries)
    out << e.pid << ' ' << e.started << ' ' << e.device << ' ' << e.inode << ' ' << e.began << ' ' << e.path << '\n';
  return out.str();
}

// The change counts as made when the callback returns true or the number of entries differs;
// otherwise the file is not rewritten. An unreadable ledger is treated as empty, and one left
// without entries is deleted. The lock sits on its own file, which stays in place when the ledger
// is deleted or replaced.
template <class Change>
bool PartialExportLedger::Update(Change change) {
  std::error_code ec;
  fs::create_directories(fs::path(m_path).parent_path(), ec);
  // Two programs of this user may export at once: one change at a time.
  Descriptor lock{::open((m_path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600)};
  if (lock.fd < 0) return false;
  while (::flock(lock.fd, LOCK_EX) != 0)
    if (errno != EINTR) return false;
  std::string text;
  if (!vs::ReadWholeFile(m_path, text)) text.clear();
  std::vector<Entry> entries = Parse(text);
  const std::size_t before = entries.size();
  const bool changed = change(entries);
  if (!changed && entries.size() == before) return true;
  if (entries.empty()) {
    ::unlink(m_path.c_str());
    return true;
  }
  return vs::WriteFileAtomically(m_path, Format(entries));
}

bool PartialExportLedger::Add(const std::string& partialPath, int fd) {
  struct stat info {};
  // A newline in the path would split the entry into two lines, so such a path is refused.
  if (partialPath.empty() || partialPath.front() != '/' || partialPath.find('\n') != std::string::npos ||
      ::fstat(fd, &info) != 0)
    return false;
  Entry entry;
  entry.pid = static_cast<int>(::getpid());
  entry.started = ProcessStartTime(entry.pid);
  entry.device = info.st_dev;
  entry.inode = info.st_ino;
  entry.began = static_cast<std::int64_t>(std::time(nullptr));
  entry.path = partialPath;
  // RemoveStale compares this value with the current start time, which is 0 for a process that is
  // gone; a stored 0 would match and the entry would never be cleaned up.
  if (entry.started == 0) return false;
  return Update([&](std::vector<Entry>& entries) {
    entries.push_back(entry);
    return true;
  });
}

void PartialExportLedger::Remove(const std::string& partialPath) {
  const int pid = static_cast<int>(::getpid());
  Update([&](std::vector<Entry>& entries) {
    // The process id is compared too, so another process's entry for the same path survives.
    std::erase_if(entries, [&](const Entry& e) { return e.pid == pid && e.path == partialPath; });
    return false;
  });
}

// The partial file goes only if its device and inode still match, so a newer file under the same
// name is kept. The folder is searched for work files even when the partial file is already gone.
void PartialExportLedger::RemoveFilesOf(const Entry& entry, std::vector<std::string>& removed) {
  struct stat info {};
  if (::lstat(entry.path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_dev == entry.device &&
      info.st_ino == entry.inode && ::unlink(entry.path.c_str()) == 0)
    removed.push_back(entry.path);
  const fs::path folder = fs::path(entry.path).parent_path();
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!IsWriterWorkFileName(name)) continue;
    const std::string path = it->path().string();
    // O_NONBLOCK keeps the open from hanging on a pipe that has a matching name, and O_NOFOLLOW
    // refuses a symbolic link.
    Descriptor file{::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
    struct stat work {};
    if (file.fd < 0 || ::fstat(file.fd, &work) != 0 || !S_ISREG(work.st_mode) || work.st_uid != ::getuid() ||
        work.st_mtime < entry.began)
      continue;
    // A live writer holds its lock: only an abandoned work file is free.
    if (::flock(file.fd, LOCK_EX | LOCK_NB) != 0) continue;
    // The name may have been given to another file since the open, so it is compared with the
    // locked file just before the unlink.
    struct stat named {};
    if (::lstat(path.c_str(), &named) == 0 && named.st_dev == work.st_dev && named.st_ino == work.st_ino &&
        ::unlink(path.c_str()) == 0)
      removed.push_back(path);
  }
}

std::vector<std::string> PartialExportLedger::RemoveStale() {
  std::vector<std::string> removed;
  // Nothing noted: nothing to do, and no folder or lock made for it.
  if (::access(m_path.c_str(), F_OK) != 0) return removed;
  Update([&](std::vector<Entry>& entries) {
    std::erase_if(entries, [&](const Entry& e) {
      // An equal start time means the export's own process still runs; a reused id gives a
      // different one and counts as gone.
      if (ProcessStartTime(e.pid) == e.started) return false;
      RemoveFilesOf(e, removed);
      return true;
    });
    return false;
  });
  return removed;
}
