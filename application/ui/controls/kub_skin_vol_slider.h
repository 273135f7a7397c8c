// The preview's volume: a popup level bar (the level fills from the bottom up
// to the value) with a sound / muted icon that toggles the mute state. It
// hides itself on the 22nd tick of a 100 ms timer (about 2.2 s) after it was
// shown or after the pointer left it, and stays while the pointer rests on it.
#pragma once
#include "ui/controls/kub_skin_slider.h"

class CKubSkinVolSlider : public CKubSkinSlider {
 public:
  // Icon 0 the sound, 1 muted; the icon's top-left at `position` (client
  // coordinates). False when the list cannot be read.
  bool SetMuteImage(const std::string& path, POINT position);
  void FreeImages() override;
  // Shows the hidden popup on top (timer 1 starts) or hides the shown one.
  void TogglePopup();
  bool IsShown() const { return shown_; }
  int GetMute() const { return mute_; }
  void SetMute(int mute);
  RECT IconRect() const { return icon_; }

  static constexpr int kHideAfterTicks = 20;  // hidden on the tick after this count
  static constexpr UINT kTickMs = 100;

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CKubSkinVolSlider>& Map();

 protected:
  void DrawChannel(CDC* dc, const BOOL* transparent) override;
  void DrawThumb(CDC*, const BOOL*) override {}

 private:
  void OnLButtonDown(UINT flags, POINT point);
  void OnMouseMove(UINT flags, POINT point);
  void OnMouseHover(UINT flags, POINT point);
  void OnMouseLeave();
  void OnTimer(UINT_PTR id);
  void StartTimer(UINT_PTR id);
  void StopTimer();
  SkinFace icons_{{0, 1}};
  RECT icon_{};
  int mute_ = 0;
  bool shown_ = false;
  bool tracking_ = false;
  UINT_PTR timer_ = 0;
  int ticks_ = 0;
};
