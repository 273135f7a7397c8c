// Small shared pieces over FFmpeg: owning pointers, time conversion, error
// mapping and opening a file the way every part of the graph does it.
#pragma once
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}
#include <memory>
#include <string>

#include "dshow/errors.h"

namespace vs::dshow {

struct FormatCloser {
  void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct CodecCloser {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFreer {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFreer {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
using FormatPtr = std::unique_ptr<AVFormatContext, FormatCloser>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecCloser>;
using FramePtr = std::unique_ptr<AVFrame, FrameFreer>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFreer>;

constexpr REFERENCE_TIME kUnitsPerSecond = 10000000;

// Stream timestamps <-> 100-ns units.
REFERENCE_TIME ToRefTime(int64_t value, AVRational time_base);
int64_t FromRefTime(REFERENCE_TIME value, AVRational time_base);

// A path as the graph receives it (UTF-16, maybe with backslashes) as a
// Linux path.
std::string NativePath(const char16_t* path);

// FFmpeg's text for one of its error codes.
std::string AvErrorText(int code);

// Opens and probes a file. Failures: VFW_E_NOT_FOUND (missing or unreadable),
// VFW_E_UNKNOWN_FILE_TYPE (no demuxer recognises it, or it holds a format the
// program refuses: refused_formats.h), VFW_E_INVALID_FILE_FORMAT (recognised
// but broken).
// only: probe just the streams of this kind. The others are left out of the
// probe and its decoding (pictures decoded to learn the video's format are
// wasted on a caller that wants the sound); they keep what the container's
// header says of them.
HRESULT OpenMediaFile(const std::string& path, FormatPtr* format, AVMediaType only = AVMEDIA_TYPE_UNKNOWN);

}  // namespace vs::dshow
