// The members the media player and the timeline editor share are declared
// once for both (interfaces/playback_members.h); here each interface's
// members must still stand at the vtable slots and answer the DISPIDs its
// type library fixes, member by member.
#include <cstdint>
#include <cstring>

#include "com/creation.h"
#include "com/ptr.h"
#include "interfaces/all.h"
#include "registered_engine.h"

namespace {

// The vtable slot of a virtual member (the Itanium C++ ABI that GCC and
// Clang follow: a pointer to a virtual member holds 1 + its byte offset in
// the vtable).
template <class Member>
std::ptrdiff_t SlotOf(Member member) {
  // The copy below is valid only if a member pointer is exactly two words: the function part, then
  // the adjustment of this. An ABI with another layout stops the build here.
  static_assert(sizeof(Member) == 2 * sizeof(std::uintptr_t));
  std::uintptr_t raw[2];
  // A member pointer cannot be cast to an integer, so its bytes are copied.
  std::memcpy(raw, &member, sizeof raw);
  // An odd first word marks a virtual member. With 8-byte pointers the first member after
  // IDispatch lies at offset 56, is stored as 57, and gives (57 - 1) / 8 = 7. A member that is not
  // virtual gives -1, which no row can expect, since slots are compared from 7 upwards.
  return raw[0] & 1 ? std::ptrdiff_t((raw[0] - 1) / sizeof(void*)) : -1;
}

// IUnknown's three members and IDispatch's four come first.
constexpr std::ptrdiff_t kFirstSlot = 7;

// One row of the tables below: the slot is measured from the C++ declaration, while name and id
// are what the type library must answer.
struct Member {
  std::ptrdiff_t slot;
  // The name a script would use, so get_Volume and put_Volume both carry "Volume".
  const char* name;
  DISPID id;
};
// Taking the member's address makes the compiler check that it exists in I; a removed or
// overloaded member does not compile.
#define MEMBER(I, member, name, id) Member{SlotOf(&I::member), name, id}

// Compares an interface with its table from two sides: the declared vtable order, and the names
// the running object resolves through IDispatch.
class SharedMembers : public RegisteredEngine {
 protected:
  // The order of members is itself part of the expectation, because a row's index decides the slot
  // it must have. A getter and a setter need a row each.
  void Expect(const CLSID& clsid, const std::vector<Member>& members) {
    ComPtr<IDispatch> object;
    // If the class cannot be created, this leaves the function before the null object is used.
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IDispatch, object.PutVoid()), S_OK);
    for (std::size_t i = 0; i < members.size(); ++i) {
      const Member& m = members[i];
      // For the editor's put_Volume, row 23 counted from 0, the slot must be 7 + 23 = 30.
      EXPECT_EQ(m.slot, kFirstSlot + std::ptrdiff_t(i)) << m.name;
      // GetIDsOfNames takes pointers to writable UTF-16 text, so the converted name is kept in a
      // variable that outlives the call.
      std::u16string wide = vs::Utf8ToUtf16(m.name);
      LPOLESTR names[] = {wide.data()};
      // Starts at a value no row expects, so a lookup that writes nothing cannot pass with an id
      // left from the row before.
      DISPID id = DISPID_UNKNOWN;
      EXPECT_EQ(object->GetIDsOfNames(GUID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), S_OK) << m.name;
      // Slots and ids run apart: both Volume rows must give 23 although they stand at two slots.
      EXPECT_EQ(id, m.id) << m.name;
    }
  }
};

// The editor has SetWMVEncoding, SetPreview, SetTimeline and ReleaseTimeline at 7 to 10, so
// SetAbsolutePosition is 11 here and 7 in the player. Sharing a declaration therefore must not fix
// one number for both interfaces.
TEST_F(SharedMembers, TimelineEditorKeepsItsSlotsAndDispids) {
  using I = ITimelineEditor;
  // The rows follow the vtable without gaps from its first own member up to SetVideoEncoder at
  // slot 67. A member inserted in the interface shifts each later one by a slot and makes all
  // those rows fail. Members such as InitEncoding are not in the list and are not checked here.
  Expect(CLSID_TimelineEditor, {
      MEMBER(I, InitSetting, "InitSetting", 1),
      MEMBER(I, SetMediaEvent, "SetMediaEvent", 2),
      MEMBER(I, HandleMediaEvent, "HandleMediaEvent", 3),
      MEMBER(I, Run, "Run", 4),
      MEMBER(I, Pause, "Pause", 5),
      MEMBER(I, Stop, "Stop", 6),
      MEMBER(I, SetWMVEncoding, "SetWMVEncoding", 7),
      MEMBER(I, SetPreview, "SetPreview", 8),
      MEMBER(I, SetTimeline, "SetTimeline", 9),
      MEMBER(I, ReleaseTimeline, "ReleaseTimeline", 10),
      MEMBER(I, SetAbsolutePosition, "SetAbsolutePosition", 11),
      MEMBER(I, SetVideoSrcPos, "SetVideoSrcPos", 12),
      MEMBER(I, SetVideoDestPos, "SetVideoDestPos", 13),
      MEMBER(I, SetVideoWnd, "SetVideoWnd", 14),
      MEMBER(I, SetVidWndPosition, "SetVidWndPosition", 15),
      MEMBER(I, SetWindowPosition, "SetWindowPosition", 16),
      MEMBER(I, GetFrameStepInterface, "GetFrameStepInterface", 17),
      MEMBER(I, StepOneFrame, "StepOneFrame", 18),
      MEMBER(I, StepFrames, "StepFrames", 19),
      MEMBER(I, get_Duration, "Duration", 20),
      MEMBER(I, get_CurrentPosition, "CurrentPosition", 21),
      MEMBER(I, get_GraphState, "GraphState", 22),
      MEMBER(I, get_Volume, "Volume", 23),
      MEMBER(I, put_Volume, "Volume", 23),
      MEMBER(I, get_Balance, "Balance", 24),
      MEMBER(I, put_Balance, "Balance", 24),
      MEMBER(I, SoundOn, "SoundOn", 25),
      MEMBER(I, get_SpeedRate, "SpeedRate", 26),
      MEMBER(I, put_SpeedRate, "SpeedRate", 26),
      MEMBER(I, SetVideoAutoShow, "SetVideoAutoShow", 27),
      MEMBER(I, get_VideoWidth, "VideoWidth", 28),
      MEMBER(I, put_VideoWidth, "VideoWidth", 28),
      MEMBER(I, get_VideoHeight, "VideoHeight", 29),
      MEMBER(I, put_VideoHeight, "VideoHeight", 29),
      MEMBER(I, get_MediaType, "MediaType", 30),
      MEMBER(I, put_MediaType, "MediaType", 30),
      MEMBER(I, get_AudioKBitrate, "AudioKBitrate", 31),
      MEMBER(I, put_AudioKBitrate, "AudioKBitrate", 31),
      MEMBER(I, get_VideoKBitrate, "VideoKBitrate", 32),
      MEMBER(I, put_VideoKBitrate, "VideoKBitrate", 32),
      MEMBER(I, get_FrameRate, "FrameRate", 33),
      MEMBER(I, put_FrameRate, "FrameRate", 33),
      MEMBER(I, get_SamplesPerSec, "SamplesPerSec", 34),
      MEMBER(I, put_SamplesPerSec, "SamplesPerSec", 34),
      MEMBER(I, get_Channels, "Channels", 35),
      MEMBER(I, put_Channels, "Channels", 35),
      MEMBER(I, get_BitsPerSample, "BitsPerSample", 36),
      MEMBER(I, put_BitsPerSample, "BitsPerSample", 36),
      MEMBER(I, get_SecondsPerKeyframe, "SecondsPerKeyframe", 37),
      MEMBER(I, put_SecondsPerKeyframe, "SecondsPerKeyframe", 37),
      MEMBER(I, get_VideoDecoder, "VideoDecoder", 38),
      MEMBER(I, put_VideoDecoder, "VideoDecoder", 38),
      MEMBER(I, get_AudioDecoder, "AudioDecoder", 39),
      MEMBER(I, put_AudioDecoder, "AudioDecoder", 39),
      MEMBER(I, get_FileSize, "FileSize", 40),
      MEMBER(I, put_FileSize, "FileSize", 40),
      MEMBER(I, get_MediaFormat, "MediaFormat", 41),
      MEMBER(I, put_MediaFormat, "MediaFormat", 41),
      MEMBER(I, get_PlayTime, "PlayTime", 42),
      MEMBER(I, put_PlayTime, "PlayTime", 42),
      MEMBER(I, SetVideoEncoder, "SetVideoEncoder", 43),
  });
}

// Equal DISPIDs do not mean equal slots: Duration is 20 in both interfaces, but stands at slot 30
// here and at 26 in the editor, because the player has four properties with two accessors each
// before it. Number 25 even names different things, the SoundOff property here and the SoundOn
// method there.
TEST_F(SharedMembers, MediaPlayerKeepsItsSlotsAndDispids) {
  using I = IMMPlayer;
  // The ids rise by one for each new name and repeat only for the second accessor of a property.
  // The 52 rows thus end with OpenFile at DISPID 36 and slot 7 + 51 = 58.
  Expect(CLSID_MMPlayer, {
      MEMBER(I, InitSetting, "InitSetting", 1),
      MEMBER(I, SetMediaEvent, "SetMediaEvent", 2),
      MEMBER(I, HandleMediaEvent, "HandleMediaEvent", 3),
      MEMBER(I, Run, "Run", 4),
      MEMBER(I, Pause, "Pause", 5),
      MEMBER(I, Stop, "Stop", 6),
      MEMBER(I, SetAbsolutePosition, "SetAbsolutePosition", 7),
      MEMBER(I, SetVideoSrcPos, "SetVideoSrcPos", 8),
      MEMBER(I, SetVideoDestPos, "SetVideoDestPos", 9),
      MEMBER(I, SetVideoWnd, "SetVideoWnd", 10),
      MEMBER(I, SetVidWndPosition, "SetVidWndPosition", 11),
      MEMBER(I, SetWindowPosition, "SetWindowPosition", 12),
      MEMBER(I, GetFrameStepInterface, "GetFrameStepInterface", 13),
      MEMBER(I, StepOneFrame, "StepOneFrame", 14),
      MEMBER(I, StepFrames, "StepFrames", 15),
      MEMBER(I, get_FileSize, "FileSize", 16),
      MEMBER(I, put_FileSize, "FileSize", 16),
      MEMBER(I, get_MediaFormat, "MediaFormat", 17),
      MEMBER(I, put_MediaFormat, "MediaFormat", 17),
      MEMBER(I, get_PlayTime, "PlayTime", 18),
      MEMBER(I, put_PlayTime, "PlayTime", 18),
      MEMBER(I, get_FrameRate, "FrameRate", 19),
      MEMBER(I, put_FrameRate, "FrameRate", 19),
      MEMBER(I, get_Duration, "Duration", 20),
      MEMBER(I, get_CurrentPosition, "CurrentPosition", 21),
      MEMBER(I, get_GraphState, "GraphState", 22),
      MEMBER(I, get_Volume, "Volume", 23),
      MEMBER(I, put_Volume, "Volume", 23),
      MEMBER(I, get_Balance, "Balance", 24),
      MEMBER(I, put_Balance, "Balance", 24),
      MEMBER(I, get_SoundOff, "SoundOff", 25),
      MEMBER(I, put_SoundOff, "SoundOff", 25),
      MEMBER(I, get_SpeedRate, "SpeedRate", 26),
      MEMBER(I, put_SpeedRate, "SpeedRate", 26),
      MEMBER(I, SetVideoAutoShow, "SetVideoAutoShow", 27),
      MEMBER(I, get_VideoWidth, "VideoWidth", 28),
      MEMBER(I, put_VideoWidth, "VideoWidth", 28),
      MEMBER(I, get_VideoHeight, "VideoHeight", 29),
      MEMBER(I, put_VideoHeight, "VideoHeight", 29),
      MEMBER(I, get_MediaType, "MediaType", 30),
      MEMBER(I, put_MediaType, "MediaType", 30),
      MEMBER(I, get_SamplesPerSec, "SamplesPerSec", 31),
      MEMBER(I, put_SamplesPerSec, "SamplesPerSec", 31),
      MEMBER(I, get_Channels, "Channels", 32),
      MEMBER(I, put_Channels, "Channels", 32),
      MEMBER(I, get_BitsPerSample, "BitsPerSample", 33),
      MEMBER(I, put_BitsPerSample, "BitsPerSample", 33),
      MEMBER(I, get_VideoDecoder, "VideoDecoder", 34),
      MEMBER(I, put_VideoDecoder, "VideoDecoder", 34),
      MEMBER(I, get_AudioDecoder, "AudioDecoder", 35),
      MEMBER(I, put_AudioDecoder, "AudioDecoder", 35),
      MEMBER(I, OpenFile, "OpenFile", 36),
  });
}

}  // namespace
