// CWriterFilter: the part every file-writing filter shares. Two input pins
// that each take whatever the writer accepts (the first connected input is
// not necessarily video: an audio-only project renders its sound there), a
// MediaOutput written on the streaming threads, and the file sink
// (IFileSinkFilter, and IMediaSeeking reporting how far the encode has come).
// Pausing from stopped starts the file: a file that cannot be started fails
// the graph's run. Stopping completes it and moves it under its name, unless
// a stream failed. EC_COMPLETE goes out once every connected input ended.
//
// A writer supplies its container and how an input type becomes a stream:
//   const char* ContainerFormat() override;                  // "asf", "flv"
//   bool AcceptsInput(const CMediaType& mt) override;
//   StreamEncoder* AddStream(MediaOutput* output, const CMediaType& input, HRESULT* hr) override;
#pragma once
#include <memory>

#include "dshow/base_filter.h"
#include "dshow/file_sink.h"
#include "dshow/input_pin.h"
#include "wmf/media_output.h"

namespace vs::mux {

class CWriterFilter;

class CWriterInputPin : public CBaseInputPin {
 public:
  CWriterInputPin(CWriterFilter* writer, CCritSec* lock, HRESULT* hr, int index, LPCWSTR name);
  HRESULT CheckMediaType(const CMediaType* mt) override;
  HRESULT CompleteConnect(IPin* receive_pin) override;
  HRESULT BreakConnect() override;
  HRESULT Receive(IMediaSample* sample) override;
  HRESULT EndOfStream() override;

 private:
  CWriterFilter* writer_;
  int index_;
};

class CWriterFilter : public CBaseFilter {
 public:
  CWriterFilter(const char* name, IUnknown* outer, REFCLSID clsid, HRESULT* hr, LPCWSTR first_pin,
                LPCWSTR second_pin);
  ~CWriterFilter() override;

  HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override;
  int GetPinCount() override { return 2; }
  CBasePin* GetPin(int n) override;
  HRESULT Pause() override;
  HRESULT Stop() override;

  // Called by the pins.
  virtual bool AcceptsInput(const CMediaType& mt) = 0;
  HRESULT WriteSample(int index, IMediaSample* sample);
  HRESULT StreamEnded(int index);
  void InputConnected(int index, bool connected, IPin* peer);

 protected:
  virtual const char* ContainerFormat() = 0;
  virtual StreamEncoder* AddStream(MediaOutput* output, const CMediaType& input, HRESULT* hr) = 0;
  // The output name given through the file sink (UTF-16, empty when none).
  std::u16string FileName() { return sink_.FileName(); }
  HRESULT SetFileName(const char16_t* name) { return sink_.SetFileName(name, nullptr); }

  CCritSec filter_lock_;

 private:
  HRESULT StartFile();
  void Fail(HRESULT hr);

  CCritSec write_lock_;
  std::unique_ptr<CWriterInputPin> pins_[2];
  CFileSinkHelper sink_;
  MediaOutput output_;
  StreamEncoder* encoders_[2] = {nullptr, nullptr};
  bool failed_ = false;
};

}  // namespace vs::mux
