// The editing-services object model: a timeline of groups; a group is a
// composition whose children (tracks and compositions) are layered in
// priority order; tracks hold sources; tracks and compositions carry effects
// and transitions. Every node is made by IAMTimeline::CreateEmptyNode and
// answers IAMTimelineObj plus the interfaces of its kind.
#pragma once
#include "des/des_types.h"

struct AM_MEDIA_TYPE;
struct IAMTimelineObj;

constexpr IID IID_IPropertySetter = MakeGuid("{D35A0E10-6B1C-4F3A-8E20-7A41C0DE5101}");
constexpr IID IID_IAMTimeline = MakeGuid("{D35A0E11-6B1C-4F3A-8E20-7A41C0DE5101}");
constexpr IID IID_IAMTimelineObj = MakeGuid("{D35A0E12-6B1C-4F3A-8E20-7A41C0DE5101}");
constexpr IID IID_IAMTimelineGroup = MakeGuid("{D35A0E13-6B1C-4F3A-8E20-7A41C0DE5101}");
constexpr IID IID_IAMTimelineComp = MakeGuid("{D35A0E14-6B1C-4F3A-8E20-7A41C0DE5101}");
constexpr IID IID_IAMTimelineTrack = MakeGuid("{D35A0E15-6B1C-4F3A-8E20-7A41C0DE5101}");
constexpr IID IID_IAMTimelineSrc = MakeGuid("{D35A0E16-6B1C-4F3A-8E20-7A41C0DE5101}");
constexpr IID IID_IAMTimelineEffectable = MakeGuid("{D35A0E17-6B1C-4F3A-8E20-7A41C0DE5101}");
constexpr IID IID_IAMTimelineTransable = MakeGuid("{D35A0E18-6B1C-4F3A-8E20-7A41C0DE5101}");
constexpr IID IID_IGroupFormat = MakeGuid("{D35A0E19-6B1C-4F3A-8E20-7A41C0DE5101}");

// Named values at times for one object. SetProps writes the value of every
// property at time `now` (relative to the object's start) into the target
// through IDispatch, by name.
struct IPropertySetter : IUnknown {
  static constexpr IID iid = IID_IPropertySetter;
  // Copies the name and the values; E_INVALIDARG for a null name, no values
  // or times that go backwards.
  virtual HRESULT AddProp(DEXTER_PARAM param, DEXTER_VALUE* values) = 0;
  // A copy of every property for the caller, to be given back to FreeProps.
  virtual HRESULT GetProps(LONG* count, DEXTER_PARAM** params, DEXTER_VALUE** values) = 0;
  virtual HRESULT FreeProps(LONG count, DEXTER_PARAM* params, DEXTER_VALUE* values) = 0;
  virtual HRESULT ClearProps() = 0;
  virtual HRESULT SetProps(IUnknown* target, REFERENCE_TIME now) = 0;
};

struct IAMTimeline : IUnknown {
  static constexpr IID iid = IID_IAMTimeline;
  virtual HRESULT CreateEmptyNode(IAMTimelineObj** node, TIMELINE_MAJOR_TYPE type) = 0;
  virtual HRESULT AddGroup(IAMTimelineObj* group) = 0;
  virtual HRESULT GetGroupCount(LONG* count) = 0;
  virtual HRESULT GetGroup(IAMTimelineObj** group, LONG index) = 0;
  virtual HRESULT ClearAllGroups() = 0;
  // The latest stop time of any object in any group.
  virtual HRESULT GetDuration(REFERENCE_TIME* duration) = 0;
  virtual HRESULT SetDefaultFPS(double fps) = 0;
  virtual HRESULT GetDefaultFPS(double* fps) = 0;
};

struct IAMTimelineObj : IUnknown {
  static constexpr IID iid = IID_IAMTimelineObj;
  virtual HRESULT GetStartStop(REFERENCE_TIME* start, REFERENCE_TIME* stop) = 0;
  // E_INVALIDARG when stop < start or start < 0.
  virtual HRESULT SetStartStop(REFERENCE_TIME start, REFERENCE_TIME stop) = 0;
  virtual HRESULT GetTimelineType(TIMELINE_MAJOR_TYPE* type) = 0;
  // The class of the effect, transition or generated source the node stands for.
  virtual HRESULT GetSubObjectGUID(GUID* clsid) = 0;
  virtual HRESULT SetSubObjectGUID(REFGUID clsid) = 0;
  // S_FALSE and null when the node has none.
  virtual HRESULT GetPropertySetter(IPropertySetter** setter) = 0;
  virtual HRESULT SetPropertySetter(IPropertySetter* setter) = 0;
};

struct IAMTimelineGroup : IUnknown {
  static constexpr IID iid = IID_IAMTimelineGroup;
  // Video (RGB24, RGB555, RGB32, YV12 with a video-info block) or PCM audio
  // (wave-format block); E_INVALIDARG for anything else.
  virtual HRESULT SetMediaType(const AM_MEDIA_TYPE* type) = 0;
  virtual HRESULT GetMediaType(AM_MEDIA_TYPE* type) = 0;
  virtual HRESULT SetOutputFPS(double fps) = 0;
  virtual HRESULT GetOutputFPS(double* fps) = 0;
  virtual HRESULT SetOutputBuffering(int frames) = 0;
  virtual HRESULT GetOutputBuffering(int* frames) = 0;
  // TRUE: the output may drop late frames to keep real time; FALSE: every
  // frame is delivered (encoding).
  virtual HRESULT SetPreviewMode(BOOL preview) = 0;
  virtual HRESULT GetPreviewMode(BOOL* preview) = 0;
};

struct IAMTimelineComp : IUnknown {
  static constexpr IID iid = IID_IAMTimelineComp;
  // Inserts a track or composition at `priority` (0 = bottom layer); -1 appends on top.
  virtual HRESULT VTrackInsBefore(IAMTimelineObj* vtrack, LONG priority) = 0;
  virtual HRESULT VTrackGetCount(LONG* count) = 0;
  virtual HRESULT GetVTrack(IAMTimelineObj** vtrack, LONG priority) = 0;
};

struct IAMTimelineTrack : IUnknown {
  static constexpr IID iid = IID_IAMTimelineTrack;
  virtual HRESULT SrcAdd(IAMTimelineObj* source) = 0;
  virtual HRESULT GetSourcesCount(LONG* count) = 0;
  // Sources in order of their start times.
  virtual HRESULT GetSource(IAMTimelineObj** source, LONG index) = 0;
};

struct IAMTimelineSrc : IUnknown {
  static constexpr IID iid = IID_IAMTimelineSrc;
  virtual HRESULT GetMediaTimes(REFERENCE_TIME* start, REFERENCE_TIME* stop) = 0;
  virtual HRESULT SetMediaTimes(REFERENCE_TIME start, REFERENCE_TIME stop) = 0;
  virtual HRESULT GetMediaName(BSTR* name) = 0;
  virtual HRESULT SetMediaName(BSTR name) = 0;
  virtual HRESULT GetStretchMode(int* mode) = 0;
  virtual HRESULT SetStretchMode(int mode) = 0;
};

struct IAMTimelineEffectable : IUnknown {
  static constexpr IID iid = IID_IAMTimelineEffectable;
  // Effects run in priority order (0 first); -1 appends after the others.
  virtual HRESULT EffectInsBefore(IAMTimelineObj* effect, LONG priority) = 0;
  virtual HRESULT EffectGetCount(LONG* count) = 0;
  virtual HRESULT GetEffect(IAMTimelineObj** effect, LONG priority) = 0;
};

struct IAMTimelineTransable : IUnknown {
  static constexpr IID iid = IID_IAMTimelineTransable;
  // E_INVALIDARG when the transition overlaps one already there.
  virtual HRESULT TransAdd(IAMTimelineObj* transition) = 0;
  virtual HRESULT TransGetCount(LONG* count) = 0;
  // Transitions in order of their start times.
  virtual HRESULT GetTrans(IAMTimelineObj** transition, LONG index) = 0;
};

// The output format of a group in plain numbers, for the render engine.
struct GroupFormat {
  enum class Kind { kNone, kVideo, kAudio };
  enum class Pixel { kRgb24, kRgb555, kRgb32, kYv12 };
  Kind kind = Kind::kNone;
  LONG width = 0, height = 0;
  Pixel pixel = Pixel::kRgb24;
  LONG samples_per_sec = 0, channels = 0, bits_per_sample = 0;
};

struct IGroupFormat : IUnknown {
  static constexpr IID iid = IID_IGroupFormat;
  virtual HRESULT GetFormat(GroupFormat* format) = 0;
  virtual HRESULT SetFormat(const GroupFormat& format) = 0;
};
