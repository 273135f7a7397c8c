/*
 * Builds a table of named routes, each pairing a reply with one way of spoiling it. Most carry
 * handwritten reply text and a fault that says how the connection goes on after it; the trickled
 * and compressed cases pass the plain body and leave the damage to the route's other settings.
 */
#include "hostile_replies.h"

#include <cstdio>

namespace sendquay_test {

std::vector<HostileReply> BrokenReplies(int status, const std::string& body) {
  // Ends the status line only; each user adds the blank line where the header should be complete.
  const std::string line = "HTTP/1.0 " + std::to_string(status) + " Fine\r\n";
  const std::string chunked = "HTTP/1.1 " + std::to_string(status) + " Fine\r\nTransfer-Encoding: chunked\r\n\r\n";
  // Promises 100 bytes more than it carries: a body of 2 bytes is declared as 102.
  const std::string longer = line + "Content-Length: " + std::to_string(body.size() + 100) + "\r\n\r\n" + body;
  char size[24];
  // Chunk sizes are written in hexadecimal without a prefix, so 26 bytes become "1a".
  std::snprintf(size, sizeof size, "%zx", body.size());
  // Grows beyond the 64 KB default header limit in Settings.
  std::string flood = line;
  while (flood.size() < 200 * 1024) flood += "X-Flood: yes\r\n";
  // Twice the default body limit of 1 MB.
  const std::string past_limit(2 * 1024 * 1024, 'x');
  return {
      {"reset after the status line", {status, line, Fault::kRawThenReset}},
      {"reset in the body", {status, longer, Fault::kRawThenReset}},
      {"a length longer than what came", {status, longer, Fault::kRawThenClose}},
      {"a body held open", {status, longer, Fault::kRawThenHold}},
      {"an endless body", {status, line + "\r\n" + body, Fault::kRawThenEndless}},
      {"a trickled reply", {status, body, Fault::kDrip, 100}},
      {"a header flood", {status, flood + "\r\n" + body, Fault::kRawThenClose}},
      {"a body past its limit", {status, line + "\r\n" + body + past_limit, Fault::kRawThenClose}},
      {"a declared length past the limit",
       {status, line + "Content-Length: " + std::to_string(past_limit.size()) + "\r\n\r\n" + past_limit,
        Fault::kRawThenClose}},
      {"a compressed body the decoder refuses", {status, body, Fault::kNone, 0, Encoding::kDamagedGzip}},
      {"chunks with garbage framing", {status, chunked + "zz\r\n" + body + "\r\n0\r\n\r\n", Fault::kRawThenClose}},
      {"chunks cut before the last", {status, chunked + size + "\r\n" + body + "\r\n", Fault::kRawThenClose}},
      {"chunks and a length",
       {status,
        chunked.substr(0, chunked.size() - 2) + "Content-Length: 5\r\n\r\n" + size + "\r\n" + body + "\r\n0\r\n\r\n",
        Fault::kRawThenClose}},
  };
}

}  // namespace sendquay_test
