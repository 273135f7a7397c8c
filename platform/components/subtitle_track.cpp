/*
 * Loads a caption file into a libass track and renders it at a given time. Load reads the whole
 * file, brings it to UTF-8, passes an ASS script through or converts SubRip, and hands the result
 * to libass. Render then draws from that track with the renderer made in the constructor. The
 * library and renderer last as long as the object, while each Load replaces the track.
 */
#include "components/subtitle_track.h"

extern "C" {
#include <ass/ass.h>
}

#include <cstdio>
#include <fstream>
#include <utility>

#include "base/utf.h"
#include "components/srt_to_ass.h"
#include "dshow/errors.h"

namespace vs::components {

namespace {
constexpr std::streamoff kLargestFile = 64 << 20;  // far beyond any caption file

void Quiet(int, const char*, va_list, void*) {}

// Subtitle files saved as "Unicode" text are UTF-16 with a byte-order mark;
// the rest are taken as UTF-8 (a UTF-8 mark is dropped).
std::string AsUtf8(std::string bytes) {
  auto starts = [&](const char* mark) { return bytes.compare(0, 2, mark, 2) == 0; };
  bool little = starts("\xFF\xFE"), big = starts("\xFE\xFF");
  if (!little && !big) {
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
    return bytes;
  }
  std::u16string units;
  // Starts after the two-byte mark and ignores an odd last byte. In little-endian order the bytes
  // 41 00 give 0x0041, "A".
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
    auto low = static_cast<unsigned char>(bytes[i + (big ? 1 : 0)]);
    auto high = static_cast<unsigned char>(bytes[i + (big ? 0 : 1)]);
    units.push_back(static_cast<char16_t>(low | (high << 8)));
  }
  return Utf16ToUtf8(units);
}

bool LooksLikeAss(const std::string& text) {
  // Blank space before the section header is allowed; anything else there sends the text to the
  // SubRip converter.
  std::size_t at = text.find_first_not_of(" \t\r\n");
  return at != std::string::npos && text.compare(at, 13, "[Script Info]") == 0;
}
}  // namespace

SubtitleTrack::SubtitleTrack() {
  library_ = ass_library_init();
  if (library_) {
    ass_set_message_cb(library_, &Quiet, nullptr);
    renderer_ = ass_renderer_init(library_);
  }
  if (renderer_) ass_set_fonts(renderer_, nullptr, "sans-serif", ASS_FONTPROVIDER_AUTODETECT, nullptr, 1);
}

SubtitleTrack::~SubtitleTrack() {
  // libass objects go in reverse order of creation: the track, then the renderer, then the library
  // they were made from.
  Clear();
  if (renderer_) ass_renderer_done(renderer_);
  if (library_) ass_library_done(library_);
}

void SubtitleTrack::Clear() {
  if (track_) ass_free_track(track_);
  track_ = nullptr;
}

HRESULT SubtitleTrack::Load(const std::string& path) {
  // The old track goes first, so a failed load leaves no captions rather than the previous file's.
  Clear();
  if (!renderer_) return E_OUTOFMEMORY;
  std::ifstream file(path, std::ios::binary);
  if (!file) return HResultFromWin32(2);  // ERROR_FILE_NOT_FOUND
  file.seekg(0, std::ios::end);
  std::streamoff size = file.tellg();
  if (size < 0 || size > kLargestFile) return VFW_E_INVALID_FILE_FORMAT;
  file.seekg(0);
  std::string text(static_cast<std::size_t>(size), '\0');
  if (!file.read(text.data(), size)) return E_FAIL;
  text = AsUtf8(std::move(text));
  std::string script;
  if (LooksLikeAss(text)) script = std::move(text);
  else if (!SrtToAss(text, &script)) return VFW_E_INVALID_FILE_FORMAT;
  track_ = ass_read_memory(library_, script.data(), script.size(), nullptr);
  // A script without events counts as a failed load, since it could never draw anything.
  if (track_ && track_->n_events == 0) Clear();
  return track_ ? S_OK : VFW_E_INVALID_FILE_FORMAT;
}

const ass_image* SubtitleTrack::Render(int width, int height, long long ms) {
  if (!track_ || width <= 0 || height <= 0) return nullptr;
  // The sizes are passed to libass only when they change, as setting them anew can discard its
  // cached glyphs and layout.
  if (width != width_ || height != height_) {
    ass_set_frame_size(renderer_, width, height);
    ass_set_storage_size(renderer_, width, height);
    width_ = width;
    height_ = height;
  }
  // The images belong to the renderer and hold only until the next render call, so draw them
  // before that and do not free them.
  return ass_render_frame(renderer_, track_, ms, nullptr);
}

}  // namespace vs::components
