// Effect clip files (.lca captions, .ica picture effects, .sca transitions,
// .tca titles): an optional FF FE mark, the scrambled magic
// "clip_file_zentaril", a version value, the category codes, four texts,
// twelve values, the 64-bit effect id and a packed thumbnail picture.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "clips/clip_bitmap.h"
#include "files/packed_dib.h"
#include "files/scrambled.h"

inline constexpr const char* CLIP_FILE_MAGIC = "clip_file_zentaril";
inline constexpr const char* PACKAGE_FILE_MAGIC = "money_file_zentaril";

// Results of the clip file and package readers.
enum EffectFileError {
  EFFECT_FILE_OK = 0,
  CLIP_FILE_BAD_MAGIC = 1,
  CLIP_FILE_NO_MEMORY = 2,
  CLIP_FILE_BAD_VERSION = 3,
  EFFECT_FILE_OPEN_FAILED = 4,
  PACKAGE_BAD_MAGIC = 5,
  PACKAGE_NO_MEMORY = 6,
  PACKAGE_BAD_VERSION = 7,
  // The body ends early, or a length or count in it is out of range.
  EFFECT_FILE_DAMAGED = 8,
};

// Version values: 2, or 1000000 and above compared as unsigned (version 1).
bool IsVersion2Value(std::uint32_t value);
bool IsVersion1Value(std::uint32_t value);

// Version-1 body (8-bit texts).
class CClipFile {
 public:
  explicit CClipFile(ScrambledReader& file) : m_file(file) {}
  virtual ~CClipFile() = default;
  virtual int Read();

  ScrambledReader& m_file;
  std::int32_t m_nMajor = 0;
  std::int32_t m_nMinor = 0;
  // Display name, stored file name, category text (transform name), data name.
  std::array<std::string, 4> m_strTexts;
  std::array<std::int32_t, 12> m_nValues{};
  std::int64_t m_llEffectId = 0;

 protected:
  int ReadBody(bool sixteenBit);
};

// Version-2 body (16-bit texts); the class name is the format's own.
class CClipFile_Versoin2 : public CClipFile {
 public:
  using CClipFile::CClipFile;
  int Read() override;
};

class CClipFileReader {
 public:
  CClipFileReader() = default;
  ~CClipFileReader();

  std::string m_strMagic;
  std::uint32_t m_nVersion = 0;
  std::unique_ptr<CClipFile> m_pBody;
  // The bytes of a file this reader opened itself.
  std::string m_ownBytes;
  std::unique_ptr<ScrambledReader> m_ownFile;
  // The reader parsed from: its own file, or a package's.
  ScrambledReader* m_pFile = nullptr;
  int m_bOwnFile = 0;
};

int OpenClipFile(CClipFileReader& reader, const std::string& path);
int ParseClipFile(CClipFileReader& reader);
// The thumbnail after a parsed body; none when it is malformed (its bytes
// are still passed over when they lie inside the file). With status given,
// it tells a damaged picture from one that is merely not decoded.
ClipBitmapPtr ReadPackedDib(CClipFile& body, PackedDibStatus* status = nullptr);
void CloseClipFile(CClipFileReader& reader);

// A file name that stays inside its folder: not empty, no separator, not
// "." or "..", no NUL (which would end the name the file system sees).
bool IsPlainFileName(const std::string& name);
