// The program's file and colour dialogs (CFileDialog, CColorDialog): the
// desktop's choosers through the dialog service, with the platform's filter
// text ("Movies|*.avi;*.mp4|Pictures|*.jpg||"), multi-selection and the
// filter index read back after the dialog, a default extension and name for
// saving, and the initial colour for the colour chooser.
#pragma once
#include <string>
#include <vector>

#include "win/dialog_service.h"
#include "win/wnd.h"

constexpr DWORD OFN_READONLY = 0x1, OFN_OVERWRITEPROMPT = 0x2, OFN_HIDEREADONLY = 0x4, OFN_ALLOWMULTISELECT = 0x200,
                OFN_PATHMUSTEXIST = 0x800, OFN_FILEMUSTEXIST = 0x1000, OFN_EXPLORER = 0x80000,
                OFN_ENABLESIZING = 0x800000;
constexpr DWORD CC_RGBINIT = 0x1, CC_FULLOPEN = 0x2;

struct OPENFILENAME {
  DWORD Flags = 0;
  DWORD nFilterIndex = 1;       // 1-based; the dialog writes back the one in use
  std::string lpstrInitialDir;
  std::string lpstrTitle;
};

class CFileDialog {
 public:
  CFileDialog(BOOL open_file_dialog, const char* default_ext = nullptr, const char* file_name = nullptr,
              DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const char* filter = nullptr,
              CWnd* parent = nullptr);
  // IDOK when files were chosen, IDCANCEL otherwise.
  INT_PTR DoModal();
  std::string GetPathName() const { return paths_.empty() ? std::string() : paths_.front(); }
  std::string GetFileName() const;
  const std::vector<std::string>& GetPathNames() const { return paths_; }
  // The filters of a filter text, in order.
  static std::vector<vs::FileFilter> ParseFilter(const std::string& filter);

  OPENFILENAME m_ofn;

 private:
  bool open_;
  std::string default_ext_, file_name_;
  std::vector<vs::FileFilter> filters_;
  CWnd* parent_;
  std::vector<std::string> paths_;
};

class CColorDialog {
 public:
  explicit CColorDialog(COLORREF initial = 0, DWORD flags = 0, CWnd* parent = nullptr)
      : colour_(initial), parent_(parent) {}
  INT_PTR DoModal();
  COLORREF GetColor() const { return colour_; }

 private:
  COLORREF colour_;
  CWnd* parent_;
};
