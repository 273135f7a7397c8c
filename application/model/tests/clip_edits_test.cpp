// The project's edit operations as one table: each row starts from a small
// project (and the views' clip pointers), runs one edit and compares the
// project, the pointers and the modified flag afterwards.
#include "clips/clip_edits.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "model_test_support.h"

namespace {

// A project written as text. Sections: main track | image overlays | text
// overlays | music. On the main track "a5" is photo a of 5 s and "~b1" a
// transition of 1 s attached to main clip b; elsewhere "t1+2" is clip t
// starting at 1 s, 2 s long. Printed back with starts in ms ("a@0 ~b@4000").
class Project {
 public:
  // Section numbers count the parts of the text, 0 to 3, and are not indexes into SectionArray,
  // where 1 holds the transitions. An empty part such as those in "| | |" yields no tokens and
  // adds nothing.
  explicit Project(const std::string& text) {
    std::istringstream sections(text);
    std::string section;
    for (int index = 0; std::getline(sections, section, '|'); ++index) {
      std::istringstream tokens(section);
      for (std::string token; tokens >> token;) Add(index, token);
    }
    // Until here the main clips carry only provisional starts. The relayout packs them end to end
    // and pulls a clip back by the length of its transition: in "a5 b5 ~b1" clip b moves to 5000 -
    // 1000 = 4000 ms, and ~b takes the same start. Overlay and music starts stay as written.
    clips.m_Premier.RelayoutMainTrack();
  }

  // Searches section by section and returns the first match, so names should be unique within a
  // row's starting text. "~b" finds the transition linked to b. An unknown name records a test
  // failure and gives null, which callers don't check.
  CClipBase* Clip(const std::string& name) const {
    for (int s = 0; s < PROJECT_SECTION_COUNT; ++s)
      for (CClipBase* clip : clips.SectionArray(s))
        if (NameOf(clip) == name) return clip;
    ADD_FAILURE() << "no clip " << name;
    return nullptr;
  }

  // Each section after the main track is introduced by " |" even when it is empty, so an empty
  // project prints " | | |". Expected strings must keep the leading blank and these bars exactly.
  std::string Text() const {
    std::ostringstream out;
    for (int s = 0; s < PROJECT_SECTION_COUNT; ++s) {
      if (s == 1) continue;  // transitions are printed with the main clips
      if (s > 0) out << " |";
      for (CClipBase* clip : clips.SectionArray(s)) out << " " << NameOf(clip) << "@" << clip->m_tmStart.m_nTime;
      if (s == 0)
        for (CClipBase* t : clips.SectionArray(1)) out << " " << NameOf(t) << "@" << t->m_tmStart.m_nTime;
    }
    return out.str();
  }

  // The views' pointers by the names of the clips they point at: "-" for
  // none, "gone" for one that is no longer in the project.
  std::string References() const {
    // The order sel, copy, pick matches the arguments of Refer and the pointer fields of Case.
    return "sel=" + Named(clips.SelectedClip()) + " copy=" + Named(clips.CopiedClip()) +
           " pick=" + Named(clips.PickedClip());
  }
  // An empty name clears the pointer. Any other name must be in the project already, because it is
  // looked up with Clip.
  void Refer(const std::string& selected, const std::string& copied, const std::string& picked) {
    clips.SetSelectedClip(selected.empty() ? nullptr : Clip(selected));
    clips.SetCopiedClip(copied.empty() ? nullptr : Clip(copied));
    clips.SetPickedClip(picked.empty() ? nullptr : Clip(picked));
  }

  CClipGeneralManager clips;

 private:
  // A transition is named after the main clip it is linked to, so a lost link shows up as "~?" in
  // the printed text.
  static std::string NameOf(const CClipBase* clip) {
    if (clip->m_nClipType == CLIP_TYPE_TRANS) return "~" + (clip->GetLinkedClip() ? clip->GetLinkedClip()->m_strName : "?");
    return clip->m_strName;
  }
  // Compares addresses with the clips still in the project before reading a name. A pointer left
  // over after a delete is therefore reported as "gone" without being dereferenced.
  std::string Named(const CClipBase* clip) const {
    if (!clip) return "-";
    for (int s = 0; s < PROJECT_SECTION_COUNT; ++s)
      for (CClipBase* live : clips.SectionArray(s))
        if (live == clip) return NameOf(live);
    return "gone";
  }
  void Add(int section, const std::string& token) {
    if (section == 0 && token[0] == '~') {
      // The main clip must stand before its transition in the text, since it is looked up among
      // the clips added so far. Only one letter is read as its name, and the digits after it are
      // the length in seconds.
      CClipBase* owner = Clip(token.substr(1, 1));
      CClipTrans* t = MakeTrans(std::stoi(token.substr(2)) * 1000);
      // The link is set in both directions: NameOf reads it from the transition, and the tests
      // reach the transition from its main clip.
      t->SetLinkedClip(owner);
      owner->SetLinkedClip(t);
      clips.AddClip(t);
      return;
    }
    if (section == 0) {
      CClipPhoto* photo = MakePhoto(std::stoi(token.substr(1)) * 1000, token.substr(0, 1).c_str());
      // The nth photo gets a start of n times 100000 ms, counting from 0, so a, b and c begin as
      // 0, 100000 and 200000.
      photo->m_tmStart = clips.GetCount(CLIP_TRACK_MAIN, CLIP_LIST_MAIN) * 100000;  // keeps the written order
      clips.AddClip(photo);
      return;
    }
    // In "t1+2" the plus is at index 2, so the text between name and plus gives a start of 1000 ms
    // and the rest a length of 2000 ms.
    const std::size_t plus = token.find('+');
    const int start = std::stoi(token.substr(1, plus - 1)) * 1000;
    const int length = std::stoi(token.substr(plus + 1)) * 1000;
    // The casts give the branches one common type, which the conditional needs because the three
    // clip classes differ.
    CClipBase* clip = section == 1   ? static_cast<CClipBase*>(MakeTimed<CClipImage>(start, length))
                      : section == 2 ? static_cast<CClipBase*>(MakeTimed<CClipText>(start, length))
                                     : static_cast<CClipBase*>(MakeTimed<CClipBgm>(start, length));
    clip->m_strName = token.substr(0, 1);
    clips.AddClip(clip);
  }
};

// Laid out, a runs from 0 to 5000, b from 4000 to 9000 because of its 1 s transition, and c from
// 9000 to 13000. A row that leaves the main track alone therefore expects "a@0 b@4000 c@9000
// ~b@4000".
constexpr const char* kProject = "a5 b5 c4 ~b1 | i1+2 | t2+3 | m0+9";

using Edit = std::function<int(ClipEdits&, Project&)>;

// A clone of a project clip with one change, as a drag or a dialog leaves it.
std::unique_ptr<CClipBase> Changed(const CClipBase* clip, const std::function<void(CClipBase&)>& change) {
  // The clone takes neither the picture nor the link to a transition, and it belongs to the
  // caller, not to the project.
  std::unique_ptr<CClipBase> copy(clip->Clone(false, false));
  change(*copy);
  return copy;
}

// One row of the table. The edit runs once on a freshly built project, and all the later fields
// are compared with what it leaves behind.
struct Case {
  const char* what;
  const char* before;
  // The views' pointers before: selected, copied, picked (names, "" none).
  const char* selected;
  const char* copied;
  const char* picked;
  bool modifiedBefore;
  Edit edit;
  // Pointers and truth values are turned into 1 or 0. The trim rows return -1 when the drag step
  // fails, which no row expects, so the step can't fail unnoticed.
  int result;
  const char* after;
  const char* referencesAfter;
  bool modifiedAfter;
};

const Case kCases[] = {
    {"insert a copy of a photo before b", kProject, "b", "", "", false,
     [](ClipEdits& e, Project& p) {
       // The insert adds a copy, so x stays owned here and is freed when the edit returns.
       std::unique_ptr<CClipPhoto> x(MakePhoto(2000, "x"));
       // b's start, 4000 ms, is the insert time. x follows a at 5000 and ends at 7000, and b,
       // pulled back by its 1 s transition, lands on 6000.
       return e.InsertCopy(CLIP_TRACK_MAIN, x.get(), p.Clip("b")->m_tmStart) != nullptr;
     },
     1, " a@0 x@5000 b@6000 c@11000 ~b@6000 | i@1000 | t@2000 | m@0", "sel=b copy=- pick=-", true},
    {"a refused insert (a transition on the first clip) still marks the project", kProject, "", "", "", false,
     [](ClipEdits& e, Project&) {
       // Time 10 ms falls on a, the first clip. The insert yields null and the layout stays, yet
       // the modified flag is expected to be set.
       std::unique_ptr<CClipTrans> t(MakeTrans(1000));
       return e.InsertCopy(CLIP_TRACK_MAIN, t.get(), 10) != nullptr;
     },
     0, " a@0 b@4000 c@9000 ~b@4000 | i@1000 | t@2000 | m@0", "sel=- copy=- pick=-", true},
    {"insert a copy of a caption lands in start order", kProject, "", "", "", false,
     [](ClipEdits& e, Project& p) { return e.InsertCopy(CLIP_TRACK_OVERLAY, p.Clip("t"), 500) != nullptr; },
     1, " a@0 b@4000 c@9000 ~b@4000 | i@1000 | t@500 t@2000 | m@0", "sel=- copy=- pick=-", true},
    {"a drag step changes only the drag copy", kProject, "", "", "", false,
     [](ClipEdits& e, Project& p) {
       std::unique_ptr<CClipBase> copy = Changed(p.Clip("t"), [](CClipBase&) {});
       // Without a CommitDrag after it, the step must leave the project's caption at 2000 ms and
       // the flag clear.
       return e.DragStep(ClipEdits::Drag::kMove, p.Clip("t"), copy.get(), CLIP_TRACK_OVERLAY, 3000, 1000);
     },
     1, " a@0 b@4000 c@9000 ~b@4000 | i@1000 | t@2000 | m@0", "sel=- copy=- pick=-", false},
    {"move: c dragged to the front", kProject, "c", "", "", false,
     [](ClipEdits& e, Project& p) {
       // c gets the same start as a, 0, and is still expected in front. Then a starts at 4000 and
       // ends at 9000, and b overlaps it from 8000.
       std::unique_ptr<CClipBase> copy = Changed(p.Clip("c"), [](CClipBase& c) { c.m_tmStart = 0; });
       return e.CommitDrag(ClipEdits::Drag::kMove, CLIP_TRACK_MAIN, p.Clip("c"), copy.get());
     },
     1, " c@0 a@4000 b@8000 ~b@8000 | i@1000 | t@2000 | m@0", "sel=c copy=- pick=-", true},
    {"trim: a's end 1 s earlier re-lays the track", kProject, "", "", "", false,
     [](ClipEdits& e, Project& p) {
       CClipBase* a = p.Clip("a");
       std::unique_ptr<CClipBase> copy = Changed(a, [](CClipBase&) {});
       // The step brings a's end from 5000 to 4000 ms, and only the commit changes the project. b
       // then starts at 4000 - 1000 = 3000 and c at 8000.
       if (e.DragStep(ClipEdits::Drag::kTrimEnd, a, copy.get(), CLIP_TRACK_MAIN, 4000, -1000) != 1) return -1;
       return e.CommitDrag(ClipEdits::Drag::kTrimEnd, CLIP_TRACK_MAIN, a, copy.get());
     },
     1, " a@0 b@3000 c@8000 ~b@3000 | i@1000 | t@2000 | m@0", "sel=- copy=- pick=-", true},
    {"trim: the music's start 1 s later", kProject, "", "", "", false,
     [](ClipEdits& e, Project& p) {
       CClipBase* m = p.Clip("m");
       std::unique_ptr<CClipBase> copy = Changed(m, [](CClipBase&) {});
       // The music begins at 0, so moving its start by 1000 ms prints as m@1000. The other tracks
       // don't shift with it.
       if (e.DragStep(ClipEdits::Drag::kTrimStart, m, copy.get(), CLIP_TRACK_AUDIO, 1000, 1000) != 1) return -1;
       return e.CommitDrag(ClipEdits::Drag::kTrimStart, CLIP_TRACK_AUDIO, m, copy.get());
     },
     1, " a@0 b@4000 c@9000 ~b@4000 | i@1000 | t@2000 | m@1000", "sel=- copy=- pick=-", true},
    {"delete one main clip: its transition goes too, and every pointer to either", kProject, "b", "~b", "a", false,
     [](ClipEdits& e, Project& p) { return e.DeleteOne(p.Clip("b")); },
     1, " a@0 c@5000 | i@1000 | t@2000 | m@0", "sel=- copy=- pick=a", true},
    {"delete one transition: its main clip stays, and so do the pointers to it", kProject, "~b", "b", "", false,
     [](ClipEdits& e, Project& p) { return e.DeleteOne(p.Clip("~b")); },
     1, " a@0 b@5000 c@10000 | i@1000 | t@2000 | m@0", "sel=- copy=b pick=-", true},
    {"delete one caption", kProject, "t", "t", "t", false,
     [](ClipEdits& e, Project& p) { return e.DeleteOne(p.Clip("t")); },
     1, " a@0 b@4000 c@9000 ~b@4000 | i@1000 | | m@0", "sel=- copy=- pick=-", true},
    {"delete transitions", kProject, "a", "~b", "", false,
     [](ClipEdits& e, Project&) { return static_cast<int>(e.DeleteTransitions()); },
     1, " a@0 b@5000 c@10000 | i@1000 | t@2000 | m@0", "sel=a copy=- pick=-", true},
    {"delete transitions when there are none", "a5 b5 | | t2+3 |", "", "", "", false,
     [](ClipEdits& e, Project&) { return static_cast<int>(e.DeleteTransitions()); },
     0, " a@0 b@5000 | | t@2000 |", "sel=- copy=- pick=-", false},
    {"delete all main clips: their transitions go too", kProject, "a", "~b", "t", false,
     [](ClipEdits& e, Project&) { return static_cast<int>(e.DeleteAll(CLIP_LIST_MAIN)); },
     1, " | i@1000 | t@2000 | m@0", "sel=- copy=- pick=t", true},
    {"delete all captions", kProject, "a", "t", "t", false,
     [](ClipEdits& e, Project&) { return static_cast<int>(e.DeleteAll(CLIP_LIST_TEXT)); },
     1, " a@0 b@4000 c@9000 ~b@4000 | i@1000 | | m@0", "sel=a copy=- pick=-", true},
    {"delete all music", kProject, "m", "", "", false,
     [](ClipEdits& e, Project&) { return static_cast<int>(e.DeleteAll(CLIP_LIST_BGM)); },
     1, " a@0 b@4000 c@9000 ~b@4000 | i@1000 | t@2000 |", "sel=- copy=- pick=-", true},
    {"delete all of a kind there is none of", "a5 | | |", "a", "", "", false,
     [](ClipEdits& e, Project&) { return static_cast<int>(e.DeleteAll(CLIP_LIST_IMAGE)); },
     0, " a@0 | | |", "sel=a copy=- pick=-", false},
    {"delete all", kProject, "a", "~b", "m", false,
     [](ClipEdits& e, Project&) { return static_cast<int>(e.DeleteAll()); },
     1, " | | |", "sel=- copy=- pick=-", true},
    {"delete all of an empty project", "| | |", "", "", "", false,
     [](ClipEdits& e, Project&) { return static_cast<int>(e.DeleteAll()); },
     0, " | | |", "sel=- copy=- pick=-", false},
    {"a property changed in place: the track is re-laid", kProject, "", "", "", false,
     [](ClipEdits& e, Project& p) {
       // The project's own clip is altered before the call, so the edit has only to lay out the
       // track and set the flag. a now plays 2 s, which puts b at 2000 - 1000 = 1000 and c at
       // 6000.
       p.Clip("a")->m_tmOut = 2000;
       e.ApplyPropertyChange(p.Clip("a"));
       return 1;
     },
     1, " a@0 b@1000 c@6000 ~b@1000 | i@1000 | t@2000 | m@0", "sel=- copy=- pick=-", true},
    {"a property changed in an edited clone is copied back", kProject, "t", "", "", false,
     [](ClipEdits& e, Project& p) {
       // The values are copied into the existing caption and the object itself is not exchanged,
       // which is why the selection still names t.
       std::unique_ptr<CClipBase> edited = Changed(p.Clip("t"), [](CClipBase& c) { c.m_tmStart = 500; });
       return e.ApplyPropertyChange(p.Clip("t"), *edited);
     },
     1, " a@0 b@4000 c@9000 ~b@4000 | i@1000 | t@500 | m@0", "sel=t copy=- pick=-", true},
    {"an edited clone of another type is refused", kProject, "", "", "", false,
     [](ClipEdits& e, Project& p) { return e.ApplyPropertyChange(p.Clip("t"), *p.Clip("i")); },
     0, " a@0 b@4000 c@9000 ~b@4000 | i@1000 | t@2000 | m@0", "sel=- copy=- pick=-", false},
    {"forget the references to a main clip and its transition", kProject, "b", "~b", "c", false,
     [](ClipEdits& e, Project& p) {
       // Clears the selected pointer to b and the copied pointer to its transition, keeps the
       // picked c, and changes neither clips nor flag.
       e.ForgetReferences(p.Clip("b"));
       return 1;
     },
     1, " a@0 b@4000 c@9000 ~b@4000 | i@1000 | t@2000 | m@0", "sel=- copy=- pick=c", false},
    {"forget the references to clips of a kind", kProject, "i", "t", "m", false,
     [](ClipEdits& e, Project&) {
       e.ForgetReferencesOfKind(CLIP_LIST_TEXT);
       return 1;
     },
     1, " a@0 b@4000 c@9000 ~b@4000 | i@1000 | t@2000 | m@0", "sel=i copy=- pick=m", false},
    {"a loaded project replaces the open one, saved as it is", kProject, "a", "t", "m", true,
     [](ClipEdits& e, Project&) {
       // The photo is handed over through the array. The result is 1 only if the edit has emptied
       // the main section of the array, leaving the project as the holder of z.
       ProjectClipArrays loaded;
       loaded[0].push_back(MakePhoto(3000, "z"));
       e.ReplaceProject(loaded);
       return static_cast<int>(loaded[0].empty());
     },
     1, " z@0 | | |", "sel=- copy=- pick=-", false},
};

TEST(ClipEdits, EachEditOnASmallProject) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Project project(c.before);
    project.Refer(c.selected, c.copied, c.picked);
    // Set after the project is built and the pointers are placed, so whatever flag the setup left
    // can't influence the row.
    project.clips.SetModified(c.modifiedBefore);
    ClipEdits edits(project.clips);
    EXPECT_EQ(c.edit(edits, project), c.result);
    EXPECT_EQ(project.Text(), c.after);
    EXPECT_EQ(project.References(), c.referencesAfter);
    EXPECT_EQ(project.clips.IsModified(), c.modifiedAfter);
  }
}

// Checks what a copy back must not overwrite: the clip's own picture, its link and its selected
// state, while the new length does arrive.
TEST(ClipEdits, ACopiedBackCloneKeepsTheClipsPictureLinkAndLook) {
  Project project("a5 b5 ~b1 | | |");
  CClipBase* b = project.Clip("b");
  CClipBase* transition = b->GetLinkedClip();
  // An empty bitmap is enough, because only its address is compared later.
  b->SetThumbnail(ClipBitmapPtr(new ClipBitmap()));
  const ClipBitmap* picture = b->GetThumbnail();
  b->m_nClipState = CLIP_STATE_SELECTED;
  // The photo dialog's clone: no picture, the same transition.
  std::unique_ptr<CClipBase> edited(b->Clone(false, true));
  ASSERT_EQ(edited->GetThumbnail(), nullptr);
  // b shrinks from 5 s to 3 s. As the last main clip it still starts at 4000 ms, so the change
  // shows in the play length and not in the printed text.
  edited->m_tmOut = 3000;
  ASSERT_EQ(ClipEdits(project.clips).ApplyPropertyChange(b, *edited), 1);
  EXPECT_EQ(b->GetPlayLength().m_nTime, 3000);
  EXPECT_EQ(b->GetThumbnail(), picture);
  EXPECT_EQ(b->GetLinkedClip(), transition);
  EXPECT_EQ(b->m_nClipState, CLIP_STATE_SELECTED);
  EXPECT_EQ(project.Text(), " a@0 b@4000 ~b@4000 | | |");
  // No clip, nothing done.
  project.clips.SetModified(false);
  EXPECT_EQ(ClipEdits(project.clips).ApplyPropertyChange(nullptr, *edited), 0);
  EXPECT_FALSE(project.clips.IsModified());
}

}  // namespace
