// Draws the program's sample folder: the pictures the editor falls back on
// and shows around list items.
//   sample1.jpg .. sample6.jpg  backgrounds of item previews
//   sound.gif                   the picture shown while music is previewed
//   subst.jpg, subst.gif        stand-ins for a photo or movie that is missing
//   baselogo.png                the default logo (with transparency)
//
// Usage: vistrel_samplegen <program folder>
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Channels run from 0 to 1, the range cairo takes, so Landscape can darken a sky by multiplying
// each channel by 0.5.
struct Rgb {
  double r, g, b;
};

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using Painter = std::function<void(cairo_t*, int w, int h)>;

// A new ARGB32 surface starts fully transparent, so a painter that lays down no ground, such as
// Logo, keeps clear corners. The drawing context is gone before the return; the flush completes
// pending drawing, because Encode reads the pixels straight from memory. The caller owns the
// surface.
Surface Draw(int w, int h, const Painter& paint) {
  Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h), &cairo_surface_destroy);
  cairo_t* cr = cairo_create(s.get());
  paint(cr, w, h);
  cairo_destroy(cr);
  cairo_surface_flush(s.get());
  return s;
}

// The axis runs from corner to corner, so `top` is the colour at the upper left and `bottom` the
// one at the lower right. It covers the whole surface and therefore has to come first in a
// painter.
void Gradient(cairo_t* cr, int w, int h, Rgb top, Rgb bottom) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, h);
  cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
  cairo_set_source(cr, p);
  cairo_paint(cr);
  cairo_pattern_destroy(p);
}

// Centres the inked box of the text, not its advance width, on (x, y), in the colour the caller
// has set. With y = 100, a height of 20 and a y bearing of -20, the baseline lands at 110 and the
// ink spans 90 to 110.
void Label(cairo_t* cr, const char* text, double x, double y, double size) {
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, text, &e);
  cairo_move_to(cr, x - e.width / 2 - e.x_bearing, y - e.height / 2 - e.y_bearing);
  cairo_show_text(cr, text);
}

// A landscape of hills under a sky, one palette per sample.
Painter Landscape(int number) {
  static const Rgb kSkies[6] = {{0.35, 0.6, 0.9}, {0.95, 0.6, 0.35}, {0.2, 0.25, 0.5},
                                {0.55, 0.85, 0.8}, {0.85, 0.5, 0.7},  {0.6, 0.6, 0.65}};
  // The number is captured by value because the painter outlives this call. It must be 1 to 6, as
  // it indexes kSkies.
  return [number](cairo_t* cr, int w, int h) {
    const Rgb sky = kSkies[number - 1];
    Gradient(cr, w, h, sky, Rgb{sky.r * 0.5, sky.g * 0.5, sky.b * 0.5});
    // Back to front: each later hill sits 0.1 h lower and covers the foot of the one before. At h
    // = 480 the ridges swing 25 pixels around 297.6, 345.6 and 393.6. The phase depends on both
    // sample and hill, so the ridges do not run parallel.
    for (int hill = 0; hill < 3; ++hill) {
      cairo_set_source_rgb(cr, 0.15 + 0.1 * hill, 0.45 - 0.08 * hill, 0.2);
      cairo_move_to(cr, 0, h);
      for (int x = 0; x <= w; x += 8)
        cairo_line_to(cr, x, h * (0.62 + 0.1 * hill) + 25 * std::sin((x + 90.0 * number * (hill + 1)) / 70.0));
      cairo_line_to(cr, w, h);
      cairo_close_path(cr);
      cairo_fill(cr);
    }
    cairo_set_source_rgb(cr, 1, 0.95, 0.7);
    // The disc moves right with the sample number: at w = 640 its centre goes from 179 for sample
    // 1 to 595 for sample 6, where its radius of 38 still fits inside the edge.
    cairo_arc(cr, w * (0.15 + 0.13 * number), h * 0.25, h * 0.08, 0, 2 * M_PI);
    cairo_fill(cr);
  };
}

// A grey card with a broken-picture mark: what stands in for lost media.
void Substitute(cairo_t* cr, int w, int h) {
  cairo_set_source_rgb(cr, 0.35, 0.35, 0.38);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
  cairo_set_line_width(cr, h / 24.0);
  cairo_rectangle(cr, w * 0.3, h * 0.25, w * 0.4, h * 0.4);
  cairo_stroke(cr);
  cairo_set_source_rgb(cr, 0.9, 0.25, 0.2);
  // The stroke starts and ends 0.02 beyond the frame's corners, so it visibly crosses the whole
  // frame.
  cairo_move_to(cr, w * 0.28, h * 0.23);
  cairo_line_to(cr, w * 0.72, h * 0.67);
  cairo_stroke(cr);
  cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
  Label(cr, "?", w * 0.5, h * 0.82, h / 7.0);
}

// Two beamed notes on a dark stage.
void Sound(cairo_t* cr, int w, int h) {
  Gradient(cr, w, h, {0.1, 0.1, 0.2}, {0.25, 0.1, 0.3});
  cairo_set_source_rgb(cr, 0.95, 0.85, 0.4);
  for (double x : {w * 0.38, w * 0.6}) {
    cairo_save(cr);
    cairo_translate(cr, x, h * 0.68);
    cairo_scale(cr, 1.3, 1.0);
    cairo_arc(cr, 0, 0, h * 0.06, 0, 2 * M_PI);
    // The path keeps the stretched ellipse already added; restoring now puts the stem below back
    // in plain picture coordinates.
    cairo_restore(cr);
    cairo_fill(cr);
    cairo_rectangle(cr, x + h * 0.065, h * 0.3, h * 0.025, h * 0.38);
    cairo_fill(cr);
  }
  // The beam runs from the left side of the first stem to the right side of the second: at 320 x
  // 240 from 137.2 to 213.6. Changing a stem's offset or width means changing these terms too.
  cairo_rectangle(cr, w * 0.38 + h * 0.065, h * 0.28, w * 0.22 + h * 0.025, h * 0.06);
  cairo_fill(cr);
}

// A rounded badge with the program's name, half transparent at its edge.
void Logo(cairo_t* cr, int w, int h) {
  const double r = h / 4.0;
  cairo_new_sub_path(cr);
  // cairo_arc draws a straight line from the previous point to its own start, so the four corner
  // arcs also produce the sides.
  cairo_arc(cr, w - r, r, r, -M_PI / 2, 0);
  cairo_arc(cr, w - r, h - r, r, 0, M_PI / 2);
  cairo_arc(cr, r, h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, r, r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
  cairo_set_source_rgba(cr, 0.1, 0.3, 0.7, 0.85);
  cairo_fill(cr);
  cairo_set_source_rgba(cr, 1, 1, 1, 1);
  Label(cr, "Vistrel", w / 2.0, h / 2.0, h * 0.5);
}

// One picture through an FFmpeg encoder, in a muxer's file layout.
bool Encode(const Surface& picture, AVCodecID codec_id, AVPixelFormat format, const char* muxer,
            const std::string& path) {
  const int w = cairo_image_surface_get_width(picture.get()), h = cairo_image_surface_get_height(picture.get());
  const AVCodec* codec = avcodec_find_encoder(codec_id);
  if (!codec) return false;
  AVCodecContext* ctx = avcodec_alloc_context3(codec);
  ctx->width = w;
  ctx->height = h;
  ctx->pix_fmt = format;
  ctx->time_base = AVRational{1, 25};
  // The flag makes the encoder use global_quality as a fixed quantiser, here 3 in lambda units.
  // Both have to be set before avcodec_open2.
  ctx->flags |= AV_CODEC_FLAG_QSCALE;
  ctx->global_quality = FF_QP2LAMBDA * 3;
  AVFrame* frame = av_frame_alloc();
  frame->format = format;
  frame->width = w;
  frame->height = h;
  AVPacket* packet = av_packet_alloc();
  AVFormatContext* out = nullptr;
  // Encoding goes to a side file, so a failed encode does not touch a picture already at `path`.
  // The muxer is passed by name because the .tmp ending tells FFmpeg nothing about the format.
  const std::string temporary = path + ".tmp";
  bool ok = avcodec_open2(ctx, codec, nullptr) >= 0 && av_frame_get_buffer(frame, 0) >= 0 &&
            avformat_alloc_output_context2(&out, nullptr, muxer, temporary.c_str()) >= 0;
  if (ok) {
    // Cairo stores ARGB32 as native 32-bit words, which on a little-endian machine lie in memory
    // as B, G, R, A.
    SwsContext* sws =
        sws_getContext(w, h, AV_PIX_FMT_BGRA, w, h, format, SWS_BICUBIC | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    const std::uint8_t* src[1] = {cairo_image_surface_get_data(picture.get())};
    const int stride[1] = {cairo_image_surface_get_stride(picture.get())};
    ok = sws && sws_scale(sws, src, stride, 0, h, frame->data, frame->linesize) == h;
    sws_freeContext(sws);
  }
  AVStream* stream = ok ? avformat_new_stream(out, nullptr) : nullptr;
  ok = ok && stream && avcodec_parameters_from_context(stream->codecpar, ctx) >= 0;
  if (ok) stream->time_base = ctx->time_base;
  // The header must precede the packets. The null frame tells the encoder that no more input
  // follows, so the loop below can drain it to AVERROR_EOF.
  ok = ok && avio_open(&out->pb, temporary.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(out, nullptr) >= 0 &&
       avcodec_send_frame(ctx, frame) >= 0 && avcodec_send_frame(ctx, nullptr) >= 0;
  while (ok) {
    const int got = avcodec_receive_packet(ctx, packet);
    if (got == AVERROR_EOF) break;
    ok = got >= 0 && av_interleaved_write_frame(out, packet) >= 0;
  }
  ok = ok && av_write_trailer(out) >= 0;
  // Closing writes out buffered bytes, so its result counts as well. It stands before `&& ok` so
  // that the file is closed after a failure too.
  if (out && out->pb) ok = avio_closep(&out->pb) >= 0 && ok;
  avformat_free_context(out);
  av_packet_free(&packet);
  av_frame_free(&frame);
  avcodec_free_context(&ctx);
  std::error_code ec;
  if (ok) fs::rename(temporary, path, ec);
  if (!ok || ec) fs::remove(temporary, ec);
  return ok && !ec;
}

bool Jpeg(const Surface& s, const std::string& path) {
  return Encode(s, AV_CODEC_ID_MJPEG, AV_PIX_FMT_YUVJ420P, "mjpeg", path);
}
bool Gif(const Surface& s, const std::string& path) { return Encode(s, AV_CODEC_ID_GIF, AV_PIX_FMT_RGB8, "gif", path); }

// Cairo writes this one itself, which keeps the alpha channel that Encode's two pixel formats
// cannot hold.
bool Png(const Surface& s, const std::string& path) {
  const std::string temporary = path + ".tmp";
  std::error_code ec;
  if (cairo_surface_write_to_png(s.get(), temporary.c_str()) != CAIRO_STATUS_SUCCESS) return false;
  fs::rename(temporary, path, ec);
  return !ec;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <program folder>\n", argv[0]);
    return 2;
  }
  const std::string folder = std::string(argv[1]) + "/sample/";
  std::error_code ec;
  // The error is not examined here; without the folder the pictures below fail to open their
  // files.
  fs::create_directories(folder, ec);
  bool ok = true;
  // Each call stands left of `&& ok`, so one failed picture does not keep the rest from being
  // drawn.
  for (int n = 1; n <= 6; ++n)
    ok = Jpeg(Draw(640, 480, Landscape(n)), folder + "sample" + std::to_string(n) + ".jpg") && ok;
  ok = Gif(Draw(320, 240, Sound), folder + "sound.gif") && ok;
  ok = Jpeg(Draw(320, 240, Substitute), folder + "subst.jpg") && ok;
  ok = Gif(Draw(320, 240, Substitute), folder + "subst.gif") && ok;
  ok = Png(Draw(160, 48, Logo), folder + "baselogo.png") && ok;
  if (!ok) std::fprintf(stderr, "%s: could not write every picture into %s\n", argv[0], folder.c_str());
  return ok ? 0 : 1;
}
