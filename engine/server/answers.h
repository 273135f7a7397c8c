// How the engine's members answer: S_OK with the outcome in the retval (1 done,
// 0 failed), E_POINTER when the caller gave nowhere to put it.
#pragma once
#include "com/hresult.h"

namespace vidrune {

template <class T>
HRESULT Answer(T* out, T value) {
  if (!out) return E_POINTER;
  *out = value;
  return S_OK;
}

// The answer of a member whose work is not available: 0 (or the type's zero).
template <class T>
HRESULT AnswerFailure(T* out) {
  return Answer(out, T{});
}

}  // namespace vidrune
