// Boxwright.so as an in-process server: registration into a private registry,
// creation by CLSID, and unregistration.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/dynlib.h"
#include "com/creation.h"
#include "com/ptr.h"
#include "contract/mp4_writer.h"
#include "dshow/control.h"
#include "dshow/interfaces.h"
#include "proppage/property_page.h"
#include "registry/registry.h"
#include "registry/scoped_registry.h"
#include "testing/module_registration.h"

namespace {

constexpr CLSID kWriter = CLSID_Mpeg4MuxWriter;
const std::string kClassKey = "CLSID\\" + GuidToString(kWriter);
// The entry in the media graph's filter category.
const std::string kFilterKey = "CLSID\\{083863F1-70DE-11D0-BD40-00A0C911CE86}\\Instance\\" + GuidToString(kWriter);

TEST(BoxwrightModule, RegistersAndIsCreatedByClsid) {
  // Comes first so that it is destroyed last, after the module and the interface pointers, even
  // when an assertion leaves the test early.
  vs::ScopedRegistry registry;
  vs::DynamicLibrary module;
  const std::string path = std::string(VISTREL_PROGRAM_DIR) + "/Boxwright.so";
  ASSERT_TRUE(module.Open(path)) << module.Error();
  auto reg = module.Function<DllRegisterServerFn>("DllRegisterServer");
  auto unreg = module.Function<DllUnregisterServerFn>("DllUnregisterServer");
  ASSERT_TRUE(reg && unreg);

  ComPtr<IBaseFilter> filter;
  // Shows that the private registry starts without the class, so the later success must come from
  // the registration done here.
  EXPECT_EQ(CoCreateInstance(kWriter, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, filter.PutVoid()),
            REGDB_E_CLASSNOTREG);
  ASSERT_EQ(reg(), S_OK);
  ASSERT_EQ(reg(), S_OK);  // twice leaves one set of keys
  std::string value;
  ASSERT_EQ(vs::RegGetString(HKEY_CLASSES_ROOT, kClassKey + "\\InprocServer32", "", &value), 0);
  EXPECT_NE(value.find("Boxwright.so"), std::string::npos);
  ASSERT_EQ(vs::RegGetString(HKEY_CLASSES_ROOT, kFilterKey, "FriendlyName", &value), 0);
  EXPECT_EQ(value, kMpeg4MuxWriterName);
  ASSERT_EQ(vs::RegGetString(HKEY_CLASSES_ROOT, kFilterKey, "CLSID", &value), 0);
  EXPECT_EQ(value, GuidToString(kWriter));
  EXPECT_EQ(vs::RegSubkeyNames(HKEY_CLASSES_ROOT, kFilterKey + "\\Pins"),
            (std::vector<std::string>{"Input0", "Input1"}));

  ASSERT_EQ(CoCreateInstance(kWriter, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, filter.PutVoid()), S_OK);
  ComPtr<IEnumPins> pins;
  ASSERT_EQ(filter->EnumPins(pins.Put()), S_OK);
  std::vector<std::u16string> names;
  IPin* pin = nullptr;
  ULONG got = 0;
  // The enumerator hands out one pin at a time with a reference that belongs to this loop, so each
  // pin has to be released before the next is fetched.
  while (pins->Next(1, &pin, &got) == S_OK && got == 1) {
    PIN_INFO info{};
    pin->QueryPinInfo(&info);
    EXPECT_EQ(info.dir, PINDIR_INPUT);
    names.emplace_back(info.achName);
    // The pin information carries a reference to the owning filter; keeping it would hold the
    // filter alive past the release below.
    if (info.pFilter) info.pFilter->Release();
    pin->Release();
  }
  EXPECT_EQ(names, (std::vector<std::u16string>{u"Input0", u"Input1"}));
  ComPtr<IFileSinkFilter> sink;
  EXPECT_EQ(filter->QueryInterface(IID_IFileSinkFilter, sink.PutVoid()), S_OK);
  CLSID clsid{};
  EXPECT_EQ(filter->GetClassID(&clsid), S_OK);
  EXPECT_EQ(clsid, kWriter);
  // All interface pointers are dropped while the module is still loaded, since releasing them runs
  // code inside it.
  sink = nullptr;
  pins = nullptr;
  filter = nullptr;

  ASSERT_EQ(unreg(), S_OK);
  // Both the class key and the filter category entry must go; an entry left in the category would
  // still list a filter that cannot be created.
  EXPECT_FALSE(vs::RegKeyExists(HKEY_CLASSES_ROOT, kClassKey));
  EXPECT_FALSE(vs::RegKeyExists(HKEY_CLASSES_ROOT, kFilterKey));
}

// The property page is registered with the writer by the registration
// tool: a class of its own, not a filter.
TEST(BoxwrightModule, RegistersThePropertyPageAsAClassOnly) {
  vs::ScopedRegistry registry;
  const std::string page_key = "CLSID\\" + GuidToString(CLSID_Mpeg4MuxPropertyPage);
  // The place where the page would appear if it had been registered as a filter; the test checks
  // that this key is absent.
  const std::string page_filter_key =
      "CLSID\\{083863F1-70DE-11D0-BD40-00A0C911CE86}\\Instance\\" + GuidToString(CLSID_Mpeg4MuxPropertyPage);
  ASSERT_TRUE(vs::testing::RegisterProgramModule("Boxwright.so"));
  std::string value;
  ASSERT_EQ(vs::RegGetString(HKEY_CLASSES_ROOT, page_key, "", &value), 0);
  EXPECT_EQ(value, kMpeg4MuxPropertyPageName);
  ASSERT_EQ(vs::RegGetString(HKEY_CLASSES_ROOT, page_key + "\\InprocServer32", "", &value), 0);
  // Compares the files rather than the strings, so a different spelling of the same path still
  // passes.
  EXPECT_TRUE(std::filesystem::equivalent(value, std::string(VISTREL_PROGRAM_DIR) + "/Boxwright.so")) << value;
  EXPECT_FALSE(vs::RegKeyExists(HKEY_CLASSES_ROOT, page_filter_key));
  EXPECT_TRUE(vs::RegKeyExists(HKEY_CLASSES_ROOT, kFilterKey)) << "the writer is registered as a filter";

  ComPtr<IPropertyPage> page;
  ASSERT_EQ(
      CoCreateInstance(CLSID_Mpeg4MuxPropertyPage, nullptr, CLSCTX_INPROC_SERVER, IID_IPropertyPage, page.PutVoid()),
      S_OK);
  // Released before the module is unregistered, so no live object from it remains in this test.
  page = nullptr;

  const std::string folder = VISTREL_PROGRAM_DIR;
  // Unregistration runs in a separate program, and its effect is then read from this process, so
  // the private registry has to be visible to both. One call must remove the page and the writer
  // together.
  ASSERT_EQ(vs::RunProgram({folder + "/vsregister", "-u", folder + "/Boxwright.so"}).exit_code, 0);
  EXPECT_FALSE(vs::RegKeyExists(HKEY_CLASSES_ROOT, page_key));
  EXPECT_FALSE(vs::RegKeyExists(HKEY_CLASSES_ROOT, kClassKey));
}

}  // namespace
