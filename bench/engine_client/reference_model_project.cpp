/*
 * Fills the current project through pastes, in an order that matters: clips end to end, then fades
 * between them, then the caption over everything. The effect ids come from the library that
 * EditorBenchSession::Start loads, so a session must have started first. The fades are counted by
 * kClipCount, not by the files given, so the two must agree. A refused paste returns at once and
 * leaves the project partly filled.
 */
#include "reference_model_project.h"

#include <cstdio>

#include <filesystem>

#include "../engine/reference_project.h"
#include "clips/clip_movie.h"
#include "clips/clip_text.h"
#include "clips/clip_trans.h"
#include "clips/general_manager.h"

using namespace vs::bench;

bool MakeReferenceModelProject(const std::vector<std::string>& files, CDefineEffect& effects) {
  CClipGeneralManager& g = *CClipGeneralManager::Instance();
  g.ClearProject();
  for (const std::string& file : files) {
    CClipMovie movie;
    movie.m_strPath = file;
    movie.SetOriginalPath(file);
    movie.m_tmOut = movie.m_tmLength = kClipMs;
    movie.m_llEffectId = static_cast<std::int64_t>(std::filesystem::file_size(file));
    if (!g.PasteClip(CLIP_TRACK_MAIN, &movie, g.GetTrackEndTime(CLIP_TRACK_MAIN, CLIP_LIST_MAIN))) return false;
  }
  CClipTrans fade;
  fade.m_nSubKind = TRANS_SUBKIND_BASE;
  fade.m_llEffectId = effects.GetId(TRANS_BASE, 0);
  fade.m_tmOut = fade.m_tmLength = kCrossfadeMs;
  // With 4 s clips the fades are pasted at 6000 and 10000 ms, half a clip past each join.
  for (int j = 1; j < kClipCount; ++j)
    if (!g.PasteClip(CLIP_TRACK_MAIN, &fade, static_cast<std::int32_t>(kClipMs * j + kClipMs / 2))) return false;
  // A plain white caption without box or shadow, centred low in the frame,
  // over the whole timeline: the caption effect's first style, 48 pixels high.
  CClipText caption;
  caption.m_nSubKind = TEXT_SUBKIND_BASE;
  caption.m_llEffectId = effects.GetId(TEXT_BASE, 0);
  caption.m_tmOut = caption.m_tmLength = static_cast<std::int32_t>(kProjectMs);
  caption.SetText(0, "Vistrel benchmark");
  caption.SetFontSize(1);
  caption.SetFontColor(0xFFFFFF);
  caption.SetShadowColor(0xFF00FF);
  caption.SetFillColor(0xFF00FF);
  // Positions are in ten-thousandths of the frame: at a height of 720, 600 * 10000 / 720 gives
  // 8333.
  caption.SetPositionRect({5000, static_cast<std::int32_t>((kHeight - 120) * 10000L / kHeight), 5000, 5000});
  if (!g.PasteClip(CLIP_TRACK_OVERLAY, &caption, 0)) return false;
  return true;
}


bool EditorBenchSession::Start() {
  if (!engine.Start()) {
    std::fprintf(stderr, "engine: %s\n", engine.Failure().c_str());
    return false;
  }
  engine.Release();
  config.SetDefaults();
  // Cleared after SetDefaults, which could otherwise put a logo path back.
  config.m_LogoClip.m_strPath.clear();
  effects.LoadEffectLibrary();
  return true;
}
