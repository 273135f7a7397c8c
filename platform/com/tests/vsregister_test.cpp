// The registration tool, run as a separate program against a private registry.
#include <gtest/gtest.h>

#include <fstream>

#include "base/atomic_file.h"
#include "base/run_program.h"
#include "com/guid.h"
#include "registry/registry.h"
#include "registry/scoped_registry.h"
#include "test_server_interfaces.h"

namespace {

using Outcome = vs::ProgramResult;

// Prepends the tool's path, so the tests list just the arguments. Run reports failures on stderr
// and the tests look for them in output, so RunProgram has to capture that stream too.
Outcome RunTool(std::vector<std::string> args) {
  args.insert(args.begin(), std::string(VISTREL_PROGRAM_DIR) + "/vsregister");
  return vs::RunProgram(args);
}

class VsRegisterTest : public ::testing::Test {
 protected:
  std::string ClassKey() const { return "CLSID\\" + GuidToString(CLSID_TestCounter); }
  // gtest builds a new fixture for each test, so one test's registrations must not reach the next.
  // The tool's process and the Reg calls made here have to see this same registry.
  vs::ScopedRegistry registry_;
};

TEST_F(VsRegisterTest, RegistersAndUnregisters) {
  Outcome out = RunTool({VISTREL_TEST_SERVER});
  EXPECT_EQ(out.exit_code, 0) << out.output;
  std::string module;
  // The empty value name asks for the key's default value, where COM keeps the server's path.
  ASSERT_EQ(vs::RegGetString(HKEY_CLASSES_ROOT, ClassKey() + "\\InprocServer32", "", &module), ERROR_SUCCESS);
  EXPECT_EQ(module, VISTREL_TEST_SERVER);
  out = RunTool({"-u", VISTREL_TEST_SERVER});
  EXPECT_EQ(out.exit_code, 0) << out.output;
  EXPECT_FALSE(vs::RegKeyExists(HKEY_CLASSES_ROOT, ClassKey()));
}

TEST_F(VsRegisterTest, FailuresSayWhatIsWrong) {
  const std::string text = registry_.Folder().File("text.so");
  { std::ofstream(text) << "not a library"; }
  struct Case {
    const char* what;
    std::vector<std::string> args;
    // 2 means the command line was wrong and no module was run; 1 means at least one module
    // failed.
    int exit_code;
    const char* message;
  } cases[] = {
      {"no arguments", {}, 2, "usage"},
      {"unknown option", {"-x", VISTREL_TEST_SERVER}, 2, "unknown option"},
      {"missing module", {registry_.Folder().File("absent.so")}, 1, "no such module"},
      {"not a library", {text}, 1, "cannot load"},
      {"no entry point", {std::string(VISTREL_TEST_DIR) + "/NoEntry.so"}, 1, "not a self-registering module"},
  };
  for (const auto& c : cases) {
    Outcome out = RunTool(c.args);
    EXPECT_EQ(out.exit_code, c.exit_code) << c.what << ": " << out.output;
    EXPECT_NE(out.output.find(c.message), std::string::npos) << c.what << ": " << out.output;
  }
  // One bad module among good ones still fails the run, and the good ones are done.
  Outcome out = RunTool({registry_.Folder().File("absent.so"), VISTREL_TEST_SERVER});
  // With the bad module first, this also pins the order in main's loop: written as ok && Run(...),
  // it would skip the second module.
  EXPECT_EQ(out.exit_code, 1);
  EXPECT_TRUE(vs::RegKeyExists(HKEY_CLASSES_ROOT, ClassKey()));
}

TEST_F(VsRegisterTest, DamagedRegistryIsExplainedAndKept) {
  ASSERT_TRUE(vs::WriteFileAtomically(registry_.File(), "vistrel-registry 1\n[HKEY_CLASSES_ROOT]\n"));
  for (bool unregister : {false, true}) {
    std::vector<std::string> args{VISTREL_TEST_SERVER};
    if (unregister) args.insert(args.begin(), "-u");
    Outcome out = RunTool(args);
    EXPECT_EQ(out.exit_code, 1) << out.output;
    EXPECT_NE(out.output.find("damaged"), std::string::npos) << out.output;
    // Meaning's text for ERROR_BADDB holds no path; the extra line Run prints from
    // RegistryLastError is where the file can be named.
    EXPECT_NE(out.output.find(registry_.File()), std::string::npos) << out.output;
  }
  std::string bytes;
  vs::ReadWholeFile(registry_.File(), bytes);
  // A failed run must leave the file byte for byte as it was, in both directions.
  EXPECT_EQ(bytes, "vistrel-registry 1\n[HKEY_CLASSES_ROOT]\n");
}

}  // namespace
