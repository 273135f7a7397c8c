#include "files/effect_package_install.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/log.h"
#include "config/effect_folders.h"
#include "epn/epn_file.h"
#include "files/part_checksum.h"

namespace {

struct Part {
  std::string folder, name;
  std::size_t offset;
  std::uint32_t size;
  // A data file's checksum as its picture was checked when read; none for
  // the clip file, parsed from memory the install copies from.
  std::optional<std::uint64_t> checked;
  std::string Path() const { return folder + name; }
};

// Something (a file, folder or link, dangling or not) is at path.
bool Occupied(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// Hidden names in the part's folder that end in no effect file's extension,
// so an install cut short by a crash leaves nothing the library loads.
constexpr std::size_t kNameRoom = 200;
constexpr int kTemporaryTries = 16;
constexpr char kTemporaryMark[] = ".install-";

std::string TemporaryName(const std::string& name, pid_t pid, int attempt) {
  return "." + name.substr(0, kNameRoom) + kTemporaryMark + std::to_string(pid) + "-" + std::to_string(attempt);
}

bool AllDigits(const std::string& text) {
  return !text.empty() && text.size() <= 10 && text.find_first_not_of("0123456789") == std::string::npos;
}

// The process id in an install temporary's name, or 0 for any other name.
pid_t TemporaryOwner(const std::string& name) {
  const std::size_t mark = name.rfind(kTemporaryMark);
  if (name.size() < 2 || name[0] != '.' || mark == std::string::npos || mark < 2) return 0;
  const std::string tail = name.substr(mark + sizeof kTemporaryMark - 1);
  const std::size_t dash = tail.find('-');
  if (dash == std::string::npos || !AllDigits(tail.substr(dash + 1))) return 0;
  const std::string pid = tail.substr(0, dash);
  if (!AllDigits(pid)) return 0;
  const long long value = std::stoll(pid);
  return value > 0 && value <= 0x7FFFFFFF ? static_cast<pid_t>(value) : 0;
}

bool ProcessGone(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

// What an install has written so far; a failure removes it all (the parts'
// temporary files, the files renamed into place, the folder it made).
class Rollback {
 public:
  ~Rollback() {
    if (done_) return;
    for (const std::string& temp : temporaries_) unlink(temp.c_str());
    RemoveExtractedFiles(written_);
  }
  void Temporary(const std::string& path) { temporaries_.push_back(path); }
  void Renamed(const std::string& temp, const std::string& path) {
    temporaries_.erase(std::find(temporaries_.begin(), temporaries_.end(), temp));
    written_.files.push_back(path);
  }
  void Folder(const std::string& path) { written_.folder = path; }
  ExtractedFiles Done() {
    done_ = true;
    return written_;
  }

 private:
  std::vector<std::string> temporaries_;
  ExtractedFiles written_;
  bool done_ = false;
};

// A step of the install that the file system refused, logged with the
// system's error (what: "write PATH").
PackageExtract WriteFailed(const std::string& what, int error) {
  vs::LogError("effect install", "cannot %s: %s", what.c_str(), std::strerror(error));
  return PackageExtract::kWriteFailed;
}

// The part's bytes copied into a new temporary file in its folder (never
// an existing file, never through a link), named in *temp: kDone, kDamaged
// when the package could not give them (it shrank since it was read), or
// kWriteFailed when the folder or the file refused them (a full disk).
// seen, when given, takes the bytes as they are written.
PackageExtract WriteTemporary(const CEffectPackageReader& reader, const Part& part, Rollback& rollback,
                              PartChecksum* seen, std::string* temp) {
  for (int attempt = 0; attempt < kTemporaryTries; ++attempt) {
    *temp = part.folder + TemporaryName(part.name, getpid(), attempt);
    const int fd = open(temp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    const int open_error = errno;
    if (fd < 0 && open_error == EEXIST) continue;
    if (fd < 0) return WriteFailed("create " + *temp, open_error);
    rollback.Temporary(*temp);
    const PartCopy copied = CopyPackageBytes(reader, part.offset, part.size, fd, seen);
    const int copy_error = errno;
    // A file system may report a failed write only when the file closes.
    const int close_error = close(fd) == 0 ? 0 : errno;
    if (copied == PartCopy::kReadFailed) return PackageExtract::kDamaged;
    if (copied == PartCopy::kWriteFailed) return WriteFailed("write " + *temp, copy_error);
    if (close_error) return WriteFailed("write " + *temp, close_error);
    return PackageExtract::kDone;
  }
  return WriteFailed("create " + *temp, EEXIST);
}

// The temporary file renamed to path, which must still be free.
bool RenameIntoPlace(const std::string& temp, const std::string& path) {
  if (renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the no-replace rename: a new link fails on a
  // taken name as well.
  if (link(temp.c_str(), path.c_str()) != 0) return false;
  unlink(temp.c_str());
  return true;
}

// The data files of every kind are .epn pictures, named plainly: no hidden
// name, no control character (a NUL would cut the name the file system
// sees).
bool IsDataFileName(const std::string& name) {
  constexpr std::string_view kExtension = ".epn";
  if (!IsPlainFileName(name) || name[0] == '.' || name.size() <= kExtension.size()) return false;
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F) return false;
  std::string extension = name.substr(name.size() - kExtension.size());
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == kExtension;
}

}  // namespace

int RemoveDeadInstallTemporaries(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return 0;
  std::vector<std::string> dead;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    const pid_t owner = TemporaryOwner(name);
    if (owner == 0 || owner == getpid() || !ProcessGone(owner)) continue;
    // Only a file: a folder or link of that name is none of ours.
    struct stat st;
    if (lstat((folder + name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) dead.push_back(name);
  }
  closedir(dir);
  int removed = 0;
  for (const std::string& name : dead) removed += unlink((folder + name).c_str()) == 0;
  return removed;
}

void RemoveExtractedFiles(const ExtractedFiles& written) {
  for (auto it = written.files.rbegin(); it != written.files.rend(); ++it) unlink(it->c_str());
  if (!written.folder.empty()) rmdir(written.folder.c_str());
}

int PackageCategoryCode(const CEffectPackageReader& reader) {
  const CMoneyFile* body = reader.m_pBody.get();
  if (!body || !body->m_pClipReader || !body->m_pClipReader->m_pBody) return -1;
  const CClipFile& clip = *body->m_pClipReader->m_pBody;
  return clip.m_nMajor * 10000 + clip.m_nMinor * 100;
}

PackageExtract ExtractEffectPackage(const CEffectPackageReader& reader, const std::string& program_folder, int code,
                                    std::string* clip_file_name, ExtractedFiles* written) {
  const CMoneyFile* body = reader.m_pBody.get();
  if (!body || !body->m_pClipReader || !body->m_pClipReader->m_pBody) return PackageExtract::kNoPackage;
  const std::string clip_folder = EffectFolderPath(program_folder, code);
  std::string data_folder = EffectFolderPath(program_folder, code + 1);
  // Only a category's code has a clip folder; some categories have no data
  // folder and so take no data files.
  if (code % 100 != 0 || clip_folder.empty()) return PackageExtract::kUnknownCategory;
  const bool has_data = !body->m_arrDataNames.empty();
  if (has_data && data_folder.empty()) return PackageExtract::kUnknownCategory;

  if (!IsPlainFileName(body->m_strClipFileName)) return PackageExtract::kBadName;
  for (const std::string& name : body->m_arrDataNames)
    if (!IsDataFileName(name)) return PackageExtract::kBadName;
  std::string sub_folder;
  if (has_data && body->m_nSubFolder == 1) {
    const std::string& data_name = body->m_pClipReader->m_pBody->m_strTexts[3];
    if (!IsPlainFileName(data_name)) return PackageExtract::kBadName;
    sub_folder = data_folder + data_name;
    data_folder = sub_folder + "/";
  }

  // A data file whose picture the reader did not check is never written.
  if (body->m_arrDataChecksums.size() != body->m_arrDataNames.size()) return PackageExtract::kDamaged;
  std::vector<Part> parts{
      {clip_folder, body->m_strClipFileName, body->m_nClipFileOffset, body->m_nClipFileSize, std::nullopt}};
  for (std::size_t i = 0; i < body->m_arrDataNames.size(); ++i)
    parts.push_back({data_folder, body->m_arrDataNames[i], body->m_arrDataOffsets[i], body->m_arrDataSizes[i],
                     body->m_arrDataChecksums[i]});
  const std::uint64_t package_size = PackageSize(reader);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const Part& part = parts[i];
    if (part.offset > package_size || part.size > package_size - part.offset) return PackageExtract::kDamaged;
    if (part.checked && part.size > pictures::kMaxPictureFileBytes) return PackageExtract::kDamaged;
    // Two data files of one name would replace each other.
    for (std::size_t j = 0; j < i; ++j)
      if (parts[j].Path() == part.Path()) return PackageExtract::kExists;
    if (Occupied(part.Path())) return PackageExtract::kExists;
  }

  // What an install killed before it finished left behind goes first.
  RemoveDeadInstallTemporaries(clip_folder);
  if (has_data) RemoveDeadInstallTemporaries(EffectFolderPath(program_folder, code + 1));
  if (!sub_folder.empty()) RemoveDeadInstallTemporaries(data_folder);

  Rollback rollback;
  if (!sub_folder.empty()) {
    if (mkdir(sub_folder.c_str(), 0755) == 0) {
      rollback.Folder(sub_folder);
    } else {
      // An existing real folder is fine; a link to one elsewhere is not.
      const int error = errno;
      struct stat st;
      if (error != EEXIST) return WriteFailed("make the folder " + sub_folder, error);
      if (lstat(sub_folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return WriteFailed("make the folder " + sub_folder, ENOTDIR);
    }
  }
  // Every part is written whole before any takes its name.
  std::vector<std::string> temporaries;
  for (const Part& part : parts) {
    // The bytes that go into place must be those whose picture was checked:
    // the package file may have changed since it was read.
    PartChecksum seen;
    std::string temp;
    const PackageExtract written = WriteTemporary(reader, part, rollback, part.checked ? &seen : nullptr, &temp);
    if (written != PackageExtract::kDone) return written;
    if (part.checked && seen.Value() != *part.checked) return PackageExtract::kDamaged;
    temporaries.push_back(std::move(temp));
  }
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (!RenameIntoPlace(temporaries[i], parts[i].Path())) {
      const int error = errno;
      if (error == EEXIST) return PackageExtract::kExists;
      return WriteFailed("rename " + temporaries[i] + " to " + parts[i].Path(), error);
    }
    rollback.Renamed(temporaries[i], parts[i].Path());
  }
  ExtractedFiles made = rollback.Done();
  if (written) *written = std::move(made);
  if (clip_file_name) *clip_file_name = body->m_strClipFileName;
  return PackageExtract::kDone;
}
