/*
 * Builds an upload library's full path, asking for the program's folder only when the setup names
 * none.
 */
#include "upload/upload_client_setup.h"

#include "base/paths.h"

std::string UploadLibraryPath(const UploadClientSetup& setup, std::string_view file_name) {
  const std::string folder = setup.program_folder.empty() ? vs::ProgramFolder() : setup.program_folder;
  return vs::JoinPath(folder, file_name);
}
