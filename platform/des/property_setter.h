// The property setter: named values at times for one timeline object, handed
// to the effect, transition or generated source that the object stands for.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "com/object.h"
#include "des/timeline_interfaces.h"

namespace vs::des {

struct TimedValue {
  Variant value;
  REFERENCE_TIME time = 0;
  DWORD interp = DEXTERF_JUMP;
};

struct NamedProperty {
  std::u16string name;
  std::vector<TimedValue> values;
};

// The value of a property at `now`: before the first time the first value;
// between two values the earlier one, or the straight line to the later one
// when that one interpolates (numbers only; other types jump); after the last
// the last value. Interpolated values keep the later value's type.
Variant ValueAt(const std::vector<TimedValue>& values, REFERENCE_TIME now);

class CPropertySetter : public IPropertySetter {
 public:
  using Interfaces = vs::InterfaceList<IPropertySetter>;
  static HRESULT Create(IPropertySetter** out);

  HRESULT AddProp(DEXTER_PARAM param, DEXTER_VALUE* values) override;
  HRESULT GetProps(LONG* count, DEXTER_PARAM** params, DEXTER_VALUE** values) override;
  HRESULT FreeProps(LONG count, DEXTER_PARAM* params, DEXTER_VALUE* values) override;
  HRESULT ClearProps() override;
  HRESULT SetProps(IUnknown* target, REFERENCE_TIME now) override;

  const std::vector<NamedProperty>& Properties() const { return props_; }
  // The property of that name (case-insensitive), or null.
  const NamedProperty* Find(std::u16string_view name) const;

 private:
  std::vector<NamedProperty> props_;
};

// The concrete setter behind an interface pointer made by this layer, or null.
const CPropertySetter* AsPropertySetter(IPropertySetter* setter);

}  // namespace vs::des
