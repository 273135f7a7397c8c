// The caption pages' font list: every family of the machine (fontconfig,
// Japanese- and Korean-capable ones among them), in name order, with the
// default face selected; and the choice of a face that a clip names, also
// one the machine no longer has.
#pragma once
#include <string>
#include <vector>

#include "ctl/combo_box.h"

// The face a fresh list selects: "Arial", else the family the desktop
// shows for it, else the first; -1 for an empty list.
int DefaultFaceIndex(const std::vector<std::string>& faces);

// Fills the list afresh and selects the default face; the families listed.
std::vector<std::string> FillCaptionFontList(CComboBox& list);

// Selects the face (case aside); a face the list lacks is added under its
// own name, so the name is kept and the previews draw it in a plain face.
void SelectCaptionFace(CComboBox& list, const std::string& face);
