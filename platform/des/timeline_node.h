// One node of the timeline tree. A node has one kind for its life; it answers
// IAMTimelineObj and the interfaces of its kind only:
//   group       IAMTimelineGroup, IAMTimelineComp, IAMTimelineEffectable, IAMTimelineTransable, IGroupFormat
//   composition IAMTimelineComp, IAMTimelineEffectable, IAMTimelineTransable
//   track       IAMTimelineTrack, IAMTimelineEffectable, IAMTimelineTransable
//   source      IAMTimelineSrc
//   effect, transition: IAMTimelineObj only
// A node belongs to at most one parent; the parent holds a reference.
#pragma once
#include <atomic>
#include <string>
#include <vector>

#include "com/ptr.h"
#include "des/timeline_interfaces.h"

namespace vs::des {

class CTimelineNode final : public IAMTimelineObj,
                            public IAMTimelineGroup,
                            public IAMTimelineComp,
                            public IAMTimelineTrack,
                            public IAMTimelineSrc,
                            public IAMTimelineEffectable,
                            public IAMTimelineTransable,
                            public IGroupFormat {
 public:
  static HRESULT Create(TIMELINE_MAJOR_TYPE type, IAMTimelineObj** out);
  // The node behind an interface pointer of this layer, or null for a foreign object.
  static CTimelineNode* From(IAMTimelineObj* object);

  // IUnknown
  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;

  // IAMTimelineObj
  HRESULT GetStartStop(REFERENCE_TIME* start, REFERENCE_TIME* stop) override;
  HRESULT SetStartStop(REFERENCE_TIME start, REFERENCE_TIME stop) override;
  HRESULT GetTimelineType(TIMELINE_MAJOR_TYPE* type) override;
  HRESULT GetSubObjectGUID(GUID* clsid) override;
  HRESULT SetSubObjectGUID(REFGUID clsid) override;
  HRESULT GetPropertySetter(IPropertySetter** setter) override;
  HRESULT SetPropertySetter(IPropertySetter* setter) override;

  // IAMTimelineGroup
  HRESULT SetMediaType(const AM_MEDIA_TYPE* type) override;
  HRESULT GetMediaType(AM_MEDIA_TYPE* type) override;
  HRESULT SetOutputFPS(double fps) override;
  HRESULT GetOutputFPS(double* fps) override;
  HRESULT SetOutputBuffering(int frames) override;
  HRESULT GetOutputBuffering(int* frames) override;
  HRESULT SetPreviewMode(BOOL preview) override;
  HRESULT GetPreviewMode(BOOL* preview) override;

  // IAMTimelineComp
  HRESULT VTrackInsBefore(IAMTimelineObj* vtrack, LONG priority) override;
  HRESULT VTrackGetCount(LONG* count) override;
  HRESULT GetVTrack(IAMTimelineObj** vtrack, LONG priority) override;

  // IAMTimelineTrack
  HRESULT SrcAdd(IAMTimelineObj* source) override;
  HRESULT GetSourcesCount(LONG* count) override;
  HRESULT GetSource(IAMTimelineObj** source, LONG index) override;

  // IAMTimelineSrc
  HRESULT GetMediaTimes(REFERENCE_TIME* start, REFERENCE_TIME* stop) override;
  HRESULT SetMediaTimes(REFERENCE_TIME start, REFERENCE_TIME stop) override;
  HRESULT GetMediaName(BSTR* name) override;
  HRESULT SetMediaName(BSTR name) override;
  HRESULT GetStretchMode(int* mode) override;
  HRESULT SetStretchMode(int mode) override;

  // IAMTimelineEffectable
  HRESULT EffectInsBefore(IAMTimelineObj* effect, LONG priority) override;
  HRESULT EffectGetCount(LONG* count) override;
  HRESULT GetEffect(IAMTimelineObj** effect, LONG priority) override;

  // IAMTimelineTransable
  HRESULT TransAdd(IAMTimelineObj* transition) override;
  HRESULT TransGetCount(LONG* count) override;
  HRESULT GetTrans(IAMTimelineObj** transition, LONG index) override;

  // IGroupFormat
  HRESULT GetFormat(GroupFormat* format) override;
  HRESULT SetFormat(const GroupFormat& format) override;

  // Plain access for the timeline and the render engine.
  TIMELINE_MAJOR_TYPE Type() const { return type_; }
  REFERENCE_TIME Start() const { return start_; }
  REFERENCE_TIME Stop() const { return stop_; }
  // The latest stop time of this node and everything below it.
  REFERENCE_TIME LatestStop() const;
  bool HasParent() const { return has_parent_; }

 private:
  explicit CTimelineNode(TIMELINE_MAJOR_TYPE type) : type_(type) {}
  ~CTimelineNode() = default;
  bool IsLayer() const {  // may hold tracks and compositions
    return type_ == TIMELINE_MAJOR_TYPE_GROUP || type_ == TIMELINE_MAJOR_TYPE_COMPOSITE;
  }
  bool IsEffectable() const { return IsLayer() || type_ == TIMELINE_MAJOR_TYPE_TRACK; }
  // Takes `child` for this node when it is of an accepted kind and free.
  HRESULT Adopt(IAMTimelineObj* child, std::initializer_list<TIMELINE_MAJOR_TYPE> kinds, CTimelineNode** node);

  std::atomic<ULONG> refs_{1};
  const TIMELINE_MAJOR_TYPE type_;
  bool has_parent_ = false;
  REFERENCE_TIME start_ = 0, stop_ = 0;
  GUID sub_object_{};
  ComPtr<IPropertySetter> setter_;

  // group
  GroupFormat format_;
  double fps_ = kDefaultGroupFps;
  int buffering_ = 30;
  BOOL preview_ = FALSE;
  // group, composition
  std::vector<ComPtr<IAMTimelineObj>> vtracks_;
  // track
  std::vector<ComPtr<IAMTimelineObj>> sources_;
  // group, composition, track
  std::vector<ComPtr<IAMTimelineObj>> effects_;
  std::vector<ComPtr<IAMTimelineObj>> transitions_;
  // source
  REFERENCE_TIME media_start_ = 0, media_stop_ = 0;
  std::u16string media_name_;
  int stretch_mode_ = RESIZEF_STRETCH;
};

}  // namespace vs::des
