// A picture at its natural size with the key colour left out, which may be
// a web link (a click opens its page).
#pragma once
#include <string>

#include "ctl/static_text.h"
#include "ui/toolkit/skin_face.h"
#include "ui/toolkit/skin_layout.h"

class CZRPicStatic : public CStatic, public SkinLayoutTarget {
 public:
  // The picture becomes the static's and the window takes its size at
  // (x, y); an empty picture gives FALSE and nothing moves.
  BOOL SetPicture(vs::Bitmap picture, int x, int y);
  BOOL SetLinkPage(const std::string& page);
  const std::string& Page() const { return page_; }
  // ZRPICTURE_STATIC: picture and place, LinkPage.
  bool AcceptsSkinType(std::string_view type) const override { return type == "ZRPICTURE_STATIC"; }
  bool ApplySkin(std::string_view type, const SkinAttrs& attrs) override;

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CZRPicStatic>& Map();

 private:
  void OnPaint(CDC& dc);
  void OnButtonUp(UINT flags, POINT point);
  // The hand over a link; elsewhere the class cursor.
  bool OnSetCursor(WPARAM, LPARAM);
  SkinFace picture_{{0}};
  std::string page_;
};
