// Late-bound calls into the engine's classes, as a scripting client makes them.
#include <set>
#include <string>
#include <vector>

#include "com/creation.h"
#include "com/ptr.h"
#include "com/typeinfo.h"
#include "interfaces/all.h"
#include "late_bound.h"
#include "registered_engine.h"

namespace {

// Drives the engine's classes through IDispatch: names are turned into DISPIDs, DISPIDs are
// invoked with loosely typed arguments, and the answers are compared with fixed numbers or with
// the same object's vtable. The tests make their own objects after the base SetUp has registered
// the module, so no object state passes from one test to another. The literal DISPIDs are the
// contract under test; renumbering a member breaks the tests that call it by number.
class EngineDispatch : public RegisteredEngine {
 protected:
  // Uses EXPECT because a gtest ASSERT cannot leave a function that returns a value. A failed
  // creation is therefore recorded, and the caller still goes on with the pointer it gets back.
  ComPtr<IDispatch> Create(const CLSID& clsid) {
    ComPtr<IDispatch> object;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IDispatch, object.PutVoid()), S_OK);
    return object;
  }

  // GetIDsOfNames takes pointers to writable wide text, so the name is converted into a local
  // string that outlives the call. One name is passed, so one DISPID is written.
  static HRESULT IdOf(IDispatch* object, const char* name, DISPID* id) {
    std::u16string wide = vs::Utf8ToUtf16(name);
    LPOLESTR names[] = {wide.data()};
    return object->GetIDsOfNames(GUID_NULL, names, 1, LOCALE_USER_DEFAULT, id);
  }

  // Arguments in call order.
  static HRESULT Call(IDispatch* object, DISPID id, WORD flags, std::vector<vs::Variant> args, VARIANT* result) {
    // The result may be null, which is how the property puts below call it.
    return LateBound::InvokeId(object, id, flags, std::move(args), result);
  }
};

// The numbers belong to one class each: OpenFile is 1 on CLSID_MediaAnalysis but 36 on
// CLSID_MMPlayer, and AddVideoSourceFile is 44 on the editor but 6 on CLSID_WMVTranscoding. That
// is why a row carries its class and the loop creates an object for it.
TEST_F(EngineDispatch, NamesResolveToTheirDispidsWithoutCase) {
  struct Case {
    CLSID clsid;
    const char* name;
    DISPID id;
  } cases[] = {
      {CLSID_TimelineEditor, "Run", 4},
      {CLSID_TimelineEditor, "run", 4},
      {CLSID_TimelineEditor, "InitSetting", 1},
      {CLSID_TimelineEditor, "DURATION", 20},
      {CLSID_TimelineEditor, "Volume", 23},
      {CLSID_TimelineEditor, "AddVideoSourceFile", 44},
      {CLSID_TimelineEditor, "addtransition", 52},
      {CLSID_TimelineEditor, "AddGlyphora", 62},
      {CLSID_TimelineEditor, "SetMP4Encoding", 64},
      {CLSID_TimelineEditor, "PV_OPEN", 65},
      {CLSID_TimelineEditor, "UpdateStatus", 80},
      {CLSID_TimelineEditor, "pv_DisableOverlay", 82},
      {CLSID_MediaAnalysis, "OpenFile", 1},
      {CLSID_MediaAnalysis, "playtime", 14},
      {CLSID_MMUtil, "DisplayThumbnail", 4},
      {CLSID_MMUtil, "IsEnableSeeking", 5},
      {CLSID_MMPlayer, "SoundOff", 25},
      {CLSID_MMPlayer, "OpenFile", 36},
      {CLSID_WMVTranscoding, "SetWMVEncoding", 4},
      {CLSID_WMVTranscoding, "AddVideoSourceFile", 6},
      {CLSID_WMVTranscoding, "SetLOGOAlpha", 31},
      {CLSID_FLVTranscoding, "SetFLVEncoding", 4},
      {CLSID_FLVTranscoding, "ResizeVideoHeight", 28},
      {CLSID_MP4Transcoding, "GrabMP4SingleFrame", 30},
      {CLSID_MP4Transcoding, "VideoLevelIdc", 35},
      {CLSID_MP4Transcoding, "SetLOGOAlpha", 38},
  };
  for (const auto& c : cases) {
    ComPtr<IDispatch> object = Create(c.clsid);
    // Reset for each row, so a number left by the row before cannot satisfy the check.
    DISPID id = 0;
    EXPECT_EQ(IdOf(object.Get(), c.name, &id), S_OK) << c.name;
    EXPECT_EQ(id, c.id) << c.name;
  }
  ComPtr<IDispatch> editor = Create(CLSID_TimelineEditor);
  DISPID id = 0;
  EXPECT_EQ(IdOf(editor.Get(), "NoSuchMember", &id), DISP_E_UNKNOWNNAME);
  // The id went in as 0, so finding DISPID_UNKNOWN shows that a failed lookup also overwrites the
  // output.
  EXPECT_EQ(id, DISPID_UNKNOWN);
  // The transcoders' interfaces do not share the editor's members.
  ComPtr<IDispatch> flv = Create(CLSID_FLVTranscoding);
  EXPECT_EQ(IdOf(flv.Get(), "SetLOGO", &id), DISP_E_UNKNOWNNAME);
}

TEST_F(EngineDispatch, InvokeConvertsArgumentsAndMatchesTheVtable) {
  ComPtr<ITimelineEditor> editor;
  ASSERT_EQ(vs::CreateInstance(CLSID_TimelineEditor, editor.Put()), S_OK);
  // The same object seen through its IDispatch base. This pointer holds no reference of its own
  // and is good only while editor lives. A value put through one side and read through the other
  // shows that both reach the same state.
  IDispatch* late = editor.Get();
  vs::Variant result;

  // Text to a long property, then read back both ways.
  ASSERT_EQ(Call(late, 28, DISPATCH_PROPERTYPUT, {vs::Variant::Utf8("640")}, nullptr), S_OK);
  LONG width = 0;
  ASSERT_EQ(editor->get_VideoWidth(&width), S_OK);
  EXPECT_EQ(width, 640);
  // The result has the property's own type, VT_I4, and not the text type that was put.
  ASSERT_EQ(Call(late, 28, DISPATCH_PROPERTYGET, {}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_I4);
  EXPECT_EQ(result.lVal, 640);

  // A whole number to a double property.
  ASSERT_EQ(Call(late, 33, DISPATCH_PROPERTYPUT, {vs::Variant::I4(25)}, nullptr), S_OK);
  DOUBLE rate = 0;
  ASSERT_EQ(editor->get_FrameRate(&rate), S_OK);
  EXPECT_DOUBLE_EQ(rate, 25.0);

  // The rounding of the resize properties, through the late-bound path.
  ASSERT_EQ(Call(late, 60, DISPATCH_PROPERTYPUT, {vs::Variant::R8(322.0)}, nullptr), S_OK);
  // The setter keeps a smaller number than it is given: 322 reads back as 320 and 241 as 240. The
  // width goes in as a double, so it is converted to a long on the way to the rounding.
  ASSERT_EQ(Call(late, 61, DISPATCH_PROPERTYPUT, {vs::Variant::I4(241)}, nullptr), S_OK);
  LONG resized = 0;
  editor->get_ResizeVideoWidth(&resized);
  EXPECT_EQ(resized, 320);
  // Reuses the variable that still holds 320, so a read that wrote nothing would fail the
  // comparison with 240.
  editor->get_ResizeVideoHeight(&resized);
  EXPECT_EQ(resized, 240);

  // DISPID 4 answers exactly as the vtable's Run does.
  INT by_vtable = -7;
  ASSERT_EQ(editor->Run(&by_vtable), S_OK);
  ASSERT_EQ(Call(late, 4, DISPATCH_METHOD, {}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_I4);
  EXPECT_EQ(result.lVal, by_vtable);
  LONG state = 0;
  // DISPID 22 is GraphState. Both Run calls went to this one object, and the idle state shows that
  // neither started anything, so their answers can be compared.
  ASSERT_EQ(Call(late, 22, DISPATCH_PROPERTYGET, {}, &result), S_OK);
  ASSERT_EQ(editor->get_GraphState(&state), S_OK);
  EXPECT_EQ(result.lVal, state);
  EXPECT_EQ(state, ENGINE_STATUS_IDLE);

  // Bit rates in kbit/s round-trip.
  ASSERT_EQ(Call(late, 32, DISPATCH_PROPERTYPUT, {vs::Variant::Utf8("2000")}, nullptr), S_OK);
  ASSERT_EQ(Call(late, 32, DISPATCH_PROPERTYGET, {}, &result), S_OK);
  EXPECT_EQ(result.lVal, 2000);
}

TEST_F(EngineDispatch, FailuresGiveThePlatformCodes) {
  ComPtr<IDispatch> editor = Create(CLSID_TimelineEditor);
  vs::Variant result;
  // One row is one rejected call. DISPID 20 can be read, so its put failing with
  // DISP_E_MEMBERNOTFOUND shows that the number and the flags are matched together. 1e12 is a
  // number but lies above 2147483647, the largest long, hence overflow and not a type mismatch.
  // The malformed identity comes with the full nine arguments, so the count passes and only the
  // conversion can fail.
  struct Case {
    const char* what;
    DISPID id;
    WORD flags;
    std::vector<vs::Variant> args;
    HRESULT expected;
  } cases[] = {
      {"Run with an argument", 4, DISPATCH_METHOD, {vs::Variant::I4(1)}, DISP_E_BADPARAMCOUNT},
      {"SetAbsolutePosition with one of two", 11, DISPATCH_METHOD, {vs::Variant::I4(1)}, DISP_E_BADPARAMCOUNT},
      {"unknown DISPID", 500, DISPATCH_METHOD, {}, DISP_E_MEMBERNOTFOUND},
      {"put of a read-only property", 20, DISPATCH_PROPERTYPUT, {vs::Variant::I4(1)}, DISP_E_MEMBERNOTFOUND},
      {"text that is no number", 28, DISPATCH_PROPERTYPUT, {vs::Variant::Utf8("wide")}, DISP_E_TYPEMISMATCH},
      {"number beyond a long", 28, DISPATCH_PROPERTYPUT, {vs::Variant::R8(1e12)}, DISP_E_OVERFLOW},
      {"malformed class identity", 52, DISPATCH_METHOD,
       {vs::Variant::I4(0), vs::Variant::I4(0), vs::Variant::I4(1), vs::Variant::I4(2), vs::Variant::I4(0),
        vs::Variant::I4(1000), vs::Variant::Utf8("{not a guid}"), vs::Variant::Utf8("Fade"), vs::Variant::R8(0)},
       DISP_E_TYPEMISMATCH},
  };
  // The rows share one editor, and the valid call after them uses it too, so a rejected call must
  // leave the object usable.
  for (auto& c : cases) EXPECT_EQ(Call(editor.Get(), c.id, c.flags, c.args, &result), c.expected) << c.what;
  // A class identity given as text reaches the method.
  EXPECT_EQ(Call(editor.Get(), 52, DISPATCH_METHOD,
                 {vs::Variant::I4(0), vs::Variant::I4(0), vs::Variant::I4(1), vs::Variant::I4(2), vs::Variant::I4(0),
                  vs::Variant::I4(1000), vs::Variant::Utf8("{16B280C5-EE70-11D1-9066-00C04FD9189D}"),
                  vs::Variant::Utf8("Fade"), vs::Variant::R8(0)},
                 &result),
            S_OK);
  // Only the type is checked. S_OK says the arguments were converted and the method was entered;
  // whether it added a transition is its own answer, in the value.
  EXPECT_EQ(result.vt, VT_I4);
}

TEST_F(EngineDispatch, TypeInformationCarriesTheHelpStrings) {
  ComPtr<IDispatch> editor = Create(CLSID_TimelineEditor);
  UINT count = 0;
  ASSERT_EQ(editor->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 1u);
  ComPtr<ITypeInfo> info;
  // Index 0 is the only one there is, as the count of 1 says.
  ASSERT_EQ(editor->GetTypeInfo(0, 0, info.Put()), S_OK);
  struct Case {
    DISPID id;
    const char* doc;
  } cases[] = {{MEMBERID_NIL, "ITimelineEditor Interface"},
               {1, "method InitSetting"},
               {20, "property Duration"},
               {65, "method pv_Open"}};
  // MEMBERID_NIL asks for the text of the interface itself, the other rows for that of one member.
  // The nulls skip the name, help context and help file.
  for (const auto& c : cases) {
    vs::Bstr doc;
    ASSERT_EQ(info->GetDocumentation(c.id, nullptr, doc.Put(), nullptr, nullptr), S_OK);
    EXPECT_EQ(doc.Utf8(), c.doc);
  }
}

// A fresh preview answers "nothing open" where it needs its graph.
TEST_F(EngineDispatch, PreviewMembersAnswerNothingOpen) {
  ComPtr<ITimelineEditor> editor;
  ASSERT_EQ(vs::CreateInstance(CLSID_TimelineEditor, editor.Put()), S_OK);
  LONG value = 0;
  // The preview members give this code as the HRESULT itself, whereas the editor's Run returns
  // S_OK and puts its answer in an output value.
  EXPECT_EQ(editor->pv_Run(), kPreviewNotOpen);
  EXPECT_EQ(editor->pv_GetCurPosition(&value), kPreviewNotOpen);
  EXPECT_EQ(editor->pv_SetPosition(0), kPreviewNotOpen);
  // Closing and updating the status succeed with nothing open, so a client may call them at any
  // time.
  EXPECT_EQ(editor->pv_Close(), S_OK);
  EXPECT_EQ(editor->UpdateStatus(), S_OK);
  EXPECT_EQ(editor->pv_GetPeriod(&value), S_OK);
  EXPECT_EQ(value, 0);
  // A non-null marker that is never dereferenced. Had it started as null, the last check would
  // pass even if the method wrote nothing.
  IUnknown* events = reinterpret_cast<IUnknown*>(0x1);
  EXPECT_EQ(editor->pv_GetEventPtr(&events), S_OK);
  EXPECT_EQ(events, nullptr);
}

// Every member of the editor's interface answers by name, with its arguments
// converted from what a scripting client passes: "i" whole numbers, "d"
// numbers with a fraction, "s" texts, "g" a class identity as text.
TEST_F(EngineDispatch, EveryEditorMemberIsReachableByName) {
  // One row is one vtable entry, so a property that can be read and written has two rows with the
  // same name and DISPID.
  struct Member {
    const char* name;
    char kind;  // M method, G property get, P property put
    // One letter per input argument, in call order: "siii" is a text and three whole numbers.
    // Output values are left out, so pv_GetCurPosition has none here although its vtable form
    // takes a pointer.
    const char* arguments;
  } members[] = {
      {"InitSetting", 'M', ""},
      {"SetMediaEvent", 'M', "i"},
      {"HandleMediaEvent", 'M', "i"},
      {"Run", 'M', ""},
      {"Pause", 'M', ""},
      {"Stop", 'M', ""},
      {"SetWMVEncoding", 'M', ""},
      {"SetPreview", 'M', ""},
      {"SetTimeline", 'M', ""},
      {"ReleaseTimeline", 'M', ""},
      {"SetAbsolutePosition", 'M', "ii"},
      {"SetVideoSrcPos", 'M', "iiii"},
      {"SetVideoDestPos", 'M', "iiii"},
      {"SetVideoWnd", 'M', "i"},
      {"SetVidWndPosition", 'M', "iiii"},
      {"SetWindowPosition", 'M', "iiii"},
      {"GetFrameStepInterface", 'M', ""},
      {"StepOneFrame", 'M', ""},
      {"StepFrames", 'M', "i"},
      {"Duration", 'G', ""},
      {"CurrentPosition", 'G', ""},
      {"GraphState", 'G', ""},
      {"Volume", 'G', ""},
      {"Volume", 'P', "i"},
      {"Balance", 'G', ""},
      {"Balance", 'P', "i"},
      {"SoundOn", 'M', ""},
      {"SpeedRate", 'G', ""},
      {"SpeedRate", 'P', "d"},
      {"SetVideoAutoShow", 'M', "i"},
      {"VideoWidth", 'G', ""},
      {"VideoWidth", 'P', "i"},
      {"VideoHeight", 'G', ""},
      {"VideoHeight", 'P', "i"},
      {"MediaType", 'G', ""},
      {"MediaType", 'P', "i"},
      {"AudioKBitrate", 'G', ""},
      {"AudioKBitrate", 'P', "i"},
      {"VideoKBitrate", 'G', ""},
      {"VideoKBitrate", 'P', "i"},
      {"FrameRate", 'G', ""},
      {"FrameRate", 'P', "d"},
      {"SamplesPerSec", 'G', ""},
      {"SamplesPerSec", 'P', "i"},
      {"Channels", 'G', ""},
      {"Channels", 'P', "i"},
      {"BitsPerSample", 'G', ""},
      {"BitsPerSample", 'P', "i"},
      {"SecondsPerKeyframe", 'G', ""},
      {"SecondsPerKeyframe", 'P', "i"},
      {"VideoDecoder", 'G', ""},
      {"VideoDecoder", 'P', "i"},
      {"AudioDecoder", 'G', ""},
      {"AudioDecoder", 'P', "i"},
      {"FileSize", 'G', ""},
      {"FileSize", 'P', "i"},
      {"MediaFormat", 'G', ""},
      {"MediaFormat", 'P', "i"},
      {"PlayTime", 'G', ""},
      {"PlayTime", 'P', "i"},
      {"SetVideoEncoder", 'M', "s"},
      {"AddVideoSourceFile", 'M', "siiiiiiiii"},
      {"AddAudioSourceFile", 'M', "siiiiiii"},
      {"InitEncoding", 'M', "sdiiiiii"},
      {"EditVideoSourceFile", 'M', "siiiiiiiii"},
      {"EditAudioSourceFile", 'M', "siiiiiii"},
      {"DeleteVideoSourceFile", 'M', "iii"},
      {"DeleteAudioSourceFile", 'M', "iii"},
      {"DeleteTimelineParam", 'M', ""},
      {"AddTransition", 'M', "iiiiiigsd"},
      {"AddPIP", 'M', "iiiiiiiiiiiiii"},
      {"AddEffect", 'M', "iiiiiiiisiddddd"},
      {"DeleteTransition", 'M', "i"},
      {"DeleteEffect", 'M', "i"},
      {"PreviewMode", 'G', ""},
      {"PreviewMode", 'P', "i"},
      {"SoundOff", 'M', ""},
      {"TotalPlayTime", 'G', ""},
      {"TotalPlayTime", 'P', "i"},
      {"ResizeVideoWidth", 'G', ""},
      {"ResizeVideoWidth", 'P', "i"},
      {"ResizeVideoHeight", 'G', ""},
      {"ResizeVideoHeight", 'P', "i"},
      {"AddGlyphora", 'M', "iiiiiisiiiiiiiiiiiis"},
      {"DeleteGlyphora", 'M', "i"},
      {"SetMP4Encoding", 'M', ""},
      {"pv_Open", 'M', "siii"},
      {"pv_Run", 'M', ""},
      {"pv_Pause", 'M', ""},
      {"pv_Stop", 'M', ""},
      {"pv_SetWndPosition", 'M', "iiii"},
      {"pv_GetCurPosition", 'M', ""},
      {"pv_SetPosition", 'M', "i"},
      {"pv_Close", 'M', ""},
      {"pv_GetVolume", 'M', ""},
      {"pv_SetVolume", 'M', "i"},
      {"pv_SetVisible", 'M', "i"},
      {"pv_GetEventPtr", 'M', ""},
      {"pv_GetDuration", 'M', ""},
      {"pv_SetPeriod", 'M', "ii"},
      {"pv_GetPeriod", 'M', ""},
      {"UpdateStatus", 'M', ""},
      {"pv_RemoveVSFilter", 'M', "i"},
      {"pv_DisableOverlay", 'M', "i"},
  };
  // The rows run in table order on this one editor, so what a member leaves behind is seen by the
  // rows after it. pv_Open is expected to fail too, which keeps the preview closed for the pv_
  // rows that follow.
  ComPtr<IDispatch> editor = Create(CLSID_TimelineEditor);
  // The members that need an open single-file preview answer -1 without one.
  const std::set<std::string> need_preview = {"pv_Run", "pv_Pause", "pv_Stop", "pv_SetWndPosition",
                                              "pv_GetCurPosition", "pv_SetPosition", "pv_SetVisible",
                                              "pv_GetDuration", "pv_Open"};
  for (const Member& m : members) {
    // The checks below carry no message, so this trace is what names the member when one fails.
    SCOPED_TRACE(m.name);
    DISPID id = DISPID_UNKNOWN;
    ASSERT_EQ(IdOf(editor.Get(), m.name, &id), S_OK);
    std::vector<vs::Variant> args;
    for (const char* a = m.arguments; *a; ++a) {
      // There is no default case: an unknown letter adds no argument, and the call then arrives
      // with too few. A new letter in the table needs a case here.
      switch (*a) {
        case 'i': args.push_back(vs::Variant::I4(0)); break;
        case 'd': args.push_back(vs::Variant::R8(0.0)); break;
        case 's': args.push_back(vs::Variant::Utf8("")); break;
        case 'g': args.push_back(vs::Variant::Utf8("{16B280C5-EE70-11D1-9066-00C04FD9189D}")); break;
      }
    }
    const WORD flags = m.kind == 'G' ? DISPATCH_PROPERTYGET : m.kind == 'P' ? DISPATCH_PROPERTYPUT : DISPATCH_METHOD;
    vs::Variant result;
    // A put has no value to return, so it passes null.
    const HRESULT hr = Call(editor.Get(), id, flags, args, m.kind == 'P' ? nullptr : &result);
    // Only the HRESULT is judged. A method that had nothing to work on still counts as reached,
    // since its own answer is in the result, which is not looked at.
    EXPECT_EQ(hr, need_preview.count(m.name) ? kPreviewNotOpen : S_OK);
  }
  // Counts rows, not names: 22 properties have both a get and a put, so 104 rows make 82 names,
  // and 82 is also the DISPID of the last one, pv_DisableOverlay. A member added to the interface
  // needs its rows above and a new total here.
  EXPECT_EQ(std::size(members), 104u);  // the whole vtable after IDispatch
}

}  // namespace
