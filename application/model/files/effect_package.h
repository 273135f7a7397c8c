// Effect packages (.eft): the scrambled magic "money_file_zentaril", a
// version value, a few 8-bit texts and values, an embedded effect clip file
// and the data files the effect needs. The reader records where each part
// lies; the installer copies the bytes from there. A package read from a
// file is held in memory only up to its head (its first bytes, with the
// clip file); the data files stay in the file, which stays open.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "epn/epn_check.h"
#include "files/clip_file.h"
#include "files/package_file.h"

// Told before each data picture is checked: its number from 1, of how many.
using PackageReadProgress = std::function<void(std::uint32_t picture, std::uint32_t pictures)>;

// The most pixels a package's data pictures may have together, counted
// from each one's header before it is decoded. The effects' largest
// package is an animation of 196,608 pixels (twelve frames of 128 x 128),
// and an animation of full frames of an export's 640 x 480 takes 307,200 a
// frame. Four times one picture's own bound (4096 x 4096) leaves room for
// a picture at that bound beside others, and for as many pixels again as
// 218 such frames, while a package of many such pictures, which took
// minutes, is still refused once it has checked four.
constexpr std::int64_t kMaxPackagePicturePixels = 4 * pictures::kMaxEffectPicturePixels;

class CMoneyFile {
 public:
  // file: the package's bytes in memory from its start; rest: the file that
  // holds the bytes past them (none: they are all in memory); stop, once
  // set, ends the check of the data files early (the package then counts
  // as damaged).
  explicit CMoneyFile(ScrambledReader& file, const PackageFile* rest = nullptr, const std::atomic<bool>* stop = nullptr)
      : m_file(file), m_pRest(rest), m_nPackageSize(rest ? rest->Size() : file.Size()), m_pStop(stop) {}
  virtual ~CMoneyFile() = default;
  // 0, an embedded clip file's error (1 to 3), or EFFECT_FILE_DAMAGED (a
  // part that does not fit, a damaged package picture, a data file that is
  // no intact .epn picture, or data pictures over kMaxPackagePicturePixels
  // together).
  virtual int Read();

  ScrambledReader& m_file;
  const PackageFile* m_pRest;
  std::uint64_t m_nPackageSize;
  const std::atomic<bool>* m_pStop;
  // Told of each data picture's check, when set (on the reading thread).
  PackageReadProgress m_progress;
  // When the clip file lies past the bytes in memory: how many the head
  // needs (Read then fails; read that many and parse again).
  std::size_t m_nHeadNeeded = 0;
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
  // Each data file's checksum (part_checksum.h) as it was read and checked.
  std::vector<std::uint64_t> m_arrDataChecksums;
  // Why Read refused the data file it refused (data_file_refusal.h).
  std::string m_strRefusal;

 private:
  // The name and size of the data file whose entry starts at offset; *used:
  // the entry's bytes.
  bool ReadDataEntry(std::size_t offset, std::string& name, std::uint32_t& size, std::size_t* used);
  // Data file index holds a picture the effects can draw, of at most the
  // pixels the package's bound leaves after *counted, which it adds its
  // own to; *checksum: that of its bytes, read once for both.
  bool DataPictureIntact(std::uint32_t index, std::int64_t* counted, std::uint64_t* checksum);
  // Refuses data file index, for why.
  bool RefuseDataFile(std::uint32_t index, const std::string& why);
};

class CEffectPackageReader {
 public:
  CEffectPackageReader() = default;
  ~CEffectPackageReader();

  std::string m_strMagic;
  std::uint32_t m_nVersion = 0;
  std::unique_ptr<CMoneyFile> m_pBody;
  // The package's bytes from its start: all of them when it was parsed from
  // memory or is small, else its head.
  std::string m_bytes;
  std::unique_ptr<ScrambledReader> m_file;
  // The package file, open while a package read from a path is held.
  std::unique_ptr<PackageFile> m_pPackageFile;
};

// stop: as for CMoneyFile; a package whose read was stopped counts as
// damaged. progress, when set, is told of each data picture's check.
int OpenEffectPackage(CEffectPackageReader& reader, const std::string& path, const std::atomic<bool>* stop = nullptr,
                      const PackageReadProgress& progress = {});
// The same from bytes in memory.
int ParseEffectPackage(CEffectPackageReader& reader, std::string bytes);
void CloseEffectPackage(CEffectPackageReader& reader);
// The whole package's size in bytes (0 without a parsed body).
std::uint64_t PackageSize(const CEffectPackageReader& reader);
// Copies the package's bytes [offset, offset + count) to the end of what
// out_fd writes: those in memory from there, the rest from the file; seen,
// when given, takes every byte written.
PartCopy CopyPackageBytes(const CEffectPackageReader& reader, std::uint64_t offset, std::uint64_t count, int out_fd,
                          PartChecksum* seen = nullptr);
// Why the package read was refused, when a data file was ("data file 3
// "band.epn": its JPEG data is damaged"); else empty.
std::string PackageRefusal(const CEffectPackageReader& reader);
// Clip file size plus the sizes of all data files.
std::uint64_t GetPackageTotalSize(const CEffectPackageReader& reader);
