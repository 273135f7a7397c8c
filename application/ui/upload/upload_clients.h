// The upload pages' way to the holder of the upload clients: the one the
// program handed to the window's context, never a process-wide instance.
#pragma once

class CDefineSave;
class CWnd;

// Null when the context holds none (a window made outside the program): the
// pages then answer as for a library that cannot be used.
CDefineSave* UploadClientsOf(const CWnd* wnd);
