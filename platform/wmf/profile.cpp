// A profile: the list of streams a Windows Media file will carry.
#include <vector>

#include "com/object.h"
#include "com/ptr.h"
#include "wmf/profile.h"
#include "wmf/stream_config.h"

namespace vs::wmf {

namespace {
class CWMProfile : public IWMProfile {
 public:
  using Interfaces = InterfaceList<IWMProfile>;

  void SetVersion(WMT_VERSION version) { version_ = version; }

  HRESULT GetVersion(WMT_VERSION* version) override {
    if (!version) return E_POINTER;
    *version = version_;
    return S_OK;
  }
  HRESULT GetStreamCount(DWORD* count) override {
    if (!count) return E_POINTER;
    *count = static_cast<DWORD>(streams_.size());
    return S_OK;
  }
  // Hands out the profile's own object with a reference for the caller, so changes made through it
  // show up in the profile.
  HRESULT GetStream(DWORD index, IWMStreamConfig** stream) override {
    if (!stream) return E_POINTER;
    *stream = nullptr;
    if (index >= streams_.size()) return E_INVALIDARG;
    *stream = streams_[index].Get();
    (*stream)->AddRef();
    return S_OK;
  }
  // The new stream does not belong to the profile until it is passed to AddStream.
  HRESULT CreateNewStream(REFGUID type, IWMStreamConfig** stream) override {
    return CWMStreamConfig::Create(type, stream);
  }
  HRESULT AddStream(IWMStreamConfig* stream) override {
    if (!stream) return E_POINTER;
    // The profile keeps a copy, so later changes to the caller's object do not reach it. Clone
    // also refuses streams that are not CWMStreamConfig objects.
    ComPtr<IWMStreamConfig> copy;
    HRESULT hr = CWMStreamConfig::Clone(stream, copy.Put());
    if (FAILED(hr)) return hr;
    WORD number = 0;
    copy->GetStreamNumber(&number);
    for (const auto& existing : streams_) {
      WORD used = 0;
      existing->GetStreamNumber(&used);
      // Zero stands for a number not chosen yet and is exempt from the check; any other number may
      // occur once per profile.
      if (number != 0 && used == number) return E_INVALIDARG;
    }
    if (number == 0) copy->SetStreamNumber(static_cast<WORD>(streams_.size() + 1));
    streams_.push_back(std::move(copy));
    return S_OK;
  }

 private:
  WMT_VERSION version_ = WMT_VER_9_0;
  std::vector<ComPtr<IWMStreamConfig>> streams_;
};
}  // namespace

HRESULT CreateProfile(WMT_VERSION version, IWMProfile** profile) {
  if (!profile) return E_POINTER;
  ComPtr<IWMProfile> created;
  HRESULT hr = MakeObject<CWMProfile>(created.Put());
  if (FAILED(hr)) return hr;
  // The object was created as a CWMProfile just above, so the downcast holds. SetVersion is not
  // part of the interface.
  static_cast<CWMProfile*>(created.Get())->SetVersion(version);
  *profile = created.Detach();
  return S_OK;
}

}  // namespace vs::wmf
