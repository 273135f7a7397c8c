// Small helpers every upload library test needs: files of varied bytes, their
// digests, polling with a limit and a loopback port nobody listens on.
#pragma once
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

namespace sendquay_test {

// A file of size bytes that repeat no short pattern (so that a lost or
// reordered chunk shows in its digest).
void WriteVariedFile(const std::string& path, std::size_t size);
std::string ReadWholeFile(const std::string& path);
std::string Sha256Hex(const std::string& bytes);
// Polls condition every 5 ms until it holds or limit has passed; its last value.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit);
// A loopback port with nothing listening on it.
int ClosedLoopbackPort();

}  // namespace sendquay_test
