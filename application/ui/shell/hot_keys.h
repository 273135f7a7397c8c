// The keyboard hook of the user-interface thread and the hot keys it turns
// key releases into. Whether a release acts is decided by the hot-key focus
// word of the configuration: the low four bits 1 (a list has the focus) or
// the next four bits 1 (the main window has it); 0 while an edit or a modal
// dialog owns the keyboard. F10 presses are always swallowed; Space, the
// arrows and Tab presses are swallowed whenever the word is not 0.
#pragma once
#include "win/wnd.h"

class CVistrelDlg;

// Installs the hook for the main window (once; a second call replaces it).
void InstallHotKeyHook(CVistrelDlg* main_window);
// Removes it (the main window's destruction).
void RemoveHotKeyHook();
LRESULT KeyboardHookProc(int code, WPARAM vk, LPARAM flags);
// Carries out the action of a released key on the main window.
void DispatchHotKey(CVistrelDlg& main_window, UINT vk);
