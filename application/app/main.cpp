// The editor program. Its file name is the edition: Vistrel, Vistrel(EN) or
// Vistrel(JP).
#include <string>
#include <vector>

#include "app/vistrel_app.h"
#include "ctl/controls.h"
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
  return exit == EditorExit::kMainWindowClosed ? 0 : 1;
}
