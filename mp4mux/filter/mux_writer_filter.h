// The MP4 writer filter: two input pins whose compressed streams (H.264 and
// AAC in the engine encoders' layout) are interleaved by time and written
// into an MP4 file with its index in front. The file is created at the first
// sample and completed when the graph stops.
#pragma once
#include <atomic>
#include <memory>
#include <mutex>

#include "contract/mp4_writer.h"
#include "dshow/base_filter.h"
#include "dshow/file_sink.h"
#include "dshow/pos_passthru.h"
#include "mp4mux/core/mp4_mux_session.h"
#include "mp4mux/core/mux_interleaver.h"
#include "mux_input_pin.h"

class CMpeg4MuxWriter : public CBaseFilter,
                        public IFileSinkFilter,
                        public IMpeg4MuxWriter,
                        public ISpecifyPropertyPages {
 public:
  // The longest output name, in UTF-16 units.
  static constexpr std::size_t kMaxFileName = 260;
  static constexpr DWORD ERROR_FILENAME_EXCED_RANGE = 206;

  enum WriterState { WRITER_IDLE = 0, WRITER_OPEN = 1, WRITER_WRITING = 2, WRITER_STOPPING = 4 };

  static CUnknown* CreateInstance(IUnknown* outer, HRESULT* hr);
  // The class table's creation function.
  static HRESULT Create(IUnknown* outer, REFIID iid, void** object);

  CMpeg4MuxWriter(IUnknown* outer, HRESULT* hr);
  ~CMpeg4MuxWriter() override;

  DECLARE_IUNKNOWN
  HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override;

  // IBaseFilter
  int GetPinCount() override { return 2; }
  CBasePin* GetPin(int n) override;
  HRESULT Stop() override;
  HRESULT Pause() override;
  HRESULT Run(REFERENCE_TIME start) override;
  HRESULT QueryVendorInfo(LPOLESTR* info) override { return E_NOTIMPL; }

  // IFileSinkFilter
  HRESULT SetFileName(LPCOLESTR file, const AM_MEDIA_TYPE* mt) override;
  HRESULT GetCurFile(LPOLESTR* file, AM_MEDIA_TYPE* mt) override;

  // ISpecifyPropertyPages
  HRESULT GetPages(CAUUID* pages) override;

  // What the pins tell the filter.
  HRESULT QuerySeeking(void** object);
  bool OtherPinCarries(const CMpeg4MuxInputPin* pin, MuxMediaKind kind);
  void InputConnected(int index, LONGLONG upstream_duration);
  void InputDisconnected(int index);
  HRESULT Deliver(CMpeg4MuxInputPin* pin, REFERENCE_TIME start, REFERENCE_TIME end, const BYTE* data,
                  std::size_t length);
  HRESULT InputEnded(CMpeg4MuxInputPin* pin);
  void SetFlushing(bool flushing);

  // 0 video, 1 audio, 2 both.
  bool IsEndOfStream(int which) const { return interleaver_.IsEndOfStream(which); }
  LONGLONG CurrentPosition() { return sink_.Position(); }
  WriterState writer_state();

 private:
  // Called by the interleaver, under its lock, for each sample in file order.
  bool WriteSample(int stream, std::int64_t start, std::int64_t end, std::uint8_t* data, std::size_t length);
  bool OpenFile();
  HRESULT GetPositionPassThru(REFIID iid, void** object);
  CMpeg4MuxInputPin* PinOfKind(MuxMediaKind kind);
  void ReportError(HRESULT hr);

  CCritSec filter_lock_;          // the state lock of the filter and both pins
  std::mutex write_lock_;         // the writer, its state and the error
  std::mutex passthru_lock_;
  CFileSinkHelper sink_;
  std::unique_ptr<CMpeg4MuxInputPin> pins_[2];
  CRendererPosPassThru* passthru_ = nullptr;  // owned; IUnknown goes to the filter
  boxwright::MuxInterleaver interleaver_;
  boxwright::Mp4MuxSession session_;
  WriterState writer_state_ = WRITER_IDLE;
  bool file_started_ = false;  // this run has created (or tried to create) its file
  int stream_pin_[2] = {-1, -1};  // pin index of the video and the audio stream
  HRESULT error_ = S_OK;
  std::atomic<bool> error_reported_{false};
  std::atomic<int> flushing_pins_{0};
  // Ends of stream of this run; the last input to end reports completion,
  // exactly once even when both end at the same moment.
  std::mutex eos_lock_;
  bool pin_ended_[2] = {false, false};
  bool completion_sent_ = false;
};
