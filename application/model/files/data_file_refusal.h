// Why an effect package's data file was refused, as a line of the log
// says it: which file and which check ("data file 3 "band.epn": its picture
// is no BMP, GIF, JPEG, PNG, TIFF or ICO"), so that a refused package can
// be told apart from another without a debugger.
#pragma once
#include <cstdint>
#include <string>

#include "epn/epn_check.h"

// What counted against a package's bound on its data pictures' pixels.
struct PackagePixels {
  std::int64_t bound = 0;    // the bound
  std::int64_t counted = 0;  // the pictures before this one
};

// index counts from 0; the line counts from 1.
std::string DataFileRefusal(std::uint32_t index, const std::string& name, const std::string& why);
// Why the check refused the file.
std::string EpnCheckRefusal(const pictures::EpnCheck& check, const PackagePixels& pixels);
