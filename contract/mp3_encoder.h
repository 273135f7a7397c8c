// The MP3 encoder filter ("LAME Audio Encoder") as the FLV chain creates it by
// class identifier, with the interface it is set up through before the graph
// runs. A method's slot is its declaration order after the three IUnknown
// methods.
#pragma once
#include "com/unknown.h"

constexpr CLSID CLSID_LameAudioEncoder = MakeGuid("{B8D27088-FF5F-4B7C-98DC-0E91A1696286}");
constexpr char16_t kLameAudioEncoderName[] = u"LAME Audio Encoder";

struct IAudioEncoderProperties : IUnknown {
  static constexpr IID iid = MakeGuid("{CA7E9EF0-1CBE-11D3-8D29-00A0C94BBFEE}");
  virtual HRESULT get_Bitrate(DWORD* kbps) = 0;
  virtual HRESULT set_Bitrate(DWORD kbps) = 0;          // constant rate, 8..320 kbit/s
  virtual HRESULT get_SampleRate(DWORD* rate) = 0;
  virtual HRESULT set_SampleRate(DWORD rate) = 0;       // output rate; 0 = the input's
  virtual HRESULT get_Variable(DWORD* variable) = 0;
  virtual HRESULT set_Variable(DWORD variable) = 0;     // 0 = constant bit rate
  virtual HRESULT get_ChannelMode(DWORD* mode) = 0;
  virtual HRESULT set_ChannelMode(DWORD mode) = 0;      // 0 = stereo, 1 = joint stereo, 3 = mono
};
