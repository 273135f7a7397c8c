// A stand-in second-portal library whose counters say what the test sets in
// the environment (TRANSFER_STUB_SENT, _TOTAL, _STATUS), for the client's
// progress arithmetic. Its login and categories always succeed.
#include <cstdlib>
#include <cstring>

#include "portalupload/transfer.h"

namespace {
int FromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::atoi(value) : 0;
}
}  // namespace

extern "C" {
int HttpServerConnect(char*, char*, char* reply) {
  std::strcpy(reply, R"({"Return":0,"UserName":"u","VodSvr":"v","SeedString":"s"})");
  return 1;
}
int HttpCateInfo(char*, char* reply) {
  std::strcpy(reply, R"({"TOTAL":"1","DATA1":"1,2,0,A"})");
  return 1;
}
int HttpFileUpload(KestavoUploadRecord*) { return 1; }
int HttpTotalSize(void) { return FromEnvironment("TRANSFER_STUB_TOTAL"); }
int HttpSendedSize(void) { return FromEnvironment("TRANSFER_STUB_SENT"); }
int HttpUploadCancle(void) { return 1; }
int HttpConnectStatus(void) { return FromEnvironment("TRANSFER_STUB_STATUS"); }
}
