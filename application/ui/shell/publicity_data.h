// The publicity text: a UTF-16LE text of tagged values, where a value stands
// between two copies of the same tag ("<text1>Hello<text1>"). It carries a
// magic word and a version, four animation settings and up to N items.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "gfx/geometry.h"

// The text between the first occurrence of the tag and the next occurrence of
// the same tag; empty when either is missing.
std::string GetTagValue(std::string_view text, std::string_view tag);

class CPublicityData {
 public:
  // False (the item is skipped) when text1 is empty.
  bool Parse(std::string_view block);

  std::string m_strText1, m_strText2, m_strLink, m_strFont = "MS Sans Serif";
  int m_nArrow = 0, m_nSize = 12, m_bBold = 0, m_bItalic = 0, m_nImg = -1;
  COLORREF m_clrText1 = 0xFFFFFF, m_clrText2 = 0xFFFFFF;
};

struct PublicitySettings {
  int step_ms = 120;
  int hori_move = 5;
  int vert_move = 3;
  int next_step_pause_ms = 5000;
  int hold_ms = 5000;
};

struct PublicityText {
  PublicitySettings settings;
  std::vector<CPublicityData> items;
};

// Decodes the downloaded bytes as UTF-16LE (a byte-order mark is skipped; an
// odd last byte is dropped). Invalid code units become U+FFFD.
std::string DecodePublicityBytes(std::string_view bytes);
// Parses a decoded text. False for a wrong magic word or version, or a text
// without any valid item; the settings start from the defaults.
bool ParsePublicityText(std::string_view text, PublicityText* out);
