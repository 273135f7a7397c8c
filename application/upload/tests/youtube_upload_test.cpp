// The video site's client through Sendmoor.so, loaded from the program folder
// as the holder loads it, against the loopback site.
#include <stdlib.h>

#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "portalupload/sendmoor/tests/youtube_portal.h"
#include "upload/define_save.h"
#include "upload/youtube_categories.h"
#include "upload/youtube_upload.h"

namespace {

using namespace std::chrono_literals;
using sendmoor_test::kCategoriesPath;
using sendmoor_test::kLoginPath;
using sendmoor_test::kUploadPath;
using sendquay_test::Fault;

// A name counts only when the separator follows it, so "Pets" in the first row is dropped and a
// reply without a separator gives an empty list. Each " & " becomes "_", while a lone "&" without
// spaces stays as it is. Empty names keep their place, so "Sports" lands at index 2, and an index
// into the list still matches the site's own order.
TEST(YoutubeCategories, SplitOnTheSeparatorAndDropTheRest) {
  struct Case {
    const char* reply;
    std::vector<std::string> names;
  } cases[] = {
      {"Music$VARN*Autos & Vehicles$VARN*Pets", {"Music", "Autos_Vehicles"}},
      {"A & B & C$VARN*", {"A_B_C"}},
      {"Music", {}},
      {"", {}},
      {"$VARN*$VARN*Sports$VARN*", {"", "", "Sports"}},
      {"Film & Animation$VARN*&$VARN*", {"Film_Animation", "&"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitYoutubeCategories(c.reply), c.names) << c.reply;

  std::vector<std::string> names = {"Music", "Autos_Vehicles", "Unknown", "Blank"};
  // The names are changed in place. "Unknown" has no entry and "Blank" has an empty one, and both
  // keep their own name, so a gap in the translations never blanks a category.
  TranslateYoutubeCategories({{"Autos_Vehicles", "Cars and vehicles"}, {"Blank", ""}}, names);
  EXPECT_EQ(names, (std::vector<std::string>{"Music", "Cars and vehicles", "Unknown", "Blank"}));
}

// Gives each test its own temporary folder, loopback site and settings file, and builds the client
// only when it is first asked for. A test can therefore change the site or the settings before the
// client exists.
class YoutubeUploadTest : public ::testing::Test {
 public:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "youtube-client-XXXXXX").string();
    // mkdtemp writes the real name over the X's in the string's own buffer, so pattern is the
    // folder's path only after this call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    // The site comes before the settings file, because WriteSettings is the site's own method, and
    // the environment variable then leads the library to that file.
    site_ = std::make_unique<sendmoor_test::YoutubePortal>(folder_);
    ::setenv("VISTREL_SENDMOOR_SETTINGS", site_->WriteSettings(folder_ + "/Sendmoor.ini").c_str(), 1);
  }
  void TearDown() override {
    client_.reset();  // unbinding first: the library's sender ends before the site goes
    site_.reset();
    // With the error_code overload a folder that cannot be removed does not throw out of the
    // tear-down.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  // The default is the real program folder; a test passes another one to make the library missing
  // or incomplete.
  UploadClientSetup Setup(const std::string& program_folder = VISTREL_PROGRAM_DIR) {
    UploadClientSetup setup;
    setup.program_folder = program_folder;
    setup.skin_inventory = [](std::string_view xpath) {
      std::map<std::string, std::string> inventory;
      // Any other path gets an empty inventory. This one entry is why the tests expect "Cars and
      // vehicles" where the site's list has "Autos & Vehicles".
      if (xpath == "//YOUTUBE_CATEGORY") inventory["Autos_Vehicles"] = "Cars and vehicles";
      return inventory;
    };
    return setup;
  }
  CYoutubeUpload& Client() {
    // A client a test has put into client_ itself is kept, which is how the library rows of
    // LoginResults use another program folder.
    if (!client_) client_ = std::make_unique<CYoutubeUpload>(Setup());
    return *client_;
  }
  std::string MakeFile(const std::string& name, std::size_t size) const {
    std::string bytes(size, '\0');
    std::uint32_t x = 7u;
    // A fixed seed gives the same bytes for the same size on every run, and varied bytes make a
    // lost or swapped block change the hash. The unsigned product wraps by definition, and the
    // shift takes higher bits because the low bits of such a generator repeat quickly.
    for (auto& b : bytes) b = static_cast<char>((x = x * 1103515245u + 12345u) >> 16);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // an upload opens the path.
    std::ofstream(folder_ + "/" + name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(size));
    return folder_ + "/" + name;
  }
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Polls as the progress page does until the upload is complete or failed.
  int Follow(std::chrono::milliseconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    int progress = 0;
    while (std::chrono::steady_clock::now() < end) {
      progress = Client().GetUploadProgress();
      if (progress == CYoutubeUpload::kProgressComplete || progress == CYoutubeUpload::kProgressConnectionLost) break;
      std::this_thread::sleep_for(20ms);
    }
    // When the limit runs out this is the last progress seen, so a caller expecting an end state
    // fails with that number in its message.
    return progress;
  }

  std::string folder_;
  std::unique_ptr<sendmoor_test::YoutubePortal> site_;
  // Declared after site_, so it is also destroyed before it if TearDown has not already reset
  // both.
  std::unique_ptr<CYoutubeUpload> client_;
};

TEST_F(YoutubeUploadTest, LoginReadsAndTranslatesTheCategories) {
  EXPECT_EQ(Client().Login("tester", "pass word&1"), CYoutubeUpload::kLoginOk);
  EXPECT_EQ(Client().Categories, (std::vector<std::string>{"Music", "Cars and vehicles"}));
  EXPECT_EQ(site_->portal().CountRequests(kLoginPath), 1u);

  // The same pair again is answered without the library; another pair asks it.
  EXPECT_EQ(Client().Login("tester", "pass word&1"), CYoutubeUpload::kLoginOk);
  // The count is what shows the cached answer: it stays at 1 for the repeated pair and goes to 2
  // for the new password below.
  EXPECT_EQ(site_->portal().CountRequests(kLoginPath), 1u);
  site_->RefuseLogin();
  EXPECT_EQ(Client().Login("tester", "other"), CYoutubeUpload::kLoginRefused);
  EXPECT_EQ(site_->portal().CountRequests(kLoginPath), 2u);
  // After a refusal the old pair is not taken on trust: the site's session went with it.
  EXPECT_EQ(Client().Login("tester", "pass word&1"), CYoutubeUpload::kLoginRefused);
}

// Each row spoils one thing between the set-up and the login: the site, the settings or the
// library. Every row runs against a fresh folder, site and client.
TEST_F(YoutubeUploadTest, LoginResults) {
  struct Case {
    const char* name;
    std::function<void(YoutubeUploadTest&)> arrange;
    int result;
  } cases[] = {
      {"refused", [](YoutubeUploadTest& t) { t.site_->RefuseLogin(); }, CYoutubeUpload::kLoginRefused},
      {"unreachable", [](YoutubeUploadTest& t) { t.site_->portal().Stop(); }, CYoutubeUpload::kLoginUnreachable},
      {"untrusted certificate",
       [](YoutubeUploadTest& t) {
         ::setenv("VISTREL_SENDMOOR_SETTINGS",
                  t.site_->WriteSettings(t.folder_ + "/Sendmoor.ini", {{"ca_file", ""}}).c_str(), 1);
       },
       CYoutubeUpload::kLoginUnreachable},
      {"status with trailing text",
       [](YoutubeUploadTest& t) {
         // Leading digits are not enough: "1 ok" gives the same 0 as a reply with no number in it,
         // not 1.
         t.site_->portal().SetRoute(kLoginPath, {200, "1 ok"});
       },
       0},
      {"status not a number",
       [](YoutubeUploadTest& t) {
         t.site_->portal().SetRoute(kLoginPath, {200, "<b>x</b>"});
       },
       0},
      {"categories without a separator",
       [](YoutubeUploadTest& t) {
         // Without a separator the split yields no names, like "Music" alone in the split test,
         // and an accepted login without categories is a failure of its own.
         t.site_->portal().SetRoute(kCategoriesPath, {200, "Music, Pets"});
       },
       CYoutubeUpload::kLoginNoCategories},
      {"categories cut short",
       [](YoutubeUploadTest& t) {
         // Names that arrived before the connection closed must not pass for the whole list.
         t.site_->portal().SetRoute(kCategoriesPath, {200, sendmoor_test::kCategoryReply, Fault::kCloseMidReply});
       },
       CYoutubeUpload::kLoginNoCategories},
      {"library missing",
       [](YoutubeUploadTest& t) { t.client_ = std::make_unique<CYoutubeUpload>(t.Setup(t.folder_)); },
       CYoutubeUpload::kLoginNoLibrary},
      {"library lacking an export",
       [](YoutubeUploadTest& t) {
         // The copy takes the name the client looks for, so the file is found and the failure
         // comes from the lacking export, not from a missing file.
         std::filesystem::copy_file(SENDMOOR_LACKING_EXPORT_MODULE, t.folder_ + "/Sendmoor.so");
         t.client_ = std::make_unique<CYoutubeUpload>(t.Setup(t.folder_));
       },
       CYoutubeUpload::kLoginNoLibrary},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Running the fixture's own steps again undoes the row before, including the settings variable
    // that the certificate row points at a changed file.
    TearDown();
    SetUp();
    // This must come before the first Client() call below, which would otherwise build the client
    // on the unspoiled set-up.
    c.arrange(*this);
    EXPECT_EQ(Client().Login("tester", "secret"), c.result);
    if (c.result != CYoutubeUpload::kLoginOk) {
      EXPECT_TRUE(Client().Categories.empty());
    }
  }
}

TEST_F(YoutubeUploadTest, UploadSendsTheCollectedValuesAndEndsOn201Only) {
  ASSERT_EQ(Client().Login("tester", "secret"), CYoutubeUpload::kLoginOk);
  std::string path = MakeFile("youtube-upload.mp4", 900 * 1024);
  // The 500 comes last, so the last recorded request, checked after the loop, is the one titled
  // "Summer 500".
  for (int status : {201, 200, 500}) {
    SCOPED_TRACE(status);
    site_->SetUploadStatus(status);
    Client().UploadFilePath = path;
    Client().Title = "Summer " + std::to_string(status);
    Client().Description = "Two lines\nof text";
    Client().Tags = "sea boat";
    Client().CategoryIndex = 1;
    Client().PrivateFlag = 1;
    ASSERT_EQ(Client().StartUpload(), 1);
    // Complete says that the sending is over, whatever the site answered. Only FinishUpload tells
    // 201 from 200 and 500.
    EXPECT_EQ(Follow(10s), CYoutubeUpload::kProgressComplete);
    EXPECT_EQ(Client().FinishUpload(), status == 201 ? 1 : 0);
  }
  auto requests = site_->portal().Requests();
  ASSERT_FALSE(requests.empty());
  const auto& last = requests.back();
  ASSERT_EQ(last.Path(), kUploadPath);
  auto form = sendmoor_test::ParseForm(last.body);
  EXPECT_EQ(form.fields["title"], "Summer 500");
  EXPECT_EQ(form.fields["description"], "Two lines\nof text");
  EXPECT_EQ(form.fields["tags"], "sea boat");
  EXPECT_EQ(form.fields["category"], "1");
  EXPECT_EQ(form.fields["private"], "1");
  // Comparing digests keeps a mismatch readable, where comparing the contents would print 900 KiB
  // of bytes.
  EXPECT_EQ(sendmoor_test::Sha256(form.file_bytes), sendmoor_test::Sha256(ReadFile(path)));
}

// The site's list may hold empty names; the one the user picks by its name
// is the one the library uploads under, by the library's own index.
TEST_F(YoutubeUploadTest, TheChosenCategoryIsUploadedByTheLibrarysIndex) {
  // This splits into "", "Music", "", "Autos_Vehicles", with "Pets" dropped for want of a
  // separator. Music is therefore index 1 and the translated vehicles name index 3; a list without
  // its empty names would give 0 and 1.
  site_->portal().SetRoute(kCategoriesPath, {200, "$VARN*Music$VARN*$VARN*Autos & Vehicles$VARN*Pets"});
  ASSERT_EQ(Client().Login("tester", "secret"), CYoutubeUpload::kLoginOk);
  const std::string path = MakeFile("youtube-upload.mp4", 64 * 1024);
  const struct {
    const char* shown;
    const char* sent;
  } cases[] = {{"Music", "1"}, {"Cars and vehicles", "3"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    const auto& names = Client().Categories;
    const auto chosen = std::find(names.begin(), names.end(), c.shown);
    ASSERT_NE(chosen, names.end());
    // The distance from the start counts the empty names too, so it is the index the site's list
    // uses.
    Client().CategoryIndex = static_cast<int>(chosen - names.begin());
    Client().UploadFilePath = path;
    ASSERT_EQ(Client().StartUpload(), 1);
    ASSERT_EQ(Follow(10s), CYoutubeUpload::kProgressComplete);
    EXPECT_EQ(Client().FinishUpload(), 1);
    auto requests = site_->portal().Requests();
    ASSERT_EQ(requests.back().Path(), kUploadPath);
    EXPECT_EQ(sendmoor_test::ParseForm(requests.back().body).fields["category"], c.sent);
  }
}

TEST_F(YoutubeUploadTest, FailuresReachThePageAsFailures) {
  ASSERT_EQ(Client().Login("tester", "secret"), CYoutubeUpload::kLoginOk);
  // A path that does not fit the library's buffer is never cut into another.
  Client().UploadFilePath = folder_ + "/" + std::string(300, 'p') + ".mp4";
  // The file name alone has 304 characters and no such file is made. The start must fail, and the
  // request count below shows that nothing was sent under a shortened path.
  EXPECT_EQ(Client().StartUpload(), 0);
  EXPECT_EQ(Client().GetUploadProgress(), CYoutubeUpload::kProgressConnectionLost);
  EXPECT_EQ(Client().FinishUpload(), 0);
  EXPECT_EQ(site_->portal().CountRequests(kUploadPath), 0u);

  // The site goes silent in the middle: the progress says so, no hang.
  site_->portal().SetKeepBodies(false);
  site_->portal().SetRoute(kUploadPath, {201, "", Fault::kStallMidUpload, 128 * 1024});
  // At 24 MiB the file is 192 times the 128 KiB given to the route's fault, so the upload is far
  // from done when the site stalls.
  Client().UploadFilePath = MakeFile("big.mp4", 24 * 1024 * 1024);
  ASSERT_EQ(Client().StartUpload(), 1);
  EXPECT_EQ(Follow(15s), CYoutubeUpload::kProgressConnectionLost);
  EXPECT_EQ(Client().FinishUpload(), 0);

  // A cancel ends it; the result is no success.
  site_->SetUploadStatus(201);
  // The pause slows the site's reading, so the same 24 MiB file is still on its way when the
  // cancel comes 100 ms later.
  site_->portal().SetReadPause(20ms);
  ASSERT_EQ(Client().StartUpload(), 1);
  std::this_thread::sleep_for(100ms);
  EXPECT_TRUE(Client().CancelUpload());
  EXPECT_EQ(Client().FinishUpload(), 0);
}

TEST_F(YoutubeUploadTest, TheHolderPassesTheLoginOnAndOpensTheInformationPageWhenKept) {
  // The holder has its own client, apart from client_. Being local, it is gone before TearDown
  // stops the site.
  CDefineSave holder(Setup());
  ASSERT_NE(holder.Youtube(), nullptr);
  EXPECT_FALSE(holder.YoutubeOpensInformationPage());
  EXPECT_EQ(holder.LoginYoutube("tester", "secret"), CYoutubeUpload::kLoginOk);
  EXPECT_FALSE(holder.YoutubeOpensInformationPage());
  // The successful login above did not open the page by itself; setting this flag after it does.
  holder.Youtube()->SkipLogin = 1;
  EXPECT_TRUE(holder.YoutubeOpensInformationPage());
  holder.SetYoutubeTitle("t");
  holder.SetYoutubeDescription("d");
  holder.SetYoutubeTags("g");
  holder.SetYoutubeUploadFilePath("/p.mp4");
  // Joining four different values checks every setter at once, since two swapped fields would
  // change the order of "tdg/p.mp4".
  EXPECT_EQ(holder.Youtube()->Title + holder.Youtube()->Description + holder.Youtube()->Tags +
                holder.Youtube()->UploadFilePath,
            "tdg/p.mp4");
}

}  // namespace
