// What every window of the editor needs from the program, handed to it
// instead of taken from process-wide singletons: the configuration, the
// program and skin folders, the language file, the edition (which names the
// skin-control file), the open project's clips, the effect library, the
// holder of the upload clients, the engine client slot, the main window and
// the clock.
//
// The program makes one context over its configuration at start-up and
// installs it; a test or tool makes one over a program folder. Skinned
// dialogs carry a context (given to them, or their parent's, or the
// installed one); a control asks ContextOf(itself), which walks up to the
// nearest carrier. Names the program treats as globals (the hot-key focus
// word, the main window) are thin accessors over the context.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "gfx/bitmap.h"
#include "win/ui_clock.h"
#include "win/wnd.h"

class CAppConfig;
class CClipBase;
class CClipGeneralManager;
class CDefineEffect;
class CDefineSave;
class CTimelineEditor;

class AppContext {
 public:
  // Over the program's configuration (its folder, skin number, language
  // file, application name and focus word).
  explicit AppContext(CAppConfig& config);
  // Over a program folder alone (tools, tests of single windows): skin 0, the
  // folder's lang.xml, a focus word of its own starting at 16. An empty
  // folder is the running program's folder (vs::ProgramFolder(), read on use).
  explicit AppContext(std::string program_folder, std::string application_name = "Vistrel");
  AppContext(const AppContext&) = delete;
  AppContext& operator=(const AppContext&) = delete;

  CAppConfig* Config() const { return config_; }
  // With a trailing separator.
  std::string ProgramFolder() const;
  const std::string& ApplicationName() const;
  int SkinNumber() const;
  // "<program folder>skin/skinNN/<kind>/" for bg, btn, tab, txt, ctrl, slider, img, def.
  std::string SkinFolder(std::string_view kind) const;
  // "<program folder>rbg/".
  std::string RegionFolder() const;
  std::string LangFilePath() const;
  // A language text (at most 259 characters; empty when missing, logged).
  std::string LangText(std::string_view section, std::string_view key) const;
  // Texts of layouts and templates: "lang:section/key" becomes that language
  // text; any other text is returned unchanged.
  std::string ResolveText(std::string_view text) const;
  // Tooltip number 0 to 26 of [btn_tooltip_info]; empty otherwise.
  std::string ButtonTooltip(int number) const;

  // 0 (any other name), 1 Purevine, 2 English, 3 Japanese, from the
  // application name (exact; "_d" builds count the same).
  int Edition() const;
  // "<program folder>skin_control/Vistrel_SkinControl[(EN)|(JP)].xml".
  std::string SkinControlPath() const;

  // The word the keyboard hook reads; the configuration's field when there
  // is one.
  std::int32_t& HotKeyFocusWord();

  // The open project's clips and the effect library the program handed over;
  // until it does (tools and tests of single windows), the process's own.
  CClipGeneralManager* Clips() const;
  void SetClips(CClipGeneralManager* clips) { clips_ = clips; }
  const CDefineEffect* EffectLibrary() const;
  // The same for the one window that adds effects to it (the package
  // install dialog).
  CDefineEffect* InstallableEffectLibrary() const;
  void SetEffectLibrary(CDefineEffect* library) { effects_ = library; }
  // The holder of the upload clients the program handed over, which keeps
  // their libraries and logins for the run; null until it does.
  CDefineSave* UploadClients() const { return uploads_; }
  void SetUploadClients(CDefineSave* uploads) { uploads_ = uploads; }

  const vs::UiClock& Clock() const { return clock_ ? *clock_ : vs::CurrentUiClock(); }
  void SetClock(const vs::UiClock* clock) { clock_ = clock; }
  // The engine client of the program (null until it is made).
  CTimelineEditor* EngineClient() const { return engine_; }
  void SetEngineClient(CTimelineEditor* engine) { engine_ = engine; }
  CWnd* MainWindow() const { return CWnd::FromHandle(main_window_); }
  void SetMainWindow(CWnd* wnd) { main_window_ = wnd ? wnd->m_hWnd : nullptr; }
  // The whole project's frame, as the preview would show it, without one
  // clip, in a picture of a size (the main window draws it; null when
  // there is none): what a dialog places that clip over.
  using FrameWithout = std::function<vs::Bitmap(const CClipBase& left_out, SIZE size)>;
  const FrameWithout& ProjectFrame() const { return project_frame_; }
  void SetProjectFrame(FrameWithout frame) { project_frame_ = std::move(frame); }

 private:
  CAppConfig* config_ = nullptr;
  std::string folder_;
  std::string application_name_;
  std::int32_t own_focus_word_ = 16;
  const vs::UiClock* clock_ = nullptr;
  CClipGeneralManager* clips_ = nullptr;
  CDefineEffect* effects_ = nullptr;
  CDefineSave* uploads_ = nullptr;
  CTimelineEditor* engine_ = nullptr;
  HWND main_window_ = nullptr;
  FrameWithout project_frame_;
};

// The skin-control file name of an edition number.
std::string SkinControlFileName(int edition);
int EditionOfApplication(std::string_view application_name);

// The context the program installs at start-up; null uninstalls it.
void InstallAppContext(AppContext* context);
// The installed context, else one over the running program's folder.
AppContext& ProgramContext();

// A window that carries a context (the skinned dialogs).
class ContextCarrier {
 public:
  virtual ~ContextCarrier() = default;
  void SetContext(AppContext* context) { context_ = context; }
  AppContext* CarriedContext() const { return context_; }

 private:
  AppContext* context_ = nullptr;
};

// The context of a window: the nearest carrier with a context among the
// window, its parents and owners; else ProgramContext().
AppContext& ContextOf(const CWnd* wnd);
