// The camera-photo project of the export benchmark: 4000 x 3000 JPEG photos
// and movies of 25, 30 and 60 fps taking turns on video tracks 0 to C - 1
// with the reference project's timing (clips of 4 s, each coming in by a
// 1 s cross-fade), so that every photo fades into a movie or out of one;
// the photos keep their aspect in the 16:9 frame (bars at the sides); a
// caption over the whole timeline and music on an audio track of its own.
// The ffmpeg side is written the way a careful user writes it: each photo
// decoded and scaled once, then looped for as long as it shows.
#pragma once
#include <string>
#include <vector>

#include "editor_client.h"
#include "reference_project.h"

namespace vs::bench {

// Writes the photos and movies (alternating, a photo first) and the music
// into folder; returns the clips' paths followed by the music's (empty,
// with ffmpeg's message on stderr, on failure).
std::vector<std::string> MakePhotoProjectMedia(const std::string& folder, const ProjectShape& shape);

// The project by one ffmpeg command at the export settings (`lossless`:
// the picture encoded losslessly, the reference for PSNR). `media` is what
// MakePhotoProjectMedia made.
std::vector<std::string> FfmpegPhotoCommand(const std::vector<std::string>& media, const Caption& caption,
                                            const std::string& out, const ProjectShape& shape, bool lossless = false);

// The clips, the cross-fades, the music and the captions through the
// editor's model; false at the first refused call (recorded in the client).
bool DescribePhotoProject(EditorClient& editor, const std::vector<std::string>& media,
                          const std::vector<Caption>& captions, const ProjectShape& shape);

// ffmpeg's select expression for the frames inside the project's cross-fades.
std::string CrossFadeFrames(const ProjectShape& shape);

}  // namespace vs::bench
