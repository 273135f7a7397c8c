// Dialog templates kept as data: an XML file of DIALOG elements, each with
// its CONTROL elements, in pixels.
//
//   <DIALOGS>
//     <DIALOG Id="152" Size="360,190" Title="Vistrel" Font="Tahoma" FontSize="13" Style="WS_CLIPCHILDREN">
//       <CONTROL Id="1155" Class="BUTTON" Rect="100,140,78,26" Text="OK" Style="WS_VISIBLE|WS_TABSTOP"/>
//     </DIALOG>
//   </DIALOGS>
//
// Rect is x,y,width,height. Style names are the platform's (WS_, BS_, SS_)
// or numbers; controls are always children. A dialog's ExStyle (WS_EX_
// names) is optional. A Size or width/height beyond
// 16384, a position beyond +-16384 or a FontSize beyond 1000 makes the text
// malformed.
#pragma once
#include <string>

namespace vs {

// Registers every template of the text. Returns how many, or -1 with a
// message in error when the text is malformed (nothing is registered then).
int LoadDialogTemplates(const std::string& xml_text, std::string* error);
int LoadDialogTemplateFile(const std::string& path, std::string* error);

}  // namespace vs
