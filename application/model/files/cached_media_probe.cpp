/*
 * Answers questions about a media file from a record kept per path and asks the wrapped probe only
 * where the record has no answer yet. Failed answers are kept too, until Clear.
 */
#include "files/cached_media_probe.h"

namespace {
template <class T, class Ask>
T Kept(std::optional<T>& slot, Ask ask) {
  // An empty slot means not asked yet, so a kept 0 counts as an answer.
  if (!slot) slot = ask();
  return *slot;
}
}  // namespace

int CachedMediaProbe::IsEnableRendering(const std::string& path) {
  return Kept(m_files[path].rendering, [&] { return m_probe.IsEnableRendering(path); });
}

int CachedMediaProbe::IsEnableSeeking(const std::string& path) {
  return Kept(m_files[path].seeking, [&] { return m_probe.IsEnableSeeking(path); });
}

std::int32_t CachedMediaProbe::GetPlayTime100(const std::string& path) {
  return Kept(m_files[path].playTime, [&] { return m_probe.GetPlayTime100(path); });
}

ClipBitmapPtr CachedMediaProbe::GetThumbnail(const std::string& path, std::int32_t milliseconds) {
  auto& thumbnails = m_files[path].thumbnails;
  // 1200 and 1900 ms both fall in second 1: whichever is asked first decides the frame both get.
  const std::int32_t second = milliseconds / 1000;
  auto it = thumbnails.find(second);
  if (it == thumbnails.end()) it = thumbnails.emplace(second, m_probe.GetThumbnail(path, milliseconds)).first;
  return it->second ? std::make_unique<ClipBitmap>(*it->second) : nullptr;
}

bool CachedMediaProbe::GetPictureSize(const std::string& path, int& width, int& height) {
  Answers& a = m_files[path];
  // After a false answer the caller's width and height stay untouched.
  if (!a.sized) a.sized = m_probe.GetPictureSize(path, a.width, a.height);
  if (*a.sized) width = a.width, height = a.height;
  return *a.sized;
}
