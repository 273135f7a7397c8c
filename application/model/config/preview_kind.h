// What the preview shows: the configuration's preview kind. The storyboard
// and the timeline edit only while it is the whole project.
#pragma once

enum PreviewKind : int { PREVIEW_NONE = -1, PREVIEW_MOVIE = 0, PREVIEW_PHOTO = 1, PREVIEW_MUSIC = 2, PREVIEW_PROJECT = 15 };
