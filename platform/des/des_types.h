// Identities and plain types of the editing services: node kinds, class
// identifiers, property records and stretch modes.
#pragma once
#include "com/dispatch.h"

// Kind of a timeline node, as CreateEmptyNode takes it.
enum TIMELINE_MAJOR_TYPE : LONG {
  TIMELINE_MAJOR_TYPE_COMPOSITE = 1,
  TIMELINE_MAJOR_TYPE_TRACK = 2,
  TIMELINE_MAJOR_TYPE_SOURCE = 4,
  TIMELINE_MAJOR_TYPE_TRANSITION = 8,
  TIMELINE_MAJOR_TYPE_EFFECT = 16,
  TIMELINE_MAJOR_TYPE_GROUP = 128,
};

// How a source is fitted into the group's frame.
constexpr int RESIZEF_STRETCH = 0;
constexpr int RESIZEF_CROP = 1;
constexpr int RESIZEF_PRESERVEASPECTRATIO = 2;              // letterbox with black bars
constexpr int RESIZEF_PRESERVEASPECTRATIO_NOLETTERBOX = 3;  // fill the frame, crop the overflow

// One named property of a property setter...
struct DEXTER_PARAM {
  BSTR Name;
  DISPID dispID;
  LONG nValues;
};
// ...and one of its values: v from time rt (relative to the object's start),
// reached by a jump (0) or by linear interpolation from the previous value (1).
constexpr DWORD DEXTERF_JUMP = 0;
constexpr DWORD DEXTERF_INTERPOLATE = 1;
struct DEXTER_VALUE {
  VARIANT v;
  REFERENCE_TIME rt;
  DWORD dwInterp;
};

constexpr CLSID CLSID_AMTimeline = MakeGuid("{78530B75-61F9-11D2-8CAD-00A024580902}");
constexpr CLSID CLSID_RenderEngine = MakeGuid("{64D8A8E0-80A2-11D2-8CF3-00A0C9441E20}");
constexpr CLSID CLSID_PropertySetter = MakeGuid("{ADF95821-DED7-11D2-ACBE-0080C75E246E}");
constexpr CLSID CLSID_ColorSource = MakeGuid("{0CFDD070-581A-11D2-9EE6-006008039E37}");
constexpr CLSID CLSID_AudMixer = MakeGuid("{036A9790-C153-11D2-9EF7-006008039E37}");
// The resizer a render engine may be told to use when it scales sources.
constexpr CLSID CLSID_DefaultResizer = MakeGuid("{F97B8A60-31AD-11CF-B2DE-00DD01101B85}");

// Frames per second of a group whose rate was never set or is not positive.
constexpr double kDefaultGroupFps = 15.0;
