// The MP4 writer's property page: made by Boxwright.so from the class the
// writer names, connected only to the writer, drawn as a child of its
// frame's window on the headless window layer, dirty on a command only
// while active.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "base/dynlib.h"
#include "com/classfactory.h"
#include "com/creation.h"
#include "com/ptr.h"
#include "ctl/controls.h"
#include "dshow/control.h"
#include "dshow/null_renderer.h"
#include "gfx/dialog_units.h"
#include "gfx/palette.h"
#include "mp4mux/filter/mux_page_dialog.h"
#include "mp4mux/filter/mux_property_page.h"
#include "mp4mux/filter/mux_writer_filter.h"
#include "testing/recording_page_site.h"
#include "win/ui_testing.h"

namespace {

using vs::testing::RecordingPageSite;

// Tests the writer's property page at two levels. One fixture loads the module, asks the writer
// which page class it names, creates that page and activates it inside a frame window, so that
// commands, answers and drawn pixels can be checked. The other creates the page object directly
// and calls its single steps without a window. In both, a recording site stands in for the
// property frame and notes the status changes. The page needs its site first, then the writer, and
// only then activation.
const vs::LogFont kPageFont = vs::PointFont(80, "Microsoft Sans Serif");

// Converts dialog units with the page's font, so the expected places scale as the dialog does. For
// a rectangle at the origin, right and bottom are its width and height in pixels.
RECT InPixels(LONG x, LONG y, LONG cx, LONG cy) { return vs::DialogUnitsToPixels(MakeRect(x, y, cx, cy), kPageFont); }

// A genuine filter that lacks the writer's interface, used to show that being a filter is not
// enough for the page.
ComPtr<IUnknown> OtherFilter() {
  ComPtr<IUnknown> filter;
  EXPECT_EQ(vs::dshow::CNullRenderer::CreateInstance(nullptr, IID_IUnknown, filter.PutVoid()), S_OK);
  return filter;
}

// The page and the writer as a graph tool gets them: from Boxwright.so's
// class objects, the page by the class the writer's GetPages answers.
class ModulePageTest : public ::testing::Test {
 protected:
  // The UI layer and the control classes come first because windows depend on them. A failed
  // ASSERT here keeps the test body from running, but TearDown still runs, which is why it checks
  // page_.
  void SetUp() override {
    vs::testing::StartHeadlessUi();
    vs::RegisterStandardControls();
    auto get_class_object = Module().Function<DllGetClassObjectFn>("DllGetClassObject");
    ASSERT_NE(get_class_object, nullptr);
    writer_ = Create<IUnknown>(get_class_object, CLSID_Mpeg4MuxWriter, IID_IUnknown);
    ASSERT_TRUE(writer_);

    ComPtr<ISpecifyPropertyPages> pages;
    ASSERT_EQ(writer_->QueryInterface(IID_ISpecifyPropertyPages, pages.PutVoid()), S_OK);
    CAUUID named{};
    ASSERT_EQ(pages->GetPages(&named), S_OK);
    ASSERT_EQ(named.cElems, 1u);
    // Copied out because the array is freed on the next line.
    const CLSID page_class = named.pElems[0];
    CoTaskMemFree(named.pElems);
    page_ = Create<IPropertyPage>(get_class_object, page_class, IID_IPropertyPage);
    ASSERT_TRUE(page_);
    ASSERT_EQ(page_->SetPageSite(&site_), S_OK);
    ASSERT_TRUE(frame_.CreateEx(0, "", "", WS_POPUP | WS_VISIBLE, MakeRect(0, 0, 480, 320), nullptr, 0));
  }
  // Results are ignored, since a test may never have shown or activated the page. The page lets go
  // of its window, the writer and the site in turn, and both COM objects are released before the
  // UI layer stops.
  void TearDown() override {
    if (page_) {
      page_->Deactivate();
      page_->SetObjects(0, nullptr);
      page_->SetPageSite(nullptr);
    }
    page_ = nullptr;
    writer_ = nullptr;
    vs::testing::StopHeadlessUi();
  }

  // Loaded once and kept, as the component layer keeps the modules it
  // loads: what the module keeps for its life stays its own.
  static const vs::DynamicLibrary& Module() {
    // Held through a pointer that is never deleted, so the library is not closed at exit while
    // something may still use its code. The lambda runs once, on first use. It uses EXPECT because
    // ASSERT cannot return from a function that returns a value.
    static vs::DynamicLibrary* module = [] {
      auto* opened = new vs::DynamicLibrary;
      EXPECT_TRUE(opened->Open(std::string(VISTREL_PROGRAM_DIR) + "/Boxwright.so")) << opened->Error();
      return opened;
    }();
    return *module;
  }

  // A failure gives an empty pointer along with the test failure, and the callers check for it
  // with ASSERT_TRUE.
  template <class T>
  static ComPtr<T> Create(DllGetClassObjectFn get_class_object, REFCLSID clsid, REFIID iid) {
    ComPtr<IClassFactory> factory;
    EXPECT_EQ(get_class_object(clsid, IID_IClassFactory, factory.PutVoid()), S_OK);
    ComPtr<T> object;
    if (factory) {
      EXPECT_EQ(factory->CreateInstance(nullptr, iid, object.PutVoid()), S_OK);
    }
    return object;
  }

  // Passes an array of one entry. A null object is therefore an array holding null, which is a
  // different case from a null array.
  HRESULT ShowWriter(IUnknown* object) { return page_->SetObjects(1, &object); }

  // Activates the page at the frame's top-left corner; its dialog window.
  CWnd* ActivatePage() {
    // The page is placed at the size it reports itself. The title in the info is allocated for the
    // caller and has to be freed, even though it is not used here.
    PROPPAGEINFO info{};
    EXPECT_EQ(page_->GetPageInfo(&info), S_OK);
    CoTaskMemFree(info.pszTitle);
    const RECT place = MakeRect(0, 0, info.size.cx, info.size.cy);
    EXPECT_EQ(page_->Activate(frame_.m_hWnd, &place, TRUE), S_OK);
    // The frame has no other children, so its first child is the page's dialog. The result is null
    // if activation made no window.
    return frame_.GetWindow(GW_CHILD);
  }

  ComPtr<IUnknown> writer_;
  ComPtr<IPropertyPage> page_;
  RecordingPageSite site_;
  CWnd frame_;
};

TEST_F(ModulePageTest, PageInfoGivesTheTitleAndTheDialogsSizeInItsFont) {
  PROPPAGEINFO info{};
  ASSERT_EQ(page_->GetPageInfo(&info), S_OK);
  ASSERT_NE(info.pszTitle, nullptr);
  EXPECT_EQ(std::u16string(info.pszTitle), u"Varnoth MPEG4 Mux Writer Property");
  CoTaskMemFree(info.pszTitle);
  const RECT frame = InPixels(0, 0, 199, 125);
  // The parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(info.size, (SIZE{frame.right, frame.bottom}));
}

TEST_F(ModulePageTest, ShowsTheWriterAndRefusesAnythingElse) {
  const ComPtr<IUnknown> other = OtherFilter();
  struct Case {
    const char* what;
    IUnknown* object;
    HRESULT expected;
  };
  // The writer comes last, so both refusals are tried on a page that has no filter yet, and Apply
  // must still fail after each.
  const Case cases[] = {
      {"another filter", other.Get(), E_NOINTERFACE},
      {"no object", nullptr, E_POINTER},
      {"the writer", writer_.Get(), S_OK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ShowWriter(c.object), c.expected);
    // Apply answers only for a page that shows its filter.
    EXPECT_EQ(page_->Apply(), c.expected == S_OK ? S_OK : E_UNEXPECTED);
  }
  // A count of one with no array at all, unlike the null entry in the table.
  EXPECT_EQ(page_->SetObjects(1, nullptr), E_POINTER);
}

TEST_F(ModulePageTest, ACommandWhileActiveMakesThePageDirtyAndTellsTheSite) {
  ASSERT_EQ(ShowWriter(writer_.Get()), S_OK);
  CWnd* dialog = ActivatePage();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(page_->IsPageDirty(), S_FALSE);
  // SendMessage returns only after the command is handled, so the site's record can be read at
  // once.
  SendMessage(dialog->m_hWnd, WM_COMMAND, boxwright::kPageTextControl, 0);
  EXPECT_EQ(site_.status_changes, std::vector<DWORD>{PROPPAGESTATUS_DIRTY});
  EXPECT_EQ(page_->IsPageDirty(), S_OK);
  EXPECT_TRUE(dialog->IsWindowVisible()) << "the command stops at the page";

  EXPECT_EQ(page_->Apply(), S_OK);
  EXPECT_EQ(page_->IsPageDirty(), S_FALSE);
  EXPECT_EQ(page_->Help(nullptr), E_NOTIMPL);
  EXPECT_EQ(page_->TranslateAccelerator(nullptr), E_NOTIMPL);
}

// Ink: the page's text colour, or close to it where glyph edges blend.
bool IsInk(COLORREF c) { return GetRValue(c) > 0xA0 && GetGValue(c) > 0xA0 && GetBValue(c) > 0xA0; }

TEST_F(ModulePageTest, TheDialogShowsTheLogoAndTheCentredTextInTheirPlaces) {
  ASSERT_EQ(ShowWriter(writer_.Get()), S_OK);
  CWnd* dialog = ActivatePage();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->GetParent(), &frame_);
  const vs::Bitmap shot = vs::testing::WindowPixels(dialog);
  ASSERT_FALSE(shot.IsNull());
  // The picture is saved before the checks on its contents, so it is there to look at when one of
  // them fails.
  const std::filesystem::path artifacts = std::filesystem::path(VISTREL_TEST_DIR) / "boxwright_property_page";
  std::filesystem::create_directories(artifacts);
  EXPECT_TRUE(shot.SavePng((artifacts / "page.png").string()));

  const RECT frame = InPixels(0, 0, 199, 125);
  EXPECT_EQ(shot.Width(), frame.right);
  EXPECT_EQ(shot.Height(), frame.bottom);

  // The logo, pixel for pixel, at (11, 11) dialog units.
  const vs::Bitmap logo = boxwright::MuxPageLogo();
  // Only left and top are used, so the size is given as zero.
  const RECT logo_at = InPixels(11, 11, 0, 0);
  // Differences are counted, giving one failure with a total instead of one for each pixel.
  int differing = 0;
  for (int y = 0; y < logo.Height(); ++y)
    for (int x = 0; x < logo.Width(); ++x)
      differing += shot.GetPixel(logo_at.left + x, logo_at.top + y) != logo.GetPixel(x, y);
  EXPECT_EQ(differing, 0);
  // The pixels just left and right of the logo must be background, which catches a picture drawn
  // wider than the logo.
  EXPECT_EQ(shot.GetPixel(logo_at.left - 1, logo_at.top), vs::palette::kWindow);
  EXPECT_EQ(shot.GetPixel(logo_at.left + logo.Width(), logo_at.top), vs::palette::kWindow);

  // The text: ink only inside its rectangle (and none outside it and the
  // logo), in three lines, each centred in the rectangle.
  const RECT text = InPixels(80, 9, 112, 27);
  // Light pixels of the logo would pass for ink, so its area is left out of the text search.
  const RECT logo_rect = MakeRect(logo_at.left, logo_at.top, logo.Width(), logo.Height());
  // An empty row starts as {width, -1}, so the first ink pixel replaces both ends through min and
  // max. A last column below 0 later means that the row has no ink.
  std::vector<std::pair<int, int>> row_ink(shot.Height(), {shot.Width(), -1});  // first and last ink column
  int stray = 0;
  for (int y = 0; y < shot.Height(); ++y)
    for (int x = 0; x < shot.Width(); ++x) {
      if (!IsInk(shot.GetPixel(x, y)) || PtInRect(logo_rect, POINT{x, y})) continue;
      if (!PtInRect(text, POINT{x, y})) {
        ++stray;
        continue;
      }
      row_ink[y].first = std::min(row_ink[y].first, x);
      row_ink[y].second = std::max(row_ink[y].second, x);
    }
  EXPECT_EQ(stray, 0);
  struct Line {
    int left, right;
  };
  std::vector<Line> lines;
  bool in_line = false;
  // Joins neighbouring inked rows into one text line, and a row without ink ends it. Ink in rows
  // 10 to 16 and 18 to 24 with row 17 empty gives two lines.
  for (int y = text.top; y < text.bottom; ++y) {
    const auto [first, last] = row_ink[y];
    if (last < 0) {
      in_line = false;
      continue;
    }
    if (!in_line) lines.push_back({first, last});
    // Widens the line to the outermost ink of its rows, as a single row may miss the first or last
    // letter's edge.
    lines.back() = {std::min(lines.back().left, first), std::max(lines.back().right, last)};
    in_line = true;
  }
  ASSERT_EQ(lines.size(), 3u);
  for (const Line& line : lines) {
    // The rectangle's right edge is exclusive, hence the 1. With edges 100 and 300 and ink from
    // 150 to 249, both gaps are 50.
    const int left_gap = line.left - text.left, right_gap = text.right - 1 - line.right;
    // The second line's leading space moves it by half a space.
    EXPECT_NEAR(left_gap, right_gap, 4) << "ink from " << line.left << " to " << line.right;
  }
}

// The page object itself, outside the module: its steps as the base calls
// them, and what a frame cannot reach through the base.
class MuxPageTest : public ::testing::Test {
 protected:
  // The page comes from its creator without a reference of its own, so the test takes one, and
  // TearDown gives it back.
  void SetUp() override {
    HRESULT hr = S_OK;
    CUnknown* made = CMpeg4MuxPropertyPage::CreateInstance(nullptr, &hr);
    ASSERT_EQ(hr, S_OK);
    made->NonDelegatingAddRef();
    page_ = static_cast<CMpeg4MuxPropertyPage*>(made);
    ASSERT_EQ(CMpeg4MuxWriter::Create(nullptr, IID_IUnknown, writer_.PutVoid()), S_OK);
    ASSERT_EQ(page_->SetPageSite(&site_), S_OK);
  }
  // The site is never taken away explicitly here, so a count of 0 shows that the page returns its
  // site reference when it is destroyed.
  void TearDown() override {
    page_->NonDelegatingRelease();
    EXPECT_EQ(site_.references, 0);
  }

  HRESULT ShowWriter() {
    IUnknown* writer = writer_.Get();
    return page_->SetObjects(1, &writer);
  }

  CMpeg4MuxPropertyPage* page_ = nullptr;
  ComPtr<IUnknown> writer_;
  RecordingPageSite site_;
};

// Answers QueryInterface for the writer's interface with success and nothing.
struct EmptyAnswer final : IUnknown {
  HRESULT QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return S_OK;
  }
  // The object lives on the stack, so the counts are constant and a release never deletes it.
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
};

TEST_F(MuxPageTest, ConnectsOnlyToAnObjectThatAnswersTheWritersInterface) {
  EmptyAnswer empty;
  const ComPtr<IUnknown> other = OtherFilter();
  // Called directly, because SetObjects has its own checks in front and would stop some of these
  // inputs.
  EXPECT_EQ(page_->OnConnect(nullptr), E_POINTER);
  EXPECT_EQ(page_->OnConnect(other.Get()), E_NOINTERFACE);
  EXPECT_EQ(page_->OnConnect(&empty), E_FAIL);
  // After three refused objects nothing may be left connected, not even by the one that answered
  // with success.
  EXPECT_EQ(page_->OnApplyChanges(), E_POINTER) << "nothing connected";
  EXPECT_EQ(page_->OnConnect(writer_.Get()), S_OK);
  EXPECT_EQ(page_->OnApplyChanges(), S_OK);
  EXPECT_EQ(page_->OnDisconnect(), S_OK);
  // Disconnecting must drop the writer, so applying fails just as it did before the connection.
  EXPECT_EQ(page_->OnApplyChanges(), E_POINTER);
}

TEST_F(MuxPageTest, ApplyingChangesNothingOfTheWriter) {
  ComPtr<IFileSinkFilter> sink;
  ASSERT_EQ(writer_->QueryInterface(IID_IFileSinkFilter, sink.PutVoid()), S_OK);
  // The name is only stored, as no run takes place, so the path serves as a value to compare
  // afterwards.
  ASSERT_EQ(sink->SetFileName(u"/tmp/kept.mp4", nullptr), S_OK);
  ASSERT_EQ(page_->OnConnect(writer_.Get()), S_OK);
  ASSERT_EQ(page_->OnApplyChanges(), S_OK);
  LPOLESTR name = nullptr;
  ASSERT_EQ(sink->GetCurFile(&name, nullptr), S_OK);
  EXPECT_EQ(std::u16string(name), u"/tmp/kept.mp4");
  CoTaskMemFree(name);
}

TEST_F(MuxPageTest, ACommandIsDroppedWhileThePageIsNotActive) {
  ASSERT_EQ(ShowWriter(), S_OK);
  struct Step {
    const char* what;
    // A null step means that nothing is called before the command is sent.
    HRESULT (CMpeg4MuxPropertyPage::*step)();
    bool dirties;
  };
  const Step steps[] = {
      {"connected, never active", nullptr, false},
      {"active", &CMpeg4MuxPropertyPage::OnActivate, true},
      {"deactivated", &CMpeg4MuxPropertyPage::OnDeactivate, false},
  };
  // The steps run on the same page, so each builds on the state the one before left.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    if (s.step) {
      EXPECT_EQ((page_->*s.step)(), S_OK);
    }
    ASSERT_EQ(page_->Apply(), S_OK);  // clean again
    // Cleared after Apply, so the record holds only what the command itself causes.
    site_.status_changes.clear();
    // The null window is enough because the command is handled from the page's own state. TRUE
    // keeps it from the dialog even when it is dropped.
    EXPECT_EQ(page_->OnReceiveMessage(nullptr, WM_COMMAND, IDOK, 0), TRUE) << "taken either way";
    EXPECT_EQ(page_->IsPageDirty(), s.dirties ? S_OK : S_FALSE);
    EXPECT_EQ(site_.status_changes, s.dirties ? std::vector<DWORD>{PROPPAGESTATUS_DIRTY} : std::vector<DWORD>{});
  }
  EXPECT_EQ(page_->OnActivate(), S_OK);
  EXPECT_EQ(page_->OnReceiveMessage(nullptr, WM_PAINT, 0, 0), FALSE) << "other messages go to the dialog";
  // The page was active just before, so connecting again has to reset that state.
  ASSERT_EQ(ShowWriter(), S_OK);
  page_->OnReceiveMessage(nullptr, WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(site_.status_changes.empty()) << "a new connection starts inactive";
}

}  // namespace
