/*
 * Reads effect clip files, either from a path or from a reader that a package has already
 * positioned. OpenClipFile loads the bytes and hands over to ParseClipFile, which checks mark,
 * magic and version and picks the body class that reads the fields. ReadPackedDib has to follow a
 * successful parse, because it carries on where the body ended.
 */
#include "files/clip_file.h"

#include <cerrno>

#include "base/atomic_file.h"
#include "files/packed_dib.h"

namespace {
// An effect clip file is a few kilobytes; anything this large is not one.
constexpr std::size_t kMaxClipFileBytes = 64u << 20;
}  // namespace

bool IsVersion2Value(std::uint32_t value) { return value == 2; }
// Values 0, 1 and 3 to 999999 pass neither test, and ParseClipFile rejects them.
bool IsVersion1Value(std::uint32_t value) { return value >= 1000000u; }

bool IsPlainFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos &&
         name.find(':') == std::string::npos && name.find('\0') == std::string::npos;
}

int CClipFile::Read() { return ReadBody(false); }
int CClipFile_Versoin2::Read() { return ReadBody(true); }

int CClipFile::ReadBody(bool sixteenBit) {
  ScrambledReader& f = m_file;
  bool ok = f.ReadScrambledInt(m_nMajor) && f.ReadScrambledInt(m_nMinor);
  // The reads follow the file's layout, so their order is fixed. After the first failure ok skips
  // the rest, and the remaining fields keep their initial values.
  for (std::string& text : m_strTexts) ok = ok && (sixteenBit ? f.ReadStringV2(text) : f.ReadStringV1(text));
  for (std::int32_t& value : m_nValues) ok = ok && f.ReadScrambledInt(value);
  ok = ok && f.ReadScrambledInt64(m_llEffectId);
  return ok ? EFFECT_FILE_OK : EFFECT_FILE_DAMAGED;
}

CClipFileReader::~CClipFileReader() { CloseClipFile(*this); }

int OpenClipFile(CClipFileReader& reader, const std::string& path) {
  reader.m_bOwnFile = 1;
  if (!vs::ReadWholeFile(path, reader.m_ownBytes, kMaxClipFileBytes))
    return errno == EFBIG ? EFFECT_FILE_DAMAGED : EFFECT_FILE_OPEN_FAILED;
  reader.m_ownFile = std::make_unique<ScrambledReader>(reader.m_ownBytes);
  reader.m_pFile = reader.m_ownFile.get();
  return ParseClipFile(reader);
}

int ParseClipFile(CClipFileReader& reader) {
  if (!reader.m_pFile) return EFFECT_FILE_OPEN_FAILED;
  ScrambledReader& f = *reader.m_pFile;
  const std::size_t start = f.Position();
  std::string_view mark;
  if (!f.ReadPlain(2, mark)) return CLIP_FILE_BAD_MAGIC;
  // Other bytes here already belong to the magic, so they are read again. The start is not 0 for a
  // clip file inside a package.
  if (mark != std::string_view("\xFF\xFE", 2)) f.Seek(start);
  if (!f.ReadScrambledBytes(18, reader.m_strMagic) || reader.m_strMagic != CLIP_FILE_MAGIC) return CLIP_FILE_BAD_MAGIC;
  if (!f.ReadScrambledUInt(reader.m_nVersion)) return CLIP_FILE_BAD_VERSION;
  if (IsVersion1Value(reader.m_nVersion))
    reader.m_pBody = std::make_unique<CClipFile>(f);
  else if (IsVersion2Value(reader.m_nVersion))
    reader.m_pBody = std::make_unique<CClipFile_Versoin2>(f);
  else
    return CLIP_FILE_BAD_VERSION;
  return reader.m_pBody->Read();
}

ClipBitmapPtr ReadPackedDib(CClipFile& body, PackedDibStatus* status) {
  ScrambledReader& f = body.m_file;
  std::uint32_t size;
  std::string_view bytes;
  if (!f.ReadPlainUInt32(size) || !f.ReadPlain(size, bytes)) {
    if (status) *status = PackedDibStatus::kDamaged;
    return nullptr;
  }
  return DecodePackedDib(bytes, status);
}

void CloseClipFile(CClipFileReader& reader) {
  // The body goes first because it holds a reference to the reader. A package's reader is not
  // destroyed here; only the pointer to it is dropped below.
  reader.m_pBody.reset();
  reader.m_ownFile.reset();
  reader.m_ownBytes.clear();
  reader.m_pFile = nullptr;
  reader.m_strMagic.clear();
}
