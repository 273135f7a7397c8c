/*
 * Draws two boxes over a frame, either onto a copy of the input or onto a separate part the caller
 * supplies. Both routes go through Paint, and GetDrawnArea takes its bounds from the same BoxesAt,
 * so the reported area and the painted pixels agree for a given size and progress. Successful
 * draws are counted in one process-wide record. RegisterTestDrawingEffects must run before either
 * class is created by CLSID.
 */
#include "des/tests/drawing_test_effect.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "com/process_class_factory.h"
#include "dxt/base/effect_base.h"
#include "dxt/builtin/pixel_ops.h"

namespace vs::des::test {
namespace {

struct Box {
  LONG left, top, right, bottom;
  std::uint32_t premultiplied;  // ARGB
};

// The boxes of a w x h frame at a progress: the translucent one starts on
// odd pixels, so that chroma blocks are partly covered.
void BoxesAt(LONG w, LONG h, float progress, Box out[2]) {
  // At 64 x 48 and progress 0.5 the shift is 8, so the first box spans 17..49 by 17..29 and the
  // second 32..41 by 24..31; right and bottom are exclusive.
  const LONG shift = LONG(progress * float(w) / 4);
  out[0] = {w / 8 + 1 + shift, h / 3 + 1, w / 8 + 1 + shift + w / 2, h / 3 + 1 + h / 4, 0x80642040u};
  out[1] = {w / 2, h / 2, w / 2 + w / 8 + 1, h / 2 + h / 8 + 1, 0xFFE0F040u};
}

// Paints the boxes over `target`, which stands for the frame's pixels from (x0, y0) on.
void Paint(const DXFrame& target, LONG x0, LONG y0, LONG w, LONG h, float progress) {
  Box boxes[2];
  BoxesAt(w, h, progress, boxes);
  // Order matters: the opaque box goes second and covers the translucent one where they overlap.
  // Bounds are clipped to both frame and target, so a part reaching past the frame is safe to
  // index.
  for (const Box& b : boxes)
    for (LONG y = std::max(b.top, y0); y < std::min(b.bottom, std::min(h, y0 + target.height)); ++y)
      for (LONG x = std::max(b.left, x0); x < std::min(b.right, std::min(w, x0 + target.width)); ++x) {
        std::uint32_t& p = target.Row(y - y0)[x - x0];
        p = dxt::Over(p, b.premultiplied);
      }
}

class CTestDrawingEffect : public DXBaseNTo1<IDXEffect>, public IDXDrawnArea, public IDXOverlay {
 public:
  explicit CTestDrawingEffect(bool apart = true) : apart_(apart) {
    SetInputCounts(1, 1);
    SetMiscFlags(DXTMF_INPLACE_OPERATION);
  }
  HRESULT QueryInterface(REFIID iid, void** object) override { return DXBaseNTo1::QueryInterface(iid, object); }
  ULONG AddRef() override { return DXBaseNTo1::AddRef(); }
  ULONG Release() override { return DXBaseNTo1::Release(); }

  HRESULT GetDrawnArea(LONG* left, LONG* top, LONG* right, LONG* bottom) override {
    Box boxes[2];
    BoxesAt(Width(), Height(), Progress(), boxes);
    *left = std::max<LONG>(std::min(boxes[0].left, boxes[1].left), 0);
    *top = std::max<LONG>(std::min(boxes[0].top, boxes[1].top), 0);
    *right = std::min(std::max(boxes[0].right, boxes[1].right), Width());
    *bottom = std::min(std::max(boxes[0].bottom, boxes[1].bottom), Height());
    return S_OK;
  }
  HRESULT DrawOverlay(DXFrame* part, LONG left, LONG top) override {
    if (!part || !part->data) return E_POINTER;
    // S_FALSE is a success code, so a caller must compare with S_OK to learn whether anything was
    // drawn; the part and the count stay untouched.
    if (!apart_) return S_FALSE;
    Paint(*part, left, top, Width(), Height(), Progress());
    ++TestDrawingCounts().drawn_apart;
    return S_OK;
  }

 protected:
  HRESULT WorkProc(const DXFrame* in, ULONG, DXFrame* out) override {
    // Run in place, input and output share their pixels and the copy is skipped. Otherwise rows
    // are copied singly, as the two frames' strides may differ.
    if (in[0].data != out->data)
      for (LONG y = 0; y < out->height; ++y) std::memcpy(out->Row(y), in[0].Row(y), std::size_t(out->width) * 4);
    Paint(*out, 0, 0, Width(), Height(), Progress());
    ++TestDrawingCounts().executed;
    return S_OK;
  }
  IUnknown* OwnInterface(REFIID iid) override {
    // The cast selects the matching base subobject; a plain this would carry the wrong vtable.
    if (iid == IID_IDXDrawnArea) return static_cast<IDXDrawnArea*>(this);
    if (iid == IID_IDXOverlay) return static_cast<IDXOverlay*>(this);
    return nullptr;
  }

 private:
  bool apart_;
};

class CTestInputBoundDrawingEffect : public CTestDrawingEffect {
 public:
  CTestInputBoundDrawingEffect() : CTestDrawingEffect(false) {}
};

template <class T>
HRESULT Make(IUnknown** out) {
  return CreateDXObject<T>(nullptr, IID_IUnknown, reinterpret_cast<void**>(out));
}

}  // namespace

DrawingCounts& TestDrawingCounts() {
  // Nothing here resets the counts, so they accumulate across effects.
  static DrawingCounts counts;
  return counts;
}

void RegisterTestDrawingEffects() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterProcessClass(CLSID_TestDrawingEffect, &CreateThroughMaker<IUnknown, &Make<CTestDrawingEffect>>);
    RegisterProcessClass(CLSID_TestInputBoundDrawingEffect,
                         &CreateThroughMaker<IUnknown, &Make<CTestInputBoundDrawingEffect>>);
  });
}

}  // namespace vs::des::test
