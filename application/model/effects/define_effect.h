// The catalogue of installed effects: every effect clip file found in the
// effect folders, filed into twelve categories. Entries are only appended
// (at start-up and when a package is installed), so an effect index stays
// valid for the whole run. Appends and reads may come from different
// threads (a project loads on a worker), so the catalogue takes a lock.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <vector>

#include "clips/clip_base.h"
#include "clips/singleton.h"
#include "com/guid.h"
#include "contract/builtin_transforms.h"
#include "effects/effect_category.h"
#include "files/effect_id_lookup.h"

struct EffectEntry {
  std::string name;       // display name
  std::string dataName;   // the categories with a data folder
  ClipBitmapPtr thumbnail;
  GUID clsid{};           // transitions
  std::array<std::int32_t, 12> values{};  // value 0 to value 11 of the clip file
  std::int64_t id = 0;
};

// The skin-control inventory of the image kinds belongs to the interface
// toolkit, which the model cannot include: the program installs this hook,
// which fills the map with the attributes of the INVENTORY_INFO elements
// under the XPath (without it the built-in names stay).
using SkinInventoryProvider = std::function<void(const std::string& xpath, std::map<std::string, std::string>&)>;
void SetSkinInventoryProvider(SkinInventoryProvider provider);

class CDefineEffect : public CSingleton<CDefineEffect>, public EffectIdLookup {
 public:
  // Empty takes the configuration's program folder (or the executable's).
  explicit CDefineEffect(std::string programFolder = std::string());
  ~CDefineEffect() override;

  int LoadEffectLibrary();
  int LoadCategoryClips(int code);
  // The temporaries that killed installs left in the category's folders.
  void RemoveDeadInstallTemporariesOf(int code) const;
  // 1 when an entry was added.
  int LoadCategoryClip(int code, const std::string& path, const std::string& fileName);
  int InstallEffect(int code, const std::string& fileName);
  int IsEffectInstalled(int code, std::int64_t id) const;

  int Count(int code) const;
  // Whether an index names an entry of the category: callers that hold an
  // index from a file or a clip check it here instead of risking the
  // accessors' invalid-argument error.
  bool HasEntry(int code, int index) const { return index >= 0 && index < Count(code); }
  // Accessors by index throw std::invalid_argument outside 0 .. count - 1.
  std::string GetName(int code, int index) const;
  std::string GetDataName(int code, int index) const;
  const ClipBitmap* GetThumbnail(int code, int index) const;
  std::int32_t GetValue(int code, int index, int valueNumber) const;
  GUID GetTransformClsid(int index) const;
  // The id accessors answer 0 for an index outside the category.
  std::int64_t GetId(int code, int index) const;

  std::string GetTextBaseName(int i) const { return GetName(TEXT_BASE, i); }
  std::string GetTextTitleName(int i) const { return GetName(TEXT_TITLE, i); }
  std::string GetTextNewsName(int i) const { return GetName(TEXT_NEWS, i); }
  std::string GetTextBalloonName(int i) const { return GetName(TEXT_BALLOON, i); }
  std::string GetTextActionName(int i) const { return GetName(TEXT_ACTION, i); }
  std::string GetImageBaseName(int i) const { return GetName(IMAGE_BASE, i); }
  std::string GetImageFrameName(int i) const { return GetName(IMAGE_FRAME, i); }
  std::string GetImageAniName(int i) const { return GetName(IMAGE_ANI, i); }
  std::string GetImageShapeName(int i) const { return GetName(IMAGE_SHAPE, i); }
  std::string GetTransName(int i) const { return GetName(TRANS_BASE, i); }
  std::string GetTitleOpeningName(int i) const { return GetName(TITLE_OPENING, i); }
  std::string GetTitleEndingName(int i) const { return GetName(TITLE_ENDING, i); }
  std::string GetTextNewsDataName(int i) const { return GetDataName(TEXT_NEWS, i); }
  std::string GetTextBalloonDataName(int i) const { return GetDataName(TEXT_BALLOON, i); }
  std::string GetTextActionDataName(int i) const { return GetDataName(TEXT_ACTION, i); }
  std::string GetImageFrameDataName(int i) const { return GetDataName(IMAGE_FRAME, i); }
  std::string GetImageAniDataName(int i) const { return GetDataName(IMAGE_ANI, i); }
  std::string GetImageShapeDataName(int i) const { return GetDataName(IMAGE_SHAPE, i); }
  const ClipBitmap* GetTextNewsThumbnail(int i) const { return GetThumbnail(TEXT_NEWS, i); }
  const ClipBitmap* GetTextBalloonThumbnail(int i) const { return GetThumbnail(TEXT_BALLOON, i); }
  const ClipBitmap* GetTextActionThumbnail(int i) const { return GetThumbnail(TEXT_ACTION, i); }
  const ClipBitmap* GetImageBaseThumbnail(int i) const { return GetThumbnail(IMAGE_BASE, i); }
  const ClipBitmap* GetImageFrameThumbnail(int i) const { return GetThumbnail(IMAGE_FRAME, i); }
  const ClipBitmap* GetImageAniThumbnail(int i) const { return GetThumbnail(IMAGE_ANI, i); }
  const ClipBitmap* GetImageShapeThumbnail(int i) const { return GetThumbnail(IMAGE_SHAPE, i); }
  const ClipBitmap* GetTransThumbnail(int i) const { return GetThumbnail(TRANS_BASE, i); }
  const ClipBitmap* GetTitleOpeningThumbnail(int i) const { return GetThumbnail(TITLE_OPENING, i); }
  const ClipBitmap* GetTitleEndingThumbnail(int i) const { return GetThumbnail(TITLE_ENDING, i); }
  std::int32_t GetTextActionValue1(int i) const { return GetValue(TEXT_ACTION, i, 3); }
  std::int32_t GetTextActionValue2(int i) const { return GetValue(TEXT_ACTION, i, 4); }
  std::int64_t GetTextBaseId(int i) const { return GetId(TEXT_BASE, i); }
  std::int64_t GetTextTitleId(int i) const { return GetId(TEXT_TITLE, i); }
  std::int64_t GetTextNewsId(int i) const { return GetId(TEXT_NEWS, i); }
  std::int64_t GetTextBalloonId(int i) const { return GetId(TEXT_BALLOON, i); }
  std::int64_t GetTextActionId(int i) const { return GetId(TEXT_ACTION, i); }
  std::int64_t GetImageBaseId(int i) const { return GetId(IMAGE_BASE, i); }
  std::int64_t GetImageFrameId(int i) const { return GetId(IMAGE_FRAME, i); }
  std::int64_t GetImageAniId(int i) const { return GetId(IMAGE_ANI, i); }
  std::int64_t GetImageShapeId(int i) const { return GetId(IMAGE_SHAPE, i); }

  std::int64_t GetEffectIdOfClip(const CClipBase& clip) const;
  std::int64_t GetTitleEffectId(int index, int subKind) const;
  int GetEffectCount(const CClipBase& clip) const;
  // The display name of image kind 0 to 3 (empty for another number); the
  // skin's inventory is read on the first call.
  const std::string& GetImageKindName(int kind) const;

  // EffectIdLookup, for the project loader.
  std::int64_t EffectIdAt(const CClipBase& clip, int index) const override;
  int EffectCountOf(const CClipBase& clip) const override { return GetEffectCount(clip); }

  const std::string& ProgramFolder() const { return m_strProgramFolder; }

 private:
  const EffectEntry& EntryAt(int code, int index) const;  // caller holds the lock
  std::string m_strProgramFolder;
  mutable std::shared_mutex m_lock;
  std::array<std::vector<std::unique_ptr<EffectEntry>>, EFFECT_CATEGORY_COUNT> m_categories;
  mutable std::array<std::string, 4> m_imageKindNames;
  mutable std::once_flag m_imageKindNamesRead;
};
