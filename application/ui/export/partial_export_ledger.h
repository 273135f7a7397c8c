// The exports under way, noted in a small ledger file beside the user's
// registry of the program, so that an export whose process died (killed, or the machine
// lost power) leaves nothing behind: the next export, or the next start,
// removes its partial file ("Output.partial.MP4") and the MP4 writer's hidden
// work file beside it (".boxwright-XXXXXX"). Only what the program provably
// made is removed:
// - a partial file named in the ledger, still the very file that export
//   reserved (same device and inode);
// - a hidden ".boxwright-" work file (six more letters or digits) of that
//   folder, a regular file of this user, changed since that export began and
//   not held by a live writer (the writer keeps a lock on it while it
//   writes).
// An export whose process still runs (same process id and start time) is
// left alone, and so is every other file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class PartialExportLedger {
 public:
  // The ledger "vistrel/partial-exports" in the user's XDG configuration
  // folder, beside the registry stand-in.
  PartialExportLedger();
  explicit PartialExportLedger(std::string path) : m_path(std::move(path)) {}

  // Notes the partial file just reserved (open as fd) for this process;
  // false when it cannot be noted (the export goes on, unprotected).
  bool Add(const std::string& partialPath, int fd);
  // Forgets a partial file: finished, removed, or kept as the user's file.
  void Remove(const std::string& partialPath);
  // Removes the files of the exports whose process is gone and forgets those
  // exports; answers the paths removed.
  std::vector<std::string> RemoveStale();

  // The start time of a running process (clock ticks after boot), 0 when no
  // such process runs.
  static std::uint64_t ProcessStartTime(int pid);
  // True for ".boxwright-" and six letters or digits.
  static bool IsWriterWorkFileName(const std::string& name);

  const std::string& Path() const { return m_path; }

 private:
  struct Entry {
    int pid = 0;
    std::uint64_t started = 0, device = 0, inode = 0;
    std::int64_t began = 0;  // seconds since the epoch
    std::string path;
  };
  // Reads, changes and writes the ledger under its lock; false when the
  // ledger could not be written.
  template <class Change>
  bool Update(Change change);
  static std::vector<Entry> Parse(const std::string& text);
  static std::string Format(const std::vector<Entry>& entries);
  static void RemoveFilesOf(const Entry& entry, std::vector<std::string>& removed);

  std::string m_path;
};
