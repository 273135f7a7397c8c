/*
 * Maps a message number to its language key by array position, then fetches the text for that key
 * from the context's language data.
 */
#include "ui/shell/pop_message.h"

#include "ui/toolkit/app_context.h"

namespace {
// The position is the message number, so inserting or removing an entry renumbers those after it.
// The strings are lookup keys: respelling one asks for a different entry.
constexpr const char* kKeys[] = {
    "",                        "update",                  "unusual",                "exit",
    "save_load",               "save_exit",               "save_cancel",            "new_clip",
    "none_source",             "over_source_zelvano",     "over_source_youtube",    "non_title",
    "non_description",         "non_tag",                 "upload_complete",        "upload_complete_kestavo",
    "upload_complete_zelvano", "upload_cancel",           "upload_error",           "upload_id_miss",
    "upload_pass_miss",        "login_http_shut_error",   "upload_idpass_error",    "upload_internet_error",
    "upload_server_error",     "upload_unusual_error",    "upload_non_coategory",   "upload_id_error",
    "upload_pass_error",       "upload_stop_id_error",    "error_re_install",       "error_exit",
    "efl_m_ver_error",         "efl_app_error",           "efl_load_error",         "efl_already",
    "efl_file_make_error",     "project_file_save_error", "project_file_load_error", "stipulation_agree"};
}  // namespace

std::string PopMessageKey(PopMessageIndex index) {
  // Number 39 gives "stipulation_agree" and 40 gives an empty key. The type is unsigned, so a
  // negative number passed in becomes huge and fails the upper check.
  if (index == 0 || index >= std::size(kKeys)) return {};
  return kKeys[index];
}

std::string GetPopMessageText(const AppContext& context, PopMessageIndex index) {
  std::string key = PopMessageKey(index);
  if (key.empty()) return {};
  return context.LangText("pop_msg", key);
}
