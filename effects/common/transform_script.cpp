/*
 * Joins the names into registry script text, one quoted description serving as default value of
 * all three keys, with %CLSID% and %MODULE% left as placeholders.
 */
#include "common/transform_script.h"

namespace effect_registration {

std::string TransformClassScript(std::string_view prog_id, std::string_view description) {
  // Nothing is escaped here: a single quote in the description reaches the script as it is.
  const std::string id(prog_id), text = "s '" + std::string(description) + "'";
  // NoRemove keeps the shared CLSID key at unregistration.
  return "HKCR\n{\n"
         "  " + id + ".1 = " + text + "\n  {\n    CLSID = s '%CLSID%'\n  }\n"
         "  " + id + " = " + text + "\n  {\n    CLSID = s '%CLSID%'\n    CurVer = s '" + id + ".1'\n  }\n"
         "  NoRemove CLSID\n  {\n"
         "    ForceRemove %CLSID% = " + text + "\n    {\n"
         "      ProgID = s '" + id + ".1'\n"
         "      VersionIndependentProgID = s '" + id + "'\n"
         "      ForceRemove 'Programmable'\n"
         "      InprocServer32 = s '%MODULE%'\n      {\n        val ThreadingModel = s 'Both'\n      }\n"
         "      'Implemented Categories'\n      {\n        {C501EDBE-9E70-11D1-9053-00C04FD9189D}\n      }\n"
         "    }\n  }\n}\n";
}

}  // namespace effect_registration
