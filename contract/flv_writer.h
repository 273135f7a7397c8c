// The FLV writer filter the FLV chain names as its output type, and its
// configuration interface. IFlvWriterConfig is called by slot (declaration
// order after the three IUnknown methods); settings are taken while the graph
// is stopped and used from the next run.
#pragma once
#include "com/unknown.h"

constexpr CLSID CLSID_FlvWriter = MakeGuid("{60739E80-7B91-40C6-BC96-9DB41501E087}");

struct IFlvWriterConfig : IUnknown {
  static constexpr IID iid = MakeGuid("{56E10826-A9A0-4802-BB0E-8B476FF322CB}");
  // 1: the encoded picture. width x height 0 x 0 = the input's size (sizes are
  // rounded down to even numbers); frames_per_second 0 = the input's rate;
  // bits_per_second 0 = 500 kbit/s.
  virtual HRESULT SetVideoFormat(LONG width, LONG height, double frames_per_second, LONG bits_per_second) = 0;
  // 2: the audio: 48000, 44100, 22050 or 11025 Hz (what the container can
  // store; 0 = the input's), 1 or 2 channels (0 = the input's), 16 bits per sample,
  // bits_per_second 0 = 64 kbit/s (for MP3 input: the input type's). 16-bit
  // PCM input is encoded to MP3 so;
  // MP3 input is written as it arrives and these values describe it (its
  // encoder is set up after it connected, with the same values).
  virtual HRESULT SetAudioFormat(LONG samples_per_second, LONG channels, LONG bits_per_sample,
                                 LONG bits_per_second) = 0;
  // 3: the output file, as IFileSinkFilter::SetFileName.
  virtual HRESULT SetOutputPath(const OLECHAR* path) = 0;
};
