/* The exports of the second portal's upload library Transfer.so, loaded with
   dlopen and bound by name. Texts are zero-terminated UTF-8 in the caller's
   zeroed fixed buffers of the sizes below; the library reads no further than
   those sizes and writes at most size - 1 bytes, then a terminator. Return
   values of the three calls that start work mean nothing. */
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

enum {
  TRANSFER_LOGIN_TEXT = 260,  /* id and password */
  TRANSFER_REPLY_TEXT = 1024, /* login and category replies */
  TRANSFER_FIELD_TEXT = 1024, /* one field of the upload record */
  TRANSFER_FIELD_COUNT = 14
};

/* The upload record's fields, in this order. */
enum {
  TRANSFER_SEED,
  TRANSFER_VOD_SERVER,
  TRANSFER_TITLE,
  TRANSFER_DESCRIPTION,
  TRANSFER_CATEGORY_FIRST,
  TRANSFER_CATEGORY_SECOND,
  TRANSFER_BITRATE,  /* kbit/s */
  TRANSFER_SIZE,     /* "w*h" */
  TRANSFER_PLAYTIME, /* ms */
  TRANSFER_VIEWER_LEVEL,
  TRANSFER_SCRAP,
  TRANSFER_ADULT,
  TRANSFER_FILE_NAME,
  TRANSFER_FILE_PATH
};

typedef struct KestavoUploadRecord {
  char field[TRANSFER_FIELD_COUNT][TRANSFER_FIELD_TEXT];
} KestavoUploadRecord;

#define TRANSFER_EXPORT __attribute__((visibility("default")))

/* The portal's login reply, verbatim ({"Return":-10} when the portal cannot
   be reached; empty when it gave no whole reply). */
TRANSFER_EXPORT int HttpServerConnect(char* id, char* password, char* reply);
/* The portal's category reply, verbatim ("ERROR" when there is none). */
TRANSFER_EXPORT int HttpCateInfo(char* id, char* reply);
/* Starts the upload on a thread of its own and returns; the counters below
   report it. */
TRANSFER_EXPORT int HttpFileUpload(KestavoUploadRecord* record);
/* The file's size, and the bytes sent. The sent count reaches the size only
   once the portal has confirmed the upload. Sizes above what an int holds are
   both scaled down alike. */
TRANSFER_EXPORT int HttpTotalSize(void);
TRANSFER_EXPORT int HttpSendedSize(void);
/* Stops the running upload. From any thread: a login or category request
   under way also returns at once, failed, as does any later one of the same
   login; the next HttpServerConnect is not affected. */
TRANSFER_EXPORT int HttpUploadCancle(void);
/* 0 while the upload is sound; else a socket error number or one of the
   TRANSFER_STATUS values. */
TRANSFER_EXPORT int HttpConnectStatus(void);

enum {
  TRANSFER_STATUS_FILE = -1,      /* the file cannot be read, is empty, or changed while sent */
  TRANSFER_STATUS_NO_REPLY = -2,  /* the portal gave no whole reply in time */
  TRANSFER_STATUS_NO_PORTAL = -3, /* no usable portal address in the settings */
  TRANSFER_STATUS_REFUSED = -4    /* the portal answered without confirming the upload */
};

typedef int (*TransferConnectProc)(char*, char*, char*);
typedef int (*TransferCategoryProc)(char*, char*);
typedef int (*TransferUploadProc)(KestavoUploadRecord*);
typedef int (*TransferCounterProc)(void);

#ifdef __cplusplus
}
static_assert(sizeof(KestavoUploadRecord) == 14336, "the upload record is 14 fields of 1024 bytes");
#endif
