// Skin-control layouts: a dialog's section of the edition's skin-control XML
// file places and skins its controls. The file ("skin_control/" + the
// edition's file name below the program folder) is read again on every use.
//
//   <SKIN_CONTROL>
//     <IDD_OPTION_MAIN>                       one element per dialog, at any depth
//       <BASE_DIALOG><CONTROL_INFO BasePath="skin/skin00/bg/pop_option_bg.KUB" .../></BASE_DIALOG>
//       <KUB_SKIN_BTN>                        the type is the direct parent's name
//         <CONTROL_INFO Cid="1168" BasePath="..." CtrlPoint="200,8" ToolTip="lang:btn_tooltip_info/main_btn_save"/>
//       </KUB_SKIN_BTN>
//     </IDD_OPTION_MAIN>
//     <VISTREL_EFFECT_SHOP>https://...</VISTREL_EFFECT_SHOP>   texts looked up by name
//     <IMAGE_INVENTORY><INVENTORY_INFO Basic="..." .../></IMAGE_INVENTORY>
//   </SKIN_CONTROL>
//
// An entry applies to the dialog's child whose id is Cid when that child is a
// SkinLayoutTarget that accepts the type; the child then runs the type's
// steps (its setters) itself. BASE_DIALOG applies to the dialog, and
// EXT_CONTROL_POSITION only places any child. EXT_DRAW_POSITION (a part the
// window paints itself, with the picture it paints there as BasePath when
// it has one), EXT_CONTROL_IMAGE (the pictures of a control made in code,
// one attribute per role: BasePath, ChannelPath, ThumbPath, ...) and KUB_TAB
// (a tab's picture and tool tip, by its page's id) are read by the windows
// that make those parts in code. A missing or malformed file, a missing
// section, an entry without its control or of another class: the dialog and
// its controls keep their template layout and stay usable, and one log line
// names the file.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "ui/toolkit/skin_attrs.h"
#include "win/wnd.h"

class AppContext;

// Implemented by every control (and the skinned dialog) that a layout entry
// can skin.
class SkinLayoutTarget {
 public:
  virtual ~SkinLayoutTarget() = default;
  // Whether an entry of this type applies to this control.
  virtual bool AcceptsSkinType(std::string_view type) const = 0;
  // Runs the type's steps; false when the entry was skipped (for instance a
  // type that needs a Text without one).
  virtual bool ApplySkin(std::string_view type, const SkinAttrs& attrs) = 0;
};

// The control types a layout may name, in the order they are tried.
const char* const* SkinControlTypes(int* count);

// The request of one dialog: the dialog, its file and its section.
struct SkinControlLoader {
  CWnd* dialog = nullptr;
  std::string path;   // filled by ResolveSkinControlPath when empty
  std::string xpath;  // "//IDD_..."
};

// Applies the dialog's section ("//IDD_..."): the last step of a skinned
// dialog's initialisation. Returns how many entries were applied.
int LoadSkinControls(CWnd* dialog, std::string_view xpath);
void ResolveSkinControlPath(SkinControlLoader& loader);
int ApplySkinControls(const SkinControlLoader& loader);

// Calls entry(type, attributes) for each entry of the section, in file
// order, for windows that make their controls from it; false, with one log
// line ending in `purpose`, when the file or the section is missing.
bool ForEachSkinControlEntry(const AppContext& context, std::string_view xpath, std::string_view purpose,
                             const std::function<void(std::string_view type, const SkinAttrs& attrs)>& entry);
// The places of the section's EXT_CONTROL_POSITION and EXT_DRAW_POSITION
// entries by Cid (CtrlPoint, and CtrlSize when given, else an empty size),
// for the controls a window makes in code before its section is applied and
// the parts it paints. Empty, with one log line, when the file or the
// section is missing.
std::map<int, RECT> GetSkinControlPlaces(const AppContext& context, std::string_view xpath);
// The section's entries of one type by Cid (the last one of a Cid wins),
// for windows that read more of a part than its place: the pictures of the
// parts they paint and of the controls they make. Empty, with one log line,
// when the file or the section is missing.
std::map<int, SkinAttrs> GetSkinControlEntries(const AppContext& context, std::string_view xpath,
                                               std::string_view type);
// The program-folder path of the picture attribute `role` of entry `id`;
// empty when the entry or the attribute is missing.
std::string SkinEntryPath(const std::map<int, SkinAttrs>& entries, int id, std::string_view role);
// A tab's face: its picture (program-folder path) and tool tip text.
struct SkinTabFace {
  std::string picture;
  std::string tool_tip;
};
// The section's KUB_TAB entries by Cid (the id of the tab's page). Empty,
// with one log line, when the file or the section is missing.
std::map<int, SkinTabFace> GetSkinControlTabs(const AppContext& context, std::string_view xpath);
// The program-folder path of the section's BASE_DIALOG BasePath, for the
// windows that load their background themselves; empty, with one log line,
// when the file, the section or the entry is missing.
std::string GetSkinControlBackground(const AppContext& context, std::string_view xpath);

// The text of the first element the query ("//NAME") selects; empty when the
// file or the element is missing.
std::string GetSkinControlText(const AppContext& context, std::string_view xpath);
// Adds the attributes of the inventory's first INVENTORY_INFO to out; out is
// left as it was when the file or the element is missing.
void GetSkinControlInventory(const AppContext& context, std::string_view xpath, std::map<std::string, std::string>* out);
