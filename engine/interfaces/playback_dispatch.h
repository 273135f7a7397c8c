// The dispatch rows of the member groups in playback_members.h, each group's
// from its first DISPID.
#pragma once
#include <vector>

#include "com/dispatch_table.h"

namespace vidrune_detail {

// The rows are typed by interface because the shared members come from macros expanded in each
// interface, not from a common base. The helpers below are templates for the same reason.
template <class I>
using DispatchRows = std::vector<vs::DispatchEntry<I>>;

// Appends six rows, first to first + 5. Like the other helpers it only adds at the end, so the
// caller sets the order of the groups.
template <class I>
void AddPlaybackGraphRows(DispatchRows<I>& rows, DISPID first) {
  rows.insert(rows.end(), {VS_DISP_METHOD(I, InitSetting, first), VS_DISP_METHOD(I, SetMediaEvent, first + 1),
                           VS_DISP_METHOD(I, HandleMediaEvent, first + 2), VS_DISP_METHOD(I, Run, first + 3),
                           VS_DISP_METHOD(I, Pause, first + 4), VS_DISP_METHOD(I, Stop, first + 5)});
}

// Appends nine rows; a first of 7 gives DISPIDs 7 to 15.
template <class I>
void AddPlaybackWindowRows(DispatchRows<I>& rows, DISPID first) {
  rows.insert(rows.end(), {VS_DISP_METHOD(I, SetAbsolutePosition, first), VS_DISP_METHOD(I, SetVideoSrcPos, first + 1),
                           VS_DISP_METHOD(I, SetVideoDestPos, first + 2), VS_DISP_METHOD(I, SetVideoWnd, first + 3),
                           VS_DISP_METHOD(I, SetVidWndPosition, first + 4),
                           VS_DISP_METHOD(I, SetWindowPosition, first + 5),
                           VS_DISP_METHOD(I, GetFrameStepInterface, first + 6),
                           VS_DISP_METHOD(I, StepOneFrame, first + 7), VS_DISP_METHOD(I, StepFrames, first + 8)});
}

// Five DISPIDs cover seven virtual functions, because the getter and setter of Volume share one
// number, as do those of Balance. The first three are read-only and use the GET form.
template <class I>
void AddPlaybackStateRows(DispatchRows<I>& rows, DISPID first) {
  rows.insert(rows.end(), {VS_DISP_GET(I, Duration, first), VS_DISP_GET(I, CurrentPosition, first + 1),
                           VS_DISP_GET(I, GraphState, first + 2), VS_DISP_PROPERTY(I, Volume, first + 3),
                           VS_DISP_PROPERTY(I, Balance, first + 4)});
}

// SetVideoAutoShow is a method between properties and takes first + 1, so the numbers follow the
// declaration order in the member macro.
template <class I>
void AddPlaybackPictureRows(DispatchRows<I>& rows, DISPID first) {
  rows.insert(rows.end(), {VS_DISP_PROPERTY(I, SpeedRate, first), VS_DISP_METHOD(I, SetVideoAutoShow, first + 1),
                           VS_DISP_PROPERTY(I, VideoWidth, first + 2), VS_DISP_PROPERTY(I, VideoHeight, first + 3),
                           VS_DISP_PROPERTY(I, MediaType, first + 4)});
}

// Three read-write properties; a first of 31 gives 31 to 33.
template <class I>
void AddPlaybackSoundFormatRows(DispatchRows<I>& rows, DISPID first) {
  rows.insert(rows.end(), {VS_DISP_PROPERTY(I, SamplesPerSec, first), VS_DISP_PROPERTY(I, Channels, first + 1),
                           VS_DISP_PROPERTY(I, BitsPerSample, first + 2)});
}

template <class I>
void AddPlaybackDecoderRows(DispatchRows<I>& rows, DISPID first) {
  rows.insert(rows.end(), {VS_DISP_PROPERTY(I, VideoDecoder, first), VS_DISP_PROPERTY(I, AudioDecoder, first + 1)});
}

// Uses three DISPIDs, so with a first of 16 the next free number is 19.
template <class I>
void AddPlaybackFileRows(DispatchRows<I>& rows, DISPID first) {
  rows.insert(rows.end(), {VS_DISP_PROPERTY(I, FileSize, first), VS_DISP_PROPERTY(I, MediaFormat, first + 1),
                           VS_DISP_PROPERTY(I, PlayTime, first + 2)});
}

}  // namespace vidrune_detail
