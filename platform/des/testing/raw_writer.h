// Test-only sink: a renderer filter with one input per group output that
// writes what it receives for exact checks: video frames (RGB24 or RGB32) as
// binary PPM images frame_00000.ppm... in the video folder, audio (PCM) as
// one WAV file. An input with an empty path only counts (a null sink for
// benchmarks). Each input keeps its count of frames or sample frames.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "dshow/base_filter.h"
#include "dshow/input_pin.h"

namespace vs::des::testing {

constexpr CLSID CLSID_RawWriter = MakeGuid("{D35A0E40-6B1C-4F3A-8E20-7A41C0DE5101}");

class CRawWriter;

class CRawWriterPin : public CRenderedInputPin {
 public:
  CRawWriterPin(CRawWriter* filter, CCritSec* lock, const std::string& path, LPCWSTR name, HRESULT* hr);
  ~CRawWriterPin() override;
  HRESULT CheckMediaType(const CMediaType* mt) override;
  HRESULT Receive(IMediaSample* sample) override;
  HRESULT EndOfStream() override;
  HRESULT EndFlush() override;  // a new stream follows: not ended yet
  HRESULT Inactive() override;

  LONGLONG Units() const { return units_; }
  // Makes every Receive take this long (a slow downstream).
  void SetDelay(int milliseconds) { delay_ms_ = milliseconds; }
  bool Ended() const { return ended_; }
  std::vector<REFERENCE_TIME> StartTimes() const;

 private:
  void FinishWav();
  CRawWriter* writer_;
  std::string path_;  // a folder for video, a file for audio
  std::FILE* wav_ = nullptr;
  std::uint32_t wav_bytes_ = 0;
  std::atomic<LONGLONG> units_{0};
  std::atomic<bool> ended_{false};
  std::atomic<int> delay_ms_{0};
  mutable std::mutex lock_;
  std::vector<REFERENCE_TIME> starts_;
};

class CRawWriter : public CBaseFilter {
 public:
  // One input per path: a folder (video) or a .wav file (audio).
  CRawWriter(const std::vector<std::string>& paths, HRESULT* hr);
  ~CRawWriter() override;
  int GetPinCount() override { return int(pins_.size()); }
  CBasePin* GetPin(int n) override { return n >= 0 && n < int(pins_.size()) ? pins_[std::size_t(n)].get() : nullptr; }
  CRawWriterPin* Input(std::size_t n) { return pins_[n].get(); }
  // Waits until every connected input saw its end of stream; false on timeout.
  bool WaitForEnd(int timeout_ms);
  void PinEnded();

 private:
  CCritSec lock_;
  std::vector<std::unique_ptr<CRawWriterPin>> pins_;
  std::mutex end_lock_;
  std::condition_variable end_signal_;
};

// Reads a binary PPM written by the raw writer: width, height and RGB bytes.
bool ReadPpm(const std::string& path, int* width, int* height, std::vector<std::uint8_t>* rgb);
// Reads the 16-bit samples of a WAV file written by the raw writer.
bool ReadWav16(const std::string& path, int* rate, int* channels, std::vector<std::int16_t>* samples);

}  // namespace vs::des::testing
