#include "editor_client.h"

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "com/classfactory.h"
#include "com/creation.h"

namespace vs::bench {
namespace {
// User + system time of this process so far (all its threads).
double OwnCpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}
}  // namespace

bool EditorClient::RegisterModules() {
  // The engine, its encoders and writers, the editing services' classes and
  // the caption plug-in, registered by their own entry points as the
  // registration tool calls them, but in this process: the libraries are
  // loaded once and stay for the classes created from them (a separate run
  // of the tool loads every library a second time, most of its cost).
  const std::string folder = VISTREL_PROGRAM_DIR;
  for (const char* name : {"Vidrune.so", "VarnothEncoders.so", "Boxwright.so", "Glyphora.so"}) {
    const std::string path = folder + "/" + name;
    auto module = std::make_unique<DynamicLibrary>();
    if (!Expect("loading " + path + ": " + module->Error(), module->Open(path))) return false;
    auto call = module->Function<DllRegisterServerFn>("DllRegisterServer");
    if (!Expect(path + " has no DllRegisterServer", call != nullptr)) return false;
    if (!Outcome("DllRegisterServer(" + std::string(name) + ")", call(), 1, 1)) return false;
    modules_.push_back(std::move(module));
  }
  return true;
}

bool EditorClient::Start() {
  if (!Expect("a scratch folder for the registry", registry_folder_.Valid())) return false;
  ::setenv("VISTREL_REGISTRY", registry_folder_.File("registry").c_str(), 1);
  const double before = OwnCpuSeconds();
  const bool registered = RegisterModules();
  registration_cpu_ = OwnCpuSeconds() - before;
  if (!registered) return false;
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
