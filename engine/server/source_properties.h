// The plain source properties that several engine classes keep and hand
// back unchanged (a SourceInfo record): FileSize, MediaFormat, MediaType,
// PlayTime, VideoDecoder, FrameRate, VideoWidth, VideoHeight, AudioDecoder,
// SamplesPerSec, Channels, BitsPerSample. An interface without the put form
// of one simply does not reach it.
#pragma once
#include "com/dispatch_impl.h"
#include "com/object.h"
#include "server/answers.h"
#include "timeline/timeline_model.h"

namespace vidrune {

template <class Iface>
class SourceProperties : public vs::DispatchImpl<Iface> {
 public:
  using vs::DispatchImpl<Iface>::DispatchImpl;

#define VIDRUNE_SOURCE_PROPERTY(Name, Type)                             \
  HRESULT get_##Name(Type* pVal) { return Answer(pVal, Type(source_.Name)); } \
  HRESULT put_##Name(Type value) {                                      \
    source_.Name = value;                                               \
    return S_OK;                                                        \
  }
  VIDRUNE_SOURCE_PROPERTY(FileSize, LONG)
  VIDRUNE_SOURCE_PROPERTY(MediaFormat, LONG)
  VIDRUNE_SOURCE_PROPERTY(MediaType, LONG)
  VIDRUNE_SOURCE_PROPERTY(PlayTime, LONG)
  VIDRUNE_SOURCE_PROPERTY(VideoDecoder, LONG)
  VIDRUNE_SOURCE_PROPERTY(FrameRate, DOUBLE)
  VIDRUNE_SOURCE_PROPERTY(VideoWidth, LONG)
  VIDRUNE_SOURCE_PROPERTY(VideoHeight, LONG)
  VIDRUNE_SOURCE_PROPERTY(AudioDecoder, LONG)
  VIDRUNE_SOURCE_PROPERTY(SamplesPerSec, LONG)
  VIDRUNE_SOURCE_PROPERTY(Channels, LONG)
  VIDRUNE_SOURCE_PROPERTY(BitsPerSample, LONG)
#undef VIDRUNE_SOURCE_PROPERTY

 protected:
  SourceInfo source_;
};

}  // namespace vidrune
