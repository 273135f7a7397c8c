// Why a media file is not used, as the log says it after the file's name
// ("... cannot be loaded as a photo: its bytes are no BMP, GIF, JPEG, PNG,
// TIFF or ICO picture"): the boxes the user sees only list the files, so
// the log is where a refused file's cause can be found.
#pragma once
#include <string>

// "it is missing" or "it is not a regular file"; empty for a regular file.
std::string MediaFileRefusal(const std::string& path);

// The refusal above, or "its bytes are no BMP, GIF, JPEG, PNG, TIFF or ICO
// picture"; empty for a file that begins as a picture of those formats.
std::string PhotoFileRefusal(const std::string& path);

// For a photo that begins as a picture of one of the formats but gives
// none: "its JPEG picture cannot be decoded".
std::string UndecodedPhotoCause(const std::string& path);
