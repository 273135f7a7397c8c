#include "ui/export/export_encode_driver.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "base/log.h"
#include "engine_client/timeline_editor.h"
#include "ui/export/export_options.h"
#include "ui/export/export_progress_text.h"
#include "ui/export/output_file_name.h"

namespace fs = std::filesystem;

ExportEncodeDriver::~ExportEncodeDriver() { Cancel(); }

namespace {
std::string Sentence(std::string text) {
  if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  if (!text.empty() && text.back() != '.') text += '.';
  return text;
}
}  // namespace

bool ExportEncodeDriver::Fail(const std::string& reason) {
  if (state_ == State::Starting || state_ == State::Encoding) encoder_.Stop();
  if (!partial_.empty()) {
    std::remove(partial_.c_str());
    ledger_.Remove(noted_);
  }
  error_ = reason;
  state_ = State::Failed;
  vs::LogError("export", "%s", reason.c_str());
  return false;
}

bool ExportEncodeDriver::FailAt(const std::string& what, const vs::LogCapture& steps) {
  // The engine logs each step that failed on the way: the last, outermost
  // one names the step the user knows (the MP4 output's encoder); what lies
  // beneath it (the module that would not load) stays in the log.
  const std::vector<vs::LogLine> lines = steps.Lines();
  return Fail(lines.empty() ? what : what + " " + Sentence(lines.back().text));
}

bool ExportEncodeDriver::Start(const CAppConfig& config) {
  return Start(config.m_strExportPath,
               [&config](CTimelineEditor& encoder) { return SetUpExportEncoder(config, encoder); });
}

bool ExportEncodeDriver::Start(const std::string& output_path, const EncoderSetup& setup) {
  if (state_ != State::Idle) return false;
  output_ = output_path;
  const fs::path output(output_);
  if (output_.empty() || !output.has_filename()) return Fail("No output file was chosen.");
  const std::string folder = output.has_parent_path() ? output.parent_path().string() : ".";
  std::string ext = output.extension().string();
  if (!ext.empty()) ext.erase(0, 1);
  // What a killed export left goes first, so its partial name is free again.
  ledger_.RemoveStale();
  const std::string candidate = FirstFreeFileName(folder, output.stem().string() + ".partial", ext);
  // The partial name is reserved before the encoder opens it, so the encode
  // never lands on a file that someone else made meanwhile.
  const int fd = candidate.empty() ? -1 : open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  const int error = candidate.empty() ? EEXIST : errno;
  if (fd < 0) return Fail("Cannot write into the folder " + folder + ": " + std::strerror(error));
  partial_ = candidate;
  std::error_code ec;
  noted_ = fs::absolute(partial_, ec).string();
  ledger_.Add(noted_, fd);
  close(fd);

  const vs::LogCapture steps(vs::LogLevel::Error, vs::LogCapture::Threads::Own);
  if (!setup(encoder_)) return FailAt("The export settings are not valid.", steps);
  encoder_.m_strOutputPath = partial_;
  if (encoder_.BuildTimeline() != 1) return FailAt("The project could not be prepared for encoding.", steps);
  state_ = State::Starting;
  lastPosition_ = 0;
  lastMove_ = std::chrono::steady_clock::now();
  if (encoder_.Run() != 1) return FailAt("The encoder did not start.", steps);
  return true;
}

std::string ExportEncodeDriver::WriteFailure() const {
  const std::string folder = fs::path(output_).has_parent_path() ? fs::path(output_).parent_path().string() : ".";
  std::string reason = "Writing the video into " + folder + " failed";
  struct statvfs space {};
  if (statvfs(folder.c_str(), &space) == 0 && static_cast<std::uint64_t>(space.f_bavail) * space.f_frsize < kLowSpaceBytes)
    reason += ": the disk is full";
  return reason + ". The unfinished file was removed.";
}

ExportEncodeDriver::State ExportEncodeDriver::Tick(std::int64_t now) {
  if (state_ != State::Starting && state_ != State::Encoding) return state_;
  // A writer that failed (a full disk, a file-size limit) aborts the
  // engine's graph: the position then stops short of the end for good.
  const std::int32_t status = encoder_.GetEngineStatus();
  if (status == ENGINE_STATUS_ERROR_ABORT) {
    Fail(WriteFailure());
    return state_;
  }
  // Read after the status: once the engine says it ended, this is where.
  const std::int32_t position = encoder_.GetPosition();
  if (state_ == State::Starting && position > 0) {
    duration_ = encoder_.GetDuration();
    if (duration_ <= 0) {
      Fail("The encoder reported no length for the project.");
      return state_;
    }
    startTime_ = now;
    state_ = State::Encoding;
  }
  // A position of 0 while encoding is a moment without news, not the end:
  // only the project's end completes the file.
  if (state_ == State::Encoding && position >= duration_) {
    Finish();
    return state_;
  }
  if (state_ == State::Encoding && position > 0) position_ = position;
  // Short of the end, an engine that says it is done, or one whose position
  // stays put, will not finish the file: waiting would only keep the user
  // watching a page that never ends.
  const bool moved = Moved(position);
  if (status == ENGINE_STATUS_COMPLETE) {
    Fail("The encoder ended at " + PercentText() + " of the video, before the project's end. The unfinished file "
         "was removed.");
  } else if (!moved && std::chrono::steady_clock::now() - lastMove_ >= stallLimit_) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(stallLimit_).count();
    Fail("The encoder made no progress for " + std::to_string(seconds) + " s, at " + PercentText() +
         " of the video. The unfinished file was removed.");
  }
  return state_;
}

bool ExportEncodeDriver::Moved(std::int32_t position) {
  if (position <= 0 || position == lastPosition_) return false;
  lastPosition_ = position;
  lastMove_ = std::chrono::steady_clock::now();
  return true;
}

void ExportEncodeDriver::Finish() {
  position_ = duration_;
  // The file is complete (its index written) only once the encoder stopped.
  encoder_.Stop();
  // A writer that fails only while closing the file reports it then.
  std::error_code ec;
  if (encoder_.GetEngineStatus() == ENGINE_STATUS_ERROR_ABORT || fs::file_size(partial_, ec) == 0 || ec) {
    Fail(WriteFailure());
    return;
  }
  ledger_.Remove(noted_);
  if (std::rename(partial_.c_str(), output_.c_str()) != 0) {
    // The finished encode is kept under its partial name, now the user's.
    error_ = "The finished file could not be named " + output_ + " (" + std::strerror(errno) + "); it is kept as " +
             partial_ + ".";
    state_ = State::Failed;
    return;
  }
  partial_.clear();
  state_ = State::Done;
}

void ExportEncodeDriver::Cancel() {
  if (state_ != State::Starting && state_ != State::Encoding) return;
  encoder_.Stop();
  std::remove(partial_.c_str());
  ledger_.Remove(noted_);
  partial_.clear();
  state_ = State::Cancelled;
}

int ExportEncodeDriver::PerMille() const { return ExportPerMille(position_, duration_); }

std::string ExportEncodeDriver::PercentText() const { return FormatExportPercent(PerMille()); }

std::string ExportEncodeDriver::RemainingText(std::int64_t now) const {
  if (startTime_ == 0) return std::string();
  return FormatExportRemaining(now - startTime_, PerMille());
}
