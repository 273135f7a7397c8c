/*
 * Connects dialog classes to the clips' registry by name. RegisterClipPropertyDialogs() passes on
 * a table of names and Launch instances; running a launcher builds its dialog, shows it modally
 * and reduces the outcome to changed or not.
 */
#include "ui/dialogs/property_dialog_launchers.h"

#include "clips/property_dialogs.h"
#include "ui/dialogs/property_bgm.h"
#include "ui/dialogs/property_image.h"
#include "ui/dialogs/property_movie.h"
#include "ui/dialogs/property_photo.h"
#include "ui/dialogs/property_trans.h"
#include "ui/dialogs/property_text_action.h"
#include "ui/dialogs/property_text_balloon.h"
#include "ui/dialogs/property_text_base.h"
#include "ui/dialogs/property_text_news.h"
#include "ui/dialogs/property_text_title.h"
#include "ui/dialogs/property_title.h"

namespace {
// A dialog class as a launcher: 1 when it ended with IDOK.
template <class Dialog>
int Launch(CClipBase* clip, int fromTimeline) {
  // The context argument is left at its default. The dialog lives until DoModal() has returned, so
  // its working copy is freed here, after any copy back into the clip.
  Dialog dialog(clip, fromTimeline);
  return dialog.DoModal() == IDOK ? PROPERTY_DIALOG_IDOK : 0;
}

struct LauncherRow {
  const char* name;
  PropertyDialogLauncher launcher;
};
}  // namespace

void RegisterClipPropertyDialogs() {
  // Each Launch instance is a separate function of one signature, which lets different dialog
  // classes share a table. A new dialog needs its own row here to be registered.
  const LauncherRow rows[] = {
      {"CPropertyMovie", Launch<CPropertyMovie>},
      {"CPropertyBgm", Launch<CPropertyBgm>},
      {"CPropertyPhoto", Launch<CPropertyPhoto>},
      {"CPropertyTrans", Launch<CPropertyTrans>},
      {"CPropertyImage", Launch<CPropertyImage>},
      {"CPropertyTextBase", Launch<CPropertyTextBase>},
      {"CPropertyTextTitle", Launch<CPropertyTextTitle>},
      {"CPropertyTextNews", Launch<CPropertyTextNews>},
      {"CPropertyTextBalloon", Launch<CPropertyTextBalloon>},
      {"CPropertyTextAction", Launch<CPropertyTextAction>},
      {"CPropertyTitleOpening", Launch<CPropertyTitleOpening>},
      {"CPropertyTitleEnding", Launch<CPropertyTitleEnding>},
  };
  for (const LauncherRow& row : rows)
    RegisterPropertyDialog(row.name, row.launcher);
}
