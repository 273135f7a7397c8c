// The media detector (class MediaDet) over libavformat/libavcodec: stream
// descriptions from the codec table of codec_subtypes.h, and still frames
// as packed bottom-up 24-bit DIBs scaled to the asked size.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "dshow/media_det.h"
#include "dshow/picture.h"
#include "dshow/stream_decoder.h"
#include "dshow/unknown_base.h"

namespace vs::dshow {

class CMediaDetector : public CUnknown, public IMediaDet {
 public:
  explicit CMediaDetector(IUnknown* outer);
  DECLARE_IUNKNOWN
  HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override;
  static HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object);

  HRESULT get_Filter(IUnknown** filter) override { return E_NOTIMPL; }
  HRESULT put_Filter(IUnknown* filter) override { return E_NOTIMPL; }
  HRESULT get_OutputStreams(LONG* count) override;
  HRESULT get_CurrentStream(LONG* stream) override;
  HRESULT put_CurrentStream(LONG stream) override;
  HRESULT get_StreamType(GUID* major_type) override;
  HRESULT get_StreamTypeB(BSTR* major_type) override;
  HRESULT get_StreamLength(double* seconds) override;
  HRESULT get_Filename(BSTR* name) override;
  HRESULT put_Filename(BSTR name) override;
  HRESULT GetBitmapBits(double seconds, LONG* size, char* buffer, LONG width, LONG height) override;
  HRESULT WriteBitmapBits(double seconds, LONG width, LONG height, BSTR file) override;
  HRESULT get_StreamMediaType(AM_MEDIA_TYPE* mt) override;
  HRESULT GetSampleGrabber(IUnknown** grabber) override { return E_NOTIMPL; }
  HRESULT get_FrameRate(double* fps) override;
  HRESULT EnterBitmapGrabMode(double seconds) override { return path_.empty() ? E_UNEXPECTED : S_OK; }

  // Bytes of a packed 24-bit DIB of the size (0 when the size is not positive
  // or too large).
  static LONG PackedDibSize(LONG width, LONG height);

 private:
  struct StreamInfo {
    int index = -1;
    CMediaType type;
    double length = 0;  // seconds
    double fps = 0;
    bool still = false;
  };
  const StreamInfo* Current() const;
  HRESULT GrabFrame(double seconds, LONG width, LONG height, BYTE* out);
  // The grab's decoder for the stream, a still reduced toward width x height
  // (0 x 0: whole).
  HRESULT OpenGrab(const StreamInfo& stream, LONG width, LONG height);
  // The frame at seconds into frame, for a picture of width x height.
  HRESULT DecodeAt(double seconds, LONG width, LONG height, AVFrame* frame);

  std::u16string name_;
  std::string path_;
  std::vector<StreamInfo> streams_;
  LONG current_ = 0;
  PictureScaler scaler_;
  FormatPtr probe_;                      // the opened file, handed to the first grab
  std::unique_ptr<StreamDecoder> grab_;  // kept between grabs of one stream
  int grab_index_ = -1;
};

}  // namespace vs::dshow
