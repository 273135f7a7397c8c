/*
 * Runs registry scripts forwards (true) and backwards (false) against a scoped registry and reads
 * the resulting keys back. One shared script mixes plain, NoRemove and ForceRemove keys, so the
 * registering test and the reversing test check the same text from both sides. Small inline
 * scripts cover Delete, syntax errors and a registry file that cannot be read. The fixture is
 * built anew for each test, so a test has to write any keys it expects to find.
 */
#include "com/registry_script.h"

#include <gtest/gtest.h>

#include "base/atomic_file.h"
#include "registry/registry.h"
#include "registry/scoped_registry.h"

namespace {

class RegistryScriptTest : public ::testing::Test {
 protected:
  // Turns a failed read into a marker text, so a missing key and a key with an empty value do not
  // look the same in a comparison.
  std::string Get(const std::string& key, const std::string& name = "") {
    std::string value;
    return vs::RegGetString(HKEY_CLASSES_ROOT, key, name, &value) == ERROR_SUCCESS ? value : "<missing>";
  }
  vs::ScopedRegistry registry_;
};

// Inside quotes, '' stands for one quote and %% for one percent sign, while %MODULE% is filled in
// from the replacements. The NoRemove keys are shared with other owners, and ForceRemove marks a
// key that belongs wholly to the script.
constexpr char kScript[] = R"(
HKCR
{
  Thing.Class = s 'Thing Class'
  {
    CLSID = s '{11111111-2222-3333-4444-555555555555}'
  }
  NoRemove CLSID
  {
    ForceRemove {11111111-2222-3333-4444-555555555555} = s 'Thing Class'
    {
      InprocServer32 = s '%MODULE%'
      {
        val ThreadingModel = s 'Apartment'
        val Count = d 42
      }
      'Quoted Name' = s 'it''s 100%% done'
    }
  }
  NoRemove Shared
  {
    Mine = s 'x'
  }
}
HKEY_CURRENT_USER
{
  Software
  {
    Vistrel = s 'user part'
  }
}
)";

TEST_F(RegistryScriptTest, RegistersKeysValuesAndReplacements) {
  // The quote in the path is deliberate: replaced text must not end the quoted string it is put
  // into.
  const vs::ScriptReplacement replacements[] = {{"MODULE", "/opt/it's here/Thing.so"}};
  ASSERT_EQ(vs::RunRegistryScript(kScript, true, replacements), S_OK);
  const std::string clsid = "CLSID\\{11111111-2222-3333-4444-555555555555}";
  EXPECT_EQ(Get("Thing.Class"), "Thing Class");
  EXPECT_EQ(Get("Thing.Class\\CLSID"), "{11111111-2222-3333-4444-555555555555}");
  EXPECT_EQ(Get(clsid + "\\InprocServer32"), "/opt/it's here/Thing.so");
  EXPECT_EQ(Get(clsid + "\\InprocServer32", "ThreadingModel"), "Apartment");
  EXPECT_EQ(Get(clsid + "\\Quoted Name"), "it's 100% done");
  HKEY key = nullptr;
  ASSERT_EQ(vs::RegOpenKey(HKEY_CLASSES_ROOT, clsid + "\\InprocServer32", &key), ERROR_SUCCESS);
  DWORD type = 0;
  std::string bytes;
  ASSERT_EQ(vs::RegQueryValue(key, "Count", &type, &bytes), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(type, REG_DWORD);
  // 42 is 0x2a, stored low byte first. The explicit length of 4 is needed because the literal
  // would otherwise end at its first zero byte.
  EXPECT_EQ(bytes, std::string("\x2a\0\0\0", 4));
  std::string user;
  EXPECT_EQ(vs::RegGetString(HKEY_CURRENT_USER, "Software\\Vistrel", "", &user), ERROR_SUCCESS);
  EXPECT_EQ(user, "user part");
}

TEST_F(RegistryScriptTest, ReverseRemovesOnlyWhatTheScriptOwns) {
  const vs::ScriptReplacement replacements[] = {{"MODULE", "/m.so"}};
  // Somebody else's data beside and below ours.
  ASSERT_EQ(vs::RegSetString(HKEY_CLASSES_ROOT, "Shared\\Theirs", "", "keep"), ERROR_SUCCESS);
  ASSERT_EQ(vs::RegSetString(HKEY_CLASSES_ROOT, "CLSID\\{99999999-2222-3333-4444-555555555555}", "", "keep"),
            ERROR_SUCCESS);
  ASSERT_EQ(vs::RunRegistryScript(kScript, true, replacements), S_OK);
  // Written after registration, so it is a subkey the script knows nothing about when it is
  // reversed.
  ASSERT_EQ(vs::RegSetString(HKEY_CLASSES_ROOT, "Thing.Class\\Extra", "", "added later"), ERROR_SUCCESS);
  ASSERT_EQ(vs::RunRegistryScript(kScript, false, replacements), S_OK);

  EXPECT_FALSE(vs::RegKeyExists(HKEY_CLASSES_ROOT, "CLSID\\{11111111-2222-3333-4444-555555555555}"));
  EXPECT_TRUE(vs::RegKeyExists(HKEY_CLASSES_ROOT, "CLSID"));  // NoRemove
  EXPECT_EQ(Get("CLSID\\{99999999-2222-3333-4444-555555555555}"), "keep");
  EXPECT_FALSE(vs::RegKeyExists(HKEY_CLASSES_ROOT, "Shared\\Mine"));
  EXPECT_EQ(Get("Shared\\Theirs"), "keep");
  // A plain key that still holds someone's subkey stays; its own subkeys go.
  EXPECT_TRUE(vs::RegKeyExists(HKEY_CLASSES_ROOT, "Thing.Class\\Extra"));
  EXPECT_FALSE(vs::RegKeyExists(HKEY_CLASSES_ROOT, "Thing.Class\\CLSID"));
  // Vistrel was the only thing below Software, so once it is removed the plain parent is empty and
  // goes too.
  EXPECT_FALSE(vs::RegKeyExists(HKEY_CURRENT_USER, "Software"));
}

TEST_F(RegistryScriptTest, DeleteFlagRemovesOnRegistration) {
  ASSERT_EQ(vs::RegSetString(HKEY_CLASSES_ROOT, "Old.Mapping\\Sub", "", "x"), ERROR_SUCCESS);
  ASSERT_EQ(vs::RunRegistryScript("HKCR { Delete Old.Mapping }", true), S_OK);
  EXPECT_FALSE(vs::RegKeyExists(HKEY_CLASSES_ROOT, "Old.Mapping"));
  // The key is already gone by now; reversing a Delete entry must still succeed.
  ASSERT_EQ(vs::RunRegistryScript("HKCR { Delete Old.Mapping }", false), S_OK);
}

TEST_F(RegistryScriptTest, MalformedScriptsWriteNothing) {
  // 4294967296 is 2^32, one more than a DWORD can hold. In "A { B }" with the outer brace left
  // open, A and B are complete before the error shows at the end of the text, so finding no A
  // means that nothing is written until the whole script has been parsed.
  const char* cases[] = {
      "HKCR { A = s 'unterminated }",
      "HKXX { A }",
      "HKCR { A = q 'bad type' }",
      "HKCR { A = d 12x }",
      "HKCR { A = d 4294967296 }",
      "HKCR { A { val = s 'x' } }",
      "HKCR { A = s '%UNKNOWN%' }",
      "HKCR { A\\B }",
      "HKCR { A { B }",
      "HKCR A",
  };
  for (const char* script : cases) {
    // No replacements are passed, which is what makes %UNKNOWN% an error.
    EXPECT_EQ(vs::RunRegistryScript(script, true), E_UNEXPECTED) << script;
    EXPECT_FALSE(vs::RegKeyExists(HKEY_CLASSES_ROOT, "A")) << script;
  }
}

TEST_F(RegistryScriptTest, RegistrationStopsAtTheFirstFailure) {
  // Overwriting the registry's own file makes the script's first access fail, so both directions
  // must pass on the registry's error code and not a syntax error.
  ASSERT_TRUE(vs::WriteFileAtomically(registry_.File(), "damaged"));
  EXPECT_EQ(vs::RunRegistryScript("HKCR { A = s 'x' }", true), HResultFromWin32(ERROR_BADDB));
  EXPECT_EQ(vs::RunRegistryScript("HKCR { A = s 'x' }", false), HResultFromWin32(ERROR_BADDB));
}

}  // namespace
