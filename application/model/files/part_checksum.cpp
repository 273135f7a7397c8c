#include "files/part_checksum.h"

#include <xxhash.h>
// The library's own XXH3 is built for any x86-64 (SSE2) and sums about four
// times slower than its variant that picks AVX2 or AVX-512 when the
// processor has them, slower then than reading the bytes it sums.
// The sums are the same.
#if defined(__x86_64__) && __has_include(<xxh_x86dispatch.h>)
#include <xxh_x86dispatch.h>
#endif

#include <new>

PartChecksum::PartChecksum() : state_(XXH3_createState()) {
  if (!state_) throw std::bad_alloc();
  XXH3_64bits_reset(state_.get());
}

PartChecksum::~PartChecksum() = default;

void PartChecksum::Free::operator()(XXH3_state_s* state) const { XXH3_freeState(state); }

void PartChecksum::Add(const void* bytes, std::size_t size) { XXH3_64bits_update(state_.get(), bytes, size); }

std::uint64_t PartChecksum::Value() const { return XXH3_64bits_digest(state_.get()); }
