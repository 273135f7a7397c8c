/*
 * Looks faces up in a family list without regard to case, so that a caption page's font box can be
 * filled, given a default choice or moved to the face a clip names.
 */
#include "ui/panels/picklists/caption_font_list.h"

#include "base/utf.h"
#include "gfx/font_faces.h"
#include "gfx/font_list.h"

namespace {
int FaceIndex(const std::vector<std::string>& faces, const std::string& face) {
  for (std::size_t i = 0; i < faces.size(); ++i)
    if (vs::EqualsIgnoreCase(faces[i], face)) return static_cast<int>(i);
  return -1;
}
}  // namespace

int DefaultFaceIndex(const std::vector<std::string>& faces) {
  if (faces.empty()) return -1;
  int index = FaceIndex(faces, "Arial");
  if (index < 0) index = FaceIndex(faces, vs::PrimaryFontFamily("Arial"));
  return index < 0 ? 0 : index;
}

std::vector<std::string> FillCaptionFontList(CComboBox& list) {
  std::vector<std::string> faces = vs::EnumFontFamilies();
  list.ResetContent();
  for (const std::string& face : faces) list.AddString(face);
  const int index = DefaultFaceIndex(faces);
  if (index >= 0) list.SetCurSel(index);
  return faces;
}

void SelectCaptionFace(CComboBox& list, const std::string& face) {
  if (!list.m_hWnd || face.empty()) return;
  // The faces are read back from the box itself, so a face added by an earlier call is found again
  // and not added twice.
  std::vector<std::string> faces;
  for (int i = 0; i < list.GetCount(); ++i) faces.push_back(list.GetLBText(i));
  int index = FaceIndex(faces, face);
  if (index < 0) index = list.AddString(face);
  list.SetCurSel(index);
}
