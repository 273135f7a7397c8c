#include "files/effect_package.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string_view>

#include "epn/epn_check.h"
#include "epn/epn_file.h"
#include "files/data_file_refusal.h"
#include "files/package_part_source.h"

namespace {
constexpr std::size_t kMaxPackageBytes = 512u << 20;
// A data entry takes at least a text count and a size, at most a longest
// text besides.
constexpr std::size_t kMinDataEntryBytes = 8;
constexpr std::size_t kMaxDataEntryBytes = kMinDataEntryBytes + SCRAMBLED_TEXT_MAX_UNITS;
// Read at once from a package file: a typical package whole, a large one's
// head with its clip file.
constexpr std::size_t kHeadBytes = std::size_t{1} << 20;
// The data count after the clip file.
constexpr std::size_t kCountBytes = 4;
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
  if (!IsPlainFileName(m_strClipFileName) || m_nClipFileSize > m_nPackageSize - m_nClipFileOffset)
    return EFFECT_FILE_DAMAGED;
  // The clip file and the data count are parsed in memory.
  const std::uint64_t head = std::min<std::uint64_t>(m_nClipFileOffset + m_nClipFileSize + kCountBytes, m_nPackageSize);
  if (head > f.Size()) {
    m_nHeadNeeded = static_cast<std::size_t>(head);
    return EFFECT_FILE_DAMAGED;
  }

  m_pClipReader = std::make_unique<CClipFileReader>();
  m_pClipReader->m_pFile = &f;
  m_pClipReader->m_bOwnFile = 0;
  if (int error = ParseClipFile(*m_pClipReader)) return error;
  // A picture that lost or had bytes overwritten marks the whole package
  // damaged: its other parts may be as well.
  PackedDibStatus picture = PackedDibStatus::kOk;
  m_hThumbnail = ReadPackedDib(*m_pClipReader->m_pBody, &picture);
  if (f.Failed() || picture == PackedDibStatus::kDamaged) return EFFECT_FILE_DAMAGED;
  // The installer copies clip-file-size bytes from the offset: they must be
  // exactly the embedded file the reader just parsed.
  if (f.Position() - m_nClipFileOffset != m_nClipFileSize) return EFFECT_FILE_DAMAGED;

  if (!f.ReadScrambledUInt(m_nDataFileCount)) return EFFECT_FILE_DAMAGED;
  std::uint64_t at = f.Position();
  if (m_nDataFileCount > (m_nPackageSize - at) / kMinDataEntryBytes) return EFFECT_FILE_DAMAGED;
  for (std::uint32_t i = 0; i < m_nDataFileCount; ++i) {
    std::string name;
    std::uint32_t size;
    std::size_t used = 0;
    if (!ReadDataEntry(static_cast<std::size_t>(at), name, size, &used)) return EFFECT_FILE_DAMAGED;
    if (!IsPlainFileName(name)) {
      m_strRefusal = DataFileRefusal(i, name, "its name is no plain file name");
      return EFFECT_FILE_DAMAGED;
    }
    const std::uint64_t offset = at + used;
    if (size > m_nPackageSize - offset) {
      m_strRefusal = DataFileRefusal(i, name, "it reaches past the package's end");
      return EFFECT_FILE_DAMAGED;
    }
    m_arrDataNames.push_back(std::move(name));
    m_arrDataSizes.push_back(size);
    m_arrDataOffsets.push_back(static_cast<std::size_t>(offset));
    at = offset + size;
  }
  // The data files are the pictures the effect draws: one that does not
  // decode whole lost or had bytes overwritten, and so may the package.
  std::int64_t counted = 0;
  for (std::uint32_t i = 0; i < m_nDataFileCount; ++i) {
    if (m_progress) m_progress(i + 1, m_nDataFileCount);
    std::uint64_t checksum = 0;
    if (!DataPictureIntact(i, &counted, &checksum)) return EFFECT_FILE_DAMAGED;
    m_arrDataChecksums.push_back(checksum);
  }
  return EFFECT_FILE_OK;
}

bool CMoneyFile::DataPictureIntact(std::uint32_t index, std::int64_t* counted, std::uint64_t* checksum) {
  const std::uint32_t size = m_arrDataSizes[index];
  PackagePartSource part(m_file.Bytes(), m_pRest, m_arrDataOffsets[index], size, m_pStop);
  Gdiplus::PictureLimits limits = pictures::kEffectPictureLimits;
  limits.max_pixels = std::min(limits.max_pixels, kMaxPackagePicturePixels - *counted);
  limits.stop = m_pStop;
  const pictures::EpnCheck check = pictures::CheckEpnPicture(part, size, limits);
  if (!check.Intact()) return RefuseDataFile(index, EpnCheckRefusal(check, {kMaxPackagePicturePixels, *counted}));
  // The check may stop early: the checksum covers the whole file.
  if (!part.ReadRest())
    return RefuseDataFile(index, m_pStop && *m_pStop ? "its check was stopped" : "it could not be read whole");
  *counted += check.picture.width * check.picture.height;
  *checksum = part.Checksum();
  return true;
}

bool CMoneyFile::RefuseDataFile(std::uint32_t index, const std::string& why) {
  m_strRefusal = DataFileRefusal(index, m_arrDataNames[index], why);
  return false;
}

bool CMoneyFile::ReadDataEntry(std::size_t offset, std::string& name, std::uint32_t& size, std::size_t* used) {
  std::string window;
  std::string_view bytes = m_file.Bytes().substr(std::min(offset, m_file.Size()));
  // An entry that may reach past the bytes in memory is read from the file.
  if (m_pRest && bytes.size() < kMaxDataEntryBytes && offset + bytes.size() < m_nPackageSize) {
    const std::size_t count =
        static_cast<std::size_t>(std::min<std::uint64_t>(kMaxDataEntryBytes, m_nPackageSize - offset));
    if (!m_pRest->ReadAt(offset, count, window)) return false;
    bytes = window;
  }
  ScrambledReader entry(bytes);
  if (!entry.ReadStringV1(name) || !entry.ReadScrambledUInt(size)) return false;
  *used = entry.Position();
  return true;
}

CEffectPackageReader::~CEffectPackageReader() { CloseEffectPackage(*this); }

namespace {

// Parses the bytes of the package's start; rest holds any past them.
int Parse(CEffectPackageReader& reader, std::string bytes, const PackageFile* rest,
          const std::atomic<bool>* stop = nullptr, const PackageReadProgress& progress = {}) {
  reader.m_pBody.reset();
  reader.m_bytes = std::move(bytes);
  reader.m_file = std::make_unique<ScrambledReader>(reader.m_bytes);
  ScrambledReader& f = *reader.m_file;
  if (!f.ReadScrambledBytes(19, reader.m_strMagic) || reader.m_strMagic != PACKAGE_FILE_MAGIC) return PACKAGE_BAD_MAGIC;
  if (!f.ReadScrambledUInt(reader.m_nVersion)) return PACKAGE_BAD_VERSION;
  if (!IsVersion2Value(reader.m_nVersion) && !IsVersion1Value(reader.m_nVersion)) return PACKAGE_BAD_VERSION;
  reader.m_pBody = std::make_unique<CMoneyFile>(f, rest, stop);
  reader.m_pBody->m_progress = progress;
  return reader.m_pBody->Read();
}

}  // namespace

int OpenEffectPackage(CEffectPackageReader& reader, const std::string& path, const std::atomic<bool>* stop,
                      const PackageReadProgress& progress) {
  CloseEffectPackage(reader);
  auto file = std::make_unique<PackageFile>();
  if (!file->Open(path, kMaxPackageBytes)) return errno == EFBIG ? EFFECT_FILE_DAMAGED : EFFECT_FILE_OPEN_FAILED;
  std::string head;
  if (!file->ReadAt(0, static_cast<std::size_t>(std::min<std::uint64_t>(file->Size(), kHeadBytes)), head))
    return EFFECT_FILE_OPEN_FAILED;
  int result = Parse(reader, std::move(head), file.get(), stop, progress);
  // A clip file larger than the first read: its whole head, once.
  const std::size_t needed = reader.m_pBody ? reader.m_pBody->m_nHeadNeeded : 0;
  if (result != EFFECT_FILE_OK && needed > reader.m_bytes.size()) {
    if (!file->ReadAt(0, needed, head)) return EFFECT_FILE_OPEN_FAILED;
    result = Parse(reader, std::move(head), file.get(), stop, progress);
  }
  reader.m_pPackageFile = std::move(file);
  return result;
}

int ParseEffectPackage(CEffectPackageReader& reader, std::string bytes) {
  CloseEffectPackage(reader);
  return Parse(reader, std::move(bytes), nullptr);
}

void CloseEffectPackage(CEffectPackageReader& reader) {
  reader.m_pBody.reset();
  reader.m_file.reset();
  reader.m_bytes.clear();
  reader.m_strMagic.clear();
  reader.m_pPackageFile.reset();
}

std::uint64_t PackageSize(const CEffectPackageReader& reader) {
  return reader.m_pBody ? reader.m_pBody->m_nPackageSize : 0;
}

PartCopy CopyPackageBytes(const CEffectPackageReader& reader, std::uint64_t offset, std::uint64_t count, int out_fd,
                          PartChecksum* seen) {
  if (offset > PackageSize(reader) || count > PackageSize(reader) - offset) return PartCopy::kReadFailed;
  const std::uint64_t in_memory =
      offset < reader.m_bytes.size() ? std::min<std::uint64_t>(count, reader.m_bytes.size() - offset) : 0;
  if (in_memory) {
    const char* bytes = reader.m_bytes.data() + offset;
    if (seen) seen->Add(bytes, static_cast<std::size_t>(in_memory));
    if (!WriteAllTo(out_fd, bytes, static_cast<std::size_t>(in_memory))) return PartCopy::kWriteFailed;
  }
  if (in_memory == count) return PartCopy::kDone;
  if (!reader.m_pPackageFile) return PartCopy::kReadFailed;
  return reader.m_pPackageFile->CopyTo(out_fd, offset + in_memory, count - in_memory, seen);
}

std::string PackageRefusal(const CEffectPackageReader& reader) {
  return reader.m_pBody ? reader.m_pBody->m_strRefusal : std::string();
}

std::uint64_t GetPackageTotalSize(const CEffectPackageReader& reader) {
  if (!reader.m_pBody) return 0;
  std::uint64_t total = reader.m_pBody->m_nClipFileSize;
  for (std::uint32_t size : reader.m_pBody->m_arrDataSizes) total += size;
  return total;
}
