// The seven exports and the one working object of the process. A login makes
// a new working object (so that it reads the settings again); the old one's
// upload is cancelled and waited for first. At unload the last one goes the
// same way, so no sender outlives the library. The cancel may come from
// another thread while a login runs (the editor's end does so): it cuts the
// working object, even one that login is still making.
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>

#include "portalupload/transfer.h"
#include "transfer_session.h"

namespace {

class TransferApp {
 public:
  ~TransferApp() { Replace(nullptr, Cancels()); }

  std::shared_ptr<transfer::TransferSession> Current() {
    std::lock_guard lock(mutex_);
    if (!current_) current_ = std::make_shared<transfer::TransferSession>();
    return current_;
  }

  // A login's working object. A cancel that comes while it is made cuts it
  // before it reaches the network.
  std::shared_ptr<transfer::TransferSession> Renew() {
    const std::uint64_t cancels = Cancels();
    Replace(nullptr, cancels);
    auto next = std::make_shared<transfer::TransferSession>();
    Replace(next, cancels);
    return next;
  }

  // HttpUploadCancle: the working object's upload stops and its exchanges
  // end; none is made for it.
  void Cancel() {
    std::shared_ptr<transfer::TransferSession> current;
    {
      std::lock_guard lock(mutex_);
      ++cancels_;
      current = current_;
    }
    if (current) current->Cancel();
  }

 private:
  std::uint64_t Cancels() {
    std::lock_guard lock(mutex_);
    return cancels_;
  }

  // Makes `next` current unless a cancel came since `cancels` was read: then
  // `next` is cut instead. The object let go is cut.
  void Replace(std::shared_ptr<transfer::TransferSession> next, std::uint64_t cancels) {
    std::shared_ptr<transfer::TransferSession> old;
    {
      std::lock_guard lock(mutex_);
      if (cancels == cancels_)
        old = std::exchange(current_, std::move(next));
      else
        old = std::move(next);
    }
    if (old) old->Cancel();
  }

  std::mutex mutex_;
  std::shared_ptr<transfer::TransferSession> current_;
  std::uint64_t cancels_ = 0;
};

TransferApp theApp;

// No exception may cross into the caller, which is C.
template <class Fn>
int Guarded(Fn fn) noexcept {
  try {
    return fn();
  } catch (...) {
    return 0;
  }
}

}  // namespace

extern "C" {

int HttpServerConnect(char* id, char* password, char* reply) {
  if (reply) reply[0] = '\0';
  return Guarded([&] {
    theApp.Renew()->Connect(id, password, reply);
    return 1;
  });
}

int HttpCateInfo(char* id, char* reply) {
  if (reply) reply[0] = '\0';
  return Guarded([&] {
    theApp.Current()->Categories(id, reply);
    return 1;
  });
}

int HttpFileUpload(KestavoUploadRecord* record) {
  return Guarded([&] {
    if (record) theApp.Current()->StartUpload(*record);
    return 1;
  });
}

int HttpTotalSize(void) {
  return Guarded([] { return theApp.Current()->TotalSize(); });
}

int HttpSendedSize(void) {
  return Guarded([] { return theApp.Current()->SentSize(); });
}

int HttpUploadCancle(void) {
  return Guarded([] {
    theApp.Cancel();
    return 1;
  });
}

int HttpConnectStatus(void) {
  return Guarded([] { return theApp.Current()->Status(); });
}

}  // extern "C"
