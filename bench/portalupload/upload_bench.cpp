// Uploads a 200 MB file (size in MB as the first argument) to the loopback
// test portal through Sendquay.so, and posts the same form with `curl -F` to
// the same server, alternately in five rounds; curl's start-up (the same form
// with an empty file) is timed in each round too. Prints the best of each and
// the ratios. The goal: within 1.2 x curl less its start-up.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/dynlib.h"
#include "base/utf.h"
#include "bench/bench_support.h"
#include "portalupload/sendquay.h"
#include "portalupload/tests/test_files.h"
#include "portalupload/tests/test_portal.h"
#include "upload_bench_support.h"

using sendquay_test::WriteVariedFile;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRounds = 5;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
  const auto operands = vs::bench::Operands(
      argc, argv,
      "[megabytes]\n  Uploads a file of megabytes MB (200 by default) to a loopback portal through\n"
      "  Sendquay.so, against curl posting the same form.\n",
      1);
  // One unit is 1,048,576 bytes, from the shift by 20 in the call that writes the file.
  std::size_t megabytes = operands.empty() ? 200 : std::strtoul(operands[0].c_str(), nullptr, 10);
  vs::bench::ScratchFolder scratch("vs-upload-bench");
  if (!scratch.Valid()) return 1;
  std::string folder = scratch.Path();
  std::string file = folder + "/upload.mp4";
  WriteVariedFile(file, megabytes << 20);

  sendquay_test::TestPortal portal(folder);
  portal.UseDefaultRoutes();
  portal.SetKeepBodies(false);
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before its path is handed to the library. The login address uses the TLS port and needs the CA
  // file; the other two addresses use the plain HTTP port.
  std::ofstream(folder + "/Sendquay.ini") << "[portal]\nlogin=https://127.0.0.1:" << portal.tls_port()
                                          << "\ntarget=http://127.0.0.1:" << portal.port()
                                          << "\nmovie=http://127.0.0.1:" << portal.port() << "\n[network]\nca_file="
                                          << portal.ca_file() << "\n[log]\npath=" << folder << "/Zelvlog.txt\n";
  // Must come before the library is opened and before the login, so that neither can run without
  // the settings path.
  setenv("VISTREL_SENDQUAY_SETTINGS", (folder + "/Sendquay.ini").c_str(), 1);

  vs::DynamicLibrary library;
  if (!library.Open(std::string(VISTREL_PROGRAM_DIR) + "/Sendquay.so")) {
    std::fprintf(stderr, "cannot load Sendquay.so: %s\n", library.Error().c_str());
    return 1;
  }
  auto login = library.Function<HttpLoginProc>("HttpLogin");
  auto upload = library.Function<HttpUploadProc>("HttpUpload");
  auto upload_ret = library.Function<HttpUploadRetProc>("HttpUploadRet");
  auto close = library.Function<HttpActionProc>("HttpClose");
  // Zeroed, so that a login that leaves code untouched gives an empty text and fails the
  // comparison with "0".
  char16_t code[SENDQUAY_SHORT_TEXT] = {}, key[SENDQUAY_SHORT_TEXT] = {};
  login(u"tester", u"secret", code, key);
  if (std::u16string(code) != u"0") {
    std::fprintf(stderr, "login failed\n");
    return 1;
  }

  // The upload takes UTF-16 text. The converted path is kept in a variable of its own because its
  // c_str() is used in every round.
  std::u16string path16 = vs::Utf8ToUtf16(file);
  const std::string empty = folder + "/empty.mp4";
  WriteVariedFile(empty, 0);
  // The same plain HTTP port as the target address in the settings, so curl's transfer carries no
  // TLS cost.
  const std::string address = "http://127.0.0.1:" + std::to_string(portal.port()) + "/recv?progressid=P42&type=x";
  const std::vector<std::string> curl = upload_bench::FirstPortalCurl(file, address);
  // High enough for the first round to replace all three.
  double ours = 1e9, theirs = 1e9, startup = 1e9;
  for (int round = 0; round < kRounds; ++round) {
    // Fresh buffers in each round keep an earlier "1" from hiding a failed upload.
    char16_t result[SENDQUAY_SHORT_TEXT] = {}, name[SENDQUAY_SHORT_TEXT] = {};
    auto started = Clock::now();
    upload(u"tester", path16.c_str());
    upload_ret(result, name);
    // Taken after the result has been fetched, so that waiting done in either call is counted.
    double took = Seconds(Clock::now() - started);
    if (std::u16string(result) != u"1") {
      std::fprintf(stderr, "upload failed\n");
      return 1;
    }
    // Only an upload that reported "1" gets this far, so a quick failure cannot become the best
    // time.
    ours = std::min(ours, took);
    const double whole = upload_bench::TimeCurl(curl);
    const double bare = upload_bench::TimeCurl(upload_bench::WithFilePart(curl, file, empty));
    // A failed curl run gives a negative time, which must not reach std::min.
    if (whole < 0 || bare < 0) return 1;
    theirs = std::min(theirs, whole);
    startup = std::min(startup, bare);
  }
  // Called while the portal still runs and the library is still loaded; the order matters if
  // closing needs either of them.
  close();
  portal.Stop();

  double mb = static_cast<double>(megabytes);
  std::printf("upload of %zu MB to the loopback portal (best of %d, alternating)\n", megabytes, kRounds);
  // The rate comes from the best round: 200 MB in 0.4 s prints as 500 MB/s.
  std::printf("  Sendquay.so : %.3f s (%.0f MB/s)\n", ours, mb / ours);
  std::printf("  curl -F     : %.3f s (%.0f MB/s)\n", theirs, mb / theirs);
  upload_bench::PrintRatio("Sendquay", ours, theirs, startup, 1.2);
  return 0;
}
