// The editor program. Its file name is the edition: Vistrel, Vistrel(EN) or
// Vistrel(JP).
#include <chrono>
#include <string>
#include <vector>

#include "app/vistrel_app.h"
#include "ctl/controls.h"
#include "ui/dialogs/package_reading.h"
#include "win/termination_signals.h"
#include "win/wnd.h"

int main(int argc, char** argv) {
  EditorRunOptions options;
  for (int i = 1; i < argc; ++i) options.arguments.emplace_back(argv[i]);
  vs::InitUserInterface();
  const EditorExit exit = RunEditor(options);
  vs::ShutdownWindowLayer();
  // Closed by SIGTERM or SIGINT: the caller learns it as from any program.
  vs::EndAsReceivedSignal();
  const int status = exit == EditorExit::kMainWindowClosed ? 0 : 1;
  // A package read the install dialog left was asked to stop; one that
  // does not end soon must not meet the statics' destruction it may use.
  PackageReading::ExitUnlessAllEndedWithin(std::chrono::seconds(1), status);
  return status;
}
