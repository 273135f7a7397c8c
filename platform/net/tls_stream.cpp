/*
 * Opens a TLS client connection over a TCP socket and serves it as a ByteStream. OpenTlsStream
 * connects with ConnectTcp, gives the socket to a TlsStream and returns the stream once its
 * handshake has succeeded. OpenSSL reaches the socket through a custom BIO whose data pointer is
 * the stream's own SocketBioState, so waits during the handshake, reads and writes go through
 * Ready and obey the deadline and cancel signal kept there. The same state carries the last errno
 * back up, where Failure turns it into a WinSock number.
 */
#include <arpa/inet.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <memory>
#include <string>

#include "net/byte_stream.h"

namespace vs::net {

namespace {

// OpenSSL's own socket BIO writes with write(), which raises SIGPIPE on a
// broken connection; this one sends with MSG_NOSIGNAL and keeps the errno of
// the last failure for the WinSock number.
struct SocketBioState {
  SOCKET socket;
  // The stream's own copy, which SetDeadline changes; the cancel signal it points to must outlive
  // the stream.
  SocketTimeouts timeouts;
  // Stays 0 until a wait or a socket call fails. Receive relies on that to tell a peer's close
  // from a failure.
  int last_errno = 0;
};

// Waits for the socket within the stream's deadline; the failure is a
// time-out, or an abort when the stream's cancel signal fired.
bool Ready(SocketBioState* state, short events) {
  int error = 0;
  if (WaitUntilReady(state->socket, events, WaitLimit(state->timeouts), &error, state->timeouts.cancel)) return true;
  // Failure maps errno values, so the wait's WinSock number is turned back into one; anything but
  // a cancel counts as a time-out.
  state->last_errno = error == WSAECONNABORTED ? ECONNABORTED : ETIMEDOUT;
  return false;
}

// May send less than size; OpenSSL offers the rest again. On failure no retry flag is set on the
// BIO, so OpenSSL takes the -1 as final.
int BioWrite(BIO* bio, const char* data, int size) {
  auto* state = static_cast<SocketBioState*>(BIO_get_data(bio));
  const int flags = MSG_NOSIGNAL | MSG_DONTWAIT;  // the wait is Ready's
  for (;;) {
    if (!Ready(state, POLLOUT)) return -1;
    ssize_t sent = ::send(state->socket, data, static_cast<std::size_t>(size), flags);
    if (sent >= 0) return static_cast<int>(sent);
    if (errno == EINTR || errno == EAGAIN) continue;
    state->last_errno = errno;
    return -1;
  }
}

int BioRead(BIO* bio, char* buffer, int size) {
  auto* state = static_cast<SocketBioState*>(BIO_get_data(bio));
  for (;;) {
    if (!Ready(state, POLLIN)) return -1;
    ssize_t got = ::recv(state->socket, buffer, static_cast<std::size_t>(size), 0);
    if (got >= 0) return static_cast<int>(got);
    if (errno == EINTR) continue;
    state->last_errno = errno;
    return -1;
  }
}

// OpenSSL flushes the BIO during the handshake and needs a positive answer; nothing is buffered
// here, so there is nothing to do.
long BioControl(BIO*, int command, long, void*) { return command == BIO_CTRL_FLUSH ? 1 : 0; }

// Built once, on first use, and shared by all streams; the per-connection part lives in the BIO's
// data pointer.
BIO_METHOD* SocketBioMethod() {
  static BIO_METHOD* method = [] {
    BIO_METHOD* m = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "vistrel socket");
    BIO_meth_set_write(m, BioWrite);
    BIO_meth_set_read(m, BioRead);
    BIO_meth_set_ctrl(m, BioControl);
    return m;
  }();
  return method;
}

bool IsIpLiteral(const std::string& host) {
  unsigned char buffer[16];
  return ::inet_pton(AF_INET, host.c_str(), buffer) == 1 || ::inet_pton(AF_INET6, host.c_str(), buffer) == 1;
}

// Owns the socket, the context and the session. The BIO holds the address of state_, so the object
// must stay where it was made.
class TlsStream : public ByteStream {
 public:
  TlsStream(SOCKET socket, const SocketTimeouts& timeouts) : state_{socket, timeouts} {}
  ~TlsStream() override {
    if (ssl_) SSL_free(ssl_);  // frees the BIO too
    if (context_) SSL_CTX_free(context_);
    CloseSocket(state_.socket);
  }

  // May stop halfway: the destructor frees whatever exists by then. The context is set up before
  // SSL_new because the session takes its settings from it.
  bool Handshake(const std::string& host, const std::string& ca_file) {
    context_ = SSL_CTX_new(TLS_client_method());
    if (!context_) return false;
    SSL_CTX_set_min_proto_version(context_, TLS1_2_VERSION);
    SSL_CTX_set_options(context_, SSL_OP_IGNORE_UNEXPECTED_EOF);
    SSL_CTX_set_default_verify_paths(context_);
    if (!ca_file.empty() && SSL_CTX_load_verify_locations(context_, ca_file.c_str(), nullptr) != 1) return false;
    SSL_CTX_set_verify(context_, SSL_VERIFY_PEER, nullptr);
    ssl_ = SSL_new(context_);
    if (!ssl_) return false;
    // An address is checked against the certificate's IP entries, a name against its host names.
    // Only a name is sent as server name, since that TLS extension does not allow address
    // literals.
    if (IsIpLiteral(host)) {
      if (X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl_), host.c_str()) != 1) return false;
    } else {
      if (SSL_set1_host(ssl_, host.c_str()) != 1) return false;
      SSL_set_tlsext_host_name(ssl_, host.c_str());
    }
    BIO* bio = BIO_new(SocketBioMethod());
    if (!bio) return false;
    BIO_set_data(bio, &state_);
    // OpenSSL refuses reads and writes on a BIO that is not marked initialised.
    BIO_set_init(bio, 1);
    SSL_set_bio(ssl_, bio, bio);
    bool ok = SSL_connect(ssl_) == 1 && SSL_get_verify_result(ssl_) == X509_V_OK;
    // The error queue belongs to the thread; entries left in it would confuse a later
    // SSL_get_error.
    ERR_clear_error();
    return ok;
  }

  bool Send(const void* data, std::size_t size, int* error) override {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
      // SSL_write takes an int, so large data goes in pieces: 2,500,000 bytes go as 1,048,576
      // twice and then 402,848.
      int chunk = static_cast<int>(std::min<std::size_t>(size, 1 << 20));
      int written = SSL_write(ssl_, bytes, chunk);
      if (written <= 0) {
        if (error) *error = Failure();
        return false;
      }
      bytes += written;
      size -= static_cast<std::size_t>(written);
    }
    return true;
  }

  long Receive(void* buffer, std::size_t size, int* error) override {
    int chunk = static_cast<int>(std::min<std::size_t>(size, 1 << 20));
    int got = SSL_read(ssl_, buffer, chunk);
    if (got > 0) return got;
    int reason = SSL_get_error(ssl_, got);
    if (reason == SSL_ERROR_ZERO_RETURN) return 0;
    // A peer that closes without a TLS close alert counts as closed as well,
    // like the plain stream; the HTTP layer checks lengths where they matter.
    if (reason == SSL_ERROR_SYSCALL && state_.last_errno == 0) {
      ERR_clear_error();
      return 0;
    }
    if (error) *error = Failure();
    return -1;
  }

  void Abort() override { ShutdownSocket(state_.socket); }
  void SetDeadline(Deadline deadline) override { state_.timeouts.deadline = deadline; }

 private:
  int Failure() {
    ERR_clear_error();
    // With no errno recorded the failure came from TLS itself, for example a damaged record, and
    // is reported as an aborted connection.
    return state_.last_errno ? WinsockErrorFromErrno(state_.last_errno) : WSAECONNABORTED;
  }

  SocketBioState state_;
  SSL_CTX* context_ = nullptr;
  SSL* ssl_ = nullptr;
};

}  // namespace

std::unique_ptr<ByteStream> OpenTlsStream(const std::string& host, int port, const SocketTimeouts& timeouts,
                                          const std::string& ca_file, int* error) {
  SOCKET s = ConnectTcp(host, port, timeouts, error);
  if (s == INVALID_SOCKET) return nullptr;
  auto stream = std::make_unique<TlsStream>(s, timeouts);
  // On failure the stream goes out of scope, and its destructor closes the socket.
  if (!stream->Handshake(host, ca_file)) {
    if (error) *error = WSAECONNABORTED;
    return nullptr;
  }
  return stream;
}

}  // namespace vs::net
