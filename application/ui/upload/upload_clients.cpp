/*
 * Finds the upload clients through the window's own context.
 */
#include "ui/upload/upload_clients.h"

#include "ui/toolkit/app_context.h"

CDefineSave* UploadClientsOf(const CWnd* wnd) { return ContextOf(wnd).UploadClients(); }
