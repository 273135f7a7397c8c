// CFileSinkHelper: the file-sink part of a writer filter (IFileSinkFilter and
// the writer's IMediaSeeking). It keeps the output name and the writer's
// position: the smallest end time written over its live inputs (connected and
// not yet at end of stream), below the duration until every connected input
// reached end of stream, and then exactly the duration (the largest upstream
// duration). That is what a client polls to know an encode is finished.
//
//   class CMyWriter : public CBaseFilter {
//     CFileSinkHelper sink_{GetOwner(), 2};         // two inputs; IUnknown goes to the filter
//     HRESULT NonDelegatingQueryInterface(REFIID iid, void** out) override {
//       if (iid == IID_IFileSinkFilter || iid == IID_IMediaSeeking) return sink_.NonDelegatingQueryInterface(iid, out);
//       return CBaseFilter::NonDelegatingQueryInterface(iid, out);
//     }
//   };
//   // input i CompleteConnect: sink_.SetInputConnected(i, true, CFileSinkHelper::UpstreamDuration(peer));
//   // BreakConnect:            sink_.SetInputConnected(i, false, 0);
//   // Pause from stopped:      sink_.StartRun();
//   // after writing a sample:  sink_.SampleWritten(i, end_time);
//   // EndOfStream:             sink_.EndOfStream(i);
//   sink_.FileName();          // UTF-16 path, empty when none was set
#pragma once
#include <mutex>
#include <string>
#include <vector>

#include "dshow/control.h"
#include "dshow/seeking_base.h"
#include "dshow/unknown_base.h"

class CFileSinkHelper : public CUnknown, public IFileSinkFilter, public CMediaTimeSeeking {
 public:
  // outer: the writer filter's owner. max_name_length: the longest name in
  // UTF-16 units that SetFileName accepts (longer: E_INVALIDARG, name kept).
  CFileSinkHelper(IUnknown* outer, int input_count, size_t max_name_length = 32767);
  DECLARE_IUNKNOWN
  HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override;

  // IFileSinkFilter
  HRESULT SetFileName(LPCOLESTR file, const AM_MEDIA_TYPE* mt) override;  // E_POINTER without a name
  HRESULT GetCurFile(LPOLESTR* file, AM_MEDIA_TYPE* mt) override;

  // IMediaSeeking: reports positions (CanGetCurrentPos | CanGetDuration) in
  // media time at normal speed; it does not seek (SetPositions: E_NOTIMPL).
  HRESULT GetCapabilities(DWORD* capabilities) override;
  HRESULT GetDuration(LONGLONG* duration) override;
  HRESULT GetStopPosition(LONGLONG* stop) override;  // the duration
  HRESULT GetCurrentPosition(LONGLONG* current) override;
  HRESULT SetPositions(LONGLONG* current, DWORD current_flags, LONGLONG* stop, DWORD stop_flags) override;
  HRESULT GetAvailable(LONGLONG* earliest, LONGLONG* latest) override;  // up to the position
  HRESULT SetRate(double rate) override;

  // What the writer tells the helper.
  void SetInputConnected(int input, bool connected, LONGLONG upstream_duration);
  void StartRun();                              // forget positions and ends of stream
  void SampleWritten(int input, LONGLONG end_time);
  void EndOfStream(int input);
  bool AllAtEndOfStream();                      // false when no input is connected
  LONGLONG Position();
  LONGLONG Duration();
  std::u16string FileName();
  // The duration of the filter upstream of a connected output pin (its
  // filter's IMediaSeeking, else the pin's); 0 when neither answers.
  static LONGLONG UpstreamDuration(IPin* upstream_output_pin);

 private:
  struct Input {
    bool connected = false;
    bool at_end = false;
    LONGLONG written_end = 0;
    LONGLONG duration = 0;
  };
  std::mutex mutex_;
  std::vector<Input> inputs_;
  std::u16string file_;
  size_t max_name_length_;
};
