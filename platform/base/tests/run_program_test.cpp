#include "base/run_program.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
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

// A running program's output is followed up to its marker line; what comes
// after stays in the pipe for the caller, and an output without the marker
// answers empty with everything it held in the transcript.
TEST(StartProgramWithOutput, OutputReadUntilTheMarkerLine) {
  struct Case {
    const char* script;
    const char* marker;
    const char* found;
    const char* transcript;
    const char* rest;
  } cases[] = {
      {"echo one; echo 'ready /w x'; echo after", "ready ", "/w x", "one\nready /w x\n", "after\n"},
      {"printf 'a\\nready 1\\nready 2\\n'", "ready ", "1", "a\nready 1\n", "ready 2\n"},
      {"printf 'x\\nready at end'", "ready ", "at end", "x\nready at end", ""},
      {"echo one; echo two", "ready ", "", "one\ntwo\n", ""},
      {"echo 'not ready here'", "ready ", "", "not ready here\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const vs::RunningProgram child = vs::StartProgramWithOutput({"sh", "-c", c.script});
    ASSERT_GT(child.pid, 0);
    std::FILE* from = fdopen(child.output, "r");
    std::string transcript;
    EXPECT_EQ(vs::ReadUntilMarker(from, c.marker, &transcript), c.found);
    EXPECT_EQ(transcript, c.transcript);
    std::string rest;
    for (int ch; (ch = std::fgetc(from)) != EOF;) rest += static_cast<char>(ch);
    EXPECT_EQ(rest, c.rest);
    std::fclose(from);
    int status = 0;
    waitpid(child.pid, &status, 0);
  }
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
