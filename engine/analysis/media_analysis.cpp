/*
 * Turns a path into a filled MediaAnalysis: the detected container code picks an analyzer, the
 * analyzer opens the file, and its getters are copied out once at least one stream is known. The
 * container code is then corrected from the codecs found, because signatures alone cannot separate
 * some formats. Play time has to be set before the bit rate, which is computed from it.
 */
#include "analysis/media_analysis.h"

#include <algorithm>

#include "analysis/asf_analyzer.h"
#include "analysis/avi_analyzer.h"
#include "analysis/codec_codes.h"
#include "analysis/detector_analyzer.h"
#include "analysis/file_reader.h"
#include "analysis/media_format.h"
#include "analysis/mov_analyzer.h"
#include "analysis/mpeg_analyzer.h"

namespace vidrune {

namespace {

bool IsRiffWave(const char16_t* path) {
  CFileReader file;
  std::uint8_t head[12];
  // In a RIFF file the form type sits at offset 8, after the "RIFF" tag and a 4-byte length. A
  // file that cannot be read this far gives false and goes to the AVI analyzer.
  return file.Open(path) && file.ReadExact(head, sizeof(head)) && Le32(head + 8) == Fourcc("WAVE");
}

// Saturates instead of wrapping, so an overlong play time reads as INT32_MAX milliseconds (about
// 24.8 days) and not as a negative number.
std::int32_t ClampToInt32(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

std::unique_ptr<CMediaAnalyzer> MakeAnalyzer(std::int32_t media_format, const char16_t* path) {
  switch (media_format) {
    case kFormatRiff:
      if (IsRiffWave(path)) return std::make_unique<CWaveAnalyzer>();
      return std::make_unique<CAviAnalyzer>();
    case kFormatAsf:
    case kFormatAsfOther:
      return std::make_unique<CAsfAnalyzer>();
    case kFormatMpeg:
    case kFormatVideoCd:
    case kFormatMp3Id3:
      return std::make_unique<CMpegAnalyzer>();
    case kFormatQuickTime:
    case kFormat3gp:
    case kFormatMp4:
    case kFormatK3g:
    case kFormatMqt:
    case kFormatQt:
      return std::make_unique<CMovAnalyzer>();
    case kFormatMatroska:
      return std::make_unique<CMkvAnalyzer>();
    case kFormatRealMedia:
      return std::make_unique<CRmAnalyzer>();
    case kFormatFlv:
      return std::make_unique<CFlvAnalyzer>();
    case kFormatOgg:
      return std::make_unique<COggAnalyzer>();
    case kFormatUnknown:
      return std::make_unique<CPlainAnalyzer>();
    // Codes without an analyzer, such as kFormatMp4Family, end here, and AnalyseMediaFile then
    // returns nothing.
    default:
      return nullptr;
  }
}

std::int32_t FileKBitrate(std::int64_t size, std::int32_t play_time) {
  if (size <= 0 || play_time <= 0) return 0;
  // Bits per millisecond are kilobits per second.
  const double kbits = static_cast<double>(size) * 8.0 / static_cast<double>(play_time);
  // 1,000,000 bytes over 60,000 ms give 133.3, plus 0.5 and truncated 133. The cap is applied
  // while the value is still a double, since converting one beyond the int range is undefined.
  return static_cast<std::int32_t>(std::min<double>(kbits + 0.5, INT32_MAX));
}

std::optional<MediaAnalysis> AnalyseMediaFile(const char16_t* path) {
  if (!path) return std::nullopt;
  const std::int32_t code = DetectFileFormat(path);
  std::unique_ptr<CMediaAnalyzer> analyzer = MakeAnalyzer(code, path);
  // Open must come before the stream tests, because it fills the flags they read. An analyzer may
  // return true without finding a stream, as CMpegAnalyzer can, so success alone is not enough.
  if (!analyzer || !analyzer->Open(path) || (!analyzer->HasVideo() && !analyzer->HasAudio())) return std::nullopt;

  MediaAnalysis result;
  result.media_type = !analyzer->HasVideo()  ? kMediaTypeAudioOnly
                      : analyzer->HasAudio() ? kMediaTypeVideoAudio
                                             : kMediaTypeVideoOnly;
  result.video_decoder = analyzer->GetVideoCodec();
  result.audio_decoder = analyzer->GetAudioCodec();
  result.media_format = code;
  if (code == kFormatQuickTime && (result.video_decoder == kVideoYv12 || result.audio_decoder == kAudioAac)) {
    result.media_format = kFormatMp4;  // a QuickTime-atom file with YV12 video or AAC audio counts as MP4
  } else if (code == kFormatAsf || code == kFormatAsfOther) {
    // The range test relies on the Windows Media video codes being contiguous from kVideoWmv7 to
    // kVideoWmvOther. The detected ASF code is replaced either way, so ASF with WMV video but
    // non-WMA audio becomes kFormatAsfOther.
    const bool windows_media_video = result.video_decoder >= kVideoWmv7 && result.video_decoder <= kVideoWmvOther;
    result.media_format = windows_media_video && result.audio_decoder == kAudioWma ? kFormatAsf : kFormatAsfOther;
  }
  result.video_width = analyzer->GetWidth();
  result.video_height = analyzer->GetHeight();
  result.frame_rate = analyzer->GetFrameRate();
  result.samples_per_sec = analyzer->GetSamplesPerSec();
  result.channels = analyzer->GetChannels();
  result.bits_per_sample = analyzer->GetBitsPerSample();
  // Duration is in 100-ns units, 10,000 to the millisecond: 250,000,000 becomes 25,000 ms.
  result.play_time = ClampToInt32(analyzer->GetDuration() / 10000);
  result.file_size = analyzer->GetFileSize();
  result.file_kbitrate = FileKBitrate(result.file_size, result.play_time);
  return result;
}

}  // namespace vidrune
