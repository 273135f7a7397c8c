// IMediaAnalysis: analyses one media file and describes the last file that
// was analysed successfully.
#pragma once
#include "com/dispatch.h"
#include "interfaces/vidrune_ids.h"

// Declaration order fixes the vtable slots, so moving or inserting a member breaks clients
// compiled against the interface. The numbers on the right are DISPIDs and must agree with the
// rows in MediaAnalysisDispatch. Apart from OpenFile the members are getters without setters,
// unlike the properties of the same names in IMMPlayer.
struct IMediaAnalysis : IDispatch {
  static constexpr IID iid = IID_IMediaAnalysis;
  virtual HRESULT OpenFile(BSTR strFilePath, LONG* pVal) = 0;  // 1
  virtual HRESULT get_FileKBitrate(LONG* pVal) = 0;            // 2
  virtual HRESULT get_VideoWidth(LONG* pVal) = 0;              // 3
  virtual HRESULT get_VideoHeight(LONG* pVal) = 0;             // 4
  virtual HRESULT get_FrameRate(DOUBLE* pVal) = 0;             // 5
  virtual HRESULT get_SamplesPerSec(LONG* pVal) = 0;           // 6
  virtual HRESULT get_Channels(LONG* pVal) = 0;                // 7
  virtual HRESULT get_BitsPerSample(LONG* pVal) = 0;           // 8
  virtual HRESULT get_MediaType(LONG* pVal) = 0;               // 9
  virtual HRESULT get_VideoDecoder(LONG* pVal) = 0;            // 10
  virtual HRESULT get_AudioDecoder(LONG* pVal) = 0;            // 11
  virtual HRESULT get_FileSize(LONG* pVal) = 0;                // 12
  virtual HRESULT get_MediaFormat(LONG* pVal) = 0;             // 13
  virtual HRESULT get_PlayTime(LONG* pVal) = 0;                // 14
};
