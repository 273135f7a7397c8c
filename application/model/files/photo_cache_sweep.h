// Keeps the photo cache from growing without end. An entry (a copy and its
// record) goes when its record was not used for a long time, when the photo
// it was made of is gone or changed, or, least recently used first, while
// the copies take more than the cache may hold; names of any other form
// (an earlier version's, half an entry, a writer's temporary file left
// behind) go too once no writer can still be at work on them.
#pragma once
#include <cstdint>

class CacheFolder;

struct PhotoCacheLimits {
  std::int64_t maxBytes = std::int64_t{1} << 30;
  int maxUnusedDays = 90;
  // Asking after a photo can take long (a slow drive, a network folder):
  // each sweep asks after this many, the least recently used first.
  int photosAskedAfter = 100;
};

void SweepPhotoCache(const CacheFolder& folder, const PhotoCacheLimits& limits);
