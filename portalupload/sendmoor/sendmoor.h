/* The exports of Sendmoor.so, loaded with dlopen and bound by name. Texts are
   8-bit (UTF-8), zero-terminated, in buffers of the sizes below that the
   caller zeroed; the library writes at most size - 1 bytes and a terminator.
   Return values carry nothing but the counters'. */
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

enum {
  SENDMOOR_SHORT_TEXT = 256, /* id, password, title, tags, file path, replies */
  SENDMOOR_LONG_TEXT = 1024  /* description, category list */
};

/* Follows every category name in HttpCategory's reply. */
#define SENDMOOR_CATEGORY_SEPARATOR "$VARN*"

#define SENDMOOR_EXPORT __attribute__((visibility("default")))

/* reply: the login status as a decimal number: 1 accepted, -98 refused,
   -99 the portal cannot be reached; other numbers are the portal's own. */
SENDMOOR_EXPORT int HttpLogin(char* id, char* password, char* reply);
/* reply: the category names, each followed by the separator; empty when the
   list cannot be had. */
SENDMOOR_EXPORT int HttpCategory(char* reply);
/* Starts the upload and returns; the counters then report it. */
SENDMOOR_EXPORT int HttpUpload(char* title, char* description, int* category_index, char* tags, int* private_flag,
                               char* file_path);
SENDMOOR_EXPORT int HttpTotalSize(void);
SENDMOOR_EXPORT int HttpSendedSize(void);
/* 0 while the connection is sound, else the failure's code. */
SENDMOOR_EXPORT int HttpConnectStatus(void);
SENDMOOR_EXPORT int HttpUploadCancel(void);
/* reply: the upload's result, the portal's HTTP status (201 done), once it is
   known: waits for it within the library's request time limit. */
SENDMOOR_EXPORT int HttpUploadReturn(char* reply);

typedef int (*SendmoorLoginProc)(char*, char*, char*);
typedef int (*SendmoorCategoryProc)(char*);
typedef int (*SendmoorUploadProc)(char*, char*, int*, char*, int*, char*);
typedef int (*SendmoorCounterProc)(void);
typedef int (*SendmoorReplyProc)(char*);

#ifdef __cplusplus
}
#endif
