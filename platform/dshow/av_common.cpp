#include "dshow/av_common.h"

#include <sys/stat.h>

#include <mutex>

#include "base/paths.h"
#include "base/utf.h"
#include "dshow/refused_formats.h"

namespace vs::dshow {

REFERENCE_TIME ToRefTime(int64_t value, AVRational time_base) {
  return av_rescale_q(value, time_base, AVRational{1, static_cast<int>(kUnitsPerSecond)});
}

int64_t FromRefTime(REFERENCE_TIME value, AVRational time_base) {
  return av_rescale_q(value, AVRational{1, static_cast<int>(kUnitsPerSecond)}, time_base);
}

std::string NativePath(const char16_t* path) { return ToNativePath(Utf16ToUtf8(path)); }

std::string AvErrorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

HRESULT OpenMediaFile(const std::string& path, FormatPtr* format, AVMediaType only) {
  // Damaged input is reported through results; FFmpeg's own chatter would
  // only clutter the program's error output.
  static std::once_flag quiet;
  std::call_once(quiet, [] { av_log_set_level(AV_LOG_FATAL); });
  struct stat info {};
  if (path.empty() || stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return VFW_E_NOT_FOUND;
  if (info.st_size == 0) return VFW_E_INVALID_FILE_FORMAT;
  AVFormatContext* raw = nullptr;
  // The lists also bind the probe's decoders and any file a demuxer opens
  // in its turn (a playlist's entries).
  AVDictionary* options = nullptr;
  av_dict_set(&options, "format_whitelist", AllowedDemuxers(), 0);
  av_dict_set(&options, "codec_whitelist", AllowedDecoders(), 0);
  int rc = avformat_open_input(&raw, path.c_str(), nullptr, &options);
  av_dict_free(&options);
  if (rc < 0) {
    if (rc == AVERROR(ENOENT) || rc == AVERROR(EACCES)) return VFW_E_NOT_FOUND;
    // EINVAL: the demuxer that recognised it is left out of the list.
    return rc == AVERROR_INVALIDDATA || rc == AVERROR(EINVAL) ? VFW_E_UNKNOWN_FILE_TYPE : VFW_E_INVALID_FILE_FORMAT;
  }
  FormatPtr owned(raw);
  // A picture demuxer takes the codec from the file's name (x.svg): refused
  // before the probe decodes anything.
  if (HoldsRefusedStream(*raw)) return VFW_E_UNKNOWN_FILE_TYPE;
  // Only when the header names a stream of that kind: with every stream
  // left out, some demuxers would read the whole file for nothing.
  bool narrowed = false;
  for (unsigned i = 0; i < raw->nb_streams && only != AVMEDIA_TYPE_UNKNOWN; ++i)
    narrowed = narrowed || raw->streams[i]->codecpar->codec_type == only;
  if (narrowed)
    for (unsigned i = 0; i < raw->nb_streams; ++i)
      if (raw->streams[i]->codecpar->codec_type != only) raw->streams[i]->discard = AVDISCARD_ALL;
  if (avformat_find_stream_info(raw, nullptr) < 0) return VFW_E_INVALID_FILE_FORMAT;
  // Streams found only by the probe are checked as well.
  if (HoldsRefusedStream(*raw)) return VFW_E_UNKNOWN_FILE_TYPE;
  if (narrowed)
    for (unsigned i = 0; i < raw->nb_streams; ++i) raw->streams[i]->discard = AVDISCARD_DEFAULT;
  *format = std::move(owned);
  return S_OK;
}

}  // namespace vs::dshow
