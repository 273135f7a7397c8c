// The media subtype the graph reports for a compressed stream, as the
// platform's splitters named them (the analyzers' codec codes follow from
// these): one table from FFmpeg codec (and container, where the platform's
// naming depended on it) to subtype GUID, plus the format block.
#pragma once
extern "C" {
#include <libavformat/avformat.h>
}
#include "dshow/media_type.h"

namespace vs::dshow {

// The subtype of stream in format; GUID_NULL when the table has none.
GUID SubtypeForStream(const AVFormatContext* format, const AVStream* stream);
// The full media type: major type, subtype and a FORMAT_VideoInfo or
// FORMAT_WaveFormatEx block describing the compressed stream.
CMediaType MediaTypeForStream(const AVFormatContext* format, const AVStream* stream);

}  // namespace vs::dshow
