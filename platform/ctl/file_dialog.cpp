/*
 * Turns the settings of the file and colour dialogs into requests, runs them through the vs
 * functions and keeps the answers. The filter text is parsed once, at construction, while DoModal
 * reads m_ofn when called, so flags, title and folder can be set in between. Results are stored
 * only on IDOK.
 */
#include "ctl/file_dialog.h"

#include <sstream>

// Null strings become empty ones, since a std::string must not be built from a null pointer.
CFileDialog::CFileDialog(BOOL open_file_dialog, const char* default_ext, const char* file_name, DWORD flags,
                         const char* filter, CWnd* parent)
    : open_(open_file_dialog != FALSE),
      default_ext_(default_ext ? default_ext : ""),
      file_name_(file_name ? file_name : ""),
      filters_(ParseFilter(filter ? filter : "")),
      parent_(parent) {
  m_ofn.Flags = flags;
}

std::vector<vs::FileFilter> CFileDialog::ParseFilter(const std::string& filter) {
  std::vector<std::string> parts;
  std::stringstream in(filter);
  std::string part;
  while (std::getline(in, part, '|')) parts.push_back(part);
  std::vector<vs::FileFilter> out;
  // Parts pair up as name and patterns: "Text|*.txt;*.log||" splits into "Text", "*.txt;*.log" and
  // "", giving one filter with two patterns; the unpaired last part is dropped.
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].empty() && parts[i + 1].empty()) break;  // "||" ends the text
    vs::FileFilter f{parts[i], {}};
    std::stringstream patterns(parts[i + 1]);
    std::string p;
    while (std::getline(patterns, p, ';'))
      if (!p.empty()) f.patterns.push_back(p);
    out.push_back(std::move(f));
  }
  return out;
}

INT_PTR CFileDialog::DoModal() {
  vs::FileDialogRequest request;
  request.save = !open_;
  request.multi_select = (m_ofn.Flags & OFN_ALLOWMULTISELECT) != 0;
  request.overwrite_prompt = (m_ofn.Flags & OFN_OVERWRITEPROMPT) != 0;
  request.title = m_ofn.lpstrTitle;
  request.folder = m_ofn.lpstrInitialDir;
  request.file_name = file_name_;
  request.default_extension = default_ext_;
  request.filters = filters_;
  request.filter_index = static_cast<int>(m_ofn.nFilterIndex);
  CWnd* owner = parent_ ? parent_ : CWnd::FromHandle(GetActiveWindow());
  request.owner = owner ? owner->m_hWnd : nullptr;
  vs::FileDialogResult result = vs::RunFileDialog(request);
  // Success without a path counts as cancel, leaving the earlier paths_ and filter index
  // untouched.
  if (!result.ok || result.paths.empty()) return IDCANCEL;
  paths_ = result.paths;
  m_ofn.nFilterIndex = static_cast<DWORD>(result.filter_index);
  return IDOK;
}

std::string CFileDialog::GetFileName() const {
  std::string path = GetPathName();
  std::size_t slash = path.rfind('/');
  // "/a/b.txt" has its last slash at 2, giving "b.txt".
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

INT_PTR CColorDialog::DoModal() {
  vs::ColourRequest request;
  request.initial = colour_;
  CWnd* owner = parent_ ? parent_ : CWnd::FromHandle(GetActiveWindow());
  request.owner = owner ? owner->m_hWnd : nullptr;
  vs::ColourResult result = vs::RunColourDialog(request);
  // Cancelling keeps the previous colour_.
  if (!result.ok) return IDCANCEL;
  colour_ = result.colour;
  return IDOK;
}
