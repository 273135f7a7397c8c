// How the open project becomes the engine's timeline (composition 0; group 0
// video, group 1 audio). Main clip k is the source of video track k; every
// audio source gets its own audio track; an overlay or transition touching
// main clip j is laid on that clip's track, cut to it.
#include <algorithm>
#include <utility>
#include <vector>

#include "clips/general_manager.h"
#include "com/bstr.h"
#include "config/app_config.h"
#include "effects/define_effect.h"
#include "engine_client/engine_notices.h"
#include "engine_client/timeline_editor.h"

using namespace engine_client;

namespace {

// The group numbers pick the engine group inside composition 0: image effects go to group 0,
// volume effects to group 1.
constexpr int kVideoGroup = 0, kAudioGroup = 1;
constexpr LONG kVolumeEffectKind = 1001;
constexpr int kStretchTitle = 0, kStretchOther = 2;
constexpr INT kTransitionApplyStep = 2;
constexpr int kSampleCount = 6;
constexpr std::int32_t kSampleDelay = 100, kSampleTail = 200;
constexpr const char* kEffectMissing = "An effect of the project is not installed; its clip is left out.";

// The empty array is static so that a reference can still be returned when there is no clip
// manager; the loops over it then simply do nothing.
const CClipCtrlPtrArray& Section(int section) {
  static const CClipCtrlPtrArray kEmpty;
  CClipGeneralManager* clips = CClipGeneralManager::Instance();
  return clips ? clips->SectionArray(section) : kEmpty;
}

// Spans are half open: a clip that ends at 5000 does not overlap a main clip that starts at 5000.
bool Overlaps(const CClipBase& clip, TimeSpan span) {
  return clip.m_tmStart.m_nTime < span.end && clip.GetEndTime().m_nTime > span.start;
}

// The main spans a clip may overlap, as a range of indexes. Laid out, the
// spans' starts and ends both rise, so the ones a clip overlaps are
// contiguous and found by binary search, and the assembly stays linear in
// the project's size; spans out of order (a track not laid out) are all
// candidates. Callers still test each candidate.
class OverlapCandidates {
 public:
  // Keeps a reference and tests the order only once, so the vector must outlive this object and
  // stay unchanged while it is in use. Equal neighbouring starts or ends still count as ordered.
  explicit OverlapCandidates(const std::vector<TimeSpan>& spans) : m_spans(spans) {
    for (std::size_t j = 1; j < spans.size() && m_ordered; ++j)
      m_ordered = spans[j - 1].start <= spans[j].start && spans[j - 1].end <= spans[j].end;
  }
  std::pair<std::size_t, std::size_t> Of(const CClipBase& clip) const {
    if (!m_ordered) return {0, m_spans.size()};
    const std::int32_t start = clip.m_tmStart.m_nTime, end = clip.GetEndTime().m_nTime;
    // With main spans 0-5000, 4000-9000 and 9000-12000, a clip at 4500-9000 gives the range {0,
    // 2}: no span ends by 4500, and the third does not start before 9000. The second search begins
    // at the first result, so the range is never reversed.
    const auto first = std::partition_point(m_spans.begin(), m_spans.end(), [&](TimeSpan s) { return s.end <= start; });
    const auto last = std::partition_point(first, m_spans.end(), [&](TimeSpan s) { return s.start < end; });
    return {static_cast<std::size_t>(first - m_spans.begin()), static_cast<std::size_t>(last - m_spans.begin())};
  }

 private:
  const std::vector<TimeSpan>& m_spans;
  bool m_ordered = true;
};

// Callers append "sample/..." directly, so the configured folder has to bring its own trailing
// separator. Without a configuration the result is empty and those paths become relative.
std::string ProgramFolder() {
  CAppConfig* config = CAppConfig::Instance();
  return config ? config->m_strProgramFolder : std::string();
}

std::string EffectFolder(int code) {
  CAppConfig* config = CAppConfig::Instance();
  return config ? config->GetEffectFolder(code) : std::string();
}

// The data folders of the caption styles and image kinds that have one.
std::string DataFolderOf(int category) { return EffectFolder(category + 1); }

// A build stage is on when there is no configuration; otherwise only the exact value 1 turns it
// on.
bool Switch(std::int32_t CAppConfig::*flag) {
  CAppConfig* config = CAppConfig::Instance();
  return !config || config->*flag == 1;
}

}  // namespace

// The order matters. The reset zeroes the counters that number tracks and effects, the main track
// then fills m_MainSpans, and transitions and overlays are matched against those spans. Output is
// set up last, over the finished timeline. Any failed stage returns 0 and leaves what was already
// added in the engine until the next reset.
int CTimelineEditor::BuildTimeline() {
  if (!ResetEngine()) return 0;
  if (!AddMainTrack()) return 0;
  if (m_nOutputKind != OUTPUT_SILENT_PREVIEW && Switch(&CAppConfig::m_bBuildBgm) && !AddMusicTrack()) return 0;
  // A project with neither picture nor sound ends here with 0, before any output is set up. Music
  // alone is enough to go on.
  if (m_nVideoSourceCount == 0 && m_nAudioSourceCount == 0) return 0;
  if (Switch(&CAppConfig::m_bBuildTrans) && !AddTransitions()) return 0;
  if (Switch(&CAppConfig::m_bBuildImage) && !AddImageOverlays()) return 0;
  if (Switch(&CAppConfig::m_bBuildText) && !AddTextOverlays()) return 0;
  if (m_nAudioSourceCount == 0 && (m_nOutputKind == OUTPUT_WMV || m_nOutputKind == OUTPUT_MP4)) {
    // An encode always gets a sound stream: a silent source.
    INT done = 0;
    if (!Call(&ITimelineEditor::AddAudioSourceFile, vs::Bstr("").Get(), 0, 0, 0, 0, 0, 0, 0, &done)) return 0;
  }
  CAppConfig* config = CAppConfig::Instance();
  // The logo has no build switch; a non-empty path is what turns it on. Coming after the text
  // stage, it continues the same overlay numbers.
  if (config && !config->m_LogoClip.m_strPath.empty() && !AddLogo()) return 0;
  return SetupOutput() ? 1 : 0;
}

bool CTimelineEditor::AddMainTrack() {
  const CClipCtrlPtrArray& mains = Section(0);
  // One span per entry of section 0, so an index into m_MainSpans is also an index into that
  // section. The assignment also drops the spans of an earlier build.
  m_MainSpans.assign(mains.size(), TimeSpan{});
  for (std::size_t j = 0; j < mains.size(); ++j) {
    const CClipBase* clip = mains[j];
    // An empty entry keeps an empty span, which no overlay overlaps.
    if (!clip) continue;
    m_MainSpans[j] = TimeSpan{clip->m_tmStart.m_nTime, clip->GetEndTime().m_nTime};
    const bool title = clip->m_nClipType == CLIP_TYPE_TITLE;
    if (!AddVideoClip(*clip, m_nVideoSourceCount, title ? kStretchTitle : kStretchOther)) return false;
    // The title's text goes on the track its video source has just taken, so the video counter may
    // rise only after this call.
    if (title && !AddTitleOverlayClip(*clip, m_nVideoSourceCount, m_nTextOverlayCount++)) return false;
    ++m_nVideoSourceCount;
    if (clip->m_nClipType == CLIP_TYPE_MOVIE && m_nOutputKind != OUTPUT_SILENT_PREVIEW && !AddSound(*clip))
      return false;
  }
  return true;
}

bool CTimelineEditor::AddMusicTrack() {
  for (const CClipBase* clip : Section(4))
    if (clip && !AddSound(*clip)) return false;
  return true;
}

// Used for movie sound and for music, so both draw their tracks from one counter and never share a
// track.
bool CTimelineEditor::AddSound(const CClipBase& clip) {
  if (!AddAudioClip(clip, m_nAudioSourceCount)) return false;
  // Volume 100 is the unchanged level and needs no effect. The effect number comes from the
  // counter that image overlays also use, which keeps the numbers distinct across both groups.
  if (clip.GetVolume() != 100 && !AddVolumeEffect(clip, m_nAudioSourceCount, m_nEffectCount++)) return false;
  // Raised only now because the source and its volume effect must name the same track.
  ++m_nAudioSourceCount;
  return true;
}

bool CTimelineEditor::AddTransitions() {
  const OverlapCandidates candidates(m_MainSpans);
  for (const CClipBase* t : Section(1)) {
    if (!t) continue;
    const auto [first, last] = candidates.Of(*t);
    // Take clip j at 0-5000, clip j + 1 at 4000-9000 and a transition at 4000-5000. Both clips are
    // candidates, but j + 1 starts with the transition and is skipped, so a single transition is
    // added, from track j to track j + 1.
    for (std::size_t j = first; j < last; ++j) {
      // Not on the span the transition starts with: a transition over the
      // joint of clips j and j + 1 starts where j + 1 starts.
      if (t->m_tmStart.m_nTime != m_MainSpans[j].start && Overlaps(*t, m_MainSpans[j]) &&
          !AddTransitionClip(*t, static_cast<int>(j)))
        return false;
    }
  }
  return true;
}

// An image clip lying over several main clips becomes one effect per main clip, each on that
// clip's track with its own effect number and cut times.
bool CTimelineEditor::AddImageOverlays() {
  const OverlapCandidates candidates(m_MainSpans);
  for (const CClipBase* c : Section(2)) {
    if (!c) continue;
    const auto [first, last] = candidates.Of(*c);
    for (std::size_t j = first; j < last; ++j) {
      if (!Overlaps(*c, m_MainSpans[j])) continue;
      LONG added = 0;
      if (!AddImageOverlayClip(*c, static_cast<int>(j), m_nEffectCount++, false, &added)) return false;
      // The count is 0 when the engine reports it or when the clip was left out before the call.
      // Either way the build goes on, and the flag limits the notice to one per build.
      if (added == 0 && !m_bImageEffectNoticed) {
        m_bImageEffectNoticed = true;
        ShowNotice(kImageEffectFailed);
      }
    }
  }
  return true;
}

bool CTimelineEditor::AddTextOverlays() {
  const OverlapCandidates candidates(m_MainSpans);
  // The clips are not const here because a news caption has its alignment changed while it is
  // added.
  for (CClipBase* c : Section(3)) {
    // m_pLeftOut names one caption that the build passes over; it is compared by pointer, so only
    // that very object is skipped.
    if (!c || c == m_pLeftOut) continue;
    const auto [first, last] = candidates.Of(*c);
    for (std::size_t j = first; j < last; ++j) {
      if (!Overlaps(*c, m_MainSpans[j])) continue;
      // A number is used up for each overlapped main clip, even when the caption is then left out,
      // so gaps in the numbering are normal.
      const int track = static_cast<int>(j), number = m_nTextOverlayCount++;
      bool ok = true;
      switch (c->m_nClipType) {
        case CLIP_TYPE_TITLE: ok = AddTitleOverlayClip(*c, track, number); break;
        case CLIP_TYPE_TEXT: ok = AddTextOverlayClip(*c, track, number, false); break;
        case CLIP_TYPE_LOGO: ok = AddLogoOverlayClip(*c, track, number); break;
        default: break;
      }
      if (!ok) return false;
    }
  }
  return true;
}

bool CTimelineEditor::AddLogo() {
  // The caller has already checked that the configuration exists. The clip is changed in place, so
  // the configuration's logo keeps these times after the build.
  CClipLogo& logo = CAppConfig::Instance()->m_LogoClip;
  const CClipCtrlPtrArray& mains = Section(0);
  const CClipBase* last = mains.empty() ? nullptr : mains.back();
  const std::int32_t end = last ? last->GetEndTime().m_nTime : 0;
  logo.m_nSubKind = 0;
  logo.m_nEffectIndex = 0;
  logo.m_tmIn = 0;
  // The logo is stretched to the end of the last main clip: if that ends at 12000, the in point is
  // 0 and both length and out point are 12000. The loop below then lays one piece on each main
  // span.
  logo.m_tmLength = end;
  logo.m_tmOut = end;
  for (std::size_t i = 0; i < m_MainSpans.size(); ++i)
    if (!AddLogoOverlayClip(logo, static_cast<int>(i), m_nTextOverlayCount++)) return false;
  return true;
}

// True means only that the engine call succeeded; the value returned in done is not examined.
// Negative times go through NotNegative before they reach the engine.
bool CTimelineEditor::AddVideoClip(const CClipBase& c, int track, int stretchMode) {
  INT done = 0;
  return Call(&ITimelineEditor::AddVideoSourceFile, vs::Bstr(c.m_strPath).Get(), 0, track, 0,
              NotNegative(c.m_tmIn.m_nTime), NotNegative(c.m_tmOut.m_nTime), NotNegative(c.m_tmStart.m_nTime),
              NotNegative(c.GetEndTime().m_nTime), 0u, stretchMode, &done);
}

bool CTimelineEditor::AddAudioClip(const CClipBase& c, int track) {
  INT done = 0;
  return Call(&ITimelineEditor::AddAudioSourceFile, vs::Bstr(c.m_strPath).Get(), 0, track, 0,
              NotNegative(c.m_tmIn.m_nTime), NotNegative(c.m_tmOut.m_nTime), NotNegative(c.m_tmStart.m_nTime),
              NotNegative(c.GetEndTime().m_nTime), &done);
}

bool CTimelineEditor::AddVolumeEffect(const CClipBase& c, int audioTrack, int effectNumber) {
  LONG done = 0;
  const TimeSpan own = OwnSpan(c);
  // The engine takes the volume as a factor, so a clip volume of 80 is passed as 0.8. Dividing by
  // 100.0 keeps the fraction that integer division would lose.
  return Call(&ITimelineEditor::AddEffect, effectNumber, kAudioGroup, 0, audioTrack, own.start, own.end,
              kVolumeEffectKind, 0, vs::Bstr("").Get(), 0, c.GetVolume() / 100.0, 0.0, 0.0, 0.0, 0.0, &done);
}

bool CTimelineEditor::AddTransitionClip(const CClipBase& t, int mainIndex) {
  EffectEntryValues entry;
  // A missing effect returns true, so the timeline is built without this transition. The check
  // also guarantees that the effect library exists for the next line.
  if (!EntryOf(TRANS_BASE, t.m_nEffectIndex, entry)) return true;
  const GUID clsid = CDefineEffect::Instance()->GetTransformClsid(t.m_nEffectIndex);
  const TimeSpan own = OwnSpan(t);
  LONG done = 0;
  return Call(&ITimelineEditor::AddTransition, mainIndex, 0, mainIndex + 1, kTransitionApplyStep, own.start, own.end,
              &clsid, vs::Bstr("").Get(), static_cast<double>(entry.values[2]), &done);
}

// With ownTimes the clip keeps its own span and m_MainSpans is not read, which item previews rely
// on since they never fill it. Otherwise track must be a valid index into m_MainSpans.
bool CTimelineEditor::AddImageOverlayClip(const CClipBase& c, int track, int effectNumber, bool ownTimes,
                                          LONG* result) {
  *result = 0;
  if (c.m_nSubKind < IMAGE_SUBKIND_BASE || c.m_nSubKind > IMAGE_SUBKIND_SHAPE) return true;
  // Categories lie 100 apart, so sub-kind 2 gives IMAGE_BASE + 200. The range check above keeps
  // other sub-kinds from forming a category.
  const int category = IMAGE_BASE + 100 * c.m_nSubKind;
  EffectEntryValues entry;
  if (!EntryOf(category, c.m_nEffectIndex, entry)) return true;
  const ImageEffectArguments a = MakeImageEffectArguments(c, entry, DataFolderOf(category), Frame());
  const TimeSpan times = ownTimes ? OwnSpan(c) : CutToSpan(c, m_MainSpans[track]);
  return Call(&ITimelineEditor::AddEffect, effectNumber, kVideoGroup, 0, track, times.start, times.end, a.kind,
              a.type, vs::Bstr(a.text).Get(), a.alpha, a.params[0], a.params[1], a.params[2], a.params[3],
              a.params[4], result);
}

// The common last step for captions, titles and logos: each caller prepares its own arguments, and
// only this method hands them to the engine.
bool CTimelineEditor::AddGlyphora(int effectNumber, int track, const CaptionArguments& a) {
  LONG done = 0;
  return Call(&ITimelineEditor::AddGlyphora, effectNumber, 0, track, a.start, a.end, a.type, vs::Bstr(a.font).Get(),
              a.fontSize, a.fontColor, a.bold, a.underline, a.boxLineColor, a.boxFillColor, a.left, a.top, a.right,
              a.bottom, a.horzAlign, a.vertAlign, vs::Bstr(a.text).Get(), &done);
}

bool CTimelineEditor::AddTextOverlayClip(CClipBase& c, int track, int effectNumber, bool ownTimes) {
  if (c.m_nSubKind < TEXT_SUBKIND_BASE || c.m_nSubKind > TEXT_SUBKIND_ACTION) return true;
  const int category = TEXT_BASE + 100 * c.m_nSubKind;
  EffectEntryValues entry;
  if (!EntryOf(category, c.m_nEffectIndex, entry)) return true;
  const TimeSpan times = ownTimes ? OwnSpan(c) : CutToSpan(c, m_MainSpans[track]);
  const CaptionArguments a = MakeCaptionArguments(c, entry, DataFolderOf(category), Frame(), times);
  // A news band is always centred across the frame.
  if (c.m_nSubKind == TEXT_SUBKIND_NEWS) c.SetHorzAlign(1);
  return AddGlyphora(effectNumber, track, a);
}

// An opening or ending title needs its library entry and is left out without it. A title of
// another sub-kind is still drawn, from arguments made without an entry.
bool CTimelineEditor::AddTitleOverlayClip(const CClipBase& t, int track, int effectNumber) {
  EffectEntryValues entry;
  const bool known = t.m_nSubKind == TITLE_SUBKIND_OPENING || t.m_nSubKind == TITLE_SUBKIND_ENDING;
  if (known && !EntryOf(t.m_nSubKind == TITLE_SUBKIND_OPENING ? TITLE_OPENING : TITLE_ENDING, t.m_nEffectIndex, entry))
    return true;
  return AddGlyphora(effectNumber, track, MakeTitleArguments(t, known ? &entry : nullptr, Frame()));
}

bool CTimelineEditor::AddLogoOverlayClip(const CClipBase& logo, int mainIndex, int effectNumber) {
  return AddGlyphora(effectNumber, mainIndex, MakeLogoArguments(logo, Frame(), CutToSpan(logo, m_MainSpans[mainIndex])));
}

bool CTimelineEditor::AddSampleSource(const std::string& picture, int track, std::int32_t sourceEnd,
                                      std::int32_t destinationStart, std::int32_t destinationEnd) {
  INT done = 0;
  return Call(&ITimelineEditor::AddVideoSourceFile, vs::Bstr(picture).Get(), 0, track, 0, 0, NotNegative(sourceEnd),
              NotNegative(destinationStart), NotNegative(destinationEnd), 0u, kStretchOther, &done);
}

std::string CTimelineEditor::SamplePicture(int number) const {
  return ProgramFolder() + "sample/sample" + std::to_string(number) + ".jpg";
}

// The remainder is 0 to 5, so the result is 1 to 6, matching the numbered sample files.
int CTimelineEditor::DrawSampleNumber() { return static_cast<int>(m_random() % kSampleCount) + 1; }

// Expects an engine that has just been reset, because tracks and effects are numbered here with
// fixed values and not from the counters. The caller sets up the output afterwards.
bool CTimelineEditor::AddSampleTimeline(CClipBase& c) {
  const std::int32_t length = c.GetPlayLength().m_nTime;
  switch (c.m_nClipType) {
    case CLIP_TYPE_PHOTO:
      return AddVideoClip(c, 0, kStretchOther);
    case CLIP_TYPE_TITLE:
      return AddVideoClip(c, 0, kStretchTitle) && AddTitleOverlayClip(c, 0, 0);
    case CLIP_TYPE_TRANS: {
      const int first = DrawSampleNumber();
      int second = DrawSampleNumber();
      // The two pictures must differ or the transition would show no change: a double 3 becomes 3
      // and 6, a double 6 becomes 6 and 1.
      if (second == first) second = first == kSampleCount ? 1 : kSampleCount;
      // For a length of 1000 the first picture runs 0-1000 on track 0 and the second 100-1200 on
      // track 1, so both are present for most of the transition.
      return AddSampleSource(SamplePicture(first), 0, length, 0, length) && AddTransitionClip(c, 0) &&
             AddSampleSource(SamplePicture(second), 1, length, kSampleDelay, length + kSampleTail);
    }
    case CLIP_TYPE_IMAGE: {
      LONG added = 0;
      if (!AddSampleSource(SamplePicture(DrawSampleNumber()), 0, length, 0, length) ||
          !AddImageOverlayClip(c, 0, 0, true, &added))
        return false;
      if (added == 0) ShowNotice(kImageEffectFailed);
      return true;
    }
    case CLIP_TYPE_TEXT:
      return AddSampleSource(SamplePicture(DrawSampleNumber()), 0, length, 0, length) &&
             AddTextOverlayClip(c, 0, 0, true);
    case CLIP_TYPE_BGM:
      // Music has no picture of its own, so an image from the sample folder fills the video track
      // while it plays.
      return AddSampleSource(ProgramFolder() + "sample/sound.gif", 0, length, 0, length) && AddAudioClip(c, 0) &&
             (c.GetVolume() == 100 || AddVolumeEffect(c, 0, 0));
    default:
      return false;
  }
}

// Every effect lookup passes through here. On false the entry is left unfilled and the user may
// already have been told, so callers just skip the clip and report success.
bool CTimelineEditor::EntryOf(int category, int index, EffectEntryValues& entry) {
  CDefineEffect* library = CDefineEffect::Instance();
  if (!library || !library->HasEntry(category, index)) {
    // Left out, with one notice per build: the library has no such effect.
    if (!m_bMissingEffectNoticed) {
      m_bMissingEffectNoticed = true;
      ShowNotice(kEffectMissing);
    }
    return false;
  }
  // The size of entry.values decides how many parameters are read from the library.
  for (int k = 0; k < static_cast<int>(entry.values.size()); ++k) entry.values[k] = library->GetValue(category, index, k);
  entry.dataName = library->GetDataName(category, index);
  return true;
}
