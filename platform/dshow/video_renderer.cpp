/*
 * Draws uncompressed RGB samples on a VideoSurface and keeps the window, source and destination
 * settings made by the application. The connected type fixes picture size and frame time; each
 * sample is then cropped to the source rectangle, converted to 32-bit pixels and presented.
 * Placement setters store their rectangle and call ApplyPlacement, which passes position and
 * visibility to the current surface, either the renderer's own or one found for the owner window.
 * mutex_ guards the state shared by streaming and application calls, and ApplyPlacement must be
 * called with it held.
 */
#include "dshow/video_renderer.h"

#include <cstring>

#include "dshow/guids.h"

namespace vs::dshow {

namespace {
// These are the formats DoRenderSample has to convert, so a subtype added here also needs support
// in PicturePlanes, PixelFormatOf and BitsPerPixel.
bool IsShownSubtype(const GUID& subtype) {
  return subtype == MEDIASUBTYPE_RGB32 || subtype == MEDIASUBTYPE_ARGB32 || subtype == MEDIASUBTYPE_RGB24 ||
         subtype == MEDIASUBTYPE_RGB565 || subtype == MEDIASUBTYPE_RGB555;
}
HWND ToHwnd(OAHWND value) { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(value)); }
}  // namespace

// surface_ starts as the renderer's own surface and put_Owner falls back to that one, so the other
// methods use it without a null test.
CVideoRenderer::CVideoRenderer(IUnknown* outer, HRESULT* result)
    : CRendererBase("video renderer", outer, CLSID_VideoRenderer, result, u"Input"),
      own_surface_(std::make_shared<VideoSurface>()),
      surface_(own_surface_) {}

HRESULT CVideoRenderer::CreateInstance(IUnknown* outer, REFIID iid, void** object) {
  if (outer) return CLASS_E_NOAGGREGATION;
  HRESULT hr = S_OK;
  return HandOutNew(new (std::nothrow) CVideoRenderer(nullptr, &hr), hr, iid, object);
}

// Each cast selects the base subobject whose method table matches the requested interface; a
// pointer to another base would call the wrong methods.
HRESULT CVideoRenderer::NonDelegatingQueryInterface(REFIID iid, void** object) {
  if (iid == IID_IVideoWindow) return GetInterface(static_cast<IVideoWindow*>(this), object);
  if (iid == IID_IBasicVideo) return GetInterface(static_cast<IBasicVideo*>(this), object);
  if (iid == IID_IVideoFrameStep) return GetInterface(static_cast<IVideoFrameStep*>(this), object);
  if (iid == IID_IDirectDrawVideo) return GetInterface(static_cast<IDirectDrawVideo*>(this), object);
  return CRendererBase::NonDelegatingQueryInterface(iid, object);
}

HRESULT CVideoRenderer::CheckMediaType(const CMediaType* mt) {
  if (!(mt->majortype == MEDIATYPE_Video) || !IsShownSubtype(mt->subtype)) return VFW_E_TYPE_NOT_ACCEPTED;
  const BITMAPINFOHEADER* bih = mt->BitmapHeader();
  // A negative height is legal and marks a top-down picture, so only zero is refused.
  if (!bih || bih->biWidth <= 0 || bih->biHeight == 0) return VFW_E_TYPE_NOT_ACCEPTED;
  // The limits keep later size arithmetic within a LONG: 16384 x 16384 pixels of 4 bytes are
  // 1073741824 bytes, and the image header still fits on top.
  if (bih->biWidth > 16384 || bih->biHeight > 16384 || bih->biHeight < -16384) return VFW_E_TYPE_NOT_ACCEPTED;
  return S_OK;
}

HRESULT CVideoRenderer::OnSetMediaType(const CMediaType* mt) {
  const BITMAPINFOHEADER* bih = mt->BitmapHeader();
  std::lock_guard lock(mutex_);
  width_ = bih ? bih->biWidth : 0;
  // Only the magnitude is kept for size queries and range checks. DoRenderSample reads the signed
  // height from the type again, because the row order depends on it.
  height_ = bih ? std::abs(bih->biHeight) : 0;
  frame_time_ = mt->VideoInfo() ? mt->VideoInfo()->AvgTimePerFrame
                                : (mt->VideoInfo2() ? mt->VideoInfo2()->AvgTimePerFrame : 0);
  // A rectangle chosen for the previous picture size may not fit the new one, so cropping goes
  // back to the whole picture.
  source_ = SurfaceRect{};
  return S_OK;
}

// The returned shared pointer keeps the surface alive after the lock is dropped, even if put_Owner
// switches to another one meanwhile.
std::shared_ptr<VideoSurface> CVideoRenderer::Surface() {
  std::lock_guard lock(mutex_);
  return surface_;
}

HRESULT CVideoRenderer::DoRenderSample(IMediaSample* sample) {
  const CMediaType& mt = pin_.CurrentMediaType();
  const BITMAPINFOHEADER* bih = mt.BitmapHeader();
  BYTE* buffer = nullptr;
  if (!bih || FAILED(sample->GetPointer(&buffer)) || !buffer) return E_UNEXPECTED;
  uint8_t* data[4];
  int linesize[4];
  // The actual data length goes in as the bound, so a sample that PicturePlanes cannot lay out
  // ends here before any pixel is read.
  if (!PicturePlanes(mt.subtype, bih->biWidth, bih->biHeight, buffer,
                     static_cast<size_t>(sample->GetActualDataLength()), data, linesize))
    return VFW_E_BUFFER_OVERFLOW;
  std::lock_guard lock(mutex_);
  int w = bih->biWidth, h = std::abs(bih->biHeight);
  SurfaceRect src = source_;
  // An empty rectangle means the whole picture. One that does not fit the current type is ignored
  // in the same way instead of failing the sample.
  if (src.Width() > 0 && src.Height() > 0 && src.right <= w && src.bottom <= h && src.left >= 0 && src.top >= 0) {
    int bytes_per_pixel = BitsPerPixel(mt.subtype) / 8;
    // Cropping only moves the start pointer; the line size stays that of the full picture. With
    // top 10, left 20, 2560 bytes per line and 4 bytes per pixel the offset is 10 * 2560 + 20 * 4
    // = 25680.
    data[0] += static_cast<std::ptrdiff_t>(src.top) * linesize[0] + static_cast<std::ptrdiff_t>(src.left) * bytes_per_pixel;
    w = src.Width();
    h = src.Height();
  }
  VideoFrame frame;
  frame.width = w;
  frame.height = h;
  frame.pixels.resize(static_cast<size_t>(w) * h);
  uint8_t* dst[4] = {reinterpret_cast<uint8_t*>(frame.pixels.data()), nullptr, nullptr, nullptr};
  // Output rows are packed without padding, which GetCurrentImage relies on when it finds a row by
  // multiplying with the width. Source and target sizes are equal, so the scaler converts the
  // format only.
  int dst_stride[4] = {w * 4, 0, 0, 0};
  // Into BGRA bytes = native 0xAARRGGBB words; sources without alpha become opaque.
  if (!scaler_.Scale(data, linesize, PixelFormatOf(mt.subtype), w, h, dst, dst_stride, AV_PIX_FMT_BGRA, w, h))
    return E_FAIL;
  // The alpha byte is forced to full, so 0x00123456 becomes 0xFF123456. ARGB32 keeps the alpha it
  // came with.
  if (mt.subtype != MEDIASUBTYPE_ARGB32)
    for (auto& p : frame.pixels) p |= 0xFF000000u;
  REFERENCE_TIME start = 0, end = 0;
  // A sample without a time stamp is still shown; frame.time then keeps its initial value.
  if (SUCCEEDED(sample->GetTime(&start, &end))) frame.time = start;
  // Presenting under the lock keeps put_Owner from switching surfaces in the middle of a frame.
  surface_->Present(std::move(frame));
  return S_OK;
}

// The destination is relative to the window when the window has a size. A window at 100,50 and a
// destination from 10,20 to 330,260 give 110,70 to 430,310. An empty destination fills the window,
// and without a sized window the destination is used as it stands.
void CVideoRenderer::ApplyPlacement() {
  SurfaceRect place = destination_;
  if (window_.Width() > 0 && window_.Height() > 0) {
    if (place.Width() <= 0 || place.Height() <= 0) {
      place = window_;
    } else {
      place.left += window_.left;
      place.right += window_.left;
      place.top += window_.top;
      place.bottom += window_.top;
    }
  }
  surface_->SetDestination(place);
  surface_->SetVisible(visible_ != OAFALSE);
}

HRESULT CVideoRenderer::Pause() {
  const HRESULT hr = CRendererBase::Pause();
  if (SUCCEEDED(hr)) ShowIfAutoShow();
  return hr;
}

HRESULT CVideoRenderer::Run(REFERENCE_TIME start) {
  const HRESULT hr = CRendererBase::Run(start);
  if (SUCCEEDED(hr)) ShowIfAutoShow();
  return hr;
}

// Called after a successful Pause and Run, and does nothing if the video is already visible. A
// picture hidden with put_Visible during pause therefore appears again on Run while auto_show_ is
// set.
void CVideoRenderer::ShowIfAutoShow() {
  if (!InputPin()->IsConnected()) return;  // no video, no window to show
  std::lock_guard lock(mutex_);
  if (auto_show_ == OAFALSE || visible_ != OAFALSE) return;
  visible_ = OATRUE;
  ApplyPlacement();
}

// ---- IVideoWindow ------------------------------------------------------------

HRESULT CVideoRenderer::put_Owner(OAHWND owner) {
  std::lock_guard lock(mutex_);
  owner_ = owner;
  std::shared_ptr<VideoSurface> found = owner ? FindVideoSurface(ToHwnd(owner)) : nullptr;
  // A null owner, or one without a surface, goes back to the renderer's own. The chosen surface
  // may not have the current rectangle and visibility yet, hence the ApplyPlacement call.
  surface_ = found ? found : own_surface_;
  ApplyPlacement();
  return S_OK;
}
HRESULT CVideoRenderer::get_Owner(OAHWND* owner) { return ReadKept(owner_, owner); }
// The drain and style values are kept for reading back; placement and drawing here do not consult
// them.
HRESULT CVideoRenderer::put_MessageDrain(OAHWND drain) { return WriteKept(drain_, drain); }
HRESULT CVideoRenderer::get_MessageDrain(OAHWND* drain) { return ReadKept(drain_, drain); }
HRESULT CVideoRenderer::put_WindowStyle(LONG style) { return WriteKept(style_, style); }
HRESULT CVideoRenderer::get_WindowStyle(LONG* style) { return ReadKept(style_, style); }
HRESULT CVideoRenderer::put_WindowStyleEx(LONG style) { return WriteKept(style_ex_, style); }
HRESULT CVideoRenderer::get_WindowStyleEx(LONG* style) { return ReadKept(style_ex_, style); }
HRESULT CVideoRenderer::put_AutoShow(LONG auto_show) { return WriteKept(auto_show_, auto_show); }
HRESULT CVideoRenderer::get_AutoShow(LONG* auto_show) { return ReadKept(auto_show_, auto_show); }
HRESULT CVideoRenderer::put_Visible(LONG visible) {
  std::lock_guard lock(mutex_);
  // Any nonzero value is stored as OATRUE, so get_Visible returns one of the two Automation
  // booleans even after a caller passed 1.
  visible_ = visible ? OATRUE : OAFALSE;
  ApplyPlacement();
  return S_OK;
}
HRESULT CVideoRenderer::get_Visible(LONG* visible) {
  if (!visible) return E_POINTER;
  std::lock_guard lock(mutex_);
  *visible = visible_;
  return S_OK;
}
HRESULT CVideoRenderer::put_BorderColor(LONG colour) {
  std::lock_guard lock(mutex_);
  border_ = colour;
  return S_OK;
}
HRESULT CVideoRenderer::get_BorderColor(LONG* colour) {
  if (!colour) return E_POINTER;
  std::lock_guard lock(mutex_);
  *colour = border_;
  return S_OK;
}
HRESULT CVideoRenderer::SetWindowForeground(LONG) { return S_OK; }
HRESULT CVideoRenderer::SetWindowPosition(LONG left, LONG top, LONG width, LONG height) {
  // Zero is allowed, and ApplyPlacement then treats the window as having no size.
  if (width < 0 || height < 0) return E_INVALIDARG;
  std::lock_guard lock(mutex_);
  // Rectangles are stored as edges, not sizes: left 10 and width 300 give right 310.
  window_ = SurfaceRect{left, top, left + width, top + height};
  ApplyPlacement();
  return S_OK;
}
HRESULT CVideoRenderer::GetWindowPosition(LONG* left, LONG* top, LONG* width, LONG* height) {
  if (!left || !top || !width || !height) return E_POINTER;
  std::lock_guard lock(mutex_);
  *left = window_.left;
  *top = window_.top;
  *width = window_.Width();
  *height = window_.Height();
  return S_OK;
}
// Full-screen mode is not supported, so the getter below can report a constant.
HRESULT CVideoRenderer::put_FullScreenMode(LONG) { return E_NOTIMPL; }
HRESULT CVideoRenderer::get_FullScreenMode(LONG* full_screen) {
  if (!full_screen) return E_POINTER;
  *full_screen = OAFALSE;
  return S_OK;
}

// ---- IBasicVideo --------------------------------------------------------------

HRESULT CVideoRenderer::get_AvgTimePerFrame(REFTIME* time) {
  if (!time) return E_POINTER;
  if (!pin_.IsConnected()) return VFW_E_NOT_CONNECTED;
  // The stored time counts units of 100 nanoseconds, so 400000 / 1e7 gives 0.04 seconds per frame.
  std::lock_guard lock(mutex_);
  *time = static_cast<double>(frame_time_) / 1e7;
  return S_OK;
}
HRESULT CVideoRenderer::get_SourceWidth(LONG* width) {
  if (!width) return E_POINTER;
  // GetVideoSize insists on both pointers, so the unwanted dimension goes into a local.
  LONG h = 0;
  return GetVideoSize(width, &h);
}
HRESULT CVideoRenderer::get_SourceHeight(LONG* height) {
  if (!height) return E_POINTER;
  LONG w = 0;
  return GetVideoSize(&w, height);
}
HRESULT CVideoRenderer::SetSourcePosition(LONG left, LONG top, LONG width, LONG height) {
  if (!pin_.IsConnected()) return VFW_E_NOT_CONNECTED;
  std::lock_guard lock(mutex_);
  // The rectangle must lie wholly inside the picture. For a width of 640, left 600 with width 40
  // is accepted and width 41 is refused. The new crop applies from the next rendered sample.
  if (left < 0 || top < 0 || width <= 0 || height <= 0 || left + width > width_ || top + height > height_)
    return E_INVALIDARG;
  source_ = SurfaceRect{left, top, left + width, top + height};
  return S_OK;
}
HRESULT CVideoRenderer::GetSourcePosition(LONG* left, LONG* top, LONG* width, LONG* height) {
  if (!left || !top || !width || !height) return E_POINTER;
  if (!pin_.IsConnected()) return VFW_E_NOT_CONNECTED;
  std::lock_guard lock(mutex_);
  // The empty rectangle that stands for the whole picture is reported as the real picture size,
  // not as zeros.
  bool whole = source_.Width() <= 0 || source_.Height() <= 0;
  *left = whole ? 0 : source_.left;
  *top = whole ? 0 : source_.top;
  *width = whole ? width_ : source_.Width();
  *height = whole ? height_ : source_.Height();
  return S_OK;
}
HRESULT CVideoRenderer::SetDefaultSourcePosition() {
  std::lock_guard lock(mutex_);
  source_ = SurfaceRect{};
  return S_OK;
}
HRESULT CVideoRenderer::SetDestinationPosition(LONG left, LONG top, LONG width, LONG height) {
  // Zero sizes are refused here because an empty destination is the mark for the default position.
  if (width <= 0 || height <= 0) return E_INVALIDARG;
  std::lock_guard lock(mutex_);
  destination_ = SurfaceRect{left, top, left + width, top + height};
  ApplyPlacement();
  return S_OK;
}
HRESULT CVideoRenderer::GetDestinationPosition(LONG* left, LONG* top, LONG* width, LONG* height) {
  if (!left || !top || !width || !height) return E_POINTER;
  std::lock_guard lock(mutex_);
  SurfaceRect d = destination_;
  // The default is reported relative to the window, so it starts at 0,0 wherever the window
  // stands.
  if (d.Width() <= 0 || d.Height() <= 0) d = SurfaceRect{0, 0, window_.Width(), window_.Height()};
  *left = d.left;
  *top = d.top;
  *width = d.Width();
  *height = d.Height();
  return S_OK;
}
HRESULT CVideoRenderer::SetDefaultDestinationPosition() {
  std::lock_guard lock(mutex_);
  destination_ = SurfaceRect{};
  ApplyPlacement();
  return S_OK;
}
HRESULT CVideoRenderer::GetVideoSize(LONG* width, LONG* height) {
  if (!width || !height) return E_POINTER;
  if (!pin_.IsConnected()) return VFW_E_NOT_CONNECTED;
  std::lock_guard lock(mutex_);
  *width = width_;
  *height = height_;
  return S_OK;
}

// Called first with a null image to learn the size, then with a buffer of that size. A frame of
// 320 x 240 needs 40 + 76800 * 4 = 307240 bytes. The picture returned is the latest one on the
// surface, already cropped and converted.
HRESULT CVideoRenderer::GetCurrentImage(LONG* size, LONG* image) {
  if (!size) return E_POINTER;
  std::optional<VideoFrame> frame = Surface()->Latest();
  // Until a frame has been presented there is nothing to copy, and even the size query fails.
  if (!frame) return E_UNEXPECTED;
  LONG needed = static_cast<LONG>(sizeof(BITMAPINFOHEADER) + frame->pixels.size() * 4);
  if (!image) {
    *size = needed;
    return S_OK;
  }
  // On input *size is the capacity of the buffer; when it is too small, the value is left
  // unchanged.
  if (*size < needed) return E_OUTOFMEMORY;
  BITMAPINFOHEADER header{};
  header.biSize = sizeof(header);
  header.biWidth = frame->width;
  // A positive height declares bottom-up rows, so the copy loop has to write the last frame row
  // first.
  header.biHeight = frame->height;
  header.biPlanes = 1;
  header.biBitCount = 32;
  header.biSizeImage = static_cast<DWORD>(frame->pixels.size() * 4);
  auto* out = reinterpret_cast<BYTE*>(image);
  std::memcpy(out, &header, sizeof(header));
  // Bottom-up rows, as a packed DIB stores them.
  for (int y = 0; y < frame->height; ++y)
    std::memcpy(out + sizeof(header) + static_cast<size_t>(y) * frame->width * 4,
                frame->pixels.data() + static_cast<size_t>(frame->height - 1 - y) * frame->width,
                static_cast<size_t>(frame->width) * 4);
  *size = needed;
  return S_OK;
}

// ---- IVideoFrameStep ------------------------------------------------------------

HRESULT CVideoRenderer::Step(DWORD frames, IUnknown* step_object) {
  // The renderer steps only itself, so a request that names another object is refused.
  if (step_object) return E_INVALIDARG;
  return StepFrames(frames);
}

HRESULT CVideoRenderer::CanStep(LONG multiple, IUnknown* step_object) {
  if (step_object) return S_FALSE;
  // A multiple of 0 is accepted as well; only negative values or an unconnected pin give S_FALSE.
  return pin_.IsConnected() && multiple >= 0 ? S_OK : S_FALSE;
}

// ---- IDirectDrawVideo ---------------------------------------------------------

HRESULT CVideoRenderer::SetSwitches(DWORD switches) {
  // Bits outside AMDDS_ALL are refused before anything is stored, so the previous switches survive
  // a bad call.
  if (switches & ~AMDDS_ALL) return E_INVALIDARG;
  return WriteKept(switches_, switches);
}

}  // namespace vs::dshow
