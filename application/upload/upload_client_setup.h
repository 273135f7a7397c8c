// What the program hands every upload client when the holder makes it.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The play time of a media file in milliseconds (0 when it cannot be read).
using PlayTimeReader = std::function<std::int32_t(const std::string& path)>;
// A text of the language file (section, key); empty when missing.
using LanguageTextReader = std::function<std::string(std::string_view section, std::string_view key)>;

struct UploadClientSetup {
  // The folder holding the upload libraries, with or without a trailing
  // slash; empty: the running program's folder.
  std::string program_folder;
  PlayTimeReader play_time;   // none: every play time reads 0
  LanguageTextReader lang_text;  // none: every text is empty
};

// "<folder>/<file name>", the folder defaulting to the program's.
std::string UploadLibraryPath(const UploadClientSetup& setup, std::string_view file_name);
