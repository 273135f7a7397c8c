/*
 * Turns a project's clips into the scrambled project format and back. Saving builds the file in
 * memory: magic, application name, version mark, then five sections, each a count followed by its
 * records. Loading reads that sequence into clips held by the loader's arrays, then has the media
 * checked, links transitions to main clips and looks up effect indexes. A failure stops the work
 * and leaves an error code for the caller. SaveRecord and LoadRecord must agree field by field, as
 * nothing in a record names its fields.
 */
#include "files/project_file.h"

#include <cerrno>
#include <unordered_map>
#include <vector>

#include "base/atomic_file.h"
#include "base/utf.h"
#include "clips/clip_bgm.h"
#include "clips/clip_edits.h"
#include "clips/clip_image.h"
#include "clips/clip_movie.h"
#include "clips/clip_text.h"
#include "clips/clip_title.h"
#include "clips/clip_trans.h"
#include "config/app_config.h"

namespace {

// The smallest record a writer can produce (empty texts, no caption lines):
// a section count above remaining bytes / this is refused before reading.
constexpr std::size_t kMinRecordBytes = 136;
// A project file larger than this is not one of ours.
constexpr std::size_t kMaxProjectFileBytes = 256u << 20;
constexpr std::int32_t kCaptionLineCount = 2;

// Which clip types each section may hold.
bool TypeBelongsToSection(std::int32_t type, int section) {
  // The numbers index the loader's arrays; RelinkTransitions and ResolveEffectIndexes rely on the
  // same numbering.
  switch (section) {
    case 0: return type == CLIP_TYPE_MOVIE || type == CLIP_TYPE_PHOTO || type == CLIP_TYPE_TITLE;
    case 1: return type == CLIP_TYPE_TRANS;
    case 2: return type == CLIP_TYPE_IMAGE;
    case 3: return type == CLIP_TYPE_TEXT;
    case 4: return type == CLIP_TYPE_BGM;
    default: return false;
  }
}

// Times as the editor makes them: no clip starts before 0 or plays
// backwards, media are played from a point inside them (effect clips may
// have an in-point below 0 once their start was trimmed), and every clip
// ends within the timeline's limit. Anything else would make a project of
// absurd length, or one that plays nothing.
ProjectFileError CheckRecordTimes(std::int32_t type, std::int32_t length, std::int32_t in, std::int32_t out,
                                  std::int32_t start) {
  const bool media = type == CLIP_TYPE_MOVIE || type == CLIP_TYPE_PHOTO || type == CLIP_TYPE_BGM;
  if (length < 0 || start < 0 || out < in || (media && in < 0)) return PROJECT_BAD_RECORD;
  // Summed in 64 bits, since 32-bit values from a file could overflow. A clip at 1000 with in 200
  // and out 700 ends at 1000 + 700 - 200 = 1500.
  const std::int64_t end = std::int64_t{start} + out - in;
  if (length >= TIMELINE_TIME_LIMIT || end >= TIMELINE_TIME_LIMIT) return PROJECT_LIMIT_EXCEEDED;
  return PROJECT_OK;
}

// Stands in when a handler is made with an empty name; the fixed text serves where no
// configuration exists.
std::string DefaultApplicationName() {
  if (CAppConfig* config = CAppConfig::Instance()) return config->ApplicationName();
  return "Vistrel";
}

}  // namespace

// ---------------------------------------------------------------- saving

namespace {
// How the user finds a clip: its name, and a caption's opening words.
std::string ClipLabel(const CClipBase& clip) {
  constexpr std::size_t kShownUnits = 24;
  const bool caption = clip.m_nClipType == CLIP_TYPE_TEXT || clip.m_nClipType == CLIP_TYPE_TITLE;
  std::u16string text = caption ? vs::Utf8ToUtf16(clip.GetText(0)) : std::u16string();
  // A caption without text is labelled by the clip's name alone.
  if (text.empty()) return clip.m_strName;
  const bool cut = text.size() > kShownUnits;
  if (cut) {
    text.resize(kShownUnits);
    // The cut may fall inside a surrogate pair; a high half left at the end is dropped, giving 23
    // units instead of 24, so that the text still converts to UTF-8.
    if (text.back() >= 0xD800 && text.back() <= 0xDBFF) text.pop_back();
  }
  return clip.m_strName + " \"" + vs::Utf16ToUtf8(text) + (cut ? "...\"" : "\"");
}
}  // namespace

// The version mark must directly follow the application name that BuildProjectFile has written,
// because the loader is chosen from it.
int CProjectSaver::Save() {
  m_file.WriteScrambledInt(PROJECT_VERSION_1);
  return SaveAllSections();
}

int CProjectSaver::SaveAllSections() {
  // This is the order of the sections in the file and has to match Load; the first section that
  // fails stops the rest.
  return SaveMainClips() && SaveTransitions() && SaveImageClips() && SaveTextClips() && SaveBgmClips() ? 1 : 0;
}

int CProjectSaver::SaveSection(int section) {
  const CClipCtrlPtrArray& clips = *m_sections[section];
  m_file.WriteScrambledInt(static_cast<std::int32_t>(clips.size()));
  for (const CClipBase* clip : clips) {
    // There is no clip to name here, so only the error code tells what went wrong.
    if (!clip) {
      m_nError = PROJECT_EMPTY_ENTRY;
      return 0;
    }
    if (!SaveClip(*clip)) {
      m_strFailedClip = ClipLabel(*clip);
      return 0;
    }
  }
  return 1;
}

// Texts are the one kind of field whose write is checked for failure; a refused text is reported
// as a limit exceeded, and SaveSection then adds which clip held it.
int CProjectSaver::WriteText(const std::string& text, bool sixteenBit) {
  if (sixteenBit ? m_file.WriteStringV2(text) : m_file.WriteStringV1(text)) return 1;
  m_nError = PROJECT_LIMIT_EXCEEDED;
  return 0;
}

int CProjectSaver::SaveClip(const CClipBase& clip) { return SaveRecord(clip, false); }

int CProjectSaver::SaveRecord(const CClipBase& original, bool v2) {
  // A clip showing a substitute for unreachable media is saved as it was
  // loaded, so the substitute never replaces the user's media in the file.
  std::unique_ptr<CClipBase> restored;
  if (original.m_pSubstituted) {
    // The original is const and keeps its substitute, so the user's media are put back on a copy,
    // which must live until the whole record is written.
    restored.reset(original.Clone(false, false));
    if (restored) restored->RestoreSubstitutedMedia();
  }
  const CClipBase& clip = restored ? *restored : original;
  ScrambledWriter& f = m_file;
  // The type leads the record because CreateClipOfType needs it to choose a class before anything
  // else can be read.
  f.WriteScrambledInt(clip.m_nClipType);
  f.WriteScrambledInt(clip.m_nClipTrack);
  f.WriteScrambledInt(clip.m_nClipList);
  f.WriteScrambledInt(clip.m_nClipState);
  f.WriteScrambledInt(clip.m_nSubKind);
  if (!WriteText(clip.m_strPath, v2) || !WriteText(clip.m_strName, v2) || !WriteText(clip.m_strName2, v2)) return 0;
  f.WriteScrambledInt(clip.m_tmLength.m_nTime);
  f.WriteScrambledInt(clip.m_tmIn.m_nTime);
  f.WriteScrambledInt(clip.m_tmOut.m_nTime);
  f.WriteScrambledInt(clip.m_tmStart.m_nTime);
  f.WriteScrambledInt(clip.m_nEffectIndex);
  f.WriteScrambledInt(clip.m_nOpacity);
  // Only the second version has this field, and it sits between the opacity and the effect id;
  // LoadRecord uses 0 where it is absent.
  if (v2) f.WriteScrambledInt(clip.m_nEffectParam);
  f.WriteScrambledInt64(clip.m_llEffectId);
  f.WriteScrambledInt(clip.GetExtraValue());
  f.WriteScrambledInt(clip.GetVolume());
  if (!WriteText(clip.GetFileTitle(), v2) || !WriteText(clip.GetOriginalPath(), v2)) return 0;
  f.WriteScrambledInt(kCaptionLineCount);
  if (!WriteText(clip.GetText(0), v2) || !WriteText(clip.GetText(1), v2)) return 0;
  if (!WriteText(clip.GetFontName(), v2)) return 0;
  f.WriteScrambledInt(clip.GetFontSize());
  f.WriteScrambledInt(clip.GetTextStyle());
  f.WriteScrambledInt(static_cast<std::int32_t>(clip.GetFontColor()));
  f.WriteScrambledInt(static_cast<std::int32_t>(clip.GetShadowColor()));
  f.WriteScrambledInt(static_cast<std::int32_t>(clip.GetFillColor()));
  const ClipRect rect = clip.GetPositionRect();
  f.WriteScrambledInt(rect.left);
  f.WriteScrambledInt(rect.top);
  f.WriteScrambledInt(rect.right);
  f.WriteScrambledInt(rect.bottom);
  f.WriteScrambledInt(clip.GetHorzAlign());
  f.WriteScrambledInt(clip.GetVertAlign());
  f.WriteScrambledInt(clip.GetBalloonTail());
  return 1;
}

int CProjectSaver_Version2::Save() {
  m_file.WriteScrambledInt(PROJECT_VERSION_2);
  return SaveAllSections();
}

// Shares the field order with the first version; the flag switches the text form and adds the
// effect parameter.
int CProjectSaver_Version2::SaveClip(const CClipBase& clip) { return SaveRecord(clip, true); }

bool BuildProjectFile(const std::string& applicationName, const CProjectSaver::Sections& sections,
                      std::string& bytes, ProjectFileError* error, bool version2, std::string* failedClip) {
  ScrambledWriter file;
  file.WriteScrambledBytes(PROJECT_FILE_MAGIC);
  ProjectFileError failure = PROJECT_OK;
  // The name takes the first text form in both versions, because the loader reads it before it
  // reaches the version mark.
  if (!file.WriteStringV1(applicationName)) {
    failure = PROJECT_LIMIT_EXCEEDED;
  } else {
    std::unique_ptr<CProjectSaver> saver = version2 ? std::make_unique<CProjectSaver_Version2>(file, sections)
                                                    : std::make_unique<CProjectSaver>(file, sections);
    if (!saver->Save()) {
      // A save that fails without a code of its own is reported as a bad record, so failure never
      // stays PROJECT_OK.
      failure = saver->m_nError == PROJECT_OK ? PROJECT_BAD_RECORD : saver->m_nError;
      if (failedClip) *failedClip = saver->m_strFailedClip;
    }
  }
  if (error) *error = failure;
  if (failure != PROJECT_OK) return false;
  // The caller's bytes are replaced only here; a failed build leaves them as they were.
  bytes = std::move(file.Bytes());
  return true;
}

// ---------------------------------------------------------------- loading

int CProjectLoader::Fail(ProjectFileError error) {
  // The first error stands, so a later one cannot hide the cause. The 0 returned lets callers fail
  // and return in one statement.
  if (m_nError == PROJECT_OK) m_nError = error;
  return 0;
}

bool CProjectLoader::ReadInt(std::int32_t& value) {
  if (m_file.ReadScrambledInt(value)) return true;
  Fail(PROJECT_TRUNCATED);
  return false;
}

bool CProjectLoader::ReadText(std::string& text, bool sixteenBit) {
  if (sixteenBit ? m_file.ReadStringV2(text) : m_file.ReadStringV1(text)) return true;
  // The reader tells a text that is too long from one that runs past the end of the data.
  Fail(m_file.LimitExceeded() ? PROJECT_LIMIT_EXCEEDED : PROJECT_TRUNCATED);
  return false;
}

int CProjectLoader::Load() {
  return LoadMainClips() && LoadTransitions() && LoadImageClips() && LoadTextClips() && LoadBgmClips() ? 1 : 0;
}

// Reads the first field of a record and makes the clip it calls for. The caller owns the result;
// null means that the error is already set.
CClipBase* CProjectLoader::CreateClipOfType() {
  std::int32_t type;
  if (!ReadInt(type)) return nullptr;
  switch (type) {
    case CLIP_TYPE_MOVIE: return new CClipMovie();
    case CLIP_TYPE_PHOTO: return new CClipPhoto();
    case CLIP_TYPE_TITLE: return new CClipTitle();
    case CLIP_TYPE_TRANS: return new CClipTrans();
    case CLIP_TYPE_IMAGE: return new CClipImage();
    case CLIP_TYPE_TEXT: return new CClipText();
    case CLIP_TYPE_BGM: return new CClipBgm();
    default: Fail(PROJECT_BAD_RECORD); return nullptr;
  }
}

int CProjectLoader::LoadSection(int section) {
  std::int32_t count;
  if (!ReadInt(count)) return 0;
  if (count < 0) return Fail(PROJECT_LIMIT_EXCEEDED);
  // More records than the remaining bytes can hold: the file was cut short.
  if (static_cast<std::size_t>(count) > m_file.Remaining() / kMinRecordBytes) return Fail(PROJECT_TRUNCATED);
  CClipCtrlPtrArray& array = m_arrClips[section];
  // With the room reserved, push_back below does not have to allocate, so a clip just released by
  // its unique_ptr cannot be lost to a failed allocation.
  array.reserve(array.size() + static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    // Owned here until the record is complete: a record that fails is freed on return, while the
    // clips before it stay in the array for DeleteAllClips.
    std::unique_ptr<CClipBase> clip(CreateClipOfType());
    if (!clip) return 0;
    // A record must stand in the section of its kind, so every clip lands in
    // the manager array that can handle it.
    if (!TypeBelongsToSection(clip->m_nClipType, section)) return Fail(PROJECT_BAD_RECORD);
    if (!LoadClip(*clip)) return 0;
    array.push_back(clip.release());
  }
  return 1;
}

int CProjectLoader::LoadClip(CClipBase& clip) { return LoadRecord(clip, false); }

int CProjectLoader::LoadRecord(CClipBase& clip, bool v2) {
  std::int32_t track, list, state, subKind, length, in, out, start, effectIndex, opacity, effectParam = 0;
  std::int64_t id;
  std::string path, name, name2;
  if (!ReadInt(track) || !ReadInt(list) || !ReadInt(state) || !ReadInt(subKind)) return 0;
  // The new clip already has the track and list of its kind. The file's values are only compared
  // with them, so a record cannot place a clip elsewhere.
  if (track != clip.m_nClipTrack || list != clip.m_nClipList) return Fail(PROJECT_BAD_RECORD);
  if (!ReadText(path, v2) || !ReadText(name, v2) || !ReadText(name2, v2)) return 0;
  if (!ReadInt(length) || !ReadInt(in) || !ReadInt(out) || !ReadInt(start) || !ReadInt(effectIndex) ||
      !ReadInt(opacity))
    return 0;
  if (v2 && !ReadInt(effectParam)) return 0;
  // The times are checked before the clip is given any value from the record.
  if (ProjectFileError times = CheckRecordTimes(clip.m_nClipType, length, in, out, start)) return Fail(times);
  if (!m_file.ReadScrambledInt64(id)) return Fail(PROJECT_TRUNCATED);
  clip.m_nSubKind = subKind;
  clip.m_strPath = std::move(path);
  clip.m_strName = std::move(name);
  clip.m_strName2 = std::move(name2);
  clip.m_tmLength = length;
  clip.m_tmIn = in;
  clip.m_tmOut = out;
  clip.m_tmStart = start;
  clip.m_nEffectIndex = effectIndex;
  clip.m_nOpacity = opacity;
  clip.m_nEffectParam = effectParam;
  clip.m_llEffectId = id;

  std::int32_t extra, volume, lineCount;
  std::string fileTitle, originalPath;
  if (!ReadInt(extra) || !ReadInt(volume)) return 0;
  if (!ReadText(fileTitle, v2) || !ReadText(originalPath, v2)) return 0;
  if (!ReadInt(lineCount)) return 0;
  // A clip holds exactly two caption lines; the writer always stores two.
  if (lineCount < 0 || lineCount > kCaptionLineCount) return Fail(PROJECT_LIMIT_EXCEEDED);
  clip.SetExtraValue(extra);
  clip.SetVolume(volume);
  clip.SetFileTitle(fileTitle);
  clip.SetOriginalPath(originalPath);
  // A count of 0 or 1 is accepted too; lines not in the file stay as the new clip has them.
  for (std::int32_t line = 0; line < lineCount; ++line) {
    std::string text;
    if (!ReadText(text, v2)) return 0;
    clip.SetText(line, text);
  }
  std::string fontName;
  if (!ReadText(fontName, v2)) return 0;
  clip.SetFontName(fontName);
  // In SaveRecord's order: font size, style, the font, shadow and fill colours, the four sides of
  // the rectangle, then the horizontal and vertical alignment.
  std::int32_t v[11];
  for (std::int32_t& value : v)
    if (!ReadInt(value)) return 0;
  clip.SetFontSize(v[0]);
  clip.SetTextStyle(v[1]);
  clip.SetFontColor(static_cast<ClipColor>(v[2]));
  clip.SetShadowColor(static_cast<ClipColor>(v[3]));
  clip.SetFillColor(static_cast<ClipColor>(v[4]));
  clip.SetPositionRect(ClipRect{v[5], v[6], v[7], v[8]});
  clip.SetHorzAlign(v[9]);
  clip.SetVertAlign(v[10]);
  std::int32_t tail;
  if (!ReadInt(tail)) return 0;
  clip.SetBalloonTail(tail);
  return 1;
}

int CProjectLoader_Version2::LoadClip(CClipBase& clip) { return LoadRecord(clip, true); }

int CProjectLoader::DeleteAllClips() {
  // Links run between arrays, from main clips to transitions and back. All are cleared before the
  // first clip is deleted, so that no clip is left pointing at a deleted one.
  for (CClipCtrlPtrArray& array : m_arrClips) {
    for (CClipBase* clip : array) {
      if (clip) clip->SetLinkedClip(nullptr);
    }
  }
  for (CClipCtrlPtrArray& array : m_arrClips) DeleteClips(array);
  return 1;
}

// ---------------------------------------------------------------- handler

CProjectHandler::CProjectHandler(std::string applicationName)
    : m_strApplicationName(applicationName.empty() ? DefaultApplicationName() : std::move(applicationName)) {}

// The arrays hold plain pointers, so clips still in them are deleted here. Whoever takes a clip
// over must also take it out of its array.
CProjectHandler::~CProjectHandler() {
  if (m_pLoader) m_pLoader->DeleteAllClips();
}

int CProjectHandler::SaveProject(const std::string& path) {
  CClipGeneralManager* clips = CClipGeneralManager::Instance();
  if (!clips) {
    m_nError = PROJECT_OPEN_FAILED;
    return 0;
  }
  return SaveProject(path, *clips);
}

int CProjectHandler::SaveProject(const std::string& path, const CClipGeneralManager& clips) {
  CProjectSaver::Sections sections;
  // The sections point at the manager's own arrays, which must not change until the file is built.
  for (int i = 0; i < PROJECT_SECTION_COUNT; ++i) sections[i] = &clips.SectionArray(i);
  std::string bytes;
  m_strFailedClip.clear();
  // Projects saved through the handler are written in the second version.
  if (!BuildProjectFile(m_strApplicationName, sections, bytes, &m_nError, true, &m_strFailedClip)) return 0;
  // Written beside the old file and renamed over it only when complete, so
  // a failed save keeps the previous project.
  if (!vs::WriteFileAtomically(path, bytes)) {
    m_nError = PROJECT_OPEN_FAILED;
    return 0;
  }
  m_nError = PROJECT_OK;
  return 1;
}

int CProjectHandler::LoadProject(const std::string& path) {
  std::string bytes;
  // A folder, a device or a pipe is refused before reading, and a file past
  // the limit is refused from its size: no path makes the load hang.
  if (!vs::ReadWholeFile(path, bytes, kMaxProjectFileBytes)) {
    // errno is read straight after the failed call, before anything else can change it. The
    // project loaded earlier is still held at this point, since only LoadProjectFromBytes drops
    // it.
    m_nError = errno == EFBIG ? PROJECT_LIMIT_EXCEEDED : PROJECT_OPEN_FAILED;
    return 0;
  }
  return LoadProjectFromBytes(bytes);
}

int CProjectHandler::LoadProjectFromBytes(std::string_view bytes) {
  // Clips still held from an earlier load are deleted before their loader goes. References
  // obtained from LoadedClips are no longer valid after this.
  if (m_pLoader) m_pLoader->DeleteAllClips();
  m_pLoader.reset();
  m_listReplacedMedia.clear();
  m_listMissingEffects.clear();
  m_nError = PROJECT_OK;

  ScrambledReader file(bytes);
  std::string magic, applicationName;
  if (!file.ReadScrambledBytes(21, magic) || magic != PROJECT_FILE_MAGIC) {
    m_nError = PROJECT_BAD_MAGIC;
    return 0;
  }
  std::int32_t mark;
  if (!file.ReadStringV1(applicationName) || !file.ReadScrambledInt(mark)) {
    m_nError = file.LimitExceeded() ? PROJECT_LIMIT_EXCEEDED : PROJECT_TRUNCATED;
    return 0;
  }
  if (mark >= PROJECT_VERSION_1)
    m_pLoader = std::make_unique<CProjectLoader>(file);
  else if (mark == PROJECT_VERSION_2)
    m_pLoader = std::make_unique<CProjectLoader_Version2>(file);
  else {
    m_nError = PROJECT_BAD_VERSION;
    return 0;
  }
  int ok = m_pLoader->Load();
  // Bytes after the last section fail the load even though every record was read well.
  if (ok && file.Remaining() != 0) ok = 0, m_pLoader->m_nError = PROJECT_TRAILING_DATA;
  if (ok && !ApplyLoadedProject()) ok = 0, m_pLoader->m_nError = PROJECT_CHECK_FAILED;
  if (!ok) {
    // A failed step that set no code is reported as a bad record.
    m_nError = m_pLoader->m_nError == PROJECT_OK ? PROJECT_BAD_RECORD : m_pLoader->m_nError;
    m_pLoader->DeleteAllClips();
    return 0;
  }
  return 1;
}

int CProjectHandler::LoadProjectInto(const std::string& path, CClipGeneralManager& clips) {
  if (!LoadProject(path)) return 0;
  // The manager is touched only after the whole file was read and checked, so a failed load leaves
  // the open project as it is.
  ClipEdits(clips).ReplaceProject(m_pLoader->m_arrClips);
  return 1;
}

ProjectClipArrays& CProjectHandler::LoadedClips() {
  // Shared by every handler that has no loader, and emptied at each such call so that nothing a
  // caller put in it shows up again.
  static ProjectClipArrays empty;
  return m_pLoader ? m_pLoader->m_arrClips : (empty = ProjectClipArrays{});
}

int CProjectHandler::ApplyLoadedProject() {
  // The media check comes first and can refuse the project before any clips are linked. Missing
  // effects, unlike refused media, do not fail the load; they are only listed.
  if (!m_pLoader) return 0;
  if (m_pMediaChecks && !m_pMediaChecks->CheckLoadedMedia(*this, m_pLoader->m_arrClips)) return 0;
  RelinkTransitions();
  ResolveEffectIndexes();
  return 1;
}

int CProjectHandler::RelinkTransitions() {
  ProjectClipArrays& clips = m_pLoader->m_arrClips;
  const CClipCtrlPtrArray& mains = clips[0];
  // Each transition takes the first main clip of its start that has none
  // yet, so no owner pointer is ever left behind on a clip that links
  // elsewhere. The unlinked main clips of each start are chained in array
  // order: one pass over each array.
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  // For each start time, the index of the first main clip still free; next leads from there to the
  // following one.
  std::unordered_map<std::int32_t, std::size_t> first;
  std::vector<std::size_t> next(mains.size(), kNone);
  first.reserve(mains.size());
  // Going backwards puts the lowest index at the front. If clips 0 and 2 both start at 500,
  // first[500] is 2 and then 0, with next[0] = 2.
  for (std::size_t i = mains.size(); i-- > 0;) {
    if (mains[i]->GetLinkedClip()) continue;
    auto [at, added] = first.try_emplace(mains[i]->m_tmStart.m_nTime, i);
    if (!added) next[i] = at->second, at->second = i;
  }
  for (CClipBase* trans : clips[1]) {
    auto waiting = first.find(trans->m_tmStart.m_nTime);
    // A transition with no free main clip at its start stays unlinked. In the example above, a
    // third transition at 500 finds kNone.
    if (waiting == first.end() || waiting->second == kNone) continue;
    CClipBase* owner = mains[waiting->second];
    // The clip is taken off the chain before it is linked, so the next transition of the same
    // start gets another one.
    waiting->second = next[waiting->second];
    owner->SetLinkedClip(trans);
    trans->SetLinkedClip(owner);
  }
  return 1;
}

void CProjectHandler::ResolveEffectIndexes() {
  // A table given to the handler goes before the current one. With neither, the indexes stay as
  // the file had them and nothing is listed as missing.
  const EffectIdLookup* effects = m_pEffects ? m_pEffects : EffectIdLookup::Current();
  if (!effects) return;
  ProjectClipArrays& clips = m_pLoader->m_arrClips;
  auto resolve = [&](CClipBase& clip) {
    // One name is added for each clip, so an effect missing from several clips can be listed
    // several times.
    if (!ResolveEffectIndex(clip, *effects)) m_listMissingEffects.push_back(clip.m_strName);
  };
  // Among the main clips only titles are looked up; movies and photos are passed over, as is the
  // whole music section.
  for (CClipBase* clip : clips[0])
    if (clip->m_nClipType == CLIP_TYPE_TITLE) resolve(*clip);
  for (int section : {1, 2, 3})
    for (CClipBase* clip : clips[section]) resolve(*clip);
}
