/*
 * Checks the readers of effect clip files, packed bitmaps and effect packages against byte strings
 * built in memory. Builders such as BuildClipFile, PackedDib24 and BuildPackage turn a small
 * recipe into bytes, and a test then alters, cuts or re-labels them and compares the reader's
 * result code with the expected one. The clip tests parse through a CClipFileReader and decode its
 * picture with ReadPackedDib, the bitmap tests call DecodePackedDib directly, and the package
 * tests parse a file that embeds a whole clip file. Fields must be looked at after a successful
 * parse, so the loops leave early for cases that expect an error.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "base/atomic_file.h"
#include "effect_file_builder.h"
#include "files/clip_file.h"
#include "files/effect_package.h"
#include "files/packed_dib.h"
#include "model_test_support.h"

namespace {
// Each call writes to the same clip.lca, so a later case replaces the file of the one before. The
// write is checked with EXPECT_TRUE, which records a failure but still goes on to the open and
// returns its result code.
int OpenBytes(CClipFileReader& reader, const std::string& bytes, const TempFolder& temp) {
  const std::string path = temp.path() + "clip.lca";
  EXPECT_TRUE(vs::WriteFileAtomically(path, bytes));
  return OpenClipFile(reader, path);
}
}  // namespace

// Version 2, 1000000 and all bits set are accepted while 1 and 3 next to them are refused, so a
// simple range check on the version would fail this table.
TEST(EffectClipFile, VersionsMarksAndMagic) {
  TempFolder temp;
  struct Case {
    const char* what;
    ClipFileRecipe recipe;
    int error;
  } cases[] = {
      {"version 2", ClipFileRecipe{}, EFFECT_FILE_OK},
      {"with FF FE", ClipFileRecipe{.byteOrderMark = true}, EFFECT_FILE_OK},
      {"version value 1", ClipFileRecipe{.version = 1}, CLIP_FILE_BAD_VERSION},
      {"version value 3", ClipFileRecipe{.version = 3}, CLIP_FILE_BAD_VERSION},
      {"1000000", ClipFileRecipe{.version = 1000000}, EFFECT_FILE_OK},
      {"all bits set", ClipFileRecipe{.version = 0xFFFFFFFFu}, EFFECT_FILE_OK},
      {"other magic", ClipFileRecipe{.magic = "clip_file_zentarim"}, CLIP_FILE_BAD_MAGIC},
  };
  // All cases carry the same 3 x 2 picture, added here so that the table needs to state just what
  // differs.
  for (const Case& c : cases) {
    ClipFileRecipe recipe = c.recipe;
    recipe.thumbnail = PackedDib24(3, 2, 1, 2, 3);
    CClipFileReader reader;
    ASSERT_EQ(OpenBytes(reader, BuildClipFile(recipe), temp), c.error) << c.what;
    // Relies on EFFECT_FILE_OK being zero: if it were not, the good cases would skip their checks
    // without any failure.
    if (c.error) continue;
    // The name, the value 1000 and the id 77 are set by no case, so they come from the recipe's
    // defaults and change along with those.
    EXPECT_EQ(reader.m_pBody->m_strTexts[1], "Wave.lca") << c.what;
    EXPECT_EQ(reader.m_pBody->m_nValues[2], 1000);
    EXPECT_EQ(reader.m_pBody->m_llEffectId, 77);
    ClipBitmapPtr thumb = ReadPackedDib(*reader.m_pBody);
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(thumb->width, 3);
    // The picture was filled with 1, 2, 3, and the decoded pixel must hold them in that order:
    // byte 0 is 1 and byte 2 is 3.
    EXPECT_EQ(thumb->pixels[0], 1);
    EXPECT_EQ(thumb->pixels[2], 3);
  }
  CClipFileReader missing;
  EXPECT_EQ(OpenClipFile(missing, temp.path() + "none.lca"), EFFECT_FILE_OPEN_FAILED);
  // Closing a reader whose open failed is part of the test: a caller may do so without looking at
  // the result first.
  CloseClipFile(missing);
}

// Feeds the parser each length from 0 up to one byte less than the whole file, so that each field
// is cut at each of its bytes.
TEST(EffectClipFile, EveryPrefixFailsCleanly) {
  TempFolder temp;
  ClipFileRecipe recipe;
  recipe.thumbnail = PackedDib24(4, 4, 9, 9, 9);
  const std::string full = BuildClipFile(recipe);
  // Where each part ends: the magic (18 bytes), the version (4), the body;
  // then the thumbnail's size (4) and the thumbnail.
  const std::size_t magic_end = 18, version_end = magic_end + 4;
  // The 4 is the picture's size field in front of the picture. A prefix of exactly body_end bytes
  // therefore holds a complete body and not one byte of the picture's part.
  const std::size_t body_end = full.size() - recipe.thumbnail.size() - 4;
  for (std::size_t n = 0; n < full.size(); ++n) {
    CClipFileReader reader;
    const std::string prefix = full.substr(0, n);
    // The parser reads from this local through a plain pointer, with no file on disk, so prefix
    // and file have to live as long as the reader is used in this turn of the loop.
    ScrambledReader file(prefix);
    reader.m_pFile = &file;
    int error = ParseClipFile(reader);
    // The first part that is not complete decides the code. A cut after 17 bytes is a bad magic;
    // after 18 the magic is whole but the version is absent, so 18 to 21 give a bad version; from
    // 22 on the body is what is missing.
    const int expected = n < magic_end     ? CLIP_FILE_BAD_MAGIC
                         : n < version_end ? CLIP_FILE_BAD_VERSION
                         : n < body_end    ? EFFECT_FILE_DAMAGED
                                           : EFFECT_FILE_OK;
    ASSERT_EQ(error, expected) << "cut after " << n << " of " << full.size() << " bytes";
    // A cut inside the thumbnail leaves the body whole but gives no picture.
    if (error == EFFECT_FILE_OK) {
      EXPECT_EQ(ReadPackedDib(*reader.m_pBody), nullptr) << n;
    }
  }
}

TEST(PackedDib, HeadersAreCheckedAgainstTheBytes) {
  // 8 bits per pixel: the bits start 1024 bytes after the 40-byte header.
  ScrambledWriter w;
  // The header's own size, 40, then a width and a height of 1.
  for (std::uint32_t v : {40u, 1u, 1u}) w.WritePlainUInt32(v);
  // One plane and 8 bits per pixel, as two little-endian 16-bit values. The explicit length 4 is
  // needed because the text holds zero bytes, which would otherwise end it early.
  w.WritePlain(std::string("\x01\x00\x08\x00", 4));
  // The six remaining 32-bit fields complete the header: 12 + 4 + 24 = 40 bytes. A colour count of
  // zero stands for the full table of 256 entries, 4 bytes each, which gives the 1024 bytes.
  for (int i = 0; i < 6; ++i) w.WritePlainUInt32(0);
  std::string table(1024, '\0');
  // Entry 5 begins at byte 20 of the table and holds blue 10, green 20 and red 30, in the order a
  // bitmap's colour table uses.
  table[4 * 5] = 10, table[4 * 5 + 1] = 20, table[4 * 5 + 2] = 30;
  w.WritePlain(table);
  // The single pixel is index 5, and three zero bytes fill its row up to a multiple of four.
  w.WritePlain(std::string("\x05\x00\x00\x00", 4));
  ClipBitmapPtr eight = DecodePackedDib(w.Bytes());
  ASSERT_NE(eight, nullptr);
  EXPECT_EQ(eight->pixels[0], 10);
  EXPECT_EQ(eight->pixels[2], 30);
  // The byte taken away is row padding and no pixel, yet the picture is refused: a row has to be
  // there with its padding.
  EXPECT_EQ(DecodePackedDib(w.Bytes().substr(0, w.Bytes().size() - 1)), nullptr);

  std::string good = PackedDib24(2, 2, 1, 1, 1);
  // Each entry overwrites one header field of a good 2 x 2 picture: the header size at 0, the
  // width at 4, the height at 8, the bits per pixel at 14 and the compression at 16. The height
  // 0x80000000 is the most negative 32-bit number, which has no positive counterpart when a
  // top-down height is negated.
  struct Case {
    std::size_t offset;
    std::uint32_t value;
  } corruptions[] = {{0, 8}, {0, 100000}, {4, 0}, {4, 100000}, {8, 0x80000000u}, {14, 7}, {16, 1}};
  for (const Case& c : corruptions) {
    std::string bad = good;
    // Writes the value lowest byte first, so 100000 (0x186A0) becomes A0 86 01 00. The bits per
    // pixel are a 16-bit field, and four bytes there would run on into the compression field at
    // 16.
    for (int i = 0; i < (c.offset == 14 ? 2 : 4); ++i) bad[c.offset + i] = static_cast<char>((c.value >> (8 * i)) & 0xFF);
    EXPECT_EQ(DecodePackedDib(bad), nullptr) << c.offset;
  }
}


TEST(PackedDib, ALargePictureIsDecodedShrunkToTheLargestSideDrawn) {
  // 4096 x 4096, the left half white; and rows alternating white and black
  // (every output pixel averages as many of each).
  constexpr int kSide = PACKED_DIB_MAX_SIDE;
  const std::string left_white = PackedDib1(kSide, kSide, [](int) {
    std::string row(PackedDib1Stride(kSide), '\0');
    // At one bit per pixel, kSide / 16 bytes hold kSide / 2 pixels: 256 bytes of 0xFF make the
    // left 2048 of 4096 pixels white.
    std::fill(row.begin(), row.begin() + kSide / 16, '\xFF');
    return row;
  });
  // Half as high as it is wide, so that the test also shows whether both sides are shrunk by the
  // same factor.
  const std::string striped = PackedDib1(kSide, kSide / 2, [](int y) { return std::string(PackedDib1Stride(kSide), y % 2 ? '\xFF' : '\0'); });
  ClipBitmapPtr halves = DecodePackedDib(left_white);
  ASSERT_NE(halves, nullptr);
  EXPECT_EQ(halves->width, PACKED_DIB_MAX_DECODED_SIDE);
  EXPECT_EQ(halves->height, PACKED_DIB_MAX_DECODED_SIDE);
  EXPECT_EQ(halves->pixels.size(), std::size_t{PACKED_DIB_MAX_DECODED_SIDE} * PACKED_DIB_MAX_DECODED_SIDE * 4);
  // The byte offset of the middle row. The size check above has shown that a pixel takes four
  // bytes and that rows have no gap between them.
  const std::size_t mid_row = std::size_t{PACKED_DIB_MAX_DECODED_SIDE / 2} * halves->Stride();
  // Column 10 has to lie in the white half and column 200 in the black one, which holds for a
  // decoded side above 200 and up to 400. Choose other columns if the limit leaves that range.
  EXPECT_EQ(halves->pixels[mid_row + 4 * 10], 255);
  EXPECT_EQ(halves->pixels[mid_row + 4 * 200], 0);
  ClipBitmapPtr grey = DecodePackedDib(striped);
  ASSERT_NE(grey, nullptr);
  EXPECT_EQ(grey->width, PACKED_DIB_MAX_DECODED_SIDE);
  EXPECT_EQ(grey->height, PACKED_DIB_MAX_DECODED_SIDE / 2) << "the proportions are kept";
  // Both pictures have the same width and so the same stride, which makes mid_row / 2 the middle
  // row of this one at half the height. The mean of 0 and 255 is 127.5, hence the tolerance of 1.
  EXPECT_NEAR(grey->pixels[mid_row / 2 + 4 * 100], 128, 1);
  // A thumbnail-sized picture keeps every pixel.
  ClipBitmapPtr small = DecodePackedDib(PackedDib24(85, 63, 1, 2, 3));
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(small->width, 85);
  EXPECT_EQ(small->height, 63);
}

TEST(PackedDib, DamageIsToldApartFromAFormNotDecoded) {
  const std::string good = PackedDib24(5, 4, 10, 20, 30);  // 15 bytes of 16 used in a row
  std::string padding_set = good;
  // 40 header bytes, two rows of 16, then byte 15 of the third row: the one byte that the 15 bytes
  // of pixels leave over.
  padding_set[40 + 2 * 16 + 15] = '\x5A';
  const std::string rows_missing = good.substr(0, good.size() - 10);
  std::string compressed = good;
  // Offset 16 is the compression field. The header stays well formed but names a form that is not
  // decoded, which must be told as unsupported and not as damage.
  compressed[16] = 1;
  // 30 pixels take 30 of a row's 32 bits, so the lowest two bits of the last byte are padding and
  // 0x01 sets one of them.
  const std::string one_bit_tail = PackedDib1(30, 2, [](int y) { return std::string(y ? "\0\0\0\x01" : "\0\0\0\0", 4); });
  struct Case {
    const char* what;
    std::string bytes;
    PackedDibStatus status;
  } cases[] = {
      {"whole", good, PackedDibStatus::kOk},
      {"a padding byte set", padding_set, PackedDibStatus::kDamaged},
      {"a padding bit set in a 1-bit row", one_bit_tail, PackedDibStatus::kDamaged},
      {"rows missing", rows_missing, PackedDibStatus::kDamaged},
      {"a header cut short", good.substr(0, 30), PackedDibStatus::kDamaged},
      {"compressed", compressed, PackedDibStatus::kUnsupported},
      {"none", std::string(), PackedDibStatus::kUnsupported},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts as kOk, so that a failing case passes just when the decoder really writes the status.
    PackedDibStatus status = PackedDibStatus::kOk;
    ClipBitmapPtr picture = DecodePackedDib(c.bytes, &status);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(picture != nullptr, c.status == PackedDibStatus::kOk);
  }
  // Pictures from other sources are not held to clear padding.
  EXPECT_NE(DecodePackedDib(padding_set), nullptr);

  // A package whose picture is damaged is damaged; one whose picture is of
  // a form not decoded is read without a picture.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("in a package: ") + c.what);
    ClipFileRecipe clip;
    clip.thumbnail = c.bytes;
    CEffectPackageReader reader;
    const int result = ParseEffectPackage(reader, BuildPackage({.clip = BuildClipFile(clip)}));
    // Damage in the picture inside the clip file must come up through both layers as
    // EFFECT_FILE_DAMAGED. Unsupported and absent pictures leave the package readable.
    EXPECT_EQ(result, c.status == PackedDibStatus::kDamaged ? EFFECT_FILE_DAMAGED : EFFECT_FILE_OK);
  }
}

// Parses packages wholly from memory. The clip size cases shift the stated size by -1 and +4
// against the real clip file, and the name cases show that a part's name with a folder in it, or
// an empty one, already fails the parse.
TEST(EffectPackage, ReadsPartsAndRefusesDamage) {
  ClipFileRecipe clipRecipe;
  clipRecipe.thumbnail = PackedDib24(2, 2, 0, 0, 255);
  const std::string clip = BuildClipFile(clipRecipe);
  struct Case {
    const char* what;
    PackageRecipe recipe;
    int error;
  } cases[] = {
      {"well formed",
       PackageRecipe{.clip = clip,
                     .data = {{"a.epn", EpnPicture(3, 1)}, {"dot.epn", EpnPicture(0, 2)}, {"b.epn", EpnPicture(2, 3)}}},
       EFFECT_FILE_OK},
      {"no data files", PackageRecipe{.clip = clip}, EFFECT_FILE_OK},
      {"version 1", PackageRecipe{.version = 1000000, .clip = clip}, EFFECT_FILE_OK},
      {"other magic", PackageRecipe{.magic = "money_file_zentariX", .clip = clip}, PACKAGE_BAD_MAGIC},
      {"bad version", PackageRecipe{.version = 3, .clip = clip}, PACKAGE_BAD_VERSION},
      {"embedded magic", PackageRecipe{.clip = "x" + clip.substr(1)}, CLIP_FILE_BAD_MAGIC},
      {"clip size too small", PackageRecipe{.clip = clip, .clipSizeDelta = -1}, EFFECT_FILE_DAMAGED},
      {"clip size too large", PackageRecipe{.clip = clip, .clipSizeDelta = 4}, EFFECT_FILE_DAMAGED},
      {"clip name with a folder", PackageRecipe{.clipName = "../Wave.lca", .clip = clip}, EFFECT_FILE_DAMAGED},
      {"data name with a folder", PackageRecipe{.clip = clip, .data = {{"../../x", EpnPicture(1, 4)}}},
       EFFECT_FILE_DAMAGED},
      {"empty data name", PackageRecipe{.clip = clip, .data = {{"", EpnPicture(1, 5)}}}, EFFECT_FILE_DAMAGED},
  };
  for (const Case& c : cases) {
    CEffectPackageReader reader;
    ASSERT_EQ(ParseEffectPackage(reader, BuildPackage(c.recipe)), c.error) << c.what;
    if (c.error) continue;
    const CMoneyFile& body = *reader.m_pBody;
    EXPECT_EQ(body.m_strEffectName, "Wave effect");
    EXPECT_EQ(body.m_nClipFileSize, clip.size());
    std::uint64_t dataTotal = 0;
    for (std::size_t i = 0; i < body.m_arrDataSizes.size(); ++i) {
      dataTotal += body.m_arrDataSizes[i];
      // The reader keeps offsets into its own bytes and not copies of the parts, so each part is
      // cut out with its offset and size and compared with what the recipe put in.
      EXPECT_EQ(reader.m_bytes.substr(body.m_arrDataOffsets[i], body.m_arrDataSizes[i]), c.recipe.data[i].second);
    }
    // The total counts the clip file and the data files, without the package's own header, names
    // and size fields.
    EXPECT_EQ(GetPackageTotalSize(reader), clip.size() + dataTotal) << c.what;
    EXPECT_EQ(reader.m_bytes.substr(body.m_nClipFileOffset, body.m_nClipFileSize), clip);
    EXPECT_NE(body.m_hThumbnail, nullptr);
    EXPECT_EQ(body.m_pClipReader->m_pBody->m_llEffectId, 77);
  }
  // A package cannot start with FF FE.
  CEffectPackageReader marked;
  // A clip file may begin with this mark, as the first test shows, so the two readers must not
  // share that step.
  EXPECT_EQ(ParseEffectPackage(marked, "\xFF\xFE" + BuildPackage(PackageRecipe{.clip = clip})), PACKAGE_BAD_MAGIC);
  // Every prefix fails with a code, reading nothing past its end.
  const std::string full = BuildPackage(PackageRecipe{.clip = clip, .data = {{"a.epn", EpnPicture(6, 6)}}});
  for (std::size_t n = 0; n < full.size(); ++n) {
    CEffectPackageReader reader;
    EXPECT_NE(ParseEffectPackage(reader, full.substr(0, n)), EFFECT_FILE_OK) << n;
  }
  // A data count that no file could hold.
  std::string huge = BuildPackage(PackageRecipe{.clip = clip});
  ScrambledWriter count;
  count.WriteScrambledInt(-2);
  // With no data files the count is the package's last field, so its four bytes are replaced in
  // place. Read as an unsigned number, -2 is 4294967294, which must be refused instead of being
  // used to size a list or run a loop.
  huge.replace(huge.size() - 4, 4, count.Bytes());
  CEffectPackageReader reader;
  EXPECT_EQ(ParseEffectPackage(reader, huge), EFFECT_FILE_DAMAGED);
}
