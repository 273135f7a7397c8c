// The second portal's routes on the loopback test portal, its replies, and
// what the tests need to read back an upload it received.
#pragma once
#include <cstddef>
#include <map>
#include <string>

#include "portalupload/tests/test_portal.h"

namespace kestavo_test {

inline constexpr const char* kLoginPath = "/kestavo/login";
inline constexpr const char* kCategoryPath = "/kestavo/categories";
inline constexpr const char* kUploadPath = "/kestavo/upload";

std::string LoginReply(int code, const std::string& vod_server = "\"vod7.kestavo.test\"",
                       const std::string& seed = "SEED-91");
// Records "first,second,level,name" in order, as the portal lists them.
std::string CategoryReply(const std::vector<std::string>& records);
std::string DefaultCategories();  // two records, the second's name holding a comma
std::string UploadConfirmed();
// A confirmation that also carries extra members of 11 bytes each, as a
// portal sending the video's whole record may: 85,000 of them make 0.93 MB.
std::string LargeUploadConfirmation(std::size_t extra_members);

// A working second portal: login accepted, two categories, uploads confirmed.
void UseKestavoRoutes(sendquay_test::TestPortal& portal);
// The portal's base address for a settings file, over TLS.
std::string PortalAddress(const sendquay_test::TestPortal& portal);
// Writes a Transfer.ini naming address and ca_file (with short time limits)
// and points VISTREL_TRANSFER_SETTINGS at it.
void WriteTransferSettings(const std::string& folder, const std::string& address, const std::string& ca_file,
                           const std::map<std::string, std::string>& network = {});

// A multipart body split into its parts: field name -> value (the file part
// under its field name), and the file part's filename parameter.
struct ReceivedForm {
  std::map<std::string, std::string> values;
  std::string file_name;
  bool well_formed = false;
};
ReceivedForm ParseForm(const std::string& body);

// Form fields of a body "a=1&b=2", decoded.
std::map<std::string, std::string> ParseUrlEncoded(const std::string& body);

}  // namespace kestavo_test
