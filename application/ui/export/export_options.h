// The export settings page's option tables: each option's texts, shown in its
// combo box exactly as written here (blanks included), its numeric twin at the
// same index, and the configuration field that keeps the chosen index for the
// rest of the program run. The format texts are also the output file's
// extension.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "config/app_config.h"

class CTimelineEditor;

using ExportNames = std::span<const std::string_view>;

ExportNames GetExportFormatNames();
ExportNames GetExportFrameSizeNames();
ExportNames GetExportFrameRateNames();
ExportNames GetExportKeyFrameNames();
ExportNames GetExportVideoBitrateNames();
ExportNames GetExportAudioBitrateNames();

// The engine client's output kind of each format.
inline constexpr std::array<int, 2> ExportOutputKinds{2, 3};  // WMV, MP4
inline constexpr std::array<int, 8> ExportFrameWidths{160, 176, 240, 320, 400, 448, 576, 640};
inline constexpr std::array<int, 8> ExportFrameHeights{120, 132, 180, 240, 300, 336, 432, 480};
inline constexpr std::array<double, 6> ExportFrameRates{20.0, 23.976, 24.0, 25.0, 29.97, 30.0};
inline constexpr std::array<int, 6> ExportKeyFrameSeconds{3, 5, 8, 10, 15, 20};
inline constexpr std::array<int, 5> ExportVideoKbps{300, 450, 700, 1000, 2000};
inline constexpr std::array<int, 5> ExportAudioKbps{56, 64, 72, 96, 128};

// The sound of every export, whatever the project's sources are.
inline constexpr int kExportSamplesPerSec = 44100, kExportChannels = 2, kExportBitsPerSample = 16;

// One combo of the page: its texts and the configuration field of its index,
// in the order of the page's combos (format, frame size, frame rate, key
// frame, video bit rate, audio bit rate).
struct ExportOption {
  ExportNames (*names)();
  std::int32_t CAppConfig::*index;
};
const std::array<ExportOption, 6>& ExportOptions();

// Gives the encoder the output the configuration's export choices name:
// output kind, frame size, path, bit rates, key-frame interval, frame rate
// and the fixed sound format. False, with the encoder untouched, when an index
// lies outside its table or the path is empty.
bool SetUpExportEncoder(const CAppConfig& config, CTimelineEditor& encoder);
