/*
 * Tests the effect library against a private copy of the generated effect data. A CDefineEffect is
 * built on the copied program folder, LoadEffectLibrary scans the category folders, and the
 * lookups by category, index, id or clip are compared with the known data. Files that a test adds
 * or breaks have to be in place before that scan, since a loaded library learns of a later clip
 * file through InstallEffect. Other tests read packages and install them beside the same data,
 * look at which leftover temporaries are removed, and save and load a project whose clips refer to
 * effects by id.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <filesystem>
#include <set>
#include <stdexcept>

#include "base/atomic_file.h"
#include "clips/clip_movie.h"
#include "effect_file_builder.h"
#include "effects/define_effect.h"
#include "files/effect_package.h"
#include "files/effect_package_install.h"
#include "files/project_file.h"
#include "model_test_support.h"

namespace fs = std::filesystem;

namespace {

// A program folder holding a copy of the generated effect data, so that
// tests can add broken files beside it.
class EffectLibrary : public ::testing::Test {
 protected:
  // Runs before each test, so each starts from unaltered data and may delete or overwrite files.
  // temp.path() must end in a separator, because the names are appended to it directly.
  void SetUp() override {
    for (const char* folder : {"effect_clip", "effect_data", "effect_package"})
      fs::copy(std::string(VISTREL_PROGRAM_DIR) + "/" + folder, temp.path() + folder, fs::copy_options::recursive);
  }
  std::string ClipFolder(int code) { return temp.path() + EffectFolderOf(code); }
  static std::string EffectFolderOf(int code);
  // A failed ASSERT_TRUE leaves this helper and not the calling test, which goes on with the
  // failure recorded.
  void Put(int code, const std::string& name, const std::string& bytes) {
    ASSERT_TRUE(vs::WriteFileAtomically(ClipFolder(code) + name, bytes));
  }
  std::string Existing(int code, const std::string& name) {
    std::string bytes;
    vs::ReadWholeFile(ClipFolder(code) + name, bytes);
    return bytes;
  }
  TempFolder temp;
};

// Knows the folders of the categories that tests write to. Another code gets a folder outside the
// categories above, so a test that puts files into a further category needs its own case here
// first.
std::string EffectLibrary::EffectFolderOf(int code) {
  switch (code) {
    case TEXT_BASE: return "effect_clip/text_clip/text_base_clip/";
    case TEXT_NEWS: return "effect_clip/text_clip/text_news_clip/";
    case IMAGE_ANI: return "effect_clip/image_clip/image_ani_clip/";
    case IMAGE_SHAPE: return "effect_clip/image_clip/image_shape_clip/";
    default: return "effect_clip/unused/";
  }
}

}  // namespace

// Holds the generated data to exact counts, names and values, so a change in the data generator
// needs a matching change here.
TEST_F(EffectLibrary, ReadsEveryCategoryOfTheGeneratedData) {
  CDefineEffect library(temp.path());
  ASSERT_EQ(library.LoadEffectLibrary(), 1);
  struct Case {
    EffectCategory code;
    int count;
    const char* first;
    int firstType;  // value 2 of entry 0
  } cases[] = {
      {TEXT_BASE, 5, "Caption", 1000},      {TEXT_TITLE, 5, "Slide", 2000},
      {TEXT_NEWS, 2, "News Band", 4001},     {TEXT_BALLOON, 3, "Balloon High", 4003},
      {TEXT_ACTION, 3, "Burst", 4005},       {IMAGE_BASE, 15, "Control", 0},
      {IMAGE_FRAME, 2, "Frame", 1000},       {IMAGE_ANI, 2, "Sparkle", 2000},
      {IMAGE_SHAPE, 3, "Heart", 3000},       {TRANS_BASE, 27, "Fade", 0},
      {TITLE_OPENING, 7, "Fade In and Out", 3000}, {TITLE_ENDING, 7, "Fade In and Out", 3000},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(library.Count(c.code), c.count) << c.code;
    EXPECT_EQ(library.GetName(c.code, 0), c.first) << c.code;
    EXPECT_EQ(library.GetValue(c.code, 0, 2), c.firstType) << c.code;
    // Entries follow the clip files' names; every id is the code's, never 0.
    for (int i = 0; i < c.count; ++i) {
      // An id has the category code in its upper 32 bits and the index plus one in the lower ones,
      // so entry 0 of a category ends in 1 and 0 stays free to mean no effect. The code is widened
      // before the shift, as shifting a 32-bit int by 32 is undefined.
      EXPECT_EQ(library.GetId(c.code, i), (std::int64_t{c.code} << 32) + i + 1) << c.code << " " << i;
      EXPECT_NE(library.GetThumbnail(c.code, i), nullptr);
    }
    // Queries differ in how they treat an index past the end: GetId answers 0 and HasEntry false,
    // while GetName throws.
    EXPECT_EQ(library.GetId(c.code, c.count), 0);
    EXPECT_TRUE(library.HasEntry(c.code, c.count - 1));
    EXPECT_FALSE(library.HasEntry(c.code, c.count));
    EXPECT_FALSE(library.HasEntry(c.code, -1));
    EXPECT_THROW(library.GetName(c.code, c.count), std::invalid_argument);
    EXPECT_THROW(library.GetName(c.code, -1), std::invalid_argument);
  }
  EXPECT_EQ(library.GetTextNewsDataName(0), "news00.epn");
  EXPECT_EQ(library.GetValue(TEXT_NEWS, 0, 4), 700);
  EXPECT_EQ(library.GetValue(TEXT_NEWS, 0, 6), 820);
  // Unlike the .epn names above, this one has no extension: a balloon's data name stands for a
  // sub-folder that holds its pictures.
  EXPECT_EQ(library.GetTextBalloonDataName(1), "balloon01");
  EXPECT_EQ(library.GetTextActionValue1(0), -80);
  EXPECT_EQ(library.GetTextActionValue2(0), -10);
  EXPECT_EQ(library.GetImageAniDataName(0), "anim00.epn");
  EXPECT_EQ(library.GetValue(IMAGE_ANI, 0, 0), 12);
  EXPECT_EQ(library.GetValue(IMAGE_ANI, 0, 7), 2);
  EXPECT_TRUE(library.GetTransformClsid(0) == CLSID_DxtFade);
  EXPECT_TRUE(library.GetTransformClsid(1) == CLSID_DxtJpeg);
  EXPECT_EQ(library.GetValue(TRANS_BASE, 1, 2), 1);
  const ClipBitmap* thumb = library.GetTransThumbnail(0);
  EXPECT_EQ(thumb->width, 85);
  EXPECT_EQ(thumb->height, 63);
  // The caption types, the title types and every picture type that draws
  // appear (4004 draws nothing, so no entry offers it).
  std::set<int> types;
  // Value 2 of an entry is its type. The numbers are gathered over six categories, since no single
  // one offers them all.
  for (EffectCategory code : {TEXT_BASE, TEXT_TITLE, TEXT_NEWS, TEXT_BALLOON, TEXT_ACTION, TITLE_OPENING})
    for (int i = 0; i < library.Count(code); ++i) types.insert(library.GetValue(code, i, 2));
  // Each listed type has to appear at least once. Further types would pass, apart from 4004, which
  // is ruled out below.
  for (int t : {1000, 1001, 1002, 1003, 1004, 2000, 2001, 2002, 2003, 2004, 3000, 3001, 3002, 3003, 3004, 3005,
                3006, 4001, 4002, 4003, 4005})
    EXPECT_TRUE(types.count(t)) << t;
  EXPECT_FALSE(types.count(4004));
  std::set<int> kinds;
  for (int i = 0; i < library.Count(IMAGE_BASE); ++i) kinds.insert(library.GetValue(IMAGE_BASE, i, 1));
  // Compared as a whole set, so a kind too many fails as well as one missing. The category has 15
  // entries but 13 different kinds, so some kinds are offered more than once.
  EXPECT_EQ(kinds, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 15}));
}

// Covers the lookups that first have to work out a category from a clip or a title's sub-kind.
// Where no category fits, the answer is 0 and not an exception.
TEST_F(EffectLibrary, LookupsByClip) {
  CDefineEffect library(temp.path());
  library.LoadEffectLibrary();
  CClipText text;
  text.m_nSubKind = TEXT_SUBKIND_NEWS;
  text.m_nEffectIndex = 1;
  // Index 1 is the second entry, and ids count from one, hence the 2.
  EXPECT_EQ(library.GetEffectIdOfClip(text), (std::int64_t{TEXT_NEWS} << 32) + 2);
  EXPECT_EQ(library.GetEffectCount(text), 2);
  CClipTrans trans;
  // A transition with this sub-kind has no library effect, even though its effect index would be
  // valid in the list.
  trans.m_nSubKind = 1;
  EXPECT_EQ(library.GetEffectIdOfClip(trans), 0);
  CClipMovie movie;
  EXPECT_EQ(library.GetEffectIdOfClip(movie), 0);
  EXPECT_EQ(library.GetEffectCount(movie), 0);
  // The first argument is the index and the second the title's sub-kind: index 2 among the ending
  // titles gives an id that ends in 3. Sub-kind 2 belongs to no title category and gives 0.
  EXPECT_EQ(library.GetTitleEffectId(2, 1), (std::int64_t{TITLE_ENDING} << 32) + 3);
  EXPECT_EQ(library.GetTitleEffectId(2, 2), 0);
  EXPECT_EQ(library.IsEffectInstalled(TEXT_NEWS, (std::int64_t{TEXT_NEWS} << 32) + 2), 1);
  // The id exists, but among the news effects. The search stays within the category it is given.
  EXPECT_EQ(library.IsEffectInstalled(TEXT_BASE, (std::int64_t{TEXT_NEWS} << 32) + 2), 0);
  // 500 is the code of no category, and both the query and the install answer 0 for it.
  EXPECT_EQ(library.IsEffectInstalled(500, 1), 0);
  EXPECT_EQ(library.InstallEffect(500, "x.lca"), 0);
}

// Puts one file per defect beside the good ones and then counts the entries. A broken file must
// neither appear in its category nor stop the files after it from loading.
TEST_F(EffectLibrary, BrokenFilesAreSkipped) {
  const std::string caption = Existing(TEXT_BASE, "text_base_00.lca");
  Put(TEXT_BASE, "garbage.lca", "not a clip file at all");
  // The first half of a real clip file: its start is right, so it is the missing rest that has to
  // be noticed.
  Put(TEXT_BASE, "short.lca", caption.substr(0, caption.size() / 2));
  Put(TEXT_BASE, "copy.lca", caption);            // stored name differs
  Put(TEXT_BASE, "TEXT_BASE_00.LCA", caption);    // upper-case extension
  Put(TEXT_BASE, "empty.lca", "");
  // A folder whose name looks like a clip file, for a scan that goes by the extension alone.
  fs::create_directory(ClipFolder(TEXT_BASE) + "folder.lca");
  ClipFileRecipe minor;  // a shape clip file in the animation folder
  // Text 1 is the file's own name and text 3 its data name. Both are right for this folder, so the
  // minor number is the one thing that can keep the file out.
  minor.major = 1, minor.minor = 3, minor.texts[1] = "shape.ica", minor.texts[3] = "anim00.epn";
  Put(IMAGE_ANI, "shape.ica", BuildClipFile(minor));
  ClipFileRecipe noData;
  // The clip file itself is in order, but the data file it names does not exist.
  noData.minor = 2, noData.texts[1] = "nodata.lca", noData.texts[3] = "missing.epn";
  Put(TEXT_NEWS, "nodata.lca", BuildClipFile(noData));
  ClipFileRecipe outside = noData;
  // The name climbs three levels up and ends at a folder that is there, so a check for mere
  // existence would let it pass. A data name has to stay inside its data folder.
  outside.texts[1] = "outside.lca", outside.texts[3] = "../../../effect_clip";
  Put(TEXT_NEWS, "outside.lca", BuildClipFile(outside));
  ClipFileRecipe wrongMajor;  // the folder decides the category, not the major
  // The name begins with zz so that the entry sorts behind the five generated ones and lands at
  // index 5.
  wrongMajor.major = 1, wrongMajor.texts[1] = "zz_major.lca";
  Put(TEXT_BASE, "zz_major.lca", BuildClipFile(wrongMajor));

  CDefineEffect library(temp.path());
  library.LoadEffectLibrary();
  // The five generated captions and zz_major.lca: of the files added to this folder, that one
  // alone is accepted.
  EXPECT_EQ(library.Count(TEXT_BASE), 6);
  EXPECT_EQ(library.GetName(TEXT_BASE, 5), "Wave");
  EXPECT_EQ(library.Count(IMAGE_ANI), 2);
  EXPECT_EQ(library.Count(TEXT_NEWS), 2);
  // A missing category folder gives an empty category; the others still load.
  fs::remove_all(temp.path() + "effect_clip/title_clip");
  CDefineEffect partial(temp.path());
  partial.LoadEffectLibrary();
  EXPECT_EQ(partial.Count(TITLE_OPENING), 0);
  EXPECT_EQ(partial.Count(TRANS_BASE), 27);
}

// Walks through an install by hand: read the package, write its parts to their folders, then tell
// the loaded library about the new clip file.
TEST_F(EffectLibrary, InstallsAGeneratedPackage) {
  CDefineEffect library(temp.path());
  library.LoadEffectLibrary();
  CEffectPackageReader package;
  ASSERT_EQ(OpenEffectPackage(package, temp.path() + "effect_package/Bubble Balloon.eft"), EFFECT_FILE_OK);
  const CMoneyFile& body = *package.m_pBody;
  const CClipFile& clip = *body.m_pClipReader->m_pBody;
  // The category code is put together from the clip's own numbers: major times 10000 plus minor
  // times 100, so major 0 and minor 3 would give 300.
  const int code = clip.m_nMajor * 10000 + clip.m_nMinor * 100;
  ASSERT_EQ(code, TEXT_BALLOON);
  EXPECT_EQ(library.IsEffectInstalled(code, clip.m_llEffectId), 0);
  // A non-zero value asks for a sub-folder of the data folder. The steps below rely on it when
  // they append the data name to the path.
  EXPECT_EQ(body.m_nSubFolder, 1);
  // What the install dialog does: clip file into the clip folder, data
  // files into the data folder (a sub-folder named by text 4).
  const std::string clipFolder = temp.path() + "effect_clip/text_clip/text_balloon_clip/";
  const std::string dataFolder = temp.path() + "effect_data/text_data/text_balloon_data/" + clip.m_strTexts[3] + "/";
  fs::create_directories(dataFolder);
  // The files must be on disk before InstallEffect is called, which is given nothing but the
  // file's name and finds it in the category's folder.
  ASSERT_TRUE(vs::WriteFileAtomically(clipFolder + body.m_strClipFileName,
                                      package.m_bytes.substr(body.m_nClipFileOffset, body.m_nClipFileSize)));
  for (std::size_t i = 0; i < body.m_arrDataNames.size(); ++i)
    ASSERT_TRUE(vs::WriteFileAtomically(dataFolder + body.m_arrDataNames[i],
                                        package.m_bytes.substr(body.m_arrDataOffsets[i], body.m_arrDataSizes[i])));
  // The new entry is appended, so the old count is also its index and the indexes already in use
  // stay valid.
  const int before = library.Count(TEXT_BALLOON);
  ASSERT_EQ(library.InstallEffect(code, body.m_strClipFileName), 1);
  EXPECT_EQ(library.Count(TEXT_BALLOON), before + 1);
  EXPECT_EQ(library.GetName(TEXT_BALLOON, before), "Bubble");
  EXPECT_EQ(library.IsEffectInstalled(code, clip.m_llEffectId), 1);
  // The path leads to a clip file that exists in another category's folder. A name with a folder
  // in it is refused even so.
  EXPECT_EQ(library.InstallEffect(code, "../text_base_clip/text_base_00.lca"), 0);

  // The two other sample packages are opened to show that they read, and are not installed here.
  for (const char* name : {"Diamond Shape.eft", "Wipe Box.eft"}) {
    CEffectPackageReader other;
    EXPECT_EQ(OpenEffectPackage(other, temp.path() + "effect_package/" + name), EFFECT_FILE_OK) << name;
  }
}

TEST_F(EffectLibrary, ASamplePackageWithBytesOverwrittenInTheMiddleIsDamaged) {
  // A fixed seed makes the noise the same in each run, so a failure can be repeated.
  std::mt19937 noise(20261217);
  for (const char* name : {"Diamond Shape.eft", "Bubble Balloon.eft", "Wipe Box.eft"}) {
    SCOPED_TRACE(name);
    std::string bytes;
    ASSERT_TRUE(vs::ReadWholeFile(temp.path() + "effect_package/" + name, bytes));
    // Keeps the 2000 overwritten bytes inside the file: with more than 4000 bytes the range starts
    // beyond byte 1000 and ends as far from the end.
    ASSERT_GT(bytes.size(), 4000u);
    for (std::size_t i = bytes.size() / 2 - 1000; i < bytes.size() / 2 + 1000; ++i)
      bytes[i] = static_cast<char>(noise() & 0xFF);
    const std::string copy = temp.path() + "damaged.eft";
    ASSERT_TRUE(vs::WriteFileAtomically(copy, bytes));
    CEffectPackageReader package;
    EXPECT_EQ(OpenEffectPackage(package, copy), EFFECT_FILE_DAMAGED);
  }
}

// Installs killed before they finished left hidden temporaries beside the
// effect files. The start-up scan and the next install remove those of a
// process that is gone, and nothing else.
TEST_F(EffectLibrary, KilledInstallsTemporariesAreRemovedAndOnlyThose) {
  // The child exits at once, which yields the number of a process that did exist and is gone.
  // _exit leaves out the exit handlers and buffered output inherited from the test program.
  const pid_t gone = fork();
  ASSERT_GE(gone, 0);
  if (gone == 0) _exit(0);
  // Until it is waited for, an ended child stays in the process table and would still look alive.
  ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
  // The parent serves as the living process, since it is another one than the test itself.
  const std::string dead = std::to_string(gone), alive = std::to_string(getppid());
  const std::string clips = temp.path() + "effect_clip/image_clip/image_shape_clip/";
  const std::string data = temp.path() + "effect_data/image_data/image_shape_data/";
  const std::string balloons = temp.path() + "effect_data/text_data/text_balloon_data/";
  // The form is a dot, the target's name, .install-, the process number, a dash and a counter. The
  // third lies in a sub-folder of the balloon data, so the start-up scan has to go down into
  // sub-folders.
  const std::vector<std::string> removed{clips + ".image_shape_90.ica.install-" + dead + "-0",
                                         data + ".diamond.epn.install-" + dead + "-3",
                                         balloons + "bubble/.bubble_0.epn.install-" + dead + "-1"};
  // Each name misses the form by one point: the process is alive, the counter is absent, the
  // leading dot is absent, the counter is no number, or the process number has a letter in front.
  const std::vector<std::string> kept{clips + ".image_shape_90.ica.install-" + alive + "-0",
                                      clips + ".a.install-" + dead, clips + "b.install-" + dead + "-0",
                                      clips + ".c.install-" + dead + "-x", data + ".d.install-x" + dead + "-0"};
  // The name fits the form in full and the process is gone, but it is a folder, and folders are
  // left alone.
  const std::string kept_folder = data + ".e.install-" + dead + "-0";
  struct Case {
    const char* when;
    std::function<void(CDefineEffect&)> run;
    std::vector<std::string> removed;
  } cases[] = {
      {"at start-up", [](CDefineEffect& library) { library.LoadEffectLibrary(); }, removed},
      {"at the next install",
       [this](CDefineEffect&) {
         // The ASSERT lines leave this lambda and not the test, so the checks on the files below
         // still run after a failed install.
         CEffectPackageReader package;
         ASSERT_EQ(OpenEffectPackage(package, temp.path() + "effect_package/Diamond Shape.eft"), EFFECT_FILE_OK);
         // An install tidies the clip folder and the data folder of its own category. The balloon
         // temporary belongs to another one, which is why this case lists just the first two as
         // removed.
         ASSERT_EQ(ExtractEffectPackage(package, temp.path(), IMAGE_SHAPE), PackageExtract::kDone);
       },
       {removed[0], removed[1]}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    // An install refuses a name that is already there, so its targets have to be free before each
    // case.
    fs::remove(clips + "image_shape_90.ica");
    fs::remove(data + "diamond.epn");
    fs::create_directories(balloons + "bubble");
    fs::create_directories(kept_folder);
    for (const std::string& path : removed) ASSERT_TRUE(vs::WriteFileAtomically(path, "part"));
    for (const std::string& path : kept) ASSERT_TRUE(vs::WriteFileAtomically(path, "part"));
    // Building the library must not remove anything by itself: the second case never loads it and
    // expects the balloon temporary to remain.
    CDefineEffect library(temp.path());
    c.run(library);
    for (const std::string& path : removed) {
      const bool expected_gone = std::find(c.removed.begin(), c.removed.end(), path) != c.removed.end();
      EXPECT_EQ(fs::exists(path), !expected_gone) << path;
    }
    for (const std::string& path : kept) EXPECT_TRUE(fs::exists(path)) << path;
    EXPECT_TRUE(fs::is_directory(kept_folder));
  }
}

TEST_F(EffectLibrary, ImageKindNamesComeFromTheSkinInventory) {
  // The provider gives one full name, one empty name and nothing else, so that each way to a
  // kind's name is taken. No library load is needed for these names.
  SetSkinInventoryProvider([](const std::string& xpath, std::map<std::string, std::string>& map) {
    EXPECT_EQ(xpath, "//IMAGE_INVENTORY");
    map["Basic"] = "Plain";
    map["Frame"] = "";
  });
  CDefineEffect library(temp.path());
  EXPECT_EQ(library.GetImageKindName(0), "Plain");
  // An empty entry counts as none, and the built-in name is used. Kind 3 has no entry at all and
  // gets its built-in name too, while kind 4 has neither and gives an empty text.
  EXPECT_EQ(library.GetImageKindName(1), "Frame");
  EXPECT_EQ(library.GetImageKindName(3), "Shape");
  EXPECT_EQ(library.GetImageKindName(4), "");
  // The provider outlives this test unless it is taken back, and would then answer the queries of
  // later tests.
  SetSkinInventoryProvider(nullptr);
}

// A saved index can go stale when effects are added or removed, while an id stays with its effect.
// Loading has to trust the id and correct the index from it.
TEST_F(EffectLibrary, ProjectLoadsFindTheirEffectsById) {
  CDefineEffect library(temp.path());
  library.LoadEffectLibrary();
  CClipGeneralManager g;
  CClipTrans* a = MakeTimed<CClipTrans>(0, 1000);
  a->m_nSubKind = 0;
  a->m_nEffectIndex = 0;
  // Index and id disagree on purpose: the index says 0, the id belongs to entry 5. After loading,
  // the index must be 5.
  a->m_llEffectId = library.GetId(TRANS_BASE, 5);  // the index went stale
  g.AddClip(a);
  CClipTitle* title = MakeTitle(TITLE_SUBKIND_OPENING);
  title->m_nEffectIndex = 3;
  // No entry has this id, so loading cannot keep the saved index 3 and falls back to 0.
  title->m_llEffectId = 12345;  // no longer installed
  g.AddClip(title);
  CProjectHandler saver("Vistrel(EN)");
  const std::string path = temp.path() + "p.vpj";
  ASSERT_EQ(saver.SaveProject(path, g), 1);
  CProjectHandler loader;
  ASSERT_EQ(loader.LoadProject(path), 1);
  // The loaded clips are grouped in lists: the transition is found in list 1 and the title in list
  // 0.
  EXPECT_EQ(loader.LoadedClips()[1][0]->m_nEffectIndex, 5);
  EXPECT_EQ(loader.LoadedClips()[0][0]->m_nEffectIndex, 0);
}
