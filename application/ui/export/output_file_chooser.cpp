/*
 * Builds a save request for a single extension, runs the dialog and returns the chosen path as a
 * string, restoring the working folder before the answer is looked at.
 */
#include "ui/export/output_file_chooser.h"

#include <cctype>
#include <filesystem>

#include "win/dialog_service.h"

std::string ChooseOutputFile(HWND owner, const std::string& proposed_name, const std::string& extension) {
  std::string label;
  // toupper is undefined for negative values, hence the cast; "mp4" gives the label "MP4
  // File(*.mp4)".
  for (char c : extension) label += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  vs::FileDialogRequest request;
  request.save = true;
  request.overwrite_prompt = true;
  request.file_name = proposed_name;
  request.default_extension = extension;
  request.filters = {{label + " File(*." + extension + ")", {"*." + extension}}};
  request.owner = owner;
  // The chooser may change the working folder; relative paths of the
  // program must not follow it.
  std::error_code ec;
  const std::filesystem::path working = std::filesystem::current_path(ec);
  const vs::FileDialogResult answer = vs::RunFileDialog(request);
  // Skipped when the folder could not be read beforehand, as there is then no path to return to.
  if (!ec) std::filesystem::current_path(working, ec);
  if (!answer.ok || answer.paths.empty()) return {};
  std::filesystem::path chosen = answer.paths.front();
  if (!chosen.has_extension()) chosen += "." + extension;
  return chosen.string();
}
