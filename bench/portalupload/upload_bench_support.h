// What the upload libraries' benchmarks share: curl run as a child and the
// verdict printed under the figures. Their large files of varied bytes come
// from the tests' WriteVariedFile.
#pragma once
#include <string>
#include <vector>

namespace upload_bench {

// Runs curl with these arguments (the first is "curl"); its exit code, -1
// when it cannot be started or did not exit.
int RunCurl(const std::vector<std::string>& arguments);
// curl posting the first portal's upload form with file to address.
std::vector<std::string> FirstPortalCurl(const std::string& file, const std::string& address);
// Seconds that curl with these arguments took; negative when it failed.
double TimeCurl(const std::vector<std::string>& arguments);
// The same arguments with every "@file" part naming empty instead: curl's
// start-up with the same form (process, set-up, connection and TLS, one
// exchange), everything but the file's bytes.
std::vector<std::string> WithFilePart(std::vector<std::string> arguments, const std::string& file,
                                      const std::string& empty);
// Prints curl's start-up apart and the ratio of the best times against the
// goal, once against curl's whole time and once against curl less its
// start-up (the goal's measure), with the load average and a warning when the
// machine was too busy for the ratio to be trusted.
void PrintRatio(const char* ours_name, double ours, double curl, double curl_startup, double goal);

}  // namespace upload_bench
