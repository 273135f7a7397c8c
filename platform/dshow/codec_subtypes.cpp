/*
 * Translates FFmpeg stream parameters into a DirectShow media type. MediaTypeForStream takes its
 * subtype from SubtypeForStream, which sends video and audio streams down separate paths. Each
 * path first settles, in a switch, the codecs whose name depends on container, codec tag or sample
 * layout, then searches its table, and last falls back on a printable codec tag or GUID_NULL.
 * Parts of the format block are derived from the chosen subtype, so the subtype has to be set
 * before the block is filled. The tables are constant and no state is kept between calls.
 */
#include "dshow/codec_subtypes.h"

#include <cctype>
#include <cstring>

#include "dshow/guids.h"

namespace vs::dshow {

namespace {

// A substring test is needed because FFmpeg names this demuxer with a list,
// "mov,mp4,m4a,3gp,3g2,mj2", so MP4 files count as well. A null context or one without an input
// format counts as not MOV.
bool IsMovFamily(const AVFormatContext* format) {
  return format && format->iformat && std::strstr(format->iformat->name, "mov") != nullptr;
}

// A codec tag that spells four printable characters.
bool PrintableTag(std::uint32_t tag) {
  if (tag == 0) return false;
  for (int i = 0; i < 4; ++i) {
    // The first character sits in the low byte: 0x44495658 reads X, V, I, D. A wave format tag
    // such as 0x0055 fails at its second byte, which is zero. The unsigned type keeps the argument
    // within the range isprint accepts.
    unsigned char c = static_cast<unsigned char>(tag >> (8 * i));
    if (!std::isprint(c)) return false;
  }
  return true;
}

struct CodecEntry {
  AVCodecID codec;
  GUID subtype;
};

// Searched only after the switch in VideoSubtype, so a codec that returns there needs no row.
// Names shorter than four characters are padded with a space, as in "rle ".
const CodecEntry kVideo[] = {
    {AV_CODEC_ID_WMV3, FourccSubtype("WMV3")},    {AV_CODEC_ID_WMV2, FourccSubtype("WMV2")},
    {AV_CODEC_ID_WMV1, FourccSubtype("WMV1")},    {AV_CODEC_ID_VC1, FourccSubtype("WVC1")},
    {AV_CODEC_ID_FLV1, FourccSubtype("FLV1")},    {AV_CODEC_ID_VP6F, FourccSubtype("FLV4")},
    {AV_CODEC_ID_VP6A, FourccSubtype("VP6A")},    {AV_CODEC_ID_VP6, FourccSubtype("VP60")},
    {AV_CODEC_ID_MSMPEG4V3, FourccSubtype("DIV3")}, {AV_CODEC_ID_MSMPEG4V2, FourccSubtype("MP42")},
    {AV_CODEC_ID_MPEG1VIDEO, MEDIASUBTYPE_MPEG1Payload}, {AV_CODEC_ID_MPEG2VIDEO, MEDIASUBTYPE_MPEG2_VIDEO},
    {AV_CODEC_ID_QTRLE, FourccSubtype("rle ")},   {AV_CODEC_ID_RPZA, FourccSubtype("rpza")},
    {AV_CODEC_ID_SMC, FourccSubtype("smc ")},     {AV_CODEC_ID_SVQ1, FourccSubtype("SVQ1")},
    {AV_CODEC_ID_SVQ3, FourccSubtype("SVQ3")},    {AV_CODEC_ID_CINEPAK, FourccSubtype("cvid")},
    {AV_CODEC_ID_RV10, FourccSubtype("RV10")},    {AV_CODEC_ID_RV20, FourccSubtype("RV20")},
    {AV_CODEC_ID_RV30, FourccSubtype("RV30")},    {AV_CODEC_ID_RV40, FourccSubtype("RV40")},
    {AV_CODEC_ID_THEORA, FourccSubtype("THEO")},  {AV_CODEC_ID_VP8, FourccSubtype("VP80")},
    {AV_CODEC_ID_VP9, FourccSubtype("VP90")},     {AV_CODEC_ID_HEVC, FourccSubtype("HEVC")},
    {AV_CODEC_ID_PNG, FourccSubtype("PNG ")},     {AV_CODEC_ID_GIF, FourccSubtype("GIF ")},
    {AV_CODEC_ID_H263, FourccSubtype("H263")},
};

// Numeric entries are wave format tags, which MediaTypeForStream later copies into wFormatTag.
// Several codecs share a subtype (MP1 with MP2, AC3 with EAC3), so the codec cannot be recovered
// from the subtype alone.
const CodecEntry kAudio[] = {
    {AV_CODEC_ID_MP3, MEDIASUBTYPE_MP3},
    {AV_CODEC_ID_AAC, MEDIASUBTYPE_AAC},
    {AV_CODEC_ID_MP2, MEDIASUBTYPE_MPEG1Payload},
    {AV_CODEC_ID_MP1, MEDIASUBTYPE_MPEG1Payload},
    {AV_CODEC_ID_AC3, MEDIASUBTYPE_DOLBY_AC3},
    {AV_CODEC_ID_EAC3, MEDIASUBTYPE_DOLBY_AC3},
    {AV_CODEC_ID_DTS, MEDIASUBTYPE_DTS},
    {AV_CODEC_ID_PCM_DVD, MEDIASUBTYPE_DVD_LPCM_AUDIO},
    {AV_CODEC_ID_VORBIS, MEDIASUBTYPE_Vorbis},
    {AV_CODEC_ID_WMAV2, FourccSubtype(0x0161)},
    {AV_CODEC_ID_WMAV1, FourccSubtype(0x0160)},
    {AV_CODEC_ID_WMAPRO, FourccSubtype(0x0162)},
    {AV_CODEC_ID_ADPCM_MS, FourccSubtype(0x0002)},
    {AV_CODEC_ID_ADPCM_IMA_WAV, FourccSubtype(0x0011)},
    {AV_CODEC_ID_GSM_MS, FourccSubtype(0x0031)},
    {AV_CODEC_ID_PCM_ALAW, FourccSubtype(0x0006)},
    {AV_CODEC_ID_PCM_MULAW, FourccSubtype(0x0007)},
    {AV_CODEC_ID_QDM2, FourccSubtype("QDM2")},
    {AV_CODEC_ID_COOK, FourccSubtype("cook")},
    {AV_CODEC_ID_FLAC, FourccSubtype(0xF1AC)},
    {AV_CODEC_ID_AMR_NB, FourccSubtype("samr")},
    {AV_CODEC_ID_AMR_WB, FourccSubtype("sawb")},
};

GUID VideoSubtype(const AVFormatContext* format, const AVCodecParameters* par) {
  switch (par->codec_id) {
    case AV_CODEC_ID_H264:
      return IsMovFamily(format) ? MEDIASUBTYPE_AVC1 : MEDIASUBTYPE_H264;
    case AV_CODEC_ID_MPEG4:
      // Outside MOV the file's own tag wins, so a stream tagged DX50 keeps that name and XVID
      // stands in only when the tag is unprintable. Inside MOV the result is mp4v whatever the tag
      // says.
      if (PrintableTag(par->codec_tag) && !IsMovFamily(format)) return FourccSubtype(par->codec_tag);
      return IsMovFamily(format) ? FourccSubtype("mp4v") : FourccSubtype("XVID");
    case AV_CODEC_ID_MJPEG:
      return IsMovFamily(format) ? FourccSubtype("jpeg") : FourccSubtype("MJPG");
    case AV_CODEC_ID_DVVIDEO:
      return PrintableTag(par->codec_tag) ? FourccSubtype(par->codec_tag) : FourccSubtype("dvsd");
    case AV_CODEC_ID_RAWVIDEO:
      // For video, format holds an AVPixelFormat. A layout not listed here leaves both switches;
      // kVideo has no raw video row, so the codec tag then decides.
      switch (par->format) {
        case AV_PIX_FMT_YUV420P: return MEDIASUBTYPE_YV12;
        case AV_PIX_FMT_BGR24: return MEDIASUBTYPE_RGB24;
        case AV_PIX_FMT_BGRA:
        case AV_PIX_FMT_BGR0: return MEDIASUBTYPE_RGB32;
        case AV_PIX_FMT_RGB555LE: return MEDIASUBTYPE_RGB555;
        case AV_PIX_FMT_RGB565LE: return MEDIASUBTYPE_RGB565;
        case AV_PIX_FMT_YUYV422: return MEDIASUBTYPE_YUY2;
        default: break;
      }
      break;
    default:
      break;
  }
  for (const CodecEntry& e : kVideo)
    if (e.codec == par->codec_id) return e.subtype;
  return PrintableTag(par->codec_tag) ? FourccSubtype(par->codec_tag) : GUID_NULL;
}

GUID AudioSubtype(const AVFormatContext* format, const AVCodecParameters* par) {
  switch (par->codec_id) {
    case AV_CODEC_ID_PCM_S16BE:
    case AV_CODEC_ID_PCM_S8:
      // Outside MOV these two formats have no row in kAudio either, so they end at the codec tag
      // or GUID_NULL.
      if (IsMovFamily(format)) return FourccSubtype("twos");
      break;
    case AV_CODEC_ID_PCM_U8:
    case AV_CODEC_ID_PCM_S16LE:
    case AV_CODEC_ID_PCM_S24LE:
    case AV_CODEC_ID_PCM_S32LE:
      // MOV tells its PCM variants apart by tag, so a printable one such as "sowt" is kept;
      // otherwise plain PCM is reported.
      if (IsMovFamily(format) && PrintableTag(par->codec_tag)) return FourccSubtype(par->codec_tag);
      return MEDIASUBTYPE_PCM;
    case AV_CODEC_ID_PCM_F32LE:
      return MEDIASUBTYPE_IEEE_FLOAT;
    default:
      break;
  }
  for (const CodecEntry& e : kAudio)
    if (e.codec == par->codec_id) return e.subtype;
  return PrintableTag(par->codec_tag) ? FourccSubtype(par->codec_tag) : GUID_NULL;
}

}  // namespace

// Streams that are neither video nor audio, such as subtitles, give GUID_NULL, and
// MediaTypeForStream then adds no major type or format block.
GUID SubtypeForStream(const AVFormatContext* format, const AVStream* stream) {
  const AVCodecParameters* par = stream->codecpar;
  if (par->codec_type == AVMEDIA_TYPE_VIDEO) return VideoSubtype(format, par);
  if (par->codec_type == AVMEDIA_TYPE_AUDIO) return AudioSubtype(format, par);
  return GUID_NULL;
}

CMediaType MediaTypeForStream(const AVFormatContext* format, const AVStream* stream) {
  const AVCodecParameters* par = stream->codecpar;
  CMediaType mt;
  mt.subtype = SubtypeForStream(format, stream);
  if (par->codec_type == AVMEDIA_TYPE_VIDEO) {
    mt.majortype = MEDIATYPE_Video;
    mt.formattype = FORMAT_VideoInfo;
    auto* vih = reinterpret_cast<VIDEOINFOHEADER*>(mt.AllocFormatBuffer(sizeof(VIDEOINFOHEADER)));
    // If no block is obtained, the caller still gets the major type, subtype and format type, but
    // no header fields are written.
    if (vih) {
      AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
      // Frame time is in 100-ns units, rounded to nearest: 30000/1001 frames per second gives
      // 10000000 * 1001 / 30000 = 333667. Without a positive rate the field is left as allocated.
      if (rate.num > 0 && rate.den > 0) vih->AvgTimePerFrame = av_rescale(10000000, rate.den, rate.num);
      // The clamp is done in 64 bits before narrowing, so a negative rate becomes 0 and one beyond
      // 32 bits becomes 0xFFFFFFFF instead of wrapping.
      vih->dwBitRate = static_cast<DWORD>(std::max<int64_t>(0, std::min<int64_t>(par->bit_rate, 0xFFFFFFFF)));
      vih->rcSource = RECT{0, 0, par->width, par->height};
      vih->rcTarget = vih->rcSource;
      vih->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
      vih->bmiHeader.biWidth = par->width;
      vih->bmiHeader.biHeight = par->height;
      vih->bmiHeader.biPlanes = 1;
      int bits = BitsPerPixel(mt.subtype);
      vih->bmiHeader.biBitCount = static_cast<WORD>(bits ? bits : 24);
      std::uint32_t code = 0;
      // Codes above 0xFFFF are four-character codes, such as 0x33564D57 for WMV3; smaller ones are
      // wave format tags and do not belong in biCompression.
      if (IsFourccSubtype(mt.subtype, &code) && code > 0xFFFF) vih->bmiHeader.biCompression = code;
    }
  } else if (par->codec_type == AVMEDIA_TYPE_AUDIO) {
    mt.majortype = MEDIATYPE_Audio;
    mt.formattype = FORMAT_WaveFormatEx;
    auto* wf = reinterpret_cast<WAVEFORMATEX*>(mt.AllocFormatBuffer(sizeof(WAVEFORMATEX)));
    if (wf) {
      std::uint32_t code = 0;
      // The reverse of the video test: 0x0161 fits and is stored, while a four-character code such
      // as "QDM2" would be truncated, so the tag is left alone.
      if (IsFourccSubtype(mt.subtype, &code) && code <= 0xFFFF) wf->wFormatTag = static_cast<WORD>(code);
      wf->nChannels = static_cast<WORD>(par->ch_layout.nb_channels);
      wf->nSamplesPerSec = static_cast<DWORD>(par->sample_rate);
      int bits = par->bits_per_raw_sample > 0 ? par->bits_per_raw_sample : par->bits_per_coded_sample;
      // Compressed codecs often report no sample size, so 16 is assumed; the block size below
      // depends on this value being positive.
      if (bits <= 0 || bits > 64) bits = 16;
      wf->wBitsPerSample = static_cast<WORD>(bits);
      // Without a block size from the container, one sample frame is used, each sample rounded up
      // to whole bytes: 20-bit stereo gives 2 * 3 = 6.
      wf->nBlockAlign = static_cast<WORD>(par->block_align > 0 ? par->block_align : wf->nChannels * ((bits + 7) / 8));
      // Needs the sample rate and block size set above: with no bit rate, 44100 Hz at 4 bytes
      // gives 176400.
      wf->nAvgBytesPerSec = par->bit_rate > 0 ? static_cast<DWORD>(par->bit_rate / 8)
                                              : wf->nSamplesPerSec * wf->nBlockAlign;
    }
  }
  return mt;
}

}  // namespace vs::dshow
