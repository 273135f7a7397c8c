#include "files/part_checksum.h"

#include <xxhash.h>

#include <new>

PartChecksum::PartChecksum() : state_(XXH3_createState()) {
  if (!state_) throw std::bad_alloc();
  XXH3_64bits_reset(state_.get());
}

PartChecksum::~PartChecksum() = default;

void PartChecksum::Free::operator()(XXH3_state_s* state) const { XXH3_freeState(state); }

void PartChecksum::Add(const void* bytes, std::size_t size) { XXH3_64bits_update(state_.get(), bytes, size); }

std::uint64_t PartChecksum::Value() const { return XXH3_64bits_digest(state_.get()); }
