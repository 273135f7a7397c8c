/*
 * Receives samples on one pin per path and turns them into PPM frames, a PCM WAV file or bare
 * counts, and reads such files back for comparison. A pin's lock guards its start times and its
 * open file, while the counters and flags are atomic so other threads can poll them. The WAV
 * header goes out with blank sizes on the first sample and is completed when the stream ends, the
 * pin goes inactive or the pin is destroyed. Each pin's end of stream wakes the filter's waiter,
 * which then checks all connected pins again.
 */
#include "des/testing/raw_writer.h"

#include <algorithm>
#include <cstring>
#include <thread>

#include "base/utf.h"

namespace vs::des::testing {
namespace {

// Writes the low byte first whatever the host's byte order: 44100 (0xAC44) in two bytes becomes 44
// AC.
void PutLe(std::FILE* f, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) std::fputc(int((v >> (8 * i)) & 0xFF), f);
}

}  // namespace

CRawWriterPin::CRawWriterPin(CRawWriter* filter, CCritSec* lock, const std::string& path, LPCWSTR name, HRESULT* hr)
    : CRenderedInputPin("raw writer input", filter, lock, hr, name), writer_(filter), path_(path) {}

CRawWriterPin::~CRawWriterPin() { FinishWav(); }

// Receive relies on these checks: it reads the video or wave format without testing for null when
// it writes a file.
HRESULT CRawWriterPin::CheckMediaType(const CMediaType* mt) {
  if (mt->majortype == MEDIATYPE_Video)
    return (mt->subtype == MEDIASUBTYPE_RGB24 || mt->subtype == MEDIASUBTYPE_RGB32) && mt->VideoInfo() ? S_OK : S_FALSE;
  if (mt->majortype == MEDIATYPE_Audio) {
    const WAVEFORMATEX* wfx = mt->WaveFormat();
    return wfx && wfx->wFormatTag == WAVE_FORMAT_PCM ? S_OK : S_FALSE;
  }
  return S_FALSE;
}

std::vector<REFERENCE_TIME> CRawWriterPin::StartTimes() const {
  std::lock_guard hold(lock_);
  return starts_;
}

HRESULT CRawWriterPin::Receive(IMediaSample* sample) {
  HRESULT hr = CRenderedInputPin::Receive(sample);
  // Any result but S_OK from the base class goes back unchanged, and the sample is neither counted
  // nor written.
  if (hr != S_OK) return hr;
  // The delay comes before the lock is taken, so a slow pin does not hold up StartTimes or
  // FinishWav.
  if (delay_ms_ > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms_.load()));
  BYTE* data = nullptr;
  sample->GetPointer(&data);
  const LONG length = sample->GetActualDataLength();
  REFERENCE_TIME start = 0, stop = 0;
  sample->GetTime(&start, &stop);
  std::lock_guard hold(lock_);
  starts_.push_back(start);
  const CMediaType& mt = CurrentMediaType();
  if (path_.empty()) {  // counting only
    const WAVEFORMATEX* wfx = mt.WaveFormat();
    // Audio counts sample frames: 4096 bytes at a block align of 4 add 1024. The lower bound of 1
    // avoids a division by zero. A video sample adds 1.
    units_ += wfx ? length / std::max<WORD>(wfx->nBlockAlign, 1) : 1;
    return S_OK;
  }
  if (mt.majortype == MEDIATYPE_Video) {
    const BITMAPINFOHEADER& bih = mt.VideoInfo()->bmiHeader;
    const int w = bih.biWidth, h = std::abs(bih.biHeight);
    const int bpp = mt.subtype == MEDIASUBTYPE_RGB24 ? 3 : 4;
    // Source rows are padded to a multiple of four bytes: 5 RGB24 pixels take 15 bytes and a
    // stride of 16. The PPM rows written below have no padding.
    const std::size_t stride = (std::size_t(w) * bpp + 3) & ~std::size_t(3);
    if (std::size_t(length) < stride * h) return E_FAIL;
    char name[32];
    // The count before this frame is its number, so the first file is frame_00000.ppm; it rises
    // only once the frame is written.
    std::snprintf(name, sizeof name, "/frame_%05lld.ppm", static_cast<long long>(units_.load()));
    std::FILE* f = std::fopen((path_ + name).c_str(), "wb");
    if (!f) return E_FAIL;
    std::fprintf(f, "P6\n%d %d\n255\n", w, h);
    std::vector<std::uint8_t> row(std::size_t(w) * 3);
    for (int y = 0; y < h; ++y) {
      const BYTE* src = data + stride * std::size_t(h - 1 - y);  // bottom-up rows
      for (int x = 0; x < w; ++x) {
        // The source stores blue, green, red, and PPM wants red first; a fourth byte in RGB32 is
        // dropped.
        row[std::size_t(x) * 3] = src[x * bpp + 2];
        row[std::size_t(x) * 3 + 1] = src[x * bpp + 1];
        row[std::size_t(x) * 3 + 2] = src[x * bpp];
      }
      std::fwrite(row.data(), 1, row.size(), f);
    }
    std::fclose(f);
    ++units_;
  } else {
    const WAVEFORMATEX* wfx = mt.WaveFormat();
    // The file is opened by the first sample, so an audio input that receives none leaves no file.
    if (!wav_) {
      wav_ = std::fopen(path_.c_str(), "wb");
      if (!wav_) return E_FAIL;
      std::fwrite("RIFF\0\0\0\0WAVEfmt ", 1, 16, wav_);
      PutLe(wav_, 16, 4);
      PutLe(wav_, 1, 2);
      PutLe(wav_, wfx->nChannels, 2);
      PutLe(wav_, wfx->nSamplesPerSec, 4);
      PutLe(wav_, wfx->nAvgBytesPerSec, 4);
      PutLe(wav_, wfx->nBlockAlign, 2);
      PutLe(wav_, wfx->wBitsPerSample, 2);
      std::fwrite("data\0\0\0\0", 1, 8, wav_);
    }
    std::fwrite(data, 1, std::size_t(length), wav_);
    wav_bytes_ += std::uint32_t(length);
    units_ += length / std::max<WORD>(wfx->nBlockAlign, 1);
  }
  return S_OK;
}

// Fills in the two sizes left at zero. The one at offset 4 counts all after its own field, so 1000
// data bytes give 1036 there and 1000 at offset 40. Clearing the handle makes a second call return
// at once, as happens when Inactive follows EndOfStream.
void CRawWriterPin::FinishWav() {
  std::lock_guard hold(lock_);
  if (!wav_) return;
  std::fseek(wav_, 4, SEEK_SET);
  PutLe(wav_, 36 + wav_bytes_, 4);
  std::fseek(wav_, 40, SEEK_SET);
  PutLe(wav_, wav_bytes_, 4);
  std::fclose(wav_);
  wav_ = nullptr;
}

HRESULT CRawWriterPin::EndOfStream() {
  // The file is closed before the flag is set and the waiter woken, so whoever sees the end finds
  // a complete WAV.
  FinishWav();
  ended_ = true;
  writer_->PinEnded();
  CRenderedInputPin::EndOfStream();  // reports completion when in a graph
  return S_OK;
}

HRESULT CRawWriterPin::EndFlush() {
  ended_ = false;
  return CRenderedInputPin::EndFlush();
}

HRESULT CRawWriterPin::Inactive() {
  FinishWav();
  return CRenderedInputPin::Inactive();
}

CRawWriter::CRawWriter(const std::vector<std::string>& paths, HRESULT* hr)
    : CBaseFilter("raw writer", nullptr, &lock_, CLSID_RawWriter, hr) {
  for (std::size_t i = 0; i < paths.size(); ++i) {
    std::u16string name = u"In" + Utf8ToUtf16(std::to_string(i));
    pins_.push_back(std::make_unique<CRawWriterPin>(this, &lock_, paths[i], name.c_str(), hr));
  }
}

CRawWriter::~CRawWriter() { pins_.clear(); }

void CRawWriter::PinEnded() {
  // The flag is set before this lock is taken, so a waiter either sees it in its check or is
  // already waiting when the notification comes; no wake-up is lost.
  std::lock_guard hold(end_lock_);
  end_signal_.notify_all();
}

// Unconnected inputs are passed over, so with none connected this returns true at once.
bool CRawWriter::WaitForEnd(int timeout_ms) {
  std::unique_lock hold(end_lock_);
  return end_signal_.wait_for(hold, std::chrono::milliseconds(timeout_ms), [this] {
    for (const auto& pin : pins_)
      if (pin->IsConnected() && !pin->Ended()) return false;
    return true;
  });
}

bool ReadPpm(const std::string& path, int* width, int* height, std::vector<std::uint8_t>* rgb) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  int maxval = 0;
  // The last fgetc takes exactly the one whitespace byte after 255; skipping more could swallow
  // pixel bytes that look like whitespace.
  bool ok = std::fscanf(f, "P6 %d %d %d", width, height, &maxval) == 3 && maxval == 255 && std::fgetc(f) != EOF;
  if (ok) {
    rgb->resize(std::size_t(*width) * std::size_t(*height) * 3);
    ok = std::fread(rgb->data(), 1, rgb->size(), f) == rgb->size();
  }
  std::fclose(f);
  return ok;
}

// Expects the fixed 44-byte header that Receive writes, with the data size at offset 40. Samples
// of all channels come back interleaved: 1000 data bytes give 500 values, or 250 per channel in
// stereo.
bool ReadWav16(const std::string& path, int* rate, int* channels, std::vector<std::int16_t>* samples) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::uint8_t header[44];
  bool ok = std::fread(header, 1, 44, f) == 44 && std::memcmp(header, "RIFF", 4) == 0 && header[34] == 16;
  if (ok) {
    *channels = header[22] | (header[23] << 8);
    *rate = int(header[24] | (header[25] << 8) | (header[26] << 16) | (std::uint32_t(header[27]) << 24));
    const std::uint32_t bytes = header[40] | (header[41] << 8) | (header[42] << 16) | (std::uint32_t(header[43]) << 24);
    samples->resize(bytes / 2);
    ok = std::fread(samples->data(), 2, samples->size(), f) == samples->size();
  }
  std::fclose(f);
  return ok;
}

}  // namespace vs::des::testing
