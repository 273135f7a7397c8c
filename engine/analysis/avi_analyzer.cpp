#include "analysis/avi_analyzer.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <vector>

#include "analysis/codec_codes.h"
#include "analysis/file_reader.h"
#include "analysis/stream_detector.h"
#include "dshow/media_type.h"

namespace vidrune {

namespace {

constexpr std::size_t kListHeadSize = 12;      // "LIST", size, list type
constexpr std::size_t kMainHeaderSize = 64;    // "avih", size, 56 bytes
constexpr std::size_t kStreamHeaderSize = 64;  // "strh", size, 56 bytes
// A walk over top-level chunks steps over at most this many bytes of ids it
// does not know before it gives up (a file of zeros is not walked 4 bytes at
// a time to its end).
constexpr std::int64_t kResyncLimit = 256;

bool Is(const std::uint8_t* at, const char (&text)[5]) { return Le32(at) == Fourcc(text); }

// Frames times the frame time, in 100-ns units; 0 when the product is 0 or
// beyond a signed 64-bit value.
std::int64_t HeaderDuration(std::uint32_t frames, std::uint32_t micro_seconds_per_frame) {
  unsigned __int128 product = static_cast<unsigned __int128>(frames) * micro_seconds_per_frame * 10u;
  if (product > static_cast<unsigned __int128>(INT64_MAX)) return 0;
  return static_cast<std::int64_t>(product);
}

// RIFF chunks are padded to an even length.
std::int64_t ChunkSpan(std::uint32_t size) { return 8 + static_cast<std::int64_t>(size) + (size & 1); }

// The position of the stream header that follows the first stream list
// (and, when asked, whether a movie list came first) in the next window
// bytes from the reader's position; the position is left where it was.
struct ListHit {
  std::int64_t stream_header = 0;
  bool movie = false;
};
std::optional<ListHit> FindStreamList(CFileReader& file, std::size_t window, bool movie_ends_search) {
  const std::int64_t start = file.Tell();
  std::vector<std::uint8_t> bytes(window);
  // A short read is searched as far as it goes.
  const std::size_t got = file.Read(bytes.data(), bytes.size());
  file.Seek(start);
  for (std::size_t i = 0; i + kListHeadSize <= got; ++i) {
    if (!Is(&bytes[i], "LIST")) continue;
    if (Is(&bytes[i + 8], "strl")) return ListHit{start + static_cast<std::int64_t>(i + kListHeadSize), false};
    if (movie_ends_search && Is(&bytes[i + 8], "movi")) return ListHit{0, true};
  }
  return std::nullopt;
}

struct StreamHeader {
  std::uint32_t id = 0, type = 0, handler = 0, scale = 0, rate = 0;
  std::int64_t format_chunk = 0;  // where the "strf" chunk header stands
};
bool ReadStreamHeader(CFileReader& file, std::int64_t at, StreamHeader* header) {
  std::uint8_t strh[kStreamHeaderSize];
  file.Seek(at);
  if (!file.ReadExact(strh, sizeof(strh))) return false;
  header->id = Le32(strh);
  const std::uint32_t size = Le32(strh + 4);
  header->type = Le32(strh + 8);
  header->handler = Le32(strh + 12);
  header->scale = Le32(strh + 28);
  header->rate = Le32(strh + 32);
  // A longer header than the 56 bytes read is stepped over.
  header->format_chunk = at + static_cast<std::int64_t>(kStreamHeaderSize);
  if (size > kStreamHeaderSize - 8) header->format_chunk += static_cast<std::int64_t>(size) - 56;
  return true;
}

// Video chunk ids are "##dc" and "##db" with the stream's number; every
// chunk of a movie list has an id of letters and digits.
bool IsChunkId(std::uint32_t id) {
  for (int i = 0; i < 4; ++i)
    if (!std::isalnum(static_cast<unsigned char>(id >> (8 * i)))) return false;
  return true;
}

}  // namespace

bool CAviAnalyzer::FindVideo(CFileReader& file, std::size_t window) {
  const std::int64_t start = file.Tell();
  std::optional<ListHit> list = FindStreamList(file, window, false);
  StreamHeader strh;
  std::uint8_t format[8 + sizeof(BITMAPINFOHEADER)];
  if (!list || !ReadStreamHeader(file, list->stream_header, &strh) || strh.type != Fourcc("vids")) {
    file.Seek(start);
    return false;
  }
  file.Seek(strh.format_chunk);  // the chunk header's id is not looked at
  if (!file.ReadExact(format, sizeof(format))) {
    file.Seek(start);
    return false;
  }
  BITMAPINFOHEADER bitmap;
  std::memcpy(&bitmap, format + 8, sizeof(bitmap));
  width_ = PictureWidth(bitmap);
  height_ = PictureHeight(bitmap);
  video_codec_ = AviVideoCodec(strh.handler);
  if (video_codec_ == kVideoCodecNone) video_codec_ = AviVideoCodec(bitmap.biCompression);
  scale_ = strh.scale;
  rate_ = strh.rate;
  return true;
}

bool CAviAnalyzer::FindAudio(CFileReader& file, std::size_t window) {
  const std::int64_t start = file.Tell();
  std::optional<ListHit> list = FindStreamList(file, window, true);
  StreamHeader strh;
  std::uint8_t format[8 + sizeof(WAVEFORMATEX)];
  if (!list || list->movie || !ReadStreamHeader(file, list->stream_header, &strh) || strh.id != Fourcc("strh") ||
      strh.type != Fourcc("auds")) {
    file.Seek(start);
    return false;
  }
  file.Seek(strh.format_chunk);
  if (!file.ReadExact(format, sizeof(format)) || !Is(format, "strf")) {
    file.Seek(start);
    return false;
  }
  WAVEFORMATEX wave;
  std::memcpy(&wave, format + 8, sizeof(wave));
  samples_per_sec_ = static_cast<std::int32_t>(wave.nSamplesPerSec);
  channels_ = wave.nChannels;
  bits_per_sample_ = wave.wBitsPerSample;
  audio_codec_ = AviAudioCodec(strh.handler, wave.wFormatTag);
  return true;
}

bool CAviAnalyzer::Open(const char16_t* path) {
  CFileReader file;
  if (!file.Open(path)) return false;
  std::uint8_t riff[12];
  if (!file.ReadExact(riff, sizeof(riff)) || !Is(riff, "RIFF") || !Is(riff + 8, "AVI ")) return false;

  // The header list must start within the next 256 bytes.
  std::uint8_t head[256];
  if (!file.ReadExact(head, sizeof(head))) return false;
  std::size_t at = 0;
  while (at + kListHeadSize <= sizeof(head) && !(Is(head + at, "LIST") && Is(head + at + 8, "hdrl"))) ++at;
  if (at + kListHeadSize > sizeof(head)) return false;
  file.Seek(static_cast<std::int64_t>(sizeof(riff) + at));
  std::uint8_t list[kListHeadSize], avih[kMainHeaderSize];
  if (!file.ReadExact(list, sizeof(list)) || !file.ReadExact(avih, sizeof(avih)) || !Is(avih, "avih")) return false;
  const std::uint32_t list_size = Le32(list + 4);
  micro_seconds_per_frame_ = Le32(avih + 8);
  duration_ = HeaderDuration(Le32(avih + 24), micro_seconds_per_frame_);

  const std::int64_t streams_at = file.Tell();
  CStreamDetector detector;
  if (detector.Open(path)) detector.LengthOfFirstStream(&duration_);
  file.Seek(streams_at);

  // Video, then audio; when the first stream is not video, the video is
  // looked for once more after the audio.
  const std::size_t window = std::min<std::size_t>(list_size, kSearchWindowCap);
  const bool video_first = FindVideo(file, window);
  has_audio_ = FindAudio(file, window);
  has_video_ = video_first || FindVideo(file, window);
  if (has_video_) {
    frame_rate_ = scale_ ? static_cast<double>(rate_) / static_cast<double>(scale_) : 0.0;
    if (!(frame_rate_ > 0.0 && frame_rate_ <= 100.0)) frame_rate_ = 30.0;
  }
  file_size_ = file.Size();

  std::int64_t counted = 0;
  if (has_video_ && CountVideoChunks(file, video_first ? 0 : 1, &counted)) duration_ = counted;
  return true;
}

bool CAviAnalyzer::CountVideoChunks(CFileReader& file, int video_stream, std::int64_t* duration) const {
  const std::int64_t length = file.Size();
  std::uint8_t chunk[kListHeadSize];
  file.Seek(0);
  if (!file.ReadExact(chunk, sizeof(chunk)) || !Is(chunk, "RIFF") || !Is(chunk + 8, "AVI ")) return false;

  // Walk the top-level chunks: an index, or a header without a duration,
  // means there is nothing to count.
  struct Range {
    std::int64_t start, end;
  };
  std::vector<Range> movies;
  bool header_duration = false;
  std::int64_t at = sizeof(chunk), unknown = 0;
  while (at + static_cast<std::int64_t>(kListHeadSize) <= length) {
    file.Seek(at);
    if (!file.ReadExact(chunk, sizeof(chunk))) break;
    const std::uint32_t size = Le32(chunk + 4);
    if (Is(chunk, "LIST")) {
      if (Is(chunk + 8, "hdrl")) {
        std::uint8_t avih[kMainHeaderSize];
        if (!file.ReadExact(avih, sizeof(avih)) || !Is(avih, "avih")) return false;
        if (HeaderDuration(Le32(avih + 24), Le32(avih + 8)) <= 0) return false;
        header_duration = true;
      } else if (Is(chunk + 8, "movi") && size > 4) {
        movies.push_back({at + static_cast<std::int64_t>(kListHeadSize), std::min(at + 8 + size, length)});
      }
      at += ChunkSpan(size);
      unknown = 0;
    } else if (Is(chunk, "idx1")) {
      if (header_duration) return false;  // indexed: the detector's length stands
      at += ChunkSpan(size);
      unknown = 0;
    } else if (Is(chunk, "JUNK")) {
      at += ChunkSpan(size);
      unknown = 0;
    } else {
      at += 4;
      unknown += 4;
      if (unknown > kResyncLimit) break;
    }
  }
  if (movies.empty()) return false;

  const char digits[2] = {static_cast<char>('0' + video_stream / 10), static_cast<char>('0' + video_stream % 10)};
  std::int64_t frames = 0;
  for (const Range& movie : movies) {
    std::int64_t p = movie.start;
    std::uint8_t head[8];
    while (p + 8 <= movie.end) {
      file.Seek(p);
      if (!file.ReadExact(head, sizeof(head))) break;
      const std::uint32_t id = Le32(head), size = Le32(head + 4);
      if (id == Fourcc("LIST")) {  // a "rec " list: its chunks follow
        p += static_cast<std::int64_t>(kListHeadSize);
        continue;
      }
      if (!IsChunkId(id)) break;
      if (head[0] == digits[0] && head[1] == digits[1] && head[2] == 'd' && (head[3] == 'c' || head[3] == 'b'))
        ++frames;
      p += ChunkSpan(size);
    }
  }
  std::int64_t frame_time = static_cast<std::int64_t>(micro_seconds_per_frame_) * 10;
  if (frame_time <= 0 && rate_ > 0) frame_time = static_cast<std::int64_t>(10000000.0 * scale_ / rate_);
  if (frames <= 0 || frame_time <= 0 || frames > INT64_MAX / frame_time) return false;
  *duration = frames * frame_time;
  return true;
}

}  // namespace vidrune
