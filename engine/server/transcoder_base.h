// What the three transcoder classes share: the model, the plain source
// properties and the members whose form is the same in all three. Members
// that need the media engine answer the failure convention until it is here.
#pragma once
#include <memory>
#include <new>

#include "server/source_properties.h"
#include "server/win_util.h"
#include "timeline/timeline_model.h"

namespace vidrune {

template <class Iface>
class CTranscoderBase : public SourceProperties<Iface> {
 public:
  // group_format: the video group format InitSetting gives a new model;
  // keyframes: the model's field behind SecondsPerKeyframe.
  CTranscoderBase(const vs::DispatchTable<Iface>& table, int32_t group_format, int32_t CTimelineModel::*keyframes)
      : SourceProperties<Iface>(table),
        group_format_(group_format),
        keyframes_(keyframes),
        model_(new (std::nothrow) CTimelineModel) {}

  HRESULT Run(INT* retVal) override { return AnswerFailure(retVal); }
  HRESULT Stop(INT* retVal) override { return AnswerFailure(retVal); }
  HRESULT InitEncoding(BSTR, DOUBLE, INT, INT, INT, INT, INT, INT* retVal) override { return AnswerFailure(retVal); }
  HRESULT AddVideoSourceFile(BSTR, INT, INT, INT* pRetVal) override { return AnswerFailure(pRetVal); }
  HRESULT AddAudioSourceFile(BSTR, INT, INT, INT* pRetVal) override { return AnswerFailure(pRetVal); }
  HRESULT SetVideoEncoder(BSTR, INT* pVal) override { return AnswerFailure(pVal); }
  HRESULT get_Duration(LONG* pVal) override { return AnswerFailure(pVal); }
  HRESULT get_CurrentPosition(LONG* pVal) override { return AnswerFailure(pVal); }

  // The media format also tells the builder what kind of source it is.
  HRESULT put_MediaFormat(LONG value) override {
    this->source_.MediaFormat = value;
    if (model_) model_->SourceKind = SourceKindOf(value);
    return S_OK;
  }

  HRESULT InitSetting(LONG* pVal) override {
    model_.reset(new (std::nothrow) CTimelineModel);
    if (model_) model_->VideoGroupFormat = group_format_;
    return Answer(pVal, model_ ? 1 : 0);
  }

  // Stored unchanged; the builder rounds them.
  HRESULT get_ResizeVideoWidth(LONG* pVal) override { return Answer(pVal, model_ ? model_->ResizeWidth : 0); }
  HRESULT put_ResizeVideoWidth(LONG value) override {
    if (model_) model_->ResizeWidth = value;
    return S_OK;
  }
  HRESULT get_ResizeVideoHeight(LONG* pVal) override { return Answer(pVal, model_ ? model_->ResizeHeight : 0); }
  HRESULT put_ResizeVideoHeight(LONG value) override {
    if (model_) model_->ResizeHeight = value;
    return S_OK;
  }

  HRESULT get_SecondsPerKeyframe(LONG* pVal) override { return Get(keyframes_, pVal); }
  HRESULT put_SecondsPerKeyframe(LONG value) override { return Put(keyframes_, value); }

  static int32_t SourceKindOf(LONG media_format) {
    switch (media_format) {
      case 5: case 17: return 1;
      case 10: case 12: case 15: case 18: return 2;
      default: return 0;
    }
  }

 protected:
  // A model setting read or written as a property (0 without a model).
  HRESULT Get(int32_t CTimelineModel::*field, LONG* pVal) { return Answer(pVal, model_ ? (*model_).*field : 0); }
  HRESULT Put(int32_t CTimelineModel::*field, LONG value) {
    if (model_) (*model_).*field = value;
    return S_OK;
  }

  const int32_t group_format_;
  int32_t CTimelineModel::*const keyframes_;
  // Owned by pointer: InitSetting replaces it. The media engine joins it.
  std::unique_ptr<CTimelineModel> model_;
  CWinUtil win_util_;
};

}  // namespace vidrune
