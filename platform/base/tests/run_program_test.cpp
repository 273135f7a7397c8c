#include "base/run_program.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "base/open_url.h"

namespace {

TEST(RunProgram, ExitCodesAndOutput) {
  vs::ProgramResult r = vs::RunProgram({"printf", "%s|%s", "one arg with spaces", "it's"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.output, "one arg with spaces|it's");  // arguments reach it unchanged, no shell between
  EXPECT_EQ(vs::RunProgram({"false"}).exit_code, 1);
  r = vs::RunProgram({"ls", "/definitely/not/here"});
  EXPECT_NE(r.exit_code, 0);
  EXPECT_FALSE(r.output.empty());  // stderr is collected too
  EXPECT_EQ(vs::RunProgram({"/no/such/program"}).exit_code, -1);
  EXPECT_EQ(vs::RunProgram({}).exit_code, -1);
}

// Waits (wide bound: a loaded machine) until the file has the text.
std::string WaitForText(const std::filesystem::path& path) {
  for (int i = 0; i < 1000; ++i) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    if (!text.str().empty() && text.str().back() == '\n') return text.str();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return std::string();
}

struct Scratch {
  Scratch() {
    dir = std::filesystem::temp_directory_path() / ("vs_start_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
  }
  ~Scratch() { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
};

// Started programs get their arguments as they are: shell syntax in an
// argument is never run.
TEST(StartProgram, ArgumentsReachTheProgramUnchanged) {
  Scratch s;
  const std::string out = (s.dir / "out").string(), planted = (s.dir / "planted").string();
  const std::string hostile = "a; touch " + planted + " $(touch " + planted + ")";
  ASSERT_TRUE(vs::StartProgram({"sh", "-c", "printf '%s\\n' \"$1\" > \"$2\"", "sh", hostile, out}));
  EXPECT_EQ(WaitForText(out), hostile + "\n");
  EXPECT_FALSE(std::filesystem::exists(planted));
  EXPECT_FALSE(vs::StartProgram({"/no/such/program"}));
  EXPECT_FALSE(vs::StartProgram({}));
}

// The desktop opener is given one argument; addresses other than http(s)
// and documents that do not exist never reach it.
TEST(OpenUrl, OnlyWebAddressesAndExistingDocumentsReachTheOpener) {
  Scratch s;
  const std::filesystem::path opener = s.dir / "opener", out = s.dir / "out";
  {
    std::ofstream script(opener);
    script << "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> '" << out.string() << "'\n";
  }
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  setenv("VISTREL_DESKTOP_OPENER", opener.c_str(), 1);
  const std::string planted = (s.dir / "planted").string();
  const std::string url = "https://example.test/a?b=$(touch${IFS}" + planted + ")&c=`id`;x|y";
  EXPECT_TRUE(vs::OpenUrl(url));
  EXPECT_EQ(WaitForText(out), "1|" + url + "\n");
  for (const char* refused : {"file:///etc/passwd", "--help", "javascript:alert(1)", "", "http://"})
    EXPECT_FALSE(vs::OpenUrl(refused)) << refused;
  std::filesystem::remove(out);
  const std::string help = (s.dir / "Vistrel_Help.html").string();
  std::ofstream(help) << "help";
  EXPECT_TRUE(vs::OpenDocument(help));
  EXPECT_EQ(WaitForText(out), "1|" + help + "\n");
  EXPECT_FALSE(vs::OpenDocument((s.dir / "missing.html").string()));
  EXPECT_FALSE(vs::OpenDocument("relative/help.html"));
  unsetenv("VISTREL_DESKTOP_OPENER");
  EXPECT_FALSE(std::filesystem::exists(planted));
}

}  // namespace
