// What one portal's progress page does its own way: the file and preset of
// the encode, how its client starts, follows, ends and stops an upload, and
// what the user is offered and told at the end. CPortalProgressPage runs the
// encode and the upload around it.
#pragma once
#include <climits>
#include <string>

class CDefineSave;
class CTimelineEditor;

class UploadProgressAdapter {
 public:
  // What FinishUpload answers when the portal took the upload (no site
  // posts it as a failure code).
  static constexpr int kTaken = INT_MIN;

  virtual ~UploadProgressAdapter() = default;
  // The site's name in the log ("first portal").
  virtual const char* SiteName() const = 0;
  // The file the encode writes and the upload sends; empty when none is chosen.
  virtual std::string UploadFilePath() const = 0;
  // Sets the site's preset on the encoder (output kind, size, rates).
  virtual void ApplyPreset(CTimelineEditor& encoder) const = 0;
  // Off the interface thread: hands the encoded file to the client; true
  // when the upload started.
  virtual bool StartUpload() = 0;
  // On the interface thread, polled: 0 to 10000 of the upload, or a
  // negative code when it failed. Never waits.
  virtual int Progress() const = 0;
  // Off the interface thread, once Progress reached 10000: kTaken when the
  // portal took the upload, else the failure code.
  virtual int FinishUpload() = 0;
  // Stops a running upload; does not wait for the sender.
  virtual void CancelUpload() = 0;
  // The code Progress answers when the connection was lost (message 23).
  virtual int ConnectionLostCode() const = 0;
  // The language key (section "upload_wizard") that explains a site's own
  // failure code; nullptr when there is none.
  virtual const char* FailureKey(int code) const = 0;
  // Message 14, 15 or 16, shown when the job finished well.
  virtual int CompletionMessage() const = 0;
  // The portal's page of the user, offered after the upload; empty for none.
  virtual std::string FinishedPageAddress() const = 0;
  // Opens that page through the desktop; false when it is not the portal's.
  virtual bool OpenFinishedPage() const = 0;

  // The holder whose client the calls above use: the page hands over its
  // context's before each job, so its calls off the interface thread never
  // look for one.
  void UseClients(CDefineSave* holder) { holder_ = holder; }

 protected:
  CDefineSave* Clients() const { return holder_; }

 private:
  CDefineSave* holder_ = nullptr;
};
