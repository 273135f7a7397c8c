// "DirectVobSub", the subtitle renderer the output chains put in the video
// path, and its interface. IDirectVobSub is called by slot (declaration order
// after the three IUnknown methods); only its first two methods are offered.
#pragma once
#include <cstddef>

#include "com/unknown.h"

constexpr CLSID CLSID_DirectVobSub = MakeGuid("{93A22E7A-5091-45EF-BA61-6DA26156A5D0}");
constexpr char16_t kDirectVobSubName[] = u"DirectVobSub";

struct IDirectVobSub : IUnknown {
  static constexpr IID iid = MakeGuid("{EBE1FB08-3957-47CA-AF13-5827E5442E56}");
  // 1: copies the current file name into name, a buffer of at least 260
  // UTF-16 units (kLongestSubtitlePath and the terminator); "" when none.
  virtual HRESULT get_FileName(OLECHAR* name) = 0;
  // 2: reads the subtitle file now. A missing file, one that holds no
  // caption, or a name longer than kLongestSubtitlePath fails, and the
  // frames then pass unchanged.
  virtual HRESULT put_FileName(const OLECHAR* name) = 0;
};

constexpr std::size_t kLongestSubtitlePath = 259;
