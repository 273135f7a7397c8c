// The ledger of exports under way: what an export of a process that died
// left is removed, and nothing else (a live export's files, the user's
// files of like names, files older than that export, links).
#include "ui/export/partial_export_ledger.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <set>

namespace fs = std::filesystem;

namespace {

class Ledger : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vs-ledger-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    out_ = root_ / "Desktop";
    fs::create_directories(out_);
  }
  void TearDown() override { fs::remove_all(root_); }

  std::string Make(const std::string& name, const std::string& text = "data") {
    const std::string path = (out_ / name).string();
    std::ofstream(path) << text;
    return path;
  }
  // An export of another process that then ended without a word: its
  // partial file reserved and noted, as the encode driver does.
  void ExportOfADeadProcess(const std::string& name) {
    const std::string path = (out_ / name).string();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
      _exit(fd >= 0 && ledger_.Add(path, fd) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::set<std::string> Names() {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(out_)) names.insert(e.path().filename().string());
    return names;
  }

  fs::path root_, out_;
  PartialExportLedger ledger_{(fs::path(fs::temp_directory_path()) / "unused").string()};
};

TEST_F(Ledger, WriterWorkFileNames) {
  for (const char* name : {".boxwright-abc123", ".boxwright-XXXXXX", ".boxwright-0a1B2c"})
    EXPECT_TRUE(PartialExportLedger::IsWriterWorkFileName(name)) << name;
  for (const char* name : {".boxwright-abc12", ".boxwright-abc1234", "boxwright-abc123", ".boxwright-abc 12",
                           ".boxwright-abc12.", ".Boxwright-abc123", ".boxwright-ab/123"})
    EXPECT_FALSE(PartialExportLedger::IsWriterWorkFileName(name)) << name;
  EXPECT_NE(PartialExportLedger::ProcessStartTime(getpid()), 0u);
  EXPECT_EQ(PartialExportLedger::ProcessStartTime(0), 0u);
}

TEST_F(Ledger, OnlyWhatAnExportOfAGoneProcessMadeIsRemoved) {
  ledger_ = PartialExportLedger((root_ / "state" / "partial-exports").string());
  // Older than the dead export: it was not that export's.
  const std::string older = Make(".boxwright-old001");
  const timeval past[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
  ASSERT_EQ(utimes(older.c_str(), past), 0);
  ExportOfADeadProcess("Output.partial.MP4");
  ExportOfADeadProcess("Replaced.partial.MP4");
  // The user put a file of their own under the second name meanwhile.
  Make("mine.tmp", "the user's");
  fs::rename(out_ / "mine.tmp", out_ / "Replaced.partial.MP4");
  const std::string abandoned = Make(".boxwright-abc123");
  // A live writer's work file, locked as the writer keeps it.
  const std::string live = Make(".boxwright-Live42");
  const int held = open(live.c_str(), O_RDONLY);
  ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
  // A live export of this process.
  const std::string running = Make("Running.partial.MP4");
  const int fd = open(running.c_str(), O_RDONLY);
  ASSERT_TRUE(ledger_.Add(running, fd));
  close(fd);
  // The user's files of like names, and a link to one of them.
  Make("Holiday.partial.MP4");
  Make("Output.partial1.MP4");
  Make(".boxwright-abc12");
  fs::create_symlink(out_ / "Holiday.partial.MP4", out_ / ".boxwright-link01");

  std::vector<std::string> removed = ledger_.RemoveStale();
  std::sort(removed.begin(), removed.end());
  EXPECT_EQ(removed, (std::vector<std::string>{abandoned, (out_ / "Output.partial.MP4").string()}));
  EXPECT_EQ(Names(), (std::set<std::string>{".boxwright-old001", "Replaced.partial.MP4", ".boxwright-Live42",
                                            "Running.partial.MP4", "Holiday.partial.MP4", "Output.partial1.MP4",
                                            ".boxwright-abc12", ".boxwright-link01"}));
  std::ifstream replaced(out_ / "Replaced.partial.MP4");
  std::string text;
  std::getline(replaced, text);
  EXPECT_EQ(text, "the user's");

  // The dead exports are forgotten; the live one stays noted until its end,
  // and its writer's file stays while it holds its lock.
  close(held);
  EXPECT_EQ(ledger_.RemoveStale(), std::vector<std::string>{});
  EXPECT_TRUE(fs::exists(running));
  EXPECT_TRUE(fs::exists(live)) << "only a noted export's folder is cleaned, and only while that export is gone";
  ledger_.Remove(running);
  EXPECT_FALSE(fs::exists(ledger_.Path())) << "an empty ledger is removed";
}

}  // namespace
