// Keeps the photo cache from growing without end. An entry (a copy and its
// record) goes when its record was not used for a long time, when the photo
// it was made of is gone or changed, or, least recently used first, while
// the copies take more than the cache may hold; an earlier version's
// entries go, and half an entry or a writer's temporary file left behind
// once no writer can still be at work on it. Only names the cache makes
// are removed, and never a folder (a link goes itself, never what it
// points to): the cache's path may lead into a folder of the user's, and
// what else stands there is left as it is and named once in the log.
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
