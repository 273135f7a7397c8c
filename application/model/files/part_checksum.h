// The checksum the package reader keeps of each data file it checked and
// the installer computes again over the bytes it copies: equal, they are
// the bytes that were checked, even when the package file changed since.
// A 64-bit XXH3: a change goes unseen about once in 2^64, and with the
// processor's vector units it sums several times faster than a copy is made
// (a CRC-32 took as long as the copy itself), so summing a large package's
// data as it is read and again as it is copied costs little. It guards
// against a file changed between the read and the install, not against
// whoever writes the package file: that one can hand over any package,
// which the reader then checks.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

struct XXH3_state_s;

class PartChecksum {
 public:
  PartChecksum();
  ~PartChecksum();
  PartChecksum(const PartChecksum&) = delete;
  PartChecksum& operator=(const PartChecksum&) = delete;

  void Add(const void* bytes, std::size_t size);
  std::uint64_t Value() const;

 private:
  struct Free {
    void operator()(XXH3_state_s* state) const;
  };
  std::unique_ptr<XXH3_state_s, Free> state_;
};
