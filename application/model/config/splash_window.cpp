/*
 * Keeps the one registered splash factory in a function-local static, built on first use.
 */
#include "config/splash_window.h"

namespace {
SplashFactory& Factory() {
  static SplashFactory factory;
  return factory;
}
}  // namespace

void SetSplashFactory(SplashFactory factory) { Factory() = std::move(factory); }
const SplashFactory& GetSplashFactory() { return Factory(); }
