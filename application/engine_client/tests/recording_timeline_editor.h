// A stand-in for the engine's timeline object that records every call the
// client makes, with its arguments, as one line of text ("AddEffect(3, 1, 0,
// ...)"). With a target it passes each call on to a real engine object;
// without one it answers success, with 1 (or a value set per member) in the
// out-parameter. A member can be made to fail once it has been reached a
// given number of times, and a member's answer can be forced over the
// target's (as an engine that misreports its state would answer).
#pragma once
#include <atomic>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "com/bstr.h"
#include "com/guid.h"
#include "com/ptr.h"
#include "interfaces/timeline_editor.h"

// Tests set the public fields, hand the object to the client and read `calls` afterwards. Each
// engine member is a thin wrapper that gives Relay its own name, a lambda repeating the call on a
// target, its out-pointer and its input arguments. Relay records first, then decides in a fixed
// order: an injected failure, the target's result, or a canned answer. The member name is the one
// key shared by the recorded lines, the answer maps and the failure switch. Reference counting,
// QueryInterface and the IDispatch members bypass Relay and leave no line.
class RecordingTimelineEditor : public ITimelineEditor {
 public:
  // A new recorder with one reference for the caller.
  static ComPtr<RecordingTimelineEditor> Make(ComPtr<ITimelineEditor> target = nullptr) {
    // The count already stands at 1 after construction, so the pointer returned below has to take
    // over that reference; adding another would keep Release from ever reaching zero.
    auto* recorder = new RecordingTimelineEditor;
    // The target is fixed here, before anyone can call the recorder, so one object either forwards
    // for its whole life or answers for its whole life.
    recorder->target_ = std::move(target);
    return ComPtr<RecordingTimelineEditor>::Adopt(recorder);
  }

  // Relay appends to this and nothing in the class empties it. A test that wants the calls of one
  // step alone clears it first; clearing does not reset the failure count kept in reached_.
  std::vector<std::string> calls;
  // Out-parameter values of members without a target (1 when not set).
  std::map<std::string, LONG> answers;
  // Out-parameter values that replace the target's answers (the call is
  // still passed on).
  std::map<std::string, LONG> forced;
  // The member that fails (E_FAIL), after it was reached fail_skip times.
  std::string fail_call;
  // With 2, the first two calls of fail_call go through, and the third and every later one fail;
  // with 0 the first call fails already. Only calls made while fail_call holds that name are
  // counted.
  int fail_skip = 0;

  // The recorded lines of one member, in order.
  std::vector<std::string> CallsTo(const std::string& name) const {
    // Copies are returned, so the result stays valid after `calls` is cleared for the next step. A
    // member that was never called gives an empty list.
    std::vector<std::string> out;
    // The bracket is part of the comparison, so the whole member name has to match: "SetVideo"
    // does not find "SetVideoWnd(77)". A line shorter than the name simply compares unequal.
    for (const std::string& line : calls)
      if (line.compare(0, name.size() + 1, name + "(") == 0) out.push_back(line);
    return out;
  }
  // The members called, without their arguments.
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    // Line puts a bracket after every name, so the search finds one, and the first bracket ends
    // the name even when a string argument contains more. Repeated calls stay in the list as
    // repeated names.
    for (const std::string& line : calls) out.push_back(line.substr(0, line.find('(')));
    return out;
  }

  // Hands out the recorder itself and never asks the target, so a client that queries for the
  // interface again still has its calls recorded.
  HRESULT QueryInterface(REFIID iid, void** object) override {
    // The null check has to precede the write that follows it. That write clears the result before
    // the interface id is examined, so a refused id leaves the caller with null and not an old
    // pointer.
    if (!object) return E_POINTER;
    *object = nullptr;
    if (iid != IID_IUnknown && iid != IID_IDispatch && iid != IID_ITimelineEditor) return E_NOINTERFACE;
    *object = static_cast<ITimelineEditor*>(this);
    // The returned pointer is a reference of its own, which the caller gives back with Release.
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++references_; }
  ULONG Release() override {
    // The new count is kept in a local because `delete this` destroys references_; reading the
    // member for the return value after that would touch freed memory.
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  // QueryInterface answers for IDispatch, but the dispatch members are stubs. A client has to call
  // through ITimelineEditor for its calls to be recorded.
  HRESULT GetTypeInfoCount(UINT* count) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }

  // The pattern for all engine members below. The string must equal the member's name, since tests
  // use it as the key for failures and answers. The out-pointer goes in twice: inside the lambda
  // for a target, and as a separate argument so that Relay can fill it itself. The lambda captures
  // by reference, which holds because Relay runs it before returning.
  HRESULT InitSetting(INT* retVal) override {
    return Relay("InitSetting", [&](ITimelineEditor* t) { return t->InitSetting(retVal); }, retVal);
  }
  // Input arguments follow the out-pointer in the Relay call, and only they appear in the line. A
  // window handle is a plain LONG here and shows as a decimal number, as in "SetMediaEvent(77)".
  HRESULT SetMediaEvent(LONG hWnd, INT* retVal) override {
    return Relay("SetMediaEvent", [&](ITimelineEditor* t) { return t->SetMediaEvent(hWnd, retVal); }, retVal, hWnd);
  }
  HRESULT HandleMediaEvent(LONG lParam, INT* retVal) override {
    return Relay("HandleMediaEvent", [&](ITimelineEditor* t) { return t->HandleMediaEvent(lParam, retVal); }, retVal, lParam);
  }
  HRESULT Run(INT* retVal) override {
    return Relay("Run", [&](ITimelineEditor* t) { return t->Run(retVal); }, retVal);
  }
  HRESULT Pause(INT* retVal) override {
    return Relay("Pause", [&](ITimelineEditor* t) { return t->Pause(retVal); }, retVal);
  }
  HRESULT Stop(INT* retVal) override {
    return Relay("Stop", [&](ITimelineEditor* t) { return t->Stop(retVal); }, retVal);
  }
  HRESULT SetWMVEncoding(INT* retVal) override {
    return Relay("SetWMVEncoding", [&](ITimelineEditor* t) { return t->SetWMVEncoding(retVal); }, retVal);
  }
  HRESULT SetPreview(INT* retVal) override {
    return Relay("SetPreview", [&](ITimelineEditor* t) { return t->SetPreview(retVal); }, retVal);
  }
  HRESULT SetTimeline(INT* retVal) override {
    return Relay("SetTimeline", [&](ITimelineEditor* t) { return t->SetTimeline(retVal); }, retVal);
  }
  HRESULT ReleaseTimeline(INT* retVal) override {
    return Relay("ReleaseTimeline", [&](ITimelineEditor* t) { return t->ReleaseTimeline(retVal); }, retVal);
  }
  // The inputs are passed to Relay in the interface's parameter order. Expected lines in tests
  // depend on that order, so swapping two of them here changes the text even though the forwarded
  // call stays right.
  HRESULT SetAbsolutePosition(LONG lCurrent, LONG lStop, INT* retVal) override {
    return Relay("SetAbsolutePosition", [&](ITimelineEditor* t) { return t->SetAbsolutePosition(lCurrent, lStop, retVal); }, retVal, lCurrent, lStop);
  }
  HRESULT SetVideoSrcPos(LONG left, LONG top, LONG width, LONG height, INT* retVal) override {
    return Relay("SetVideoSrcPos", [&](ITimelineEditor* t) { return t->SetVideoSrcPos(left, top, width, height, retVal); }, retVal, left, top, width, height);
  }
  HRESULT SetVideoDestPos(LONG left, LONG top, LONG width, LONG height, INT* retVal) override {
    return Relay("SetVideoDestPos", [&](ITimelineEditor* t) { return t->SetVideoDestPos(left, top, width, height, retVal); }, retVal, left, top, width, height);
  }
  HRESULT SetVideoWnd(LONG hWnd, INT* retVal) override {
    return Relay("SetVideoWnd", [&](ITimelineEditor* t) { return t->SetVideoWnd(hWnd, retVal); }, retVal, hWnd);
  }
  HRESULT SetVidWndPosition(LONG left, LONG top, LONG width, LONG height, INT* retVal) override {
    return Relay("SetVidWndPosition", [&](ITimelineEditor* t) { return t->SetVidWndPosition(left, top, width, height, retVal); }, retVal, left, top, width, height);
  }
  HRESULT SetWindowPosition(LONG left, LONG top, LONG width, LONG height, INT* retVal) override {
    return Relay("SetWindowPosition", [&](ITimelineEditor* t) { return t->SetWindowPosition(left, top, width, height, retVal); }, retVal, left, top, width, height);
  }
  HRESULT GetFrameStepInterface(INT* retVal) override {
    return Relay("GetFrameStepInterface", [&](ITimelineEditor* t) { return t->GetFrameStepInterface(retVal); }, retVal);
  }
  HRESULT StepOneFrame(INT* retVal) override {
    return Relay("StepOneFrame", [&](ITimelineEditor* t) { return t->StepOneFrame(retVal); }, retVal);
  }
  HRESULT StepFrames(INT nFramesToStep, INT* retVal) override {
    return Relay("StepFrames", [&](ITimelineEditor* t) { return t->StepFrames(nFramesToStep, retVal); }, retVal, nFramesToStep);
  }
  // A getter is recorded like any other call, as "get_Duration()". The out-pointer is left out
  // because its value is not known yet when the line is written, and an address would differ from
  // run to run.
  HRESULT get_Duration(LONG* pVal) override {
    return Relay("get_Duration", [&](ITimelineEditor* t) { return t->get_Duration(pVal); }, pVal);
  }
  HRESULT get_CurrentPosition(LONG* pVal) override {
    return Relay("get_CurrentPosition", [&](ITimelineEditor* t) { return t->get_CurrentPosition(pVal); }, pVal);
  }
  // With a target, an entry in `forced` changes only what the caller reads here; the target has
  // still been asked and its own state is untouched.
  HRESULT get_GraphState(LONG* pVal) override {
    return Relay("get_GraphState", [&](ITimelineEditor* t) { return t->get_GraphState(pVal); }, pVal);
  }
  HRESULT get_Volume(LONG* pVal) override {
    return Relay("get_Volume", [&](ITimelineEditor* t) { return t->get_Volume(pVal); }, pVal);
  }
  // A setter has no out-parameter and passes nullptr in its place, which selects the Answer and
  // Force overloads that do nothing. The caller learns the outcome from the HRESULT alone.
  HRESULT put_Volume(LONG value) override {
    return Relay("put_Volume", [&](ITimelineEditor* t) { return t->put_Volume(value); }, nullptr, value);
  }
  HRESULT get_Balance(LONG* pVal) override {
    return Relay("get_Balance", [&](ITimelineEditor* t) { return t->get_Balance(pVal); }, pVal);
  }
  HRESULT put_Balance(LONG value) override {
    return Relay("put_Balance", [&](ITimelineEditor* t) { return t->put_Balance(value); }, nullptr, value);
  }
  HRESULT SoundOn(LONG* pVal) override {
    return Relay("SoundOn", [&](ITimelineEditor* t) { return t->SoundOn(pVal); }, pVal);
  }
  // The out type is deduced, so the same Relay serves DOUBLE. The canned values are LONGs
  // converted on writing: the default 1 becomes 1.0, and a fraction cannot be answered this way.
  HRESULT get_SpeedRate(DOUBLE* pVal) override {
    return Relay("get_SpeedRate", [&](ITimelineEditor* t) { return t->get_SpeedRate(pVal); }, pVal);
  }
  // The line carries the value in the short %g form: 1.5 is recorded as "put_SpeedRate(1.5)" and
  // 1.0 as "put_SpeedRate(1)".
  HRESULT put_SpeedRate(DOUBLE value) override {
    return Relay("put_SpeedRate", [&](ITimelineEditor* t) { return t->put_SpeedRate(value); }, nullptr, value);
  }
  HRESULT SetVideoAutoShow(INT bAutoShow, LONG* pVal) override {
    return Relay("SetVideoAutoShow", [&](ITimelineEditor* t) { return t->SetVideoAutoShow(bAutoShow, pVal); }, pVal, bAutoShow);
  }
  HRESULT get_VideoWidth(LONG* pVal) override {
    return Relay("get_VideoWidth", [&](ITimelineEditor* t) { return t->get_VideoWidth(pVal); }, pVal);
  }
  HRESULT put_VideoWidth(LONG value) override {
    return Relay("put_VideoWidth", [&](ITimelineEditor* t) { return t->put_VideoWidth(value); }, nullptr, value);
  }
  HRESULT get_VideoHeight(LONG* pVal) override {
    return Relay("get_VideoHeight", [&](ITimelineEditor* t) { return t->get_VideoHeight(pVal); }, pVal);
  }
  HRESULT put_VideoHeight(LONG value) override {
    return Relay("put_VideoHeight", [&](ITimelineEditor* t) { return t->put_VideoHeight(value); }, nullptr, value);
  }
  HRESULT get_MediaType(LONG* pVal) override {
    return Relay("get_MediaType", [&](ITimelineEditor* t) { return t->get_MediaType(pVal); }, pVal);
  }
  HRESULT put_MediaType(LONG value) override {
    return Relay("put_MediaType", [&](ITimelineEditor* t) { return t->put_MediaType(value); }, nullptr, value);
  }
  HRESULT get_AudioKBitrate(LONG* pVal) override {
    return Relay("get_AudioKBitrate", [&](ITimelineEditor* t) { return t->get_AudioKBitrate(pVal); }, pVal);
  }
  HRESULT put_AudioKBitrate(LONG value) override {
    return Relay("put_AudioKBitrate", [&](ITimelineEditor* t) { return t->put_AudioKBitrate(value); }, nullptr, value);
  }
  HRESULT get_VideoKBitrate(LONG* pVal) override {
    return Relay("get_VideoKBitrate", [&](ITimelineEditor* t) { return t->get_VideoKBitrate(pVal); }, pVal);
  }
  HRESULT put_VideoKBitrate(LONG value) override {
    return Relay("put_VideoKBitrate", [&](ITimelineEditor* t) { return t->put_VideoKBitrate(value); }, nullptr, value);
  }
  HRESULT get_FrameRate(DOUBLE* pVal) override {
    return Relay("get_FrameRate", [&](ITimelineEditor* t) { return t->get_FrameRate(pVal); }, pVal);
  }
  HRESULT put_FrameRate(DOUBLE value) override {
    return Relay("put_FrameRate", [&](ITimelineEditor* t) { return t->put_FrameRate(value); }, nullptr, value);
  }
  HRESULT get_SamplesPerSec(LONG* pVal) override {
    return Relay("get_SamplesPerSec", [&](ITimelineEditor* t) { return t->get_SamplesPerSec(pVal); }, pVal);
  }
  HRESULT put_SamplesPerSec(LONG value) override {
    return Relay("put_SamplesPerSec", [&](ITimelineEditor* t) { return t->put_SamplesPerSec(value); }, nullptr, value);
  }
  HRESULT get_Channels(LONG* pVal) override {
    return Relay("get_Channels", [&](ITimelineEditor* t) { return t->get_Channels(pVal); }, pVal);
  }
  HRESULT put_Channels(LONG value) override {
    return Relay("put_Channels", [&](ITimelineEditor* t) { return t->put_Channels(value); }, nullptr, value);
  }
  HRESULT get_BitsPerSample(LONG* pVal) override {
    return Relay("get_BitsPerSample", [&](ITimelineEditor* t) { return t->get_BitsPerSample(pVal); }, pVal);
  }
  HRESULT put_BitsPerSample(LONG value) override {
    return Relay("put_BitsPerSample", [&](ITimelineEditor* t) { return t->put_BitsPerSample(value); }, nullptr, value);
  }
  HRESULT get_SecondsPerKeyframe(LONG* pVal) override {
    return Relay("get_SecondsPerKeyframe", [&](ITimelineEditor* t) { return t->get_SecondsPerKeyframe(pVal); }, pVal);
  }
  HRESULT put_SecondsPerKeyframe(LONG value) override {
    return Relay("put_SecondsPerKeyframe", [&](ITimelineEditor* t) { return t->put_SecondsPerKeyframe(value); }, nullptr, value);
  }
  HRESULT get_VideoDecoder(LONG* pVal) override {
    return Relay("get_VideoDecoder", [&](ITimelineEditor* t) { return t->get_VideoDecoder(pVal); }, pVal);
  }
  HRESULT put_VideoDecoder(LONG value) override {
    return Relay("put_VideoDecoder", [&](ITimelineEditor* t) { return t->put_VideoDecoder(value); }, nullptr, value);
  }
  HRESULT get_AudioDecoder(LONG* pVal) override {
    return Relay("get_AudioDecoder", [&](ITimelineEditor* t) { return t->get_AudioDecoder(pVal); }, pVal);
  }
  HRESULT put_AudioDecoder(LONG value) override {
    return Relay("put_AudioDecoder", [&](ITimelineEditor* t) { return t->put_AudioDecoder(value); }, nullptr, value);
  }
  HRESULT get_FileSize(LONG* pVal) override {
    return Relay("get_FileSize", [&](ITimelineEditor* t) { return t->get_FileSize(pVal); }, pVal);
  }
  HRESULT put_FileSize(LONG value) override {
    return Relay("put_FileSize", [&](ITimelineEditor* t) { return t->put_FileSize(value); }, nullptr, value);
  }
  HRESULT get_MediaFormat(LONG* pVal) override {
    return Relay("get_MediaFormat", [&](ITimelineEditor* t) { return t->get_MediaFormat(pVal); }, pVal);
  }
  HRESULT put_MediaFormat(LONG value) override {
    return Relay("put_MediaFormat", [&](ITimelineEditor* t) { return t->put_MediaFormat(value); }, nullptr, value);
  }
  HRESULT get_PlayTime(LONG* pVal) override {
    return Relay("get_PlayTime", [&](ITimelineEditor* t) { return t->get_PlayTime(pVal); }, pVal);
  }
  HRESULT put_PlayTime(LONG value) override {
    return Relay("put_PlayTime", [&](ITimelineEditor* t) { return t->put_PlayTime(value); }, nullptr, value);
  }
  // Strings are recorded inside double quotes, as in SetVideoEncoder("H264"), so an expected line
  // in a test needs the quotes too.
  HRESULT SetVideoEncoder(BSTR VideoCodec, INT* pVal) override {
    return Relay("SetVideoEncoder", [&](ITimelineEditor* t) { return t->SetVideoEncoder(VideoCodec, pVal); }, pVal, VideoCodec);
  }
  // Example: AddVideoSourceFile("m0.mp4", 0, 0, 0, 1000, 5000, 0, 4000, 0, 2) is source 0 on track
  // 0 of composition 0, with 1000 to 5000 of the file placed at 0 to 4000, colour 0 and stretch
  // mode 2. The numbers are recorded as passed; nothing here checks that the two spans have equal
  // length.
  HRESULT AddVideoSourceFile(BSTR strFilePath, INT iComp, INT iTrack, INT iSrc, INT iSrcStartTime, INT iSrcEndTime, INT iDestStartTime, INT iDestEndTime, ULONG dwColor, INT nStretchMode, INT* pRetVal) override {
    return Relay("AddVideoSourceFile", [&](ITimelineEditor* t) { return t->AddVideoSourceFile(strFilePath, iComp, iTrack, iSrc, iSrcStartTime, iSrcEndTime, iDestStartTime, iDestEndTime, dwColor, nStretchMode, pRetVal); }, pRetVal, strFilePath, iComp, iTrack, iSrc, iSrcStartTime, iSrcEndTime, iDestStartTime, iDestEndTime, dwColor, nStretchMode);
  }
  // The same leading arguments as for video, without colour and stretch mode, so the line ends
  // with the destination end time.
  HRESULT AddAudioSourceFile(BSTR strFilePath, INT iComp, INT iTrack, INT iSrc, INT iSrcStartTime, INT iSrcEndTime, INT iDestStartTime, INT iDestEndTime, INT* pRetVal) override {
    return Relay("AddAudioSourceFile", [&](ITimelineEditor* t) { return t->AddAudioSourceFile(strFilePath, iComp, iTrack, iSrc, iSrcStartTime, iSrcEndTime, iDestStartTime, iDestEndTime, pRetVal); }, pRetVal, strFilePath, iComp, iTrack, iSrc, iSrcStartTime, iSrcEndTime, iDestStartTime, iDestEndTime);
  }
  // In InitEncoding("/out/p.mp4", 30, 640, 480, 44100, 2, 16, 30) the first 30 is the frame rate,
  // a DOUBLE that prints without a decimal point, and the last 30 is the buffer size.
  HRESULT InitEncoding(BSTR strFilePath, DOUBLE dFrameRate, INT iWidth, INT iHeight, INT iSamplesPerSec, INT iChannels, INT iBitsPerSample, LONG nBufferSize, INT* retVal) override {
    return Relay("InitEncoding", [&](ITimelineEditor* t) { return t->InitEncoding(strFilePath, dFrameRate, iWidth, iHeight, iSamplesPerSec, iChannels, iBitsPerSample, nBufferSize, retVal); }, retVal, strFilePath, dFrameRate, iWidth, iHeight, iSamplesPerSec, iChannels, iBitsPerSample, nBufferSize);
  }
  // Takes its arguments in the order of AddVideoSourceFile, so an edit's line can be compared with
  // the line that added the source, apart from the name.
  HRESULT EditVideoSourceFile(BSTR strFilePath, INT iComp, INT iTrack, INT iSrc, INT iSrcStartTime, INT iSrcEndTime, INT iDestStartTime, INT iDestEndTime, ULONG dwColor, INT nStretchMode, INT* pRetVal) override {
    return Relay("EditVideoSourceFile", [&](ITimelineEditor* t) { return t->EditVideoSourceFile(strFilePath, iComp, iTrack, iSrc, iSrcStartTime, iSrcEndTime, iDestStartTime, iDestEndTime, dwColor, nStretchMode, pRetVal); }, pRetVal, strFilePath, iComp, iTrack, iSrc, iSrcStartTime, iSrcEndTime, iDestStartTime, iDestEndTime, dwColor, nStretchMode);
  }
  HRESULT EditAudioSourceFile(BSTR strFilePath, INT iComp, INT iTrack, INT iSrc, INT iSrcStartTime, INT iSrcEndTime, INT iDestStartTime, INT iDestEndTime, INT* pRetVal) override {
    return Relay("EditAudioSourceFile", [&](ITimelineEditor* t) { return t->EditAudioSourceFile(strFilePath, iComp, iTrack, iSrc, iSrcStartTime, iSrcEndTime, iDestStartTime, iDestEndTime, pRetVal); }, pRetVal, strFilePath, iComp, iTrack, iSrc, iSrcStartTime, iSrcEndTime, iDestStartTime, iDestEndTime);
  }
  HRESULT DeleteVideoSourceFile(INT iComp, INT iTrack, INT iSrc, INT* pRetVal) override {
    return Relay("DeleteVideoSourceFile", [&](ITimelineEditor* t) { return t->DeleteVideoSourceFile(iComp, iTrack, iSrc, pRetVal); }, pRetVal, iComp, iTrack, iSrc);
  }
  HRESULT DeleteAudioSourceFile(INT iComp, INT iTrack, INT iSrc, INT* pRetVal) override {
    return Relay("DeleteAudioSourceFile", [&](ITimelineEditor* t) { return t->DeleteAudioSourceFile(iComp, iTrack, iSrc, pRetVal); }, pRetVal, iComp, iTrack, iSrc);
  }
  HRESULT DeleteTimelineParam(INT* pRetVal) override {
    return Relay("DeleteTimelineParam", [&](ITimelineEditor* t) { return t->DeleteTimelineParam(pRetVal); }, pRetVal);
  }
  // The GUID is recorded by value in its braced text form, not as an address, so a test can
  // compare it with a constant. A null pointer is recorded as the word null, without quotes.
  HRESULT AddTransition(INT iTrans, INT iComp, INT iTrack, INT iApplyStep, LONG StartTime, LONG EndTime, const GUID* object, BSTR strTransName, DOUBLE dwParamValue, LONG* pVal) override {
    return Relay("AddTransition", [&](ITimelineEditor* t) { return t->AddTransition(iTrans, iComp, iTrack, iApplyStep, StartTime, EndTime, object, strTransName, dwParamValue, pVal); }, pVal, iTrans, iComp, iTrack, iApplyStep, StartTime, EndTime, object, strTransName, dwParamValue);
  }
  // After the number, position and time arguments come two rectangles, source first and
  // destination second, each as left, top, right, bottom. SetVideoSrcPos and SetVideoDestPos take
  // width and height in the last two places instead.
  HRESULT AddPIP(INT iTrans, INT iComp, INT iTrack, INT iApplyStep, LONG StartTime, LONG EndTime, INT iSrcLeft, INT iSrcTop, INT iSrcRight, INT iSrcBottom, INT iDestLeft, INT iDestTop, INT iDestRight, INT iDestBottom, LONG* pVal) override {
    return Relay("AddPIP", [&](ITimelineEditor* t) { return t->AddPIP(iTrans, iComp, iTrack, iApplyStep, StartTime, EndTime, iSrcLeft, iSrcTop, iSrcRight, iSrcBottom, iDestLeft, iDestTop, iDestRight, iDestBottom, pVal); }, pVal, iTrans, iComp, iTrack, iApplyStep, StartTime, EndTime, iSrcLeft, iSrcTop, iSrcRight, iSrcBottom, iDestLeft, iDestTop, iDestRight, iDestBottom);
  }
  // Fifteen inputs are recorded. In AddEffect(0, 1, 0, 0, 0, 4000, 1001, 0, "", 0, 0.8, 0, 0, 0,
  // 0) the group is 1, the span 0 to 4000, the kind 1001 and param1 is 0.8. Tests read the first
  // six numbers back with sscanf, so their order matters beyond plain text comparison.
  HRESULT AddEffect(INT iEffect, INT iGroup, INT iComp, INT iTrack, LONG StartTime, LONG EndTime, LONG nEffectKind, LONG nType, BSTR strTemp, LONG nAlphaValue, DOUBLE param1, DOUBLE param2, DOUBLE param3, DOUBLE param4, DOUBLE param5, LONG* pVal) override {
    return Relay("AddEffect", [&](ITimelineEditor* t) { return t->AddEffect(iEffect, iGroup, iComp, iTrack, StartTime, EndTime, nEffectKind, nType, strTemp, nAlphaValue, param1, param2, param3, param4, param5, pVal); }, pVal, iEffect, iGroup, iComp, iTrack, StartTime, EndTime, nEffectKind, nType, strTemp, nAlphaValue, param1, param2, param3, param4, param5);
  }
  HRESULT DeleteTransition(INT iTrans, LONG* pVal) override {
    return Relay("DeleteTransition", [&](ITimelineEditor* t) { return t->DeleteTransition(iTrans, pVal); }, pVal, iTrans);
  }
  HRESULT DeleteEffect(INT iEffect, LONG* pVal) override {
    return Relay("DeleteEffect", [&](ITimelineEditor* t) { return t->DeleteEffect(iEffect, pVal); }, pVal, iEffect);
  }
  HRESULT get_PreviewMode(LONG* pVal) override {
    return Relay("get_PreviewMode", [&](ITimelineEditor* t) { return t->get_PreviewMode(pVal); }, pVal);
  }
  HRESULT put_PreviewMode(LONG value) override {
    return Relay("put_PreviewMode", [&](ITimelineEditor* t) { return t->put_PreviewMode(value); }, nullptr, value);
  }
  HRESULT SoundOff(LONG* pVal) override {
    return Relay("SoundOff", [&](ITimelineEditor* t) { return t->SoundOff(pVal); }, pVal);
  }
  HRESULT get_TotalPlayTime(LONG* pVal) override {
    return Relay("get_TotalPlayTime", [&](ITimelineEditor* t) { return t->get_TotalPlayTime(pVal); }, pVal);
  }
  HRESULT put_TotalPlayTime(LONG value) override {
    return Relay("put_TotalPlayTime", [&](ITimelineEditor* t) { return t->put_TotalPlayTime(value); }, nullptr, value);
  }
  HRESULT get_ResizeVideoWidth(LONG* pVal) override {
    return Relay("get_ResizeVideoWidth", [&](ITimelineEditor* t) { return t->get_ResizeVideoWidth(pVal); }, pVal);
  }
  HRESULT put_ResizeVideoWidth(LONG value) override {
    return Relay("put_ResizeVideoWidth", [&](ITimelineEditor* t) { return t->put_ResizeVideoWidth(value); }, nullptr, value);
  }
  HRESULT get_ResizeVideoHeight(LONG* pVal) override {
    return Relay("get_ResizeVideoHeight", [&](ITimelineEditor* t) { return t->get_ResizeVideoHeight(pVal); }, pVal);
  }
  HRESULT put_ResizeVideoHeight(LONG value) override {
    return Relay("put_ResizeVideoHeight", [&](ITimelineEditor* t) { return t->put_ResizeVideoHeight(value); }, nullptr, value);
  }
  // Colours are recorded in decimal: 0xFF0000 shows as 16711680. bBold and bUnderline are INTs and
  // are shown as passed, so values other than 0 and 1 stay visible, such as the 30 a caption test
  // expects in bUnderline. The text is the last argument, which lets a test find a caption by the
  // end of its line.
  HRESULT AddGlyphora(INT iEffect, INT iComp, INT iTrack, LONG StartTime, LONG EndTime, LONG nType, BSTR strFont, LONG nFontSize, ULONG dwFontColor, INT bBold, INT bUnderline, ULONG dwBoxLineColor, ULONG dwBoxFillColor, LONG left, LONG top, LONG right, LONG bottom, LONG nHorzAlign, LONG nVertAlign, BSTR strText, LONG* pVal) override {
    return Relay("AddGlyphora", [&](ITimelineEditor* t) { return t->AddGlyphora(iEffect, iComp, iTrack, StartTime, EndTime, nType, strFont, nFontSize, dwFontColor, bBold, bUnderline, dwBoxLineColor, dwBoxFillColor, left, top, right, bottom, nHorzAlign, nVertAlign, strText, pVal); }, pVal, iEffect, iComp, iTrack, StartTime, EndTime, nType, strFont, nFontSize, dwFontColor, bBold, bUnderline, dwBoxLineColor, dwBoxFillColor, left, top, right, bottom, nHorzAlign, nVertAlign, strText);
  }
  HRESULT DeleteGlyphora(INT iEffect, LONG* pVal) override {
    return Relay("DeleteGlyphora", [&](ITimelineEditor* t) { return t->DeleteGlyphora(iEffect, pVal); }, pVal, iEffect);
  }
  HRESULT SetMP4Encoding(INT* retVal) override {
    return Relay("SetMP4Encoding", [&](ITimelineEditor* t) { return t->SetMP4Encoding(retVal); }, retVal);
  }
  HRESULT pv_Open(BSTR bstrFile, LONG hWnd, LONG hmsgwnd, LONG msgid) override {
    return Relay("pv_Open", [&](ITimelineEditor* t) { return t->pv_Open(bstrFile, hWnd, hmsgwnd, msgid); }, nullptr, bstrFile, hWnd, hmsgwnd, msgid);
  }
  // Neither inputs nor an out-parameter: the argument pack is empty and the line is "pv_Run()",
  // with the brackets that CallsTo and Names look for.
  HRESULT pv_Run() override {
    return Relay("pv_Run", [&](ITimelineEditor* t) { return t->pv_Run(); }, nullptr);
  }
  HRESULT pv_Pause() override {
    return Relay("pv_Pause", [&](ITimelineEditor* t) { return t->pv_Pause(); }, nullptr);
  }
  HRESULT pv_Stop() override {
    return Relay("pv_Stop", [&](ITimelineEditor* t) { return t->pv_Stop(); }, nullptr);
  }
  HRESULT pv_SetWndPosition(INT left, INT top, INT right, INT bottom) override {
    return Relay("pv_SetWndPosition", [&](ITimelineEditor* t) { return t->pv_SetWndPosition(left, top, right, bottom); }, nullptr, left, top, right, bottom);
  }
  HRESULT pv_GetCurPosition(LONG* curPos) override {
    return Relay("pv_GetCurPosition", [&](ITimelineEditor* t) { return t->pv_GetCurPosition(curPos); }, curPos);
  }
  HRESULT pv_SetPosition(LONG pos) override {
    return Relay("pv_SetPosition", [&](ITimelineEditor* t) { return t->pv_SetPosition(pos); }, nullptr, pos);
  }
  HRESULT pv_Close() override {
    return Relay("pv_Close", [&](ITimelineEditor* t) { return t->pv_Close(); }, nullptr);
  }
  // The volume comes back through an INT here, whereas get_Volume uses a LONG. Both draw on the
  // same maps, but under their own names, so an answer set for one does not affect the other.
  HRESULT pv_GetVolume(INT* vol) override {
    return Relay("pv_GetVolume", [&](ITimelineEditor* t) { return t->pv_GetVolume(vol); }, vol);
  }
  HRESULT pv_SetVolume(INT vol) override {
    return Relay("pv_SetVolume", [&](ITimelineEditor* t) { return t->pv_SetVolume(vol); }, nullptr, vol);
  }
  HRESULT pv_SetVisible(INT visible) override {
    return Relay("pv_SetVisible", [&](ITimelineEditor* t) { return t->pv_SetVisible(visible); }, nullptr, visible);
  }
  // The out-parameter is an interface pointer, which no number in the maps can stand for. Without
  // a target the caller gets S_OK together with a null pointer; with one it gets whatever the
  // target wrote, even if `forced` has an entry for this name.
  HRESULT pv_GetEventPtr(IUnknown** ptrEvent) override {
    return Relay("pv_GetEventPtr", [&](ITimelineEditor* t) { return t->pv_GetEventPtr(ptrEvent); }, ptrEvent);
  }
  HRESULT pv_GetDuration(LONG* dur) override {
    return Relay("pv_GetDuration", [&](ITimelineEditor* t) { return t->pv_GetDuration(dur); }, dur);
  }
  HRESULT pv_SetPeriod(LONG lStart, LONG lEnd) override {
    return Relay("pv_SetPeriod", [&](ITimelineEditor* t) { return t->pv_SetPeriod(lStart, lEnd); }, nullptr, lStart, lEnd);
  }
  HRESULT pv_GetPeriod(LONG* lPeriod) override {
    return Relay("pv_GetPeriod", [&](ITimelineEditor* t) { return t->pv_GetPeriod(lPeriod); }, lPeriod);
  }
  // Only the HRESULT comes back, so an entry for this name in `answers` or `forced` has no effect;
  // fail_call still works.
  HRESULT UpdateStatus() override {
    return Relay("UpdateStatus", [&](ITimelineEditor* t) { return t->UpdateStatus(); }, nullptr);
  }
  HRESULT pv_RemoveVSFilter(LONG lRemove) override {
    return Relay("pv_RemoveVSFilter", [&](ITimelineEditor* t) { return t->pv_RemoveVSFilter(lRemove); }, nullptr, lRemove);
  }
  HRESULT pv_DisableOverlay(LONG lDisable) override {
    return Relay("pv_DisableOverlay", [&](ITimelineEditor* t) { return t->pv_DisableOverlay(lDisable); }, nullptr, lDisable);
  }

 private:
  // Constructor and destructor are private, so a recorder cannot live on the stack or be deleted
  // from outside. Make is the way in, and the last Release is the way out.
  RecordingTimelineEditor() = default;
  virtual ~RecordingTimelineEditor() = default;

  // One overload per argument type, chosen at compile time for each argument of a call. A 64-bit
  // integer would match none of them exactly and be ambiguous, so an interface member with such a
  // parameter needs an overload of its own.
  static std::string Text(std::int32_t v) { return std::to_string(v); }
  // Keeps values with the top bit set positive: 0xFFFFFFFF is recorded as 4294967295, not -1.
  static std::string Text(std::uint32_t v) { return std::to_string(v); }
  static std::string Text(double v) {
    char buffer[32];
    // %g keeps six significant digits and drops trailing zeros: 0.8 gives "0.8", 30.0 gives "30",
    // and 1234567.0 gives "1.23457e+06". Doubles that differ only beyond the sixth digit produce
    // the same line. The longest result is far shorter than the buffer.
    std::snprintf(buffer, sizeof buffer, "%g", v);
    return buffer;
  }
  static std::string Text(BSTR v) { return "\"" + vs::BstrToUtf8(v) + "\""; }
  // The null check comes first because the GUID is dereferenced to be formatted.
  static std::string Text(const GUID* v) { return v ? GuidToString(*v) : std::string("null"); }

  // Builds the text at once from arguments passed by value, so the recorded line does not depend
  // on the caller's strings or GUIDs staying alive.
  template <class... A>
  static std::string Line(const char* name, A... args) {
    std::string line = std::string(name) + "(";
    // The fold below handles the arguments from left to right and clears this flag after the
    // first, so a comma precedes each later one: (3, 1) becomes "3, 1". With no arguments the fold
    // does nothing and the brackets stay empty.
    bool first = true;
    ((line += (first ? "" : ", ") + Text(args), first = false), ...);
    return line + ")";
  }

  // Used only without a target. A null out-pointer is accepted and ignored. The lookup does not
  // insert, so `answers` holds just what the test put there.
  template <class T>
  void Answer(const char* name, T* out) {
    if (!out) return;
    auto it = answers.find(name);
    *out = static_cast<T>(it == answers.end() ? 1 : it->second);
  }
  // Chosen over the template for interface pointers, where converting a number to the out type
  // would not compile. Null is written so that the caller does not read an uninitialised pointer
  // after a success.
  void Answer(const char*, IUnknown** out) { if (out) *out = nullptr; }
  // Members without an out-parameter land here. The overload must exist because Relay contains the
  // call for every member, including those with nothing to write.
  void Answer(const char*, std::nullptr_t) {}
  // at() throws when the name has no entry, so the caller has to check for one first, as Relay
  // does.
  template <class T>
  void Force(const char* name, T* out) {
    if (out) *out = static_cast<T>(forced.at(name));
  }
  // Leaves the target's interface pointer in place; overwriting it would lose the reference it may
  // carry.
  void Force(const char*, IUnknown**) {}
  void Force(const char*, std::nullptr_t) {}

  // The common path of all engine members. F is the lambda, Out the type of the out-pointer or
  // nullptr, and A the input arguments as they are to be shown.
  template <class F, class Out, class... A>
  HRESULT Relay(const char* name, F&& forward, Out out, A... shown) {
    // Recorded before anything can fail or be forwarded, so a call that is made to fail still
    // appears, and its text shows the arguments as the client passed them.
    calls.push_back(Line(name, shown...));
    // The name is compared first, so the count advances only for the member chosen to fail. The
    // count is read before it is raised: with fail_skip 1 the first call sees 0 and passes, the
    // second sees 1 and fails. A failed call neither reaches the target nor writes the
    // out-parameter.
    if (fail_call == name && reached_[name]++ >= fail_skip) return E_FAIL;
    if (target_) {
      const HRESULT result = forward(target_.Get());
      // Runs after the target so that the forced value is the one that remains. When the target
      // fails, its out-parameter is left as the target left it, and the HRESULT is passed on
      // unchanged in either case.
      if (SUCCEEDED(result) && forced.count(name)) Force(name, out);
      return result;
    }
    // Reached only without a target, which is why `forced` has no effect in that mode, just as
    // `answers` has none with a target.
    Answer(name, out);
    return S_OK;
  }

  // Starts at 1 for the reference that Make hands to its caller.
  std::atomic<ULONG> references_{1};
  ComPtr<ITimelineEditor> target_;
  // Calls counted per member name, for fail_call only. Nothing resets it, so setting fail_call
  // again to a name used before goes on from the old count; a fresh recorder starts from zero.
  std::map<std::string, int> reached_;
};
