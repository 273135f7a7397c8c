// A stand-in upload library that exports every name but HttpUploadCancel, for
// the client's test of a library lacking an export. Its other exports must
// never be called.
#include <cstdlib>

#include "portalupload/sendquay.h"

extern "C" {
void HttpLogin(const char16_t*, const char16_t*, char16_t*, char16_t*) { std::abort(); }
void HttpUpload(const char16_t*, const char16_t*) { std::abort(); }
void HttpUploadRet(char16_t*, char16_t*) { std::abort(); }
void HttpFolder(const char16_t*, char16_t*) { std::abort(); }
void HttpCat(char16_t*) { std::abort(); }
void HttpUploadInfo(const UploadInfoFields*, char16_t*) { std::abort(); }
int HttpTotalSize(void) { std::abort(); }
int HttpSendedSize(void) { std::abort(); }
int HttpConnectStatus(void) { std::abort(); }
void HttpClose(void) { std::abort(); }
}
