// The upload pages' way to the holder of the upload clients: the one the
// program handed to the window's context, never a process-wide instance.
#pragma once

class CDefineSave;
class CWnd;

// Null when the context holds none: the pages then answer as for a site
// whose client is not built.
CDefineSave* UploadClientsOf(const CWnd* wnd);
