#include "app/vistrel_app.h"

#include <cstdint>
#include <filesystem>
#include <future>
#include <map>
#include <string_view>
#include <system_error>
#include <thread>

#include "app/startup_arguments.h"
#include "base/log.h"
#include "base/run_program.h"
#include "clips/general_manager.h"
#include "com/creation.h"
#include "config/app_config.h"
#include "config/work_folders.h"
#include "effects/define_effect.h"
#include "engine_client/engine_probe.h"
#include "engine_client/media_info.h"
#include "ui/dialogs/property_dialog_launchers.h"
#include "ui/export/partial_export_ledger.h"
#include "ui/shell/app_opening_dlg.h"
#include "ui/shell/comm_def_dlg.h"
#include "ui/shell/engine_notice_boxes.h"
#include "ui/shell/readjust_edit_set.h"
#include "ui/shell/vistrel_dlg.h"
#include "ui/toolkit/app_context.h"
#include "ui/toolkit/skin_layout.h"
#include "upload/define_save.h"
#include "win/termination_signals.h"

namespace fs = std::filesystem;

namespace {

// The maker's updater is replaced by its new copy only when that copy is
// there, so the folder never loses its updater.
void ReplaceUpdater(const CAppConfig& config, int wait_ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(wait_ms));
  const fs::path updater = config.m_strProgramFolder + config.GetUpdateIniKey(29);
  fs::path fresh = updater;
  fresh.replace_extension(".dat");
  std::error_code ec;
  if (!fs::is_regular_file(fresh, ec)) {
    vs::LogWarning("app", "updater not replaced: %s is missing", fresh.c_str());
    return;
  }
  fs::rename(fresh, updater, ec);
  if (ec) vs::LogWarning("app", "updater not replaced: %s", ec.message().c_str());
}

// Without the engine: the self-registration program when it is beside the
// editor (given one fixed argument), else message 30.
void ReportMissingEngine(CAppConfig& config) {
  config.HideSplash();
  const std::string repair = config.m_strProgramFolder + config.GetUpdateIniKey(30);
  std::error_code ec;
  if (fs::is_regular_file(repair, ec) && vs::StartProgram({repair, config.GetUpdateIniKey(22)})) return;
  CCommDefDlg(30, CCommDefDlg::kOkOnly).DoModal();
}

// The component model of the thread, given back on every road out.
struct ComponentModel {
  HRESULT started = CoInitialize(nullptr);
  ~ComponentModel() {
    if (SUCCEEDED(started)) CoUninitialize();
  }
};

// The engine check loads the engine and its decoders, which takes a good
// part of the start-up; it runs on a thread of its own beside the splash
// and the configuration, and its answer is awaited where it decides.
class EngineCheck {
 public:
  void Start() {
    try {
      result_ = std::async(std::launch::async, [] {
        ComponentModel com;
        return FAILED(com.started) ? com.started : ProbeMediaEngine();
      });
    } catch (const std::system_error&) {
      // Without a thread the check runs when its answer is needed.
    }
  }
  HRESULT Result() { return result_.valid() ? result_.get() : ProbeMediaEngine(); }

 private:
  std::future<HRESULT> result_;
};

EditorExit RunWithServices(CAppConfig& config, AppContext& context, const EditorRunOptions& options,
                           EngineCheck& engine) {
  CClipGeneralManager clips;
  CDefineEffect effects;
  // The upload clients keep their libraries and logins for the whole run.
  UploadClientSetup upload_setup;
  upload_setup.program_folder = config.m_strProgramFolder;
  upload_setup.play_time = [](const std::string& path) { return CMediaInfo(path).GetPlayTime(); };
  upload_setup.lang_text = [&context](std::string_view section, std::string_view key) {
    return context.LangText(section, key);
  };
  upload_setup.skin_inventory = [&context](std::string_view xpath) {
    std::map<std::string, std::string> inventory;
    GetSkinControlInventory(context, xpath, &inventory);
    return inventory;
  };
  CDefineSave uploads(upload_setup);
  // The windows reach all three through the context, while they live.
  context.SetClips(&clips);
  context.SetEffectLibrary(&effects);
  context.SetUploadClients(&uploads);
  struct Withdraw {
    AppContext& context;
    ~Withdraw() {
      context.SetClips(nullptr);
      context.SetEffectLibrary(nullptr);
      context.SetUploadClients(nullptr);
    }
  } withdraw{context};
  switch (ClassifyStartArguments(options.arguments)) {
    case StartRequest::kRefused:
      config.HideSplash();
      return EditorExit::kRefused;
    case StartRequest::kReplaceUpdater: ReplaceUpdater(config, options.updater_wait_ms); break;
    case StartRequest::kRegisterFileTypes: {
      CReadjustEditSet registration;
      registration.m_strApplicationName = config.ApplicationName();
      registration.m_strProgramFolder = config.m_strProgramFolder;
      registration.RegisterFileTypes();
      break;
    }
    case StartRequest::kRestart: break;
    case StartRequest::kNormal:
      if (HRESULT hr = engine.Result(); FAILED(hr)) {
        vs::LogError("app", "the media engine cannot be made (0x%08x)", static_cast<unsigned>(hr));
        ReportMissingEngine(config);
        return EditorExit::kNoEngine;
      }
      break;
  }
  // What an export killed in an earlier run left (its partial file, the
  // writer's work file) is removed before anything else is written.
  PartialExportLedger().RemoveStale();
  // And the work folders of runs that were killed.
  RemoveEndedWorkFolders(WorkFolderBase(), config.ApplicationName());
  // The engine client's notices as message boxes, and the image kinds'
  // names from the skin-control file, while the main window runs.
  CEngineNoticeBoxes notices;
  SetSkinInventoryProvider([](const std::string& xpath, std::map<std::string, std::string>& inventory) {
    GetSkinControlInventory(ProgramContext(), xpath, &inventory);
  });
  struct ForgetInventory {
    ~ForgetInventory() { SetSkinInventoryProvider(nullptr); }
  } forget_inventory;
  effects.LoadEffectLibrary();
  CVistrelDlg main_window;
  main_window.DoModal();  // the window makes itself the main window while it is up
  return EditorExit::kMainWindowClosed;
}

}  // namespace

EditorExit RunEditor(const EditorRunOptions& options) {
  // SIGTERM and SIGINT close the program as its close button does, without
  // the question about saving: nobody is there to answer it.
  vs::QuitOnTerminationSignals();
  EngineCheck engine;
  if (ClassifyStartArguments(options.arguments) == StartRequest::kNormal) engine.Start();
  InstallSplashWindow();
  CAppConfig config;
  AppContext context(config);
  InstallAppContext(&context);
  struct Uninstall {
    ~Uninstall() { InstallAppContext(nullptr); }
  } uninstall;
  RegisterClipPropertyDialogs();

  config.ShowSplash();
  config.SetDefaults();
  if (!config.LoadFunctionOptions()) {
    config.HideSplash();
    CCommDefDlg(30, CCommDefDlg::kOkOnly).DoModal();
    return EditorExit::kNoOptions;
  }
  ComponentModel com;
  if (FAILED(com.started)) {
    config.HideSplash();
    CCommDefDlg(31, CCommDefDlg::kOkOnly).DoModal();
    return EditorExit::kNoComponentModel;
  }
  return RunWithServices(config, context, options, engine);
}
