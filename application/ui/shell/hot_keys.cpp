/*
 * Turns key releases on the user-interface thread into actions on the main window.
 * KeyboardHookProc sees the thread's keyboard messages, swallows some presses, and passes a
 * release to DispatchHotKey when the focus word allows it. DispatchHotKey looks the key up in
 * kHotKeys, checks the modifiers and calls the row's small action function. The actions either
 * call the window and its player directly or post a message that is handled after the hook has
 * returned. The hook handle and its window are globals because a hook procedure gets no user data,
 * so InstallHotKeyHook must run first.
 */
#include "ui/shell/hot_keys.h"

#include <cstdint>
#include <thread>

#include "ui/shell/main_messages.h"
#include "ui/shell/comm_def_dlg.h"
#include "ui/shell/vistrel_dlg.h"

namespace {

HHOOK g_hKeyboardHook = nullptr;
CVistrelDlg* g_hookWindow = nullptr;

// The high bit of GetKeyState means the key is down; the low bit is only the toggle state and is
// masked off.
bool Down(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

// Which modifiers a key asks for.
enum class Mods { kNone, kShiftAltUp, kCtrlOnly, kAny };

bool ModsMatch(Mods m) {
  const bool shift = Down(VK_SHIFT), ctrl = Down(VK_CONTROL), alt = Down(VK_MENU);
  switch (m) {
    case Mods::kNone: return !shift && !ctrl && !alt;
    // Ctrl is left unchecked here, so the action can read it itself: Ctrl+Left passes and StepLeft
    // then writes PLAYER_PREVIOUS instead of PLAYER_STEP_BACK.
    case Mods::kShiftAltUp: return !shift && !alt;
    case Mods::kCtrlOnly: return ctrl && !shift && !alt;
    case Mods::kAny: return true;
  }
  return false;
}

void Play(CVistrelDlg& w) {
  PreviewCommands& p = w.Player();
  if (Down(VK_CONTROL)) p.Write(PLAYER_STOP);
  else p.Write(p.PlayState() == PLAYER_STATE_PLAYING ? PLAYER_PAUSE : PLAYER_PLAY);
}
// Unlike Play, this ignores Ctrl: its key matches with any modifiers and just toggles between play
// and pause.
void PlayPauseMedia(CVistrelDlg& w) {
  PreviewCommands& p = w.Player();
  p.Write(p.PlayState() == PLAYER_STATE_PLAYING ? PLAYER_PAUSE : PLAYER_PLAY);
}
void StepLeft(CVistrelDlg& w) { w.Player().Write(Down(VK_CONTROL) ? PLAYER_PREVIOUS : PLAYER_STEP_BACK); }
void StepRight(CVistrelDlg& w) { w.Player().Write(Down(VK_CONTROL) ? PLAYER_NEXT : PLAYER_STEP_FORWARD); }
void NextTab(CVistrelDlg& w) {
  if (w.CurrentTabGroup() == CVistrelDlg::kGroupTrans) return;
  if (CKubTabCtrl* group = w.TabGroup(w.CurrentTabGroup())) group->SelectNextTab();
}
void ZoomOut(CVistrelDlg& w) { w.PostMessage(WM_EDIT_TAB_ZOOM_OUT); }
void ZoomIn(CVistrelDlg& w) { w.PostMessage(WM_EDIT_TAB_ZOOM_IN); }
// Delete, copy and paste go to the view of the edit page that is shown.
void ToEditView(CVistrelDlg& w, UINT detail_command, UINT base_command) {
  // Page 0 takes the detail command and any other page the base one. The command is posted, so the
  // view handles it after the hook call is over.
  CWnd& view = w.EditView(w.CurrentEditPage());
  view.PostMessage(WM_COMMAND, w.CurrentEditPage() == 0 ? detail_command : base_command, 0);
}
void DeleteClip(CVistrelDlg& w) { ToEditView(w, ID_DETAIL_EDIT_DELETE_CLIP, ID_BASE_EDIT_DELETE_CLIP); }
void CopyClip(CVistrelDlg& w) { ToEditView(w, ID_DETAIL_EDIT_CLIP_COPY, ID_BASE_EDIT_CLIP_COPY); }
void PasteClip(CVistrelDlg& w) { ToEditView(w, ID_DETAIL_EDIT_CLIP_PASTE, ID_BASE_EDIT_CLIP_PASTE); }
void Mute(CVistrelDlg& w) {
  // The slider's icon flips at once; the panel takes the new state from
  // the notice, as from a click on the icon.
  CMediaView& preview = w.Preview();
  CKubSkinVolSlider& slider = preview.VolumeSlider();
  slider.SetMute(slider.GetMute() ? 0 : 1);
  if (slider.m_hWnd) slider.Invalidate(TRUE);
  // The new state is worked out from the panel's own Muted(), not from the slider that was just
  // flipped: an unmuted panel is sent 1, a muted one 0.
  preview.PostMessage(WM_VOLSLIDER_MUTE, CMediaView::kVolumeSlider, preview.Muted() ? 0 : 1);
}
void LoadProject(CVistrelDlg& w) { w.PostMessage(WM_EDIT_TAB_PROJECT_LOAD); }
void SaveProject(CVistrelDlg& w) { w.PostMessage(WM_EDIT_TAB_PROJECT_SAVE); }
void Help(CVistrelDlg& w) { w.OpenHelpFile(); }
void Save(CVistrelDlg& w) { w.OnSaveButton(); }
void Option(CVistrelDlg& w) { w.OnOptionButton(); }
void Load(CVistrelDlg& w) { w.OnLoadButton(); }
void GroupFile(CVistrelDlg& w) { w.ShowTabGroupChecked(CVistrelDlg::kGroupFile); }
void GroupTrans(CVistrelDlg& w) { w.ShowTabGroupChecked(CVistrelDlg::kGroupTrans); }
void GroupImage(CVistrelDlg& w) { w.ShowTabGroupChecked(CVistrelDlg::kGroupImage); }
void GroupText(CVistrelDlg& w) { w.ShowTabGroupChecked(CVistrelDlg::kGroupText); }
void GroupTitle(CVistrelDlg& w) { w.ShowTabGroupChecked(CVistrelDlg::kGroupTitle); }
void EditDetail(CVistrelDlg& w) {
  if (w.CurrentEditPage() != 0) w.ShowEditPage(0);
}
void EditBase(CVistrelDlg& w) {
  if (w.CurrentEditPage() != 1) w.ShowEditPage(1);
}
void Upload(CVistrelDlg& w) {
  if (!HasMainTrackClips(w.Context())) {
    CCommDefDlg(8, CCommDefDlg::kOkOnly).DoModal();
    return;
  }
  w.OpenUploadPopup();
}
void ScanForward(CVistrelDlg& w) {
  w.Player().ChangeScanStep(200);
  w.Player().Write(PLAYER_FAST_FORWARD);
}
void ScanSlower(CVistrelDlg& w) { w.Player().ChangeScanStep(-200); }
// The step grows by 200 here just as in ScanForward; the direction comes from the command alone.
// ScanSlower takes 200 off and writes no command.
void ScanBackward(CVistrelDlg& w) {
  w.Player().ChangeScanStep(200);
  w.Player().Write(PLAYER_REWIND);
}
void Resume(CVistrelDlg& w) {
  w.Player().Write(PLAYER_RESUME);
  w.Player().ResetScanStep();
}
// F22 cuts the marked range; a release that comes while its cut still
// runs (a message box of the cut is up) starts no second one.
bool g_cutKeyRunning = false;
void CutRange(CVistrelDlg& w) {
  CMediaView& preview = w.Preview();
  // The key follows the clip button, so it does nothing whenever that button is disabled.
  if (g_cutKeyRunning || !preview.Button(CMediaView::kClip).IsWindowEnabled()) return;
  g_cutKeyRunning = true;
  preview.CutRangeToClip();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  g_cutKeyRunning = false;
}
// F23 and F24 put the cut's end and start at the shown position (only
// while cutting is possible).
void CutEndHere(CVistrelDlg& w) { w.Preview().SetCutEndAtPosition(); }
void CutStartHere(CVistrelDlg& w) { w.Preview().SetCutStartAtPosition(); }

struct HotKey {
  UINT vk;
  Mods mods;
  void (*action)(CVistrelDlg&);
};
// VK_F1 + n is the key F(n+1), so VK_F1 + 4 is F5 and VK_F1 + 10 is F11. Give each key one row
// only: the lookup stops at the first match, and a second row would never be reached.
constexpr HotKey kHotKeys[] = {
    {VK_TAB, Mods::kNone, NextTab},           {VK_SPACE, Mods::kShiftAltUp, Play},
    {VK_PRIOR, Mods::kNone, ZoomOut},         {VK_NEXT, Mods::kNone, ZoomIn},
    {VK_LEFT, Mods::kShiftAltUp, StepLeft},   {0x7D /*F14*/, Mods::kShiftAltUp, StepLeft},
    {VK_RIGHT, Mods::kShiftAltUp, StepRight}, {0x7E /*F15*/, Mods::kShiftAltUp, StepRight},
    {VK_DELETE, Mods::kNone, DeleteClip},     {'C', Mods::kCtrlOnly, CopyClip},
    {'M', Mods::kNone, Mute},                 {'O', Mods::kCtrlOnly, LoadProject},
    {'S', Mods::kCtrlOnly, SaveProject},      {'V', Mods::kCtrlOnly, PasteClip},
    {VK_F1, Mods::kNone, Help},               {VK_F1 + 1, Mods::kNone, Save},
    {VK_F1 + 2, Mods::kNone, Option},         {VK_F4, Mods::kNone, Load},
    {VK_F1 + 4, Mods::kNone, GroupFile},      {VK_F1 + 5, Mods::kNone, GroupTrans},
    {VK_F1 + 6, Mods::kNone, GroupImage},     {VK_F1 + 7, Mods::kNone, GroupText},
    {VK_F1 + 8, Mods::kNone, GroupTitle},     {VK_F10, Mods::kNone, EditDetail},
    {VK_F1 + 10, Mods::kNone, EditBase},      {0x80 /*F17*/, Mods::kAny, Upload},
    {0x81 /*F18*/, Mods::kAny, ScanForward},  {0x82 /*F19*/, Mods::kAny, ScanSlower},
    {0x83 /*F20*/, Mods::kAny, ScanBackward}, {0x84 /*F21*/, Mods::kAny, Resume},
    {0x85 /*F22*/, Mods::kAny, CutRange},     {0x86 /*F23*/, Mods::kAny, CutEndHere},
    {0x87 /*F24*/, Mods::kAny, CutStartHere},      {VK_MEDIA_PLAY_PAUSE, Mods::kAny, PlayPauseMedia},
};

}  // namespace

void DispatchHotKey(CVistrelDlg& w, UINT vk) {
  for (const HotKey& key : kHotKeys)
    if (key.vk == vk) {
      // A row whose modifiers do not match still ends the search: Shift+F5 finds the GroupFile
      // row, fails kNone and does nothing.
      if (ModsMatch(key.mods)) key.action(w);
      return;
    }
}

LRESULT KeyboardHookProc(int code, WPARAM vk, LPARAM flags) {
  // Codes other than HC_ACTION are passed on untouched, so a message that is only peeked at and
  // left in the queue does not trigger an action as well.
  if (code != HC_ACTION || !g_hookWindow || !IsWindow(g_hookWindow->m_hWnd))
    return CallNextHookEx(g_hKeyboardHook, code, vk, flags);
  const std::int32_t word = g_hookWindow->Context().HotKeyFocusWord();
  // Bit 31 of the flags is the transition state: 0 for a press, 1 for a release.
  const bool released = (static_cast<std::uint32_t>(flags) & 0x80000000u) != 0;
  if (!released) {
    // Tested before the focus word, so it holds even at 0; a press let through would get the
    // default Windows menu handling. EditDetail acts on the release.
    if (vk == VK_F10) return 1;
    if (word == 0) return CallNextHookEx(g_hKeyboardHook, code, vk, flags);
    if (vk == VK_SPACE || vk == VK_LEFT || vk == VK_RIGHT || vk == VK_UP || vk == VK_DOWN || vk == VK_TAB) return 1;
    return CallNextHookEx(g_hKeyboardHook, code, vk, flags);
  }
  // Words 0x01 and 0x10 both let the key act, while 0x02 and 0 do not. The release itself is
  // passed on in either case.
  if ((word & 0x0F) == 1 || (word & 0xF0) == 0x10) DispatchHotKey(*g_hookWindow, static_cast<UINT>(vk));
  return CallNextHookEx(g_hKeyboardHook, code, vk, flags);
}

void InstallHotKeyHook(CVistrelDlg* main_window) {
  RemoveHotKeyHook();
  g_hookWindow = main_window;
  // The hook covers only the calling thread, so this must be called on the thread that owns the
  // main window.
  g_hKeyboardHook = SetWindowsHookEx(WH_KEYBOARD, &KeyboardHookProc, nullptr, GetCurrentThreadId());
}

void RemoveHotKeyHook() {
  if (g_hKeyboardHook) UnhookWindowsHookEx(g_hKeyboardHook);
  g_hKeyboardHook = nullptr;
  // With the window cleared, KeyboardHookProc does nothing but pass keys on. Calling this with no
  // hook installed is harmless.
  g_hookWindow = nullptr;
}
