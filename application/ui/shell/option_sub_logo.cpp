/*
 * Edits the logo's picture, place and opacity in the page's own members and controls, and changes
 * the configuration only on saving. Choosing, deleting or switching the default logo sets the
 * current path and passes it to ShowPicture, which swaps the image in the picker. Slider messages
 * update the picker and the slider together. Loading records the stored rectangle with its pixel
 * counterpart, so that saving can tell whether the logo was moved. With logo editing off, a
 * description takes the place of the controls.
 */
#include "ui/shell/option_sub_logo.h"

#include <algorithm>
#include <filesystem>

#include "config/app_config.h"
#include "ui/shell/option_sub_function.h"
#include "ui/toolkit/app_context.h"
#include "ui/toolkit/skin_layout.h"
#include "win/dialog_service.h"

const vs::MessageMap<COptionSubLogo>& COptionSubLogo::Map() {
  static const vs::MessageMap<COptionSubLogo> map{{
      vs::OnEraseBkgnd<&COptionSubLogo::OnErase>(),
      vs::OnPaint<&COptionSubLogo::OnPaint>(),
      vs::OnCommand<&COptionSubLogo::OnDefaultLogoClicked>(kDefaultLogo),
      vs::OnCommand<&COptionSubLogo::OnFileOpen>(kOpen),
      vs::OnCommand<&COptionSubLogo::OnDelete>(kDelete),
      vs::OnCommand<&COptionSubLogo::OnNaturalSize>(kNaturalSize),
      vs::OnMessage<&COptionSubLogo::OnSliderPosChanging>(WM_SLIDER_POS_CHANGING),
  }, &CDialog::Map()};
  return map;
}

BOOL COptionSubLogo::OnInitDialog() {
  m_defaultLogo.SubclassDlgItem(kDefaultLogo, this);
  m_open.SubclassDlgItem(kOpen, this);
  m_delete.SubclassDlgItem(kDelete, this);
  m_naturalSize.SubclassDlgItem(kNaturalSize, this);
  m_label.SubclassDlgItem(kLabel, this);
  m_label2.SubclassDlgItem(kLabel2, this);
  m_description.SubclassDlgItem(kDescription, this);
  m_group.SubclassDlgItem(kGroup, this);
  // LoadValues works on both of these, so they are created before it; unlike the controls above
  // they are not attached to a template item.
  m_opacity.Create(kOpacityRect, this, kOpacity);
  m_picker.Create(kPickerRect, this);
  LoadValues();
  return TRUE;
}

void COptionSubLogo::LoadValues() {
  AppContext& context = ContextOf(this);
  LoadSkinControls(this, "//IDD_OPTION_SUB_LOGO");
  const CAppConfig* config = context.Config();
  const bool editing = config && config->m_bLogoEditing == 1;
  const std::string sliders = context.SkinFolder("slider");
  m_opacity.SetThumbImage(sliders + "slider_cut_thumb.Kub");
  m_opacity.SetChannelImage(sliders + "slider_cut_bg.Kub");
  m_opacity.m_background = kOptionPageColour;
  m_opacity.m_nMin = 0;
  m_opacity.m_nMax = 100;
  m_opacity.ShowWindow(SW_SHOW);
  m_defaultPath = context.ProgramFolder() + "sample/baselogo.png";
  m_picker.SetSkinImage(context.SkinFolder("def") + "def_option_sub_logo_ctrl_logo_posi.KUB");
  if (config) {
    // Only the low 16 bits are the transparency; anything beyond 0..100
    // is taken as its nearest end.
    const int opacity = std::clamp(static_cast<int>(config->m_LogoClip.m_nOpacity & 0xFFFF), 0, 100);
    if (editing) m_opacity.SetPos(opacity);
    m_picker.m_nTransparency = opacity;
    m_currentPath = config->m_LogoClip.m_strPath;
    if (!m_currentPath.empty()) {
      // The box is ticked only if the stored path is exactly the same text as the default one.
      m_defaultLogo.Checked = m_currentPath == m_defaultPath ? 1 : 0;
      m_picker.SetImageFile(m_currentPath);
      m_loadedRect = config->m_LogoClip.GetPositionRect();
      const ClipRect& r = m_loadedRect;
      m_picker.SetPosRect(RECT{r.left, r.top, r.right, r.bottom});
      // Read back after the rectangle is set: this is the picker's pixel form of the stored one,
      // and LogoRect compares against it.
      m_loadedPixels = m_picker.LogoRect();
    }
  }
  m_naturalSize.EnableWindow(!m_currentPath.empty());
  // Without logo editing only the description and its frame show.
  for (CWnd* control : {static_cast<CWnd*>(&m_picker), static_cast<CWnd*>(&m_open), static_cast<CWnd*>(&m_delete),
                        static_cast<CWnd*>(&m_naturalSize)})
    control->EnableWindow(editing && (control != &m_naturalSize || !m_currentPath.empty()));
  // The two are opposites, so one switch decides which set of controls is visible.
  const int shown = editing ? SW_SHOW : SW_HIDE, hidden = editing ? SW_HIDE : SW_SHOW;
  // The page then shows only the description and its group box, which the
  // picker would cover.
  m_picker.ShowWindow(shown);
  m_opacity.ShowWindow(shown);
  m_defaultLogo.ShowWindow(shown);
  m_label.ShowWindow(shown);
  m_label2.ShowWindow(shown);
  m_description.ShowWindow(hidden);
  m_group.ShowWindow(hidden);
}

void COptionSubLogo::ShowPicture(const std::string& path) {
  m_naturalSize.EnableWindow(!path.empty());
  if (path.empty()) {
    m_picker.DropLogo();
    return;
  }
  // The place is noted before the new image is set and put back afterwards, so the new picture
  // lands where the old one was. An all-zero place means there is none to keep.
  const RECT place = m_picker.LogoRect();
  m_picker.SetImageFile(path);
  if (place != RECT{}) m_picker.SetPixelRect(place);
  m_picker.Invalidate(FALSE);
}

ClipRect COptionSubLogo::LogoRect() const {
  // An untouched logo gives back the stored rectangle itself. Converting its pixels back could
  // round to slightly different values, and the dialog would then flag a logo change.
  if (m_picker.LogoRect() == m_loadedPixels) return m_loadedRect;
  const RECT r = m_picker.GetPosRect();
  return ClipRect{r.left, r.top, r.right, r.bottom};
}

void COptionSubLogo::OnDefaultLogoClicked() { OnDefaultLogo(); }

void COptionSubLogo::OnDefaultLogo() {
  m_currentPath = m_defaultLogo.Checked ? m_defaultPath : m_userPath;
  ShowPicture(m_currentPath);
}

void COptionSubLogo::OnFileOpen() {
  AppContext& context = ContextOf(this);
  vs::FileDialogRequest request;
  const std::string images = context.LangText("str_txt", "image_file");
  request.filters = {{images + "( jpg bmp png )", {"*.jpg", "*.bmp", "*.png"}}};
  request.owner = m_hWnd;
  // The chooser must not leave the process in another working folder.
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::current_path(error);
  vs::FileDialogResult answer = vs::RunFileDialog(request);
  // The folder is empty if it could not be read, and then there is nothing to restore.
  if (!folder.empty()) std::filesystem::current_path(folder, error);
  // Cancelling leaves the picture, the paths and the tick as they were.
  if (!answer.ok || answer.paths.empty()) return;
  m_defaultLogo.Checked = 0;
  m_defaultLogo.Invalidate(FALSE);
  // The second copy lets the default logo be ticked and unticked again without losing this file.
  m_userPath = m_currentPath = answer.paths.front();
  ShowPicture(m_currentPath);
}

void COptionSubLogo::OnDelete() {
  m_defaultLogo.Checked = 0;
  m_defaultLogo.Invalidate(FALSE);
  m_currentPath.clear();
  m_userPath.clear();
  // Cleared first, so that the deleted logo's place is not carried over to the next picture.
  m_picker.SetPixelRect(RECT{});
  ShowPicture(m_currentPath);
}

void COptionSubLogo::OnNaturalSize() { m_picker.ResetToNaturalSize(); }

LRESULT COptionSubLogo::OnSliderPosChanging(WPARAM id, LPARAM position) {
  if (id != kOpacity) return 0;
  // The slider only reports where its thumb is; the page takes the value,
  // so the save finds what the user dragged to.
  m_picker.m_nTransparency = static_cast<int>(position);
  m_opacity.SetPos(m_picker.m_nTransparency);
  m_picker.Invalidate(FALSE);
  return 0;
}

void COptionSubLogo::SaveValues() {
  CAppConfig* config = ContextOf(this).Config();
  if (!config) return;
  CClipLogo& logo = config->m_LogoClip;
  logo.m_strPath = m_currentPath;
  // The upper half of the word is carried over unchanged and only the lower half is replaced:
  // 0x0001003C with the slider at 80 becomes 0x00010050.
  const auto high = static_cast<std::uint32_t>(logo.m_nOpacity) & 0xFFFF0000u;
  if (!m_currentPath.empty()) {
    logo.SetPositionRect(LogoRect());
    logo.m_nOpacity = static_cast<std::int32_t>(high | static_cast<std::uint32_t>(m_opacity.GetPos() & 0xFFFF));
  } else {
    // Without a picture the rectangle and the lower half are stored as zero, whatever the slider
    // shows.
    logo.SetPositionRect(ClipRect{});
    logo.m_nOpacity = static_cast<std::int32_t>(high);
  }
}

void COptionSubLogo::OnPaint(CDC& dc) {
  RECT client;
  GetClientRect(&client);
  dc.FillSolidRect(client, kOptionPageColour);
}
