// A web link label: underlined text in the link colours (normal, hover,
// visited); a click opens its page in the browser and marks it visited.
#pragma once
#include "ui/controls/zr_static.h"

class CZRStaticLink : public CZRStatic {
 public:
  static constexpr COLORREF kNormal = 0xCC0000, kVisited = 0x9B2099, kHover = 0x009933;
  CZRStaticLink();
  void SetLink(const std::string& page, const std::string& text, int size, BOOL bold);
  void SetLinkText(const std::string& text, const std::string* page);
  bool Visited() const { return visited_; }
  const std::string& Page() const { return page_; }
  // ZRSTATIC_LINK: Text (needed), the link, place; ZRSTATIC as a label.
  bool AcceptsSkinType(std::string_view type) const override {
    return type == "ZRSTATIC_LINK" || CZRStatic::AcceptsSkinType(type);
  }
  bool ApplySkin(std::string_view type, const SkinAttrs& attrs) override;

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CZRStaticLink>& Map();

 private:
  void OnMouseMove(UINT flags, POINT point);
  void OnMouseHover(UINT flags, POINT point);
  void OnMouseLeave();
  void OnButtonUp(UINT flags, POINT point);
  // The hand over a link; elsewhere the class cursor.
  bool OnSetCursor(WPARAM, LPARAM);
  void Recolour();
  std::string page_;
  bool visited_ = false, hover_ = false, tracking_ = false;
};
