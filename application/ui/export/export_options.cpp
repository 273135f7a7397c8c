/*
 * Supplies the texts of the export combos and turns the indexes chosen there into encoder
 * settings. The Get functions return views of static text tables, and ExportOptions pairs each of
 * them with the configuration field that holds its index. SetUpExportEncoder later reads those
 * same fields and uses them as positions in the numeric tables of the header, so a text and its
 * number must stay at the same index.
 */
#include "ui/export/export_options.h"

#include "engine_client/timeline_editor.h"

namespace {

// The returned span only points at the array and copies nothing, so a caller must pass a table
// with static storage, as the functions below do.
template <std::size_t N>
ExportNames Names(const std::array<std::string_view, N>& texts) {
  return ExportNames(texts.data(), texts.size());
}

// The sign is tested before the cast, because -1 as a size_t would be a huge number. For the eight
// frame sizes, 0 to 7 pass and 8 is refused.
template <class Table>
bool InTable(std::int32_t index, const Table& table) {
  return index >= 0 && static_cast<std::size_t>(index) < std::size(table);
}

}  // namespace

ExportNames GetExportFormatNames() {
  static constexpr std::array<std::string_view, 2> kTexts{"WMV", "MP4"};
  return Names(kTexts);
}

ExportNames GetExportFrameSizeNames() {
  static constexpr std::array<std::string_view, 8> kTexts{"160 * 120", "176 * 132", "240 * 180", "320 * 240",
                                                          "400 * 300", "448 * 336", "576 * 432", "640 * 480"};
  return Names(kTexts);
}

ExportNames GetExportFrameRateNames() {
  static constexpr std::array<std::string_view, 6> kTexts{"20.000", "23.976", "24.000", "25.000", "29.970", "30.000"};
  return Names(kTexts);
}

ExportNames GetExportKeyFrameNames() {
  static constexpr std::array<std::string_view, 6> kTexts{" 3", " 5", " 8", "10", "15", "20"};
  return Names(kTexts);
}

ExportNames GetExportVideoBitrateNames() {
  static constexpr std::array<std::string_view, 5> kTexts{" 300k", " 450k", " 700k", "1000k", "2000k"};
  return Names(kTexts);
}

ExportNames GetExportAudioBitrateNames() {
  // "72k" has no leading blank, unlike its neighbours.
  static constexpr std::array<std::string_view, 5> kTexts{" 56k", " 64k", "72k", " 96k", "128k"};
  return Names(kTexts);
}

// Each row joins a function pointer and a pointer to member, so one loop can fill a combo and
// store its choice. Moving a row would tie a combo to another setting.
const std::array<ExportOption, 6>& ExportOptions() {
  static const std::array<ExportOption, 6> kOptions{{
      {&GetExportFormatNames, &CAppConfig::m_nExportCodec},
      {&GetExportFrameSizeNames, &CAppConfig::m_nExportSize},
      {&GetExportFrameRateNames, &CAppConfig::m_nExportFrameRate},
      {&GetExportKeyFrameNames, &CAppConfig::m_nExportKeyInterval},
      {&GetExportVideoBitrateNames, &CAppConfig::m_nExportVideoRate},
      {&GetExportAudioBitrateNames, &CAppConfig::m_nExportAudioRate},
  }};
  return kOptions;
}

bool SetUpExportEncoder(const CAppConfig& config, CTimelineEditor& encoder) {
  const std::int32_t format = config.m_nExportCodec, size = config.m_nExportSize, rate = config.m_nExportFrameRate,
                     key = config.m_nExportKeyInterval, video = config.m_nExportVideoRate,
                     audio = config.m_nExportAudioRate;
  // Every index is checked before the first assignment, so a refusal cannot leave the encoder half
  // configured. Size index 3, for example, gives 320 by 240.
  if (!InTable(format, ExportOutputKinds) || !InTable(size, ExportFrameWidths) || !InTable(rate, ExportFrameRates) ||
      !InTable(key, ExportKeyFrameSeconds) || !InTable(video, ExportVideoKbps) || !InTable(audio, ExportAudioKbps) ||
      config.m_strExportPath.empty())
    return false;
  encoder.m_nOutputKind = ExportOutputKinds[format];
  encoder.m_nOutputWidth = ExportFrameWidths[size];
  encoder.m_nOutputHeight = ExportFrameHeights[size];
  encoder.m_strOutputPath = config.m_strExportPath;
  encoder.m_nVideoKBitrate = ExportVideoKbps[video];
  encoder.m_nAudioKBitrate = ExportAudioKbps[audio];
  encoder.m_nKeyframeInterval = ExportKeyFrameSeconds[key];
  encoder.m_dFrameRate = ExportFrameRates[rate];
  encoder.m_nSamplesPerSec = kExportSamplesPerSec;
  encoder.m_nChannels = kExportChannels;
  encoder.m_nBitsPerSample = kExportBitsPerSample;
  return true;
}
