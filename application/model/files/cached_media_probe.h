// The answers of a media probe, kept for one project load. Many clips of one
// file ask the same questions, and each answer costs the engine an analysis
// of the file or a decoded frame; kept, each file is asked once. Thumbnails
// are kept per file and whole second (the engine's own step), and every
// caller gets a copy of its own. Written picture files are never kept: each
// SaveThumbnail writes.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>

#include "files/project_media_checks.h"

class CachedMediaProbe : public ProjectMediaProbe {
 public:
  explicit CachedMediaProbe(ProjectMediaProbe& probe) : m_probe(probe) {}

  int IsEnableRendering(const std::string& path) override;
  int IsEnableSeeking(const std::string& path) override;
  std::int32_t GetPlayTime100(const std::string& path) override;
  ClipBitmapPtr GetThumbnail(const std::string& path, std::int32_t milliseconds) override;
  bool GetPictureSize(const std::string& path, int& width, int& height) override;
  int SaveThumbnail(const std::string& path, std::int32_t milliseconds, int width, int height,
                    const std::string& target) override {
    return m_probe.SaveThumbnail(path, milliseconds, width, height, target);
  }

  // Forgets every answer (the files may change between loads).
  void Clear() { m_files.clear(); }

 private:
  struct Answers {
    std::optional<int> rendering, seeking;
    std::optional<std::int32_t> playTime;
    std::optional<bool> sized;
    int width = 0, height = 0;
    std::map<std::int32_t, ClipBitmapPtr> thumbnails;  // by second; none kept too
  };
  ProjectMediaProbe& m_probe;
  std::unordered_map<std::string, Answers> m_files;
};
