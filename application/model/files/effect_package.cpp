#include "files/effect_package.h"

#include <cerrno>

#include "base/atomic_file.h"

namespace {
constexpr std::size_t kMaxPackageBytes = 512u << 20;
// A data entry takes at least a text count and a size.
constexpr std::size_t kMinDataEntryBytes = 8;
}  // namespace

int CMoneyFile::Read() {
  ScrambledReader& f = m_file;
  std::int32_t clipSize = 0;
  if (!f.ReadStringV1(m_strEffectName) || !f.ReadStringV1(m_strSecondText) || !f.ReadScrambledInt(m_nValue) ||
      !f.ReadScrambledInt(m_nSubFolder) || !f.ReadStringV1(m_strFurtherText) || !f.ReadStringV1(m_strClipFileName) ||
      !f.ReadScrambledInt(clipSize))
    return EFFECT_FILE_DAMAGED;
  m_nClipFileSize = static_cast<std::uint32_t>(clipSize);
  m_nClipFileOffset = f.Position();
  // The clip file is installed under this name, so it must stay in its folder.
  if (!IsPlainFileName(m_strClipFileName) || m_nClipFileSize > f.Remaining()) return EFFECT_FILE_DAMAGED;

  m_pClipReader = std::make_unique<CClipFileReader>();
  m_pClipReader->m_pFile = &f;
  m_pClipReader->m_bOwnFile = 0;
  if (int error = ParseClipFile(*m_pClipReader)) return error;
  m_hThumbnail = ReadPackedDib(*m_pClipReader->m_pBody);
  if (f.Failed()) return EFFECT_FILE_DAMAGED;
  // The installer copies clip-file-size bytes from the offset: they must be
  // exactly the embedded file the reader just parsed.
  if (f.Position() - m_nClipFileOffset != m_nClipFileSize) return EFFECT_FILE_DAMAGED;

  if (!f.ReadScrambledUInt(m_nDataFileCount)) return EFFECT_FILE_DAMAGED;
  if (m_nDataFileCount > f.Remaining() / kMinDataEntryBytes) return EFFECT_FILE_DAMAGED;
  for (std::uint32_t i = 0; i < m_nDataFileCount; ++i) {
    std::string name;
    std::uint32_t size;
    if (!f.ReadStringV1(name) || !f.ReadScrambledUInt(size)) return EFFECT_FILE_DAMAGED;
    if (!IsPlainFileName(name)) return EFFECT_FILE_DAMAGED;
    const std::size_t offset = f.Position();
    if (!f.Skip(size)) return EFFECT_FILE_DAMAGED;
    m_arrDataNames.push_back(std::move(name));
    m_arrDataSizes.push_back(size);
    m_arrDataOffsets.push_back(offset);
  }
  return EFFECT_FILE_OK;
}

CEffectPackageReader::~CEffectPackageReader() { CloseEffectPackage(*this); }

int OpenEffectPackage(CEffectPackageReader& reader, const std::string& path) {
  std::string bytes;
  if (!vs::ReadWholeFile(path, bytes, kMaxPackageBytes))
    return errno == EFBIG ? EFFECT_FILE_DAMAGED : EFFECT_FILE_OPEN_FAILED;
  return ParseEffectPackage(reader, std::move(bytes));
}

int ParseEffectPackage(CEffectPackageReader& reader, std::string bytes) {
  CloseEffectPackage(reader);
  reader.m_bytes = std::move(bytes);
  reader.m_file = std::make_unique<ScrambledReader>(reader.m_bytes);
  ScrambledReader& f = *reader.m_file;
  if (!f.ReadScrambledBytes(19, reader.m_strMagic) || reader.m_strMagic != PACKAGE_FILE_MAGIC) return PACKAGE_BAD_MAGIC;
  if (!f.ReadScrambledUInt(reader.m_nVersion)) return PACKAGE_BAD_VERSION;
  if (!IsVersion2Value(reader.m_nVersion) && !IsVersion1Value(reader.m_nVersion)) return PACKAGE_BAD_VERSION;
  reader.m_pBody = std::make_unique<CMoneyFile>(f);
  return reader.m_pBody->Read();
}

void CloseEffectPackage(CEffectPackageReader& reader) {
  reader.m_pBody.reset();
  reader.m_file.reset();
  reader.m_bytes.clear();
  reader.m_strMagic.clear();
}

std::uint64_t GetPackageTotalSize(const CEffectPackageReader& reader) {
  if (!reader.m_pBody) return 0;
  std::uint64_t total = reader.m_pBody->m_nClipFileSize;
  for (std::uint32_t size : reader.m_pBody->m_arrDataSizes) total += size;
  return total;
}
