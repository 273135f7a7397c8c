// VarnothEncoders.so: the in-process server of the filters the output
// chains create by class identifier: H.264 and AAC for MP4, MP3 and the FLV
// writer for FLV, and the subtitle renderer.
#include "com/server.h"
#include "components/aac_encoder.h"
#include "components/avc_encoder.h"
#include "components/direct_vob_sub.h"
#include "components/flv_writer.h"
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

constexpr char kFlvWriterScript[] = R"(
HKCR
{
  NoRemove CLSID
  {
    ForceRemove {60739E80-7B91-40C6-BC96-9DB41501E087} = s 'FLV Writer'
    {
      InprocServer32 = s '%MODULE%'
      {
        val ThreadingModel = s 'Both'
      }
    }
  }
}
)";

constexpr char kDirectVobSubScript[] = R"(
HKCR
{
  NoRemove CLSID
  {
    ForceRemove {93A22E7A-5091-45EF-BA61-6DA26156A5D0} = s 'DirectVobSub'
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
    {CLSID_FlvWriter, &vs::components::CFlvWriter::Create, kFlvWriterScript},
    {CLSID_DirectVobSub, &vs::components::CDirectVobSub::Create, kDirectVobSubScript},
};

vs::ComServer g_server(kClasses);

}  // namespace

VS_COM_SERVER_ENTRY_POINTS(g_server)
