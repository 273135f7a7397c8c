// Replies whose status line promises an answer but that cannot be read
// whole, for every library's upload: each must count as no answer at all.
#pragma once
#include <string>
#include <vector>

#include "test_portal.h"

namespace sendquay_test {

struct HostileReply {
  const char* name;
  Route route;
};

// The status line says status; body is what a whole reply would carry.
std::vector<HostileReply> BrokenReplies(int status, const std::string& body);

}  // namespace sendquay_test
