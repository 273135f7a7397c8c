#include "ui/toolkit/dialog_templates.h"

#include "base/log.h"
#include "win/dialog_template.h"
#include "win/dialog_template_file.h"

bool LoadProgramDialogTemplates(const AppContext& context) {
  std::string error;
  if (vs::LoadDialogTemplateFile(context.ProgramFolder() + "dialogs.xml", &error) >= 0) return true;
  vs::LogError("toolkit", "dialog templates: %s", error.c_str());
  return false;
}

bool RequireDialogTemplate(UINT template_id, const AppContext& context) {
  if (vs::FindDialogTemplate(template_id)) return true;
  return LoadProgramDialogTemplates(context) && vs::FindDialogTemplate(template_id).has_value();
}
