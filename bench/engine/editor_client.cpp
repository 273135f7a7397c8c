#include "editor_client.h"

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/run_program.h"
#include "com/creation.h"

namespace vs::bench {
namespace {
// User + system time of the children this process has waited for.
double ChildrenCpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_CHILDREN, &usage);
  const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}
}  // namespace

bool EditorClient::Start() {
  if (!Expect("a scratch folder for the registry", registry_folder_.Valid())) return false;
  ::setenv("VISTREL_REGISTRY", registry_folder_.File("registry").c_str(), 1);
  const std::string folder = VISTREL_PROGRAM_DIR;
  // The engine, its encoders and writers, the editing services' classes and
  // the caption plug-in, in one run of the tool as the start script
  // registers them: each run loads the libraries the modules share (most of
  // its cost), so one run for all four costs about a quarter of one each.
  std::vector<std::string> command{folder + "/vsregister"};
  for (const char* module : {"Vidrune.so", "VarnothEncoders.so", "Boxwright.so", "Glyphora.so"})
    command.push_back(folder + "/" + module);
  const double before = ChildrenCpuSeconds();
  const ProgramResult r = RunProgram(command);
  registration_cpu_ = ChildrenCpuSeconds() - before;
  if (r.exit_code != 0) {
    failure_ = "vsregister: exit " + std::to_string(r.exit_code) + " " + r.output;
    return false;
  }
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  CLSID clsid{};
  HRESULT hr = CLSIDFromProgID(u"Vidrune.TimelineEditor", &clsid);
  if (!Outcome("CLSIDFromProgID(Vidrune.TimelineEditor)", hr, 1, 1)) return false;
  hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, ITimelineEditor::iid, editor_.PutVoid());
  return Outcome("CoCreateInstance(TimelineEditor)", hr, editor_ ? 1 : 0, 1);
}

bool EditorClient::Expect(const std::string& what, bool holds) {
  if (!holds && failure_.empty()) failure_ = what;
  return holds;
}

bool EditorClient::Outcome(const std::string& call, HRESULT hr, long answer, long wanted) {
  if (SUCCEEDED(hr) && answer == wanted) return true;
  if (failure_.empty()) {
    char text[96];
    std::snprintf(text, sizeof text, ": hr 0x%08X, answered %ld (wanted %ld)", static_cast<unsigned>(hr), answer, wanted);
    failure_ = call + text;
  }
  return false;
}

}  // namespace vs::bench
