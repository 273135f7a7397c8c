// The Windows Media writer filter: two input pins taking uncompressed video
// (RGB24, RGB32, YV12, I420) or 16-bit PCM, a profile that decides codecs,
// sizes, rates and bit rates (IConfigAsfWriter), and an ASF file written on
// the streaming threads. The file name comes through IFileSinkFilter; the
// writer's IMediaSeeking reports how far the encode has come. The file is
// complete, and appears under its name, when the graph stops.
#pragma once
#include <memory>

#include "com/ptr.h"
#include "wmf/stream_config.h"
#include "wmf/writer_filter.h"
#include "wmf/wm_interfaces.h"

constexpr IID IID_IConfigAsfWriter = MakeGuid("{45086030-F7E4-486A-B504-826BB5792A3B}");

struct IConfigAsfWriter : IUnknown {
  static constexpr IID iid = IID_IConfigAsfWriter;
  virtual HRESULT ConfigureFilterUsingProfileId(DWORD profile_id) = 0;
  virtual HRESULT GetCurrentProfileId(DWORD* profile_id) = 0;
  virtual HRESULT ConfigureFilterUsingProfileGuid(REFGUID profile) = 0;
  virtual HRESULT GetCurrentProfileGuid(GUID* profile) = 0;
  // Takes a copy of the profile's streams; only while stopped.
  virtual HRESULT ConfigureFilterUsingProfile(IWMProfile* profile) = 0;
  virtual HRESULT GetCurrentProfile(IWMProfile** profile) = 0;
  virtual HRESULT SetIndexMode(BOOL index) = 0;
  virtual HRESULT GetIndexMode(BOOL* index) = 0;
};

namespace vs::wmf {

class CWMAsfWriter : public vs::mux::CWriterFilter, public IConfigAsfWriter {
 public:
  static HRESULT Create(IUnknown* outer, REFIID iid, void** object);
  CWMAsfWriter(IUnknown* outer, HRESULT* hr);

  DECLARE_IUNKNOWN
  HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override;

  HRESULT ConfigureFilterUsingProfileId(DWORD) override { return E_NOTIMPL; }
  HRESULT GetCurrentProfileId(DWORD*) override { return E_NOTIMPL; }
  HRESULT ConfigureFilterUsingProfileGuid(REFGUID) override { return E_NOTIMPL; }
  HRESULT GetCurrentProfileGuid(GUID*) override { return E_NOTIMPL; }
  HRESULT ConfigureFilterUsingProfile(IWMProfile* profile) override;
  HRESULT GetCurrentProfile(IWMProfile** profile) override;
  HRESULT SetIndexMode(BOOL index) override;
  HRESULT GetIndexMode(BOOL* index) override;

  bool AcceptsInput(const CMediaType& mt) override;

 protected:
  const char* ContainerFormat() override { return "asf"; }
  // The profile stream of the input's major type decides the encoding.
  vs::mux::StreamEncoder* AddStream(vs::mux::MediaOutput* output, const CMediaType& input, HRESULT* hr) override;

 private:
  // The profile stream for an input of this major type (the default profile
  // when none was configured).
  bool StreamFor(const GUID& major, StreamSettings* settings);

  ComPtr<IWMProfile> profile_;
  BOOL index_mode_ = TRUE;
};

void RegisterAsfWriter();

}  // namespace vs::wmf
