// Uploads a 200 MB file (size in MB as the first operand) to the loopback
// second portal through Transfer.so, and posts the same form with `curl -F`
// to the same TLS service, the two alternately in five rounds; prints the
// best of each, their ratio and the load average. The goal: within 1.2 x curl.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/dynlib.h"
#include "bench/bench_support.h"
#include "portalupload/tests/test_files.h"
#include "portalupload/tests/test_portal.h"
#include "portalupload/transfer.h"
#include "portalupload/transfer/tests/kestavo_test_portal.h"
#include "upload_bench_support.h"

namespace {

using Clock = std::chrono::steady_clock;
// The best of the rounds is kept, so a single slow round does not spoil the figure.
constexpr int kRounds = 5;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The record's texts, as curl posts them too.
const char* const kFields[][2] = {{"seed", "SEED-91"},        {"vod_server", "vod7"},   {"title", "bench"},
                                  {"description", "bench"},   {"category_first", "10"}, {"category_second", "20"},
                                  {"bitrate", "1872"},        {"size", "448*336"},      {"play_time", "61000"},
                                  {"viewer_level", "0"},      {"scrap", "1"},           {"adult", "n"},
                                  {"file_name", "upload.mp4"}};

}  // namespace

int main(int argc, char** argv) {
  const auto operands = vs::bench::Operands(
      argc, argv,
      "[megabytes]\n  Uploads a file of megabytes MB (200 by default) to a loopback second portal through\n"
      "  Transfer.so, against curl posting the same form over the same TLS service.\n",
      1);
  // Counted in units of 1,048,576 bytes, as the shift by 20 below shows; 1 gives a file of
  // 1,048,576 bytes for a quick trial.
  std::size_t megabytes = operands.empty() ? 200 : std::strtoul(operands[0].c_str(), nullptr, 10);
  vs::bench::ScratchFolder scratch("vs-transfer-bench");
  if (!scratch.Valid()) return 1;
  std::string folder = scratch.Path();
  std::string file = folder + "/upload.mp4";
  sendquay_test::WriteVariedFile(file, megabytes << 20);

  sendquay_test::TestPortal portal(folder);
  kestavo_test::UseKestavoRoutes(portal);
  portal.SetKeepBodies(false);
  // The settings are written after the portal is made, since they carry its address and CA file,
  // and before the library that needs them is opened.
  kestavo_test::WriteTransferSettings(folder, kestavo_test::PortalAddress(portal), portal.ca_file(),
                                      {{"request_timeout_ms", "60000"}, {"receive_timeout_ms", "30000"}});

  vs::DynamicLibrary library;
  if (!library.Open(std::string(VISTREL_PROGRAM_DIR) + "/Transfer.so")) {
    std::fprintf(stderr, "cannot load Transfer.so: %s\n", library.Error().c_str());
    return 1;
  }
  auto connect = library.Function<TransferConnectProc>("HttpServerConnect");
  auto upload = library.Function<TransferUploadProc>("HttpFileUpload");
  auto total = library.Function<TransferCounterProc>("HttpTotalSize");
  auto sent = library.Function<TransferCounterProc>("HttpSendedSize");
  auto status = library.Function<TransferCounterProc>("HttpConnectStatus");
  char id[TRANSFER_LOGIN_TEXT] = "tester", password[TRANSFER_LOGIN_TEXT] = "secret", reply[TRANSFER_REPLY_TEXT] = {};
  connect(id, password, reply);
  // The 11 characters compared are the opening brace, the quoted name Return, the colon and the 0.
  // Whatever follows them in the reply is ignored.
  if (std::strncmp(reply, "{\"Return\":0", 11) != 0) {
    std::fprintf(stderr, "login failed (%s)\n", reply);
    return 1;
  }

  // Zeroed because strncpy adds no terminator to a text of 259 characters or more; the zero after
  // the copied part must already be there.
  KestavoUploadRecord record{};
  // The record is filled by position, so the rows of kFields must keep the order of the record's
  // fields, and there must be a row for each index below TRANSFER_FILE_PATH. Row 0 puts SEED-91
  // into field 0, for instance. The path follows separately because it differs from run to run.
  for (int i = 0; i < TRANSFER_FILE_PATH; ++i) std::strncpy(record.field[i], kFields[i][1], 259);
  std::strncpy(record.field[TRANSFER_FILE_PATH], file.c_str(), 259);
  // With -f curl exits with an error when the server answers 400 or above, so TimeCurl reports a
  // refused form as a failure and not as a fast upload.
  std::vector<std::string> curl = {"curl",           "-s", "-f",     "-o", "/dev/null", "--cacert",
                                   portal.ca_file(), "-H", "Expect:"};
  // Here the names count as well as the values: the first row becomes "-F" and "seed=SEED-91".
  for (const auto& field : kFields) {
    curl.push_back("-F");
    curl.push_back(std::string(field[0]) + "=" + field[1]);
  }
  curl.push_back("-F");
  // WithFilePart finds this part by the "@" and the exact path, so the path must be written just
  // as file holds it.
  curl.push_back("file=@" + file + ";type=video/mp4");
  curl.push_back(kestavo_test::PortalAddress(portal) + "/upload");

  const std::string empty = folder + "/empty.mp4";
  sendquay_test::WriteVariedFile(empty, 0);
  // Any real round is shorter than these, so the first one sets all three.
  double ours = 1e9, theirs = 1e9, startup = 1e9;
  for (int round = 0; round < kRounds; ++round) {
    // Polled as the progress page polls, though more often, so that the
    // figure is the upload's and not the poll's.
    auto started = Clock::now();
    // The call hands over a pointer and the sending is then followed through the counters. The
    // record is declared outside the loop, so the pointer stays valid for as long as the polling
    // goes on.
    upload(&record);
    while (status() == 0 && sent() < total()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // The last sleep of the poll can add about 2 ms, which is 1 % of an upload that takes 0.2 s.
    double took = Seconds(Clock::now() - started);
    // The polling ends either on a status other than 0 or when the sent count reaches the total,
    // so the status tells a failure from a finished upload.
    if (status() != 0) {
      std::fprintf(stderr, "upload failed (status %d)\n", status());
      return 1;
    }
    ours = std::min(ours, took);
    const double whole = upload_bench::TimeCurl(curl);
    const double bare = upload_bench::TimeCurl(upload_bench::WithFilePart(curl, file, empty));
    // Checked before the minimum is taken, since the negative value of a failed run would
    // otherwise win.
    if (whole < 0 || bare < 0) return 1;
    theirs = std::min(theirs, whole);
    startup = std::min(startup, bare);
  }
  portal.Stop();

  double mb = static_cast<double>(megabytes);
  std::printf("upload of %zu MB to the loopback second portal over TLS (best of %d, alternating)\n", megabytes,
              kRounds);
  std::printf("  Transfer.so : %.3f s (%.0f MB/s)\n", ours, mb / ours);
  std::printf("  curl -F     : %.3f s (%.0f MB/s)\n", theirs, mb / theirs);
  // The goal of 1.2 is held against curl's time less its start-up; the ratio to the whole time is
  // printed beside it.
  upload_bench::PrintRatio("Transfer", ours, theirs, startup, 1.2);
  return 0;
}
