/*
 * Plays interleaved PCM through an SDL device, with a byte ring between the writing thread and
 * SDL's callback. Write queues bytes and Fill, run by the callback, takes them, scales them by the
 * two gains and counts frames; mutex_ guards the ring and aborted_, and changed_ tells waiters
 * that the fill level or the abort flag moved. Open must succeed first, and nothing is consumed
 * until Play. Abort, which Close also calls, makes Write and Drain fail until Resume or another
 * Open.
 */
#include "dshow/sdl_audio_output.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vs::dshow {

namespace {
// Held around SDL's start, open and close calls, for all outputs together. The callback takes only
// mutex_, so it never waits for this lock.
std::mutex g_sdl_mutex;
bool g_sdl_tried = false;
bool g_sdl_ok = false;

// The audio subsystem is started once per process and kept.
bool EnsureSdlAudio() {
  std::lock_guard lock(g_sdl_mutex);
  // A failed start is remembered too: later calls return false without asking SDL again.
  if (!g_sdl_tried) {
    g_sdl_tried = true;
    g_sdl_ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  }
  return g_sdl_ok;
}

// Turns hundredths of a decibel into an amplitude factor, 10^(dB/20): 0 gives 1.0, -600 about
// 0.501 and -2000 gives 0.1. At -10000 and below the result is exact silence rather than a tiny
// factor.
float DbToGain(LONG hundredths_db) {
  if (hundredths_db <= -10000) return 0.0f;
  return static_cast<float>(std::pow(10.0, hundredths_db / 2000.0));
}
}  // namespace

SdlAudioOutput::~SdlAudioOutput() { Close(); }

bool SdlAudioOutput::Open(int rate, int channels, int bits) {
  Close();
  if (rate <= 0 || channels <= 0 || (bits != 8 && bits != 16)) return false;
  if (!EnsureSdlAudio()) return false;
  SDL_AudioSpec want{}, have{};
  want.freq = rate;
  want.format = bits == 8 ? AUDIO_U8 : AUDIO_S16SYS;
  want.channels = static_cast<Uint8>(channels);
  want.samples = 1024;
  want.callback = &SdlAudioOutput::Callback;
  want.userdata = this;
  SDL_AudioDeviceID id;
  {
    std::lock_guard lock(g_sdl_mutex);
    // Passing 0 as the last argument allows no format changes, so SDL converts if the hardware
    // differs and Fill can rely on the requested layout. SDL opens devices paused, so the fields
    // and the ring below are set before the first callback.
    id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  }
  if (id == 0) return false;
  rate_ = rate;
  channels_ = channels;
  bits_ = bits;
  device_frames_ = have.samples > 0 ? have.samples : 1024;
  {
    std::lock_guard lock(mutex_);
    // Half a second of sound queued at most.
    size_t bytes = static_cast<size_t>(rate) / 2 * channels * (bits / 8);
    // At 48000 Hz, stereo, 16 bits this is 24000 * 2 * 2 = 96000 bytes; 8000 Hz mono at 8 bits
    // would give 4000 and gets the 8192 minimum.
    ring_.assign(std::max<size_t>(bytes, 8192), 0);
    head_ = fill_ = 0;
    aborted_ = false;
  }
  played_frames_ = 0;
  device_ = id;
  return true;
}

void SdlAudioOutput::Close() {
  // Comes first so that a blocked Write or Drain wakes and returns false. mutex_ is free again
  // before the device closes, because SDL waits there for a running callback, which may need it.
  Abort();
  if (device_) {
    std::lock_guard lock(g_sdl_mutex);
    SDL_CloseAudioDevice(device_);
    device_ = 0;
  }
  playing_ = false;
}

void SdlAudioOutput::Play() {
  if (!device_) return;
  SDL_PauseAudioDevice(device_, 0);
  playing_ = true;
}

void SdlAudioOutput::Pause() {
  if (!device_) return;
  SDL_PauseAudioDevice(device_, 1);
  playing_ = false;
}

void SdlAudioOutput::Callback(void* self, std::uint8_t* stream, int length) {
  static_cast<SdlAudioOutput*>(self)->Fill(stream, length);
}

void SdlAudioOutput::Fill(std::uint8_t* stream, int length) {
  const int frame_bytes = channels_ * (bits_ / 8);
  // Silence goes in first, so whatever the ring cannot fill is already right; unsigned 8-bit
  // samples rest at 0x80, not 0.
  std::memset(stream, bits_ == 8 ? 0x80 : 0, static_cast<size_t>(length));
  size_t copied = 0;
  {
    std::lock_guard lock(mutex_);
    size_t want = std::min(static_cast<size_t>(length), fill_);
    while (copied < want) {
      // A chunk ends at the ring's edge. With 8192 bytes, head_ at 8000 and 1000 wanted, the first
      // pass copies 192 and wraps head_ to 0, the second copies 808.
      size_t chunk = std::min(want - copied, ring_.size() - head_);
      std::memcpy(stream + copied, ring_.data() + head_, chunk);
      head_ = (head_ + chunk) % ring_.size();
      fill_ -= chunk;
      copied += chunk;
    }
  }
  changed_.notify_all();
  float left = left_gain_, right = right_gain_;
  // Only the copied part is scaled, outside the lock. Channel 1 takes the right gain and every
  // other channel, mono included, the left.
  if (copied && (left != 1.0f || right != 1.0f)) {
    if (bits_ == 16) {
      auto* s = reinterpret_cast<std::int16_t*>(stream);
      size_t n = copied / 2;
      for (size_t i = 0; i < n; ++i) {
        float g = (channels_ >= 2 && (i % channels_) == 1) ? right : left;
        s[i] = static_cast<std::int16_t>(std::lrint(s[i] * g));
      }
    } else {
      for (size_t i = 0; i < copied; ++i) {
        float g = (channels_ >= 2 && (i % channels_) == 1) ? right : left;
        // Scaling works around the midpoint 128: a sample of 28 at gain 0.5 becomes -100 * 0.5 +
        // 128 = 78.
        stream[i] = static_cast<std::uint8_t>(std::lrint((stream[i] - 128) * g) + 128);
      }
    }
  }
  played_frames_ += length / frame_bytes;
}

// Data larger than the ring goes in piece by piece as Fill makes room. True means queued, not yet
// heard; on false, a first part may already have been taken.
bool SdlAudioOutput::Write(const BYTE* data, size_t bytes) {
  std::unique_lock lock(mutex_);
  size_t done = 0;
  while (done < bytes) {
    // Checked again after each wait, since Abort may have come meanwhile. The empty test covers a
    // Write before the first Open and keeps the modulo below from dividing by zero.
    if (aborted_ || ring_.empty()) return false;
    size_t room = ring_.size() - fill_;
    if (room == 0) {
      // Bounded slices: a device that stopped calling back cannot hold us forever.
      changed_.wait_for(lock, std::chrono::milliseconds(50));
      continue;
    }
    size_t tail = (head_ + fill_) % ring_.size();
    // Limited by the data left, the free room and the distance to the ring's edge, so one copy
    // neither overwrites queued bytes nor runs past the end.
    size_t chunk = std::min({bytes - done, room, ring_.size() - tail});
    std::memcpy(ring_.data() + tail, data + done, chunk);
    fill_ += chunk;
    done += chunk;
  }
  return true;
}

bool SdlAudioOutput::Drain(int timeout_ms) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  std::unique_lock lock(mutex_);
  while (fill_ > 0) {
    if (aborted_) return false;
    // The level is tested again after a timeout, because a callback may have emptied the ring just
    // at the deadline.
    if (changed_.wait_until(lock, until) == std::cv_status::timeout && fill_ > 0) return false;
  }
  return !aborted_;
}

void SdlAudioOutput::Flush() {
  {
    std::lock_guard lock(mutex_);
    head_ = fill_ = 0;
  }
  changed_.notify_all();
}

void SdlAudioOutput::Abort() {
  {
    std::lock_guard lock(mutex_);
    aborted_ = true;
    head_ = fill_ = 0;
  }
  changed_.notify_all();
}

void SdlAudioOutput::Resume() {
  std::lock_guard lock(mutex_);
  aborted_ = false;
}

void SdlAudioOutput::SetVolume(LONG hundredths_db) {
  volume_ = hundredths_db;
  SetBalance(balance_);
}

// Recomputes both gains from the stored volume, which is why SetVolume ends here too. Volume -600
// with balance 1000 gives right 0.501 and left 0.501 * 0.316, about 0.158. The gains are atomic,
// so Fill reads them without a lock.
void SdlAudioOutput::SetBalance(LONG balance) {
  balance_ = balance;
  float base = DbToGain(volume_);
  // Balance attenuates the far side only.
  left_gain_ = base * (balance > 0 ? DbToGain(-balance) : 1.0f);
  right_gain_ = base * (balance < 0 ? DbToGain(balance) : 1.0f);
}

}  // namespace vs::dshow
