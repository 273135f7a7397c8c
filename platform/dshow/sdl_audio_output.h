// An SDL2 audio device fed from a ring buffer. Write blocks while the ring is
// full (the renderer's back-pressure); the device callback takes what is
// there and plays silence otherwise, and counts every frame it played, which
// is what the audio clock follows. Volume and balance are applied in the
// callback. Every blocking call returns on Abort.
#pragma once
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "base/types.h"

namespace vs::dshow {

class SdlAudioOutput {
 public:
  SdlAudioOutput() = default;
  ~SdlAudioOutput();
  SdlAudioOutput(const SdlAudioOutput&) = delete;
  SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

  // Opens the default device for interleaved PCM (8-bit unsigned or 16-bit
  // signed); false when no device can be opened (no audio system, dummy CI).
  bool Open(int rate, int channels, int bits);
  void Close();
  bool IsOpen() const { return device_ != 0; }
  void Play();   // starts or resumes consumption
  void Pause();  // holds it
  bool Playing() const { return playing_; }

  // Copies all of data into the ring, waiting for room; false when aborted.
  bool Write(const BYTE* data, size_t bytes);
  // Waits until the ring is empty and the device played it; false when
  // aborted or after timeout_ms.
  bool Drain(int timeout_ms);
  // Drops what is queued and wakes writers (flush); Abort also keeps waking
  // them until Resume.
  void Flush();
  void Abort();
  void Resume();

  void SetVolume(LONG hundredths_db);   // -10000..0
  void SetBalance(LONG balance);        // -10000..10000
  // Frames the device consumed since Open (silence included).
  std::int64_t PlayedFrames() const { return played_frames_; }
  int Rate() const { return rate_; }
  // Frames the device asks for at once (how far its clock may jump).
  int DeviceBufferFrames() const { return device_frames_; }

 private:
  static void Callback(void* self, std::uint8_t* stream, int length);
  void Fill(std::uint8_t* stream, int length);

  std::uint32_t device_ = 0;
  int rate_ = 0, channels_ = 0, bits_ = 16, device_frames_ = 0;
  std::atomic<bool> playing_{false};
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<BYTE> ring_;
  size_t head_ = 0, fill_ = 0;  // read position and bytes queued
  bool aborted_ = false;
  std::atomic<std::int64_t> played_frames_{0};
  std::atomic<float> left_gain_{1.0f}, right_gain_{1.0f};
  LONG volume_ = 0, balance_ = 0;
};

}  // namespace vs::dshow
