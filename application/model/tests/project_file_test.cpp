/*
 * Saves and loads projects through CProjectHandler and checks the bytes, the clips that come back
 * and the error left in m_nError. BuildEveryKind fills a manager, SaveProject or SaveToBytes turns
 * it into a project file's bytes, and the loaded clips are compared or saved again. For records
 * the saver would not write, HandMade puts one together field by field, and tables of cases vary
 * its values. LoadProjectInto fills a given manager, while LoadProjectFromBytes keeps the clips in
 * the handler for LoadedClips or AdoptProject. A load or save that fails must leave the open
 * project or the old file as it was.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>

#include "base/atomic_file.h"
#include "base/bounded_child.h"
#include "files/project_file.h"
#include "model_test_support.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::string bytes;
  vs::ReadWholeFile(path, bytes);
  return bytes;
}

// The first line holds a character outside ASCII and the second holds printf marks, so both
// encoding and formatting mistakes would change the text. The seed makes the captions of different
// clips differ.
void FillText(CClipBase* c, int seed) {
  c->SetText(0, "Line \xEA\xB0\x80 " + std::to_string(seed));
  c->SetText(1, "second %d %s");
  c->SetFontName("DejaVu Sans");
  c->SetFontSize(seed % 10);
  c->SetTextStyle(0x111);
  c->SetFontColor(0x123456u);
  c->SetShadowColor(0xFF00FFu);
  c->SetFillColor(0x00ABCDu);
  c->SetPositionRect(ClipRect{100 + seed, 200, 9000, 9500});
  c->SetHorzAlign(2);
  c->SetVertAlign(0);
  c->SetBalloonTail(2);
}

// Derives the times from the seed so that each clip is distinct and still loadable: the in-point
// stays below the out-point and nothing is negative. Seed 2 gives start 2000, in-point 200 and
// out-point 9002.
void FillBase(CClipBase* c, int seed) {
  c->m_strPath = "/media/\xE6\x98\xA0\xE5\x83\x8F " + std::to_string(seed) + ".avi";
  c->m_strName = "name " + std::to_string(seed);
  c->m_strName2 = "second name";
  c->m_nClipState = CLIP_STATE_SELECTED;
  c->m_tmLength = 20000 + seed;
  c->m_tmIn = 100 * seed;
  c->m_tmOut = 9000 + seed;
  c->m_tmStart = 1000 * seed;
  c->m_nEffectIndex = seed % 3;
  c->m_nOpacity = 0x005A0032;
  c->m_nEffectParam = 0x00030001 + seed;
  // The seed is widened to 64 bits before the shift, since shifting a 32-bit int by 40 is
  // undefined. The result needs more than 32 bits, so an id cut to an int would show.
  c->m_llEffectId = (int64_t{seed} << 40) | 0x1234;
}

// A project with every kind of clip, every field away from its default.
void BuildEveryKind(CClipGeneralManager& g) {
  CClipMovie* movie = new CClipMovie();
  FillBase(movie, 1);
  movie->SetFileTitle("movie");
  movie->SetExtraValue(7);
  movie->SetVolume(64);
  movie->SetOriginalPath("/home/u/original.avi");
  CClipPhoto* photo = new CClipPhoto();
  FillBase(photo, 2);
  photo->SetFileTitle("photo");
  photo->SetExtraValue(-3);
  photo->SetOriginalPath("/home/u/photo.jpg");
  CClipTitle* title = new CClipTitle();
  FillBase(title, 3);
  title->m_nSubKind = TITLE_SUBKIND_ENDING;
  FillText(title, 3);
  CClipTrans* trans = new CClipTrans();
  FillBase(trans, 4);
  trans->m_nSubKind = 0;
  // Replaces the start set by FillBase, 4000, with the photo's 2000. The loader finds a
  // transition's owner by equal starts, so without this line the transition would come back
  // unlinked.
  trans->m_tmStart = photo->m_tmStart;
  CClipImage* image = new CClipImage();
  FillBase(image, 5);
  image->m_nSubKind = IMAGE_SUBKIND_SHAPE;
  image->SetFillColor(0x00FF8800u);
  // Uses a negative coordinate and one of 12000 to show that the file keeps them unchanged.
  image->SetPositionRect(ClipRect{-5, 0, 10000, 12000});
  CClipText* text = new CClipText();
  FillBase(text, 6);
  text->m_nSubKind = TEXT_SUBKIND_NEWS;
  FillText(text, 6);
  CClipBgm* bgm = new CClipBgm();
  FillBase(bgm, 7);
  bgm->SetFileTitle("song");
  bgm->SetExtraValue(11);
  bgm->SetVolume(150);
  // The manager takes over each clip added. A failed ASSERT_EQ returns from this helper only, not
  // from the test that called it.
  for (CClipBase* c : std::initializer_list<CClipBase*>{movie, photo, title, trans, image, text, bgm})
    ASSERT_EQ(g.AddClip(c), 1);
}

// Builds the file in memory from the section arrays of g, which are only pointed to and must stay
// alive during the call. Passing false for version2 gives the older layout. EXPECT_TRUE is used
// because the ASSERT macros cannot return from a function that has a result.
std::string SaveToBytes(const CClipGeneralManager& g, bool version2 = true) {
  CProjectSaver::Sections sections;
  for (int i = 0; i < PROJECT_SECTION_COUNT; ++i) sections[i] = &g.SectionArray(i);
  std::string bytes;
  EXPECT_TRUE(BuildProjectFile("Vistrel(EN)", sections, bytes, nullptr, version2));
  return bytes;
}

// GoogleTest makes a new fixture object for each test, so every test starts with an empty folder
// and may reuse file names.
class ProjectFile : public ::testing::Test {
 protected:
  TempFolder temp;
  std::string Path(const char* name) { return temp.path() + name; }
};

}  // namespace

TEST_F(ProjectFile, EmptyProjectMatchesTheLayoutByteForByte) {
  CClipGeneralManager g;
  CProjectHandler handler("Vistrel(EN)");
  ASSERT_EQ(handler.SaveProject(Path("empty.vpj"), g), 1);
  const std::string golden =
      "\x8F\x8C\x92\x96\x9E\x99\x8D\xA7\x91\x9F\x99\x91\xAC\x88\x94\x9E\x9B\x8F\x9F\x85\x87"
      "\xF4\xFF\xFF\xFF\xA9\x97\x8E\x88\x89\x9F\x95\xD0\xB2\xB8\xDC"
      "\xFD\xFF\xFF\xFF"
      "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF";
  EXPECT_EQ(ReadAll(Path("empty.vpj")), golden);
  // 21 bytes of magic, a 4-byte count and 11 bytes for the application name, the 4-byte version
  // mark and a 4-byte count for each of the five sections make 60. The literal must hold no zero
  // byte, because the string is built up to the first one; this size would reveal a cut.
  EXPECT_EQ(golden.size(), 60u);
}

TEST_F(ProjectFile, EveryKindOfClipRoundTripsByteIdentically) {
  CClipGeneralManager g;
  BuildEveryKind(g);
  CProjectHandler saver("Vistrel(EN)");
  ASSERT_EQ(saver.SaveProject(Path("a.vpj"), g), 1);

  CClipGeneralManager loaded;
  CProjectHandler loader;
  ASSERT_EQ(loader.LoadProjectInto(Path("a.vpj"), loaded), 1) << loader.m_nError;
  for (int s = 0; s < PROJECT_SECTION_COUNT; ++s) {
    // Stops the test when the sizes differ, as the loop below indexes both arrays with the same i.
    ASSERT_EQ(loaded.SectionArray(s).size(), g.SectionArray(s).size());
    for (std::size_t i = 0; i < g.SectionArray(s).size(); ++i) {
      const CClipBase* a = g.SectionArray(s)[i];
      const CClipBase* b = loaded.SectionArray(s)[i];
      // typeid on the dereferenced pointers compares the real classes of the clips, not the common
      // base class.
      EXPECT_EQ(typeid(*a), typeid(*b));
      EXPECT_EQ(b->m_nClipState, CLIP_STATE_NORMAL);  // display state is not restored
      EXPECT_EQ(a->m_strPath, b->m_strPath);
      EXPECT_EQ(a->m_nEffectParam, b->m_nEffectParam);
      EXPECT_EQ(a->m_llEffectId, b->m_llEffectId);
      EXPECT_EQ(a->GetText(0), b->GetText(0));
      EXPECT_EQ(a->GetPositionRect(), b->GetPositionRect());
      EXPECT_EQ(a->GetVolume(), b->GetVolume());
      EXPECT_EQ(a->GetOriginalPath(), b->GetOriginalPath());
    }
  }
  // The transition is linked again to the main clip that starts with it.
  EXPECT_EQ(loaded.SectionArray(1)[0]->GetLinkedClip(), loaded.SectionArray(0)[1]);
  CProjectHandler again("Vistrel(EN)");
  ASSERT_EQ(again.SaveProject(Path("b.vpj"), loaded), 1);
  // Only the selection state differs, which is saved but never restored.
  g.SectionArray(0)[0]->m_nClipState = CLIP_STATE_NORMAL;
  for (int s = 0; s < PROJECT_SECTION_COUNT; ++s)
    for (CClipBase* c : g.SectionArray(s)) c->m_nClipState = CLIP_STATE_NORMAL;
  EXPECT_EQ(ReadAll(Path("b.vpj")), SaveToBytes(g));
  // Saving the same manager a second time must give the same bytes, which shows that a save leaves
  // no trace in the clips it writes.
  CProjectHandler third("Vistrel(EN)");
  ASSERT_EQ(third.SaveProject(Path("c.vpj"), loaded), 1);
  EXPECT_EQ(ReadAll(Path("b.vpj")), ReadAll(Path("c.vpj")));
}

TEST_F(ProjectFile, VersionOneFilesLoad) {
  CClipGeneralManager g;
  BuildEveryKind(g);
  // Clears the effect parameter and the selection so that the comparison of version-2 bytes below
  // does not depend on a version-1 file carrying either of them.
  for (int s = 0; s < PROJECT_SECTION_COUNT; ++s)
    for (CClipBase* c : g.SectionArray(s)) c->m_nEffectParam = 0, c->m_nClipState = CLIP_STATE_NORMAL;
  const std::string v1 = SaveToBytes(g, false);
  CProjectHandler handler;
  ASSERT_EQ(handler.LoadProjectFromBytes(v1), 1) << handler.m_nError;
  CClipGeneralManager loaded;
  loaded.AdoptProject(handler.LoadedClips());
  // Both sides are written as version 2, so the clips read from the older layout are compared
  // field by field through their bytes.
  EXPECT_EQ(SaveToBytes(loaded), SaveToBytes(g));
  // Any mark of 1000000 and above is version 1; 1 and 3 are refused.
  struct Case {
    std::int32_t mark;
    int result;
  } cases[] = {{1000001, 1}, {1, 0}, {3, 0}, {-5, 0}};
  for (const Case& c : cases) {
    std::string bytes = v1;
    ScrambledWriter mark;
    mark.WriteScrambledInt(c.mark);
    // The version mark follows the 21 bytes of magic, the 4-byte count and the 11 bytes of the
    // application name, so it sits at offset 36. Only its 4 bytes are exchanged; the rest of the
    // file stays valid, and the result depends on the mark alone.
    bytes.replace(21 + 4 + 11, 4, mark.Bytes());
    CProjectHandler h;
    EXPECT_EQ(h.LoadProjectFromBytes(bytes), c.result) << c.mark;
    if (!c.result) {
      EXPECT_EQ(h.m_nError, PROJECT_BAD_VERSION);
    }
  }
}

// Cuts a valid file after every possible number of bytes, from none to all but the last. No cut
// may be taken for a complete project, and no failed load may touch the project that is open.
TEST_F(ProjectFile, EveryPrefixFailsAndLeavesTheOpenProjectAlone) {
  CClipGeneralManager g;
  BuildEveryKind(g);
  const std::string full = SaveToBytes(g);
  CClipGeneralManager open;
  std::unique_ptr<CClipPhoto> keep(MakePhoto(3000, "kept"));
  open.PasteClip(CLIP_TRACK_MAIN, keep.get(), 0);
  // Sets the flag so that a failed load which cleared it would be noticed at the end.
  open.SetModified(true);
  for (std::size_t n = 0; n < full.size(); ++n) {
    CProjectHandler h;
    // Every prefix is parsed from memory; some go through a file and the
    // caller's path that would replace the open project.
    if (n % 64 == 0 || n + 1 == full.size()) {
      const std::string path = Path("prefix.vpj");
      std::ofstream(path, std::ios::binary | std::ios::trunc) << full.substr(0, n);
      ASSERT_EQ(h.LoadProjectInto(path, open), 0) << n;
    } else {
      ASSERT_EQ(h.LoadProjectFromBytes(std::string_view(full).substr(0, n)), 0) << n;
    }
    // A prefix shorter than the 21 bytes of magic cannot be recognised as a project at all; from
    // 21 on the magic is whole and the file counts as cut short.
    EXPECT_EQ(h.m_nError, n < 21 ? PROJECT_BAD_MAGIC : PROJECT_TRUNCATED) << n;
  }
  ASSERT_EQ(open.GetCount(CLIP_TRACK_MAIN, CLIP_LIST_MAIN), 1);
  EXPECT_EQ(open.GetAt(CLIP_TRACK_MAIN, CLIP_LIST_MAIN, 0)->m_strName, "kept");
  EXPECT_EQ(open.IsModified(), 1);
  // Bytes after the last section are refused as well.
  CProjectHandler h;
  EXPECT_EQ(h.LoadProjectFromBytes(full + '\0'), 0);
  EXPECT_EQ(h.m_nError, PROJECT_TRAILING_DATA);
}

namespace {
// A hand-made version-2 file with one record in the given section.
struct RecordShape {
  // The defaults describe a valid photo among the main clips, so a case names only the fields it
  // changes.
  int section = 0;
  std::int32_t type = CLIP_TYPE_PHOTO, track = 0, list = 1;
  std::int32_t lineCount = 2;
  std::int32_t pathCount = -1;  // a raw text count for the media path, -1 = a normal text
  // Only the number written before the record changes with this; HandMade still writes a single
  // record after it.
  std::int32_t sectionCount = 1;
  std::int32_t length = 0, in = 1, out = 2, start = 3;
};
// Writes the fields in the order the loader reads them: the magic, the application name, the
// version mark, then a count per section with its records. A field added, dropped or moved here
// shifts everything behind it, and the cases would then fail for a reason other than the one they
// name.
std::string HandMade(const RecordShape& record) {
  ScrambledWriter w;
  w.WriteScrambledBytes(PROJECT_FILE_MAGIC);
  w.WriteStringV1("Vistrel(EN)");
  w.WriteScrambledInt(2);
  for (int s = 0; s < PROJECT_SECTION_COUNT; ++s) {
    // Sections other than the chosen one still need their count of 0, because the file has no
    // other sign of where a section begins.
    if (s != record.section) {
      w.WriteScrambledInt(0);
      continue;
    }
    w.WriteScrambledInt(record.sectionCount);
    for (int k : {record.type, record.track, record.list, -1, -1}) w.WriteScrambledInt(k);
    // Writes the count by itself and then that many filler bytes, which allows counts the normal
    // text writer would not produce, such as an odd one.
    if (record.pathCount >= 0) {
      w.WriteScrambledInt(record.pathCount);
      w.WritePlain(std::string(static_cast<std::size_t>(record.pathCount), '\xAA'));
    } else {
      w.WriteStringV2("p");
    }
    w.WriteStringV2("n");
    w.WriteStringV2("n2");
    for (int k : {record.length, record.in, record.out, record.start, 4, 5, 6}) w.WriteScrambledInt(k);
    w.WriteScrambledInt64(42);
    w.WriteScrambledInt(0);
    w.WriteScrambledInt(100);
    w.WriteStringV2("t");
    w.WriteStringV2("o");
    w.WriteScrambledInt(record.lineCount);
    // Writes at most four lines and none for a negative count, so the count in the file can be
    // wrong without the loop running away.
    for (int l = 0; l < record.lineCount && l < 4; ++l) w.WriteStringV2("line");
    w.WriteStringV2("Arial");
    for (int k = 0; k < 12; ++k) w.WriteScrambledInt(k);
  }
  return w.Bytes();
}
}  // namespace

// Each case spoils one thing in a valid record and names the error expected for it. Text counts
// are in bytes, two to a unit: 520 means 260 units, one more than the longest text allowed, and 5
// cannot be a whole number of units. A section count of 1000000 is refused as truncated because
// the bytes that follow cannot hold that many records.
TEST_F(ProjectFile, LengthsAndCountsPastTheirLimitsAreRefused) {
  struct Case {
    const char* what;
    RecordShape record;
    ProjectFileError error;
  } cases[] = {
      {"a well-formed record", RecordShape{}, PROJECT_OK},
      {"no caption lines", RecordShape{.lineCount = 0}, PROJECT_OK},
      {"three caption lines", RecordShape{.lineCount = 3}, PROJECT_LIMIT_EXCEEDED},
      {"negative caption lines", RecordShape{.lineCount = -1}, PROJECT_LIMIT_EXCEEDED},
      {"a 260-unit text", RecordShape{.pathCount = 520}, PROJECT_LIMIT_EXCEEDED},
      {"an odd text count", RecordShape{.pathCount = 5}, PROJECT_LIMIT_EXCEEDED},
      {"a negative section count", RecordShape{.sectionCount = -1}, PROJECT_LIMIT_EXCEEDED},
      {"more records than bytes", RecordShape{.sectionCount = 1000000}, PROJECT_TRUNCATED},
      {"the logo type", RecordShape{.type = CLIP_TYPE_LOGO}, PROJECT_BAD_RECORD},
      {"an unknown type", RecordShape{.type = 99}, PROJECT_BAD_RECORD},
      {"music among the main clips", RecordShape{.type = CLIP_TYPE_BGM, .track = 2, .list = 5}, PROJECT_BAD_RECORD},
      {"a caption in the image section", RecordShape{.section = 2, .type = CLIP_TYPE_TEXT, .track = 1, .list = 4},
       PROJECT_BAD_RECORD},
      {"a photo with an overlay track", RecordShape{.track = 1, .list = 3}, PROJECT_BAD_RECORD},
  };
  for (const Case& c : cases) {
    CProjectHandler h;
    const int result = h.LoadProjectFromBytes(HandMade(c.record));
    EXPECT_EQ(result, c.error == PROJECT_OK ? 1 : 0) << c.what;
    EXPECT_EQ(h.m_nError, c.error) << c.what;
  }
  std::string badMagic = HandMade(RecordShape{});
  // Flips a single bit inside the magic and leaves all the rest valid.
  badMagic[3] ^= 1;
  CProjectHandler h;
  EXPECT_EQ(h.LoadProjectFromBytes(badMagic), 0);
  EXPECT_EQ(h.m_nError, PROJECT_BAD_MAGIC);
}

// Times no editing makes: a clip that starts before 0, plays backwards,
// shows media from before their start, or ends past the timeline's limit
// (a 596-hour project from times near INT32_MAX). An effect clip whose
// start was trimmed earlier has an in-point below 0 and stays loadable.
TEST_F(ProjectFile, TimesOutsideTheTimelinesLimitsAreRefused) {
  // The smallest value is written as a subtraction because 2147483648 does not fit a 32-bit int,
  // even with a minus sign in front.
  constexpr std::int32_t kMax = 2147483647, kMin = -2147483647 - 1, kLimit = TIMELINE_TIME_LIMIT;
  // A title may have an in-point below 0, unlike a photo or music, so it serves for the cases that
  // need one.
  const RecordShape title{.type = CLIP_TYPE_TITLE};
  // Takes the record by value, so the shared title keeps its defaults from case to case.
  auto with = [](RecordShape record, std::int32_t length, std::int32_t in, std::int32_t out, std::int32_t start) {
    record.length = length, record.in = in, record.out = out, record.start = start;
    return record;
  };
  // A clip ends at its start plus the out-point minus the in-point, and that end must stay below
  // the limit. With in-point 1 and out-point 2, a start of kLimit - 2 ends at kLimit - 1 and
  // loads, while kLimit - 1 ends at the limit and is refused. The span of the last title does not
  // fit 32 bits, so computing it in an int would overflow.
  struct Case {
    const char* what;
    RecordShape record;
    ProjectFileError error;
  } cases[] = {
      {"ordinary times", with({}, 5000, 0, 5000, 1000), PROJECT_OK},
      {"a still clip of no length", with({}, 0, 7, 7, 0), PROJECT_OK},
      {"a title trimmed before its in-point", with(title, 4000, -2000, 4000, 0), PROJECT_OK},
      {"ending just inside the limit", with({}, 0, 1, 2, kLimit - 2), PROJECT_OK},
      {"a negative start", with({}, 5000, 0, 5000, -1), PROJECT_BAD_RECORD},
      {"an out-point before the in-point", with({}, 5000, 4000, 1000, 0), PROJECT_BAD_RECORD},
      {"a photo shown from before its start", with({}, 5000, -1, 5000, 0), PROJECT_BAD_RECORD},
      {"music played from before its start",
       with({.section = 4, .type = CLIP_TYPE_BGM, .track = 2, .list = 5}, 5000, -1000, 5000, 0), PROJECT_BAD_RECORD},
      {"a negative source length", with({}, -1, 0, 5000, 0), PROJECT_BAD_RECORD},
      {"ending at the limit", with({}, 0, 1, 2, kLimit - 1), PROJECT_LIMIT_EXCEEDED},
      {"a start near INT32_MAX", with({}, 0, 0, 5000, kMax - 10), PROJECT_LIMIT_EXCEEDED},
      {"an out-point at INT32_MAX", with({}, 0, 0, kMax, 0), PROJECT_LIMIT_EXCEEDED},
      {"a source length at INT32_MAX", with({}, kMax, 0, 5000, 0), PROJECT_LIMIT_EXCEEDED},
      {"a title spanning the whole int range", with(title, 0, kMin, kMax, 0), PROJECT_LIMIT_EXCEEDED},
  };
  for (const Case& c : cases) {
    CProjectHandler h;
    EXPECT_EQ(h.LoadProjectFromBytes(HandMade(c.record)), c.error == PROJECT_OK ? 1 : 0) << c.what;
    EXPECT_EQ(h.m_nError, c.error) << c.what;
  }
}

// A path that is no project file fails with a clear error and loads
// nothing: a folder, endless devices and pipes (refused before a byte is
// read, so the load never hangs) and a file past the size limit (refused
// from its size, not read). Each runs in a child that a hang or an
// unbounded read would get killed.
TEST_F(ProjectFile, PathsThatAreNoProjectFileAreRefusedAtOnce) {
  const std::string pipe = Path("pipe.vpj"), huge = Path("huge.vpj");
  // Nothing ever writes to this pipe, so an ordinary blocking open for reading would wait forever.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  { std::ofstream(huge) << ""; }
  ASSERT_EQ(::truncate(huge.c_str(), 1LL << 30), 0);  // sparse: no disk taken
  struct Case {
    const char* what;
    std::string path;
    ProjectFileError error;
  } cases[] = {
      {"a folder", temp.path(), PROJECT_OPEN_FAILED},
      {"/dev/zero", "/dev/zero", PROJECT_OPEN_FAILED},
      {"a named pipe", pipe, PROJECT_OPEN_FAILED},
      {"1 GB", huge, PROJECT_LIMIT_EXCEEDED},
      {"missing", Path("missing.vpj"), PROJECT_OPEN_FAILED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The child answers through its return value: 0 for the expected refusal, 1 when the load did
    // not fail, and 10 plus the error code when it failed for another reason. The limit of 512 <<
    // 20 bytes is half the size of the sparse file, so holding that file in memory would exceed
    // it.
    const int result = vs::RunInBoundedChild(
        [&] {
          CProjectHandler h;
          if (h.LoadProject(c.path) != 0) return 1;
          return h.m_nError == c.error ? 0 : 10 + static_cast<int>(h.m_nError);
        },
        10, 512u << 20);
    EXPECT_EQ(result, 0) << (result == vs::kChildTimedOut ? "hung" : "");
  }
}

TEST_F(ProjectFile, AFailedSaveKeepsTheOldFile) {
  CClipGeneralManager g;
  BuildEveryKind(g);
  const std::string path = Path("keep.vpj");
  CProjectHandler first("Vistrel(EN)");
  ASSERT_EQ(first.SaveProject(path, g), 1);
  const std::string before = ReadAll(path);

  CClipGeneralManager tooLong;
  CClipPhoto* photo = MakePhoto(1000);
  // 300 characters are more than a text in the file may hold, so the save fails after a good file
  // already exists at the same path.
  photo->m_strPath = std::string(300, 'a');
  tooLong.AddClip(photo);
  CProjectHandler second("Vistrel(EN)");
  EXPECT_EQ(second.SaveProject(path, tooLong), 0);
  EXPECT_EQ(second.m_nError, PROJECT_LIMIT_EXCEEDED);
  EXPECT_EQ(ReadAll(path), before);

  CClipGeneralManager withHole;
  withHole.m_Effect.m_arrClips[0].push_back(nullptr);
  CProjectHandler third("Vistrel(EN)");
  EXPECT_EQ(third.SaveProject(path, withHole), 0);
  EXPECT_EQ(third.m_nError, PROJECT_EMPTY_ENTRY);
  EXPECT_EQ(ReadAll(path), before);
  // Takes the null entry out again before the manager is destroyed.
  withHole.m_Effect.m_arrClips[0].clear();

  CProjectHandler nowhere("Vistrel(EN)");
  // Saving does not create folders that are missing; it fails.
  EXPECT_EQ(nowhere.SaveProject(Path("missing-folder/x.vpj"), g), 0);
  // No temporary file is left beside the project.
  int files = 0;
  for (auto& entry : std::filesystem::directory_iterator(temp.path())) files += entry.is_regular_file();
  // The one file left is keep.vpj from the first save.
  EXPECT_EQ(files, 1);
}

TEST_F(ProjectFile, AFailedSaveNamesTheClipItCouldNotWrite) {
  auto caption = [](const std::string& text) {
    auto* clip = new CClipText();
    clip->m_nClipTrack = CLIP_TRACK_OVERLAY;
    clip->m_nClipList = CLIP_LIST_TEXT;
    clip->m_strName = "Basic";
    clip->SetText(0, text);
    clip->m_tmOut = 4000;
    return clip;
  };
  // An empty name means that the save is expected to succeed. The two captions stand on either
  // side of the limit of 259 characters. A caption is named by its clip name and the first 24
  // characters of its text, as many captions can share a name like Basic; the photo is named by
  // its name alone. The clips come from functions because the manager takes over what it is given.
  struct Case {
    const char* what;
    std::function<CClipBase*()> make;
    std::string named;
  } cases[] = {
      {"a caption of 300 characters", [&] { return caption(std::string(260, 'y') + std::string(40, 'z')); },
       "Basic \"" + std::string(24, 'y') + "...\""},
      {"a caption of 259 characters", [&] { return caption(std::string(259, 'y')); }, ""},
      {"a photo behind a path of 300 characters",
       [] {
         CClipPhoto* photo = MakePhoto(1000, "Beach");
         photo->m_strPath = std::string(300, 'a');
         return photo;
       },
       "Beach"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CClipGeneralManager g;
    // A clip that can be written comes first, so naming simply the first clip of the project would
    // fail the test.
    g.AddClip(MakePhoto(3000, "first"));
    g.AddClip(c.make());
    CProjectHandler handler("Vistrel(EN)");
    EXPECT_EQ(handler.SaveProject(Path("named.vpj"), g), c.named.empty() ? 1 : 0);
    EXPECT_EQ(handler.m_strFailedClip, c.named);
  }
}

namespace {
// Stands in for the installed effects: ids 1000 to 1003 at indexes 0 to 3, id 0 for an index
// outside them, and no effects at all for music.
class FakeLibrary : public EffectIdLookup {
 public:
  std::int64_t EffectIdAt(const CClipBase&, int index) const override {
    return index >= 0 && index < 4 ? 1000 + index : 0;
  }
  int EffectCountOf(const CClipBase& clip) const override { return clip.m_nClipType == CLIP_TYPE_BGM ? 0 : 4; }
};
}  // namespace

TEST_F(ProjectFile, EffectIndexesFollowTheirSavedIds) {
  CClipGeneralManager g;
  // The saved id decides, not the saved index: index 0 with id 1003 becomes 3, and even the
  // impossible indexes -4 and 9 are put right by ids 1002 and 1001. An id the library lacks, 77 or
  // 0, falls back to index 0 and counts as missing.
  struct Case {
    std::int32_t index;
    std::int64_t id;
    std::int32_t expect;
    bool installed;
  } cases[] = {{1, 1001, 1, true}, {0, 1003, 3, true}, {2, 77, 0, false},
               {-4, 1002, 2, true}, {9, 0, 0, false},  {9, 1001, 1, true}};
  std::vector<std::string> missing;
  for (const Case& c : cases) {
    CClipText* text = MakeTimed<CClipText>(0, 1000);
    text->m_strName = "caption " + std::to_string(c.id);
    if (!c.installed) missing.push_back(text->m_strName);
    text->m_nSubKind = 0;
    text->m_nEffectIndex = c.index;
    text->m_llEffectId = c.id;
    g.AddClip(text);
  }
  FakeLibrary library;
  CProjectHandler h;
  // The lookup has to be set before the load, which is when the indexes are corrected.
  h.SetEffectLookup(&library);
  ASSERT_EQ(h.LoadProjectFromBytes(SaveToBytes(g)), 1);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(h.LoadedClips()[3][i]->m_nEffectIndex, cases[i].expect) << i;
    // The saved id stays: the effect comes back once it is installed again.
    EXPECT_EQ(h.LoadedClips()[3][i]->m_llEffectId, cases[i].id) << i;
  }
  // The clips that fell back to the first effect are named to the user.
  EXPECT_EQ(h.m_listMissingEffects, missing);
}

// The first transition in the array gets the photo that starts at 2000, and the link is set on
// both clips. The second finds that photo taken and stays without an owner.
TEST_F(ProjectFile, TwoTransitionsAtOneStartLinkOneOwnerEach) {
  CClipGeneralManager g;
  g.AddClip(MakeTimed<CClipPhoto>(0, 3000));
  g.AddClip(MakeTimed<CClipPhoto>(2000, 3000));
  g.AddClip(MakeTimed<CClipTrans>(2000, 1000));
  g.AddClip(MakeTimed<CClipTrans>(2000, 1000));
  CProjectHandler h;
  ASSERT_EQ(h.LoadProjectFromBytes(SaveToBytes(g)), 1);
  ProjectClipArrays& clips = h.LoadedClips();
  EXPECT_EQ(clips[1][0]->GetLinkedClip(), clips[0][1]);
  EXPECT_EQ(clips[0][1]->GetLinkedClip(), clips[1][0]);
  EXPECT_EQ(clips[1][1]->GetLinkedClip(), nullptr);
}

// Transitions take the main clips of their start in array order, one each,
// whatever order the transitions come in; the ones left over stay unlinked.
TEST_F(ProjectFile, TransitionsLinkTheMainClipsOfTheirStartInOrder) {
  CClipGeneralManager g;
  for (int start : {0, 2000, 2000, 5000, 5000}) g.AddClip(MakeTimed<CClipPhoto>(start, 3000));
  for (int start : {5000, 2000, 2000, 2000, 7000, 5000}) g.AddClip(MakeTimed<CClipTrans>(start, 1000));
  CProjectHandler h;
  ASSERT_EQ(h.LoadProjectFromBytes(SaveToBytes(g)), 1);
  ProjectClipArrays& clips = h.LoadedClips();
  // Indexes into the main clips, with -1 for no owner. The photos at 2000 are 1 and 2, those at
  // 5000 are 3 and 4. The third transition at 2000 finds both taken, and nothing starts at 7000.
  const int owners[] = {3, 1, 2, -1, -1, 4};
  for (int t = 0; t < 6; ++t) {
    const CClipBase* owner = owners[t] < 0 ? nullptr : clips[0][owners[t]];
    EXPECT_EQ(clips[1][t]->GetLinkedClip(), owner) << "transition " << t;
    if (owner) {
      EXPECT_EQ(owner->GetLinkedClip(), clips[1][t]) << "transition " << t;
    }
  }
  // No transition starts at 0, so the first photo stays unlinked.
  EXPECT_EQ(clips[0][0]->GetLinkedClip(), nullptr);
}

// Has a Python script read the saved file, so a mistake that saver and loader share, and that a
// round trip would therefore hide, can still be found. It needs python3 on the path and the source
// folder at run time.
TEST_F(ProjectFile, TheIndependentReaderParsesWhatWeSave) {
  CClipGeneralManager g;
  BuildEveryKind(g);
  const std::string path = Path("cross.vpj");
  CProjectHandler h("Vistrel(EN)");
  ASSERT_EQ(h.SaveProject(path, g), 1);
  const std::string command = std::string("python3 ") + VISTREL_SOURCE_DIR +
                              "/data/effects/generate_effects.py --check-project '" + path + "'";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[4096];
  while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  // All output has been read by now, so the script cannot be stuck on a full pipe. pclose waits
  // for it and returns its status, and the output is shown if that is not 0.
  ASSERT_EQ(pclose(pipe), 0) << output;
  EXPECT_NE(output.find("\"application\": \"Vistrel(EN)\""), std::string::npos);
  EXPECT_NE(output.find("\"font\": \"DejaVu Sans\""), std::string::npos);
  EXPECT_NE(output.find("\"volume\": 150"), std::string::npos);
  // 196615 is 0x00030001 + 6, the effect parameter FillBase gives the caption made with seed 6;
  // the volume of 150 above belongs to the music clip.
  EXPECT_NE(output.find("\"effect_param\": 196615"), std::string::npos);
}
