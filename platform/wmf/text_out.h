// Text out-parameters of the profile interfaces: with a null buffer the
// length (characters with the terminator) is given; with a buffer of
// *length characters the text is copied, E_INVALIDARG when it is too small.
#pragma once
#include <cstring>
#include <string>

#include "com/hresult.h"

namespace vs::wmf {

template <class Length>
HRESULT CopyTextOut(const std::u16string& text, char16_t* buffer, Length* length) {
  if (!length) return E_POINTER;
  const auto needed = static_cast<Length>(text.size() + 1);
  if (!buffer) {
    *length = needed;
    return S_OK;
  }
  if (*length < needed) {
    *length = needed;
    return E_INVALIDARG;
  }
  std::memcpy(buffer, text.c_str(), std::size_t(needed) * sizeof(char16_t));
  *length = needed;
  return S_OK;
}

}  // namespace vs::wmf
