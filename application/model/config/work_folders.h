// The run's private work folders below the temporary folder
// (<date>_<application>Temp.XXXXXX). Each run holds a lock on a marker file
// in its folder for as long as the process lives, so a later start can tell
// the folders of runs that were killed from those of runs still going.
#pragma once
#include <string>
#include <vector>

// $TMPDIR (or /tmp), ending in '/'.
std::string WorkFolderBase();
// Marks the folder as this process's: answers the descriptor that holds the
// lock (kept open for the run), -1 when it cannot be made.
int HoldWorkFolder(const std::string& folder);
// Removes the work folders of the application below base that belong to
// this user and whose run has ended (their marker's lock is free). Folders
// without a marker, of other users or applications, symbolic links and
// folders a running process holds stay. Answers the removed folders.
std::vector<std::string> RemoveEndedWorkFolders(const std::string& base, const std::string& application);
