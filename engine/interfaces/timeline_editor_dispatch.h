// Late-bound access to ITimelineEditor: its members by name and DISPID.
#pragma once
#include "interfaces/playback_dispatch.h"
#include "interfaces/timeline_editor.h"

// Builds the table that maps the names and DISPIDs of ITimelineEditor to its methods, for callers
// that use IDispatch instead of the vtable. The rows are added in DISPID order: helpers supply the
// groups shared with other playback interfaces, and the editor's own members are written out
// between them. The names and numbers here have to agree with the interface's declaration, where
// the numbers stand only in comments that the compiler does not check.
inline const vs::DispatchTable<ITimelineEditor>& TimelineEditorDispatch() {
  using I = ITimelineEditor;
  // The lambda runs once, on the first call, because the table is a function-local static. C++
  // makes that initialization thread-safe, and the returned reference stays valid until the
  // program's statics are destroyed.
  static const vs::DispatchTable<I> table("ITimelineEditor", [] {
    using namespace vidrune_detail;
    DispatchRows<I> rows;
    // Each helper gets the first DISPID of its group and numbers its rows from there. Starting at
    // 1, this one covers 1 to 6, which is why the next row is 7.
    AddPlaybackGraphRows(rows, 1);
    rows.insert(rows.end(), {VS_DISP_METHOD(I, SetWMVEncoding, 7), VS_DISP_METHOD(I, SetPreview, 8),
                             VS_DISP_METHOD(I, SetTimeline, 9), VS_DISP_METHOD(I, ReleaseTimeline, 10)});
    AddPlaybackWindowRows(rows, 11);
    AddPlaybackStateRows(rows, 20);
    rows.push_back(VS_DISP_METHOD(I, SoundOn, 25));
    AddPlaybackPictureRows(rows, 26);
    // One property row stands for both accessors, so the get and put of AudioKBitrate are both
    // reached by 31.
    rows.insert(rows.end(), {VS_DISP_PROPERTY(I, AudioKBitrate, 31), VS_DISP_PROPERTY(I, VideoKBitrate, 32),
                             VS_DISP_PROPERTY(I, FrameRate, 33)});
    AddPlaybackSoundFormatRows(rows, 34);
    rows.insert(rows.end(), {VS_DISP_PROPERTY(I, SecondsPerKeyframe, 37)});
    AddPlaybackDecoderRows(rows, 38);
    AddPlaybackFileRows(rows, 40);
    rows.insert(rows.end(), {
        VS_DISP_METHOD(I, SetVideoEncoder, 43),
        VS_DISP_METHOD(I, AddVideoSourceFile, 44),
        VS_DISP_METHOD(I, AddAudioSourceFile, 45),
        VS_DISP_METHOD(I, InitEncoding, 46),
        VS_DISP_METHOD(I, EditVideoSourceFile, 47),
        VS_DISP_METHOD(I, EditAudioSourceFile, 48),
        VS_DISP_METHOD(I, DeleteVideoSourceFile, 49),
        VS_DISP_METHOD(I, DeleteAudioSourceFile, 50),
        VS_DISP_METHOD(I, DeleteTimelineParam, 51),
        VS_DISP_METHOD(I, AddTransition, 52),
        VS_DISP_METHOD(I, AddPIP, 53),
        VS_DISP_METHOD(I, AddEffect, 54),
        VS_DISP_METHOD(I, DeleteTransition, 55),
        VS_DISP_METHOD(I, DeleteEffect, 56),
        VS_DISP_PROPERTY(I, PreviewMode, 57),
        VS_DISP_METHOD(I, SoundOff, 58),
        VS_DISP_PROPERTY(I, TotalPlayTime, 59),
        VS_DISP_PROPERTY(I, ResizeVideoWidth, 60),
        VS_DISP_PROPERTY(I, ResizeVideoHeight, 61),
        VS_DISP_METHOD(I, AddGlyphora, 62),
        VS_DISP_METHOD(I, DeleteGlyphora, 63),
        VS_DISP_METHOD(I, SetMP4Encoding, 64),
        VS_DISP_METHOD(I, pv_Open, 65),
        VS_DISP_METHOD(I, pv_Run, 66),
        VS_DISP_METHOD(I, pv_Pause, 67),
        VS_DISP_METHOD(I, pv_Stop, 68),
        VS_DISP_METHOD(I, pv_SetWndPosition, 69),
        VS_DISP_METHOD(I, pv_GetCurPosition, 70),
        VS_DISP_METHOD(I, pv_SetPosition, 71),
        VS_DISP_METHOD(I, pv_Close, 72),
        VS_DISP_METHOD(I, pv_GetVolume, 73),
        VS_DISP_METHOD(I, pv_SetVolume, 74),
        VS_DISP_METHOD(I, pv_SetVisible, 75),
        VS_DISP_METHOD(I, pv_GetEventPtr, 76),
        VS_DISP_METHOD(I, pv_GetDuration, 77),
        VS_DISP_METHOD(I, pv_SetPeriod, 78),
        VS_DISP_METHOD(I, pv_GetPeriod, 79),
        VS_DISP_METHOD(I, UpdateStatus, 80),
        VS_DISP_METHOD(I, pv_RemoveVSFilter, 81),
        VS_DISP_METHOD(I, pv_DisableOverlay, 82),
    });
    return rows;
  }());
  return table;
}
