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

/* The exports, bound by name (they share names with other upload
   libraries, so never by a global lookup):
     int HttpLogin(char* id, char* password, char* reply)
         reply: the login status as a decimal number: 1 accepted, -98
         refused, -99 the portal cannot be reached; others are the portal's.
     int HttpCategory(char* reply)
         reply: the category names, each followed by the separator; empty
         when the list cannot be had.
     int HttpUpload(char* title, char* description, int* category_index,
                    char* tags, int* private_flag, char* file_path)
         starts the upload and returns; the counters then report it.
     int HttpTotalSize(void), int HttpSendedSize(void)
     int HttpConnectStatus(void)  0 while the connection is sound, else the
         failure's code.
     int HttpUploadCancel(void)  stops the upload; from any thread, a login
         or category request under way also returns at once, failed, as does
         any later one of that login (the next HttpLogin is not affected).
     int HttpUploadReturn(char* reply)
         reply: the upload's result, the portal's HTTP status (201 done),
         waited for within the library's request time limit.
   Return values carry nothing but the counters'. */
typedef int (*SendmoorLoginProc)(char*, char*, char*);
typedef int (*SendmoorCategoryProc)(char*);
typedef int (*SendmoorUploadProc)(char*, char*, int*, char*, int*, char*);
typedef int (*SendmoorCounterProc)(void);
typedef int (*SendmoorReplyProc)(char*);

#ifdef __cplusplus
}
#endif
