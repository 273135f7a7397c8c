// ExportEncodeDriver: one export's encode, polled by the progress page's
// timers. It sets the encoder up from the configuration's export choices,
// encodes into a partial file beside the output ("Output.partial.MP4") and
// moves it to the output's name only once the encoder has stopped at the
// project's end, so no half-written file ever carries the name of a finished
// export: a cancelled or failed encode removes its partial file, and an
// existing file of the output's name stays as it was until the new one is
// complete. A write that fails while encoding (a full disk), an engine that
// ends before the project's end, and an encode that makes no progress for a
// long while each end the encode with a message, and its partial file is
// removed as well. The partial file is noted in the ledger of exports under
// way while it exists, so that what a killed export left is removed by the
// next one (see PartialExportLedger). A failure to start names the step that failed, as the
// engine logged it.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "config/app_config.h"
#include "ui/export/partial_export_ledger.h"

class CTimelineEditor;
namespace vs {
class LogCapture;
}

class ExportEncodeDriver {
 public:
  enum class State { Idle, Starting, Encoding, Done, Failed, Cancelled };

  explicit ExportEncodeDriver(CTimelineEditor& encoder) : encoder_(encoder) {}
  // A running encode is cancelled.
  ~ExportEncodeDriver();
  ExportEncodeDriver(const ExportEncodeDriver&) = delete;
  ExportEncodeDriver& operator=(const ExportEncodeDriver&) = delete;

  // Reserves the partial file, sets the encoder up, builds the timeline and
  // starts the encode. False (state Failed, with the reason in Error) when
  // any of that fails; nothing is left on disk then.
  bool Start(const CAppConfig& config);
  // The same for an output that `setup` describes to the encoder (kind,
  // size, rates); the encoder writes to the partial file of `output_path`.
  using EncoderSetup = std::function<bool(CTimelineEditor&)>;
  bool Start(const std::string& output_path, const EncoderSetup& setup);
  // One poll, now in wall-clock seconds: the encode has started once the
  // encoder's position is above 0; it is complete when the position reaches
  // the duration, and the file is then finished and moved into place. It
  // fails when the engine reports its end short of the duration, or when the
  // position has not moved for the stall limit (real time, whatever clock
  // `now` comes from).
  State Tick(std::int64_t now);
  // Stops a running encode and removes its partial file.
  void Cancel();

  State GetState() const { return state_; }
  std::int32_t Position() const { return position_; }
  std::int32_t Duration() const { return duration_; }
  int PerMille() const;
  std::string PercentText() const;
  // Empty until the encode has started and something is done.
  std::string RemainingText(std::int64_t now) const;
  const std::string& Error() const { return error_; }
  const std::string& OutputPath() const { return output_; }
  const std::string& PartialPath() const { return partial_; }

  // Far above the time any one frame takes to encode, even on a busy machine.
  static constexpr std::chrono::seconds kStallLimit{60};
  void SetStallLimit(std::chrono::milliseconds limit) { stallLimit_ = limit; }

 private:
  bool Fail(const std::string& reason);
  // Fails with `what` followed by the failed step and its cause, as the
  // engine logged them on the way (when it did).
  bool FailAt(const std::string& what, const vs::LogCapture& steps);
  // The message of a write that failed while encoding.
  std::string WriteFailure() const;
  static constexpr std::uint64_t kLowSpaceBytes = 4u << 20;
  void Finish();
  // Notes the position read; true when it moved since the last one.
  bool Moved(std::int32_t position);

  CTimelineEditor& encoder_;
  PartialExportLedger ledger_;
  State state_ = State::Idle;
  std::string output_, partial_, error_;
  std::string noted_;  // the partial file's absolute path, as the ledger has it
  std::int32_t position_ = 0, duration_ = 0;
  std::int64_t startTime_ = 0;
  std::chrono::steady_clock::duration stallLimit_ = kStallLimit;
  std::chrono::steady_clock::time_point lastMove_{};
  std::int32_t lastPosition_ = 0;
};
