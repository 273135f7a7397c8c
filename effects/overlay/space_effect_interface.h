// ISpaceEffect: the image overlay effect's dual interface. After the
// IDXEffect members come a get and a put for each property in DISPID order.
#pragma once
#include "dxt/transform.h"
#include "overlay/overlay_properties.h"

struct ISpaceEffect : IDXEffect {
  static constexpr IID iid = IID_ISpaceEffect;

#define STAMPORA_DECLARE_ACCESSORS(Name, dispid, field, T) \
  virtual HRESULT get_##Name(T* value) = 0;               \
  virtual HRESULT put_##Name(T value) = 0;
  STAMPORA_PROPERTIES(STAMPORA_DECLARE_ACCESSORS)
#undef STAMPORA_DECLARE_ACCESSORS
};
