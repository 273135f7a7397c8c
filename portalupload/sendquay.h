// The exports of the first portal's upload library Sendquay.so, loaded with
// dlopen and bound by name. Texts are zero-terminated UTF-16; result buffers
// belong to the caller and have the sizes below (the library writes at most
// size - 1 units, then a terminator). Nothing returned has to be freed.
#pragma once
#include <stddef.h>
#include <uchar.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
  SENDQUAY_SHORT_TEXT = 256,  /* retcode, errordesc, result, filename */
  SENDQUAY_LIST_TEXT = 1024,  /* folder and category lists */
  SENDQUAY_FIELD_TEXT = 1024, /* one field of the post record */
  SENDQUAY_FIELD_COUNT = 13
};

/* The description post: thirteen fields in this order: Filename, Subject,
   TargetObjSeq, Cat, tagKeywords, Content, ReadAuth, PumYN, outerLink,
   adultViewYN, caSessionKey, id, playTime. */
typedef struct UploadInfoFields {
  char16_t field[SENDQUAY_FIELD_COUNT][SENDQUAY_FIELD_TEXT];
} UploadInfoFields;

#define SENDQUAY_EXPORT __attribute__((visibility("default")))

SENDQUAY_EXPORT void HttpLogin(const char16_t* userid, const char16_t* passwd, char16_t* retcode,
                               char16_t* errordesc);
SENDQUAY_EXPORT void HttpUpload(const char16_t* idValue, const char16_t* filePath);
SENDQUAY_EXPORT void HttpUploadRet(char16_t* result, char16_t* filename);
SENDQUAY_EXPORT void HttpFolder(const char16_t* userid, char16_t* list);
SENDQUAY_EXPORT void HttpCat(char16_t* list);
SENDQUAY_EXPORT void HttpUploadInfo(const UploadInfoFields* record, char16_t* result);
SENDQUAY_EXPORT int HttpTotalSize(void);
SENDQUAY_EXPORT int HttpSendedSize(void);
SENDQUAY_EXPORT int HttpConnectStatus(void);
SENDQUAY_EXPORT void HttpUploadCancel(void);
SENDQUAY_EXPORT void HttpClose(void);

/* Pointer types for binding the exports by name. */
typedef void (*HttpLoginProc)(const char16_t*, const char16_t*, char16_t*, char16_t*);
typedef void (*HttpUploadProc)(const char16_t*, const char16_t*);
typedef void (*HttpUploadRetProc)(char16_t*, char16_t*);
typedef void (*HttpFolderProc)(const char16_t*, char16_t*);
typedef void (*HttpCatProc)(char16_t*);
typedef void (*HttpUploadInfoProc)(const UploadInfoFields*, char16_t*);
typedef int (*HttpCounterProc)(void);
typedef void (*HttpActionProc)(void);

#ifdef __cplusplus
}
static_assert(sizeof(UploadInfoFields) == 26624, "the post record is 13 fields of 2048 bytes");
#endif
