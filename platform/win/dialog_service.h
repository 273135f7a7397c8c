// The desktop's own choosers: opening and saving files, and picking a
// colour. Windows ask the current dialog service; the program's service
// shows GTK 3's choosers (vs_gtk_dialogs), tests install an answering
// stand-in so that no test waits on a real dialog. While a chooser is up,
// its owner's top-level window takes no input and the program's windows
// keep painting.
#pragma once
#include <deque>
#include <string>
#include <vector>

#include "win/wnd.h"

namespace vs {

struct FileFilter {
  std::string description;
  std::vector<std::string> patterns;  // "*.mp4"
};

struct FileDialogRequest {
  bool save = false;
  bool multi_select = false;
  bool overwrite_prompt = false;
  std::string title;
  std::string folder;          // where it opens; empty: the last one
  std::string file_name;       // suggested name (save) or preselected file
  std::string default_extension;
  std::vector<FileFilter> filters;
  int filter_index = 1;        // 1-based, as the program counts
  HWND owner = nullptr;
};

struct FileDialogResult {
  bool ok = false;
  std::vector<std::string> paths;
  int filter_index = 1;        // the filter shown when the user chose
};

struct ColourRequest {
  COLORREF initial = 0;
  std::string title;
  HWND owner = nullptr;
};

struct ColourResult {
  bool ok = false;
  COLORREF colour = 0;
};

class DialogService {
 public:
  virtual ~DialogService() = default;
  virtual FileDialogResult RunFileDialog(const FileDialogRequest& request) = 0;
  virtual ColourResult RunColourDialog(const ColourRequest& request) = 0;
  // A message with an error sign and an OK button.
  virtual void Alert(const std::string& text, HWND owner) = 0;
};

// Null restores the program's own service (GTK on a display, otherwise one
// that cancels every request with a log line).
void SetDialogService(DialogService* service);
DialogService& CurrentDialogService();
// Runs the request with the owner's top-level disabled.
FileDialogResult RunFileDialog(const FileDialogRequest& request);
ColourResult RunColourDialog(const ColourRequest& request);
void Alert(const std::string& text, HWND owner);

// The stand-in for tests: answers from its queue (cancel when empty) and
// keeps every request it got.
class AnsweringDialogService : public DialogService {
 public:
  FileDialogResult RunFileDialog(const FileDialogRequest& request) override;
  ColourResult RunColourDialog(const ColourRequest& request) override;
  void Alert(const std::string& text, HWND) override { alerts.push_back(text); }
  std::vector<std::string> alerts;
  std::deque<FileDialogResult> file_answers;
  std::deque<ColourResult> colour_answers;
  std::vector<FileDialogRequest> file_requests;
  std::vector<ColourRequest> colour_requests;
  // Whether the owner was disabled while the request ran.
  std::vector<bool> owner_disabled;
};

// The desktop's choosers, used on a display (the GTK service registers
// itself here when the user interface starts).
void SetDesktopDialogService(DialogService* service);

}  // namespace vs
