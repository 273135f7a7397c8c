// What the tests of the wizard's pages share: the pages shown one after the
// other in a wizard over a short project, on the second portal's fixture
// (the first portal's and the video site's pages show without their sites),
// and a page's table of controls checked row by row.
#pragma once
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "kestavo_wizard_fixture.h"
#include "ui/toolkit/skin_face.h"

namespace upload_test {

inline bool RectsOverlap(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The boxes' list, which the progress pages' finish choices share.
inline constexpr const char* kRoundBoxes = "cmm_cbtn_check_box00.KUB";

enum class Kind {
  kCheckButton,
  kHoverButton,
  kEdit,
  kSkinButton,
  kComboBox,
  kStatic,
  kStaticEx,
  kStaticLink,
  kPicture
};

inline bool IsOfKind(CWnd* control, Kind kind) {
  switch (kind) {
    case Kind::kCheckButton: return dynamic_cast<CZRCheckButton*>(control) != nullptr;
    case Kind::kHoverButton: return dynamic_cast<CZRHoverButton*>(control) != nullptr;
    case Kind::kEdit: return dynamic_cast<CZRColorEdit*>(control) != nullptr;
    case Kind::kSkinButton: return dynamic_cast<CKubSkinBtn*>(control) != nullptr;
    case Kind::kComboBox: return dynamic_cast<CKubComboBox*>(control) != nullptr;
    case Kind::kStatic: return dynamic_cast<CZRStatic*>(control) && !dynamic_cast<CZRStaticLink*>(control);
    case Kind::kStaticEx: return dynamic_cast<CZRStaticEx*>(control) != nullptr;
    case Kind::kStaticLink: return dynamic_cast<CZRStaticLink*>(control) != nullptr;
    case Kind::kPicture: return dynamic_cast<CZRPicStatic*>(control) != nullptr;
  }
  return false;
}

inline constexpr POINT kSkinsPlace{-1, -1};

struct ControlRow {
  UINT id;
  Kind kind;
  POINT at = kSkinsPlace;       // kSkinsPlace: the skin layout's choice
  SIZE size{};                  // a 0 side: its picture's, its font's or the skin's
  const char* image = nullptr;  // a button's list in the skin's "btn" folder
  DWORD styles = 0;             // styles it must have
  const char* text = nullptr;   // a label's words: its key in the language file's upload_wizard section
  bool shown = true;
  UINT beside = 0;  // a label: the box it stands right beside, level with it
};

class WizardPageTest : public KestavoWizardTest {
 protected:
  void SetUp() override {
    KestavoWizardTest::SetUp();
    MakeProject(2000);
  }
  // Shows the page of each case (its `page`) in turn in one wizard and runs
  // `check` on it.
  template <class Case>
  void OnEachPage(std::span<const Case> cases,
                  const std::function<void(CPopUploadSiteList&, const Case&, CSubDialog&)>& check) {
    CPopUploadSiteList popup(nullptr, context_.get());
    PopupScript script = Script();
    script.Wizard([&](CPopUploadSiteList& w) {
      for (const Case& c : cases) {
        CSubDialog& page = *c.page(w);
        w.ShowPage(&page);
        check(w, c, page);
      }
      w.EndDialog(IDCANCEL);
    });
    Run(script, popup);
  }

  SkinFace RoundBoxes() const {
    SkinFace list;
    EXPECT_TRUE(list.Load(context_->SkinFolder("btn") + kRoundBoxes));
    return list;
  }

  // Each row's control on the page shown: of its kind, shown or hidden, with
  // its styles, place, size, pictures and words; the shown ones clear of each
  // other, a label right beside its box.
  void ExpectRows(CSubDialog& page, std::span<const ControlRow> rows) const {
    std::vector<RECT> shown;
    for (const ControlRow& row : rows) {
      SCOPED_TRACE(row.id);
      CWnd* control = page.GetDlgItem(static_cast<int>(row.id));
      ASSERT_NE(control, nullptr);
      EXPECT_TRUE(IsOfKind(control, row.kind));
      EXPECT_EQ(control->IsWindowVisible() != FALSE, row.shown);
      EXPECT_EQ(control->GetStyle() & row.styles, row.styles);
      const RECT r = PlaceInPage(control, &page);
      if (row.at.x >= 0) {
        EXPECT_EQ(r.left, row.at.x);
        EXPECT_EQ(r.top, row.at.y);
      }
      if (row.size.cx) {
        EXPECT_EQ(RectWidth(r), row.size.cx);
      }
      if (row.size.cy) {
        EXPECT_EQ(RectHeight(r), row.size.cy);
      }
      if (row.image) {
        auto* button = dynamic_cast<CSkinButton*>(control);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->Face().Path().ends_with(std::string("btn/") + row.image)) << button->Face().Path();
        EXPECT_EQ(RectWidth(r), button->ImageWidth()) << "sized from its picture";
        EXPECT_EQ(RectHeight(r), button->ImageHeight());
      }
      if (row.text) {
        const auto* ex = dynamic_cast<CZRStaticEx*>(control);
        EXPECT_EQ(ex ? ex->Text() : control->GetWindowText(), context_->LangText("upload_wizard", row.text));
      }
      if (row.beside) {
        const RECT box = PlaceInPage(page.GetDlgItem(static_cast<int>(row.beside)), &page);
        EXPECT_GE(r.left, box.right) << "the label runs into its box";
        EXPECT_LE(r.left, box.right + 8) << "the label stands away from its box";
        const LONG middle = (box.top + box.bottom) / 2;
        EXPECT_TRUE(r.top <= middle && middle < r.bottom) << "the label is not level with its box";
      }
      if (!row.shown) continue;
      for (const RECT& other : shown)
        EXPECT_FALSE(RectsOverlap(r, other)) << "it runs over the control at " << other.left << "," << other.top;
      shown.push_back(r);
    }
  }

  // Each shown box of the rows flips on a click, twice, and shows the round
  // boxes' off or on picture.
  void ExpectBoxesFlipOnAClick(CSubDialog& page, std::span<const ControlRow> rows) const {
    const SkinFace list = RoundBoxes();
    for (const ControlRow& row : rows) {
      if (row.kind != Kind::kCheckButton || !row.shown) continue;
      SCOPED_TRACE(row.id);
      auto* box = dynamic_cast<CZRCheckButton*>(page.GetDlgItem(static_cast<int>(row.id)));
      ASSERT_NE(box, nullptr);
      const RECT r = PlaceInPage(box, &page);
      const int at_first = box->Checked;
      for (int click = 1; click <= 2; ++click) {
        SCOPED_TRACE(click);
        vs::testing::ClickWindow(box, 7, 7);
        vs::testing::MoveToWindow(&page, 2, 2);  // off the box: no hover look
        const int on = click == 1 ? 1 - at_first : at_first;
        EXPECT_EQ(box->Checked, on);
        const PictureMatch match =
            MatchPicture(vs::testing::WindowPixels(&page), list.Image(on ? CZRCheckButton::kOn : CZRCheckButton::kOff),
                         POINT{r.left, r.top}, list.Key());
        EXPECT_EQ(match.differ, 0) << "not the list's " << (on ? "on" : "off") << " picture";
      }
    }
  }
};

}  // namespace upload_test
