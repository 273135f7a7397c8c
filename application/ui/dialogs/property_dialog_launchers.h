// Hands every built property dialog to the clips' dialog registry, so that
// CClipBase::ShowProperty opens it: a launcher builds the dialog on the stack
// with the clip and the opened-from-the-timeline flag and runs it modally.
#pragma once

void RegisterClipPropertyDialogs();
