// The loading thread: asks the engine about every chosen media file, or
// reads a project file, away from the user-interface thread, so the window
// keeps answering while twenty files are analysed. The engine objects of a
// load are made and used on the loading thread only. Everything that
// touches windows or the open project is handed to the user-interface
// thread in order (posted, never waited for, so closing the window during a
// load cannot deadlock): WM_FILE_LOAD_BEGIN, each clip, the project or its
// failure, the report of unusable files, then WM_FILE_LOAD_END.
#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "clips/clip_base.h"
#include "files/project_file.h"
#include "files/scaled_photo_cache.h"
#include "ui/shell/media_loading.h"
#include "win/wnd.h"

// What receives a load's results, on the user-interface thread.
class FileLoadTarget {
 public:
  virtual ~FileLoadTarget() = default;
  // A usable media file of the load's kind; the target owns the clip.
  virtual void OnLoadedClip(int kind, std::unique_ptr<CClipBase> clip) = 0;
  // A project that was read and checked; the open project is still as it was.
  virtual void OnLoadedProject(std::unique_ptr<CProjectHandler> handler) = 0;
  virtual void OnProjectLoadFailed(ProjectFileError error) = 0;
  // The files that could not be used (called only when there are some).
  virtual void OnLoadReport(const MediaLoadReport& report) = 0;
  // The load is over: a new one may start.
  virtual void OnLoadFinished() = 0;
};

// How the loading thread asks about files: one probe per load, made on the
// loading thread (the engine's objects belong to the thread that makes them).
using MediaProbeFactory = std::function<std::unique_ptr<ProjectMediaProbe>()>;

class CFileLoadThread {
 public:
  // window: receives WM_FILE_LOAD_BEGIN and WM_FILE_LOAD_END (may be null);
  // target: the results; programFolder: holds the stand-in pictures of a
  // project's missing media; makeTempName: paths for scaled photo copies
  // (called on the loading thread, one load at a time).
  CFileLoadThread(HWND window, FileLoadTarget* target, MediaProbeFactory probes, std::string programFolder,
                  std::function<std::string()> makeTempName);
  // Stops a running load after its current file and waits for the thread;
  // results still queued are dropped (their clips deleted).
  ~CFileLoadThread();
  CFileLoadThread(const CFileLoadThread&) = delete;
  CFileLoadThread& operator=(const CFileLoadThread&) = delete;

  // Starts a load of the paths as the kind; false (nothing started) while a
  // load runs, for an empty list or a kind outside 1 to 4.
  bool Start(int kind, std::vector<std::string> paths);
  // A load is running from Start until the target heard OnLoadFinished.
  bool Running() const { return m_nPendingKind != LOAD_NONE; }
  int PendingKind() const { return m_nPendingKind; }
  // The wait before the thread announces the load (ms).
  int m_nStartDelay = 300;
  // Scaled photo copies are kept in and taken from this folder (none: every
  // load scales its large photos anew).
  void KeepPhotoCopiesIn(std::string folder) { m_photoCache = ScaledPhotoCache(std::move(folder)); }
  // The threads a project's files are checked on (each with a probe of its
  // own): every usable core, at most four, since each may hold a decoded
  // camera photo.
  int m_nCheckThreads = 1;

 private:
  void Run(int kind, std::vector<std::string> paths);
  void LoadMedia(int kind, const std::vector<std::string>& paths, ProjectMediaProbe& probe, MediaLoadReport& report);
  void LoadProject(const std::string& path, ProjectMediaProbe& probe);
  // Runs fn on the user-interface thread while this object lives.
  void Hand(std::function<void(FileLoadTarget&)> fn);
  void Join();

  HWND m_hWnd;
  FileLoadTarget* m_pTarget;
  MediaProbeFactory m_probes;
  std::string m_strProgramFolder;
  std::function<std::string()> m_makeTempName;
  ScaledPhotoCache m_photoCache{std::string()};
  // Set on the user-interface thread; cleared there when the load is over.
  int m_nPendingKind = LOAD_NONE;
  std::thread m_thread;
  std::atomic<bool> m_bStop{false};
  // Shared with the handed-over tasks: false once this object is gone.
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
