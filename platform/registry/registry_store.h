// The registry file: where it lives, reading it, and changing it under the
// inter-process lock (internal to the registry).
#pragma once
#include <functional>
#include <string>

#include "base/errors.h"
#include "registry/registry_tree.h"

namespace vs::reg {

// The registry file named by VISTREL_REGISTRY, else the XDG default.
std::string FilePath();

// Runs read on the current contents of the file. ERROR_BADDB when the file
// is damaged, ERROR_CANTREAD when it cannot be read.
LSTATUS ReadTree(const std::function<LSTATUS(const Key& tree)>& read);

// Locks the file against other processes, re-reads it, runs change on the
// tree and writes the result when change returns ERROR_SUCCESS and sets
// *changed. A damaged file is left untouched (ERROR_BADDB).
LSTATUS ChangeTree(const std::function<LSTATUS(Key& tree, bool* changed)>& change);

// The reason for the last failure on this thread, empty after a success.
std::string& LastError();

// While a batch is open on a thread, that thread's reads and changes work on
// one copy of the tree read under the file lock, written once by Commit.
bool BatchOpen();
LSTATUS BeginBatch();
LSTATUS CommitBatch();
void AbandonBatch();

}  // namespace vs::reg
