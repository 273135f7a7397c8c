// An input pin of the MP4 writer. Either pin takes either stream: H.264 in
// the encoder's "X264" subtype or AAC (wave format tag 0xFF); the stream's
// parameters are kept from the agreed media type.
#pragma once
#include "dshow/input_pin.h"

class CMpeg4MuxWriter;

enum class MuxMediaKind { kNone = -1, kVideo = 0, kAudio = 1 };

struct MuxPinFormat {
  MuxMediaKind kind = MuxMediaKind::kNone;
  // video
  std::uint32_t width = 0, height = 0;
  REFERENCE_TIME frame_duration = 0;  // 100-ns units
  // audio
  std::uint32_t object_type = 0, sample_rate = 0, channels = 0, bits_per_sample = 0;
};

class CMpeg4MuxInputPin : public CRenderedInputPin {
 public:
  CMpeg4MuxInputPin(CMpeg4MuxWriter* filter, CCritSec* lock, HRESULT* result, LPCWSTR name, int index);

  HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override;
  HRESULT CheckMediaType(const CMediaType* mt) override;
  HRESULT SetMediaType(const CMediaType* mt) override;
  HRESULT CompleteConnect(IPin* receive_pin) override;
  HRESULT BreakConnect() override;
  HRESULT Receive(IMediaSample* sample) override;
  HRESULT ReceiveCanBlock() override;  // S_OK: a full queue waits for the other stream
  HRESULT EndOfStream() override;
  HRESULT BeginFlush() override;
  HRESULT EndFlush() override;

  // The stream this pin carries, read by the filter when it opens the file.
  MuxPinFormat Format() const;
  MuxMediaKind Kind() const { return Format().kind; }
  int index() const { return index_; }
  // Reads a media type; false when it is not one the writer takes.
  static bool ParseMediaType(const CMediaType& mt, MuxPinFormat* format);
  // Hands the base's end-of-stream handling (completion to the graph).
  HRESULT SignalEndOfStream() { return CRenderedInputPin::EndOfStream(); }
  // Reports completion now when the end of stream came while the filter was
  // changing from paused to running (and so was not yet reported).
  void CompleteIfEnded() {
    if (IsAtEndOfStream()) DoCompleteHandling();
  }

 private:
  CMpeg4MuxWriter* owner_;
  int index_;
  mutable std::mutex format_mutex_;
  MuxPinFormat format_;
};
