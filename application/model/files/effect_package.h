// Effect packages (.eft): the scrambled magic "money_file_zentaril", a
// version value, a few 8-bit texts and values, an embedded effect clip file
// and the data files the effect needs. The reader records where each part
// lies; the installer copies the bytes from there.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "files/clip_file.h"

class CMoneyFile {
 public:
  explicit CMoneyFile(ScrambledReader& file) : m_file(file) {}
  virtual ~CMoneyFile() = default;
  // 0, an embedded clip file's error (1 to 3), or EFFECT_FILE_DAMAGED.
  virtual int Read();

  ScrambledReader& m_file;
  std::unique_ptr<CClipFileReader> m_pClipReader;
  ClipBitmapPtr m_hThumbnail;  // the caller may take it
  std::string m_strEffectName;
  std::string m_strSecondText;
  std::int32_t m_nValue = 0;
  std::int32_t m_nSubFolder = 0;
  std::string m_strFurtherText;
  std::string m_strClipFileName;
  std::uint32_t m_nClipFileSize = 0;
  std::size_t m_nClipFileOffset = 0;
  std::uint32_t m_nDataFileCount = 0;
  std::vector<std::string> m_arrDataNames;
  std::vector<std::uint32_t> m_arrDataSizes;
  std::vector<std::size_t> m_arrDataOffsets;
};

class CEffectPackageReader {
 public:
  CEffectPackageReader() = default;
  ~CEffectPackageReader();

  std::string m_strMagic;
  std::uint32_t m_nVersion = 0;
  std::unique_ptr<CMoneyFile> m_pBody;
  std::string m_bytes;
  std::unique_ptr<ScrambledReader> m_file;
};

int OpenEffectPackage(CEffectPackageReader& reader, const std::string& path);
// The same from bytes in memory.
int ParseEffectPackage(CEffectPackageReader& reader, std::string bytes);
void CloseEffectPackage(CEffectPackageReader& reader);
// Clip file size plus the sizes of all data files.
std::uint64_t GetPackageTotalSize(const CEffectPackageReader& reader);
