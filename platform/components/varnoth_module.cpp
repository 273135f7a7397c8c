// VarnothEncoders.so: the in-process server of the filters the output
// chains create by class identifier: H.264 and AAC for MP4, MP3 and the FLV
// writer for FLV, the subtitle renderer, and the MOV/MP4 source the
// transcoders name for the QuickTime family of extensions.
#include "com/server.h"
#include "components/aac_encoder.h"
#include "components/avc_encoder.h"
#include "components/direct_vob_sub.h"
#include "components/flv_writer.h"
#include "components/lame_encoder.h"
#include "components/mov_source.h"

namespace {

// The registration script of one in-process filter class.
#define FILTER_CLASS_SCRIPT(name)               \
  "\nHKCR\n"                                    \
  "{\n"                                         \
  "  NoRemove CLSID\n"                          \
  "  {\n"                                       \
  "    ForceRemove %CLSID% = s '" name "'\n"    \
  "    {\n"                                     \
  "      InprocServer32 = s '%MODULE%'\n"       \
  "      {\n"                                   \
  "        val ThreadingModel = s 'Both'\n"     \
  "      }\n"                                   \
  "    }\n"                                     \
  "  }\n"                                       \
  "}\n"

const vs::ClassEntry kClasses[] = {
    {CLSID_VarnothAvcEncoder, &vs::components::CVarnothAvcEncoder::Create,
     FILTER_CLASS_SCRIPT("Varnoth AVC Encoder")},
    {CLSID_VarnothAacEncoder, &vs::components::CVarnothAacEncoder::Create,
     FILTER_CLASS_SCRIPT("Varnoth AAC Encoder")},
    {CLSID_LameAudioEncoder, &vs::components::CLameAudioEncoder::Create,
     FILTER_CLASS_SCRIPT("LAME Audio Encoder")},
    {CLSID_FlvWriter, &vs::components::CFlvWriter::Create,
     FILTER_CLASS_SCRIPT("FLV Writer")},
    {CLSID_DirectVobSub, &vs::components::CDirectVobSub::Create,
     FILTER_CLASS_SCRIPT("DirectVobSub")},
    {CLSID_MovMp4Source, &vs::components::CreateMovMp4Source,
     FILTER_CLASS_SCRIPT("MOV/MP4 Source")},
};

vs::ComServer g_server(kClasses);

}  // namespace

VS_COM_SERVER_ENTRY_POINTS(g_server)
