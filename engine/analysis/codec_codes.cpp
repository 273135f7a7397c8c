/*
 * Turns what a container says about a stream into codec codes by searching small constant tables.
 * Four-character codes are packed into words and compared, codec names are scanned for known
 * phrases, media subtypes are compared as whole GUIDs, and wave format tags go through switches.
 * The functions at the end tie each container to its tables, some of which serve two containers.
 * Nothing here keeps state, and input that is not recognised yields 0, which both enums use for no
 * codec.
 */
#include "analysis/codec_codes.h"

#include <initializer_list>
#include <span>

#include "dshow/guids.h"

namespace vidrune {

namespace {

struct FourccCode {
  const char* text;  // four characters
  std::int32_t code;
};

// Packs the first character into the lowest byte, as Fourcc does, so the result compares directly
// with a word read from a file: "DIVX" gives 0x58564944, and with lower set, "divx" gives
// 0x78766964.
constexpr std::uint32_t FourccOf(const char* text, bool lower) {
  std::uint32_t word = 0;
  for (int i = 0; i < 4; ++i) {
    char c = text[i];
    // Only A to Z are folded, so digits stay as they are: "DX50" becomes "dx50".
    if (lower && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // The step through uint8_t keeps a negative char from sign-extending and setting the bytes
    // above its own.
    word |= std::uint32_t(std::uint8_t(c)) << (8 * i);
  }
  return word;
}

// Codes are accepted as written in the table and in lower case ("DIVX" and
// "divx"), except "SMV1", which only counts in upper case.
std::int32_t LookUpFourcc(std::span<const FourccCode> table, std::uint32_t fourcc) {
  // A mixed spelling such as "Divx" equals neither form of its row and ends as kVideoCodecNone.
  for (const FourccCode& e : table) {
    if (fourcc == FourccOf(e.text, false)) return e.code;
    if (std::string_view(e.text) != "SMV1" && fourcc == FourccOf(e.text, true)) return e.code;
  }
  // CAviAnalyzer::FindVideo relies on this value: when the stream handler gives it, the bitmap
  // header's compression code is tried next.
  return kVideoCodecNone;
}

// Not interchangeable with kAsfVideo: "MP41" has a code of its own here, while the ASF table gives
// it the same code as "MPG4".
constexpr FourccCode kAviVideo[] = {
    {"DIV3", kVideoDiv3},      {"DIV4", kVideoDiv4},     {"DIV5", kVideoDiv5},       {"DX50", kVideoDiv5},
    {"DIV6", kVideoDiv6},      {"DIVX", kVideoDivx},     {"MP41", kVideoAviMp41},    {"MP42", kVideoMsMpeg4V2},
    {"MP43", kVideoMsMpeg4V3}, {"MPG4", kVideoMpeg4},    {"MJPG", kVideoMjpeg},      {"XVID", kVideoXvid},
    {"WMV1", kVideoWmv7},      {"WMV2", kVideoWmv8},     {"WMV3", kVideoWmv9},       {"X264", kVideoH264},
    {"VP60", kVideoVp6},       {"VP61", kVideoVp6},      {"VP62", kVideoVp6},        {"IV32", kVideoIndeo32},
    {"IV41", kVideoIndeo41},   {"IV50", kVideoIndeo50},  {"3IV2", kVideo3ivx},       {"CVID", kVideoCinepak},
    {"TSCC", kVideoTechSmith}, {"SMV1", kVideoSmv},      {"SMV2", kVideoSmv},        {"DVSD", kVideoDv},
};

constexpr FourccCode kAsfVideo[] = {
    {"DIV3", kVideoDiv3},      {"DIV4", kVideoDiv4},        {"DIV5", kVideoDiv5},    {"DIV6", kVideoDiv6},
    {"DIVX", kVideoDivx},      {"MP41", kVideoMpeg4},       {"MPG4", kVideoMpeg4},   {"MP42", kVideoMsMpeg4V2},
    {"MP43", kVideoMsMpeg4V3}, {"MJPG", kVideoMjpeg},       {"XVID", kVideoXvid},    {"WMV3", kVideoWmv9},
    {"WMV2", kVideoWmv8},      {"WMV1", kVideoWmv7},        {"MSS1", kVideoScreen7}, {"MSS2", kVideoScreen9},
    {"TSCC", kVideoTechSmith},
};

// The first row whose text occurs in the codec's name decides.
struct NameCode {
  std::u16string_view text;
  std::int32_t code;
};

// The versioned rows must stay ahead of the plain "Windows Media Video", which occurs in all three
// of them. "Windows Media Video V8" stops at its own row, while "Windows Media Video 9", without
// the V, falls to kVideoWmvOther.
constexpr NameCode kAsfVideoNames[] = {
    {u"Windows Media Video V7", kVideoWmv7},
    {u"Windows Media Video V8", kVideoWmv8},
    {u"Windows Media Video V9", kVideoWmv9},
    {u"Windows Media Video", kVideoWmvOther},
    {u"Windows Media MPEG-4 Video V3", kVideoMsMpeg4V3},
    {u"Microsoft MPEG-4 Video Codec V3", kVideoMsMpeg4V3},
    {u"Microsoft MPEG-4 Video Codec V2", kVideoMsMpeg4V2},
    {u"Microsoft MPEG-4 Video Codec V1", kVideoMpeg4},
    {u"Windows Media Screen V7", kVideoScreen7},
};

constexpr NameCode kAsfAudioNames[] = {
    {u"Windows Media Audio", kAudioWma},  // V1 and V2 included
    {u"DivX WMA Audio V2", kAudioDivx},
    {u"DivX ;-) Audio", kAudioDivx},
};

// The text may stand anywhere in the name, so prefixes and suffixes do no harm, but case and
// spacing must match exactly. An empty name matches no row.
std::int32_t LookUpName(std::span<const NameCode> table, std::u16string_view name) {
  for (const NameCode& e : table)
    if (name.find(e.text) != std::u16string_view::npos) return e.code;
  return 0;
}

struct SubtypeCode {
  GUID subtype;
  std::int32_t code;
};
using SubtypeTable = std::span<const SubtypeCode>;

// Searches the tables in the order given and stops at the first equal subtype, so an earlier table
// wins over a later one. When found is given it is written on both paths, and the caller need not
// set it beforehand.
std::int32_t LookUpSubtype(std::initializer_list<SubtypeTable> tables, const GUID& subtype, bool* found = nullptr) {
  for (SubtypeTable table : tables)
    for (const SubtypeCode& e : table)
      if (e.subtype == subtype) {
        if (found) *found = true;
        return e.code;
      }
  if (found) *found = false;
  return 0;
}

// Wave format tags and four-character codes become subtypes in the same way, so audio rows can be
// written by their tag number.
constexpr GUID Tag(std::uint32_t tag) { return FourccSubtype(tag); }

// Audio of the MPEG and DVD family, as the MPEG splitter names it.
constexpr SubtypeCode kMpegFamilyAudio[] = {
    {MEDIASUBTYPE_MPEG2_AUDIO, kAudioMpeg2}, {MEDIASUBTYPE_DOLBY_AC3, kAudioAc3},
    {Tag(0x92), kAudioAc3},                  {Tag(0x240), kAudioAc3},
    {Tag(0x241), kAudioAc3},                 {MEDIASUBTYPE_DTS, kAudioDts},
    {MEDIASUBTYPE_DVD_LPCM_AUDIO, kAudioDvdLpcm}, {MEDIASUBTYPE_MPEG1Packet, kAudioMpeg1},
    {MEDIASUBTYPE_MPEG1Payload, kAudioMpeg1}, {Tag(0x50), kAudioMpeg1},
    {Tag(1), kAudioPcm},
};

// Searched after kMpegFamilyAudio for Matroska and Ogg only; MpegAudioCodec does not see these
// rows and gives 0 for tag 0x55.
constexpr SubtypeCode kMatroskaMoreAudio[] = {
    {Tag(0x55), kAudioMp3}, {MEDIASUBTYPE_Vorbis, kAudioVorbis}, {Tag(2), kAudioMsAdpcm},
    {Tag(0x161), kAudioWma}, {Tag(0x31), kAudioGsm610},
};

// Matroska searches this table too, so a row added here changes both containers. Subtypes are
// compared exactly, with no lower-case form: "XVID" is found, "xvid" is not.
constexpr SubtypeCode kOggVideo[] = {
    {FourccSubtype("DX50"), kVideoDiv5}, {FourccSubtype("DIV3"), kVideoDiv3}, {FourccSubtype("XVID"), kVideoXvid},
    {FourccSubtype("MP43"), kVideoMsMpeg4V3}, {FourccSubtype("WMV3"), kVideoWmvOther},
};
constexpr SubtypeCode kMatroskaMoreVideo[] = {{FourccSubtype("H264"), kVideoH264}};

constexpr SubtypeCode kFlvVideo[] = {{FourccSubtype("FLV4"), kVideoFlv4}};
constexpr SubtypeCode kFlvAudio[] = {{Tag(1), kAudioPcm}, {Tag(0x55), kAudioMp3}};

// The blanks that end "rle " and "smc " belong to the codes, and case matters in every row.
constexpr SubtypeCode kQuickTimeVideo[] = {
    {MEDIASUBTYPE_QTMovie, kVideoQuickTime},   {MEDIASUBTYPE_RGB24, kVideoQtRgb24},
    {MEDIASUBTYPE_RGB32, kVideoQtRgb32},       {MEDIASUBTYPE_RGB555, kVideoQtRgb555},
    {FourccSubtype("YV12"), kVideoYv12},       {FourccSubtype("rle "), kVideoQtRle},
    {FourccSubtype("jpeg"), kVideoQtJpeg},     {FourccSubtype("rpza"), kVideoQtRpza},
    {FourccSubtype("smc "), kVideoQtSmc},      {FourccSubtype("SVQ1"), kVideoSvq1},
    {FourccSubtype("SVQ3"), kVideoSvq3},       {FourccSubtype("dvcp"), kVideoDvcPro},
    {FourccSubtype("cvid"), kVideoQtCinepak},  {FourccSubtype("avc1"), kVideoMpeg2},
};

constexpr SubtypeCode kQuickTimeAudio[] = {
    {Tag(1), kAudioPcm},
    {FourccSubtype("twos"), kAudioQtTwos},
    {FourccSubtype("auds"), kAudioQtAuds},
    {FourccSubtype("QDM2"), kAudioQdm2},
    {Tag(0xFF), kAudioAac},
    {Tag(0x55), kAudioMp3},
    {Tag(0x736D), kAudioQtMs},
    {MakeGuid("{79902FB8-8192-4F62-973D-74621CF0EDEB}"), kAudioQtOther61},
    {MakeGuid("{4291D03A-E5E8-4446-9C0C-0409195585A9}"), kAudioQtOther62},
};

}  // namespace

std::int32_t AviVideoCodec(std::uint32_t fourcc) { return LookUpFourcc(kAviVideo, fourcc); }

// The handler is judged before the format tag: a "WAVE" handler gives PCM even when the tag is
// 0x55. A caller without a handler passes 0, which leaves the decision to the tag.
std::int32_t AviAudioCodec(std::uint32_t handler, std::uint16_t format_tag) {
  if (handler == Fourcc("WAVE") || handler == Fourcc("wave")) return kAudioPcm;
  if (handler == 0x55) return kAudioMp3;
  switch (format_tag) {
    case 1: return kAudioPcm;
    case 6: return kAudioALaw;
    case 7: return kAudioMuLaw;
    case 0x55: return kAudioMp3;
    case 2: return kAudioMsAdpcm;
    case 0x31: return kAudioGsm610;
    case 0x160: case 0x161: return kAudioWma;
    case 0x2000: return kAudioAc3;
    case 0x2001: return kAudioDts;
    case 0x62: case 0x69: return kAudioAviTag62;
    default: return kAudioCodecNone;
  }
}

std::int32_t AsfVideoCodec(std::uint32_t compression) { return LookUpFourcc(kAsfVideo, compression); }

// Differs from the AVI switch: 0x162 and 0x163 count as WMA here, while tags 6, 7 and 0x2000 give
// no codec.
std::int32_t AsfAudioCodec(std::uint16_t format_tag) {
  switch (format_tag) {
    case 1: return kAudioPcm;
    case 0x55: return kAudioMp3;
    case 2: return kAudioMsAdpcm;
    case 0x31: return kAudioGsm610;
    case 0x160: case 0x161: case 0x162: case 0x163: return kAudioWma;
    default: return kAudioCodecNone;
  }
}

std::int32_t AsfVideoCodecFromName(std::u16string_view name) { return LookUpName(kAsfVideoNames, name); }
std::int32_t AsfAudioCodecFromName(std::u16string_view name) { return LookUpName(kAsfAudioNames, name); }

std::int32_t FlvVideoCodec(const GUID& subtype) { return LookUpSubtype({kFlvVideo}, subtype); }
std::int32_t FlvAudioCodec(const GUID& subtype) { return LookUpSubtype({kFlvAudio}, subtype); }
std::int32_t MatroskaVideoCodec(const GUID& subtype) { return LookUpSubtype({kOggVideo, kMatroskaMoreVideo}, subtype); }
std::int32_t OggVideoCodec(const GUID& subtype) { return LookUpSubtype({kOggVideo}, subtype); }
std::int32_t MatroskaAudioCodec(const GUID& subtype) {
  return LookUpSubtype({kMpegFamilyAudio, kMatroskaMoreAudio}, subtype);
}
std::int32_t MpegAudioCodec(const GUID& subtype) { return LookUpSubtype({kMpegFamilyAudio}, subtype); }
std::int32_t QuickTimeVideoCodec(const GUID& subtype, bool* found) {
  return LookUpSubtype({kQuickTimeVideo}, subtype, found);
}
// The QuickTime rows come first, then the MPEG family's, so AC-3 or DTS in such a file is still
// named.
std::int32_t QuickTimeAudioCodec(const GUID& subtype, bool* found) {
  return LookUpSubtype({kQuickTimeAudio, kMpegFamilyAudio}, subtype, found);
}

}  // namespace vidrune
