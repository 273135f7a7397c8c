// The track header beside the detailed timeline: one eye button for each of
// the four optional tracks (transitions, image overlays, text overlays,
// music). A checked eye hides its track: the configuration's include flag
// goes to 0, so the engine client leaves the kind out of every timeline it
// builds, and the track's clips take the hidden look.
#pragma once
#include <array>

#include "ui/controls/zr_check_button.h"
#include "ui/toolkit/skin_face.h"
#include "win/dialog.h"
#include "win/message_map.h"

class CAppConfig;

class CEditDetailMenu : public CDialog {
 public:
  static constexpr UINT kTemplateId = 143;
  // The eye buttons: control id, list kind of the track, place, tool tip
  // number of the language file's button texts.
  struct Eye {
    UINT id;
    int listKind;
    int x, y;
    int tooltip;
  };
  static constexpr std::array<Eye, 4> kEyes{{{1012, 2, 79, 54, 17},
                                             {1013, 3, 79, 78, 18},
                                             {1014, 4, 79, 102, 19},
                                             {1015, 5, 79, 126, 20}}};

  CEditDetailMenu();
  ~CEditDetailMenu() override;
  void InitSkin();
  CZRCheckButton& EyeButton(int index) { return m_eyes[index]; }
  // The include flag of a track's list kind (2 to 5); null for another kind.
  static std::int32_t* IncludeFlag(CAppConfig& config, int listKind);

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CEditDetailMenu>& Map();

 protected:
  BOOL OnInitDialog() override;

 private:
  void OnPaint(CDC& dc);
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  void OnEyeButton(UINT id);

  SkinFace m_background;
  RECT m_rcClient{};
  std::array<CZRCheckButton, 4> m_eyes;
};

void RegisterEditDetailMenuTemplate();
