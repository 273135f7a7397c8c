// The demuxers and decoders FFmpeg may use on the program's media: every one
// but SVG's. FFmpeg draws SVG through a library that aborts the whole process
// on some pictures of a kilobyte (a large convolution filter), so no bytes of
// SVG may reach it, whatever the file is called: every file is opened with
// these lists, and a file with a stream of SVG is refused before anything
// tries to decode it.
#pragma once
extern "C" {
#include <libavformat/avformat.h>
}

namespace vs::dshow {

// ','-separated names for a format context's "format_whitelist" and for the
// "codec_whitelist" of a format or codec context; made once.
const char* AllowedDemuxers();
const char* AllowedDecoders();

// A stream no decoder of the program may open.
bool IsRefusedStream(const AVStream& stream);
// Any stream of the file is refused.
bool HoldsRefusedStream(const AVFormatContext& format);

}  // namespace vs::dshow
