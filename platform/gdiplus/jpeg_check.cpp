#include "gdiplus/jpeg_check.h"

// jpeglib.h needs size_t and FILE declared before it.
#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>

#include "gdiplus/image.h"

namespace Gdiplus {
namespace {

// One check's decoder with its data source, its error and progress hooks
// (they find it through the decoder's client data). A warning of corrupt or
// missing data ends the decode at once, through the jump, as an error does;
// other warnings (an unknown JFIF revision) say nothing of damage. Nothing
// is printed.
class JpegCheck {
 public:
  JpegCheck(vs::ChunkSource& pieces, const PictureLimits& limits) : pieces_(pieces), limits_(limits) {}
  bool Run();

 private:
  static JpegCheck& Of(j_common_ptr info) { return *static_cast<JpegCheck*>(info->client_data); }
  [[noreturn]] static void Fail(j_common_ptr info) { std::longjmp(Of(info).jump_, 1); }
  static void Emit(j_common_ptr info, int level) {
    if (level >= 0) return;
    switch (info->err->msg_code) {
      case JWRN_ARITH_BAD_CODE:
      case JWRN_BOGUS_PROGRESSION:
      case JWRN_EXTRANEOUS_DATA:
      case JWRN_HIT_MARKER:
      case JWRN_HUFF_BAD_CODE:
      case JWRN_JPEG_EOF:
      case JWRN_MUST_RESYNC: Fail(info);
      default: break;
    }
  }
  static void Output(j_common_ptr) {}
  static void Monitor(j_common_ptr info) {
    JpegCheck& self = Of(info);
    if (self.max_scans_ > 0 && self.info_.input_scan_number > self.max_scans_) Fail(info);
  }
  static void NoAction(j_decompress_ptr) {}
  // The next piece; at the end, the decoder's own warning of a cut file
  // (which ends the check) and an end marker, as its memory source gives.
  static boolean Fill(j_decompress_ptr info) {
    static const JOCTET kEnd[2] = {0xFF, JPEG_EOI};
    std::span<const std::uint8_t> piece = Of(reinterpret_cast<j_common_ptr>(info)).pieces_.Next();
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

  vs::ChunkSource& pieces_;
  const PictureLimits limits_;
  int max_scans_ = 0;
  jpeg_decompress_struct info_{};
  jpeg_error_mgr errors_{};
  jpeg_source_mgr source_{};
  jpeg_progress_mgr progress_{};
  std::jmp_buf jump_{};
  std::vector<JSAMPLE> row_;
};

bool JpegCheck::Run() {
  info_.err = jpeg_std_error(&errors_);
  errors_.error_exit = &Fail;
  errors_.emit_message = &Emit;
  errors_.output_message = &Output;
  if (setjmp(jump_)) {
    jpeg_destroy_decompress(&info_);
    return false;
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
  bool clean = false;
  if (jpeg_read_header(&info_, TRUE) == JPEG_HEADER_OK && DecodableSize(info_.image_width, info_.image_height) &&
      std::int64_t{info_.image_width} * info_.image_height <= limits_.max_pixels) {
    max_scans_ = limits_.max_scans_per_component * info_.num_components;
    info_.scale_num = 1;
    info_.scale_denom = 8;
    info_.dct_method = JDCT_IFAST;
    info_.do_fancy_upsampling = FALSE;
    jpeg_start_decompress(&info_);
    row_.resize(std::size_t{info_.output_width} * info_.output_components);
    JSAMPROW rows[1] = {row_.data()};
    while (info_.output_scanline < info_.output_height)
      if (jpeg_read_scanlines(&info_, rows, 1) == 0) break;
    clean = info_.output_scanline == info_.output_height && jpeg_finish_decompress(&info_);
  }
  jpeg_destroy_decompress(&info_);
  return clean;
}

}  // namespace

bool JpegDecodesCleanly(vs::ChunkSource& source, const PictureLimits& limits) {
  return JpegCheck(source, limits).Run();
}

}  // namespace Gdiplus
