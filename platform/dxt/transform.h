// The transform interface: effects and transitions that the editing services
// create by CLSID, configure by property name (IDispatch) and run once per
// output frame.
//
// Frames are 32-bit premultiplied ARGB in native byte order (cairo's ARGB32),
// top-down, with a stride in bytes. Every input and the output of one Execute
// have the size announced by Setup.
#pragma once
#include <cstddef>

#include "com/dispatch.h"

struct DXFrame {
  BYTE* data;
  LONG width;
  LONG height;
  std::ptrdiff_t stride;  // bytes from one row to the next

  std::uint32_t* Row(LONG y) const { return reinterpret_cast<std::uint32_t*>(data + y * stride); }
};

// Capabilities bits.
constexpr LONG DXTET_PERIODIC = 1;
constexpr LONG DXTET_MORPH = 2;

// The component category every transform registers under.
constexpr GUID CATID_DXImageTransform = MakeGuid("{C501EDBE-9E70-11D1-9053-00C04FD9189D}");

// DISPIDs of the effect base members (the same for every effect).
constexpr DISPID DISPID_DXE_CAPABILITIES = 10000;
constexpr DISPID DISPID_DXE_PROGRESS = 10001;
constexpr DISPID DISPID_DXE_STEPRESOLUTION = 10002;
constexpr DISPID DISPID_DXE_DURATION = 10003;

// Miscellaneous transform flags.
// Execute may be given its first input as the output (it reads each pixel
// before it writes the same pixel).
constexpr DWORD DXTMF_INPLACE_OPERATION = 0x01000000;
constexpr DWORD DXTMF_QUALITY_SUPPORTED = 0x08000000;
constexpr DWORD DXTMF_OPAQUE_RESULT = 0x10000000;

constexpr IID IID_IDXEffect = MakeGuid("{6C1B7E94-4F2A-4B0E-9A57-3E1D0C2B8A11}");
constexpr IID IID_IDXTransform = MakeGuid("{6C1B7E95-4F2A-4B0E-9A57-3E1D0C2B8A11}");
constexpr IID IID_IDXChannelMix = MakeGuid("{6C1B7E96-4F2A-4B0E-9A57-3E1D0C2B8A11}");
constexpr IID IID_IDXDrawnArea = MakeGuid("{6C1B7E97-4F2A-4B0E-9A57-3E1D0C2B8A11}");
constexpr IID IID_IDXOverlay = MakeGuid("{6C1B7E98-4F2A-4B0E-9A57-3E1D0C2B8A11}");

// The animated part of every effect. Progress runs 0..1 over the effect's
// span (E_INVALIDARG outside); Duration is the base's length in seconds
// (default 2.0, must be > 0). An effect may shadow "Duration" with a property
// of its own in its dispatch table, which then wins on name look-up.
struct IDXEffect : IDispatch {
  static constexpr IID iid = IID_IDXEffect;
  virtual HRESULT get_Capabilities(LONG* value) = 0;
  virtual HRESULT get_Progress(FLOAT* value) = 0;
  virtual HRESULT put_Progress(FLOAT value) = 0;
  virtual HRESULT get_StepResolution(FLOAT* value) = 0;
  virtual HRESULT get_Duration(FLOAT* value) = 0;
  virtual HRESULT put_Duration(FLOAT value) = 0;
};

struct IDXTransform : IUnknown {
  static constexpr IID iid = IID_IDXTransform;
  // Announces the number of inputs (1 for an effect, 2 for a transition) and
  // the frame size. Called before the first Execute and whenever either
  // changes. E_INVALIDARG when the count is outside the transform's range.
  virtual HRESULT Setup(ULONG input_count, LONG width, LONG height) = 0;
  // Renders one output frame from the inputs at the current Progress. The
  // caller calls it exactly once per output frame, in increasing time order.
  // On failure the output holds the pass-through frame (input A while
  // Progress < 0.5, else input B when there are two inputs).
  virtual HRESULT Execute(const DXFrame* inputs, ULONG input_count, DXFrame* output) = 0;
  virtual HRESULT GetMiscFlags(DWORD* flags) = 0;
};

// A transition whose output mixes its two inputs channel by channel with one
// weight for the whole frame (a cross-fade) offers the same mix for any
// 8-bit samples, such as the YUV planes the frames were drawn from; the
// compositor keeps such pictures exact through the mix.
struct IDXChannelMix : IUnknown {
  static constexpr IID iid = IID_IDXChannelMix;
  // out = a + (b - a) * weight, byte by byte, with the weight its Execute
  // uses at the current Progress; out may be a.
  virtual HRESULT MixBytes(const BYTE* a, const BYTE* b, BYTE* out, std::size_t count) = 0;
};

// An effect that can tell where it draws: the caller converts only those
// pixels of a picture kept in another form (a decoder's YUV planes) and
// keeps the rest as it was. An effect that does not answer this interface
// draws anywhere in the frame.
struct IDXDrawnArea : IUnknown {
  static constexpr IID iid = IID_IDXDrawnArea;
  // The rectangle (right and bottom exclusive, inside the frame announced
  // by Setup) outside which the next Execute, at the current Progress and
  // properties, leaves every pixel of input A as it is; all zero when it
  // changes nothing. S_FALSE when it cannot tell (the whole frame then).
  virtual HRESULT GetDrawnArea(LONG* left, LONG* top, LONG* right, LONG* bottom) = 0;
};

// An effect whose output is a drawing laid over input A (premultiplied
// "over": out = drawing + A * (1 - drawing's alpha)), which it can draw
// apart from any input. The caller lays the drawing over a picture kept in
// another form (a decoder's YUV planes) and never makes an RGB frame of it.
struct IDXOverlay : IUnknown {
  static constexpr IID iid = IID_IDXOverlay;
  // Draws, in place of the next Execute (at the current Progress and
  // properties), what that Execute would lay over input A, into `part`:
  // premultiplied, transparent black on entry, standing for the pixels of
  // the frame announced by Setup from (left, top) on. Nothing outside the
  // part may be drawn (the caller takes the part from IDXDrawnArea).
  // S_FALSE when the effect cannot draw apart from its input now; the
  // caller then runs Execute for the frame after all.
  virtual HRESULT DrawOverlay(DXFrame* part, LONG left, LONG top) = 0;
};
