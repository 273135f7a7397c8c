// The main window's media and project loading: the load command with its
// open dialog, files dropped on the file lists, and what the loading thread
// hands back (clips for the lists, a project that replaces the open one,
// the reports of files that could not be used).
#include <string>
#include <utility>

#include "clips/clip_edits.h"
#include "config/app_config.h"
#include "engine_client/engine_media_probe.h"
#include "files/scaled_photo_cache.h"
#include "ui/shell/comm_def_dlg.h"
#include "ui/shell/main_messages.h"
#include "ui/shell/vistrel_dlg.h"
#include "ui/toolkit/lang_text.h"
#include "ui/toolkit/focus_word_hold.h"
#include "win/dialog_service.h"
#include "win/drop_files.h"

namespace {

const char* const kMoviePatterns[] = {"*.asf", "*.avi", "*.wmv", "*.mov", "*.3gp", "*.flv", "*.gom", "*.qt", "*.mp4",
                                      "*.m2v", "*.mpeg", "*.mpg", "*.mkv", "*.ogm", "*.vob", "*.k3g", "*.rm", "*.rmvb"};

std::vector<vs::FileFilter> LoadFilters(const AppContext& context) {
  std::vector<std::string> movies(std::begin(kMoviePatterns), std::end(kMoviePatterns));
  std::vector<std::string> music = {"*.mp3", "*.wma"};
  music.insert(music.end(), movies.begin(), movies.end());
  return {{context.LangText("str_txt", "movie_file"), movies},
          {context.LangText("str_txt", "image_file"), {"*.bmp", "*.gif", "*.jpg"}},
          {context.LangText("str_txt", "bgm_file"), music},
          {context.LangText("str_txt", "project_file"), {"*.vpj"}}};
}

// The names, a line each, then the language text that explains them ("@@@"
// a line break); empty without names.
std::string FileReportText(const AppContext& context, const std::vector<std::string>& names, const char* key) {
  if (names.empty()) return {};
  std::string text;
  for (const std::string& name : names) text += name + "\n";
  text += context.LangText("str_txt", key);
  return ReplaceLineMarks(std::move(text), "\n");
}

bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

void CVistrelDlg::CreateLoader() {
  CAppConfig* config = Context().Config();
  MediaProbeFactory probes = [this]() -> std::unique_ptr<ProjectMediaProbe> {
    return m_probes ? m_probes() : std::make_unique<CEngineMediaProbe>();
  };
  std::function<std::string()> makeTempName;
  if (config) makeTempName = [config] { return config->MakeTempFileName(); };
  m_pLoader = std::make_unique<CFileLoadThread>(m_hWnd, this, std::move(probes), Context().ProgramFolder(),
                                                std::move(makeTempName));
  m_pLoader->KeepPhotoCopiesIn(ScaledPhotoCache::UserFolder());
}

void CVistrelDlg::OnLoadButton(int code) {
  PausePlayingPreview();
  if (!m_pLoader || LoadRunning()) return;
  // On the file group the page shown decides what a plain load brings in.
  if (m_nCurrentTabGroup == kGroupFile && code != LOAD_PROJECT)
    code = ShownMediaKind();
  const CClipGeneralManager* clips = Context().Clips();
  // Before another project replaces a changed one with clips the user may
  // save it; a save that was cancelled or failed keeps it open.
  if (code == LOAD_PROJECT && clips && clips->IsModified() && HasMainTrackClips(Context()) &&
      CCommDefDlg(4, CCommDefDlg::kOkAndCancel).DoModal() == IDOK && SaveProjectAs() != 1)
    return;

  vs::FileDialogRequest request;
  request.multi_select = true;
  request.filters = LoadFilters(Context());
  request.filter_index = code >= LOAD_MOVIE && code <= LOAD_PROJECT ? code : LOAD_MOVIE;
  request.owner = m_hWnd;
  vs::FileDialogResult answer;
  {
    FocusWordHold hold(Context().HotKeyFocusWord());
    answer = vs::RunFileDialog(request);
  }
  // The filter left selected decides the kind, whatever the files hold.
  if (answer.ok && !answer.paths.empty()) StartLoad(answer.filter_index, std::move(answer.paths));
  UpdateWindow();
}

int CVistrelDlg::ShownMediaKind() {
  const CKubTabCtrl& files = m_tabGroups[kGroupFile];
  const CWnd* shown = files.Page(files.CurrentTab());
  for (int kind : {LOAD_MOVIE, LOAD_PHOTO, LOAD_MUSIC})
    if (shown && shown == MediaList(kind)) return kind;
  return 0;
}

int CVistrelDlg::MediaTab(int kind) {
  const CKubTabCtrl& files = m_tabGroups[kGroupFile];
  const CWnd* page = MediaList(kind);
  for (int tab = 0; page && tab < files.TabCount(); ++tab)
    if (files.Page(tab) == page) return tab;
  return -1;
}

void CVistrelDlg::OnDropFiles(const std::vector<std::string>& paths, POINT client) {
  if (!m_pLoader || LoadRunning()) return;
  if (m_nCurrentTabGroup != kGroupFile || !Inside(PanelPlace(kFileGroup), client)) return;
  const int kind = ShownMediaKind();
  if (kind == 0) return;
  // Taken from the last dropped file to the first, as the drop lists them.
  std::vector<std::string> chosen;
  for (auto it = paths.rbegin(); it != paths.rend(); ++it)
    if (AcceptsExtension(kind, *it)) chosen.push_back(*it);
  if (!chosen.empty()) StartLoad(kind, std::move(chosen));
}

LRESULT CVistrelDlg::OnDropFilesMessage(WPARAM w, LPARAM) {
  const auto drop = reinterpret_cast<HDROP>(w);
  // Whole names, however long: a name cut to a fixed buffer would name
  // another file or none.
  std::vector<std::string> paths;
  const UINT count = DragQueryFile(drop, 0xFFFFFFFFu, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    std::string name(DragQueryFile(drop, i, nullptr, 0), '\0');
    if (name.empty()) continue;
    DragQueryFile(drop, i, name.data(), static_cast<UINT>(name.size() + 1));
    paths.push_back(std::move(name));
  }
  DragFinish(drop);
  POINT at{};
  GetCursorPos(&at);
  ScreenToClient(&at);
  OnDropFiles(paths, at);
  return 0;
}

void CVistrelDlg::StartLoad(int kind, std::vector<std::string> paths) {
  if (!m_pLoader->Start(kind, std::move(paths))) return;
  // The lists the files go to are shown while they arrive.
  if (kind >= LOAD_MOVIE && kind <= LOAD_MUSIC) {
    ShowTabGroupChecked(kGroupFile);
    m_tabGroups[kGroupFile].SelectTab(MediaTab(kind));
  }
}

// The load notices show and close the loading indicator (vistrel_dlg_routing.cpp).

void CVistrelDlg::OnLoadedClip(int kind, std::unique_ptr<CClipBase> clip) {
  // A clip no page can show is deleted here.
  if (CMediaListPage* page = MediaList(kind); page && page->AddClip(clip.get())) clip.release();
}

void CVistrelDlg::OnLoadedProject(std::unique_ptr<CProjectHandler> handler) {
  CClipGeneralManager* clips = Context().Clips();
  if (!clips) return;
  ClipEdits(*clips).ReplaceProject(handler->LoadedClips());
  // The timeline starts again at the beginning of the new project and
  // forgets the clips its presses remembered.
  TimelinePresses() = {};
  if (m_editDetail.m_hWnd) m_editDetail.Timeline().ResetView();
  // The storyboard too: shown, it would keep the old project's cells.
  if (m_editBase.m_hWnd) m_editBase.ResetView();
  SendMessage(WM_TIMELINE_CHANGED, 0, 0);
  // Replaced media and effects that are not installed, in one report.
  std::string report = FileReportText(Context(), handler->m_listReplacedMedia, "error_project_load_clip");
  if (std::string effects = FileReportText(Context(), handler->m_listMissingEffects, "error_project_load_effect");
      !effects.empty())
    report += (report.empty() ? "" : "\n\n") + effects;
  if (!report.empty()) CCommDefDlg(report, CCommDefDlg::kOkOnly, this).DoModal();
}

void CVistrelDlg::OnProjectLoadFailed(ProjectFileError) { CCommDefDlg(38, CCommDefDlg::kOkOnly).DoModal(); }

void CVistrelDlg::OnLoadReport(const MediaLoadReport& report) {
  if (!report.unseekable.empty()) ShowFileReport(report.unseekable, "trans_file_load");
  if (!report.unusable.empty()) ShowFileReport(report.unusable, "error_file_load");
}

void CVistrelDlg::ShowFileReport(const std::vector<std::string>& paths, const char* key) {
  CCommDefDlg(FileReportText(Context(), paths, key), CCommDefDlg::kOkOnly, this).DoModal();
}
