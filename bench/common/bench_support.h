// What every benchmark program needs: a command line that answers --help,
// and temporary folders that are removed also when the run is interrupted.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace vs::bench {

// The operands of the command line. -h or --help prints the usage and ends
// the program (status 0); an unknown option or more than max_operands
// operands prints it to stderr and ends the program (status 2), so that no
// option is ever taken for a folder or a number.
std::vector<std::string> Operands(int argc, char** argv, const char* usage, std::size_t max_operands);

// A private temporary folder (under TMPDIR, else /tmp), removed with all it
// holds when the object goes away, and also when the program is stopped by
// SIGINT, SIGTERM or SIGHUP: the signal removes every live folder, then ends
// the program as the signal would have.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& prefix);
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  bool Valid() const { return !path_.empty(); }
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
  int slot_ = -1;
};

}  // namespace vs::bench
