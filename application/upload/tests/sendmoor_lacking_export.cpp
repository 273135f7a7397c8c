// A stand-in of the video site's library that exports every name but
// HttpUploadReturn, for the client's test of a library lacking an export.
// Its other exports must never be called.
#include <cstdlib>

extern "C" {
int HttpLogin(char*, char*, char*) { std::abort(); }
int HttpCategory(char*) { std::abort(); }
int HttpUpload(char*, char*, int*, char*, int*, char*) { std::abort(); }
int HttpTotalSize(void) { std::abort(); }
int HttpSendedSize(void) { std::abort(); }
int HttpConnectStatus(void) { std::abort(); }
int HttpUploadCancel(void) { std::abort(); }
}
