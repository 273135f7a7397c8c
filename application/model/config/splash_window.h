// The opening (splash) window belongs to the application shell, which the
// model does not include: the configuration creates it through this narrow
// factory, for which the shell registers a function that builds and shows the
// window (400 x 295 pixels, one background image, "Version  a.b").
#pragma once
#include <functional>
#include <memory>

class CAppConfig;

class ISplashWindow {
 public:
  virtual ~ISplashWindow() = default;
  // Hides the window and destroys it; the object is deleted afterwards.
  virtual void HideAndDestroy() = 0;
};

using SplashFactory = std::function<std::unique_ptr<ISplashWindow>(const CAppConfig& config)>;

// Installs the factory (an empty function removes it).
void SetSplashFactory(SplashFactory factory);
const SplashFactory& GetSplashFactory();
