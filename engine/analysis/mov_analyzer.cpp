/*
 * Walks the detector's streams once, noting which kinds exist and remembering the latest usable
 * video and audio subtypes, then maps these to codec codes. A codec found for an earlier stream
 * survives when a later subtype is in no table.
 */
#include "analysis/mov_analyzer.h"

#include "analysis/codec_codes.h"
#include "analysis/stream_detector.h"
#include "dshow/guids.h"
#include "dshow/media_type.h"

namespace vidrune {

namespace {

// A table changes its codec only when it holds the subtype.
void Apply(std::int32_t (*table)(const GUID&, bool*), const GUID& subtype, std::int32_t* codec) {
  bool found = false;
  std::int32_t code = table(subtype, &found);
  if (found) *codec = code;
}

}  // namespace

bool CMovAnalyzer::Open(const char16_t* path) {
  CStreamDetector detector;
  LONG streams = 0;
  if (!detector.Open(path) || !detector.StreamCount(&streams) || streams < 1) return false;
  detector.LengthOfFirstStream(&duration_);
  double fps = 0;
  // The frame rate is asked of stream 0 only, whatever its kind; a failed or non-positive answer
  // leaves the default 0.
  if (detector.Select(0) && detector.FrameRate(&fps) && fps > 0) frame_rate_ = fps;

  GUID video_subtype = GUID_NULL, audio_subtype = GUID_NULL;
  for (LONG i = 0; i < streams; ++i) {
    GUID major;
    if (detector.Select(i) && detector.MajorType(&major)) {
      CMediaType type;
      const bool typed = detector.StreamMediaType(&type);
      if (major == MEDIATYPE_Video) {
        has_video_ = true;
        // Other picture formats name their subtype without a size.
        if (typed && (TakeVideoSize(type) || type.formattype == FORMAT_VideoInfo2 ||
                      type.formattype == FORMAT_MPEG2Video))
          video_subtype = type.subtype;
      } else if (major == MEDIATYPE_Audio) {
        has_audio_ = true;
        // A subtype is remembered only if its format could be read, though the stream counts as
        // audio regardless.
        if (typed && TakeAudioFormat(type)) audio_subtype = type.subtype;
      }
    }
    Apply(QuickTimeVideoCodec, video_subtype, &video_codec_);
    Apply(QuickTimeAudioCodec, audio_subtype, &audio_codec_);
    // Each subtype is also looked up in the other kind's table. These lookups run last, so a match
    // here overrides the one from the stream's own kind.
    Apply(QuickTimeVideoCodec, audio_subtype, &video_codec_);
    Apply(QuickTimeAudioCodec, video_subtype, &audio_codec_);
  }
  MeasureFileSize(path);
  return true;
}

}  // namespace vidrune
