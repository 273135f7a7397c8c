#include "analysis/asf_analyzer.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "analysis/codec_codes.h"
#include "analysis/file_reader.h"
#include "analysis/stream_detector.h"
#include "com/guid.h"
#include "dshow/media_type.h"

namespace vidrune {

namespace {

constexpr GUID kHeaderObject = MakeGuid("{75B22630-668E-11CF-A6D9-00AA0062CE6C}");
constexpr GUID kFilePropertiesObject = MakeGuid("{8CABDCA1-A947-11CF-8EE4-00C00C205365}");
constexpr GUID kStreamPropertiesObject = MakeGuid("{B7DC0791-A9B7-11CF-8EE6-00C00C205365}");
constexpr GUID kCodecListObject = MakeGuid("{86D15240-311D-11D0-A3A4-00A0C90348F6}");
constexpr GUID kVideoMedia = MakeGuid("{BC19EFC0-5B4D-11CF-A8FD-00805F5C442B}");
constexpr GUID kAudioMedia = MakeGuid("{F8699E40-5B4D-11CF-A8FD-00805F5C442B}");

constexpr std::size_t kHeaderObjectSize = 30;
constexpr std::size_t kObjectHeadSize = 24;  // GUID and 64-bit size
constexpr std::size_t kFilePropertiesSize = 104;
constexpr std::size_t kStreamPropertiesSize = 78;
constexpr std::size_t kVideoFormatSize = 11 + sizeof(BITMAPINFOHEADER);  // 51
constexpr std::size_t kCodecListHeadSize = 44;
// More of a codec list than this is not read (real lists are a few hundred
// bytes; the entries past it are not looked at).
constexpr std::size_t kCodecListCap = 1 << 20;

GUID GuidAt(const std::uint8_t* p) {
  GUID g;
  g.Data1 = Le32(p);
  g.Data2 = Le16(p + 4);
  g.Data3 = Le16(p + 6);
  std::memcpy(g.Data4, p + 8, 8);
  return g;
}

// The entries of a codec list object's body (after its 44-byte head), read
// until the first entry whose type, name length or name is missing; entries
// whose description or information run past the body are not kept.
std::vector<CAsfAnalyzer::CodecEntry> ParseCodecEntries(const std::uint8_t* body, std::size_t size,
                                                        std::uint32_t count) {
  std::vector<CAsfAnalyzer::CodecEntry> entries;
  std::size_t at = 0;
  auto field16 = [&](std::uint16_t* value) {
    if (size - at < 2) return false;
    *value = Le16(body + at);
    at += 2;
    return true;
  };
  auto skip = [&](std::size_t bytes) {
    if (size - at < bytes) return false;
    at += bytes;
    return true;
  };
  for (std::uint32_t i = 0; i < count; ++i) {
    CAsfAnalyzer::CodecEntry entry;
    std::uint16_t name_chars = 0, description_chars = 0, information_bytes = 0;
    if (!field16(&entry.type) || !field16(&name_chars) || name_chars == 0) break;
    if (size - at < std::size_t(name_chars) * 2) break;
    std::size_t kept = std::min<std::size_t>(name_chars, CAsfAnalyzer::kNameChars);
    for (std::size_t c = 0; c < kept; ++c) entry.name.push_back(static_cast<char16_t>(Le16(body + at + 2 * c)));
    at += std::size_t(name_chars) * 2;
    if (!field16(&description_chars) || !skip(std::size_t(description_chars) * 2)) break;
    if (!field16(&information_bytes) || !skip(information_bytes)) break;
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace

bool CAsfAnalyzer::Open(const char16_t* path) {
  CFileReader file;
  if (!file.Open(path)) return false;
  std::uint8_t head[kHeaderObjectSize];
  if (!file.ReadExact(head, sizeof(head)) || !(GuidAt(head) == kHeaderObject)) return false;
  // The header must lie inside the file: one that claims more is refused
  // before anything else is read.
  const std::uint64_t header_size = Le64(head + 16);
  if (header_size < kHeaderObjectSize || header_size > static_cast<std::uint64_t>(file.Size())) return false;
  const auto header_end = static_cast<std::int64_t>(header_size);

  bool have_file_properties = false;
  std::uint64_t send_duration = 0;
  std::int64_t recorded_size = 0;
  BITMAPINFOHEADER bitmap{};
  WAVEFORMATEX wave{};
  bool have_codec_list = false;
  std::vector<CodecEntry> codecs;

  std::int64_t at = kHeaderObjectSize;
  while (at + static_cast<std::int64_t>(kObjectHeadSize) <= header_end) {
    std::uint8_t object[kObjectHeadSize];
    file.Seek(at);
    if (!file.ReadExact(object, sizeof(object))) return false;
    const GUID id = GuidAt(object);
    const std::uint64_t size = Le64(object + 16);
    if (size < kObjectHeadSize || size > static_cast<std::uint64_t>(header_end - at)) return false;
    file.Seek(at);
    if (id == kFilePropertiesObject && size >= kFilePropertiesSize) {
      std::uint8_t fp[kFilePropertiesSize];
      if (!file.ReadExact(fp, sizeof(fp))) return false;
      recorded_size = static_cast<std::int64_t>(Le64(fp + 40));
      send_duration = Le64(fp + 72);
      have_file_properties = true;
    } else if (id == kStreamPropertiesObject && size >= kStreamPropertiesSize) {
      std::uint8_t sp[kStreamPropertiesSize];
      if (!file.ReadExact(sp, sizeof(sp))) return false;
      const GUID type = GuidAt(sp + 24);
      // A later stream of a kind overwrites the format of an earlier one.
      if (type == kVideoMedia && size >= kStreamPropertiesSize + kVideoFormatSize) {
        std::uint8_t format[kVideoFormatSize];
        if (!file.ReadExact(format, sizeof(format))) return false;
        std::memcpy(&bitmap, format + 11, sizeof(bitmap));
        has_video_ = true;
      } else if (type == kAudioMedia && size >= kStreamPropertiesSize + sizeof(WAVEFORMATEX)) {
        if (!file.ReadExact(&wave, sizeof(wave))) return false;
        has_audio_ = true;
      }
    } else if (id == kCodecListObject && size >= kCodecListHeadSize) {
      std::vector<std::uint8_t> list(static_cast<std::size_t>(std::min<std::uint64_t>(size, kCodecListCap)));
      if (!file.ReadExact(list.data(), list.size())) return false;
      codecs =
          ParseCodecEntries(list.data() + kCodecListHeadSize, list.size() - kCodecListHeadSize, Le32(list.data() + 40));
      have_codec_list = true;
    }
    at += static_cast<std::int64_t>(size);
  }
  if (!have_file_properties) return false;

  file_size_ = recorded_size > 0 ? recorded_size : file.Size();
  duration_ = static_cast<std::int64_t>(send_duration);  // a negative value reads as 0
  width_ = PictureWidth(bitmap);
  height_ = PictureHeight(bitmap);
  samples_per_sec_ = static_cast<std::int32_t>(wave.nSamplesPerSec);
  channels_ = wave.nChannels;
  bits_per_sample_ = wave.wBitsPerSample;
  file.Close();

  CStreamDetector detector;
  if (detector.Open(path)) {
    detector.LengthOfFirstStream(&duration_);
    // The frame rate of the first video stream; 30 when it is not believable.
    double fps = 0;
    if (detector.SelectFirstVideo()) frame_rate_ = detector.FrameRate(&fps) && fps > 0 && fps <= 100 ? fps : 30.0;
  }

  if (have_codec_list) {
    // A later entry of a type overrides an earlier one.
    for (const CodecEntry& entry : codecs) {
      if (entry.type == 1) video_codec_ = AsfVideoCodecFromName(entry.name);
      if (entry.type == 2) audio_codec_ = AsfAudioCodecFromName(entry.name);
    }
  } else {
    if (has_video_) video_codec_ = AsfVideoCodec(bitmap.biCompression);
    if (has_audio_) audio_codec_ = AsfAudioCodec(wave.wFormatTag);
  }
  return true;
}

}  // namespace vidrune
