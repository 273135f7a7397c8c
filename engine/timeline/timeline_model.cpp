/*
 * Builds and edits the in-memory model of a project. AddSource grows a group by composition, track
 * and clip, and the transition, effect and overlay lists take a record only after
 * HasTrackedComposition accepts its composition, so sources have to come first. Edits and
 * deletions of clips start at FindClip, which walks the same levels by position and then searches
 * by clip id. The add, edit and delete calls return 1 when done and 0 when refused, and a refusal
 * leaves the model as it was.
 */
#include "timeline/timeline_model.h"

#include "base/locale.h"

namespace vidrune {

// Width counts UTF-16 units, not characters, and a text of exactly that length is returned whole.
// The result can be one unit shorter than width: with width 15 and a longer text whose unit 14 is
// a leading surrogate, 14 units remain.
std::u16string CutToField(std::u16string_view text, std::size_t width) {
  if (text.size() <= width) return std::u16string(text);
  std::size_t keep = width;
  // Never keep the first half of a surrogate pair without its second half.
  if (keep > 0 && text[keep - 1] >= 0xD800 && text[keep - 1] <= 0xDBFF) --keep;
  return std::u16string(text.substr(0, keep));
}

CTimelineModel::CTimelineModel() : StreamLanguage(vs::SystemDefaultLcid()) {}

// Exists stays 1 while the composition lists become empty, so later lookups fail on their bounds
// checks rather than on the flag. The next source of each kind must again be composition 0, track
// 0.
int32_t CTimelineModel::Reset() {
  VideoGroup.Compositions.clear();
  AudioGroup.Compositions.clear();
  Transitions.clear();
  Effects.clear();
  TextOverlays.clear();
  return 1;
}

MediaGroup* CTimelineModel::Group(int32_t kind) {
  if (kind == kVideo) return &VideoGroup;
  if (kind == kAudio) return &AudioGroup;
  return nullptr;
}

// Casting const away lets both overloads share one lookup; the other overload changes nothing, and
// the return type makes the result const again.
const MediaGroup* CTimelineModel::Group(int32_t kind) const { return const_cast<CTimelineModel*>(this)->Group(kind); }

namespace {
// Leaves Id, StretchMode and Color to the caller, which is how EditSource can keep an audio clip's
// colour. The path comes from the argument; info.Path is not read.
void FillClip(SourceClip& clip, const SourceTimes& times, std::u16string_view path, const SourceInfo& info) {
  clip.Path = CutToField(path, kPathChars);
  clip.MediaFormat = info.MediaFormat;
  clip.PlayTime = info.PlayTime;
  clip.SrcStartTime = times.SrcStartTime;
  clip.SrcEndTime = times.SrcEndTime;
  clip.DestStartTime = times.DestStartTime;
  clip.DestEndTime = times.DestEndTime;
  clip.VideoDecoder = info.VideoDecoder;
  clip.FrameRate = info.FrameRate;
  clip.VideoWidth = info.VideoWidth;
  clip.VideoHeight = info.VideoHeight;
  clip.AudioDecoder = info.AudioDecoder;
  clip.SamplesPerSec = info.SamplesPerSec;
  clip.Channels = info.Channels;
  clip.BitsPerSample = info.BitsPerSample;
}

// The pointer refers into the vector, so it must not be kept across an insertion or removal there.
template <class Item>
Item* FindById(std::vector<Item>& items, int32_t id) {
  for (auto& item : items)
    if (item.Id == id) return &item;
  return nullptr;
}

// Compositions and tracks are only ever added at the next position, so a
// number is its position: found without a search, so that a timeline of a
// track per clip builds in time linear in its size.
template <class Item>
Item* AtPosition(std::vector<Item>& items, int32_t id) {
  if (id < 0 || static_cast<std::size_t>(id) >= items.size()) return nullptr;
  Item& item = items[static_cast<std::size_t>(id)];
  // The search is only a fallback for an entry whose Id differs from its position. Clips are
  // looked up with FindById directly, because their ids are chosen by the caller and say nothing
  // about position.
  return item.Id == id ? &item : FindById(items, id);
}

// Returns straight after erase, which invalidates the iterator. With duplicate ids, each call
// removes one record, the earliest.
template <class Record>
int32_t DeleteFirst(std::vector<Record>& records, int32_t id) {
  for (auto it = records.begin(); it != records.end(); ++it) {
    if (it->Id == id) {
      records.erase(it);
      return 1;
    }
  }
  return 0;
}
}  // namespace

// With only composition 0, track 0 present, (0, 1) adds a track and (1, 0) adds a composition,
// while (0, 2) and (1, 1) are refused. The colour is stored for both kinds here, unlike in
// EditSource.
int32_t CTimelineModel::AddSource(int32_t kind, int32_t comp, int32_t track, int32_t id, const SourceTimes& times,
                                  std::u16string_view path, const SourceInfo& info, uint32_t color,
                                  int32_t stretch_mode) {
  MediaGroup* group = Group(kind);
  if (!group) return 0;
  SourceClip clip;
  clip.Id = id;
  FillClip(clip, times, path, info);
  clip.StretchMode = stretch_mode;
  clip.Color = color;

  Composition* composition = AtPosition(group->Compositions, comp);
  if (!composition) {
    // A new composition must take the next position, with its first track
    // at position 0.
    if (comp != static_cast<int32_t>(group->Compositions.size()) || track != 0) return 0;
    // Setting the flag on this path is enough, since the first source of a kind has to create
    // composition 0.
    group->Exists = 1;
    group->Compositions.push_back(Composition{comp, 1, {Track{track, 1, {clip}}}});
    return 1;
  }
  Track* found = AtPosition(composition->Tracks, track);
  if (!found) {
    if (track != static_cast<int32_t>(composition->Tracks.size())) return 0;
    ++composition->TrackCount;
    composition->Tracks.push_back(Track{track, 1, {clip}});
    return 1;
  }
  // Clip ids need to be unique only within their track; the same id may appear on another one.
  if (FindById(found->Clips, id)) return 0;
  ++found->ClipCount;
  found->Clips.push_back(clip);
  return 1;
}

SourceClip* CTimelineModel::FindClip(int32_t kind, int32_t comp, int32_t track, int32_t id) {
  MediaGroup* group = Group(kind);
  if (!group || !group->Exists) return nullptr;
  Composition* composition = AtPosition(group->Compositions, comp);
  if (!composition) return nullptr;
  Track* found = AtPosition(composition->Tracks, track);
  return found ? FindById(found->Clips, id) : nullptr;
}

int32_t CTimelineModel::EditSource(int32_t kind, int32_t comp, int32_t track, int32_t id, const SourceTimes& times,
                                   std::u16string_view path, const SourceInfo& info, uint32_t color,
                                   int32_t stretch_mode) {
  SourceClip* clip = FindClip(kind, comp, track, id);
  if (!clip) return 0;
  FillClip(*clip, times, path, info);
  clip->StretchMode = stretch_mode;
  if (kind == kVideo) clip->Color = color;
  return 1;
}

// Once FindClip has succeeded, the group, composition and track are known to exist, so the lookups
// below are dereferenced without checks. ClipCount is not lowered: after one of two clips is
// deleted it is still 2 while Clips holds 1.
int32_t CTimelineModel::DeleteSource(int32_t kind, int32_t comp, int32_t track, int32_t id) {
  if (!FindClip(kind, comp, track, id)) return 0;
  Composition* composition = AtPosition(Group(kind)->Compositions, comp);
  return DeleteFirst(AtPosition(composition->Tracks, track)->Clips, id);
}

// The range test must come before the indexing, and it also rejects every composition number after
// a Reset.
bool CTimelineModel::HasTrackedComposition(const MediaGroup& group, int32_t comp) const {
  if (!group.Exists || comp < 0 || comp >= static_cast<int32_t>(group.Compositions.size())) return false;
  return group.Compositions[static_cast<std::size_t>(comp)].TrackCount >= 1;
}

// Only the composition is checked; track is stored as given. Ids are not compared with existing
// records, so duplicates are accepted.
int32_t CTimelineModel::AddTransition(int32_t id, int32_t comp, int32_t track, int32_t apply_step, int32_t start,
                                      int32_t end, const RectSix& source_rect, const RectSix& dest_rect,
                                      const GUID& clsid, std::u16string_view name, double param) {
  if (!HasTrackedComposition(VideoGroup, comp)) return 0;
  Transitions.push_back(TransitionRecord{id, comp, track, apply_step, start, end, source_rect, dest_rect, clsid,
                                         CutToField(name, kTransitionNameChars), param});
  return 1;
}

int32_t CTimelineModel::AddEffect(int32_t id, int32_t group, int32_t comp, int32_t track, int32_t start, int32_t end,
                                  int32_t effect_kind, int32_t type, std::u16string_view text, int32_t alpha,
                                  const std::array<double, 5>& params) {
  // Mapping every nonzero group to audio, so that 5 becomes 1, also guarantees that Group(kind)
  // below is never null.
  const int32_t kind = group == kVideo ? kVideo : kAudio;
  if (!HasTrackedComposition(*Group(kind), comp)) return 0;
  EffectRecord record;
  record.Id = id;
  record.Group = kind;
  record.Composition = comp;
  record.Track = track;
  record.StartTime = start;
  record.EndTime = end;
  record.EffectKind = effect_kind;
  record.Param = params;
  if (kind == kVideo) {
    record.Type = type;
    record.Text = CutToField(text, kPathChars);
    record.AlphaValue = alpha;
  }
  Effects.push_back(std::move(record));
  return 1;
}

int32_t CTimelineModel::AddTextOverlay(int32_t id, int32_t comp, int32_t track, const TextOverlayRecord& overlay) {
  if (!HasTrackedComposition(VideoGroup, comp)) return 0;
  // Works on a copy, so the caller's overlay keeps its own ids and uncut texts.
  TextOverlayRecord record = overlay;
  record.Id = id;
  record.Composition = comp;
  record.Track = track;
  record.Font = CutToField(overlay.Font, kFontChars);
  record.Text = CutToField(overlay.Text, kCaptionTextChars);
  TextOverlays.push_back(std::move(record));
  return 1;
}

int32_t CTimelineModel::DeleteTransition(int32_t id) { return DeleteFirst(Transitions, id); }
int32_t CTimelineModel::DeleteEffect(int32_t id) { return DeleteFirst(Effects, id); }
int32_t CTimelineModel::DeleteTextOverlay(int32_t id) { return DeleteFirst(TextOverlays, id); }

void CTimelineModel::SetOutputPath(std::u16string_view path) { OutputPath = CutToField(path, kPathChars); }
void CTimelineModel::SetLogoPath(std::u16string_view path) { LogoPath = CutToField(path, kPathChars); }

}  // namespace vidrune
