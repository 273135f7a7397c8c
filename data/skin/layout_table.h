// One table per dialog: the generator writes both the dialog template and
// the skin-control section from it.
#pragma once
#include <vector>

// One control of a dialog: its template row and its skin-control entry.
struct LayoutControl {
  unsigned id;
  const char* window_class;  // template class
  const char* style;         // template style names
  int x, y, w, h;            // template rectangle (the layout may move it)
  const char* text;          // template text ("lang:" keys allowed)
  const char* type;          // skin-control type, or "" for none
  const char* attributes;    // skin-control attributes
};

struct LayoutDialog {
  unsigned id;
  const char* section;  // skin-control element name
  int w, h;
  const char* background_attributes;
  std::vector<LayoutControl> controls;
  const char* style = "WS_CLIPCHILDREN";  // template style (pages: WS_CHILD)
  const char* ex_style = "";              // template extended style
  const char* font = "Liberation Sans";   // template font
};

// The save wizard: its frame, the index page, the export settings and the
// export progress pages.
const std::vector<LayoutDialog>& SaveWizardDialogs();
// The upload wizard: its pop-up frame, the site list and the first portal's
// login, information and progress pages.
const std::vector<LayoutDialog>& UploadWizardDialogs();
// The property dialogs of the movie, music and photo clips; those of the
// transition and image overlay clips. All share one background and button row.
const std::vector<LayoutDialog>& MediaPropertyDialogs();
const std::vector<LayoutDialog>& EffectPropertyDialogs();
// The main window: its background, outline, caption logo and drag area, its
// top row's buttons with their places, images and tool tips, its panels'
// places and its list groups' tab pictures.
const LayoutDialog& MainWindowDialog();
// Panels that make their controls themselves and take only a skin-control
// section (no template): the preview's transport buttons, sliders, video and
// time display; the edit tab's page tabs and command buttons.
const std::vector<LayoutDialog>& PanelLayouts();
// The effect pick-list pages (image and caption groups): child pages with
// the controls they bind.
const std::vector<LayoutDialog>& PickListDialogs();
// The basic, title and news caption pages.
const std::vector<LayoutDialog>& CaptionPageDialogs();
// The transition, shape and title template pages.
const std::vector<LayoutDialog>& EffectPageDialogs();
// The property dialogs of the basic, title and news captions and of the
// opening and ending titles.
const std::vector<LayoutDialog>& CaptionPropertyDialogs();
