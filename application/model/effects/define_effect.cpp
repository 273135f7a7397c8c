/*
 * Loads the installed effects from their category folders and answers queries by category code and
 * index. LoadEffectLibrary walks the categories in a fixed order, and LoadCategoryClip checks each
 * matching file and appends an entry; InstallEffect sends a single new file through the same
 * checks while the program runs. An index is the entry's position in its category, and since
 * entries are only appended here, earlier indexes keep their meaning. Queries share m_lock, while
 * an append holds it alone.
 */
#include "effects/define_effect.h"

#include <sys/stat.h>

#include <mutex>
#include <stdexcept>

#include "base/paths.h"
#include "config/app_config.h"
#include "config/effect_folders.h"
#include "files/clip_file.h"
#include "files/effect_package_install.h"

namespace {

SkinInventoryProvider& InventoryProvider() {
  static SkinInventoryProvider provider;
  return provider;
}

// Load order of the categories at start-up.
constexpr EffectCategory kLoadOrder[EFFECT_CATEGORY_COUNT] = {
    TRANS_BASE, IMAGE_BASE, IMAGE_FRAME, IMAGE_ANI, IMAGE_SHAPE, TEXT_BASE,
    TEXT_TITLE, TEXT_NEWS,  TEXT_BALLOON, TEXT_ACTION, TITLE_OPENING, TITLE_ENDING};

// The running configuration's folder goes first, so that both use the same one; without a
// configuration it is looked up directly.
std::string DefaultProgramFolder() {
  if (CAppConfig* config = CAppConfig::Instance()) return config->m_strProgramFolder;
  return vs::ProgramFolder();
}

bool EndsWith(const std::string& name, const char* extension) {
  const std::string ext(extension);
  return name.size() >= ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0;
}

[[noreturn]] void ThrowIndex() { throw std::invalid_argument("effect index outside its category"); }

}  // namespace

void SetSkinInventoryProvider(SkinInventoryProvider provider) { InventoryProvider() = std::move(provider); }

CDefineEffect::CDefineEffect(std::string programFolder)
    : m_strProgramFolder(programFolder.empty() ? DefaultProgramFolder() : std::move(programFolder)) {
  // EffectFolderPath joins without adding a separator, so the folder has to end in "/".
  if (!m_strProgramFolder.empty() && m_strProgramFolder.back() != '/') m_strProgramFolder += '/';
  m_imageKindNames = {"Basic", "Frame", "Animation", "Shape"};
  EffectIdLookup::SetCurrent(this);
}

CDefineEffect::~CDefineEffect() {
  // Another object may have registered itself since, and its registration must stay.
  if (EffectIdLookup::Current() == this) EffectIdLookup::SetCurrent(nullptr);
}

int CDefineEffect::LoadEffectLibrary() {
  for (EffectCategory code : kLoadOrder) {
    // Leftovers of broken-off installs go first, so the scan that follows does not come upon them.
    RemoveDeadInstallTemporariesOf(code);
    LoadCategoryClips(code);
  }
  return 1;
}

void CDefineEffect::RemoveDeadInstallTemporariesOf(int code) const {
  RemoveDeadInstallTemporaries(EffectFolderPath(m_strProgramFolder, code));
  const std::string data = EffectFolderPath(m_strProgramFolder, code + 1);
  if (data.empty()) return;
  RemoveDeadInstallTemporaries(data);
  // Packages may put their data files into a sub-folder of the data folder
  // (a real one: a link leads elsewhere).
  for (const std::string& name : vs::ListFolderSorted(data)) {
    struct stat st;
    if (lstat((data + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) RemoveDeadInstallTemporaries(data + name + "/");
  }
}

// A file that fails its checks is skipped and the rest still load. The answer is 1 even then, and
// for an unknown code too.
int CDefineEffect::LoadCategoryClips(int code) {
  const int slot = EffectCategorySlot(code);
  if (slot < 0) return 1;
  const std::string folder = EffectFolderPath(m_strProgramFolder, code);
  // Listed in name order, so effect indexes do not depend on the file system.
  for (const std::string& name : vs::ListFolderSorted(folder)) {
    const std::string path = folder + name;
    if (vs::FolderExists(path)) continue;
    if (!EndsWith(name, EffectCategoryAt(slot).extension)) continue;
    LoadCategoryClip(code, path, name);
  }
  return 1;
}

// Answers 1 when the file was added, and 0 with nothing changed when a check fails. Reading and
// checking finish before the lock is taken, so queries wait only for the append.
int CDefineEffect::LoadCategoryClip(int code, const std::string& path, const std::string& fileName) {
  const int slot = EffectCategorySlot(code);
  if (slot < 0) return 0;
  CClipFileReader reader;
  if (OpenClipFile(reader, path) != EFFECT_FILE_OK) return 0;
  const CClipFile& body = *reader.m_pBody;
  // The clip file carries its own file name, so a renamed copy is refused.
  if (body.m_strTexts[1] != fileName) return 0;
  // The minor number is taken out of the code: 10300 % 10000 is 300, and 300 / 100 is 3. A file
  // put into another category's folder fails here.
  if (body.m_nMinor != (code % 10000) / 100) return 0;
  auto entry = std::make_unique<EffectEntry>();
  entry->name = body.m_strTexts[0];
  if (EffectCategoryAt(slot).hasDataFolder) {
    // The data name must name something inside the data folder itself.
    const std::string& dataName = body.m_strTexts[3];
    if (!IsPlainFileName(dataName)) return 0;
    const std::string dataPath = EffectFolderPath(m_strProgramFolder, code + 1) + dataName;
    if (!vs::FileExists(dataPath) && !vs::FolderExists(dataPath)) return 0;
    entry->dataName = dataName;
  }
  // Only an exact match selects DxtJpeg; any other text in a transition file means DxtFade.
  if (code == TRANS_BASE) entry->clsid = body.m_strTexts[2] == "CLSID_T_DxtJpeg" ? CLSID_DxtJpeg : CLSID_DxtFade;
  entry->values = body.m_nValues;
  entry->id = body.m_llEffectId;
  entry->thumbnail = ReadPackedDib(*reader.m_pBody);
  std::unique_lock lock(m_lock);
  // Entries are held by pointer, so growth of the list moves the pointers and not the entries. A
  // thumbnail address given out earlier stays good.
  m_categories[slot].push_back(std::move(entry));
  return 1;
}

int CDefineEffect::InstallEffect(int code, const std::string& fileName) {
  const int slot = EffectCategorySlot(code);
  // Only a name the start-up scan lists again keeps the effect after a restart.
  if (slot < 0 || !IsPlainFileName(fileName) || !EndsWith(fileName, EffectCategoryAt(slot).extension)) return 0;
  return LoadCategoryClip(code, EffectFolderPath(m_strProgramFolder, code) + fileName, fileName);
}

// Compares the stored ids, since loading itself does not look for an id that is already there.
int CDefineEffect::IsEffectInstalled(int code, std::int64_t id) const {
  const int slot = EffectCategorySlot(code);
  if (slot < 0) return 0;
  std::shared_lock lock(m_lock);
  for (const auto& entry : m_categories[slot])
    if (entry->id == id) return 1;
  return 0;
}

int CDefineEffect::Count(int code) const {
  const int slot = EffectCategorySlot(code);
  if (slot < 0) return 0;
  std::shared_lock lock(m_lock);
  return static_cast<int>(m_categories[slot].size());
}

// Takes no lock itself: the caller must hold m_lock for as long as it uses the reference. An
// unknown category or an index out of range throws std::invalid_argument.
const EffectEntry& CDefineEffect::EntryAt(int code, int index) const {
  const int slot = EffectCategorySlot(code);
  if (slot < 0 || index < 0 || index >= static_cast<int>(m_categories[slot].size())) ThrowIndex();
  return *m_categories[slot][index];
}

// The copy is made while the lock is held, so the caller's string does not depend on later
// changes.
std::string CDefineEffect::GetName(int code, int index) const {
  std::shared_lock lock(m_lock);
  return EntryAt(code, index).name;
}

std::string CDefineEffect::GetDataName(int code, int index) const {
  std::shared_lock lock(m_lock);
  return EntryAt(code, index).dataName;
}

const ClipBitmap* CDefineEffect::GetThumbnail(int code, int index) const {
  std::shared_lock lock(m_lock);
  return EntryAt(code, index).thumbnail.get();
}

std::int32_t CDefineEffect::GetValue(int code, int index, int valueNumber) const {
  // An entry has twelve values, numbered 0 to 11; other numbers throw like a bad index.
  if (valueNumber < 0 || valueNumber >= 12) ThrowIndex();
  std::shared_lock lock(m_lock);
  return EntryAt(code, index).values[valueNumber];
}

GUID CDefineEffect::GetTransformClsid(int index) const {
  std::shared_lock lock(m_lock);
  return EntryAt(TRANS_BASE, index).clsid;
}

// Unlike the getters that go through EntryAt, this one answers 0 for a bad category or index, so a
// clip whose index matches no effect can be asked without an exception.
std::int64_t CDefineEffect::GetId(int code, int index) const {
  const int slot = EffectCategorySlot(code);
  if (slot < 0) return 0;
  std::shared_lock lock(m_lock);
  if (index < 0 || index >= static_cast<int>(m_categories[slot].size())) return 0;
  return m_categories[slot][index]->id;
}

std::int64_t CDefineEffect::GetEffectIdOfClip(const CClipBase& clip) const { return EffectIdAt(clip, clip.m_nEffectIndex); }

// Sub-kind 0 is an opening title and 1 an ending title; others have no id and give 0.
std::int64_t CDefineEffect::GetTitleEffectId(int index, int subKind) const {
  if (subKind == 0) return GetId(TITLE_OPENING, index);
  if (subKind == 1) return GetId(TITLE_ENDING, index);
  return 0;
}

int CDefineEffect::GetEffectCount(const CClipBase& clip) const {
  const int slot = EffectCategorySlotOfClip(clip.m_nClipType, clip.m_nSubKind);
  // Count takes the lock itself, so it must not be held here.
  return slot < 0 ? 0 : Count(EffectCategoryAt(slot).code);
}

std::int64_t CDefineEffect::EffectIdAt(const CClipBase& clip, int index) const {
  const int slot = EffectCategorySlotOfClip(clip.m_nClipType, clip.m_nSubKind);
  return slot < 0 ? 0 : GetId(EffectCategoryAt(slot).code, index);
}

const std::string& CDefineEffect::GetImageKindName(int kind) const {
  static const std::string kNone;
  if (kind < 0 || kind > 3) return kNone;
  // The names are read once, at the first valid request, so a provider registered later has no
  // effect on them. Threads arriving meanwhile wait, and afterwards the array is only read, which
  // is why it needs no lock.
  std::call_once(m_imageKindNamesRead, [this] {
    std::map<std::string, std::string> inventory;
    if (InventoryProvider()) InventoryProvider()("//IMAGE_INVENTORY", inventory);
    static const char* const kKeys[4] = {"Basic", "Frame", "Animation", "Shape"};
    for (int i = 0; i < 4; ++i) {
      auto it = inventory.find(kKeys[i]);
      // A missing or empty name leaves the built-in one from the constructor in place.
      if (it != inventory.end() && !it->second.empty()) m_imageKindNames[i] = it->second;
    }
  });
  return m_imageKindNames[kind];
}
