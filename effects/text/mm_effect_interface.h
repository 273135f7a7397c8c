// IMMEffect: the caption effect's dual interface. After the IDXEffect members
// come a get and a put for each property in DISPID order (1 Type ... 17
// Framerate; the list is in mm_effect_properties.h). Duration is the effect's
// own length in milliseconds, distinct from IDXEffect's Duration in seconds.
#pragma once
#include "dxt/transform.h"
#include "text/mm_effect_properties.h"

struct IMMEffect : IDXEffect {
  static constexpr IID iid = IID_IMMEffect;
  using IDXEffect::get_Duration;
  using IDXEffect::put_Duration;

#define MM_EFFECT_MEMBERS(Name, Type, field, dispid) \
  virtual HRESULT get_##Name(Type* value) = 0;       \
  virtual HRESULT put_##Name(Type value) = 0;
  MM_EFFECT_PROPERTIES(MM_EFFECT_MEMBERS)
#undef MM_EFFECT_MEMBERS
};
