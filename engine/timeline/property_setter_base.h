// The small classes that hand a timeline object its parameters: each builds
// one new property setter, adds named values to it and attaches it to the
// object (replacing any setter the object had).
#pragma once
#include <string_view>
#include <vector>

#include "des/timeline_interfaces.h"

namespace vidrune {

class CPropertySetterBase {
 public:
  virtual ~CPropertySetterBase() = default;
  // Fetches the object's property list and drops it; changes nothing.
  virtual int32_t ReadProperties(IAMTimelineObj* object);
  // New setter with the one property (name, values), attached to object;
  // 1 on success, 0 when adding or attaching fails.
  virtual int32_t AttachProperty(IAMTimelineObj* object, const DEXTER_PARAM& param, DEXTER_VALUE* values);

 protected:
  // One property being collected for a new setter.
  struct Prop {
    std::u16string name;
    std::vector<DEXTER_VALUE> values;  // the builder owns the VARIANTs
  };
  // Adds every property in order to a new setter and attaches it; 1, or 0
  // when no setter could be made. A property the setter refuses is missing.
  static int32_t AttachAll(IAMTimelineObj* object, std::vector<Prop>& props);
  static Prop One(std::u16string_view name, const VARIANT& value);
  // A name of the shared property tables (ASCII).
  static Prop One(std::string_view name, const VARIANT& value);
  static VARIANT I4(LONG value);
  static VARIANT Int(INT value);
  static VARIANT R4(FLOAT value);
  static VARIANT R8(DOUBLE value);
};

// An 8-bit text in the system code page (UTF-8 here) as a new BSTR of its
// converted length.
BSTR AnsiToBstr(const char* text, int length);

}  // namespace vidrune
