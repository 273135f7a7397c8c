// The output pins of the file source: a decoder of one stream on the pin's
// streaming thread. CFfmpegStream keeps the decoder and the segment;
// the video and audio pins convert frames into their agreed format.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "dshow/audio_resampler.h"
#include "dshow/ffmpeg_source.h"
#include "dshow/picture.h"
#include "dshow/stream_decoder.h"

namespace vs::dshow {

class CFfmpegStream : public CSourceStream {
 public:
  CFfmpegStream(const char* object_name, HRESULT* result, CFfmpegSource* filter, LPCWSTR pin_name,
                std::unique_ptr<StreamDecoder> decoder);
  ~CFfmpegStream() override;

  StreamDecoder& Decoder() { return *decoder_; }
  // Makes the next start (or restart) begin at the filter's segment start.
  void RequestSeek() { seek_pending_ = true; }

  HRESULT Active() override;
  HRESULT OnThreadStartPlay() override;

 protected:
  // Sample time of a stream position within the current segment.
  REFERENCE_TIME SegmentTime(REFERENCE_TIME position) const;
  virtual void OnSeek() {}

  CFfmpegSource* source_;
  std::unique_ptr<StreamDecoder> decoder_;
  FramePtr frame_;
  CFfmpegSource::Segment segment_;
  bool seek_pending_ = false;
  bool discontinuity_ = true;
  int frames_delivered_ = 0;  // since the last start
};

class CFfmpegVideoStream : public CFfmpegStream {
 public:
  CFfmpegVideoStream(HRESULT* result, CFfmpegSource* filter, std::unique_ptr<StreamDecoder> decoder);
  HRESULT GetMediaType(int position, CMediaType* mt) override;
  HRESULT CheckMediaType(const CMediaType* mt) override;
  HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;
  HRESULT FillBuffer(IMediaSample* sample) override;

 protected:
  void OnSeek() override { still_sent_ = false; }

 private:
  PictureScaler scaler_;
  bool still_sent_ = false;
};

class CFfmpegAudioStream : public CFfmpegStream {
 public:
  CFfmpegAudioStream(HRESULT* result, CFfmpegSource* filter, std::unique_ptr<StreamDecoder> decoder);
  HRESULT GetMediaType(int position, CMediaType* mt) override;
  HRESULT CheckMediaType(const CMediaType* mt) override;
  HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;
  HRESULT FillBuffer(IMediaSample* sample) override;

 protected:
  void OnSeek() override;

 private:
  PcmFormat Target() const;
  AudioResampler resampler_;
  std::vector<BYTE> pending_;       // converted samples not yet delivered
  bool have_base_ = false;
  REFERENCE_TIME base_time_ = 0;    // stream position of the first pending byte's origin
  std::int64_t samples_out_ = 0;    // samples delivered since base_time_
  bool ended_ = false;
};

}  // namespace vs::dshow
