// The holder's site choice: the empty project, the length limits of each
// site and the road to the login page, answered without windows.
#include <gtest/gtest.h>

#include <vector>

#include "clips/clip_bgm.h"
#include "clips/clip_movie.h"
#include "clips/clip_text.h"
#include "clips/general_manager.h"
#include "upload/define_save.h"
#include "upload/project_length.h"

namespace {

// Plays the user in place of message windows: it records the message numbers in order and gives
// the same prepared answer to every question.
class RecordedQuestions : public UploadQuestions {
 public:
  explicit RecordedQuestions(bool answer) : answer_(answer) {}
  void Tell(int message) override { told.push_back(message); }
  bool Ask(int message) override {
    asked.push_back(message);
    return answer_;
  }
  std::vector<int> told, asked;

 private:
  bool answer_;
};

// Builds a clip that runs from start to start + length. The caller passes the raw pointer straight
// into one of the project's clip lists.
template <class Clip>
Clip* MakeClip(std::int32_t start, std::int32_t length) {
  auto* clip = new Clip;
  clip->m_tmStart = start;
  clip->m_tmIn = 0;
  clip->m_tmOut = length;
  return clip;
}

// A project whose main clips end at main_end (none for 0) and whose music
// ends at music_end (none for 0), with a caption running past both.
void Fill(CClipGeneralManager& clips, std::int32_t main_end, std::int32_t music_end) {
  // The second half takes the remainder, so odd lengths stay exact: 600001 splits into 300000 and
  // 300001 and ends at 600001, one over the limit.
  if (main_end > 0) {
    clips.m_Premier.m_arrClips[0].push_back(MakeClip<CClipMovie>(0, main_end / 2));
    clips.m_Premier.m_arrClips[0].push_back(MakeClip<CClipMovie>(main_end / 2, main_end - main_end / 2));
  }
  // The music starts at 1000, so its end and its length differ; code that took the length for the
  // end would miss the limit by a second.
  if (music_end > 0) clips.m_Bgm.m_arrClips.push_back(MakeClip<CClipBgm>(1000, music_end - 1000));
  // The caption ends an hour after everything else. Were captions counted, even an empty project
  // would have a length and the cases at their limits would fail.
  clips.m_Effect.m_arrClips[1].push_back(MakeClip<CClipText>(0, std::max(main_end, music_end) + 3600000));
}

TEST(UploadSiteChoice, LengthLimitsAndMessagesPerSite) {
  // Both limits are in milliseconds, ten minutes and thirty minutes.
  constexpr std::int32_t kYoutube = 600000, kZelvano = 1800000;
  // Message 8 refuses a project without main clips, even when it has music. Message 10 refuses a
  // YouTube project over its limit outright, while message 9 leaves the choice to the user: at
  // 1800001 the first portal asks, and the answer decides between the login page and staying.
  struct Case {
    const char* what;
    UploadSite site;
    std::int32_t main_end, music_end;
    bool answer;  // to message 9
    bool passes;  // else the site list stays
    std::vector<int> told, asked;
  } cases[] = {
      {"empty project, first portal", UploadSite::kZelvano, 0, 5000, true, false, {8}, {}},
      {"empty project, second portal", UploadSite::kKestavo, 0, 0, true, false, {8}, {}},
      {"empty project, YouTube", UploadSite::kYoutube, 0, 0, true, false, {8}, {}},
      {"YouTube at its limit", UploadSite::kYoutube, kYoutube, 1000 + 1, true, true, {}, {}},
      {"YouTube one ms over", UploadSite::kYoutube, kYoutube + 1, 0, true, false, {10}, {}},
      {"YouTube over by its music", UploadSite::kYoutube, 60000, kYoutube + 1, true, false, {10}, {}},
      {"first portal at its limit", UploadSite::kZelvano, kZelvano, 0, false, true, {}, {}},
      {"first portal over, OK", UploadSite::kZelvano, kZelvano + 1, 0, true, true, {}, {9}},
      {"first portal over, Cancel", UploadSite::kZelvano, kZelvano + 1, 0, false, false, {}, {9}},
      {"first portal over by its music", UploadSite::kZelvano, 1000, kZelvano + 1, false, false, {}, {9}},
      {"second portal has no limit", UploadSite::kKestavo, 3 * kZelvano, 0, false, true, {}, {}},
  };
  // One holder serves all the cases in turn, so a choice must not depend on the one before it.
  CDefineSave holder;
  for (const auto& c : cases) {
    CClipGeneralManager clips;
    Fill(clips, c.main_end, c.music_end);
    RecordedQuestions questions(c.answer);
    EXPECT_EQ(holder.ChooseSite(c.site, clips, questions), c.passes ? SitePage::kLogin : SitePage::kStay)
        << c.what;
    // Comparing whole lists also catches a message that should not have appeared, such as a
    // question at exactly the limit.
    EXPECT_EQ(questions.told, c.told) << c.what;
    EXPECT_EQ(questions.asked, c.asked) << c.what;
  }
}

// The last two rows swap the same two ends, so neither list can be favoured over the other.
TEST(UploadSiteChoice, ProjectLengthIsTheLaterOfMainAndMusic) {
  struct Case {
    std::int32_t main_end, music_end;
    std::int64_t length;
  } cases[] = {{0, 0, 0}, {60000, 0, 60000}, {60000, 90000, 90000}, {90000, 60000, 90000}};
  for (const auto& c : cases) {
    CClipGeneralManager clips;
    Fill(clips, c.main_end, c.music_end);
    EXPECT_EQ(UploadProjectLength(clips), c.length) << c.main_end << " " << c.music_end;
  }
}

TEST(UploadHolder, HoldsEveryClientAndTheFirstPortalStartsUnbound) {
  CDefineSave holder;
  EXPECT_EQ(CDefineSave::Instance(), &holder);
  EXPECT_NE(holder.Kestavo(), nullptr);
  EXPECT_NE(holder.Youtube(), nullptr);
  EXPECT_FALSE(holder.Zelvano().IsLibraryBound());
  // With no library bound, the remembered login must not be enough to open the information page.
  holder.Zelvano().SkipLogin = 1;
  // ID SAVE alone does not skip the login: the library was never bound.
  EXPECT_FALSE(holder.ZelvanoOpensInformationPage());
  holder.SetZelvanoTitle("t");
  holder.SetZelvanoContent("c");
  holder.SetZelvanoTags("g");
  holder.SetZelvanoUploadFilePath("/p.mp4");
  // Four different values joined in a fixed order show that no setter writes to another's field.
  EXPECT_EQ(holder.Zelvano().Title + holder.Zelvano().Content + holder.Zelvano().Tags + holder.Zelvano().UploadFilePath,
            "tcg/p.mp4");
}

TEST(UploadHolder, InstanceIsWithdrawnWithTheHolder) {
  { CDefineSave holder; }
  // The inner holder is destroyed at its closing brace; Instance must then be null, or callers
  // would be left with a dangling pointer.
  EXPECT_EQ(CDefineSave::Instance(), nullptr);
}

}  // namespace
