// The eleven exports and the library's application object, which owns the one
// working object of the process.
#include <memory>
#include <mutex>
#include <utility>

#include "sendquay.h"
#include "settings.h"
#include "wex_http_file.h"

namespace {

class CSendquayApp {
 public:
  ~CSendquayApp() { Replace(nullptr); }  // runs at unload: stops any sender first

  std::shared_ptr<CWexHttpFile> Current() {
    std::lock_guard lock(mutex_);
    return current_;
  }

  // Swaps the working object; the old one (and its sender) ends here, once no
  // export still uses it.
  void Replace(std::shared_ptr<CWexHttpFile> next) {
    std::shared_ptr<CWexHttpFile> old;
    {
      std::lock_guard lock(mutex_);
      old = std::exchange(current_, std::move(next));
    }
    old.reset();
  }

 private:
  std::mutex mutex_;
  std::shared_ptr<CWexHttpFile> current_;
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
    theApp.Replace(nullptr);
    auto working = std::make_shared<CWexHttpFile>(sendquay::LoadSettings());
    theApp.Replace(working);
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
    theApp.Replace(nullptr);
  });
}

}  // extern "C"
