// What the engine client's tests share: a private program folder that links
// the generated effect data and sample pictures of the build's program
// folder, the model's process-wide objects over it, clip makers with exact
// times, and a capture of the client's notices.
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/paths.h"
#include "clips/clip_bgm.h"
#include "clips/clip_image.h"
#include "clips/clip_movie.h"
#include "clips/clip_text.h"
#include "clips/clip_title.h"
#include "clips/clip_trans.h"
#include "clips/general_manager.h"
#include "config/app_config.h"
#include "effects/define_effect.h"
#include "engine_client/engine_notices.h"

namespace client_test {

class ProgramFolder {
 public:
  ProgramFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vistrel-client-XXXXXX").string();
    path_ = mkdtemp(pattern.data()) ? pattern + "/" : std::string();
    for (const char* folder : {"effect_clip", "effect_data", "sample"}) {
      std::error_code ec;
      std::filesystem::create_directory_symlink(std::string(VISTREL_PROGRAM_DIR) + "/" + folder, path_ + folder, ec);
    }
    saved_ = vs::ProgramFolder();
    vs::SetProgramFolder(path_);
  }
  ~ProgramFolder() {
    vs::SetProgramFolder(saved_);
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_, saved_;
};

// The configuration, effect library and clip manager of one test, over its
// own program folder; the logo starts without a picture.
struct Model {
  ProgramFolder folder;
  CAppConfig config{"Vistrel(EN)"};
  CDefineEffect effects{folder.path()};
  CClipGeneralManager clips;
  Model() {
    config.SetDefaults();
    config.m_LogoClip.m_strPath.clear();
    effects.LoadEffectLibrary();
  }
};

// Collects the client's notices while it lives.
class Notices {
 public:
  Notices() {
    previous_ = engine_client::SetNoticeSink([this](const std::string& text) { texts.push_back(text); });
  }
  ~Notices() { engine_client::SetNoticeSink(previous_); }
  std::vector<std::string> texts;

 private:
  engine_client::NoticeSink previous_;
};

template <class T>
T* Timed(const std::string& path, std::int32_t start, std::int32_t in, std::int32_t out, std::int32_t length = 0) {
  auto* clip = new T();
  clip->m_strPath = path;
  clip->m_tmStart = start;
  clip->m_tmIn = in;
  clip->m_tmOut = out;
  clip->m_tmLength = length ? length : out;
  return clip;
}

// An overlay or effect clip of a sub-kind and library entry, from start for length.
template <class T>
T* Effect(int subKind, int effectIndex, std::int32_t start, std::int32_t length) {
  T* clip = Timed<T>("", start, 0, length);
  clip->m_nSubKind = subKind;
  clip->m_nEffectIndex = effectIndex;
  return clip;
}

}  // namespace client_test
