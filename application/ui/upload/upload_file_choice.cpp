/*
 * Asks for the upload file and puts the process's current folder back afterwards.
 */
#include "ui/upload/upload_file_choice.h"

#include <filesystem>

#include "win/dialog_service.h"

std::optional<std::string> ChooseUploadFile(const std::string& shown_name, HWND owner) {
  vs::FileDialogRequest request;
  request.save = true;
  request.overwrite_prompt = true;
  request.file_name = shown_name;
  request.default_extension = "mp4";
  request.filters = {{"MP4 File(*.mp4)", {"*.mp4"}}};
  request.owner = owner;
  std::error_code ec;
  const std::filesystem::path working = std::filesystem::current_path(ec);
  const vs::FileDialogResult answer = vs::RunFileDialog(request);
  // Restored before the answer is looked at, so a cancel restores it too; skipped when the folder
  // could not be read.
  if (!ec) std::filesystem::current_path(working, ec);
  if (!answer.ok || answer.paths.empty()) return std::nullopt;
  std::filesystem::path chosen = answer.paths.front();
  // "clip" becomes "clip.mp4", while "clip.avi" stays as it is.
  if (!chosen.has_extension()) chosen += ".mp4";
  return chosen.string();
}
