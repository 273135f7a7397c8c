/*
 * Turns the HRESULT answers of one media detector into plain true or false. Open must succeed
 * first; Select or SelectFirstVideo then makes a stream current, and the questions about length,
 * type and rate concern that stream until another is selected.
 */
#include "analysis/stream_detector.h"

#include "analysis/media_analyzer.h"
#include "com/bstr.h"
#include "dshow/builtin.h"
#include "dshow/guids.h"

namespace vidrune {

bool CStreamDetector::Open(const char16_t* path) {
  // The former file is let go first, so a failed Open leaves no detector behind instead of answers
  // about the old file.
  detector_.Reset();
  if (!path) return false;
  ComPtr<IMediaDet> detector;
  if (FAILED(vs::dshow::Create(CLSID_MediaDet, detector.Put()))) return false;
  vs::Bstr name{std::u16string_view(path)};
  if (FAILED(detector->put_Filename(name.Get()))) return false;
  detector_ = std::move(detector);
  return true;
}

bool CStreamDetector::StreamCount(LONG* count) { return detector_ && SUCCEEDED(detector_->get_OutputStreams(count)); }

bool CStreamDetector::Select(LONG stream) { return detector_ && SUCCEEDED(detector_->put_CurrentStream(stream)); }

bool CStreamDetector::SelectFirstVideo() {
  LONG streams = 0;
  if (!StreamCount(&streams)) return false;
  for (LONG i = 0; i < streams; ++i) {
    GUID major;
    if (Select(i) && MajorType(&major) && major == MEDIATYPE_Video) return true;
  }
  return false;
}

bool CStreamDetector::Length(double* seconds, double lowest) {
  double length = 0;
  if (!detector_ || FAILED(detector_->get_StreamLength(&length))) return false;
  // The test is negated as a whole so that a NaN length, which compares false with everything, is
  // refused too.
  if (!(length >= lowest && length <= CMediaAnalyzer::kLongestStreamSeconds)) return false;
  *seconds = length;
  return true;
}

bool CStreamDetector::MajorType(GUID* type) { return detector_ && SUCCEEDED(detector_->get_StreamType(type)); }

bool CStreamDetector::StreamMediaType(CMediaType* type) {
  if (!detector_) return false;
  AM_MEDIA_TYPE mt{};
  if (FAILED(detector_->get_StreamMediaType(&mt))) return false;
  *type = mt;
  FreeMediaType(mt);
  return true;
}

bool CStreamDetector::FrameRate(double* fps) { return detector_ && SUCCEEDED(detector_->get_FrameRate(fps)); }

// Leaves stream 0 selected, whichever was current before. A length of 2.5 seconds becomes
// 25000000.
bool CStreamDetector::LengthOfFirstStream(std::int64_t* duration, double lowest) {
  double seconds = 0;
  if (!Select(0) || !Length(&seconds, lowest)) return false;
  *duration = static_cast<std::int64_t>(seconds * 10000000.0);
  return true;
}

}  // namespace vidrune
