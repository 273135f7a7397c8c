// A clip of a media file made in a test, as the loader makes it: its path,
// name and length, and the file's size as its identity; appended to the
// project's clips. The clips written as a project a test opens. A movie of
// one colour made for them.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

#include "clips/general_manager.h"
#include "files/project_file.h"
#include "shell_command.h"

inline void AddMediaClip(CClipGeneralManager& clips, CClipBase* clip, const std::string& path, std::int32_t length) {
  clip->m_strPath = path;
  clip->SetOriginalPath(path);
  clip->m_strName = std::filesystem::path(path).stem().string();
  clip->m_tmLength = clip->m_tmOut = length;
  clip->m_llEffectId = static_cast<std::int64_t>(std::filesystem::file_size(path));
  clips.AddClip(clip);
}

// The main row laid out and the clips saved as the project at `path`; true
// once written.
inline bool WriteProject(CClipGeneralManager& clips, const std::filesystem::path& path) {
  clips.m_Premier.RelayoutMainTrack();
  return CProjectHandler("Vistrel(EN)").SaveProject(path.string(), clips) == 1;
}

// A 320 x 240 movie of one colour ("0xRRGGBB") with a tone, `seconds` long,
// made by ffmpeg at `path`; true once made.
inline bool MakeColourMovie(const std::string& path, const std::string& colour, int seconds) {
  return xvfb_user::RunCommand("ffmpeg -loglevel error -y -f lavfi -i color=c=" + colour +
                    ":size=320x240:rate=25 -f lavfi -i sine=frequency=440 -t " + std::to_string(seconds) +
                    " -pix_fmt yuv420p -c:v libx264 -c:a aac -shortest '" + path + "'");
}
