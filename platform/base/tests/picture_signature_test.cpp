/*
 * Checks that a picture's format is told from its leading bytes, first on byte strings in memory
 * and then on files whose extensions contradict their contents. Starts that are unknown, too short
 * or empty give kNone.
 */
#include "base/picture_signature.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

using vs::PictureFormat;

// The span borrows the string's memory, so the string must outlive it; the table below does.
std::span<const std::uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(PictureSignature, EachFormatIsToldFromItsFirstBytesAndEveryOtherIsRefused) {
  // Starts with a NUL that matters are built with an explicit length, because a plain literal
  // would end at the first NUL. The BMP entry has no length, so just its three bytes "BM6" are
  // tested, and they are enough.
  const struct {
    std::string start;
    PictureFormat format;
  } cases[] = {
      {std::string("\x89PNG\r\n\x1a\n", 8), PictureFormat::kPng},
      {std::string("\xFF\xD8\xFF\xE0", 4), PictureFormat::kJpeg},
      {"GIF87a", PictureFormat::kGif},
      {"GIF89a", PictureFormat::kGif},
      {std::string("II*\0", 4), PictureFormat::kTiff},
      {std::string("MM\0*", 4), PictureFormat::kTiff},
      {"BM6\0\0\0", PictureFormat::kBmp},
      {std::string("\0\0\1\0\1\0", 6), PictureFormat::kIco},
      // An icon file that holds no picture, and a cursor.
      {std::string("\0\0\1\0\0\0", 6), PictureFormat::kNone},
      {std::string("\0\0\2\0\1\0", 6), PictureFormat::kNone},
      {"<?xml version=\"1.0\"?><svg", PictureFormat::kNone},
      {"<svg xmlns=", PictureFormat::kNone},
      // A TGA has no signature at its start.
      {std::string("\0\0\2\0\0\0\0\0", 8), PictureFormat::kNone},
      {std::string("\x89PNG\r\n", 6), PictureFormat::kNone},
      {"GIF8", PictureFormat::kNone},
      {"B", PictureFormat::kNone},
      {"", PictureFormat::kNone},
  };
  for (const auto& c : cases) EXPECT_EQ(vs::PictureFormatOf(Bytes(c.start)), c.format) << c.start;
}

TEST(PictureSignature, AFileIsJudgedByItsBytesNotItsName) {
  const std::string folder = testing::TempDir();
  const std::string svg = folder + "/looks_like.png", png = folder + "/looks_like.svg";
  std::FILE* f = std::fopen(svg.c_str(), "wb");
  std::fputs("<svg xmlns=\"http://www.w3.org/2000/svg\"/>", f);
  std::fclose(f);
  f = std::fopen(png.c_str(), "wb");
  // Written by count, 8 + 4 + 4 = 16 bytes, since fputs would stop at the first NUL.
  std::fwrite("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 1, 16, f);
  std::fclose(f);
  EXPECT_EQ(vs::PictureFormatOfFile(svg.c_str()), PictureFormat::kNone);
  EXPECT_EQ(vs::PictureFormatOfFile(png.c_str()), PictureFormat::kPng);
  EXPECT_EQ(vs::PictureFormatOfFile((folder + "/missing.png").c_str()), PictureFormat::kNone);
  // A folder is answered like a missing file, with kNone.
  EXPECT_EQ(vs::PictureFormatOfFile(folder.c_str()), PictureFormat::kNone);
  std::filesystem::remove(svg);
  std::filesystem::remove(png);
}

}  // namespace
