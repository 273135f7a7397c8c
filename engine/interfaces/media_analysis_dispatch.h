// Late-bound access to IMediaAnalysis.
#pragma once
#include "com/dispatch_table.h"
#include "interfaces/media_analysis.h"

// The table is built on the first call and then shared: a static inside an inline function is one
// object for the whole program, and its initialization is thread-safe. Property rows leave out the
// get_ prefix, and their numbers repeat those in IMediaAnalysis.
inline const vs::DispatchTable<IMediaAnalysis>& MediaAnalysisDispatch() {
  using I = IMediaAnalysis;
  static const vs::DispatchTable<I> table{
      "IMediaAnalysis",
      {
          VS_DISP_METHOD(I, OpenFile, 1),
          VS_DISP_GET(I, FileKBitrate, 2),
          VS_DISP_GET(I, VideoWidth, 3),
          VS_DISP_GET(I, VideoHeight, 4),
          VS_DISP_GET(I, FrameRate, 5),
          VS_DISP_GET(I, SamplesPerSec, 6),
          VS_DISP_GET(I, Channels, 7),
          VS_DISP_GET(I, BitsPerSample, 8),
          VS_DISP_GET(I, MediaType, 9),
          VS_DISP_GET(I, VideoDecoder, 10),
          VS_DISP_GET(I, AudioDecoder, 11),
          VS_DISP_GET(I, FileSize, 12),
          VS_DISP_GET(I, MediaFormat, 13),
          VS_DISP_GET(I, PlayTime, 14),
      }};
  return table;
}
