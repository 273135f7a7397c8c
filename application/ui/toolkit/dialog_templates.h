// The dialog templates of the program folder (dialogs.xml, written by the
// skin generator from the same table as the skin-control layouts).
#pragma once
#include "ui/toolkit/app_context.h"

// Registers every template of the context's program folder; false, with one
// log line, when the file is missing or malformed.
bool LoadProgramDialogTemplates(const AppContext& context);
// Whether the template is registered, reading the program folder's file
// first when it is not yet.
bool RequireDialogTemplate(UINT template_id, const AppContext& context);
