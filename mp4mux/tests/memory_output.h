// An output file held in memory, for tests that inspect the bytes the
// writer produces without touching the disk.
#pragma once
#include <memory>
#include <vector>

#include "mp4_box_dump.h"
#include "mp4mux/core/mp4_output_file.h"

namespace boxwright::test {

// Outlives the output file that fills it, so a test can read the outcome after the writer has let
// go of the file.
struct MemoryFileState {
  std::vector<std::uint8_t> bytes;
  bool committed = false;
  bool abandoned = false;
  bool fail_appends = false;  // simulates a full disk
};

class MemoryOutputFile final : public Mp4OutputFile {
 public:
  explicit MemoryOutputFile(std::shared_ptr<MemoryFileState> state) : state_(std::move(state)) {}
  bool Append(const std::uint8_t* data, std::size_t length) override {
    // A failed append leaves the bytes as they were; nothing is stored in part.
    if (state_->fail_appends) return false;
    state_->bytes.insert(state_->bytes.end(), data, data + length);
    return true;
  }
  bool PrependAndCommit(const std::uint8_t* header, std::size_t length) override {
    // Moves all media bytes up by the header's length, so offsets noted before the commit no
    // longer index this vector directly.
    state_->bytes.insert(state_->bytes.begin(), header, header + length);
    state_->committed = true;
    return true;
  }
  void Abandon() override {
    // Abandoning after a commit changes nothing, so at most one of the two flags is set.
    if (!state_->committed) state_->abandoned = true;
  }

 private:
  std::shared_ptr<MemoryFileState> state_;
};

// The reader keeps a share of the state, so the dump can go on fetching bytes after the caller
// drops its own pointer.
inline bool LoadDump(Mp4Dump& dump, const std::shared_ptr<MemoryFileState>& state, std::string* error) {
  return dump.Load(
      [state](std::uint64_t offset, std::uint8_t* out, std::size_t length) {
        if (offset + length > state->bytes.size()) return false;
        std::copy(state->bytes.begin() + offset, state->bytes.begin() + offset + length, out);
        return true;
      },
      state->bytes.size(), error);
}

}  // namespace boxwright::test
