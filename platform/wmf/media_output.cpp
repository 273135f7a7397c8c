/*
 * Multiplexes the packets of several encoders into one container file and gives it its final name
 * only when all has succeeded. Prepare picks the format, the Add functions open encoders that are
 * handed this output, Open writes the header, Write takes packets, and Finish or Abandon ends the
 * file. The container and the first muxer failure are shared by all streams, with Write and the
 * closing part of Finish serialised by a mutex.
 */
#include "wmf/media_output.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <utility>

#include "base/log.h"
#include "dshow/av_common.h"
#include "dshow/errors.h"
#include "wmf/stream_encoders.h"

namespace vs::mux {

namespace {
// The unfinished file: a short hidden name beside the output, so that an
// output name as long as the file system allows still has room for it.
std::string TemporaryPathFor(const std::string& final_path) {
  // The process id separates processes and the counter separates outputs within one: the first
  // file of process 42 for /v/a.wmv is /v/.~42-0.part. Staying in the same folder keeps the rename
  // within one file system.
  static std::atomic<unsigned> counter{0};
  std::filesystem::path folder = std::filesystem::path(final_path).parent_path();
  std::string name = ".~" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".part";
  return (folder / name).string();
}
}  // namespace

bool IsEncodableVideo(const CMediaType& mt) {
  // Only the kind of input is judged; the picture size is not looked at here.
  if (mt.majortype != MEDIATYPE_Video || !mt.BitmapHeader()) return false;
  return mt.subtype == MEDIASUBTYPE_RGB24 || mt.subtype == MEDIASUBTYPE_RGB32 || mt.subtype == MEDIASUBTYPE_ARGB32 ||
         mt.subtype == MEDIASUBTYPE_YV12 || mt.subtype == MEDIASUBTYPE_I420 || mt.subtype == MEDIASUBTYPE_IYUV;
}

bool IsEncodablePcm(const CMediaType& mt) {
  const WAVEFORMATEX* wfx = mt.WaveFormat();
  return mt.majortype == MEDIATYPE_Audio && wfx && wfx->wFormatTag == WAVE_FORMAT_PCM && wfx->wBitsPerSample == 16 &&
         wfx->nChannels >= 1 && wfx->nChannels <= 2 && wfx->nSamplesPerSec > 0;
}

bool IsPassableAudio(const CMediaType& mt) {
  const WAVEFORMATEX* wfx = mt.WaveFormat();
  // Either mark is enough, the format tag or the subtype. Bits per sample are not checked, as they
  // say little about compressed audio.
  return mt.majortype == MEDIATYPE_Audio && wfx && (wfx->wFormatTag == 0x0055 || mt.subtype == MEDIASUBTYPE_MP3) &&
         wfx->nChannels >= 1 && wfx->nChannels <= 2 && wfx->nSamplesPerSec > 0;
}

MediaOutput::~MediaOutput() { Abandon(); }

HRESULT MediaOutput::Prepare(const std::string& format, const std::string& final_path) {
  Abandon();
  if (final_path.empty() || format.empty()) return E_INVALIDARG;
  final_path_ = final_path;
  temp_path_ = TemporaryPathFor(final_path);
  // The format is named explicitly, because FFmpeg could not infer it from the .part ending.
  if (avformat_alloc_output_context2(&format_, nullptr, format.c_str(), temp_path_.c_str()) < 0 || !format_)
    return E_FAIL;
  failure_ = S_OK;
  return S_OK;
}

// Tells whether the container wants codec headers kept apart from the packets, which has to be
// known before a codec is opened. False before Prepare.
bool MediaOutput::GlobalHeaders() const { return format_ && (format_->oformat->flags & AVFMT_GLOBALHEADER); }

AVStream* MediaOutput::NewStream() { return format_ ? avformat_new_stream(format_, nullptr) : nullptr; }

// Stores the encoder only if it opened; otherwise it is destroyed on return. The returned pointer
// is borrowed and ends with Finish or Abandon, while adding further encoders does not move it.
StreamEncoder* MediaOutput::Keep(std::unique_ptr<StreamEncoder> encoder, HRESULT opened, HRESULT* hr) {
  *hr = opened;
  if (FAILED(opened) || !encoder) return nullptr;
  encoders_.push_back(std::move(encoder));
  return encoders_.back().get();
}

StreamEncoder* MediaOutput::AddVideo(const CMediaType& input, const VideoEncoding& encoding, HRESULT* hr) {
  std::unique_ptr<StreamEncoder> encoder;
  HRESULT opened = format_ ? OpenVideoEncoder(this, input, encoding, &encoder) : E_UNEXPECTED;
  return Keep(std::move(encoder), opened, hr);
}

StreamEncoder* MediaOutput::AddAudio(const CMediaType& input, const AudioEncoding& encoding, HRESULT* hr) {
  std::unique_ptr<StreamEncoder> encoder;
  HRESULT opened = format_ ? OpenAudioEncoder(this, input, encoding, &encoder) : E_UNEXPECTED;
  return Keep(std::move(encoder), opened, hr);
}

StreamEncoder* MediaOutput::AddPassThrough(const CMediaType& input, const AudioEncoding& declared, HRESULT* hr) {
  std::unique_ptr<StreamEncoder> encoder;
  HRESULT opened = format_ ? OpenPassThrough(this, input, declared, &encoder) : E_UNEXPECTED;
  return Keep(std::move(encoder), opened, hr);
}

HRESULT MediaOutput::Open() {
  if (!format_ || format_->nb_streams == 0) return E_UNEXPECTED;
  if (const int rc = avio_open(&format_->pb, temp_path_.c_str(), AVIO_FLAG_WRITE); rc < 0) {
    vs::LogError("wmv writer", "%s cannot be created: %s", temp_path_.c_str(), dshow::AvErrorText(rc).c_str());
    return E_ACCESSDENIED;
  }
  if (const int rc = avformat_write_header(format_, nullptr); rc < 0) {
    vs::LogError("wmv writer", "the container refuses the header of %s: %s", temp_path_.c_str(),
                 dshow::AvErrorText(rc).c_str());
    // A header the container refuses (a rate it cannot store, say): no file.
    avio_closep(&format_->pb);
    // Has to happen here, since Abandon deletes the file only once a header was written. Closing
    // also cleared pb, so Abandon will not close it again.
    std::remove(temp_path_.c_str());
    return E_FAIL;
  }
  header_written_ = true;
  return S_OK;
}

HRESULT MediaOutput::Write(AVPacket* packet, int index, int time_base_num, int time_base_den) {
  std::lock_guard lock(mutex_);
  if (!IsOpen()) return VFW_E_WRONG_STATE;
  // The first muxer failure is kept and returned for every later packet, and Finish then discards
  // the file.
  if (FAILED(failure_)) return failure_;
  packet->stream_index = index;
  av_packet_rescale_ts(packet, AVRational{time_base_num, time_base_den}, format_->streams[index]->time_base);
  if (av_interleaved_write_frame(format_, packet) < 0) failure_ = E_FAIL;
  return failure_;
}

HRESULT MediaOutput::Finish() {
  if (!IsOpen()) return VFW_E_WRONG_STATE;
  HRESULT hr = S_OK;
  // Done before taking the lock, which Write needs for the packets a flush may produce. A failing
  // encoder does not stop the others from being flushed.
  for (auto& encoder : encoders_) {
    HRESULT flushed = encoder->Flush();
    if (FAILED(flushed)) hr = flushed;
  }
  {
    std::lock_guard lock(mutex_);
    if (FAILED(failure_)) hr = failure_;
    // The trailer is skipped after any failure, but the file is still closed so that it can be
    // removed.
    if (SUCCEEDED(hr) && av_write_trailer(format_) < 0) hr = E_FAIL;
    if (avio_closep(&format_->pb) < 0 && SUCCEEDED(hr)) hr = E_FAIL;
  }
  if (SUCCEEDED(hr) && std::rename(temp_path_.c_str(), final_path_.c_str()) != 0) hr = E_ACCESSDENIED;
  if (FAILED(hr)) std::remove(temp_path_.c_str());
  encoders_.clear();
  avformat_free_context(format_);
  format_ = nullptr;
  header_written_ = false;
  return hr;
}

void MediaOutput::Abandon() {
  encoders_.clear();
  if (format_) {
    if (format_->pb) avio_closep(&format_->pb);
    // Once Finish has run there is no container, so a completed file is out of reach of this call.
    if (header_written_) std::remove(temp_path_.c_str());
    avformat_free_context(format_);
    format_ = nullptr;
  }
  header_written_ = false;
}

}  // namespace vs::mux
