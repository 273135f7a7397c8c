/*
 * Shows one skin picture as a static control and makes it a link when page_ is not empty.
 * ApplySkin reads the picture, place and page from the skin and hands them to SetPicture and
 * SetLinkPage; painting, cursor and click then work from the picture_ and page_ these leave.
 */
#include "ui/controls/zr_pic_static.h"

#include "base/open_url.h"
#include "ui/toolkit/skin_face.h"

const vs::MessageMap<CZRPicStatic>& CZRPicStatic::Map() {
  static const vs::MessageMap<CZRPicStatic> map{{
      vs::OnPaint<&CZRPicStatic::OnPaint>(),
      vs::OnMouse<&CZRPicStatic::OnButtonUp>(WM_LBUTTONUP),
      vs::OnMessage<&CZRPicStatic::OnSetCursor>(WM_SETCURSOR),
  }, &CStatic::Map()};
  return map;
}

BOOL CZRPicStatic::SetPicture(vs::Bitmap picture, int x, int y) {
  // The old picture is dropped before the new one is tested, so a null picture does not keep it.
  picture_.Clear();
  if (picture.IsNull()) return FALSE;
  picture_.SetPicture(std::move(picture));
  SIZE size = picture_.ImageSize();
  RECT r;
  GetClientRect(&r);
  MoveWindow(x, y, size.cx > 0 ? size.cx : RectWidth(r), size.cx > 0 ? size.cy : RectHeight(r), TRUE);
  return TRUE;
}

BOOL CZRPicStatic::SetLinkPage(const std::string& page) {
  page_ = page;
  // Without SS_NOTIFY a static control is transparent to the mouse and would get neither the click
  // nor the cursor message.
  ModifyStyle(0, SS_NOTIFY);
  return TRUE;
}

void CZRPicStatic::OnPaint(CDC& dc) {
  if (picture_.Loaded()) picture_.DrawTransparent(dc, 0, 0, 0);
}

bool CZRPicStatic::OnSetCursor(WPARAM, LPARAM) {
  if (page_.empty()) return false;
  ::SetCursor(LoadCursor(nullptr, IDC_HAND));
  return true;
}

void CZRPicStatic::OnButtonUp(UINT, POINT) {
  if (!page_.empty()) vs::OpenUrl(page_);
  Default();
}

bool CZRPicStatic::ApplySkin(std::string_view, const SkinAttrs& attrs) {
  if (vs::Bitmap picture = FirstSkinImage(attrs.Path("BasePath")); !picture.IsNull()) {
    POINT at = attrs.Pair("CtrlPoint");
    SetPicture(picture, at.x, at.y);
  }
  if (!attrs.Empty("LinkPage")) SetLinkPage(attrs.Text("LinkPage"));
  return true;
}
