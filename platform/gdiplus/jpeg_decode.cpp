#include "gdiplus/jpeg_decode.h"

// jpeglib.h needs size_t and FILE declared before it.
#include <bit>
#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>

#include "gdiplus/image.h"

namespace Gdiplus {
namespace {

// libjpeg-turbo writes B, G, R and an opaque alpha byte: cairo's ARGB32 in
// a little-endian word.
static_assert(std::endian::native == std::endian::little);

// One decode with its data source, its error and progress hooks (they find
// it through the decoder's client data). A warning of corrupt or missing
// data ends the decode at once, through the jump, as an error does; other
// warnings (an unknown JFIF revision) say nothing of damage, and nor do
// stray bytes before the end marker, which cameras and encoders leave
// after a picture decoded whole. Nothing is printed. No object with a destructor lives in Run past its setjmp.
class JpegDecode {
 public:
  JpegDecode(vs::ChunkSource& pieces, const PictureLimits& limits, PictureUse use, PictureRows& rows,
             PictureOutcome& outcome)
      : pieces_(pieces), limits_(limits), use_(use), rows_(rows), outcome_(outcome) {}
  void Run();

 private:
  static JpegDecode& Of(j_common_ptr info) { return *static_cast<JpegDecode*>(info->client_data); }
  [[noreturn]] static void End(j_common_ptr info, PictureFault fault) {
    Of(info).outcome_.fault = fault;
    std::longjmp(Of(info).jump_, 1);
  }
  [[noreturn]] static void Fail(j_common_ptr info) { End(info, PictureFault::kDamaged); }
  static void Emit(j_common_ptr info, int level) {
    if (level >= 0) return;
    switch (info->err->msg_code) {
      case JWRN_EXTRANEOUS_DATA:
        if (info->err->msg_parm.i[1] != JPEG_EOI) Fail(info);
        break;
      case JWRN_ARITH_BAD_CODE:
      case JWRN_BOGUS_PROGRESSION:
      case JWRN_HIT_MARKER:
      case JWRN_HUFF_BAD_CODE:
      case JWRN_JPEG_EOF:
      case JWRN_MUST_RESYNC: Fail(info);
      default: break;
    }
  }
  static void Output(j_common_ptr) {}
  // Called for every row of blocks of every scan read, and for every call
  // that reads rows.
  static void Monitor(j_common_ptr info) {
    JpegDecode& self = Of(info);
    if (self.limits_.Stopped()) End(info, PictureFault::kStopped);
    if (self.max_scans_ > 0 && self.info_.input_scan_number > self.max_scans_) End(info, PictureFault::kOverLimits);
  }
  static void NoAction(j_decompress_ptr) {}
  // The next piece; at the end, the decoder's own warning of a cut file
  // (which ends the decode) and an end marker, as its memory source gives.
  static boolean Fill(j_decompress_ptr info) {
    static const JOCTET kEnd[2] = {0xFF, JPEG_EOI};
    JpegDecode& self = Of(reinterpret_cast<j_common_ptr>(info));
    if (self.limits_.Stopped()) End(reinterpret_cast<j_common_ptr>(info), PictureFault::kStopped);
    std::span<const std::uint8_t> piece = self.pieces_.Next();
    if (piece.empty()) {
      WARNMS(info, JWRN_JPEG_EOF);
      piece = kEnd;
    }
    info->src->next_input_byte = piece.data();
    info->src->bytes_in_buffer = piece.size();
    return TRUE;
  }
  static void Skip(j_decompress_ptr info, long count) {
    if (count <= 0) return;
    while (static_cast<unsigned long>(count) > info->src->bytes_in_buffer) {
      count -= static_cast<long>(info->src->bytes_in_buffer);
      Fill(info);
    }
    info->src->next_input_byte += count;
    info->src->bytes_in_buffer -= static_cast<std::size_t>(count);
  }
  // The header read and held to the limits; false ends the decode there
  // with the outcome's fault.
  bool Header();
  void Decode();
  // CMYK rows (an Adobe file's inverted, as Adobe writes them) as RGB.
  void FromCmyk(std::uint32_t* row) const;

  vs::ChunkSource& pieces_;
  const PictureLimits& limits_;
  const PictureUse use_;
  PictureRows& rows_;
  PictureOutcome& outcome_;
  int max_scans_ = 0;
  jpeg_decompress_struct info_{};
  jpeg_error_mgr errors_{};
  jpeg_source_mgr source_{};
  jpeg_progress_mgr progress_{};
  std::jmp_buf jump_{};
  std::vector<JSAMPLE> cmyk_;
};

void JpegDecode::Run() {
  info_.err = jpeg_std_error(&errors_);
  errors_.error_exit = &Fail;
  errors_.emit_message = &Emit;
  errors_.output_message = &Output;
  if (setjmp(jump_)) {
    jpeg_destroy_decompress(&info_);
    return;
  }
  jpeg_create_decompress(&info_);
  info_.client_data = this;
  source_.init_source = &NoAction;
  source_.fill_input_buffer = &Fill;
  source_.skip_input_data = &Skip;
  source_.resync_to_restart = &jpeg_resync_to_restart;
  source_.term_source = &NoAction;
  info_.src = &source_;
  progress_.progress_monitor = &Monitor;
  info_.progress = &progress_;
  if (Header() && use_ != PictureUse::kSize) Decode();
  jpeg_destroy_decompress(&info_);
}

bool JpegDecode::Header() {
  outcome_.fault = PictureFault::kDamaged;
  if (jpeg_read_header(&info_, TRUE) != JPEG_HEADER_OK) return false;
  outcome_.width = info_.image_width;
  outcome_.height = info_.image_height;
  if (!DecodableSize(info_.image_width, info_.image_height) ||
      std::int64_t{info_.image_width} * info_.image_height > limits_.max_pixels) {
    outcome_.fault = PictureFault::kOverLimits;
    return false;
  }
  if (info_.arith_code) {
    outcome_.fault = PictureFault::kUnsupported;
    return false;
  }
  outcome_.fault = PictureFault::kNone;
  return true;
}

void JpegDecode::Decode() {
  outcome_.fault = PictureFault::kDamaged;
  max_scans_ = limits_.max_scans_per_component * info_.num_components;
  if (use_ == PictureUse::kCheck) {
    info_.scale_num = 1;
    info_.scale_denom = 8;
    info_.dct_method = JDCT_IFAST;
    info_.do_fancy_upsampling = FALSE;
  }
  const bool cmyk = info_.jpeg_color_space == JCS_CMYK || info_.jpeg_color_space == JCS_YCCK;
  info_.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
  jpeg_start_decompress(&info_);
  if (!rows_.Begin(static_cast<int>(info_.output_width), static_cast<int>(info_.output_height))) {
    outcome_.fault = PictureFault::kNoMemory;
    return;
  }
  if (cmyk) cmyk_.resize(std::size_t{info_.output_width} * 4);
  while (info_.output_scanline < info_.output_height) {
    std::uint32_t* row = rows_.Row(static_cast<int>(info_.output_scanline));
    JSAMPROW rows[1] = {cmyk ? cmyk_.data() : reinterpret_cast<JSAMPLE*>(row)};
    if (jpeg_read_scanlines(&info_, rows, 1) != 1) return;
    if (cmyk) FromCmyk(row);
  }
  if (jpeg_finish_decompress(&info_)) outcome_.fault = PictureFault::kNone;
}

void JpegDecode::FromCmyk(std::uint32_t* row) const {
  const bool inverted = info_.saw_Adobe_marker;
  const JSAMPLE* in = cmyk_.data();
  for (JDIMENSION x = 0; x < info_.output_width; ++x, in += 4) {
    std::uint32_t c = in[0], m = in[1], y = in[2], k = in[3];
    if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
    const std::uint32_t r = (c * k + 127) / 255, g = (m * k + 127) / 255, b = (y * k + 127) / 255;
    row[x] = 0xFF000000u | r << 16 | g << 8 | b;
  }
}

}  // namespace

void DecodeJpeg(vs::ChunkSource& source, const PictureLimits& limits, PictureUse use, PictureRows& rows,
                PictureOutcome& outcome) {
  JpegDecode(source, limits, use, rows, outcome).Run();
}

}  // namespace Gdiplus
