/*
 * Steps through a filter's pin enumerator one pin at a time and returns the first whose reported
 * direction matches.
 */
#include "dshow/pin_lookup.h"

namespace vs::dshow {

ComPtr<IPin> FirstPin(IBaseFilter* filter, PIN_DIRECTION direction) {
  ComPtr<IEnumPins> pins;
  if (!filter || FAILED(filter->EnumPins(pins.Put())) || !pins) return nullptr;
  IPin* pin = nullptr;
  while (pins->Next(1, &pin, nullptr) == S_OK) {
    // Adopt takes over the reference Next handed out, so a pin passed over is released on each
    // turn.
    ComPtr<IPin> held = ComPtr<IPin>::Adopt(pin);
    PIN_DIRECTION found;
    if (SUCCEEDED(held->QueryDirection(&found)) && found == direction) return held;
  }
  return nullptr;
}

}  // namespace vs::dshow
