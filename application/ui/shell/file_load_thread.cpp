/*
 * Runs one load at a time on a worker thread and passes its results back as tasks for the
 * user-interface thread. Start launches Run, which makes the probe and goes through LoadMedia or
 * LoadProject; these send their results through Hand. Run's last task clears the pending kind,
 * which is what lets Start accept another load. The shared m_alive flag makes tasks still queued
 * after destruction do nothing.
 */
#include <algorithm>
#include <system_error>
#include <type_traits>
#include <utility>

#include "ui/shell/file_load_thread.h"

#include "base/row_bands.h"
#include "com/creation.h"
#include "ui/shell/main_messages.h"

CFileLoadThread::CFileLoadThread(HWND window, FileLoadTarget* target, MediaProbeFactory probes,
                                 std::string programFolder, std::function<std::string()> makeTempName)
    : m_hWnd(window),
      m_pTarget(target),
      m_probes(std::move(probes)),
      m_strProgramFolder(std::move(programFolder)),
      m_makeTempName(std::move(makeTempName)) {
  m_nCheckThreads = std::min(vs::UsableCores(), 4);
}

CFileLoadThread::~CFileLoadThread() {
  *m_alive = false;
  // The alive flag is already false, so queued tasks drop their results; the join has to follow
  // because Run uses this object's members until it ends.
  m_bStop = true;
  Join();
}

void CFileLoadThread::Join() {
  if (m_thread.joinable()) m_thread.join();
}

bool CFileLoadThread::Start(int kind, std::vector<std::string> paths) {
  if (Running() || paths.empty() || kind < LOAD_MOVIE || kind > LOAD_PROJECT) return false;
  // The previous load's thread has handed over everything; only its end is left.
  Join();
  m_nPendingKind = kind;
  m_bStop = false;
  try {
    m_thread = std::thread([this, kind, paths = std::move(paths)]() mutable { Run(kind, std::move(paths)); });
  } catch (const std::system_error&) {
    // Without a thread nothing runs, and later loads must not be refused.
    m_nPendingKind = LOAD_NONE;
    return false;
  }
  return true;
}

void CFileLoadThread::Hand(std::function<void(FileLoadTarget&)> fn) {
  // The task works from its own copies of the two pointers, so it never reads this object, which
  // may be gone by the time it runs.
  std::weak_ptr<bool> alive = m_alive;
  FileLoadTarget* target = m_pTarget;
  vs::PostThreadTask([alive, target, fn = std::move(fn)] {
    if (auto a = alive.lock(); a && *a && target) fn(*target);
  });
}

void CFileLoadThread::Run(int kind, std::vector<std::string> paths) {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  for (int waited = 0; waited < m_nStartDelay && !m_bStop; waited += 10)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (m_hWnd) ::PostMessage(m_hWnd, WM_FILE_LOAD_BEGIN, 0, 0);
  {
    // This scope destroys the probe on the thread that made it, ahead of the end message and of
    // CoUninitialize.
    std::unique_ptr<ProjectMediaProbe> probe = m_probes ? m_probes() : nullptr;
    MediaLoadReport report;
    if (probe && kind == LOAD_PROJECT)
      LoadProject(paths.front(), *probe);
    else if (probe)
      LoadMedia(kind, paths, *probe, report);
    else
      report.unusable = paths;
    if (!report.Empty()) Hand([report](FileLoadTarget& t) { t.OnLoadReport(report); });
  }
  if (m_hWnd) ::PostMessage(m_hWnd, WM_FILE_LOAD_END, 0, 0);
  std::weak_ptr<bool> alive = m_alive;
  vs::PostThreadTask([this, alive] {
    if (auto a = alive.lock(); !a || !*a) return;
    // Cleared first, so that OnLoadFinished may itself call Start; the Join there waits out what
    // is left of this thread.
    m_nPendingKind = LOAD_NONE;
    if (m_pTarget) m_pTarget->OnLoadFinished();
  });
  CoUninitialize();
}

void CFileLoadThread::LoadMedia(int kind, const std::vector<std::string>& paths, ProjectMediaProbe& probe,
                                MediaLoadReport& report) {
  for (const std::string& path : paths) {
    if (m_bStop) return;
    std::unique_ptr<CClipBase> clip = LoadMediaFile(kind, path, probe, m_makeTempName, report, &m_photoCache);
    if (!clip) continue;
    // Shared, so a task dropped unrun (window gone) still deletes the clip.
    auto held = std::make_shared<std::unique_ptr<CClipBase>>(std::move(clip));
    Hand([kind, held](FileLoadTarget& t) { t.OnLoadedClip(kind, std::move(*held)); });
  }
}

void CFileLoadThread::LoadProject(const std::string& path, ProjectMediaProbe& probe) {
  // std::function needs a copyable callable, so the move-only handler travels inside a shared
  // holder.
  auto handler = std::make_shared<std::unique_ptr<CProjectHandler>>(std::make_unique<CProjectHandler>());
  CProjectMediaChecks checks(probe, m_strProgramFolder, m_makeTempName);
  checks.SetPhotoCache(&m_photoCache);
  checks.CheckOnThreads(m_probes, m_nCheckThreads);
  (*handler)->SetMediaChecks(&checks);
  // The checks object lives on this stack while the handler goes on to the target, so it is
  // detached as soon as the load returns.
  const int loaded = (*handler)->LoadProject(path);
  (*handler)->SetMediaChecks(nullptr);
  if (!loaded) {
    const ProjectFileError error = (*handler)->m_nError;
    Hand([error](FileLoadTarget& t) { t.OnProjectLoadFailed(error); });
    return;
  }
  Hand([handler](FileLoadTarget& t) { t.OnLoadedProject(std::move(*handler)); });
}
