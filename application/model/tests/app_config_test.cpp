/*
 * Exercises CAppConfig against throwaway folders: loading, limiting and saving the options, the
 * version number, effect folders and button texts, the work folders of a run, and the splash
 * window. The fixture redirects the program folder and the user's configuration folder before each
 * of its tests and puts both back afterwards. Several tests end a config object in an inner block,
 * because its destructor has effects that are checked after the block. Tests of work folders also
 * redirect TMPDIR themselves.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "base/atomic_file.h"
#include "base/paths.h"
#include "base/profile.h"
#include "config/app_config.h"
#include "config/version_number.h"
#include "config/work_folders.h"
#include "model_test_support.h"

namespace {
// Paths are built by appending names straight to temp.path(), so that path has to end in a slash.
class AppConfig : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = vs::ProgramFolder();
    vs::SetProgramFolder(temp.path());
    // The user's configuration folder is the test's own.
    if (const char* home = std::getenv("XDG_CONFIG_HOME")) saved_config_ = home;
    // The old value was copied into a string first, since the pointer from getenv need not stay
    // valid once the variable is set again.
    setenv("XDG_CONFIG_HOME", (temp.path() + "config").c_str(), 1);
  }
  void TearDown() override {
    vs::SetProgramFolder(saved_);
    // The time source belongs to the class and not to one object, so it is cleared here even when
    // a test stopped early at a failed assertion.
    CAppConfig::SetNowTimeSource(nullptr);
    // A variable that was not set before has to be removed again, because an empty value is not
    // the same as none.
    if (saved_config_) setenv("XDG_CONFIG_HOME", saved_config_->c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
  }
  // A failed ASSERT leaves only this helper; the test that called it goes on with the failure
  // recorded.
  void WriteOptions(const std::string& text) { ASSERT_TRUE(vs::WriteFileAtomically(temp.path() + "option.ini", text)); }
  TempFolder temp;
  std::string saved_;
  std::optional<std::string> saved_config_;
};
}  // namespace

TEST_F(AppConfig, FirstStartWithoutOptionFileWritesTheDurationsOnExit) {
  {
    // Nothing here calls a save. The file read after the block is the one the destructor wrote.
    CAppConfig config("Vistrel(EN)");
    config.SetDefaults();
    EXPECT_EQ(config.LoadFunctionOptions(), 0);
    EXPECT_EQ(config.m_nVersion, 0);
  }
  auto file = vs::ProfileFile::Load(temp.path() + "option.ini");
  ASSERT_TRUE(file);
  // No baseinfo section is written, which is why the next load succeeds and still reports version
  // 0.
  EXPECT_EQ(file->Sections(), std::vector<std::string>{"function"});
  EXPECT_EQ(file->GetString("function", "t_clip_photo", ""), "5000");
  EXPECT_EQ(file->GetString("function", "t_clip_text", ""), "4000");
  EXPECT_EQ(file->GetString("function", "t_clip_image", ""), "4000");
  EXPECT_EQ(file->GetString("function", "t_clip_trans", ""), "1000");
  // The key is spelled t_clipe_title in the file format, and changing it here or in the program
  // would lose the values users already have.
  EXPECT_EQ(file->GetString("function", "t_clipe_title", ""), "5000");
  CAppConfig next("Vistrel(EN)");
  EXPECT_EQ(next.LoadFunctionOptions(), 1);
  EXPECT_EQ(next.m_nVersion, 0);
}

// option.ini or lang.xml replaced by a folder: the options fail to load (the
// program then says so), the texts are empty, nothing ends the process and
// the folders stay as they were.
TEST_F(AppConfig, AFolderInPlaceOfTheOptionOrLanguageFileIsAFailureNotACrash) {
  // The inner folder gives the last checks something to miss if the load or the destructor cleared
  // the folder away.
  std::filesystem::create_directories(temp.path() + "option.ini/inside");
  std::filesystem::create_directories(temp.path() + "lang.xml");
  {
    CAppConfig config("Vistrel(EN)");
    config.SetDefaults();
    EXPECT_EQ(config.LoadFunctionOptions(), 0);
    EXPECT_EQ(config.GetButtonTooltip(0), "");
  }
  EXPECT_TRUE(std::filesystem::is_directory(temp.path() + "option.ini/inside"));
  EXPECT_TRUE(std::filesystem::is_directory(temp.path() + "lang.xml"));
}

TEST_F(AppConfig, DurationsAreKeptInsideTheirTypesRange) {
  // Values below 500 and texts without a number give 500, with 500 and 501 testing that edge.
  // Larger ones stop at 3600000, including 99999999999, which does not fit 32 bits. Blanks around
  // a number are ignored.
  struct Case {
    const char* value;
    int photo;
  } cases[] = {{"300", 500},         {"-7", 500},          {"abc", 500},     {"", 500},
               {"6000", 6000},       {"  7000  ", 7000},   {"501", 501},     {"500", 500},
               {"9000000", 3600000}, {"99999999999", 3600000}};
  for (const Case& c : cases) {
    // The program folder's values, with none of the user's over them.
    std::filesystem::remove(CAppConfig::UserOptionFilePath());
    WriteOptions(std::string("[baseinfo]\nversion=1.2.3.4\nurl=x\n[function]\nt_clip_photo=") + c.value +
                 "\nt_clipe_title=1000\n");
    // This object writes the user's file when the round ends, so without the removal above the
    // next round would read this round's value.
    CAppConfig config("Vistrel(EN)");
    config.SetDefaults();
    ASSERT_EQ(config.LoadFunctionOptions(), 1);
    EXPECT_EQ(config.m_nDefaultDuration[CLIP_TYPE_PHOTO], c.photo) << c.value;
    EXPECT_EQ(config.m_nDefaultDuration[CLIP_TYPE_TITLE], 2000);  // title minimum
    EXPECT_EQ(config.m_nDefaultDuration[CLIP_TYPE_TRANS], 500);   // missing key
    EXPECT_EQ(config.m_nVersion, 102030004);
  }
  // The values the program kept go to the user's file; the program
  // folder's stays as it was.
  auto file = vs::ProfileFile::Load(temp.path() + "option.ini");
  EXPECT_EQ(file->GetString("baseinfo", "url", ""), "x");
  EXPECT_EQ(file->GetString("function", "t_clip_photo", ""), "99999999999");
  // The last case was 99999999999, so the user's file holds its limited value while the program
  // folder's keeps the text as written.
  EXPECT_EQ(vs::GetProfileString(CAppConfig::UserOptionFilePath(), "function", "t_clip_photo", ""), "3600000");
}

// A system install: the program folder and its option.ini cannot be
// written. The user's values go to the user's configuration folder and are
// read over the program folder's, key by key.
TEST_F(AppConfig, UserValuesLiveInTheUsersFolderOverTheProgramFolders) {
  namespace fs = std::filesystem;
  const std::string program = "[baseinfo]\nversion=1.2.3.4\n[function]\nt_clip_photo=6000\nt_clip_text=4500\n";
  WriteOptions(program);
  fs::permissions(temp.path(), fs::perms::owner_read | fs::perms::owner_exec);
  const std::string user = CAppConfig::UserOptionFilePath();
  EXPECT_EQ(user, temp.path() + "config/vistrel/option.ini");
  {
    CAppConfig config("Vistrel(EN)");
    config.SetDefaults();
    ASSERT_EQ(config.LoadFunctionOptions(), 1);
    EXPECT_EQ(config.m_nDefaultDuration[CLIP_TYPE_PHOTO], 6000);
    config.m_nDefaultDuration[CLIP_TYPE_PHOTO] = 9000;
    EXPECT_TRUE(config.SaveFunctionOptions());
  }
  EXPECT_EQ(vs::GetProfileString(user, "function", "t_clip_photo", ""), "9000");
  // Only the user's keys stand over the program folder's.
  ASSERT_TRUE(vs::WriteFileAtomically(user, "[function]\nt_clip_photo=9000\n"));
  // The user's file now holds the photo duration alone. The text duration of 4500 can only come
  // from the program folder, so the two files are merged by key and neither replaces the other
  // whole.
  CAppConfig next("Vistrel(EN)");
  next.SetDefaults();
  ASSERT_EQ(next.LoadFunctionOptions(), 1);
  EXPECT_EQ(next.m_nDefaultDuration[CLIP_TYPE_PHOTO], 9000);
  EXPECT_EQ(next.m_nDefaultDuration[CLIP_TYPE_TEXT], 4500);
  fs::permissions(temp.path(), fs::perms::owner_all);
  // The comparison is byte for byte, so even a rewrite with the same values in another layout
  // would show.
  std::ifstream in(temp.path() + "option.ini");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), program);
}

TEST_F(AppConfig, NewPhotosTakeTheConfiguredDuration) {
  WriteOptions("[function]\nt_clip_photo=7000\n");
  CAppConfig config("Vistrel(EN)");
  config.SetDefaults();
  config.LoadFunctionOptions();
  // The photo is not handed the config, so loading the options must have put the duration where a
  // new clip finds it.
  CClipPhoto photo;
  EXPECT_EQ(photo.m_tmOut.m_nTime, 7000);
}

// The four parts weigh 100000000, 1000000, 10000 and 1. Missing parts and parts that are not
// numbers count as 0, and a fifth is ignored: 1.x.3.4.5 gives 100000000 + 30000 + 4.
TEST(VersionNumber, Parsing) {
  EXPECT_EQ(model::ParseVersionNumber("1.2.3.4"), 102030004);
  EXPECT_EQ(model::ParseVersionNumber("1.2"), 102000000);
  EXPECT_EQ(model::ParseVersionNumber("0.0.0.0"), 0);
  EXPECT_EQ(model::ParseVersionNumber("1.x.3.4.5"), 100030004);
  EXPECT_EQ(model::ParseVersionNumber(" 2.10"), 210000000);
  // The number must fit 32 bits; anything larger is refused (0) and never
  // overflows on the way (this test also runs under UBSan).
  const std::pair<const char*, std::int32_t> limits[] = {
      {"21.47.48.3647", 2147483647},     {"21.47.48.3648", 0},       {"-21.-47.-48.-3648", -2147483647 - 1},
      {"-21.-47.-48.-3649", 0},          {"99999999999", 0},         {"-99999999999", 0},
      {"99999999999999999999.1.1.1", 0}, {"1.99999999999999.0.0", 0}, {"0.0.0.99999999999", 0},
  };
  // 21.47.48.3647 adds up to exactly 2147483647, and one more in the last part is refused. The
  // negative side reaches one further, to -2147483648.
  for (const auto& [text, number] : limits) EXPECT_EQ(model::ParseVersionNumber(text), number) << text;
}

TEST_F(AppConfig, FoldersLanguageTextsAndLogo) {
  CAppConfig config("Vistrel(JP)");
  config.SetDefaults();
  EXPECT_EQ(config.GetEffectFolder(201), temp.path() + "effect_data/text_data/text_news_data/");
  EXPECT_EQ(config.GetEffectFolder(30100), temp.path() + "effect_clip/title_clip/title_ending_clip/");
  // 30101 stands right beside the valid 30100, so a code must match exactly and is not taken to
  // its nearest neighbour.
  for (int code : {1, 101, 10001, 20001, 30001, 30101, 500, -1}) EXPECT_EQ(config.GetEffectFolder(code), "") << code;
  EXPECT_EQ(config.GetLangFilePath(), temp.path() + "lang.xml");
  // The file is written after SetDefaults, so the texts cannot have been read by then. Its content
  // is in sections and keys like option.ini, whatever its extension says.
  ASSERT_TRUE(vs::WriteFileAtomically(config.GetLangFilePath(),
                                      "[btn_tooltip_info]\nmain_btn_save=Save\nmedia_view_btn_volume=Volume\n"));
  EXPECT_EQ(config.GetButtonTooltip(0), "Save");
  EXPECT_EQ(config.GetButtonTooltip(26), "Volume");
  // An index without a text gives an empty string, and so do -1 and 27.
  EXPECT_EQ(config.GetButtonTooltip(1), "");
  EXPECT_EQ(config.GetButtonTooltip(27), "");
  EXPECT_EQ(config.GetButtonTooltip(-1), "");
  EXPECT_EQ(config.m_LogoClip.GetPositionRect(), (ClipRect{1050, 7400, 8950, 8700}));
  EXPECT_EQ(config.m_LogoClip.m_strPath, temp.path() + "sample/baselogo.png");
  EXPECT_EQ(config.GetUpdateIniKey(22), "zentaril");
  EXPECT_EQ(config.GetUpdateIniKey(31), "");
  CAppConfig purevine("Vistrel(Purevine)_d");
  // SetDefaults clears the low part of the value, here 0x55, and keeps the 0x0007 above it.
  purevine.m_LogoClip.m_nOpacity = 0x00070055;
  purevine.SetDefaults();
  EXPECT_EQ(purevine.m_LogoClip.GetPositionRect(), (ClipRect{8063, 8572, 9812, 9730}));
  EXPECT_EQ(purevine.m_LogoClip.m_nOpacity, 0x00070000);
}

TEST_F(AppConfig, TemporaryFilesLiveInAPrivateFolderOfTheRun) {
  TempFolder tmp;
  setenv("TMPDIR", tmp.path().c_str(), 1);
  std::tm when{};
  when.tm_year = 2024 - 1900, when.tm_mon = 0, when.tm_mday = 31, when.tm_hour = 9, when.tm_min = 5, when.tm_sec = 7;
  // With -1, mktime works out daylight saving itself, so the local time is 09:05:07 in whatever
  // zone the test runs.
  when.tm_isdst = -1;
  const std::int64_t now = static_cast<std::int64_t>(std::mktime(&when));
  CAppConfig::SetNowTimeSource([now] { return now; });
  std::string folder;
  {
    CAppConfig config("Vistrel(EN)");
    const std::string first = config.MakeTempFileName();
    const std::string second = config.MakeTempFileName();
    folder = config.m_strTempFolder;
    // rfind from position 0 tests the beginning only, as the name goes on with characters that are
    // not known in advance.
    EXPECT_EQ(folder.rfind(tmp.path() + "20240131_Vistrel(EN)Temp.", 0), 0u) << folder;
    // The name is the time 090507 and a four-digit counter. With the clock standing still, only
    // the counter keeps the second name apart from the first.
    EXPECT_EQ(first, folder + "/0905070000");
    EXPECT_EQ(second, folder + "/0905070001");
    struct stat st {};
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // A file inside means the folder is not empty, so its later removal has to take the contents
    // too.
    ASSERT_TRUE(vs::WriteFileAtomically(first + ".bmp", "x"));
    // Only the folder this run made is ever removed.
    const std::string other = tmp.path() + "other";
    std::filesystem::create_directory(other);
    // The result is 1 for a folder that was left alone as well, so only the checks on the disk
    // tell what was removed.
    EXPECT_EQ(config.DeleteTempFolder(other), 1);
    EXPECT_EQ(config.DeleteTempFolder(""), 1);
    EXPECT_TRUE(vs::FolderExists(other));
    EXPECT_TRUE(vs::FolderExists(folder));
    EXPECT_EQ(config.DeleteTempFolder(folder), 1);
    EXPECT_FALSE(vs::FolderExists(folder));
  }
  unsetenv("TMPDIR");
}

// The work folder of a run that was killed goes at the next start; the folder
// of a run still going, a folder without the run's marker, another
// application's folder and a symbolic link in a work folder's name stay.
TEST_F(AppConfig, WorkFoldersOfKilledRunsGoAtTheNextStart) {
  namespace fs = std::filesystem;
  TempFolder tmp;
  setenv("TMPDIR", tmp.path().c_str(), 1);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    CAppConfig config("Vistrel(EN)");
    const std::string file = config.MakeTempFileName();
    // _exit runs no destructors, so the child leaves its work folder behind and does not remove
    // the fixture's folders, which the parent still uses. The exit status tells the parent whether
    // the file was made.
    _exit(!file.empty() && vs::WriteFileAtomically(file + ".bmp", "x") ? 0 : 1);  // ends without cleaning up
  }
  int status = 0;
  // The child must have ended before the sweep below, or its folder would count as one in use.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::vector<std::string> made;
  for (const fs::directory_entry& e : fs::directory_iterator(tmp.path())) made.push_back(e.path().string());
  ASSERT_EQ(made.size(), 1u);
  const std::string killed = made[0];

  CAppConfig living("Vistrel(EN)");
  ASSERT_FALSE(living.MakeTempFileName().empty());
  // Each folder lacks one thing a removable one has: this one has the right name but no .owner
  // file, the next has the file but another application's name, and the link has a fitting name
  // and leads to a marked folder.
  const std::string unmarked = tmp.path() + "20240101_Vistrel(EN)Temp.abcdef";
  const std::string other = tmp.path() + "20240101_OtherTemp.abcdef";
  const std::string elsewhere = tmp.path() + "elsewhere", link = tmp.path() + "20240102_Vistrel(EN)Temp.linked";
  for (const std::string& folder : {unmarked, other, elsewhere}) fs::create_directory(folder);
  for (const std::string& folder : {other, elsewhere}) ASSERT_TRUE(vs::WriteFileAtomically(folder + "/.owner", ""));
  fs::create_directory_symlink(elsewhere, link);

  EXPECT_EQ(RemoveEndedWorkFolders(WorkFolderBase(), "Vistrel(EN)"), std::vector<std::string>{killed});
  EXPECT_FALSE(fs::exists(killed));
  // The .owner file in elsewhere shows that nothing was deleted through the link.
  for (const std::string& kept : {living.m_strTempFolder, unmarked, other, elsewhere + "/.owner", link})
    EXPECT_TRUE(fs::exists(kept)) << kept;
  EXPECT_EQ(living.DeleteTempFolder(living.m_strTempFolder), 1);
  unsetenv("TMPDIR");
}

TEST_F(AppConfig, SplashComesFromTheShellsFactory) {
  struct Splash : ISplashWindow {
    explicit Splash(int* hides) : hides(hides) {}
    void HideAndDestroy() override { ++*hides; }
    int* hides;
  };
  int created = 0, hides = 0;
  // The factory holds references to this test's local counters, so it has to be cleared before
  // they go out of scope.
  SetSplashFactory([&](const CAppConfig&) {
    ++created;
    return std::make_unique<Splash>(&hides);
  });
  {
    CAppConfig config("Vistrel(EN)");
    EXPECT_EQ(config.ShowSplash(), 1);
    // A second call while the splash is showing succeeds without asking the factory again.
    EXPECT_EQ(config.ShowSplash(), 1);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(config.HideSplash(), 1);
    EXPECT_EQ(hides, 1);
    // This splash is left showing on purpose, so that the end of the block has to hide it.
    config.ShowSplash();
  }
  EXPECT_EQ(hides, 2);  // an early quit still removes it
  SetSplashFactory(nullptr);
}
