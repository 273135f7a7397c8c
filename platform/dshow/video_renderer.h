// "Video Renderer": shows uncompressed RGB video (RGB32, RGB24, RGB565,
// RGB555) in the window given by IVideoWindow::put_Owner, through the
// VideoSurface the window layer attached to that handle. Without an owner,
// or for a handle without a surface (headless runs), the renderer keeps its
// frames in a surface of its own (Surface()). IBasicVideo crops the source
// rectangle and places the picture; IVideoFrameStep steps while paused.
// IDirectDrawVideo keeps the surface switches a client allows; there is no
// overlay hardware behind this renderer, so they are kept and reported only.
#pragma once
#include <memory>

#include "dshow/control.h"
#include "dshow/picture.h"
#include "dshow/renderer_base.h"
#include "win/video_surface.h"

constexpr IID IID_IDirectDrawVideo = MakeGuid("{36D39EB0-DD75-11CE-BF0E-00AA0055595A}");
constexpr IID IID_IVMRFilterConfig = MakeGuid("{9E5530C5-7034-48B4-BB46-0B8A6EFC8E36}");

// Which surfaces the renderer may draw on (AMDDS_* bits).
constexpr DWORD AMDDS_DCIPS = 0x01;   // DCI primary surface
constexpr DWORD AMDDS_PS = 0x02;      // primary surface
constexpr DWORD AMDDS_ALL = 0xFF;     // every kind, overlays and flipping included
constexpr DWORD AMDDS_DEFAULT = AMDDS_ALL;

// The DirectDraw side of the "Video Renderer": only the surface switches
// (the interface's first two methods) are declared.
struct IDirectDrawVideo : IUnknown {
  static constexpr IID iid = IID_IDirectDrawVideo;
  virtual HRESULT GetSwitches(DWORD* switches) = 0;
  virtual HRESULT SetSwitches(DWORD switches) = 0;
};

// The configuration interface of video mixing renderers. No renderer here
// offers it; clients ask graphs for it. Methods in interface order.
constexpr DWORD RenderPrefs_ForceOffscreen = 0x01;
struct IVMRFilterConfig : IUnknown {
  static constexpr IID iid = IID_IVMRFilterConfig;
  virtual HRESULT SetImageCompositor(IUnknown* compositor) = 0;
  virtual HRESULT SetNumberOfStreams(DWORD streams) = 0;
  virtual HRESULT GetNumberOfStreams(DWORD* streams) = 0;
  virtual HRESULT SetRenderingPrefs(DWORD prefs) = 0;
  virtual HRESULT GetRenderingPrefs(DWORD* prefs) = 0;
  virtual HRESULT SetRenderingMode(DWORD mode) = 0;
  virtual HRESULT GetRenderingMode(DWORD* mode) = 0;
};

namespace vs::dshow {

class CVideoRenderer : public CRendererBase,
                       public IVideoWindow,
                       public IBasicVideo,
                       public IVideoFrameStep,
                       public IDirectDrawVideo {
 public:
  CVideoRenderer(IUnknown* outer, HRESULT* result);
  DECLARE_IUNKNOWN
  HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override;
  static HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object);

  HRESULT CheckMediaType(const CMediaType* mt) override;
  HRESULT OnSetMediaType(const CMediaType* mt) override;
  HRESULT DoRenderSample(IMediaSample* sample) override;
  // Paused or running, the window shows itself while AutoShow is on, as a
  // video window does (a window hidden while stopped comes up with the
  // picture).
  HRESULT Pause() override;
  HRESULT Run(REFERENCE_TIME start) override;
  // The surface frames go to now (the owner's, else the renderer's own).
  std::shared_ptr<VideoSurface> Surface();

  VS_IVIDEOWINDOW_OVERRIDES
  VS_IBASICVIDEO_OVERRIDES

  // IVideoFrameStep
  HRESULT Step(DWORD frames, IUnknown* step_object) override;
  HRESULT CanStep(LONG multiple, IUnknown* step_object) override;
  HRESULT CancelStep() override { return CRendererBase::CancelStep(); }

  // IDirectDrawVideo: E_INVALIDARG for bits outside AMDDS_ALL.
  HRESULT GetSwitches(DWORD* switches) override { return ReadKept(switches_, switches); }
  HRESULT SetSwitches(DWORD switches) override;

 private:
  void ApplyPlacement();  // pushes destination and visibility to the surface (under mutex_)
  void ShowIfAutoShow();
  // Window properties that are only kept: read and written under mutex_.
  template <class T>
  HRESULT ReadKept(const T& field, T* out) {
    if (!out) return E_POINTER;
    std::lock_guard lock(mutex_);
    *out = field;
    return S_OK;
  }
  template <class T>
  HRESULT WriteKept(T& field, T value) {
    std::lock_guard lock(mutex_);
    field = value;
    return S_OK;
  }

  std::mutex mutex_;
  PictureScaler scaler_;
  std::shared_ptr<VideoSurface> own_surface_;
  std::shared_ptr<VideoSurface> surface_;  // where frames go
  OAHWND owner_ = 0, drain_ = 0;
  LONG style_ = 0, style_ex_ = 0, auto_show_ = OATRUE, visible_ = OATRUE, border_ = 0;
  SurfaceRect window_{};       // window position inside the owner; empty: whole window
  SurfaceRect destination_{};  // picture inside the window; empty: all of it
  SurfaceRect source_{};       // part of the frame shown; empty: all of it
  LONG width_ = 0, height_ = 0;
  REFERENCE_TIME frame_time_ = 0;
  DWORD switches_ = AMDDS_DEFAULT;
};

}  // namespace vs::dshow
