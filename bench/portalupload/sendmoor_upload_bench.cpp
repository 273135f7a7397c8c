// Uploads a 200 MB file (size in MB as the first operand) to the loopback
// video site through Sendmoor.so, and posts the same form with `curl -F` to
// the same TLS service, the two alternately in five rounds, with curl's
// start-up (the same form with an empty file) timed in each round; prints the
// best of each, the ratios and the load average. The goal: within 1.2 x curl
// less its start-up.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/dynlib.h"
#include "bench/bench_support.h"
#include "portalupload/sendmoor.h"
#include "portalupload/sendmoor/tests/youtube_portal.h"
#include "portalupload/tests/test_files.h"
#include "upload_bench_support.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRounds = 5;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
  const auto operands = vs::bench::Operands(
      argc, argv,
      "[megabytes]\n  Uploads a file of megabytes MB (200 by default) to a loopback video site through\n"
      "  Sendmoor.so, against curl posting the same form over the same TLS service.\n",
      1);
  // The shift by 20 below turns this into bytes, so a megabyte here is 1,048,576 bytes: 200 << 20
  // is 209,715,200.
  std::size_t megabytes = operands.empty() ? 200 : std::strtoul(operands[0].c_str(), nullptr, 10);
  vs::bench::ScratchFolder scratch("vs-sendmoor-bench");
  if (!scratch.Valid()) return 1;
  std::string folder = scratch.Path();
  std::string file = folder + "/upload.mp4";
  sendquay_test::WriteVariedFile(file, megabytes << 20);

  sendmoor_test::YoutubePortal site(folder);
  site.portal().SetKeepBodies(false);
  std::string settings = site.WriteSettings(folder + "/Sendmoor.ini", {{"request_timeout_ms", "60000"}});
  // Set before Sendmoor.so is opened, so that the path is in place whether the library reads it on
  // loading or at its first call.
  setenv("VISTREL_SENDMOOR_SETTINGS", settings.c_str(), 1);

  // The procedure pointers taken from it below point into the loaded library, so it must stay open
  // until the last upload has returned.
  vs::DynamicLibrary library;
  if (!library.Open(std::string(VISTREL_PROGRAM_DIR) + "/Sendmoor.so")) {
    std::fprintf(stderr, "cannot load Sendmoor.so: %s\n", library.Error().c_str());
    return 1;
  }
  auto login = library.Function<SendmoorLoginProc>("HttpLogin");
  auto upload = library.Function<SendmoorUploadProc>("HttpUpload");
  auto upload_return = library.Function<SendmoorReplyProc>("HttpUploadReturn");
  // The reply starts zeroed, so a login that writes nothing leaves an empty string, which fails
  // the comparison with "1" below.
  char id[SENDMOOR_SHORT_TEXT] = "tester", password[SENDMOOR_SHORT_TEXT] = "secret", reply[SENDMOOR_SHORT_TEXT] = {};
  login(id, password, reply);
  if (std::string(reply) != "1") {
    std::fprintf(stderr, "login failed (%s)\n", reply);
    return 1;
  }

  // These texts and the two numbers below must stay equal to the -F fields of the curl command, or
  // the two sides would post different forms.
  char title[SENDMOOR_SHORT_TEXT] = "bench", description[SENDMOOR_LONG_TEXT] = "bench",
       tags[SENDMOOR_SHORT_TEXT] = "bench", path[SENDMOOR_SHORT_TEXT] = {};
  // std::string::copy adds no terminator; the zeroed array and the one character held back supply
  // it. A longer path would be cut to fit.
  file.copy(path, sizeof path - 1);
  int category = 0, hidden = 0;
  // The empty file stands in for the video when curl's start-up is timed.
  const std::string empty = folder + "/empty.mp4";
  sendquay_test::WriteVariedFile(empty, 0);
  // RunCurl passes these on without a shell, so nothing needs quoting. The bare "Expect:" removes
  // curl's Expect: 100-continue header, so that curl does not wait for the server's go-ahead
  // before sending the body. The video part must hold "@" directly followed by the value of file,
  // because WithFilePart searches for that text.
  const std::vector<std::string> curl = {"curl",
                                         "-s",
                                         "-o",
                                         "/dev/null",
                                         "--cacert",
                                         site.ca_file(),
                                         "-H",
                                         "Expect:",
                                         "-F",
                                         "title=bench",
                                         "-F",
                                         "description=bench",
                                         "-F",
                                         "category=0",
                                         "-F",
                                         "tags=bench",
                                         "-F",
                                         "private=0",
                                         "-F",
                                         "video=@" + file + ";type=video/mp4",
                                         site.Service() + "/upload"};
  // Start values far above a real time, so the first round replaces them.
  double ours = 1e9, theirs = 1e9, startup = 1e9;
  for (int round = 0; round < kRounds; ++round) {
    // Declared inside the loop so that each round starts with an empty result and the "201" of an
    // earlier round cannot pass for this one's.
    char result[SENDMOOR_SHORT_TEXT] = {};
    auto started = Clock::now();
    upload(title, description, &category, tags, &hidden, path);
    upload_return(result);
    // The clock stops after the second call, so the time covers the upload whichever of the two
    // calls does the waiting.
    double took = Seconds(Clock::now() - started);
    if (std::string(result) != "201") {
      std::fprintf(stderr, "upload failed (%s)\n", result);
      return 1;
    }
    ours = std::min(ours, took);
    // Both curl runs follow the library's upload in the same round, so that a change in the
    // machine's load touches all three figures alike.
    const double whole = upload_bench::TimeCurl(curl);
    const double bare = upload_bench::TimeCurl(upload_bench::WithFilePart(curl, file, empty));
    // TimeCurl reports failure as a negative number. It has to be caught before the minimum is
    // taken, or -1 would become the best time.
    if (whole < 0 || bare < 0) return 1;
    theirs = std::min(theirs, whole);
    startup = std::min(startup, bare);
  }
  site.portal().Stop();

  double mb = static_cast<double>(megabytes);
  std::printf("upload of %zu MB to the loopback video site over TLS (best of %d, alternating)\n", megabytes, kRounds);
  // For example, 200 MB in a best time of 0.5 s prints as 400 MB/s.
  std::printf("  Sendmoor.so : %.3f s (%.0f MB/s)\n", ours, mb / ours);
  std::printf("  curl -F     : %.3f s (%.0f MB/s)\n", theirs, mb / theirs);
  upload_bench::PrintRatio("Sendmoor", ours, theirs, startup, 1.2);
  return 0;
}
