// The codecs and formats the Windows Media writer can produce here. FFmpeg
// encodes Windows Media Video 7 and 8 and Windows Media Audio 2, not the
// version 9 codecs: "Windows Media Video 9" is written with the version 8
// encoder, "Windows Media Audio 9.2" with Windows Media Audio 2 (the same
// format tag). The audio formats are constant bit rate, at least 24 kbit/s
// (the encoder's floor), laid out so that index 22 is 64 kbit/s, 44 kHz
// stereo and index 24 is 96 kbit/s, 44 kHz stereo.
#pragma once
#include <span>
#include <string_view>

#include "base/types.h"

namespace vs::wmf {

struct VideoCodecEntry {
  std::u16string_view name;
  const char* encoder;  // FFmpeg encoder name
  std::uint32_t fourcc;
};

struct AudioFormatEntry {
  DWORD kbps;
  DWORD sample_rate;
  WORD channels;
};

struct AudioCodecEntry {
  std::u16string_view name;
  const char* encoder;
  WORD format_tag;
  std::span<const AudioFormatEntry> formats;
};

std::span<const VideoCodecEntry> VideoCodecs();
std::span<const AudioCodecEntry> AudioCodecs();

// "64 kbps, 44 kHz, stereo 1-pass CBR"
std::u16string DescribeAudioFormat(const AudioFormatEntry& format);

}  // namespace vs::wmf
