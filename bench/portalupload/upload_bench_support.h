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
// Prints the ratio of the best times against the goal, with the load average
// and a warning when the machine was too busy for the ratio to be trusted.
void PrintRatio(const char* ours_name, double ours, double curl, double goal);

}  // namespace upload_bench
