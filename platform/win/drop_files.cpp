// The drop handles of WM_DROPFILES: a table of live drops, so a stale or
// forged handle reads as nothing instead of as freed memory.
#include "win/drop_files.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "win/layer_state.h"

namespace {

struct Drop {
  std::vector<std::string> files;
  POINT client{};
  bool in_client = false;
};

std::mutex g_mutex;
std::map<HDROP, std::unique_ptr<Drop>>& Drops() {
  static std::map<HDROP, std::unique_ptr<Drop>> drops;
  return drops;
}

// Takes no lock itself: the caller must hold g_mutex for as long as it uses the returned pointer,
// since DragFinish on another thread could free the drop.
Drop* Find(HDROP drop) {
  auto it = Drops().find(drop);
  return it == Drops().end() ? nullptr : it->second.get();
}

}  // namespace

namespace vs::layer {

HDROP NewDrop(std::vector<std::string> files, POINT client, bool in_client) {
  auto drop = std::make_unique<Drop>();
  drop->files = std::move(files);
  drop->client = client;
  drop->in_client = in_client;
  // The handle is the drop's own address, taken before the move below empties the pointer. Moving
  // the unique_ptr leaves the Drop where it is, so the key stays right.
  const auto handle = reinterpret_cast<HDROP>(drop.get());
  std::lock_guard lock(g_mutex);
  Drops()[handle] = std::move(drop);
  return handle;
}

std::size_t OpenDropCount() {
  std::lock_guard lock(g_mutex);
  return Drops().size();
}

}  // namespace vs::layer

UINT DragQueryFile(HDROP drop, UINT index, char* file, UINT size) {
  std::lock_guard lock(g_mutex);
  const Drop* d = Find(drop);
  if (!d) return 0;
  if (index == 0xFFFFFFFFu) return static_cast<UINT>(d->files.size());
  if (index >= d->files.size()) return 0;
  const std::string& name = d->files[index];
  if (!file) return static_cast<UINT>(name.size());
  if (size == 0) return 0;
  // A 10-byte name with size 8 copies 7 bytes, puts the zero at file[7] and returns 7. Size 0 has
  // to be gone by now, or size - 1 would wrap around.
  const std::size_t n = std::min<std::size_t>(name.size(), size - 1);
  std::memcpy(file, name.data(), n);
  file[n] = '\0';
  return static_cast<UINT>(n);
}

BOOL DragQueryPoint(HDROP drop, POINT* point) {
  std::lock_guard lock(g_mutex);
  const Drop* d = Find(drop);
  // The point stays untouched here, whereas a live drop outside the client area also returns FALSE
  // but does fill it.
  if (!d || !point) return FALSE;
  *point = d->client;
  return d->in_client ? TRUE : FALSE;
}

void DragFinish(HDROP drop) {
  std::lock_guard lock(g_mutex);
  // Erasing frees the Drop through its unique_ptr; a handle not in the table is ignored.
  Drops().erase(drop);
}

void DragAcceptFiles(HWND hwnd, BOOL accept) {
  vs::layer::WindowData* w = vs::layer::Resolve(hwnd);
  if (!w) return;
  if (accept) w->ex_style |= WS_EX_ACCEPTFILES;
  else w->ex_style &= ~WS_EX_ACCEPTFILES;
}
