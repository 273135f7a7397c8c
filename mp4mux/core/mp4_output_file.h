// Where the writer's bytes go. Media data is appended as it arrives; at the
// end the header is put in front of it and the file is committed.
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace boxwright {

class Mp4OutputFile {
 public:
  virtual ~Mp4OutputFile() = default;
  // Appends media bytes; false on any write error.
  virtual bool Append(const std::uint8_t* data, std::size_t length) = 0;
  // Places header in front of all appended bytes and makes the file final.
  virtual bool PrependAndCommit(const std::uint8_t* header, std::size_t length) = 0;
  // Drops the unfinished output; nothing of it stays visible.
  virtual void Abandon() = 0;
};

// A real file. It is written under a temporary name beside the final one and
// renamed over it only once complete, so a failed encode never leaves a
// half-written file under the user's name (and never destroys an older one).
class Mp4StdioOutputFile final : public Mp4OutputFile {
 public:
  // Creates the temporary file; nullptr (errno kept) when that fails.
  static std::unique_ptr<Mp4StdioOutputFile> Create(const std::string& path);
  ~Mp4StdioOutputFile() override;

  bool Append(const std::uint8_t* data, std::size_t length) override;
  bool PrependAndCommit(const std::uint8_t* header, std::size_t length) override;
  void Abandon() override;

  const std::string& temporary_path() const { return temp_path_; }

  // The size of the blocks in which the media data is moved behind the
  // header: never smaller than the header, so no media byte is overwritten
  // before it has been read.
  static std::uint64_t MoveBlockSize(std::uint64_t header_length);

 private:
  Mp4StdioOutputFile(std::FILE* file, std::string path, std::string temp_path);
  bool MoveMediaBehindHeader(const std::uint8_t* header, std::size_t length);

  std::FILE* file_;
  std::string path_;
  std::string temp_path_;
  std::uint64_t media_length_ = 0;
};

}  // namespace boxwright
