#include "xdotool_driver.h"

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "base/run_program.h"

namespace xvfb_user {

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

std::string Xdotool(const std::vector<std::string>& args) {
  std::vector<std::string> argv{"xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  return vs::RunProgram(argv).output;
}

Geometry GeometryOf(const std::string& id) {
  Geometry g;
  std::istringstream lines(Xdotool({"getwindowgeometry", "--shell", id}));
  for (std::string line; std::getline(lines, line);) {
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq);
    const int value = std::atoi(line.c_str() + eq + 1);
    if (key == "X") g.x = value;
    if (key == "Y") g.y = value;
    if (key == "WIDTH") g.width = value;
    if (key == "HEIGHT") g.height = value;
  }
  return g;
}

std::string VisibleWindow(const std::string& title, int width, int height) {
  std::string pattern = "^";
  for (char c : title) pattern += std::isalnum(static_cast<unsigned char>(c)) ? c : '.';
  std::istringstream ids(Xdotool({"search", "--onlyvisible", "--name", pattern + "$"}));
  for (std::string id; ids >> id;) {
    std::string name = Xdotool({"getwindowname", id});
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
    const Geometry g = GeometryOf(id);
    if (name == title && (width == 0 || (g.width == width && g.height == height))) return id;
  }
  return std::string();
}

int KeyColoured(const vs::Bitmap& shot) {
  int n = 0;
  for (int y = 0; y < shot.Height(); ++y)
    for (int x = 0; x < shot.Width(); ++x)
      if (shot.GetPixel(x, y) == 0xFF00FF) ++n;
  return n;
}

}  // namespace xvfb_user
