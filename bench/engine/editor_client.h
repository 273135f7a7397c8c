// The engine as the editor's engine client meets it: its modules registered
// into a private registry by their own registration entry points (in a
// scratch folder that also goes when the run is interrupted), and one TimelineEditor
// created by ProgID through the component layer. Every call's outcome goes
// through Check, which keeps the first failing call so a benchmark can say
// exactly where the engine stopped.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "base/dynlib.h"
#include "bench/bench_support.h"
#include "com/ptr.h"
#include "interfaces/timeline_editor.h"

namespace vs::bench {

class EditorClient {
 public:
  // Registers the engine and its plug-in modules, then creates the editor.
  bool Start();

  ITimelineEditor* operator->() const { return editor_.Get(); }
  ITimelineEditor* Get() const { return editor_.Get(); }
  void Release() { editor_ = nullptr; }

  // True when the call returned a success code and left `wanted` in *answer
  // (read after the call, which the argument order guarantees); otherwise
  // records "<call>: hr 0x..., answered N" (the first failure only).
  template <class T>
  bool Check(const std::string& call, HRESULT hr, const T* answer, long wanted = 1) {
    return Outcome(call, hr, static_cast<long>(*answer), wanted);
  }
  // Records `what` as the failure when `holds` is false.
  bool Expect(const std::string& what, bool holds);
  const std::string& Failure() const { return failure_; }
  // CPU time (user + system) of the registration, an install step the
  // program itself never repeats: a reader can tell it from the export.
  double RegistrationCpuSeconds() const { return registration_cpu_; }

 private:
  // Loads each module and calls its DllRegisterServer; the modules stay loaded.
  bool RegisterModules();
  bool Outcome(const std::string& call, HRESULT hr, long answer, long wanted);

  ScratchFolder registry_folder_{"vs-bench-registry"};
  std::vector<std::unique_ptr<DynamicLibrary>> modules_;  // before the editor: they outlive it
  ComPtr<ITimelineEditor> editor_;
  std::string failure_;
  double registration_cpu_ = 0;
};

}  // namespace vs::bench
