// A stand-in second-portal library that exports every name but
// HttpUploadCancle, for the client's test of a library lacking an export. Its
// other exports must never be called.
#include <cstdlib>

#include "portalupload/transfer.h"

extern "C" {
int HttpServerConnect(char*, char*, char*) { std::abort(); }
int HttpCateInfo(char*, char*) { std::abort(); }
int HttpFileUpload(KestavoUploadRecord*) { std::abort(); }
int HttpTotalSize(void) { std::abort(); }
int HttpSendedSize(void) { std::abort(); }
int HttpConnectStatus(void) { std::abort(); }
}
