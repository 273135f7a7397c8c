// CMediaInfo: the editor's questions about one media file, asked of the
// engine's analysis and utility objects: can it be played and with which
// streams, can it be sought, how long is it, its bit rate, and a thumbnail,
// as a picture for the screen or written to a file. One object per file,
// used on one thread and dropped; nothing is cached between objects.
//
// Where an engine object is missing or a call fails, the question answers 0
// (or no picture).
#pragma once
#include <cstdint>
#include <string>

#include "clips/clip_bitmap.h"
#include "com/ptr.h"
#include "interfaces/media_analysis.h"
#include "interfaces/mm_util.h"

class CMediaInfo {
 public:
  // Creates both engine objects (a notice for each that cannot be made) and
  // analyses the file.
  explicit CMediaInfo(const std::string& path);
  virtual ~CMediaInfo();
  CMediaInfo(const CMediaInfo&) = delete;
  CMediaInfo& operator=(const CMediaInfo&) = delete;

  // 1 picture and sound, 2 picture only (stills), 3 sound only, 0 not at all.
  int IsEnableRendering();
  // 1 when the file can be sought.
  int IsEnableSeeking();
  // Milliseconds, truncated to a multiple of 100.
  std::int32_t GetPlayTime100();
  std::int32_t GetPlayTime();
  std::int32_t GetFileKBitrate();
  // A 105 x 80 picture of the frame at that time (whole seconds, else the
  // first frame); none when the engine has no picture.
  ClipBitmapPtr GetThumbnail(std::int32_t milliseconds);
  // Writes the frame at that second, scaled, as a picture file: 1 written,
  // 2 written from the first frame, 0 failed.
  int SaveThumbnail(const std::string& destination, std::int32_t second, int width, int height);

  // The picture's width and height as the engine's analysis reads them;
  // false, without a notice, when it cannot tell (a caller then keeps its
  // own layout).
  static bool PictureSize(const std::string& path, int* width, int* height);

  static constexpr int kThumbnailWidth = 105;
  static constexpr int kThumbnailHeight = 80;

 private:
  ComPtr<IMMUtil> m_pUtil;
  ComPtr<IMediaAnalysis> m_pAnalysis;
  std::string m_strPath;
};
