/*
 * Runs a plain and a TLS server on loopback, with one accept thread for each and a further thread
 * for every connection taken on. A connection thread reads one request, copies the route for its
 * path, takes in the body, records the request and then answers or misbehaves as the route's fault
 * says. Routes, records, open descriptors and the running thread list are shared under mutex_. The
 * condition variable changed_ wakes tests that wait for a request as well as connections that are
 * held until Stop.
 */
#include "test_portal.h"

#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <utility>

#include "test_certificate.h"

namespace sendquay_test {

namespace {

// Also the stride of the read pause in Exchange.
constexpr std::size_t kReadChunk = 64 * 1024;

int ListenOnLoopback(int* port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int yes = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port; getsockname below reads back its choice.
  address.sin_port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 64) != 0) std::abort();
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  *port = ntohs(address.sin_port);
  return fd;
}

// Server threads never die of a client that went away: SIGPIPE stays blocked
// on them (it is raised on the writing thread only).
void BlockSigpipeOnThisThread() {
  // The mask matters for TLS above all: SSL_write has no counterpart to the MSG_NOSIGNAL flag that
  // the plain send uses.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

// One accepted connection, plain or TLS.
class Connection {
 public:
  // Takes ownership of the TLS session but not of the descriptor, which Serve closes afterwards.
  Connection(int fd, SSL* ssl) : fd_(fd), ssl_(ssl) {}
  ~Connection() {
    if (ssl_) SSL_free(ssl_);
  }
  long Read(char* buffer, std::size_t size) {
    if (ssl_) {
      int got = SSL_read(ssl_, buffer, static_cast<int>(size));
      // Brings TLS results into line with recv: a positive count, 0 when the peer closed the
      // session properly, -1 for other failures.
      return got > 0 ? got : (SSL_get_error(ssl_, got) == SSL_ERROR_ZERO_RETURN ? 0 : -1);
    }
    return ::recv(fd_, buffer, size, 0);
  }
  bool Write(const std::string& bytes) {
    std::size_t done = 0;
    // A plain send may take just part of the bytes, so the loop goes on from where it stopped. On
    // false, some bytes may already have gone out.
    while (done < bytes.size()) {
      long wrote = ssl_ ? SSL_write(ssl_, bytes.data() + done, static_cast<int>(bytes.size() - done))
                        : ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      if (wrote <= 0) return false;
      done += static_cast<std::size_t>(wrote);
    }
    return true;
  }

 private:
  int fd_;
  SSL* ssl_;
};

const char* Reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

// The sign and size of window_bits choose the wrapper. With MAX_WBITS at 15, 15 gives zlib, 31 (16
// + 15) gives gzip and -15 gives a raw deflate stream.
std::string Compress(const std::string& text, int window_bits) {
  z_stream z{};
  if (deflateInit2(&z, 6, Z_DEFLATED, window_bits, 8, Z_DEFAULT_STRATEGY) != Z_OK) std::abort();
  // Room for the worst case, so that a single deflate call with Z_FINISH can end the stream;
  // anything short of that aborts.
  std::string out(deflateBound(&z, text.size()) + 32, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  if (deflate(&z, Z_FINISH) != Z_STREAM_END) std::abort();
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// The body as it goes out, and the Content-Encoding line that names it.
std::pair<std::string, std::string> Encode(const std::string& body, Encoding encoding) {
  switch (encoding) {
    case Encoding::kIdentity: return {body, ""};
    case Encoding::kGzip: return {Compress(body, 16 + MAX_WBITS), "gzip"};
    case Encoding::kGzipTwoMembers: {
      // A body of 5 bytes splits into 2 and 3. A client that stops after the first gzip member
      // gets just the first part.
      const std::size_t half = body.size() / 2;
      return {Compress(body.substr(0, half), 16 + MAX_WBITS) + Compress(body.substr(half), 16 + MAX_WBITS), "gzip"};
    }
    case Encoding::kDeflate: return {Compress(body, MAX_WBITS), "deflate"};
    case Encoding::kRawDeflate: return {Compress(body, -MAX_WBITS), "deflate"};
    case Encoding::kDamagedGzip: {
      std::string bytes = Compress(body, 16 + MAX_WBITS);
      // Inverts eight bytes from a third of the way in: 30 to 37 of a 90-byte stream. The ten-byte
      // gzip header stays whole once the stream has 30 bytes or more.
      for (std::size_t i = bytes.size() / 3; i < bytes.size() / 3 + 8; ++i) bytes[i] = static_cast<char>(~bytes[i]);
      return {bytes, "gzip"};
    }
    case Encoding::kTruncatedGzip: {
      std::string bytes = Compress(body, 16 + MAX_WBITS);
      return {bytes.substr(0, bytes.size() / 2), "gzip"};
    }
    case Encoding::kBrotliLabel: return {body, "br"};
  }
  return {body, ""};
}

std::string Reply(int status, const std::string& body, bool declare_length = true,
                  Encoding encoding = Encoding::kIdentity) {
  auto [bytes, name] = Encode(body, encoding);
  std::string head = "HTTP/1.0 " + std::to_string(status) + " " + Reason(status) + "\r\nContent-Type: text/xml\r\n";
  if (!name.empty()) head += "Content-Encoding: " + name + "\r\n";
  // Counts the encoded bytes, not those of the original body, because they are what the client
  // receives.
  if (declare_length) head += "Content-Length: " + std::to_string(bytes.size()) + "\r\n";
  return head + "\r\n" + bytes;
}

std::size_t DeclaredLength(const std::string& head) {
  std::string lower = head;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  // The leading newline ties the match to the start of a line, so a name that merely ends in
  // content-length is passed over. The 16 below is the length of this search text, newline and
  // colon included. A request without the header counts as having no body.
  auto at = lower.find("\ncontent-length:");
  if (at == std::string::npos) return 0;
  return std::strtoull(lower.c_str() + at + 16, nullptr, 10);
}

}  // namespace

std::string RecordedRequest::RequestLine() const { return head.substr(0, head.find("\r\n")); }

// Takes what lies between the first and the last space: "GET /recv?id=1 HTTP/1.0" gives
// "/recv?id=1". With fewer than two spaces the result is empty.
std::string RecordedRequest::Target() const {
  std::string line = RequestLine();
  auto first = line.find(' ');
  auto last = line.rfind(' ');
  if (first == std::string::npos || last <= first) return {};
  return line.substr(first + 1, last - first - 1);
}

std::string RecordedRequest::Path() const { return Target().substr(0, Target().find('?')); }

std::string RecordedRequest::Query() const {
  std::string target = Target();
  auto mark = target.find('?');
  return mark == std::string::npos ? std::string() : target.substr(mark + 1);
}

std::vector<std::string> RecordedRequest::HeaderLines() const {
  std::vector<std::string> lines;
  std::size_t at = head.find("\r\n");
  while (at != std::string::npos) {
    std::size_t next = head.find("\r\n", at + 2);
    // Here at stands on the CR LF that ends the previous line. Another CR LF right behind it is
    // the blank line that closes the head.
    if (next == std::string::npos || next == at + 2) break;
    lines.push_back(head.substr(at + 2, next - at - 2));
    at = next;
  }
  return lines;
}

TestPortal::TestPortal(const std::string& folder) {
  TestCertificate certificate = MakeTestCertificate(folder);
  ca_file_ = certificate.certificate_file;
  key_file_ = certificate.key_file;
  SSL_CTX* context = SSL_CTX_new(TLS_server_method());
  // The certificate is loaded before the key so that OpenSSL can check, on loading the key, that
  // the two belong together.
  if (!context || SSL_CTX_use_certificate_file(context, ca_file_.c_str(), SSL_FILETYPE_PEM) != 1 ||
      SSL_CTX_use_PrivateKey_file(context, key_file_.c_str(), SSL_FILETYPE_PEM) != 1)
    std::abort();
  tls_context_ = context;
  listen_fd_ = ListenOnLoopback(&port_);
  tls_listen_fd_ = ListenOnLoopback(&tls_port_);
  // The accept threads must be the first two entries, since Stop joins them by index before the
  // others.
  threads_.emplace_back([this] { AcceptLoop(listen_fd_, false); });
  threads_.emplace_back([this] { AcceptLoop(tls_listen_fd_, true); });
}

TestPortal::~TestPortal() {
  Stop();
  // Freed after Stop has joined the threads, because connection threads create their sessions from
  // this context.
  SSL_CTX_free(static_cast<SSL_CTX*>(tls_context_));
}

void TestPortal::Stop() {
  // A second call, such as the destructor's after an explicit Stop, returns at once. The flag is
  // set before the sockets are shut down, so an accept loop woken by the shutdown finds it set.
  if (stopping_.exchange(true)) return;
  ::shutdown(listen_fd_, SHUT_RDWR);
  ::shutdown(tls_listen_fd_, SHUT_RDWR);
  {
    std::lock_guard lock(mutex_);
    // Shut down rather than closed: blocked reads and writes return, while Serve remains the one
    // that closes the descriptor.
    for (int fd : open_fds_) ::shutdown(fd, SHUT_RDWR);
  }
  // The flag was set before mutex_ was taken and released above, so a waiter either sees it in its
  // predicate or is already waiting and gets this wake-up.
  changed_.notify_all();
  // Connection threads are added by the accept loops, which end first.
  threads_[0].join();
  threads_[1].join();
  // mutex_ must not be held while joining, as Serve needs it to take its descriptor off the list.
  for (std::size_t i = 2; i < threads_.size(); ++i) threads_[i].join();
  ::close(listen_fd_);
  ::close(tls_listen_fd_);
}

void TestPortal::UseDefaultRoutes() {
  SetRoute("/ZlLoginRequest/ZlLoginRequest.asp", {200, replies::Login("0", "SESSIONKEY42")});
  SetRoute("/common/movie/getMyQBBSInfo.asp", {200, replies::Folders()});
  SetRoute("/common/movie/getMovieCategoryInfo.asp", {200, replies::Categories()});
  // Uses port_, which the constructor has already filled in, so the upload that follows arrives at
  // the /recv route below.
  SetRoute("/Q/uploadSMovieProgressId.asp", {200, replies::UploadTarget(port_)});
  SetRoute("/recv", {200, replies::UploadResult("1", "srv_0001.mp4")});
  SetRoute("/Service/Movie/QsMovieVarnothWrite.asp", {200, replies::PostResult("1")});
}

// Replaces an earlier route for the same path. Paths are matched exactly and without the query. A
// connection works on the copy it took when its head arrived, so a change affects later requests.
void TestPortal::SetRoute(const std::string& path, Route route) {
  std::lock_guard lock(mutex_);
  routes_[path] = std::move(route);
}

// Returns a copy, which the caller can read while connection threads add more records.
std::vector<RecordedRequest> TestPortal::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

// Counts incomplete requests too.
std::size_t TestPortal::CountRequests(const std::string& path) const {
  std::lock_guard lock(mutex_);
  return std::count_if(requests_.begin(), requests_.end(), [&](const auto& r) { return r.Path() == path; });
}

std::optional<RecordedRequest> TestPortal::WaitForRequest(const std::string& path,
                                                          std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  std::optional<RecordedRequest> found;
  // A request recorded before the call satisfies the wait at once. The scan does not stop at the
  // first match, so the latest request for the path is returned; on timeout the result is empty.
  changed_.wait_for(lock, timeout, [&] {
    for (const auto& r : requests_)
      if (r.Path() == path) found = r;
    return found.has_value();
  });
  return found;
}

void TestPortal::AcceptLoop(int listen_fd, bool tls) {
  // Connection threads are started from this one and inherit its signal mask, so they need no call
  // of their own.
  BlockSigpipeOnThisThread();
  while (!stopping_) {
    int fd = ::accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      if (stopping_) break;
      continue;
    }
    std::lock_guard lock(mutex_);
    // Checked again under the lock: either the descriptor is listed before Stop walks the list and
    // gets shut down there, or the flag is seen here and the connection is dropped. Without this,
    // Stop could wait on a connection it did not know of.
    if (stopping_) {
      ::close(fd);
      break;
    }
    open_fds_.push_back(fd);
    threads_.emplace_back([this, fd, tls] { Serve(fd, tls); });
  }
}

void TestPortal::Serve(int fd, bool tls) {
  SSL* ssl = nullptr;
  if (tls) {
    ssl = SSL_new(static_cast<SSL_CTX*>(tls_context_));
    // The session does not own a descriptor set this way, so SSL_free leaves it open for the close
    // at the end.
    SSL_set_fd(ssl, fd);
    if (SSL_accept(ssl) != 1) {
      SSL_free(ssl);
      // A failed handshake, for instance from a client that does not trust the certificate, skips
      // Exchange and so leaves no record.
      ERR_clear_error();
      ssl = nullptr;
    }
  }
  if (!tls || ssl) Exchange(fd, ssl, tls);
  // Forgotten before it is closed: the number may soon name another socket.
  {
    std::lock_guard lock(mutex_);
    open_fds_.erase(std::remove(open_fds_.begin(), open_fds_.end(), fd), open_fds_.end());
  }
  ::close(fd);
}

// Handles a single request; the connection ends when Serve closes it after the return. On return
// the local Connection frees the TLS session, while the descriptor is still open.
void TestPortal::Exchange(int fd, void* tls_session, bool tls) {
  Connection connection(fd, static_cast<SSL*>(tls_session));
  RecordedRequest request;
  request.tls = tls;
  std::string buffer;
  std::vector<char> chunk(kReadChunk);
  // The request head.
  std::size_t head_end = std::string::npos;
  // Searches the whole buffer again after each read, so a blank line split between two reads is
  // still found.
  while ((head_end = buffer.find("\r\n\r\n")) == std::string::npos) {
    long got = connection.Read(chunk.data(), chunk.size());
    // If the client goes before the blank line, head stays empty: the request is recorded as
    // incomplete and gets no answer.
    if (got <= 0) break;
    buffer.append(chunk.data(), static_cast<std::size_t>(got));
  }
  Route route;
  if (head_end != std::string::npos) {
    request.head = buffer.substr(0, head_end + 4);
    // What remains are body bytes that came along with the head.
    buffer.erase(0, head_end + 4);
    request.declared_length = DeclaredLength(request.head);
    // The lock lasts to the end of this block. The route is copied, so the slow reading of the
    // body happens without holding up other connections.
    std::lock_guard lock(mutex_);
    auto found = routes_.find(request.Path());
    route = found != routes_.end() ? found->second : Route{404, "not found"};
  }
  // The body, as far as the client sends it and the route lets it.
  bool reset = false;
  auto take = [&](const char* data, std::size_t size) {
    if (keep_bodies_) request.body.append(data, size);
    // Counted even when bodies are not kept, since the loop below and the complete flag depend on
    // it.
    request.body_size += size;
  };
  // Bytes beyond the declared length are dropped.
  take(buffer.data(), std::min(buffer.size(), request.declared_length));
  std::size_t since_pause = 0;
  while (!request.head.empty() && request.body_size < request.declared_length) {
    // Tested before reading, so a fault_bytes of 0 strikes as soon as body bytes are still due. If
    // the head's reads already brought more than fault_bytes, it strikes on the first pass.
    if (route.fault == Fault::kResetMidUpload && request.body_size >= route.fault_bytes) {
      reset = true;
      break;
    }
    if (route.fault == Fault::kStallMidUpload && request.body_size >= route.fault_bytes) {
      std::unique_lock lock(mutex_);
      // The request is recorded after this wait, so a stalled upload does not show up in Requests
      // or WaitForRequest until Stop.
      changed_.wait(lock, [this] { return stopping_.load(); });
      break;
    }
    std::size_t want = std::min(chunk.size(), request.declared_length - request.body_size);
    // Keeps the read from passing the fault point. With fault_bytes at 100000, the first read
    // takes at most 65536 bytes and the rest at most 34464. The checks above ensure body_size is
    // still below fault_bytes, so the subtraction cannot wrap.
    if (route.fault == Fault::kResetMidUpload || route.fault == Fault::kStallMidUpload)
      want = std::min(want, route.fault_bytes - request.body_size);
    long got = connection.Read(chunk.data(), want);
    if (got <= 0) break;
    take(chunk.data(), static_cast<std::size_t>(got));
    since_pause += static_cast<std::size_t>(got);
    if (read_pause_us_ > 0 && since_pause >= kReadChunk) {
      since_pause = 0;
      std::this_thread::sleep_for(std::chrono::microseconds(read_pause_us_));
    }
  }
  request.complete = !request.head.empty() && request.body_size == request.declared_length;
  {
    std::lock_guard lock(mutex_);
    // Recorded before the answer goes out, so a client that has its reply can count on finding the
    // request here.
    requests_.push_back(request);
  }
  changed_.notify_all();

  auto hold_until_stopped = [this] {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return stopping_.load(); });
  };
  if (reset) {
    // With a linger time of zero, the close in Serve sends a reset instead of an orderly end.
    linger hard{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
  } else if (request.complete && !stopping_) {
    switch (route.fault) {
      case Fault::kRawThenClose: connection.Write(route.body); break;
      case Fault::kRawThenReset: {
        // A moment first, so that the client has read what came before the
        // reset rather than lose it to the reset.
        connection.Write(route.body);
        {
          std::unique_lock lock(mutex_);
          // Waits on the condition rather than sleeping, so that Stop cuts the delay short.
          changed_.wait_for(lock, std::chrono::milliseconds(200), [this] { return stopping_.load(); });
        }
        linger hard{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        break;
      }
      case Fault::kRawThenHold:
        connection.Write(route.body);
        hold_until_stopped();
        break;
      case Fault::kRawThenEndless: {
        // The loop below ends when a write fails, either because the client has gone or because
        // Stop has shut the socket down.
        const std::string more(16 * 1024, 'x');
        if (connection.Write(route.body))
          while (!stopping_ && connection.Write(more)) {
          }
        break;
      }
      case Fault::kNone:
      case Fault::kResetMidUpload:
      // The two mid-upload faults get a normal reply if they did not strike: the body came in
      // together with the head, or fault_bytes was not below the declared length.
      case Fault::kStallMidUpload: connection.Write(Reply(route.status, route.body, true, route.encoding)); break;
      case Fault::kDrip: {
        // Each byte well within any receive time limit; the whole takes
        // far longer than a request may.
        const std::string whole = Reply(route.status, route.body, true, route.encoding);
        // Here fault_bytes is a time: at 50, a reply of 200 bytes takes about 10 seconds.
        for (char byte : whole) {
          std::unique_lock lock(mutex_);
          if (changed_.wait_for(lock, std::chrono::milliseconds(route.fault_bytes), [this] { return stopping_.load(); }))
            break;
          // Released before writing, so a client that is slow to read cannot keep mutex_ from the
          // other threads.
          lock.unlock();
          if (!connection.Write(std::string(1, byte))) break;  // the client has gone
        }
        break;
      }
      case Fault::kLateAnswer: {
        std::unique_lock lock(mutex_);
        // True means Stop was called during the delay, and the reply is skipped.
        if (changed_.wait_for(lock, std::chrono::milliseconds(route.fault_bytes), [this] { return stopping_.load(); }))
          break;
        lock.unlock();
        connection.Write(Reply(route.status, route.body, true, route.encoding));
        break;
      }
      case Fault::kServerError:
        // The route's own status and encoding are ignored here.
        connection.Write(Reply(500, route.body));
        break;
      case Fault::kCloseMidReply: {
        std::string whole = Reply(route.status, route.body);
        // A 10-byte body is declared as 10 and loses its last 5. A body of 0 or 1 byte goes out
        // whole, since half of it rounds down to nothing.
        connection.Write(whole.substr(0, whole.size() - route.body.size() / 2));
        break;
      }
      case Fault::kGarbage:
        // The count of 27 must match the literal: two bytes, 21 characters of text and two CR LF
        // pairs.
        connection.Write(std::string("\x16\x03 garbage, not a reply\r\n\r\n", 27) + route.body);
        break;
      case Fault::kOversize:
        connection.Write(Reply(200, route.body + std::string(2 * 1024 * 1024, 'x'), false));
        break;
      case Fault::kNeverAnswer: hold_until_stopped(); break;
    }
  }
}

namespace replies {

// The session key travels in errordesc, as in the default route, which pairs it with code 0.
std::string Login(const std::string& code, const std::string& key) {
  return "<?xml version=\"1.0\"?><login><retcode>" + code + "</retcode><errordesc>" + key +
         "</errordesc></login>";
}

// Must agree with kFolderList, which holds the same names and numbers in the joined form.
std::string Folders() {
  return "<r><f><fldDisplayNm><![CDATA[My videos|rnqns|]]></fldDisplayNm><fldDisplayVal><![CDATA[101|rnqns|]]>"
         "</fldDisplayVal></f><f><fldDisplayNm><![CDATA[Trips|rnqns|]]></fldDisplayNm><fldDisplayVal><![CDATA["
         "102|rnqns|]]></fldDisplayVal></f></r>";
}

// Must agree with kCategoryList: two groups, with 11 and 12 under Life and 21 under Hobby.
std::string Categories() {
  return "<r><g><LcatDisplayNm><![CDATA[Life]]></LcatDisplayNm><c><catDisplayNm><![CDATA[Family]]></catDisplayNm>"
         "<catDisplayVal>11</catDisplayVal></c><c><catDisplayNm><![CDATA[Pets]]></catDisplayNm><catDisplayVal>12"
         "</catDisplayVal></c></g><g><LcatDisplayNm><![CDATA[Hobby]]></LcatDisplayNm><c><catDisplayNm><![CDATA["
         "Music]]></catDisplayNm><catDisplayVal>21</catDisplayVal></c></g></r>";
}

std::string UploadTarget(int port) {
  return "<r><uploadInfo><url><![CDATA[http://127.0.0.1:" + std::to_string(port) +
         "/recv]]></url><uploadProgressId>P42</uploadProgressId></uploadInfo></r>";
}

std::string UploadResult(const std::string& result, const std::string& filename) {
  return "<r><result>" + result + "</result><filename>" + filename + "</filename></r>";
}

std::string PostResult(const std::string& result) { return "<r><result>" + result + "</result></r>"; }

}  // namespace replies

}  // namespace sendquay_test
