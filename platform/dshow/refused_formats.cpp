/*
 * Builds the lists of FFmpeg demuxers and decoders with SVG left out, and checks a file's streams
 * for the same codec. Demuxers are left out by name, decoders and streams by codec id.
 */
#include "dshow/refused_formats.h"

#include <cstring>
#include <string>

namespace vs::dshow {

namespace {

bool IsRefusedCodec(AVCodecID id) { return id == AV_CODEC_ID_SVG; }

void Append(std::string& list, const char* name) {
  if (!list.empty()) list += ',';
  list += name;
}

}  // namespace

// The list is built on the first call, once even if several threads arrive together, and later
// calls return the same pointer, which the caller must not free.
const char* AllowedDemuxers() {
  static const std::string names = [] {
    std::string list;
    void* at = nullptr;
    while (const AVInputFormat* demuxer = av_demuxer_iterate(&at))
      if (!std::strstr(demuxer->name, "svg")) Append(list, demuxer->name);  // svg_pipe
    return list;
  }();
  return names.c_str();
}

const char* AllowedDecoders() {
  static const std::string names = [] {
    std::string list;
    void* at = nullptr;
    // The iteration yields encoders too, so each codec is tested for being a decoder.
    while (const AVCodec* codec = av_codec_iterate(&at))
      if (av_codec_is_decoder(codec) && !IsRefusedCodec(codec->id)) Append(list, codec->name);
    return list;
  }();
  return names.c_str();
}

// A stream without codec parameters counts as not refused.
bool IsRefusedStream(const AVStream& stream) { return stream.codecpar && IsRefusedCodec(stream.codecpar->codec_id); }

bool HoldsRefusedStream(const AVFormatContext& format) {
  for (unsigned i = 0; i < format.nb_streams; ++i)
    if (IsRefusedStream(*format.streams[i])) return true;
  return false;
}

}  // namespace vs::dshow
