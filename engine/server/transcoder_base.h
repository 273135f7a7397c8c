// What the three transcoder classes share: the model and the media engine,
// the plain source properties, the source ranges appended end to end, the
// output settings, the blocking Run and the members whose form is the same
// in all three. Each class adds its output's codecs and bit rates.
#pragma once
#include <cstdint>
#include <memory>
#include <new>

#include "com/bstr.h"
#include "media_engine/media_engine.h"
#include "output/output_chains.h"
#include "server/source_properties.h"
#include "timeline/timeline_model.h"

namespace vidrune {

template <class Iface>
class CTranscoderBase : public SourceProperties<Iface> {
 public:
  // output_mode: the model's output mode; group_format: the video group
  // format a new model gets; keyframes: the model's field behind
  // SecondsPerKeyframe.
  CTranscoderBase(const vs::DispatchTable<Iface>& table, int32_t output_mode, int32_t group_format,
                  int32_t CTimelineModel::*keyframes)
      : SourceProperties<Iface>(table), output_mode_(output_mode), group_format_(group_format), keyframes_(keyframes) {
    NewModelAndEngine();
  }
  // The engine holds the model it was given, so it goes first.
  ~CTranscoderBase() { engine_.reset(); }

  // Encodes to the end: 1 only when the encode completed; 0 when the graph
  // already runs, could not start, failed or was stopped. The caller's
  // window messages are handled while it waits (a Stop may come that way).
  HRESULT Run(INT* retVal) override {
    if (!engine_ || engine_->GetGraphState() == State_Running || !engine_->Run()) return Answer(retVal, 0);
    engine_->WaitForCompletion(false);
    const bool completed = engine_->EngineStatus() == ENGINE_STATUS_COMPLETE;
    // The writer completes its file when the graph stops, and reports a file
    // it could not complete then.
    const bool stopped = engine_->Stop();
    return Answer(retVal, completed && stopped && !ErrorReported() ? 1 : 0);
  }

  // Ends a waiting Run (a user abort into the graph) and stops the graph.
  HRESULT Stop(INT* retVal) override {
    if (!engine_) return AnswerFailure(retVal);
    engine_->AbortWait();
    return Answer(retVal, INT(engine_->Stop()));
  }

  HRESULT InitEncoding(BSTR strFilePath, DOUBLE dFrameRate, INT iWidth, INT iHeight, INT iSamplesPerSec, INT iChannels,
                       INT iBitsPerSample, INT* retVal) override {
    if (!model_ || !engine_) return AnswerFailure(retVal);
    video_count_ = audio_count_ = 0;
    video_total_ = audio_total_ = 0;
    model_->OutputMode = output_mode_;
    model_->SetOutputPath(vs::BstrToU16(strFilePath));
    model_->FrameRate = dFrameRate > 1.0 && dFrameRate <= 100.0 ? dFrameRate : 24.0;
    model_->Width = iWidth;
    model_->Height = iHeight;
    model_->SamplesPerSec = OutputSampleRate(iSamplesPerSec);
    model_->Channels = iChannels == 1 || iChannels == 2 ? iChannels : 2;
    model_->BitsPerSample = iBitsPerSample == 8 || iBitsPerSample == 16 ? iBitsPerSample : 16;
    ChooseCodecs(iSamplesPerSec);
    return Answer(retVal, 1);
  }

  HRESULT AddVideoSourceFile(BSTR strFilePath, INT nStartTime, INT nEndTime, INT* pRetVal) override {
    if (!AddRange(kVideo, strFilePath, nStartTime, nEndTime, &video_count_, &video_total_)) return Answer(pRetVal, 0);
    model_->TotalPlayTime = video_total_;
    AddedVideoSource(source_.Path);
    return Answer(pRetVal, 1);
  }

  HRESULT AddAudioSourceFile(BSTR strFilePath, INT nStartTime, INT nEndTime, INT* pRetVal) override {
    return Answer(pRetVal, INT(AddRange(kAudio, strFilePath, nStartTime, nEndTime, &audio_count_, &audio_total_)));
  }

  // The video codec of FLV and MP4 is fixed by their output: any name does.
  HRESULT SetVideoEncoder(BSTR, INT* pVal) override { return Answer(pVal, 1); }

  HRESULT get_Duration(LONG* pVal) override {
    return Answer(pVal, LONG(engine_ ? engine_->GetDuration() : source_.PlayTime));
  }
  HRESULT get_CurrentPosition(LONG* pVal) override {
    return Answer(pVal, LONG(engine_ ? engine_->GetCurrentPosition() : 0));
  }

  // The media format also tells the builder what kind of source it is.
  HRESULT put_MediaFormat(LONG value) override {
    source_.MediaFormat = value;
    if (model_) model_->SourceKind = SourceKindOf(value);
    return S_OK;
  }

  // A new model and engine; the source counts, the running totals and the
  // object's own settings stay.
  HRESULT InitSetting(LONG* pVal) override { return Answer(pVal, LONG(NewModelAndEngine())); }

  // Stored unchanged; the builder rounds them.
  HRESULT get_ResizeVideoWidth(LONG* pVal) override { return Get(&CTimelineModel::ResizeWidth, pVal); }
  HRESULT put_ResizeVideoWidth(LONG value) override { return Put(&CTimelineModel::ResizeWidth, value); }
  HRESULT get_ResizeVideoHeight(LONG* pVal) override { return Get(&CTimelineModel::ResizeHeight, pVal); }
  HRESULT put_ResizeVideoHeight(LONG value) override { return Put(&CTimelineModel::ResizeHeight, value); }

  HRESULT get_SecondsPerKeyframe(LONG* pVal) override { return Get(keyframes_, pVal); }
  HRESULT put_SecondsPerKeyframe(LONG value) override { return Put(keyframes_, value); }

  // The logo and subtitle members of the WMV and MP4 forms (the FLV form has
  // none). A disabled logo keeps its earlier rectangle, picture and path.
  HRESULT SetLOGO(LONG lEnable, LONG x, LONG y, LONG w, LONG h, const BYTE* pLogo, LONG szLogo, BSTR pwzPath) {
    if (!model_) return S_OK;
    model_->LogoEnabled = lEnable;
    if (!lEnable) return S_OK;
    model_->LogoRect = {x, y, w, h};
    if (pLogo && szLogo > 0) {
      model_->LogoData.assign(pLogo, pLogo + szLogo);
    } else {
      model_->LogoData.clear();
      model_->SetLogoPath(vs::BstrToU16(pwzPath));
    }
    return S_OK;
  }
  HRESULT SetLOGOAlpha(LONG lAlpha) { return Put(&CTimelineModel::LogoAlpha, lAlpha); }
  HRESULT SetSubtitle(LONG lEnable, BSTR pwzPath) {
    if (engine_) engine_->Outputs().SetSubtitle(lEnable, vs::BstrToU16(pwzPath).c_str());
    return S_OK;
  }

  static int32_t SourceKindOf(LONG media_format) {
    switch (media_format) {
      case 5:
      case 17:
        return 1;
      case 10:
      case 12:
      case 15:
      case 18:
        return 2;
      default:
        return 0;
    }
  }

 protected:
  // The model's sample rate for the one asked: the WMV and MP4 outputs take
  // 8000 to 48000 Hz.
  virtual int32_t OutputSampleRate(int32_t asked) { return asked < 8000 ? 22050 : asked > 48000 ? 48000 : asked; }
  // Sets the model's codecs for the output (asked: the sample rate as given).
  virtual void ChooseCodecs(int32_t asked) = 0;
  // Called after each video range is added.
  virtual void AddedVideoSource(const std::u16string&) {}

  // Builds the timeline (a graph of an earlier build goes first) and attaches
  // the output: 1 when every step succeeded; 0 before any video range.
  LONG BuildWith(int32_t (CMediaEngine::*setup)()) {
    if (!model_ || !engine_ || model_->TotalPlayTime == 0) return 0;
    if (engine_->Graph()) engine_->ReleaseTimeline();
    engine_->SetTimeline(model_.get());
    return engine_->BuildTimeline() && (engine_.get()->*setup)() ? 1 : 0;
  }

  // A model setting read or written as a property (0 without a model).
  HRESULT Get(int32_t CTimelineModel::*field, LONG* pVal) { return Answer(pVal, model_ ? (*model_).*field : 0); }
  HRESULT Put(int32_t CTimelineModel::*field, LONG value) {
    if (model_) (*model_).*field = value;
    return S_OK;
  }

  std::unique_ptr<CTimelineModel> model_;
  std::unique_ptr<CMediaEngine> engine_;
  using SourceProperties<Iface>::source_;

 private:
  // Takes the graph's waiting events: true when one of them is an error abort.
  bool ErrorReported() {
    ComPtr<IMediaEvent> events = engine_->Graph() ? ComPtr<IGraphBuilder>(engine_->Graph()).As<IMediaEvent>() : nullptr;
    bool error = false;
    LONG code = 0;
    LONG_PTR param1 = 0, param2 = 0;
    while (events && events->GetEvent(&code, &param1, &param2, 0) == S_OK) {
      error = error || code == EC_ERRORABORT;

      events->FreeEventParams(code, param1, param2);
    }
    return error;
  }

  bool NewModelAndEngine() {
    engine_.reset();
    model_.reset(new (std::nothrow) CTimelineModel);
    engine_.reset(new (std::nothrow) CMediaEngine);
    if (!model_ || !engine_) return false;
    model_->VideoGroupFormat = group_format_;
    engine_->InitBuilder();
    return true;
  }

  // One range on the output timeline after the ranges before it (track 0 of
  // composition 0). A range whose end is not after its start, or that the
  // model refuses, is not added and leaves the running total as it was.
  bool AddRange(int32_t kind, BSTR path, INT start, INT end, int32_t* count, int32_t* total) {
    if (!model_ || start < 0 || end <= start) return false;
    const std::int64_t after = std::int64_t{*total} + end - start;
    if (after > INT32_MAX) return false;
    source_.Path = vs::BstrToU16(path);
    const SourceTimes times{start, end, *total, static_cast<int32_t>(after)};
    if (!model_->AddSource(kind, 0, 0, *count, times, source_.Path, source_, 0, 0)) return false;
    *total = static_cast<int32_t>(after);
    ++*count;
    return true;
  }

  const int32_t output_mode_;
  const int32_t group_format_;
  int32_t CTimelineModel::*const keyframes_;
  int32_t video_count_ = 0, audio_count_ = 0;  // the next source id of each kind
  int32_t video_total_ = 0, audio_total_ = 0;  // ms on the output timeline
};

}  // namespace vidrune
