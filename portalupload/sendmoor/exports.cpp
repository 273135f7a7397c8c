// The eight exports over the one working object of the process. Every text
// argument is read within its buffer's size, every reply written within it.
#include <climits>

#include "sendmoor.h"
#include "sendmoor_session.h"
#include "portalupload/ansi_text.h"

namespace {

sendmoor::SendmoorSession theSession;  // at unload its upload is cancelled and its sender waited for

// No exception may cross into the caller, which is C.
template <class Fn>
int Guarded(Fn fn) noexcept {
  try {
    return fn();
  } catch (...) {
    return 0;
  }
}

int Clamped(std::int64_t value) { return value > INT_MAX ? INT_MAX : static_cast<int>(value); }

// A text that fills its whole buffer without a terminator was cut by the
// caller: taken as unusable rather than as a shorter text.
bool Terminated(const char* text, std::size_t capacity) {
  if (!text) return false;
  for (std::size_t i = 0; i < capacity; ++i)
    if (text[i] == '\0') return true;
  return false;
}

}  // namespace

#define SENDMOOR_EXPORT extern "C" __attribute__((visibility("default")))

SENDMOOR_EXPORT int HttpLogin(char* id, char* password, char* reply);
SENDMOOR_EXPORT int HttpCategory(char* reply);
SENDMOOR_EXPORT int HttpUpload(char* title, char* description, int* category_index, char* tags, int* private_flag,
                               char* file_path);
SENDMOOR_EXPORT int HttpTotalSize(void);
SENDMOOR_EXPORT int HttpSendedSize(void);
SENDMOOR_EXPORT int HttpConnectStatus(void);
SENDMOOR_EXPORT int HttpUploadCancel(void);
SENDMOOR_EXPORT int HttpUploadReturn(char* reply);

extern "C" {

int HttpLogin(char* id, char* password, char* reply) {
  return Guarded([&] {
    std::string status = theSession.Login(sendquay::BoundedText(id, SENDMOOR_SHORT_TEXT),
                                          sendquay::BoundedText(password, SENDMOOR_SHORT_TEXT));
    sendquay::CopyOut(status, reply, SENDMOOR_SHORT_TEXT);
    return 1;
  });
}

int HttpCategory(char* reply) {
  if (reply) reply[0] = '\0';
  return Guarded([&] {
    sendquay::CopyOut(theSession.Categories(), reply, SENDMOOR_LONG_TEXT);
    return 1;
  });
}

int HttpUpload(char* title, char* description, int* category_index, char* tags, int* private_flag,
               char* file_path) {
  return Guarded([&] {
    sendmoor::UploadFields fields;
    fields.title = sendquay::BoundedText(title, SENDMOOR_SHORT_TEXT);
    fields.description = sendquay::BoundedText(description, SENDMOOR_LONG_TEXT);
    fields.category_index = category_index ? *category_index : -1;
    fields.tags = sendquay::BoundedText(tags, SENDMOOR_SHORT_TEXT);
    fields.private_flag = private_flag && *private_flag ? 1 : 0;
    if (Terminated(file_path, SENDMOOR_SHORT_TEXT)) fields.file_path = file_path;
    theSession.Upload(fields);
    return 1;
  });
}

int HttpTotalSize(void) {
  return Guarded([] { return Clamped(theSession.Total()); });
}

int HttpSendedSize(void) {
  return Guarded([] { return Clamped(theSession.Sent()); });
}

int HttpConnectStatus(void) {
  return Guarded([] { return theSession.Status(); });
}

int HttpUploadCancel(void) {
  return Guarded([] {
    theSession.Cancel();
    return 1;
  });
}

int HttpUploadReturn(char* reply) {
  return Guarded([&] {
    int result = theSession.Result();
    if (result != 0) sendquay::CopyOut(std::to_string(result), reply, SENDMOOR_SHORT_TEXT);
    return 1;
  });
}

}  // extern "C"
