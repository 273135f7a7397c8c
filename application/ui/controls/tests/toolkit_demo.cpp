// The demonstration dialog on a real display, for a driver that works it as
// a user would (xdotool): the program shows the dialog through the SDL2
// back-end, writes where its controls are to a file the driver reads, puts
// a text on the desktop's clipboard for the driver to paste, and when the
// dialog ends with OK photographs the screen, counts key-coloured pixels
// and prints what the dialog holds.
//
// Usage (under Xvfb): toolkit_demo <positions file> <screenshot.png>

#include <cstdio>
#include <fstream>

#include "backend/backend.h"
#include "ui/toolkit/tests/x_screen.h"
#include "base/paths.h"
#include "ctl/controls.h"
#include "ui/controls/demo/toolkit_demo_dialog.h"

namespace {


// The screen centre of a control, as shell variables NAME_X and NAME_Y.
void Write(std::ofstream& out, const char* name, CWnd& control, int dx = -1, int dy = -1) {
  RECT r;
  control.GetWindowRect(&r);
  out << name << "_X=" << (dx < 0 ? (r.left + r.right) / 2 : r.left + dx) << "\n"
      << name << "_Y=" << (dy < 0 ? (r.top + r.bottom) / 2 : r.top + dy) << "\n";
}

class DemoDialog : public CToolkitDemoDlg {
 public:
  using CToolkitDemoDlg::CToolkitDemoDlg;
  void OnOK() override {
    // The screen as the user left it, before the dialog goes.
    for (int i = 0; i < 20; ++i) vs::PumpPendingMessages();
    shot = GrabScreen();
    CToolkitDemoDlg::OnOK();
  }
  vs::Bitmap shot;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: toolkit_demo <positions file> <screenshot.png>\n");
    return 2;
  }
  vs::SetProgramFolder(std::string(VISTREL_PROGRAM_DIR) + "/");
  vs::InitUserInterface();
  if (vs::CurrentBackend()->Name() != "sdl2") {
    std::fprintf(stderr, "toolkit_demo: needs a display (the SDL2 back-end)\n");
    return 2;
  }
  AppContext context{std::string()};
  if (!CToolkitDemoDlg::LoadTemplates(context)) return 2;
  vs::SetClipboardText("from the clipboard");
  DemoDialog dialog(&context);
  vs::PostThreadTask([&] {
    std::string path = argv[1];
    std::ofstream out(path + ".part");
    Write(out, "CAPTION", dialog.caption, 20, 12);
    Write(out, "BOLD", dialog.bold, 8, 8);
    Write(out, "EYE", dialog.eye);
    Write(out, "OPEN", dialog.open);
    Write(out, "OK", dialog.ok);
    out.close();
    std::rename((path + ".part").c_str(), path.c_str());
  });
  std::string note = std::string(argv[1]) + ".chosen";
  dialog.on_chosen = [note](const std::string& path) { std::ofstream(note) << path << "\n"; };
  INT_PTR result = dialog.DoModal();
  int magenta = -1;
  if (!dialog.shot.IsNull()) {
    dialog.shot.SavePng(argv[2]);
    magenta = 0;
    for (int y = 0; y < dialog.shot.Height(); ++y)
      for (int x = 0; x < dialog.shot.Width(); ++x) magenta += dialog.shot.GetPixel(x, y) == 0xFF00FF;
  }
  std::printf("result=%ld\ncaption=%s\nbold=%d\neye=%d\nfile=%s\nmagenta=%d\n", static_cast<long>(result),
              dialog.caption.Text().c_str(), dialog.bold.Checked, dialog.eye.Checked, dialog.ChosenFile().c_str(),
              magenta);
  vs::ShutdownWindowLayer();
  return result == IDOK ? 0 : 1;
}
