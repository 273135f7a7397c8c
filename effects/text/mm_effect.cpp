/*
 * Keeps the caption properties, owns one renderer and lends it the current frame. Puts, direct or
 * through the dispatch table, only change props_, which a renderer can read through Properties().
 * OnSetup prepares the renderer; WorkProc, GetDrawnArea and DrawOverlay then pass it the same
 * time, Progress() in thousandths. The frame pointers are shared state, set by WorkProc around
 * Render and read by the pixel and pitch getters.
 */
#include "text/mm_effect.h"

#include "com/dispatch_table.h"
#include "common/property_values.h"
#include "text/simple3d_renderer.h"
#include "text/standard_renderer.h"

namespace {

using vs::DispGet;
using vs::DispPut;
using namespace mmfx;
using namespace effect_values;

// Each property's members carry the name the engine sets it by (a mismatch
// does not compile). They are found before the IDXEffect members, so
// "Duration" is the effect's own milliseconds, never the base's seconds.
#define MM_EFFECT_NAME_CHECK(Name, Type, field, dispid) static_assert(MMEffectPropertyName(dispid) == #Name);
MM_EFFECT_PROPERTIES(MM_EFFECT_NAME_CHECK)
#undef MM_EFFECT_NAME_CHECK

const vs::DispatchTable<IMMEffect>& Members() {
// IMMEffect also brings in the base's get_Duration and put_Duration, so the casts pick the
// overload by the property's type.
#define MM_EFFECT_ROWS(Name, Type, field, dispid)                                                         \
  DispGet<static_cast<HRESULT (IMMEffect::*)(Type*)>(&IMMEffect::get_##Name)>(#Name, dispid), \
      DispPut<static_cast<HRESULT (IMMEffect::*)(Type)>(&IMMEffect::put_##Name)>(#Name, dispid),
  // Built on first use and shared by all instances.
  static const vs::DispatchTable<IMMEffect> table{{MM_EFFECT_PROPERTIES(MM_EFFECT_ROWS)}};
#undef MM_EFFECT_ROWS
  return table;
}

template <class T>
HRESULT Answer(T* out, T value) {
  if (!out) return E_POINTER;
  *out = value;
  return S_OK;
}

// Reading and keeping a property by the type it travels as (see
// mm_effect_properties.h).
HRESULT Get(LONG field, LONG* value) { return Answer(value, field); }
HRESULT Get(LONG field, DOUBLE* value) { return Answer(value, DOUBLE(field)); }
HRESULT Get(const std::u16string& field, BSTR* value) {
  if (!value) return E_POINTER;
  *value = vs::AllocBstr(field);
  return *value ? S_OK : E_OUTOFMEMORY;
}
HRESULT Get(const std::u16string& field, VARIANT* value) { return TextToVariant(field, value); }

HRESULT Put(LONG* field, LONG value) {
  *field = value;
  return S_OK;
}
HRESULT Put(LONG* field, DOUBLE value) { return Put(field, TruncateToLong(value)); }
// SysStringLen gives 0 for a null BSTR, so null arrives as a text of length 0.
HRESULT Put(std::u16string* field, BSTR value) {
  *field = LimitText(value, SysStringLen(value), kMaxFontUnits);
  return S_OK;
}
HRESULT Put(std::u16string* field, VARIANT value) {
  return TextFromVariant(value, kMaxTextUnits, field);
}

}  // namespace

CMMEffect::CMMEffect() {
  UseDispatchTable(Members(), static_cast<IMMEffect*>(this));
}

CMMEffect::~CMMEffect() = default;

// CMMTransition runs this too and then sets its own input counts.
void CMMEffect::SetDefaults() {
  props_ = mmfx::CaptionProperties{};
  SetInputCounts(1, 1);
  SetCapabilities(DXTET_MORPH);
  SetMiscFlags(DXTMF_QUALITY_SUPPORTED | DXTMF_OPAQUE_RESULT);
}

HRESULT CMMEffect::FinalConstruct() {
  SetDefaults();
  HRESULT hr = CreateRenderer(u"Standard");
  return FAILED(hr) ? hr : S_OK;
}

void CMMEffect::FinalRelease() { ReleaseRenderer(); }

// An existing renderer stays whatever name is asked for; to change it, ReleaseRenderer must run
// first.
HRESULT CMMEffect::CreateRenderer(std::u16string_view name) {
  if (renderer_) return S_FALSE;
  if (name == u"Simple3D")
    renderer_.reset(new (std::nothrow) CSimple3DGridRenderer(this, name));
  else
    renderer_.reset(new (std::nothrow) CStandardRenderer(this, name.empty() ? u"Standard" : name));
  // The nothrow new leaves renderer_ null when memory runs out, which is told apart here.
  return renderer_ ? S_OK : E_OUTOFMEMORY;
}

HRESULT CMMEffect::SetupRenderer() {
  // The renderer can be gone after ReleaseRenderer or after ReplaceRenderer with null.
  if (!renderer_) {
    HRESULT hr = CreateRenderer(u"Standard");
    if (FAILED(hr)) return hr;
  }
  return renderer_->Setup();
}

void CMMEffect::ReleaseRenderer() {
  if (!renderer_) return;
  renderer_->Teardown();
  renderer_.reset();
}

// Assigning alone would delete the old renderer without its Teardown. The new one is not set up
// here: that happens at the next SetupRenderer.
void CMMEffect::ReplaceRenderer(std::unique_ptr<CEffectRenderer> renderer) {
  ReleaseRenderer();
  renderer_ = std::move(renderer);
}

HRESULT CMMEffect::OnSetup() {
  HRESULT hr = SetupRenderer();
  if (FAILED(hr)) return hr;  // a renderer's warning does not fail the set-up
  constexpr DWORD kFlags = DXTMF_QUALITY_SUPPORTED | DXTMF_OPAQUE_RESULT;
  // Asked at each set-up, because the renderer may have been replaced since the last one.
  SetMiscFlags(renderer_->WorksInPlace() ? kFlags | DXTMF_INPLACE_OPERATION : kFlags);
  return S_OK;
}

HRESULT CMMEffect::GetDrawnArea(LONG* left, LONG* top, LONG* right, LONG* bottom) {
  if (!left || !top || !right || !bottom) return E_POINTER;
  if (!IsSetUp() || !renderer_) return S_FALSE;
  // Truncated exactly as in WorkProc (Progress 0.25 gives 250), so the area belongs to the t that
  // Render gets.
  return renderer_->DrawnArea(static_cast<LONG>(Progress() * 1000.0f), left, top, right, bottom);
}

HRESULT CMMEffect::DrawOverlay(DXFrame* part, LONG left, LONG top) {
  if (!part || !part->data) return E_POINTER;
  if (!IsSetUp() || !renderer_) return S_FALSE;
  // Callers of a COM method expect an HRESULT, so running out of memory is turned into one here.
  try {
    return renderer_->DrawOverlay(static_cast<LONG>(Progress() * 1000.0f), part, left, top);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

// Each interface is a separate base with its own address within the object, hence the casts before
// the common IUnknown return.
IUnknown* CMMEffect::OwnInterface(REFIID iid) {
  if (iid == IID_IDXDrawnArea) return static_cast<IDXDrawnArea*>(this);
  if (iid == IID_IDXOverlay) return static_cast<IDXOverlay*>(this);
  return nullptr;
}

HRESULT CMMEffect::WorkProc(const DXFrame* inputs, ULONG input_count, DXFrame* output) {
  if (!renderer_) return E_POINTER;
  // Borrowed for the length of Render, never owned; the getters below reach the frame through
  // them.
  frame_inputs_ = inputs;
  frame_input_count_ = input_count;
  frame_output_ = output;
  const LONG t = static_cast<LONG>(Progress() * 1000.0f);
  HRESULT hr = renderer_->Render(t);
  // Cleared so that a getter called between frames answers E_POINTER instead of handing out a
  // stale frame.
  frame_inputs_ = nullptr;
  frame_input_count_ = 0;
  frame_output_ = nullptr;
  return hr;
}

// Null outside a frame or past the last input: with one input, index 1 gives null, and the input B
// getters answer E_POINTER.
const DXFrame* CMMEffect::Input(ULONG index) const {
  return frame_inputs_ && index < frame_input_count_ ? &frame_inputs_[index] : nullptr;
}

// --- properties ---

#define MM_EFFECT_ACCESSORS(Name, Type, field, dispid)                                   \
  HRESULT CMMEffect::get_##Name(Type* value) { return Get(props_.field, value); } \
  HRESULT CMMEffect::put_##Name(Type value) { return Put(&props_.field, value); }
// The field's type and the travelling type together choose the Get and Put overload: a FontColor
// put as 255.9 is kept as 255 and read back as 255.0.
MM_EFFECT_PROPERTIES(MM_EFFECT_ACCESSORS)
#undef MM_EFFECT_ACCESSORS

// --- renderer host ---

namespace {
// Without a frame the caller's pointer is set to null as well as the call failing; PitchOf leaves
// its argument untouched then.
HRESULT PixelsOf(const DXFrame* frame, BYTE** pixels) {
  if (!pixels) return E_POINTER;
  *pixels = frame ? frame->data : nullptr;
  return *pixels ? S_OK : E_POINTER;
}
HRESULT PitchOf(const DXFrame* frame, std::ptrdiff_t* pitch) {
  if (!pitch) return E_POINTER;
  if (!frame) return E_POINTER;
  *pitch = frame->stride;
  return S_OK;
}
}  // namespace

HRESULT CMMEffect::GetInputAPixels(BYTE** pixels) const { return PixelsOf(Input(0), pixels); }
HRESULT CMMEffect::GetInputBPixels(BYTE** pixels) const { return PixelsOf(Input(1), pixels); }
HRESULT CMMEffect::GetOutputPixels(BYTE** pixels) const { return PixelsOf(frame_output_, pixels); }
HRESULT CMMEffect::GetInputAPitch(std::ptrdiff_t* pitch) const { return PitchOf(Input(0), pitch); }
HRESULT CMMEffect::GetInputBPitch(std::ptrdiff_t* pitch) const { return PitchOf(Input(1), pitch); }
HRESULT CMMEffect::GetOutputPitch(std::ptrdiff_t* pitch) const { return PitchOf(frame_output_, pitch); }
// Width and height depend on the set-up, not on a current frame, so they can also be read outside
// WorkProc, for instance during GetDrawnArea.
HRESULT CMMEffect::GetWidth(LONG* width) const {
  if (!width) return E_POINTER;
  if (!IsSetUp()) return E_POINTER;
  *width = Width();
  return S_OK;
}
HRESULT CMMEffect::GetHeight(LONG* height) const {
  if (!height) return E_POINTER;
  if (!IsSetUp()) return E_POINTER;
  *height = Height();
  return S_OK;
}
HRESULT CMMEffect::GetInputCount(ULONG* count) const { return Answer(count, InputCount()); }
