// Conversions of property values as the effect plug-ins receive them from the
// editing services' property setter into what they store.
#pragma once
#include <string>

#include "com/variant.h"

namespace effect_values {

// A colour or packed word sent as a double: truncated toward zero and kept as
// its low 32 bits (values up to 0xFFFFFFFF arrive "as unsigned"); NaN,
// infinities and values beyond the 64-bit range give 0.
LONG TruncateToLong(DOUBLE value);

// At most max_units UTF-16 units of text, up to its first zero unit, never
// ending in the first half of a surrogate pair.
std::u16string LimitText(const char16_t* text, std::size_t length, std::size_t max_units);

// The string (up to its first zero unit) a VARIANT carries whatever its type
// tag: a BSTR (also under the tag VT_VARIANT, as the editing services'
// property setter sends it, or by reference), empty for VT_EMPTY and VT_NULL,
// and the written form of a number or boolean. DISP_E_TYPEMISMATCH for objects and arrays, which carry
// no text.
HRESULT TextOfVariant(const VARIANT& value, std::u16string* text);

// A string property as a getter answers it: a VARIANT of type BSTR holding
// a new copy, which the caller frees. E_POINTER for a null value.
HRESULT TextToVariant(const std::u16string& text, VARIANT* value);

// A string property as a setter keeps it: the text of the VARIANT whatever
// its tag (TextOfVariant), cut to max_units; text is left as it was on a
// failure.
HRESULT TextFromVariant(const VARIANT& value, std::size_t max_units, std::u16string* text);

}  // namespace effect_values
