// The editor's run in-process on the headless back-end, over a private
// program folder (copied from the generated one) and a private registry:
// the start-up faults and their messages, the command lines, the updater's
// replacement, and a normal start up to the main window and back.
#include "app/vistrel_app.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/startup_arguments.h"
#include "base/paths.h"
#include "base/run_program.h"
#include "clips/clip_photo.h"
#include "clips/general_manager.h"
#include "config/app_config.h"
#include "effects/define_effect.h"
#include "engine_client/engine_notices.h"
#include "ctl/controls.h"
#include "registry/scoped_registry.h"
#include "ui/shell/comm_def_dlg.h"
#include "ui/shell/vistrel_dlg.h"
#include "ui/toolkit/app_context.h"
#include "ui/toolkit/lang_text.h"
#include "win/termination_signals.h"
#include "win/ui_testing.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("vs_start_" + std::to_string(getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    const fs::path built = VISTREL_PROGRAM_DIR;
    for (const char* entry : {"lang.xml", "option.ini", "skin", "rbg", "skin_control", "dialogs.xml"})
      fs::copy(built / entry, folder_ / entry, fs::copy_options::recursive);
    vs::SetProgramFolder(folder_.string() + "/");
    // The user's configuration folder is the test's own.
    setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
    vs::testing::StartHeadlessUi();
    vs::RegisterStandardControls();
  }
  void TearDown() override {
    vs::testing::StopHeadlessUi();
    vs::SetProgramFolder(std::string(VISTREL_PROGRAM_DIR) + "/");
    fs::remove_all(folder_);
  }
  void RegisterEngine() {
    vs::ProgramResult r = vs::RunProgram({std::string(VISTREL_PROGRAM_DIR) + "/vsregister", std::string(VISTREL_PROGRAM_DIR) + "/Vidrune.so"});
    ASSERT_EQ(r.exit_code, 0) << r.output;
  }
  // Answers every message box with OK and keeps its text; closes the main
  // window once it is up (so a run that reaches it ends).
  void AnswerWindows(int tries = 2000) {
    vs::PostThreadTask([this, tries] {
      if (auto* box = dynamic_cast<CCommDefDlg*>(CWnd::FromHandle(GetActiveWindow())); box && !box->EndRequested()) {
        texts_.push_back(box->Text());
        box->EndDialog(IDOK);
      } else if (CVistrelDlg* main = CVistrelDlg::Instance(); main && !main->EndRequested()) {
        main_window_seen_ = true;
        // What the test does with the main window up comes first; it is
        // closed on a later round, after the boxes that brought.
        if (on_main_window_) std::exchange(on_main_window_, nullptr)();
        else main->OnCancel();
      }
      if (tries > 0) AnswerWindows(tries - 1);
    });
  }
  EditorExit Run(std::vector<std::string> arguments) {
    EditorRunOptions options;
    options.arguments = std::move(arguments);
    options.updater_wait_ms = 0;
    AnswerWindows();
    EditorExit exit = RunEditor(options);
    vs::testing::PumpUntilIdle();
    return exit;
  }
  std::string Message(int number) {
    AppContext context(folder_.string() + "/");
    return ReplaceLineMarks(GetPopMessageText(context, number), "\n\n");
  }

  fs::path folder_;
  std::function<void()> on_main_window_;
  vs::ScopedRegistry registry_;
  std::vector<std::string> texts_;
  bool main_window_seen_ = false;
};

TEST(StartArguments, OnlyTheExactPairsAreAccepted) {
  struct Case {
    std::vector<std::string> args;
    StartRequest expected;
  };
  const Case cases[] = {
      {{}, StartRequest::kNormal},
      {{"ZUvivizi", "complete_in_launcher"}, StartRequest::kReplaceUpdater},
      {{"ZUvivizi", "complete"}, StartRequest::kRegisterFileTypes},
      {{"RAvuviviz", "unusual"}, StartRequest::kRestart},
      {{"ZUvivizi", "RAvuviviz"}, StartRequest::kRestart},
      {{"RAvuviviz", "complete"}, StartRequest::kRestart},
      {{"zuvivizi", "complete"}, StartRequest::kRefused},
      {{"ZUvivizi"}, StartRequest::kRefused},
      {{"ZUvivizi", "complete", "x"}, StartRequest::kRefused},
      {{"ZUvivizi", "Complete"}, StartRequest::kRefused},
      {{"--help", "complete"}, StartRequest::kRefused},
      {{"/tmp/project.vpj"}, StartRequest::kRefused},
  };
  for (const Case& c : cases) EXPECT_EQ(ClassifyStartArguments(c.args), c.expected) << ::testing::PrintToString(c.args);
}

TEST_F(StartupTest, MissingOptionFileShowsMessage30AndLeavesTheFunctionSection) {
  fs::remove(folder_ / "option.ini");
  EXPECT_EQ(Run({}), EditorExit::kNoOptions);
  ASSERT_EQ(texts_.size(), 1u);
  EXPECT_EQ(texts_[0], Message(30));
  EXPECT_FALSE(main_window_seen_);
  EXPECT_NE(ReadAll(folder_ / "option.ini").find("[function]"), std::string::npos);
}

TEST_F(StartupTest, MissingEngineShowsMessage30OrStartsTheRepairProgram) {
  EXPECT_EQ(Run({}), EditorExit::kNoEngine);
  ASSERT_EQ(texts_.size(), 1u);
  EXPECT_EQ(texts_[0], Message(30));
  EXPECT_FALSE(main_window_seen_);

  // With the repair program beside the editor: it is started with its one
  // argument, and no message is shown.
  const fs::path repair = folder_ / "RAvuviviz.exe", record = folder_ / "repair.txt";
  std::ofstream(repair) << "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" > '" << record.string() << "'\n";
  fs::permissions(repair, fs::perms::owner_all);
  texts_.clear();
  EXPECT_EQ(Run({}), EditorExit::kNoEngine);
  EXPECT_TRUE(texts_.empty());
  for (int i = 0; i < 1000 && ReadAll(record).empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(ReadAll(record), "1|zentaril\n");
}

TEST_F(StartupTest, RefusedCommandLinesEndAtOnceWithoutAWindow) {
  for (std::vector<std::string> args : {std::vector<std::string>{"zuvivizi", "complete"}, {"ZUvivizi"},
                                        {"ZUvivizi", "complete", "x"}}) {
    texts_.clear();
    main_window_seen_ = false;
    EXPECT_EQ(Run(args), EditorExit::kRefused);
    EXPECT_TRUE(texts_.empty());
    EXPECT_FALSE(main_window_seen_);
  }
}

// A restart skips the engine check (the registry is empty here) and opens
// the main window; closing it ends the run.
TEST_F(StartupTest, RestartsOpenTheMainWindowWithoutTheEngineCheck) {
  EXPECT_EQ(Run({"RAvuviviz", "unusual"}), EditorExit::kMainWindowClosed);
  EXPECT_TRUE(main_window_seen_);
  EXPECT_TRUE(texts_.empty());
  EXPECT_EQ(CVistrelDlg::Instance(), nullptr);
}

TEST_F(StartupTest, TheUpdaterIsReplacedOnlyByItsNewCopy) {
  std::ofstream(folder_ / "ZUvivizi.exe") << "old";
  EXPECT_EQ(Run({"ZUvivizi", "complete_in_launcher"}), EditorExit::kMainWindowClosed);
  EXPECT_EQ(ReadAll(folder_ / "ZUvivizi.exe"), "old");  // no new copy: the old one stays
  std::ofstream(folder_ / "ZUvivizi.dat") << "new";
  EXPECT_EQ(Run({"ZUvivizi", "complete_in_launcher"}), EditorExit::kMainWindowClosed);
  EXPECT_EQ(ReadAll(folder_ / "ZUvivizi.exe"), "new");
  EXPECT_FALSE(fs::exists(folder_ / "ZUvivizi.dat"));
}

TEST_F(StartupTest, ANormalStartReachesTheMainWindowAndWritesTheOptions) {
  RegisterEngine();
  EXPECT_EQ(Run({}), EditorExit::kMainWindowClosed);
  EXPECT_TRUE(main_window_seen_);
  EXPECT_TRUE(texts_.empty());
  // The user's values go to the user's configuration folder; the program
  // folder's option.ini stays as it was installed.
  EXPECT_NE(ReadAll(folder_ / "config/vistrel/option.ini").find("t_clip_photo="), std::string::npos);
  EXPECT_EQ(ReadAll(folder_ / "option.ini"), ReadAll(fs::path(VISTREL_PROGRAM_DIR) / "option.ini"));
}

// The engine client's notices, from any thread, reach the user as message
// boxes while the program runs; one that is already waiting is not shown
// twice. The image kinds take their names from the skin-control file, and
// the hot keys work once the main window is up.
TEST_F(StartupTest, EngineNoticesBecomeMessageBoxesAndImageKindsTheSkinsNames) {
  RegisterEngine();
  for (const fs::directory_entry& e : fs::directory_iterator(folder_ / "skin_control")) {
    std::string xml = ReadAll(e.path());
    const std::string basic = "Basic=\"Basic\"";
    ASSERT_NE(xml.find(basic), std::string::npos) << e.path();
    xml.replace(xml.find(basic), basic.size(), "Basic=\"Plain\"");
    std::ofstream(e.path(), std::ios::binary | std::ios::trunc) << xml;
  }
  std::string kind_names;
  std::int32_t word = -1;
  on_main_window_ = [&] {
    // The splash went during the main window's start: the hot keys work.
    word = ProgramContext().HotKeyFocusWord();
    std::thread loader([] {
      engine_client::ShowNotice(engine_client::kImageEffectFailed);
      engine_client::ShowNotice(engine_client::kImageEffectFailed);
      engine_client::ShowNotice(engine_client::kUtilityCreateFailed);
    });
    loader.join();
    if (CDefineEffect* effects = CDefineEffect::Instance())
      kind_names = effects->GetImageKindName(0) + "," + effects->GetImageKindName(1);
  };
  EXPECT_EQ(Run({}), EditorExit::kMainWindowClosed);
  EXPECT_EQ(texts_, (std::vector<std::string>{engine_client::kImageEffectFailed, engine_client::kUtilityCreateFailed}));
  EXPECT_EQ(kind_names, "Plain,Frame");
  EXPECT_EQ(word, 16);
}

// The child's half of the signal test: the editor runs with a work file in
// its work folder and a changed project (which the close button would ask
// about), tells the parent where the work folder is, and waits. The
// parent's signal must end the run the usual way, without the question.
TEST_F(StartupTest, DISABLED_ChildEditorWaitingForASignal) {
  const char* expected = std::getenv("VISTREL_SIGNAL_CHILD");
  ASSERT_NE(expected, nullptr);
  std::string work;
  std::function<void()> ready = [&] {
    CVistrelDlg* main = CVistrelDlg::Instance();
    if (!main) {
      vs::PostThreadTask(ready);
      return;
    }
    CClipGeneralManager* clips = CClipGeneralManager::Instance();
    auto* photo = new CClipPhoto();
    photo->m_tmLength = photo->m_tmOut = 3000;
    clips->AddClip(photo);
    clips->SetModified(1);
    const std::string file = ProgramContext().Config()->MakeTempFileName();
    std::ofstream(file) << "scaled photo";
    work = fs::path(file).parent_path().string();
    std::printf("ready %s\n", work.c_str());
    std::fflush(stdout);
  };
  vs::PostThreadTask(ready);
  EditorRunOptions options;
  options.arguments = {"RAvuviviz", "unusual"};
  EXPECT_EQ(RunEditor(options), EditorExit::kMainWindowClosed);
  EXPECT_EQ(vs::ReceivedTerminationSignal(), std::atoi(expected));
  EXPECT_FALSE(work.empty());
  EXPECT_FALSE(fs::exists(work)) << "the work folder was left behind";
  EXPECT_EQ(CVistrelDlg::Instance(), nullptr);
}

// SIGTERM and SIGINT sent to a running editor (a child process of this test
// program) end it within seconds as its close button does, without asking
// about the changed project, and its work folder is removed.
TEST_F(StartupTest, TerminationSignalsCloseTheEditorAndRemoveItsWorkFiles) {
  for (int number : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(number);
    const vs::RunningProgram child = vs::StartProgramWithOutput(
        {"/proc/self/exe", "--gtest_also_run_disabled_tests",
         "--gtest_filter=StartupTest.DISABLED_ChildEditorWaitingForASignal"},
        {"VISTREL_SIGNAL_CHILD=" + std::to_string(number)});
    ASSERT_GT(child.pid, 0);
    std::FILE* from = fdopen(child.output, "r");
    std::string output;
    const std::string work = vs::ReadUntilMarker(from, "ready ", &output);
    ASSERT_FALSE(work.empty()) << output;
    EXPECT_TRUE(fs::exists(work));
    ASSERT_EQ(kill(child.pid, number), 0);
    // Bounded: an editor that ignores the signal must not hang the test.
    int status = 0;
    pid_t ended = 0;
    for (int i = 0; i < 3000 && ended == 0; ++i) {
      ended = waitpid(child.pid, &status, WNOHANG);
      if (ended == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (ended == 0) {
      kill(child.pid, SIGKILL);
      waitpid(child.pid, &status, 0);
    }
    for (int c; (c = std::fgetc(from)) != EOF;) output += static_cast<char>(c);
    std::fclose(from);
    EXPECT_NE(ended, 0) << "the editor did not end within 30 s of the signal\n" << output;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
    EXPECT_FALSE(fs::exists(work));
  }
}

}  // namespace
