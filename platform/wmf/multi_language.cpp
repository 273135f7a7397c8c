// Locale identifiers to RFC 1766 language names, for labelling streams.
#include "com/creation.h"
#include "com/object.h"
#include "com/server.h"
#include "wmf/wm_interfaces.h"

namespace vs::wmf {

namespace {
struct LocaleName {
  LCID locale;
  const char16_t* name;
};

// The search runs top to bottom and compares the whole identifier, so a regional variant that is
// not listed (say 0x0c07) is refused rather than mapped to its base language. Two identifiers may
// share one name, as 0x0c0a and 0x040a both do with "es".
constexpr LocaleName kLocales[] = {
    {0x0409, u"en-us"}, {0x0809, u"en-gb"}, {0x0c09, u"en-au"}, {0x1009, u"en-ca"}, {0x0412, u"ko"},
    {0x0411, u"ja"},    {0x0804, u"zh-cn"}, {0x0404, u"zh-tw"}, {0x0407, u"de"},    {0x040c, u"fr"},
    {0x0410, u"it"},    {0x0c0a, u"es"},    {0x040a, u"es"},    {0x0416, u"pt-br"}, {0x0816, u"pt"},
    {0x0419, u"ru"},    {0x0413, u"nl"},    {0x041d, u"sv"},    {0x0415, u"pl"},    {0x041e, u"th"},
};

class CMultiLanguage : public IMultiLanguage {
 public:
  using Interfaces = InterfaceList<IMultiLanguage>;
  HRESULT GetRfc1766FromLcid(LCID locale, BSTR* name) override {
    if (!name) return E_POINTER;
    *name = nullptr;
    for (const auto& entry : kLocales) {
      if (entry.locale == locale) {
        *name = SysAllocString(entry.name);
        // The caller owns the string and frees it with SysFreeString; a null here can only mean
        // that the allocation failed.
        return *name ? S_OK : E_OUTOFMEMORY;
      }
    }
    return E_INVALIDARG;
  }
};

const ClassEntry kClasses[] = {{CLSID_CMultiLanguage, &CreateObject<CMultiLanguage>, {}}};
// Built on the first call, so nothing depends on the order in which static objects are
// constructed.
ComServer& Classes() {
  static ComServer server(kClasses);
  return server;
}
}  // namespace

void RegisterMultiLanguage() {
  RegisterBuiltinClass(CLSID_CMultiLanguage,
                       [](REFCLSID clsid, REFIID iid, void** object) { return Classes().GetClassObject(clsid, iid, object); });
}

}  // namespace vs::wmf
