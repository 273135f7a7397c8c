// Identities of the engine's component server: its type library, its seven
// classes and their interfaces.
#pragma once
#include "com/guid.h"

// The type library VIDRUNELib, version 1.0, locale 0x409.
constexpr GUID LIBID_VIDRUNELib = MakeGuid("{D0A19C7D-C7C4-47B9-8426-D2BC289624D5}");
constexpr WORD kVidruneLibMajor = 1;
constexpr WORD kVidruneLibMinor = 0;
constexpr LCID kVidruneLibLocale = 0x409;

constexpr CLSID CLSID_TimelineEditor = MakeGuid("{0F73B161-9CFD-45F2-8181-51B0919E68CE}");
constexpr CLSID CLSID_WMVTranscoding = MakeGuid("{C9785F4C-1642-4219-A782-B0788C190B9C}");
constexpr CLSID CLSID_MMPlayer = MakeGuid("{0DD26E58-B657-4497-93F1-03D6167A32B7}");
constexpr CLSID CLSID_MMUtil = MakeGuid("{1EEBC41E-236C-45C9-86A0-08FB6EB75239}");
constexpr CLSID CLSID_MediaAnalysis = MakeGuid("{4A24F286-D45F-4007-98D4-F416A07638A8}");
constexpr CLSID CLSID_FLVTranscoding = MakeGuid("{11266136-5C34-4ECA-8BE6-C74CA7243430}");
constexpr CLSID CLSID_MP4Transcoding = MakeGuid("{89B8BBC4-729C-4F20-BF2A-6124EB7545FC}");

constexpr IID IID_ITimelineEditor = MakeGuid("{26DE99E2-28C2-48E8-AB98-645898B32C88}");
constexpr IID IID_IWMVTranscoding = MakeGuid("{0A2C2A5F-FFAB-4DEF-B698-0468FBBD391A}");
constexpr IID IID_IMMPlayer = MakeGuid("{58DD3033-250E-4FC0-8904-DAE466FED60C}");
constexpr IID IID_IMMUtil = MakeGuid("{BC15A0BA-6F54-450D-BA76-3B0C892C185A}");
constexpr IID IID_IMediaAnalysis = MakeGuid("{0DEFEA8B-6795-408B-957F-84D0CD646C04}");
constexpr IID IID_IFLVTranscoding = MakeGuid("{497A1DBA-82F4-44B8-B683-1CDDDAF16A3A}");
constexpr IID IID_IMP4Transcoding = MakeGuid("{09D9DBCA-CA8A-422C-804D-3F6B787F5A80}");

// The ProgIDs are "Vidrune.<name>" and "Vidrune.<name>.1"; the class table
// of the server lists the classes in this order.
struct VidruneClass {
  const char* name;  // "TimelineEditor"
  CLSID clsid;
  IID iid;
  const char* interface_name;  // "ITimelineEditor"
};
inline constexpr VidruneClass kVidruneClasses[] = {
    {"TimelineEditor", CLSID_TimelineEditor, IID_ITimelineEditor, "ITimelineEditor"},
    {"WMVTranscoding", CLSID_WMVTranscoding, IID_IWMVTranscoding, "IWMVTranscoding"},
    {"MMPlayer", CLSID_MMPlayer, IID_IMMPlayer, "IMMPlayer"},
    {"MMUtil", CLSID_MMUtil, IID_IMMUtil, "IMMUtil"},
    {"MediaAnalysis", CLSID_MediaAnalysis, IID_IMediaAnalysis, "IMediaAnalysis"},
    {"FLVTranscoding", CLSID_FLVTranscoding, IID_IFLVTranscoding, "IFLVTranscoding"},
    {"MP4Transcoding", CLSID_MP4Transcoding, IID_IMP4Transcoding, "IMP4Transcoding"},
};

// The message the engine posts (lParam 0) to the window given to SetMediaEvent
// for each graph event (WM_USER + 1000).
constexpr UINT WM_ENGINE_GRAPH_EVENT = 0x400 + 1000;

// The engine's status word (GraphState): the last graph outcome.
constexpr LONG ENGINE_STATUS_IDLE = 256;
constexpr LONG ENGINE_STATUS_COMPLETE = 512;
constexpr LONG ENGINE_STATUS_USER_ABORT = 768;
constexpr LONG ENGINE_STATUS_ERROR_ABORT = 1024;

// The media analysis' MediaType: which streams the file holds.
constexpr LONG kMediaTypeVideoAudio = 0;
constexpr LONG kMediaTypeVideoOnly = 1;
constexpr LONG kMediaTypeAudioOnly = 2;
