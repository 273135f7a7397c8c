// The eleven exports and the library's application object, which owns the one
// working object of the process. The editor runs a login on a thread of its
// own and may close the library from another to end it: a working object let
// go is cut, so no exchange waits on the portal once the library closed.
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>

#include "sendquay.h"
#include "settings.h"
#include "wex_http_file.h"

namespace {

class CSendquayApp {
 public:
  ~CSendquayApp() { Close(); }  // runs at unload: stops any sender first

  std::shared_ptr<CWexHttpFile> Current() {
    std::lock_guard lock(mutex_);
    return current_;
  }

  // How often the library was closed; a login notes it when it begins.
  std::uint64_t Closes() {
    std::lock_guard lock(mutex_);
    return closes_;
  }

  // Makes `next` the working object, unless the library was closed since a
  // login that began at `closes` made it: a close on another thread ends
  // that login too, even one still making its object. The object let go is
  // cut: what still runs on it ends now, and it goes once no export uses it.
  void Replace(std::shared_ptr<CWexHttpFile> next, std::uint64_t closes) {
    std::shared_ptr<CWexHttpFile> old;
    {
      std::lock_guard lock(mutex_);
      if (closes == closes_)
        old = std::exchange(current_, std::move(next));
      else
        old = std::move(next);
    }
    if (old) old->CutExchanges();
  }

  // HttpClose and unloading: no working object, and any login under way
  // ends.
  void Close() {
    std::shared_ptr<CWexHttpFile> old;
    {
      std::lock_guard lock(mutex_);
      ++closes_;
      old = std::exchange(current_, nullptr);
    }
    if (old) old->CutExchanges();
  }

 private:
  std::mutex mutex_;
  std::shared_ptr<CWexHttpFile> current_;
  std::uint64_t closes_ = 0;
};

CSendquayApp theApp;

// No exception may cross into the caller, which is C: a failure (out of
// memory, no thread to be had) shows as untouched buffers, like any other.
template <class Fn>
void Guarded(Fn fn) noexcept {
  try {
    fn();
  } catch (...) {
  }
}

template <class Fn>
int GuardedCount(Fn fn) noexcept {
  try {
    return fn();
  } catch (...) {
    return 0;
  }
}

}  // namespace

extern "C" {

void HttpLogin(const char16_t* userid, const char16_t* passwd, char16_t* retcode, char16_t* errordesc) {
  Guarded([&] {
    const std::uint64_t closes = theApp.Closes();
    theApp.Replace(nullptr, closes);
    auto working = std::make_shared<CWexHttpFile>(sendquay::LoadSettings());
    theApp.Replace(working, closes);
    working->Login(userid, passwd, retcode, errordesc);
  });
}

void HttpUpload(const char16_t* idValue, const char16_t* filePath) {
  Guarded([&] {
    if (auto w = theApp.Current()) w->Upload(idValue, filePath);
  });
}

void HttpUploadRet(char16_t* result, char16_t* filename) {
  Guarded([&] {
    if (auto w = theApp.Current()) w->UploadRet(result, filename);
  });
}

void HttpFolder(const char16_t* userid, char16_t* list) {
  if (list) list[0] = u'\0';
  Guarded([&] {
    if (auto w = theApp.Current()) w->Folder(userid, list);
  });
}

void HttpCat(char16_t* list) {
  if (list) list[0] = u'\0';
  Guarded([&] {
    if (auto w = theApp.Current()) w->Cat(list);
  });
}

void HttpUploadInfo(const UploadInfoFields* record, char16_t* result) {
  Guarded([&] {
    if (auto w = theApp.Current()) w->UploadInfo(record, result);
  });
}

int HttpTotalSize(void) {
  return GuardedCount([] {
    auto w = theApp.Current();
    return w ? w->TotalSize() : 0;
  });
}

int HttpSendedSize(void) {
  return GuardedCount([] {
    auto w = theApp.Current();
    return w ? w->SendedSize() : 0;
  });
}

int HttpConnectStatus(void) {
  return GuardedCount([] {
    auto w = theApp.Current();
    return w ? w->ConnectStatus() : 0;
  });
}

void HttpUploadCancel(void) {
  Guarded([] {
    if (auto w = theApp.Current()) w->UploadCancel();
  });
}

void HttpClose(void) {
  Guarded([] {
    if (auto w = theApp.Current()) w->Close();
    theApp.Close();
  });
}

}  // extern "C"
