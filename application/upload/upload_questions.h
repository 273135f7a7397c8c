// What the upload client holder asks or tells the user while a site is
// chosen. The windows answer with the common message box; tests answer
// without windows.
#pragma once

class UploadQuestions {
 public:
  virtual ~UploadQuestions() = default;
  // A numbered message with OK alone: 8 nothing to upload, 10 too long for
  // YouTube.
  virtual void Tell(int message) = 0;
  // A numbered message with OK and Cancel: 9 long for the first portal.
  // True when the user chose OK.
  virtual bool Ask(int message) = 0;
};

// The message numbers of the site choice.
inline constexpr int kMessageNothingToUpload = 8;
inline constexpr int kMessageLongForZelvano = 9;
inline constexpr int kMessageTooLongForYoutube = 10;
