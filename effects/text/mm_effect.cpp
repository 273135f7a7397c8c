#include "text/mm_effect.h"

#include "com/dispatch_table.h"
#include "text/property_values.h"
#include "text/standard_renderer.h"

namespace {

using vs::DispGet;
using vs::DispPut;
using namespace mmfx;

// The properties by name, found before the IDXEffect members, so "Duration"
// is the effect's own milliseconds, never the base's seconds.
const vs::DispatchTable<IMMEffect>& Members() {
  using DurationGet = HRESULT (IMMEffect::*)(LONG*);
  using DurationPut = HRESULT (IMMEffect::*)(LONG);
  static const vs::DispatchTable<IMMEffect> table{{
      DispGet<&IMMEffect::get_Type>("Type", DISPID_MM_TYPE),
      DispPut<&IMMEffect::put_Type>("Type", DISPID_MM_TYPE),
      DispGet<&IMMEffect::get_Text>("Text", DISPID_MM_TEXT),
      DispPut<&IMMEffect::put_Text>("Text", DISPID_MM_TEXT),
      DispGet<&IMMEffect::get_Font>("Font", DISPID_MM_FONT),
      DispPut<&IMMEffect::put_Font>("Font", DISPID_MM_FONT),
      DispGet<&IMMEffect::get_FontSize>("FontSize", DISPID_MM_FONTSIZE),
      DispPut<&IMMEffect::put_FontSize>("FontSize", DISPID_MM_FONTSIZE),
      DispGet<&IMMEffect::get_FontColor>("FontColor", DISPID_MM_FONTCOLOR),
      DispPut<&IMMEffect::put_FontColor>("FontColor", DISPID_MM_FONTCOLOR),
      DispGet<&IMMEffect::get_Bold>("Bold", DISPID_MM_BOLD),
      DispPut<&IMMEffect::put_Bold>("Bold", DISPID_MM_BOLD),
      DispGet<&IMMEffect::get_Underline>("Underline", DISPID_MM_UNDERLINE),
      DispPut<&IMMEffect::put_Underline>("Underline", DISPID_MM_UNDERLINE),
      DispGet<&IMMEffect::get_BoxLineColor>("BoxLineColor", DISPID_MM_BOXLINECOLOR),
      DispPut<&IMMEffect::put_BoxLineColor>("BoxLineColor", DISPID_MM_BOXLINECOLOR),
      DispGet<&IMMEffect::get_BoxFillColor>("BoxFillColor", DISPID_MM_BOXFILLCOLOR),
      DispPut<&IMMEffect::put_BoxFillColor>("BoxFillColor", DISPID_MM_BOXFILLCOLOR),
      DispGet<&IMMEffect::get_left>("left", DISPID_MM_LEFT),
      DispPut<&IMMEffect::put_left>("left", DISPID_MM_LEFT),
      DispGet<&IMMEffect::get_top>("top", DISPID_MM_TOP),
      DispPut<&IMMEffect::put_top>("top", DISPID_MM_TOP),
      DispGet<&IMMEffect::get_right>("right", DISPID_MM_RIGHT),
      DispPut<&IMMEffect::put_right>("right", DISPID_MM_RIGHT),
      DispGet<&IMMEffect::get_bottom>("bottom", DISPID_MM_BOTTOM),
      DispPut<&IMMEffect::put_bottom>("bottom", DISPID_MM_BOTTOM),
      DispGet<&IMMEffect::get_HorzAlign>("HorzAlign", DISPID_MM_HORZALIGN),
      DispPut<&IMMEffect::put_HorzAlign>("HorzAlign", DISPID_MM_HORZALIGN),
      DispGet<&IMMEffect::get_VertAlign>("VertAlign", DISPID_MM_VERTALIGN),
      DispPut<&IMMEffect::put_VertAlign>("VertAlign", DISPID_MM_VERTALIGN),
      DispGet<static_cast<DurationGet>(&IMMEffect::get_Duration)>("Duration", DISPID_MM_DURATION),
      DispPut<static_cast<DurationPut>(&IMMEffect::put_Duration)>("Duration", DISPID_MM_DURATION),
      DispGet<&IMMEffect::get_Framerate>("Framerate", DISPID_MM_FRAMERATE),
      DispPut<&IMMEffect::put_Framerate>("Framerate", DISPID_MM_FRAMERATE),
  }};
  return table;
}

template <class T>
HRESULT Answer(T* out, T value) {
  if (!out) return E_POINTER;
  *out = value;
  return S_OK;
}

HRESULT Store(LONG* field, LONG value) {
  *field = value;
  return S_OK;
}

}  // namespace

CMMEffect::CMMEffect() {
  UseDispatchTable(Members(), static_cast<IMMEffect*>(this));
}

CMMEffect::~CMMEffect() = default;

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

HRESULT CMMEffect::CreateRenderer(std::u16string_view name) {
  if (renderer_) return S_FALSE;
  renderer_.reset(new (std::nothrow) CStandardRenderer(this, name.empty() ? u"Standard" : name));
  return renderer_ ? S_OK : E_OUTOFMEMORY;
}

HRESULT CMMEffect::SetupRenderer() {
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

void CMMEffect::ReplaceRenderer(std::unique_ptr<CEffectRenderer> renderer) {
  ReleaseRenderer();
  renderer_ = std::move(renderer);
}

HRESULT CMMEffect::OnSetup() {
  HRESULT hr = SetupRenderer();
  return FAILED(hr) ? hr : S_OK;  // a renderer's warning does not fail the set-up
}

HRESULT CMMEffect::WorkProc(const DXFrame* inputs, ULONG input_count, DXFrame* output) {
  if (!renderer_) return E_POINTER;
  frame_inputs_ = inputs;
  frame_input_count_ = input_count;
  frame_output_ = output;
  const LONG t = static_cast<LONG>(Progress() * 1000.0f);
  HRESULT hr = renderer_->Render(t);
  frame_inputs_ = nullptr;
  frame_input_count_ = 0;
  frame_output_ = nullptr;
  return hr;
}

const DXFrame* CMMEffect::Input(ULONG index) const {
  return frame_inputs_ && index < frame_input_count_ ? &frame_inputs_[index] : nullptr;
}

// --- properties ---

HRESULT CMMEffect::get_Type(LONG* value) { return Answer(value, props_.type); }
HRESULT CMMEffect::put_Type(LONG value) { return Store(&props_.type, value); }

HRESULT CMMEffect::get_Text(VARIANT* value) {
  if (!value) return E_POINTER;
  VariantInit(value);
  value->bstrVal = vs::AllocBstr(props_.text);
  if (!value->bstrVal) return E_OUTOFMEMORY;
  value->vt = VT_BSTR;
  return S_OK;
}
HRESULT CMMEffect::put_Text(VARIANT value) {
  std::u16string text;
  HRESULT hr = TextOfVariant(value, &text);
  if (FAILED(hr)) return hr;
  props_.text = LimitText(text.data(), text.size(), kMaxTextUnits);
  return S_OK;
}

HRESULT CMMEffect::get_Font(BSTR* value) {
  if (!value) return E_POINTER;
  *value = vs::AllocBstr(props_.font);
  return *value ? S_OK : E_OUTOFMEMORY;
}
HRESULT CMMEffect::put_Font(BSTR value) {
  props_.font = LimitText(value, SysStringLen(value), kMaxFontUnits);
  return S_OK;
}

HRESULT CMMEffect::get_FontSize(LONG* value) { return Answer(value, props_.font_size); }
HRESULT CMMEffect::put_FontSize(LONG value) { return Store(&props_.font_size, value); }
HRESULT CMMEffect::get_FontColor(DOUBLE* value) { return Answer(value, DOUBLE(props_.font_color)); }
HRESULT CMMEffect::put_FontColor(DOUBLE value) { return Store(&props_.font_color, TruncateToLong(value)); }
HRESULT CMMEffect::get_Bold(LONG* value) { return Answer(value, props_.bold); }
HRESULT CMMEffect::put_Bold(LONG value) { return Store(&props_.bold, value); }
HRESULT CMMEffect::get_Underline(LONG* value) { return Answer(value, props_.underline); }
HRESULT CMMEffect::put_Underline(LONG value) { return Store(&props_.underline, value); }
HRESULT CMMEffect::get_BoxLineColor(DOUBLE* value) { return Answer(value, DOUBLE(props_.box_line_color)); }
HRESULT CMMEffect::put_BoxLineColor(DOUBLE value) { return Store(&props_.box_line_color, TruncateToLong(value)); }
HRESULT CMMEffect::get_BoxFillColor(DOUBLE* value) { return Answer(value, DOUBLE(props_.box_fill_color)); }
HRESULT CMMEffect::put_BoxFillColor(DOUBLE value) { return Store(&props_.box_fill_color, TruncateToLong(value)); }
HRESULT CMMEffect::get_left(LONG* value) { return Answer(value, props_.left); }
HRESULT CMMEffect::put_left(LONG value) { return Store(&props_.left, value); }
HRESULT CMMEffect::get_top(LONG* value) { return Answer(value, props_.top); }
HRESULT CMMEffect::put_top(LONG value) { return Store(&props_.top, value); }
HRESULT CMMEffect::get_right(LONG* value) { return Answer(value, props_.right); }
HRESULT CMMEffect::put_right(LONG value) { return Store(&props_.right, value); }
HRESULT CMMEffect::get_bottom(LONG* value) { return Answer(value, props_.bottom); }
HRESULT CMMEffect::put_bottom(LONG value) { return Store(&props_.bottom, value); }
HRESULT CMMEffect::get_HorzAlign(LONG* value) { return Answer(value, props_.horz_align); }
HRESULT CMMEffect::put_HorzAlign(LONG value) { return Store(&props_.horz_align, value); }
HRESULT CMMEffect::get_VertAlign(LONG* value) { return Answer(value, props_.vert_align); }
HRESULT CMMEffect::put_VertAlign(LONG value) { return Store(&props_.vert_align, value); }
HRESULT CMMEffect::get_Duration(LONG* value) { return Answer(value, props_.duration); }
HRESULT CMMEffect::put_Duration(LONG value) { return Store(&props_.duration, value); }
HRESULT CMMEffect::get_Framerate(LONG* value) { return Answer(value, props_.framerate); }
HRESULT CMMEffect::put_Framerate(LONG value) { return Store(&props_.framerate, value); }

// --- renderer host ---

namespace {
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
