#include "files/effect_package_install.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <utility>
#include <vector>

#include "config/effect_folders.h"

namespace {

struct Part {
  std::string path;
  std::size_t offset;
  std::uint32_t size;
};

// Something (a file, folder or link, dangling or not) is at path.
bool Occupied(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// A new file (never an existing one, never through a link) with exactly the
// bytes.
bool WriteNewFile(const std::string& path, std::string_view bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool written = WriteAll(fd, bytes);
  const bool closed = close(fd) == 0;
  if (written && closed) return true;
  unlink(path.c_str());
  return false;
}

// Removes what an install wrote when it cannot finish.
class Rollback {
 public:
  ~Rollback() {
    if (!done_) RemoveExtractedFiles(written_);
  }
  void File(const std::string& path) { written_.files.push_back(path); }
  void Folder(const std::string& path) { written_.folder = path; }
  ExtractedFiles Done() {
    done_ = true;
    return written_;
  }

 private:
  ExtractedFiles written_;
  bool done_ = false;
};

}  // namespace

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
    if (!IsPlainFileName(name)) return PackageExtract::kBadName;
  std::string sub_folder;
  if (has_data && body->m_nSubFolder == 1) {
    const std::string& data_name = body->m_pClipReader->m_pBody->m_strTexts[3];
    if (!IsPlainFileName(data_name)) return PackageExtract::kBadName;
    sub_folder = data_folder + data_name;
    data_folder = sub_folder + "/";
  }

  std::vector<Part> parts{{clip_folder + body->m_strClipFileName, body->m_nClipFileOffset, body->m_nClipFileSize}};
  for (std::size_t i = 0; i < body->m_arrDataNames.size(); ++i)
    parts.push_back({data_folder + body->m_arrDataNames[i], body->m_arrDataOffsets[i], body->m_arrDataSizes[i]});
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const Part& part = parts[i];
    if (part.offset > reader.m_bytes.size() || part.size > reader.m_bytes.size() - part.offset)
      return PackageExtract::kDamaged;
    // Two data files of one name would replace each other.
    for (std::size_t j = 0; j < i; ++j)
      if (parts[j].path == part.path) return PackageExtract::kExists;
    if (Occupied(part.path)) return PackageExtract::kExists;
  }

  Rollback rollback;
  if (!sub_folder.empty()) {
    if (mkdir(sub_folder.c_str(), 0755) == 0) {
      rollback.Folder(sub_folder);
    } else {
      // An existing real folder is fine; a link to one elsewhere is not.
      struct stat st;
      if (errno != EEXIST || lstat(sub_folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return PackageExtract::kWriteFailed;
    }
  }
  for (const Part& part : parts) {
    if (!WriteNewFile(part.path, std::string_view(reader.m_bytes).substr(part.offset, part.size)))
      return PackageExtract::kWriteFailed;
    rollback.File(part.path);
  }
  ExtractedFiles made = rollback.Done();
  if (written) *written = std::move(made);
  if (clip_file_name) *clip_file_name = body->m_strClipFileName;
  return PackageExtract::kDone;
}
