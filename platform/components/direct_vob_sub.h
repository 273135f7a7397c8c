// "DirectVobSub": the subtitle renderer the output chains put in the video
// path. An in-place video filter that draws the captions of an .ass, .ssa or
// .srt file onto RGB24, RGB32 and YV12 frames at each frame's time; without
// a readable file the frames pass unchanged.
//
// IDirectVobSub is called by slot (declaration order after the three IUnknown
// methods); only its first two methods are offered.
#pragma once
#include <mutex>
#include <string>

#include "components/subtitle_track.h"
#include "dshow/transinplace_filter.h"

constexpr CLSID CLSID_DirectVobSub = MakeGuid("{93A22E7A-5091-45EF-BA61-6DA26156A5D0}");
constexpr char16_t kDirectVobSubName[] = u"DirectVobSub";

struct IDirectVobSub : IUnknown {
  static constexpr IID iid = MakeGuid("{EBE1FB08-3957-47CA-AF13-5827E5442E56}");
  // 1: copies the current file name into name, a buffer of at least 260
  // UTF-16 units (kLongestSubtitlePath and the terminator); "" when none.
  virtual HRESULT get_FileName(OLECHAR* name) = 0;
  // 2: reads the subtitle file now. A missing file, one that holds no
  // caption, or a name longer than kLongestSubtitlePath fails, and the
  // frames then pass unchanged.
  virtual HRESULT put_FileName(const OLECHAR* name) = 0;
};

constexpr std::size_t kLongestSubtitlePath = 259;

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
