// The save wizard's window messages. Pages never call their host: they post
// these to their parent window (the host), which moves between pages.
#pragma once
#include "win/messages.h"

// A progress page's job ended well; wParam the finish choice, lParam the page.
constexpr UINT WM_SAVE_JOB_FINISHED = WM_USER + 160;
// An upload failed; wParam the error code, lParam the page.
constexpr UINT WM_UPLOAD_FAILED = WM_USER + 161;
// The export failed (the page holds the reason); lParam the page.
constexpr UINT WM_SAVE_JOB_FAILED = WM_USER + 162;
// The index page's buttons.
constexpr UINT WM_SAVE_INDEX_FILE_SAVE = WM_USER + 400;
constexpr UINT WM_SAVE_INDEX_FILE_UPLOAD = WM_USER + 401;
constexpr UINT WM_SAVE_INDEX_PROJECT_SAVE = WM_USER + 402;
constexpr UINT WM_SAVE_INDEX_CLIP_SAVE = WM_USER + 403;
// The site list's buttons: the user picked a portal.
constexpr UINT WM_UPLOAD_SITE_YOUTUBE = WM_USER + 500;
constexpr UINT WM_UPLOAD_SITE_KESTAVO = WM_USER + 501;
constexpr UINT WM_UPLOAD_SITE_ZELVANO = WM_USER + 502;
// A portal's login page logged the user in.
constexpr UINT WM_LOGIN_DONE_YOUTUBE = WM_USER + 600;
constexpr UINT WM_LOGIN_DONE_KESTAVO = WM_USER + 601;
constexpr UINT WM_LOGIN_DONE_ZELVANO = WM_USER + 602;

// What the user chose to happen after the job: the index of the selected
// finish-choice button.
enum FinishChoice : int {
  FINISH_NONE = -1,
  FINISH_CLOSE_WIZARD = 0,
  FINISH_CLOSE_PROGRAM = 1,
  FINISH_POWER_OFF = 2,
};
