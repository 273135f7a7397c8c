#include "registry/registry_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "base/atomic_file.h"
#include "base/paths.h"

namespace vs::reg {

namespace {
std::mutex g_mutex;

// The last text read and its tree: most calls find the file unchanged and
// skip parsing. Compared by content, so it never goes stale.
struct Cache {
  std::string path;
  std::string text;
  std::unique_ptr<Key> tree;
} g_cache;

bool IsBlank(const std::string& text) {
  return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// Reads and parses the file at path into g_cache. A missing or blank file is
// an empty registry.
LSTATUS Load(const std::string& path) {
  std::string text;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    text.clear();
  } else if (!ReadWholeFile(path, text)) {
    LastError() = "cannot read the registry file " + path + ": " + std::strerror(errno);
    return ERROR_CANTREAD;
  }
  if (g_cache.tree && g_cache.path == path && g_cache.text == text) return ERROR_SUCCESS;
  std::unique_ptr<Key> tree;
  if (IsBlank(text)) {
    tree = NewTree();
  } else {
    std::string reason;
    tree = Parse(text, &reason);
    if (!tree) {
      g_cache = Cache{};
      LastError() = "the registry file " + path + " is damaged (" + reason +
                    "); it was left as it is: repair or remove it, then register the servers again";
      return ERROR_BADDB;
    }
  }
  g_cache = Cache{path, std::move(text), std::move(tree)};
  return ERROR_SUCCESS;
}

// An advisory lock on "<file>.lock" (the file itself is replaced by rename,
// so it cannot carry the lock), held for the life of the object.
class FileLock {
 public:
  explicit FileLock(const std::string& path) {
    fd_ = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) return;
    while (::flock(fd_, LOCK_EX) != 0) {
      if (errno != EINTR) {
        ::close(fd_);
        fd_ = -1;
        return;
      }
    }
  }
  ~FileLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};
struct Batch {
  std::unique_ptr<FileLock> lock;
  std::string path;
  std::unique_ptr<Key> tree;
  LSTATUS status = ERROR_SUCCESS;  // of opening the batch; repeated by every call
  bool changed = false;
};
thread_local std::unique_ptr<Batch> t_batch;

std::string PrepareFolder(const std::string& path) {
  std::error_code ec;
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  return path;
}

LSTATUS WriteTree(const std::string& path, std::unique_ptr<Key> tree) {
  std::string text = Serialize(*tree);
  if (!WriteFileAtomically(path, text)) {
    LastError() = "cannot write the registry file " + path + ": " + std::strerror(errno);
    return ERROR_CANTWRITE;
  }
  g_cache = Cache{path, std::move(text), std::move(tree)};
  return ERROR_SUCCESS;
}
}  // namespace

std::string& LastError() {
  thread_local std::string error;
  return error;
}

std::string FilePath() {
  const char* named = std::getenv("VISTREL_REGISTRY");
  if (named && *named) {
    std::string path = named;
    if (FolderExists(path)) return JoinPath(path, "registry");
    return path;
  }
  return JoinPath(XdgFolder("config"), "vistrel/registry");
}

LSTATUS ReadTree(const std::function<LSTATUS(const Key& tree)>& read) {
  if (t_batch) {
    if (t_batch->status != ERROR_SUCCESS) return t_batch->status;
    return read(*t_batch->tree);
  }
  std::lock_guard lock(g_mutex);
  LastError().clear();
  LSTATUS status = Load(FilePath());
  if (status != ERROR_SUCCESS) return status;
  return read(*g_cache.tree);
}

LSTATUS ChangeTree(const std::function<LSTATUS(Key& tree, bool* changed)>& change) {
  if (t_batch) {
    if (t_batch->status != ERROR_SUCCESS) return t_batch->status;
    bool changed = false;
    LSTATUS status = change(*t_batch->tree, &changed);
    t_batch->changed = t_batch->changed || changed;
    return status;
  }
  LastError().clear();
  const std::string path = PrepareFolder(FilePath());
  // The file lock always comes before the mutex: a thread of this process in
  // a transaction holds the file lock and takes the mutex to commit.
  FileLock file_lock(path);
  if (!file_lock.Held()) {
    LastError() = "cannot lock the registry file " + path + ": " + std::strerror(errno);
    return ERROR_CANTWRITE;
  }
  std::lock_guard lock(g_mutex);
  LSTATUS status = Load(path);
  if (status != ERROR_SUCCESS) return status;
  // Work on a copy so that a failed write leaves the cached tree as the file is.
  std::unique_ptr<Key> tree = g_cache.tree->Clone();
  bool changed = false;
  status = change(*tree, &changed);
  if (status != ERROR_SUCCESS || !changed) return status;
  return WriteTree(path, std::move(tree));
}

bool BatchOpen() { return t_batch != nullptr; }

LSTATUS BeginBatch() {
  if (t_batch) return ERROR_INVALID_PARAMETER;
  LastError().clear();
  auto batch = std::make_unique<Batch>();
  batch->path = PrepareFolder(FilePath());
  batch->lock = std::make_unique<FileLock>(batch->path);  // before the mutex, as in ChangeTree
  if (!batch->lock->Held()) {
    LastError() = "cannot lock the registry file " + batch->path + ": " + std::strerror(errno);
    batch->status = ERROR_CANTWRITE;
  } else {
    std::lock_guard lock(g_mutex);
    batch->status = Load(batch->path);
    if (batch->status == ERROR_SUCCESS) batch->tree = g_cache.tree->Clone();
  }
  LSTATUS status = batch->status;
  t_batch = std::move(batch);
  return status;
}

LSTATUS CommitBatch() {
  if (!t_batch) return ERROR_INVALID_PARAMETER;
  std::unique_ptr<Batch> batch = std::move(t_batch);
  if (batch->status != ERROR_SUCCESS || !batch->changed) return batch->status;
  std::lock_guard lock(g_mutex);
  return WriteTree(batch->path, std::move(batch->tree));
}

void AbandonBatch() { t_batch.reset(); }

}  // namespace vs::reg
