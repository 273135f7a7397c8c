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
#define FILTER_CLASS_SCRIPT(clsid, name)        \
  "\nHKCR\n"                                    \
  "{\n"                                         \
  "  NoRemove CLSID\n"                          \
  "  {\n"                                       \
  "    ForceRemove " clsid " = s '" name "'\n"  \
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
     FILTER_CLASS_SCRIPT("{BBED0DC6-1032-47B9-8F4D-70C5B17196EE}", "Varnoth AVC Encoder")},
    {CLSID_VarnothAacEncoder, &vs::components::CVarnothAacEncoder::Create,
     FILTER_CLASS_SCRIPT("{EB48CBFD-41F4-497C-BFAE-4AF111B1FA80}", "Varnoth AAC Encoder")},
    {CLSID_LameAudioEncoder, &vs::components::CLameAudioEncoder::Create,
     FILTER_CLASS_SCRIPT("{B8D27088-FF5F-4B7C-98DC-0E91A1696286}", "LAME Audio Encoder")},
    {CLSID_FlvWriter, &vs::components::CFlvWriter::Create,
     FILTER_CLASS_SCRIPT("{60739E80-7B91-40C6-BC96-9DB41501E087}", "FLV Writer")},
    {CLSID_DirectVobSub, &vs::components::CDirectVobSub::Create,
     FILTER_CLASS_SCRIPT("{93A22E7A-5091-45EF-BA61-6DA26156A5D0}", "DirectVobSub")},
    {CLSID_MovMp4Source, &vs::components::CreateMovMp4Source,
     FILTER_CLASS_SCRIPT("{A1D7B242-1D47-4578-A125-62BB3DA073DB}", "MOV/MP4 Source")},
};

vs::ComServer g_server(kClasses);

}  // namespace

VS_COM_SERVER_ENTRY_POINTS(g_server)
