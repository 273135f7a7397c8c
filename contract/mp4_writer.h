// The MP4 writer filter of Boxwright.so: the identity the MP4 chain creates it
// by, its registered name, and its own interface.
#pragma once
#include "com/unknown.h"

constexpr CLSID CLSID_Mpeg4MuxWriter = MakeGuid("{B7D8FE27-6808-42D9-992C-F79B4E6281BF}");
constexpr CLSID CLSID_Mpeg4MuxPropertyPage = MakeGuid("{3D3B6C46-5F3B-440F-B9BF-B39EBD2717B5}");
constexpr IID IID_IMpeg4MuxWriter = MakeGuid("{853DF07C-5845-450C-9E71-B97B2B15ECFE}");

// Proof for a property page that it talks to this filter; nothing beyond
// IUnknown.
struct IMpeg4MuxWriter : IUnknown {
  static constexpr IID iid = IID_IMpeg4MuxWriter;
};

// The registered filter name.
inline constexpr char kMpeg4MuxWriterName[] = "Varnoth MPEG4 MUX Writer";
// The registered name of the filter's property page class.
inline constexpr char kMpeg4MuxPropertyPageName[] = "AacEnc PropertyPage";
