/*
 * Runs HttpGet against a loopback server whose reply is scripted by each test, and checks the
 * status and body that come back. The replies cover a good answer, broken or oversized ones, and a
 * stall ended by a cancel. Addresses that must fail without a server are tried as well.
 */
#include "net/http_get.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <thread>

#include "loopback_server.h"

namespace {

using vs::HttpGetStatus;
using vs::testing::LoopbackServer;

vs::HttpGetLimits Short() {
  vs::HttpGetLimits limits;
  limits.connect_timeout_ms = 2000;
  // Far below the deadline, so a silent peer is ended by the stall limit and not by the total
  // time.
  limits.stall_timeout_ms = 1000;
  limits.deadline_ms = 20000;
  limits.max_bytes = 4096;
  return limits;
}

// A port that nothing listens on: bound, then closed.
std::string RefusingUrl() {
  int port = 0;
  { LoopbackServer gone([](int) {}); port = std::stoi(gone.Url().substr(17)); }
  return "http://127.0.0.1:" + std::to_string(port) + "/x";
}

TEST(HttpGet, WholeBodyOfAGoodReply) {
  // 3000 bytes stay under the 4096-byte cap of Short().
  const std::string body(3000, 'v');
  LoopbackServer server([&](int s) { LoopbackServer::Send(s, LoopbackServer::Ok(body)); });
  vs::HttpGetResult r = vs::HttpGet(server.Url(), Short());
  EXPECT_EQ(r.status, HttpGetStatus::kOk);
  EXPECT_EQ(r.http_code, 200);
  EXPECT_EQ(r.body, body);
}

// Hostile or broken peers: each ends with a failure and no body, within
// the limits (wide bounds: only "it ends", never how fast).
TEST(HttpGet, BrokenPeersEndWithoutABody) {
  struct Case {
    const char* name;
    LoopbackServer::Reply reply;
    HttpGetStatus expected;
  };
  // The garbage case passes its length, 14, because its first byte is zero and would otherwise end
  // the string.
  const Case cases[] = {
      {"oversized announced", [](int s) { LoopbackServer::Send(s, "HTTP/1.1 200 OK\r\nContent-Length: 104857600\r\n\r\n"); },
       HttpGetStatus::kTooLarge},
      {"oversized streamed", [](int s) {
         // No length is announced, so only counting the bytes as they arrive can reveal the
         // excess.
         LoopbackServer::Send(s, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
         const std::string chunk(64 * 1024, 'x');
         for (int i = 0; i < 1600 && LoopbackServer::Send(s, chunk); ++i) {}  // up to 100 MB
       }, HttpGetStatus::kTooLarge},
      {"stalled after the head", [](int s) {
         LoopbackServer::Send(s, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nabc");
         // The silence outlasts the 1000 ms stall limit while the connection stays open. The
         // truncated case sends the same bytes without this pause and expects kFailed instead.
         std::this_thread::sleep_for(std::chrono::milliseconds(2500));
       }, HttpGetStatus::kTimedOut},
      {"truncated body", [](int s) { LoopbackServer::Send(s, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nabc"); },
       HttpGetStatus::kFailed},
      {"garbage instead of HTTP", [](int s) { LoopbackServer::Send(s, std::string("\x00\xff garbage\r\n\r\n", 14)); },
       HttpGetStatus::kFailed},
      {"server error", [](int s) { LoopbackServer::Send(s, "HTTP/1.1 500 Oops\r\nContent-Length: 2\r\n\r\nno"); },
       HttpGetStatus::kHttpError},
      {"redirect to a file", [](int s) { LoopbackServer::Send(s, "HTTP/1.1 302 Found\r\nLocation: file:///etc/passwd\r\nContent-Length: 0\r\n\r\n"); },
       HttpGetStatus::kFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServer server(c.reply);
    vs::HttpGetResult r = vs::HttpGet(server.Url(), Short());
    EXPECT_EQ(r.status, c.expected);
    EXPECT_TRUE(r.body.empty());
  }
  // The scheme is allowed here, so the failure comes from connecting and not from the address
  // check.
  vs::HttpGetResult refused = vs::HttpGet(RefusingUrl(), Short());
  EXPECT_EQ(refused.status, HttpGetStatus::kFailed);
  for (const char* address : {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://x", "", "http:"})
    EXPECT_EQ(vs::HttpGet(address, Short()).status, HttpGetStatus::kRefusedAddress) << address;
}

// Cancelling from another thread ends a stalled transfer long before its limits.
TEST(HttpGet, CancelEndsAStalledTransfer) {
  LoopbackServer server([](int s) {
    LoopbackServer::Send(s, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n");
    // Outlasts the cancel at 200 ms, so the transfer is still waiting for its 100 bytes when the
    // flag is set.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  });
  vs::HttpGetLimits limits = Short();
  // Both limits are raised to a minute so that neither can end the transfer before the cancel
  // does.
  limits.stall_timeout_ms = 60000;
  limits.deadline_ms = 60000;
  std::atomic<bool> cancel{false};
  std::thread stopper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    cancel = true;
  });
  vs::HttpGetResult r = vs::HttpGet(server.Url(), limits, &cancel);
  stopper.join();
  EXPECT_EQ(r.status, HttpGetStatus::kCancelled);
}

}  // namespace
