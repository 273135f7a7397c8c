// CClipKind<Clip, Base>: what every concrete clip answers the same way,
// written once. CreateNew makes an empty Clip, Clone copies into one, CopyTo
// copies the fields every clip has and then the clip's own
// (Clip::CopyOwnFieldsTo), and ShowProperty opens the dialog that
// Clip::PropertyDialog names (none: 0). Base is CClipBase, or the clip class
// Clip builds on.
#pragma once
#include "clips/clip_base.h"
#include "clips/property_dialogs.h"

template <class Clip, class Base = CClipBase>
class CClipKind : public Base {
 public:
  using Base::Base;

  int ShowProperty(int openedFromTimeline) override {
    const char* dialog = static_cast<const Clip*>(this)->PropertyDialog();
    return dialog ? RunPropertyDialog(dialog, this, openedFromTimeline) : 0;
  }
  CClipBase* CreateNew() const override { return new Clip(); }
  CClipBase* Clone(bool copyBitmap, bool copyLink) const override { return this->CloneViaCopy(copyBitmap, copyLink); }
  CClipBase* CopyTo(CClipBase* target, bool copyBitmap, bool copyLink) const override {
    if (!target) return nullptr;
    this->CopyBaseFieldsTo(target);
    static_cast<const Clip*>(this)->CopyOwnFieldsTo(target, copyBitmap, copyLink);
    return target;
  }
};

// A clip made from a media file: the file's title and a value of its kind.
class CClipFromFile : public CClipBase {
 public:
  void SetFileTitle(const std::string& value) override { m_strFileTitle = value; }
  const std::string& GetFileTitle() const override { return m_strFileTitle; }
  void SetExtraValue(std::int32_t value) override { m_nExtraValue = value; }
  std::int32_t GetExtraValue() const override { return m_nExtraValue; }

  std::string m_strFileTitle;
  std::int32_t m_nExtraValue = 0;

 protected:
  void CopyFileFieldsTo(CClipBase* target) const {
    target->SetFileTitle(m_strFileTitle);
    target->SetExtraValue(m_nExtraValue);
  }
};
