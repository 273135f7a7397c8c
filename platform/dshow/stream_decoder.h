// One decoded stream of a media file: its own demuxer and decoder, frames in
// order with their presentation times in 100-ns units from the file's start,
// and seeking with frame accuracy (frames before the target are dropped).
#pragma once
#include <optional>

#include "dshow/av_common.h"
#include "dshow/shared_picture_buffers.h"

namespace vs::dshow {

// How a video stream's decoder uses threads.
enum class DecodeThreads {
  kAuto,             // FFmpeg's choice: frame threads on every usable core
  kBesideOtherWork,  // ThreadsBesideOtherWork
};

// Decoding threads for a video decoder that works beside other work on the
// same frames (a timeline's composition and its encoder, which keep the
// other cores busy): one for pictures up to full HD, which one thread
// decodes well ahead of the encoder, and where frame threads cost more CPU
// than they save (a decoder context and frames in flight per thread, the
// hand-overs between them); half the usable cores for larger pictures, so
// that the two decoders of a cross-fade keep a preview's pace.
int ThreadsBesideOtherWork(int width, int height, int cores);

// How often a still's sides may be halved in decoding (the decoder allows at
// most max_reduction) with the picture still at least wanted_width x
// wanted_height: 0 to decode it whole.
int StillReduction(int max_reduction, int width, int height, int wanted_width, int wanted_height);

class StreamDecoder {
 public:
  // Opens path and decodes its best stream of type (or stream index when
  // given). Failures as OpenMediaFile; VFW_E_INVALID_FILE_FORMAT when there
  // is no such stream or no decoder for it, VFW_E_UNKNOWN_FILE_TYPE when the
  // stream is of a format the program refuses (refused_formats.h).
  // single_frames: the caller wants few frames at random places (stills,
  // thumbnails); kept for callers, decoding is the same.
  // threads: how a video decoder uses threads (audio decoders: FFmpeg's choice).
  HRESULT Open(const std::string& path, AVMediaType type, int stream_index = -1, bool single_frames = false,
               DecodeThreads threads = DecodeThreads::kAuto);
  // Takes over an opened file (used when one probe already opened it).
  HRESULT Open(FormatPtr format, AVMediaType type, int stream_index = -1, bool single_frames = false,
               DecodeThreads threads = DecodeThreads::kAuto);
  // A JPEG still is decoded at the smallest fraction of its size (a half,
  // a quarter, an eighth) that is still at least width x height: a
  // thumbnail or a scaled copy of a camera photo needs neither the time nor
  // the memory of the whole picture. Set before Open; 0 x 0, the default,
  // decodes whole.
  void ReduceStillTo(int width, int height) {
    reduce_to_width_ = width;
    reduce_to_height_ = height;
  }
  // How often the picture's sides are halved in decoding (0: whole).
  int Reduction() const { return codec_ ? codec_->lowres : 0; }

  AVStream* Stream() const { return stream_; }
  AVCodecContext* Codec() const { return codec_.get(); }
  AVFormatContext* Format() const { return format_.get(); }
  // True for a single picture (JPEG, PNG, BMP, GIF and the like).
  bool IsStill() const { return still_; }
  // The stream's length, else the file's; 0 when unknown. A still lasts 0.
  REFERENCE_TIME Duration() const;
  // 100-ns per frame from the stream's average rate (0 when unknown).
  REFERENCE_TIME FrameDuration() const;

  // Seeks to the key frame at or before time; frames that end before time
  // are then skipped by NextFrame.
  HRESULT Seek(REFERENCE_TIME time);
  // The next frame: S_OK with frame and its start time; S_FALSE at the end;
  // a failure when the data cannot be read or decoded at all.
  HRESULT NextFrame(AVFrame* frame, REFERENCE_TIME* start);

 private:
  HRESULT ReceiveDecoded(AVFrame* frame, REFERENCE_TIME* start, bool* got);
  REFERENCE_TIME FrameStart(const AVFrame* frame);

  FormatPtr format_;
  // Before the decoder: it is let go only after the decoder is.
  std::optional<SharedPictureBuffers> shared_pictures_;
  CodecPtr codec_;
  PacketPtr packet_;
  AVStream* stream_ = nullptr;
  bool still_ = false;
  bool draining_ = false;
  bool ended_ = false;
  REFERENCE_TIME skip_before_ = -1;
  REFERENCE_TIME next_guess_ = 0;
  int consecutive_errors_ = 0;
  int frames_out_ = 0;
  int reduce_to_width_ = 0, reduce_to_height_ = 0;
  // A still's picture, kept once decoded: picture demuxers cannot always go
  // back to their one picture, so a seek hands out this copy again.
  FramePtr still_picture_;
  bool still_again_ = false;
};

}  // namespace vs::dshow
