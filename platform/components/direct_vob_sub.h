// "DirectVobSub": the subtitle renderer the output chains put in the video
// path. An in-place video filter that draws the captions of an .ass, .ssa or
// .srt file onto RGB24, RGB32 and YV12 frames at each frame's time; without
// a readable file the frames pass unchanged. Its interface is in
// contract/subtitle_renderer.h.
#pragma once
#include <mutex>
#include <string>

#include "components/subtitle_track.h"
#include "contract/subtitle_renderer.h"
#include "dshow/transinplace_filter.h"

namespace vs::components {

class CDirectVobSub : public CTransInPlaceFilter, public IDirectVobSub {
 public:
  static HRESULT Create(IUnknown* outer, REFIID iid, void** object);
  CDirectVobSub(IUnknown* outer, HRESULT* hr);
  ~CDirectVobSub() override;

  DECLARE_IUNKNOWN
  HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override;

  HRESULT CheckInputType(const CMediaType* mt) override;
  HRESULT Transform(IMediaSample* sample) override;
  HRESULT NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;

  HRESULT get_FileName(OLECHAR* name) override;
  HRESULT put_FileName(const OLECHAR* name) override;

 private:
  std::mutex mutex_;  // the track, between the caller and the streaming thread
  SubtitleTrack track_;
  std::u16string file_name_;
  REFERENCE_TIME segment_start_ = 0;
};

}  // namespace vs::components
