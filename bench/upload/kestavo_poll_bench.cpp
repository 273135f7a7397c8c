// The progress page's poll of the second portal's client after the portal
// confirmed an upload with a large flat object (85,000 extra members, 0.93 MB,
// by default; the count is the first operand). The upload goes to a loopback
// portal through Transfer.so, followed by polls as the progress page does;
// then, in five alternating rounds, the client's poll (GetUploadProgress:
// status, sent and total counters) is timed against one reading of the same
// reply, which is what each counter would cost if it read the reply again.
// Goal: every poll under 10 ms, also the one that first sees the reply.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "base/flat_json.h"
#include "bench/bench_support.h"
#include "portalupload/tests/test_files.h"
#include "portalupload/tests/test_portal.h"
#include "portalupload/transfer/tests/kestavo_test_portal.h"
#include "upload/kestavo_upload.h"

namespace {

constexpr int kRounds = 5;
constexpr int kPollsPerRound = 100;
constexpr double kGoalMs = 10;

// Polls until the upload ends, keeping the slowest poll. False when the upload
// did not end confirmed.
bool FollowUpload(CKestavoUpload& client, double* slowest_ms) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(10);
  int progress = 0;
  *slowest_ms = 0;
  while (std::chrono::steady_clock::now() < limit) {
    *slowest_ms = std::max(*slowest_ms, vs::bench::Milliseconds([&] { progress = client.GetUploadProgress(); }));
    if (progress < 0 || progress == CKestavoUpload::kProgressComplete) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return progress == CKestavoUpload::kProgressComplete;
}

}  // namespace

int main(int argc, char** argv) {
  const auto operands = vs::bench::Operands(
      argc, argv,
      "[members]\n  Times the second portal client's progress poll after a confirmation holding members extra\n"
      "  members (85000 by default), against one reading of that reply.\n",
      1);
  const std::size_t members = operands.empty() ? 85000 : std::strtoul(operands[0].c_str(), nullptr, 10);
  vs::bench::ScratchFolder scratch("vs-kestavo-poll-bench");
  if (!scratch.Valid()) return 1;
  const std::string folder = scratch.Path();
  const std::string file = folder + "/kestavo-upload.mp4";
  sendquay_test::WriteVariedFile(file, 64 * 1024);

  const std::string reply = kestavo_test::LargeUploadConfirmation(members);
  sendquay_test::TestPortal portal(folder);
  kestavo_test::UseKestavoRoutes(portal);
  portal.SetRoute(kestavo_test::kUploadPath, {200, reply});
  kestavo_test::WriteTransferSettings(folder, kestavo_test::PortalAddress(portal), portal.ca_file(),
                                      {{"request_timeout_ms", "60000"}, {"receive_timeout_ms", "30000"}});

  UploadClientSetup setup;
  setup.program_folder = VISTREL_PROGRAM_DIR;
  CKestavoUpload client(setup);
  if (int login = client.Login("tester", "secret"); login != CKestavoUpload::kLoginOk) {
    std::fprintf(stderr, "login failed (%d)\n", login);
    return 1;
  }
  client.UploadFileName = "kestavo-upload.mp4";
  client.UploadFilePath = file;
  client.Title = "bench";
  client.ScrapFlag = "1";
  client.AdultFlag = "n";
  double slowest_ms = 0;
  if (!client.StartUpload(1872, 61000) || !FollowUpload(client, &slowest_ms)) {
    std::fprintf(stderr, "the upload did not end confirmed\n");
    return 1;
  }

  std::vector<double> polls, parses;
  for (int round = 0; round < kRounds; ++round) {
    // At most a second of polls a round, so that a slow poll still ends.
    const auto round_end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    for (int i = 0; i < kPollsPerRound && (i == 0 || std::chrono::steady_clock::now() < round_end); ++i) {
      int progress = 0;
      polls.push_back(vs::bench::Milliseconds([&] { progress = client.GetUploadProgress(); }));
      if (progress != CKestavoUpload::kProgressComplete) {
        std::fprintf(stderr, "a poll after the confirmation said %d\n", progress);
        return 1;
      }
    }
    bool read = false;
    parses.push_back(vs::bench::Milliseconds([&] { read = vs::FlatJsonObject::Parse(reply).has_value(); }));
    if (!read) {
      std::fprintf(stderr, "the reply does not read as one object\n");
      return 1;
    }
  }
  portal.Stop();

  const auto poll = vs::bench::Summarise(polls);
  const auto parse = vs::bench::Summarise(parses);
  const double load = vs::bench::OneMinuteLoad();
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  std::printf("progress poll after a confirmation of %zu bytes (%zu extra members), %d rounds alternating\n",
              reply.size(), members, kRounds);
  std::printf("  slowest poll up to the end     : %.3f ms\n", slowest_ms);
  std::printf("  later polls                    : median %.4f ms, worst %.4f ms (%zu polls)\n", poll.median, poll.worst,
              polls.size());
  std::printf("  one reading of the reply       : median %.3f ms, worst %.3f ms\n", parse.median, parse.worst);
  std::printf("  a poll reading it per counter  : about %.3f ms (two readings)\n", 2 * parse.median);
  const bool met = std::max(slowest_ms, poll.worst) < kGoalMs;
  std::printf("  goal: every poll under %.0f ms: %s\n", kGoalMs, met ? "met" : "NOT met");
  std::printf("  load average %.2f on %u cores%s\n", load, cores,
              load > cores ? " (the machine was too busy to trust these times)" : "");
  return 0;
}
