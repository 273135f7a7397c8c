// Uploads a file (200 MB by default) to the loopback test portal through the
// first portal's client, as the wizard does it (start, progress polls, the
// result and the description post), alternating with curl posting the same
// form to the same server; prints the best and median of each and their
// ratio (goal: <= 1.2). Then, while the client uploads the file again, a
// thread standing for the interface handles a click every few milliseconds
// and polls the progress every 100 ms: the longest wait of a click must stay
// under 50 ms (the progress reads never wait for the sender).

#include <algorithm>
#include <compare>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <memory>
#include <mutex>
#include <ratio>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_support.h"
#include "bench/portalupload/upload_bench_support.h"
#include "portalupload/tests/test_files.h"
#include "portalupload/tests/test_portal.h"
#include "upload/zelvano_upload.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The wizard's road: start, follow the progress to its end, then the result
// and the post. Seconds, or a negative value when a step failed.
double UploadThroughClient(CZelvanoUpload& client, std::chrono::milliseconds poll) {
  const auto started = Clock::now();
  if (client.StartUpload() != 1) return -1;
  int progress = 0;
  while ((progress = client.GetUploadProgress()) >= 0 && progress < CZelvanoUpload::kProgressComplete)
    std::this_thread::sleep_for(poll);
  if (progress != CZelvanoUpload::kProgressComplete) return -2;
  if (client.FinishUpload() != CZelvanoUpload::kFinishOk) return -3;
  return Seconds(Clock::now() - started);
}

// Clicks arrive at random moments; the interface thread takes each as soon as
// it is free, and polls the progress every 100 ms as the progress page does.
struct ClickLatency {
  double worst_ms = 0;
  double median_ms = 0;
  std::size_t clicks = 0;
  bool completed = false;
};

ClickLatency AnswerClicksDuringUpload(CZelvanoUpload& client) {
  std::mutex mutex;
  std::condition_variable arrived;
  std::deque<Clock::time_point> queue;
  bool stop = false;
  std::thread clicker([&] {
    std::uint32_t x = 12345;
    for (;;) {
      x = x * 1103515245u + 12345u;
      std::this_thread::sleep_for(std::chrono::milliseconds(3 + (x >> 16) % 15));
      std::lock_guard lock(mutex);
      if (stop) return;
      queue.push_back(Clock::now());
      arrived.notify_one();
    }
  });

  ClickLatency result;
  std::vector<double> waits;
  if (client.StartUpload() == 1) {
    auto next_poll = Clock::now();
    for (;;) {
      std::unique_lock lock(mutex);
      arrived.wait_until(lock, next_poll, [&] { return !queue.empty(); });
      while (!queue.empty()) {
        waits.push_back(std::chrono::duration<double, std::milli>(Clock::now() - queue.front()).count());
        queue.pop_front();
      }
      lock.unlock();
      if (Clock::now() < next_poll) continue;
      next_poll += std::chrono::milliseconds(100);
      const int progress = client.GetUploadProgress();
      if (progress < 0) break;
      if (progress == CZelvanoUpload::kProgressComplete) {
        result.completed = client.FinishUpload() == CZelvanoUpload::kFinishOk;
        break;
      }
    }
  }
  {
    std::lock_guard lock(mutex);
    stop = true;
  }
  clicker.join();
  result.clicks = waits.size();
  if (!waits.empty()) {
    result.worst_ms = *std::max_element(waits.begin(), waits.end());
    result.median_ms = Median(waits);
  }
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  const auto operands = vs::bench::Operands(
      argc, argv,
      "[megabytes [rounds]]\n"
      "  Uploads a file of megabytes MB (200 by default) to a loopback portal through\n"
      "  the first portal's client, as the upload wizard does, alternating rounds (5\n"
      "  by default) with curl posting the same form; then measures how long a click\n"
      "  waits for the interface thread while the client uploads.\n",
      2);
  const std::size_t megabytes = operands.empty() ? 200 : std::strtoul(operands[0].c_str(), nullptr, 10);
  const int rounds = operands.size() < 2 ? 5 : std::max(1, std::atoi(operands[1].c_str()));
  vs::bench::ScratchFolder scratch("vs-client-upload-bench");
  if (!scratch.Valid() || megabytes == 0) return 1;
  const std::string folder = scratch.Path();
  const std::string file = folder + "/zelvano-upload.mp4";
  sendquay_test::WriteVariedFile(file, megabytes << 20);

  sendquay_test::TestPortal portal(folder);
  portal.UseDefaultRoutes();
  portal.SetKeepBodies(false);
  std::ofstream(folder + "/Sendquay.ini") << "[portal]\nlogin=https://127.0.0.1:" << portal.tls_port()
                                          << "\ntarget=http://127.0.0.1:" << portal.port()
                                          << "\nmovie=http://127.0.0.1:" << portal.port() << "\n[network]\nca_file="
                                          << portal.ca_file() << "\n[log]\npath=" << folder << "/Zelvlog.txt\n";
  ::setenv("VISTREL_SENDQUAY_SETTINGS", (folder + "/Sendquay.ini").c_str(), 1);

  UploadClientSetup setup;
  setup.program_folder = VISTREL_PROGRAM_DIR;
  setup.play_time = [](const std::string&) { return 60000; };
  CZelvanoUpload client(setup);
  if (const int login = client.Login("tester", "bench-password"); login != 0) {
    std::fprintf(stderr, "login failed (%d): %s\n", login, client.LibraryError().c_str());
    return 1;
  }
  client.UploadFilePath = file;

  const std::string address = "http://127.0.0.1:" + std::to_string(portal.port()) + "/recv?progressid=P42&type=x";
  const std::string empty = folder + "/empty.mp4";
  sendquay_test::WriteVariedFile(empty, 0);
  const std::vector<std::string> curl = upload_bench::FirstPortalCurl(file, address);
  std::vector<double> ours, theirs, startups;
  for (int round = 0; round < rounds; ++round) {
    // A fine poll, so the figure is the upload's and not the poll's grain.
    const double took = UploadThroughClient(client, std::chrono::milliseconds(2));
    if (took < 0) {
      std::fprintf(stderr, "the client's upload failed (step %.0f)\n", -took);
      return 1;
    }
    ours.push_back(took);
    const double whole = upload_bench::TimeCurl(curl);
    const double bare = upload_bench::TimeCurl(upload_bench::WithFilePart(curl, file, empty));
    if (whole < 0 || bare < 0) return 1;
    theirs.push_back(whole);
    startups.push_back(bare);
  }

  // The portal now reads at about 60 MB/s, so the upload lasts seconds and
  // the interface thread sees a few hundred clicks.
  portal.SetReadPause(std::chrono::milliseconds(1));
  const ClickLatency clicks = AnswerClicksDuringUpload(client);
  portal.Stop();

  const double mb = static_cast<double>(megabytes);
  const double best_ours = *std::min_element(ours.begin(), ours.end());
  const double best_curl = *std::min_element(theirs.begin(), theirs.end());
  std::printf("upload of %zu MB to the loopback portal, %d alternating rounds\n", megabytes, rounds);
  std::printf("  first portal's client: best %.3f s (%.0f MB/s), median %.3f s\n", best_ours, mb / best_ours,
              Median(ours));
  std::printf("  curl -F              : best %.3f s (%.0f MB/s), median %.3f s\n", best_curl, mb / best_curl,
              Median(theirs));
  upload_bench::PrintRatio("client", best_ours, best_curl, *std::min_element(startups.begin(), startups.end()), 1.2);
  std::printf("interface thread during an upload: %zu clicks, median wait %.2f ms, worst %.2f ms (goal: < 50 ms, %s)%s\n",
              clicks.clicks, clicks.median_ms, clicks.worst_ms, clicks.worst_ms < 50 ? "met" : "missed",
              clicks.completed ? "" : " (the upload failed)");
  return clicks.completed ? 0 : 1;
}
