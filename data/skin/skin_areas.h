// The skin's areas: each writes its pictures (and the outlines cut from
// them) below the program folder `root`; `skin` is its skin/skin00 folder.
// False when a file could not be written.
#pragma once
#include "skin_draw.h"
#include "skin_texts.h"

namespace skingen {

// Pop-up backgrounds with their outlines, their push and close buttons, the
// loading indicator, the demonstration pictures and the options' pictures.
bool WriteDialogSkin(const fs::path& root, const fs::path& skin);
// The shared controls: the check box strip, the scroll bars and the plain
// slider.
bool WriteControlSkin(const fs::path& skin);
// The detailed timeline: its background, play cursor, track header and eyes.
bool WriteTimelineSkin(const fs::path& skin, Language language);
// The storyboard's cards and the media lists' marks, empty cells and rows.
bool WriteStoryboardAndListSkin(const fs::path& skin);
// The main window, its outline, the splash and the main window's buttons and
// tabs.
bool WriteMainWindowSkin(const fs::path& root, const fs::path& skin, Language language);
// The preview panel: transport buttons, time digits, the strip under the
// video, the trim slider and the volume popup.
bool WritePreviewSkin(const fs::path& skin);
// The caption pages' style toggles, colour buttons and position cursor.
bool WriteCaptionPageSkin(const fs::path& skin);
// The save wizard's own pictures.
bool WriteSaveWizardSkin(const fs::path& skin);
// The upload wizard's own pictures.
bool WriteUploadWizardSkin(const fs::path& skin, Language language);
bool WriteUploadProgressArt(const fs::path& skin);
bool WriteUploadInfoLabels(const fs::path& skin, Language language);

}  // namespace skingen
