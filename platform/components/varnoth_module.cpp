// VarnothEncoders.so: the in-process server of the encoder filters the
// output chains create by class identifier: H.264 and AAC for MP4, MP3 for
// FLV.
#include "com/server.h"
#include "components/aac_encoder.h"
#include "components/avc_encoder.h"
#include "components/lame_encoder.h"

namespace {

constexpr char kAvcScript[] = R"(
HKCR
{
  NoRemove CLSID
  {
    ForceRemove {BBED0DC6-1032-47B9-8F4D-70C5B17196EE} = s 'Varnoth AVC Encoder'
    {
      InprocServer32 = s '%MODULE%'
      {
        val ThreadingModel = s 'Both'
      }
    }
  }
}
)";

constexpr char kAacScript[] = R"(
HKCR
{
  NoRemove CLSID
  {
    ForceRemove {EB48CBFD-41F4-497C-BFAE-4AF111B1FA80} = s 'Varnoth AAC Encoder'
    {
      InprocServer32 = s '%MODULE%'
      {
        val ThreadingModel = s 'Both'
      }
    }
  }
}
)";

constexpr char kLameScript[] = R"(
HKCR
{
  NoRemove CLSID
  {
    ForceRemove {B8D27088-FF5F-4B7C-98DC-0E91A1696286} = s 'LAME Audio Encoder'
    {
      InprocServer32 = s '%MODULE%'
      {
        val ThreadingModel = s 'Both'
      }
    }
  }
}
)";

const vs::ClassEntry kClasses[] = {
    {CLSID_VarnothAvcEncoder, &vs::components::CVarnothAvcEncoder::Create, kAvcScript},
    {CLSID_VarnothAacEncoder, &vs::components::CVarnothAacEncoder::Create, kAacScript},
    {CLSID_LameAudioEncoder, &vs::components::CLameAudioEncoder::Create, kLameScript},
};

vs::ComServer g_server(kClasses);

}  // namespace

VS_COM_SERVER_ENTRY_POINTS(g_server)
