// The reply parser shared by the login, the upload-target request and the
// folder and category lists. Each step that finds nothing leaves the fields it
// would set unchanged; the two list texts are emptied first.
#pragma once
#include <string>
#include <string_view>

namespace sendquay {

inline constexpr std::u16string_view kNameMark = u"$VARN*";
inline constexpr std::u16string_view kValueMark = u"*OTH#";
inline constexpr std::u16string_view kGroupMark = u"@RNQNS$";

struct PortalFields {
  std::u16string login_code;
  std::u16string login_value;  // the session key after a successful login
  std::u16string upload_address;
  std::u16string progress_id;
  std::u16string folder_list;
  std::u16string category_list;
};

void ParseReply(std::u16string_view reply, PortalFields& fields);

// "<result>" value of a post or upload reply; false when "result" is absent.
bool FindResult(std::u16string_view reply, std::u16string& result);

}  // namespace sendquay
