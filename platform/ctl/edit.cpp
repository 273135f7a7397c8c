/*
 * Implements a single-line or multi-line text field. The text is UTF-8 in text_, the selection is
 * the byte offsets anchor_ and caret_, and callers count in UTF-16 units. Insert and Erase make
 * the edits: they save an undo snapshot, alter text_ and call Changed, which repairs the paragraph
 * table and tells the parent. Undo and OnSetText replace the text whole. Painting, hit testing and
 * caret movement share the layouts that LayoutOf builds on demand, so a change of text, width or
 * margins must go through Changed or clear layout_valid_.
 */
#include "ctl/edit.h"

#include <algorithm>

#include "backend/backend.h"
#include "base/utf.h"
#include "gfx/palette.h"

namespace {
constexpr COLORREF kFace = vs::palette::kPaper;
constexpr COLORREF kReadOnlyFace = vs::palette::kPaperReadOnly;
constexpr COLORREF kText = vs::palette::kInk;
constexpr COLORREF kSelectionBack = vs::palette::kAccent;
constexpr COLORREF kSelectionText = vs::palette::kPaper;

// In UTF-8 every byte after a character's first has the form 10xxxxxx.
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }
// Lead bytes from 0xF0 begin four-byte characters, which need a surrogate pair in UTF-16 and so
// count as two units.
int UnitsOfLead(unsigned char c) { return c >= 0xF0 ? 2 : 1; }

// Leaves a line feed as the one line end the paragraph code has to know. A CR before LF is dropped
// and a lone CR counts as a line end, so "a\r\nb" becomes "a\nb", or "a b" in a single-line field.
std::string Normalised(std::string text, bool multi_line) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      if (i + 1 < text.size() && text[i + 1] == '\n') continue;
      out += multi_line ? '\n' : ' ';
    } else if (text[i] == '\n') {
      out += multi_line ? '\n' : ' ';
    } else {
      out += text[i];
    }
  }
  return out;
}

// GetKeyState is negative while the key is down.
bool Ctrl() { return GetKeyState(VK_CONTROL) < 0; }
bool Shift() { return GetKeyState(VK_SHIFT) < 0; }
}  // namespace

// The text between two line feeds: start and length are bytes of text_ and leave out the line feed
// itself. layout stays null until LayoutOf needs it.
struct CEdit::Paragraph {
  int start = 0;
  int length = 0;
  std::unique_ptr<vs::TextLayout> layout;
};

// What one undo step restores; the offsets belong to the text stored beside them.
struct CEdit::Snapshot {
  std::string text;
  int anchor, caret;
};

CEdit::CEdit() = default;
CEdit::~CEdit() = default;

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateEx(0, "EDIT", "", style | WS_CHILD, rect, parent, id);
}

const vs::MessageMap<CEdit>& CEdit::Map() {
  static const vs::MessageMap<CEdit> map{{
      vs::OnPaint<&CEdit::OnPaint>(),
      vs::OnEraseBkgnd<&CEdit::OnErase>(),
      vs::OnMouse<&CEdit::OnButtonDown>(WM_LBUTTONDOWN),
      vs::OnMouse<&CEdit::OnDoubleClick>(WM_LBUTTONDBLCLK),
      vs::OnMouse<&CEdit::OnMouseMove>(WM_MOUSEMOVE),
      vs::OnMouse<&CEdit::OnButtonUp>(WM_LBUTTONUP),
      vs::OnWindowChange<&CEdit::OnCaptureChanged>(WM_CAPTURECHANGED),
      vs::OnKey<&CEdit::OnKeyDown>(WM_KEYDOWN),
      vs::OnKey<&CEdit::OnChar>(WM_CHAR),
      vs::OnWindowChange<&CEdit::OnSetFocus>(WM_SETFOCUS),
      vs::OnWindowChange<&CEdit::OnKillFocus>(WM_KILLFOCUS),
      vs::OnTimer<&CEdit::OnTimer>(),
      vs::OnSize<&CEdit::OnSize>(),
      vs::OnScroll<&CEdit::OnVScroll>(WM_VSCROLL),
      vs::OnMouseWheel<&CEdit::OnMouseWheel>(),
      vs::OnMessage<&CEdit::OnGetDlgCode>(WM_GETDLGCODE),
      vs::OnMessage<&CEdit::OnSetText>(WM_SETTEXT),
      vs::OnMessage<&CEdit::OnGetText>(WM_GETTEXT),
      vs::OnSignal<&CEdit::OnCreate>(WM_CREATE),
      vs::OnMessage<&CEdit::OnGetSel>(EM_GETSEL),
      vs::OnMessage<&CEdit::OnSetSel>(EM_SETSEL),
      vs::OnMessage<&CEdit::OnReplaceSel>(EM_REPLACESEL),
      vs::OnMessage<&CEdit::OnLimitText>(EM_LIMITTEXT),
      vs::OnMessage<&CEdit::OnGetLimit>(EM_GETLIMITTEXT),
      vs::OnMessage<&CEdit::OnSetReadOnly>(EM_SETREADONLY),
      vs::OnMessage<&CEdit::OnSetMargins>(EM_SETMARGINS),
      vs::OnMessage<&CEdit::OnLineCount>(EM_GETLINECOUNT),
      vs::OnMessage<&CEdit::OnFirstVisible>(EM_GETFIRSTVISIBLELINE),
      vs::OnMessage<&CEdit::OnLineFromChar>(EM_LINEFROMCHAR),
      vs::OnMessage<&CEdit::OnLineIndex>(EM_LINEINDEX),
      vs::OnMessage<&CEdit::OnLineScroll>(EM_LINESCROLL),
      vs::OnMessage<&CEdit::OnScrollCaret>(EM_SCROLLCARET),
      vs::OnMessage<&CEdit::OnGetModify>(EM_GETMODIFY),
      vs::OnMessage<&CEdit::OnSetModify>(EM_SETMODIFY),
      vs::OnMessage<&CEdit::OnCanUndo>(EM_CANUNDO),
      vs::OnMessage<&CEdit::OnUndo>(EM_UNDO),
      vs::OnMessage<&CEdit::OnUndo>(WM_UNDO),
      vs::OnMessage<&CEdit::OnCut>(WM_CUT),
      vs::OnMessage<&CEdit::OnCopy>(WM_COPY),
      vs::OnMessage<&CEdit::OnPaste>(WM_PASTE),
      vs::OnMessage<&CEdit::OnClear>(WM_CLEAR),
      vs::OnSignal<&CEdit::OnStartComposition>(WM_IME_STARTCOMPOSITION),
      vs::OnMessage<&CEdit::OnComposition>(WM_IME_COMPOSITION),
      vs::OnSignal<&CEdit::OnEndComposition>(WM_IME_ENDCOMPOSITION),
  }, &CWnd::Map()};
  return map;
}

// --- Text and positions -----------------------------------------------------

int CEdit::ByteFromUnits(int units) const {
  // A negative count means the end of the text, which is how SetSel(0, -1) selects everything.
  if (units < 0) return static_cast<int>(text_.size());
  int i = 0, n = static_cast<int>(text_.size());
  while (i < n && units > 0) {
    // A count that ends inside a surrogate pair moves past the whole character: for a four-byte
    // character at the start, 1 and 2 units both give byte 4.
    units -= UnitsOfLead(static_cast<unsigned char>(text_[i]));
    ++i;
    while (i < n && IsContinuation(static_cast<unsigned char>(text_[i]))) ++i;
  }
  return i;
}

// The way back from ByteFromUnits: counts the characters that begin before the byte. In "éa", byte
// 3 gives 2 units, as é takes two bytes but one unit.
int CEdit::UnitsFromByte(int byte) const {
  int units = 0;
  for (int i = 0; i < byte && i < static_cast<int>(text_.size()); ++i) {
    unsigned char c = static_cast<unsigned char>(text_[i]);
    if (!IsContinuation(c)) units += UnitsOfLead(c);
  }
  return units;
}

// The caret lies before the anchor when a selection was extended backwards; callers get the two in
// text order.
std::pair<int, int> CEdit::Selection() const { return {std::min(anchor_, caret_), std::max(anchor_, caret_)}; }

// --- Layout -------------------------------------------------------------------

RECT CEdit::TextArea() const {
  RECT r;
  GetClientRect(&r);
  r.left += margin_left_;
  // Margins wider than the window leave an area of width zero, not a negative one.
  r.right = std::max(r.left, r.right - margin_right_);
  return r;
}

int CEdit::WrapWidth() const {
  // Zero stands for no wrapping. A field that wraps returns at least 1, so a very narrow window is
  // not mistaken for that case.
  if (!IsMultiLine() || (GetStyle() & ES_AUTOHSCROLL)) return 0;
  return std::max<int>(1, RectWidth(TextArea()));
}

// Splits the text without measuring it. "ab\n" gives two paragraphs, at 0 with length 2 and at 3
// with length 0, and an empty text gives one, so the table has at least one entry afterwards.
void CEdit::Relayout() const {
  if (layout_valid_) return;
  paragraphs_.clear();
  int start = 0;
  for (;;) {
    std::size_t end = text_.find('\n', static_cast<std::size_t>(start));
    int stop = end == std::string::npos ? static_cast<int>(text_.size()) : static_cast<int>(end);
    paragraphs_.push_back(Paragraph{start, stop - start, nullptr});
    if (end == std::string::npos) break;
    start = stop + 1;
  }
  layout_valid_ = true;
}

// Lays a paragraph out on first use and keeps the result. The reference lasts until that layout is
// reset or the table is rebuilt, so don't hold it across a change.
const vs::TextLayout& CEdit::LayoutOf(std::size_t p) const {
  Relayout();
  Paragraph& para = paragraphs_[p];
  if (!para.layout) {
    std::string shown = text_.substr(static_cast<std::size_t>(para.start), static_cast<std::size_t>(para.length));
    // A password shows one mark per byte, so offsets into the text stay
    // offsets into what is drawn.
    if (GetStyle() & ES_PASSWORD) shown.assign(shown.size(), '*');
    para.layout = std::make_unique<vs::TextLayout>(shown, GetFont(), WrapWidth());
  }
  return *para.layout;
}

// Finds the last paragraph that starts at or before the byte. A line feed belongs to the end of
// the paragraph before it: in "ab\ncd", byte 2 is paragraph 0 offset 2, and byte 3 is paragraph 1
// offset 0.
std::size_t CEdit::ParagraphOf(int byte, int* offset) const {
  Relayout();
  std::size_t p = 0;
  for (std::size_t i = 0; i < paragraphs_.size(); ++i)
    if (paragraphs_[i].start <= byte) p = i;
  if (offset) *offset = std::clamp(byte - paragraphs_[p].start, 0, paragraphs_[p].length);
  return p;
}

int CEdit::ParagraphStart(std::size_t p) const {
  Relayout();
  return paragraphs_[std::min(p, paragraphs_.size() - 1)].start;
}

int CEdit::LineHeight() const {
  if (line_height_ <= 0) line_height_ = vs::TextLayout("Ag", GetFont()).LineHeight(0);
  return line_height_;
}

// Counts lines after wrapping, so it lays out every paragraph; the first call after the table was
// dropped pays for the whole text.
int CEdit::TotalVisualLines() const {
  Relayout();
  int lines = 0;
  for (std::size_t p = 0; p < paragraphs_.size(); ++p) lines += LayoutOf(p).LineCount();
  return lines;
}

int CEdit::VisibleLines() const {
  RECT r;
  GetClientRect(&r);
  // Counts whole lines but at least one, so paging moves even in a field lower than a line.
  return std::max(1, static_cast<int>(RectHeight(r)) / std::max(1, LineHeight()));
}

int CEdit::GetLineCount() const { return IsMultiLine() ? TotalVisualLines() : 1; }

// A negative index asks for the caret's line. The result counts wrapped lines: those of the
// paragraphs before, plus the line within its own paragraph.
int CEdit::LineFromChar(int index) const {
  int byte = index < 0 ? caret_ : ByteFromUnits(index);
  int offset = 0;
  std::size_t p = ParagraphOf(byte, &offset);
  int line = 0;
  for (std::size_t i = 0; i < p; ++i) line += LayoutOf(i).LineCount();
  return line + LayoutOf(p).LineOf(offset);
}

int CEdit::LineIndex(int line) const {
  if (line < 0) line = LineFromChar(-1);
  Relayout();
  for (std::size_t p = 0; p < paragraphs_.size(); ++p) {
    int count = LayoutOf(p).LineCount();
    if (line < count) return UnitsFromByte(paragraphs_[p].start + LayoutOf(p).LineRange(line).first);
    line -= count;
  }
  return -1;
}

// Pixels of the lines above the first visible one.
int CEdit::ViewTop() const {
  int above = 0, skipped = 0;
  for (std::size_t p = 0; p < paragraphs_.size() && skipped < first_line_; ++p) {
    const vs::TextLayout& l = LayoutOf(p);
    // Paragraphs wholly above the view add their full height, and the one the view starts in adds
    // line by line. With counts 3 and 4 and first_line_ 5, that is the first paragraph plus two
    // lines.
    if (skipped + l.LineCount() <= first_line_) {
      above += l.Size().cy;
      skipped += l.LineCount();
      continue;
    }
    for (int i = 0; skipped < first_line_; ++i, ++skipped) above += l.LineHeight(i);
  }
  return above;
}

// The y of a paragraph's top relative to the first visible line's top.
int CEdit::ParagraphTop(std::size_t target) const {
  int y = 0;
  for (std::size_t p = 0; p < target; ++p) y += LayoutOf(p).Size().cy;
  return y - ViewTop();
}

// Alignment holds while the text is narrower than the area: 40 pixels of text in an area from 10
// to 110 start at 69 on the right or 40 centred. Wider text starts at the left edge, less
// scroll_x_, so that scrolling can reach all of it.
int CEdit::SingleLineX() const {
  RECT area = TextArea();
  int width = LayoutOf(0).Size().cx;
  DWORD align = GetStyle() & (ES_CENTER | ES_RIGHT);
  if (align == ES_RIGHT && width < RectWidth(area)) return area.right - width - 1;
  if (align == ES_CENTER && width < RectWidth(area)) return area.left + (RectWidth(area) - width) / 2;
  return area.left - scroll_x_;
}

int CEdit::SingleLineY() const {
  RECT client;
  GetClientRect(&client);
  return std::max<int>(0, (RectHeight(client) - LineHeight()) / 2);
}

RECT CEdit::CaretRect() const {
  RECT area = TextArea();
  int offset = 0;
  std::size_t p = ParagraphOf(caret_, &offset);
  // composition_cursor_ counts UTF-16 units but the layout wants bytes, so the part before the
  // cursor is converted back to UTF-8 and measured.
  if (!composition_.empty()) offset += static_cast<int>(vs::Utf16ToUtf8(vs::Utf8ToUtf16(composition_).substr(
                                           0, static_cast<std::size_t>(std::max(0, composition_cursor_)))).size());
  const vs::TextLayout& l = LayoutOf(p);
  RECT c = composition_.empty() ? l.CursorRect(offset) : [&] {
    // The cached layout holds only the text already entered, so the caret is measured on a
    // temporary one with the composition inserted.
    std::string shown = l.Text();
    int at = 0;
    ParagraphOf(caret_, &at);
    shown.insert(static_cast<std::size_t>(at), composition_);
    return vs::TextLayout(shown, GetFont(), WrapWidth()).CursorRect(offset);
  }();
  if (IsMultiLine()) return OffsetRectBy(c, area.left, area.top + ParagraphTop(p));
  return OffsetRectBy(c, SingleLineX(), SingleLineY());
}

int CEdit::HitByte(POINT point) const {
  if (!IsMultiLine()) return LayoutOf(0).IndexAt(point.x - SingleLineX(), 0);
  RECT area = TextArea();
  Relayout();
  // Turns the window position into pixels from the top of the whole text, so that scrolled-off
  // paragraphs count.
  int y = point.y - area.top + ViewTop();
  for (std::size_t p = 0; p < paragraphs_.size(); ++p) {
    int height = LayoutOf(p).Size().cy;
    // The last paragraph takes every point below it, and the clamp gives a point above the text to
    // the first line.
    if (y < height || p + 1 == paragraphs_.size())
      return paragraphs_[p].start + LayoutOf(p).IndexAt(point.x - area.left, std::clamp(y, 0, std::max(0, height - 1)));
    y -= height;
  }
  return static_cast<int>(text_.size());
}

int CEdit::MoveVertically(int byte, int lines) const {
  RECT now = CaretRect();
  // The remembered column, when there is one, lets the caret pass through short lines and come
  // back to its old x.
  int x = desired_x_ >= 0 ? desired_x_ : now.left;
  // Aims at the middle of the target row: with 16 pixel lines and the caret's top at 32, one line
  // down looks at y 56.
  POINT target{x, now.top + lines * LineHeight() + LineHeight() / 2};
  RECT area = TextArea();
  if (target.y < area.top - ViewTop()) return 0;
  return HitByte(target);
}

// --- Changes ----------------------------------------------------------------------

void CEdit::Remember() {
  // There is one level of undo, and each call overwrites it. It has to run before text_ or the
  // selection changes.
  if (!undo_) undo_ = std::make_unique<Snapshot>();
  *undo_ = Snapshot{text_, anchor_, caret_};
}

// Called after text_ has changed. one_paragraph promises that no line feed came or went, so the
// table is patched in place; otherwise it is rebuilt on next use. first must still be the index of
// the changed paragraph.
void CEdit::Changed(std::size_t first, bool one_paragraph) {
  bool whole = true;
  if (one_paragraph && layout_valid_ && first < paragraphs_.size()) {
    // Taken before the layout is reset below. A paragraph without a layout gives -1, which matches
    // no line count and so leads to a full repaint.
    int lines_before = paragraphs_[first].layout ? paragraphs_[first].layout->LineCount() : -1;
    // Only this paragraph's length and its followers' starts move.
    std::size_t next_newline = text_.find('\n', static_cast<std::size_t>(paragraphs_[first].start));
    int end = next_newline == std::string::npos ? static_cast<int>(text_.size()) : static_cast<int>(next_newline);
    // The growth of the paragraph, negative after a deletion: three bytes typed into it move the
    // start of each later paragraph by 3.
    int delta = end - paragraphs_[first].start - paragraphs_[first].length;
    paragraphs_[first].length = end - paragraphs_[first].start;
    paragraphs_[first].layout.reset();
    for (std::size_t p = first + 1; p < paragraphs_.size(); ++p) paragraphs_[p].start += delta;
    // A change that keeps the paragraph's lines repaints only its band.
    if (IsMultiLine() && LayoutOf(first).LineCount() == lines_before) {
      RECT client;
      GetClientRect(&client);
      int top = TextArea().top + ParagraphTop(first);
      RECT band{client.left, top, client.right, top + LayoutOf(first).Size().cy};
      InvalidateRect(&band, FALSE);
      whole = false;
    }
  } else {
    layout_valid_ = false;
  }
  modified_ = true;
  if (whole) Invalidate(FALSE);
  UpdateScrollBar();
  // Text, caret and paragraph table agree by now, so a parent's handler can read the field.
  Notify(EN_UPDATE);
  Notify(EN_CHANGE);
}

void CEdit::Insert(const std::string& raw, bool typed) {
  if (GetStyle() & ES_READONLY) return;
  std::string text = Normalised(raw, IsMultiLine());
  if (GetStyle() & ES_NUMBER) {
    // Keeps the digits of a mixed paste: "a1b2" becomes "12".
    std::erase_if(text, [](char c) { return c < '0' || c > '9'; });
    if (text.empty() && !raw.empty()) return;  // a refused character leaves the selection alone
  }
  auto [from, to] = Selection();
  // Keep to the limit, cutting at a character boundary.
  long long room = static_cast<long long>(limit_) - UnitsFromByte(static_cast<int>(text_.size())) +
                   (UnitsFromByte(to) - UnitsFromByte(from));
  // The limit counts UTF-16 units, and room includes what the replaced selection frees: a limit of
  // 10, 9 units present and 2 of them selected leave room for 3.
  std::u16string units = vs::Utf8ToUtf16(text);
  bool cut = static_cast<long long>(units.size()) > room;
  if (cut) {
    // room can be negative, since WM_SETTEXT and ReplaceSel may leave more text than the limit
    // allows.
    units.resize(static_cast<std::size_t>(std::max(0LL, room)));
    // If the cut fell between the halves of a surrogate pair, the first half is dropped too.
    if (!units.empty() && units.back() >= 0xD800 && units.back() <= 0xDBFF) units.pop_back();
    text = vs::Utf16ToUtf8(units);
  }
  // With nothing to put in and nothing to replace, the undo snapshot stays as it was. Empty text
  // over a selection goes on and deletes it.
  if (text.empty() && from == to) {
    if (cut) Notify(EN_MAXTEXT);
    return;
  }
  Remember();
  int offset = 0;
  // Looked up while text_ is still the old text, because the lookup may rebuild the table from it;
  // that also gives Changed a valid table to patch.
  std::size_t first = ParagraphOf(from, &offset);
  bool one = text.find('\n') == std::string::npos &&
             text_.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)).find('\n') == std::string::npos;
  text_.replace(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from), text);
  anchor_ = caret_ = from + static_cast<int>(text.size());
  desired_x_ = -1;
  Changed(first, one);
  ScrollCaretIntoView();
  RestartBlink();
  // Sent after the part that did fit has gone in.
  if (cut) Notify(EN_MAXTEXT);
}

void CEdit::Erase(int from, int to) {
  // An empty range leaves early, so Delete at the end of the text neither costs the undo step nor
  // notifies the parent.
  if ((GetStyle() & ES_READONLY) || from >= to) return;
  Remember();
  std::size_t first = ParagraphOf(from, nullptr);
  // Deleting a line feed joins paragraphs, and the table then has to be rebuilt.
  bool one = text_.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)).find('\n') == std::string::npos;
  text_.erase(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
  anchor_ = caret_ = from;
  desired_x_ = -1;
  Changed(first, one);
  ScrollCaretIntoView();
  RestartBlink();
}

// Moves the caret for mouse and keys alike; with extend the anchor stays put, so the selection
// grows or shrinks from there.
void CEdit::SetCaret(int byte, bool extend) {
  caret_ = std::clamp(byte, 0, static_cast<int>(text_.size()));
  if (!extend) anchor_ = caret_;
  Invalidate(FALSE);
  ScrollCaretIntoView();
  RestartBlink();
}

void CEdit::Notify(UINT code) { vs::NotifyParentCommand(this, code); }

// --- Scrolling ----------------------------------------------------------------

void CEdit::SetFirstLine(int line) {
  // The furthest the view may go while still full: 50 lines with 20 visible give 30. Text shorter
  // than the view stays at 0.
  int last = std::max(0, TotalVisualLines() - VisibleLines());
  line = std::clamp(line, 0, last);
  // Without this, a call that changes nothing would still repaint and send EN_VSCROLL.
  if (line == first_line_) return;
  first_line_ = line;
  Invalidate(FALSE);
  UpdateScrollBar();
  Notify(EN_VSCROLL);
}

void CEdit::ScrollCaretIntoView() {
  if (IsMultiLine()) {
    int line = LineFromChar(-1);
    if (line < first_line_) SetFirstLine(line);
    else if (line >= first_line_ + VisibleLines()) SetFirstLine(line - VisibleLines() + 1);
    UpdateInputMethod();
    return;
  }
  RECT area = TextArea();
  int offset = 0;
  ParagraphOf(caret_, &offset);
  int x = LayoutOf(0).CursorRect(offset).left;
  int width = LayoutOf(0).Size().cx;
  int old = scroll_x_;
  // Text that fits is not scrolled. Otherwise scroll_x_ moves just far enough: in an area 100
  // wide, a caret at 130 gives 31 and stands in the last column, 99.
  if (width < RectWidth(area)) scroll_x_ = 0;
  else if (x - scroll_x_ < 0) scroll_x_ = x;
  else if (x - scroll_x_ >= RectWidth(area)) scroll_x_ = x - RectWidth(area) + 1;
  if (old != scroll_x_) {
    Invalidate(FALSE);
    Notify(EN_HSCROLL);
  }
  UpdateInputMethod();
}

void CEdit::UpdateScrollBar() {
  if (!IsMultiLine() || !(GetStyle() & WS_VSCROLL)) return;
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS};
  si.nMin = 0;
  // nMax is the last line's index, not the count. With 50 lines and a page of 20 the thumb stops
  // at 49 - 20 + 1 = 30, the same limit as in SetFirstLine.
  si.nMax = std::max(0, TotalVisualLines() - 1);
  si.nPage = static_cast<UINT>(VisibleLines());
  si.nPos = first_line_;
  ::SetScrollInfo(m_hWnd, SB_VERT, &si, TRUE);
}

void CEdit::LineScroll(int lines, int) {
  if (IsMultiLine()) SetFirstLine(first_line_ + lines);
}

// --- Clipboard and undo -------------------------------------------------------------

void CEdit::Copy() {
  auto [from, to] = Selection();
  // An empty selection leaves the clipboard as it was, and text from a password field is not put
  // there.
  if (from < to && !(GetStyle() & ES_PASSWORD))
    vs::SetClipboardText(text_.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)));
}

void CEdit::Cut() {
  if (GetStyle() & ES_READONLY) return;
  Copy();
  Clear();
}

void CEdit::Clear() {
  auto [from, to] = Selection();
  Erase(from, to);
}

void CEdit::Paste() { Insert(vs::GetClipboardText(), false); }

BOOL CEdit::Undo() {
  if (!undo_ || (GetStyle() & ES_READONLY)) return FALSE;
  // The present state changes places with the snapshot, so a second Undo brings back what the
  // first took away.
  Snapshot now{text_, anchor_, caret_};
  text_ = undo_->text;
  anchor_ = undo_->anchor;
  caret_ = undo_->caret;
  *undo_ = now;
  // The two texts may differ anywhere, so the whole table is rebuilt.
  Changed(0, false);
  ScrollCaretIntoView();
  return TRUE;
}

// --- Public operations ---------------------------------------------------------------

void CEdit::SetSel(int start, int end, BOOL no_scroll) {
  // A negative start drops the selection and leaves the caret where it is.
  if (start < 0) {
    anchor_ = caret_;
  } else {
    anchor_ = ByteFromUnits(start);
    caret_ = ByteFromUnits(end);
    // A reversed range is put in order: SetSel(5, 2) ends with the anchor at 2 and the caret at 5.
    // An end of -1 is left out because it means the end of the text.
    if (end >= 0 && end < start) std::swap(anchor_, caret_);
  }
  desired_x_ = -1;
  Invalidate(FALSE);
  if (!no_scroll) ScrollCaretIntoView();
}

void CEdit::GetSel(int& start, int& end) const {
  auto [from, to] = Selection();
  start = UnitsFromByte(from);
  end = UnitsFromByte(to);
}

// Goes through Insert, so a read-only field still refuses the text and a number field still drops
// all but digits.
void CEdit::ReplaceSel(const std::string& text, BOOL) {
  UINT limit = limit_;
  limit_ = 0x7FFFFFFE;  // replacing by program is not held to the typing limit
  Insert(text, false);
  limit_ = limit;
}

void CEdit::SetLimitText(UINT max) { limit_ = max == 0 ? 0x7FFFFFFE : max; }

BOOL CEdit::SetReadOnly(BOOL read_only) {
  ModifyStyle(read_only ? 0 : ES_READONLY, read_only ? ES_READONLY : 0);
  // A focused field turns text input on or off at once, without waiting for the next focus change.
  UpdateInputMethod();
  Invalidate();
  return TRUE;
}

void CEdit::SetMargins(UINT left, UINT right) {
  margin_left_ = static_cast<int>(left);
  margin_right_ = static_cast<int>(right);
  // The margins set the width that text wraps at, so the layouts have to be made again.
  layout_valid_ = false;
  Invalidate();
}

COLORREF CEdit::BackgroundColour() const {
  return (GetStyle() & ES_READONLY) || !IsWindowEnabled() ? kReadOnlyFace : kFace;
}

COLORREF CEdit::TextColour() const { return IsWindowEnabled() ? kText : vs::palette::kGrayText; }

// --- Painting -------------------------------------------------------------------------

BOOL CEdit::OnErase(CDC* dc) {
  RECT r;
  GetClientRect(&r);
  if (dc) dc->FillSolidRect(r, BackgroundColour());
  return TRUE;
}

void CEdit::OnPaint(CDC& dc) {
  RECT client, area = TextArea();
  GetClientRect(&client);
  dc.FillSolidRect(client, BackgroundColour());
  dc.IntersectClipRect(IsMultiLine() ? area : RECT{area.left, client.top, area.right, client.bottom});
  if (IsRectEmpty(dc.GetClipBox())) return;
  bool focused = GetFocus() == m_hWnd;
  bool show_selection = focused || (GetStyle() & ES_NOHIDESEL);
  auto [from, to] = Selection();
  Relayout();
  int top = IsMultiLine() ? area.top - ViewTop() : SingleLineY();
  // Only the paragraphs the repaint reaches are drawn.
  RECT reach = IntersectRects(client, dc.GetClipBox());
  for (std::size_t p = 0; p < paragraphs_.size(); top += LayoutOf(p).Size().cy, ++p) {
    const vs::TextLayout& layout = LayoutOf(p);
    // Skipping still runs the loop's step, which adds this paragraph's height to top.
    if (top + layout.Size().cy < reach.top) continue;
    if (top > reach.bottom) break;
    int x = IsMultiLine() ? area.left : SingleLineX();
    int start = paragraphs_[p].start;
    // Turns the selection into offsets within the paragraph: bytes 2 to 8 against a paragraph
    // starting at 5 give 0 to 3. A paragraph outside the selection gets two equal ends and so no
    // highlight.
    int sel_from = show_selection ? std::clamp(from - start, 0, paragraphs_[p].length) : 0;
    int sel_to = show_selection ? std::clamp(to - start, 0, paragraphs_[p].length) : 0;
    int at = 0;
    // The call also fills at with the caret's offset, where the composition is inserted below.
    if (!composition_.empty() && ParagraphOf(caret_, &at) == p) {
      // The composition shows underlined where it will go.
      std::string shown = layout.Text();
      shown.insert(static_cast<std::size_t>(at), composition_);
      vs::TextLayout composed(shown, GetFont(), WrapWidth());
      composed.SetUnderline(at, at + static_cast<int>(composition_.size()));
      composed.Draw(dc, x, top, TextColour());
    } else {
      layout.Draw(dc, x, top, TextColour(), sel_from, sel_to, kSelectionText, kSelectionBack);
    }
  }
  if (focused && caret_on_) {
    RECT caret = CaretRect();
    dc.FillSolidRect(caret, TextColour());
  }
}

// --- Input -------------------------------------------------------------------------

void CEdit::OnButtonDown(UINT, POINT point) {
  if (GetFocus() != m_hWnd) SetFocus();
  // With the capture held, a drag keeps extending the selection after the pointer leaves the
  // field.
  SetCapture();
  selecting_ = true;
  desired_x_ = -1;
  SetCaret(HitByte(point), Shift());
}

void CEdit::OnDoubleClick(UINT, POINT point) {
  int byte = HitByte(point);
  int offset = 0;
  std::size_t p = ParagraphOf(byte, &offset);
  const vs::TextLayout& l = LayoutOf(p);
  // The anchor goes to the start of the word and the caret to its end, so Shift with an arrow key
  // then extends from the word's end.
  anchor_ = paragraphs_[p].start + l.WordStart(offset);
  caret_ = paragraphs_[p].start + l.WordEnd(offset);
  Invalidate(FALSE);
  ScrollCaretIntoView();
}

void CEdit::OnMouseMove(UINT, POINT point) {
  if (selecting_ && GetCapture() == m_hWnd) SetCaret(HitByte(point), true);
}

void CEdit::OnButtonUp(UINT, POINT) {
  selecting_ = false;
  if (GetCapture() == m_hWnd) ReleaseCapture();
}

// Covers a capture taken by another window, when no button-up arrives here to end the drag.
void CEdit::OnCaptureChanged(HWND) { selecting_ = false; }

bool CEdit::OnKeyDown(UINT vk, UINT, UINT) {
  bool shift = Shift(), ctrl = Ctrl();
  auto [from, to] = Selection();
  int offset = 0;
  std::size_t p = ParagraphOf(caret_, &offset);
  const vs::TextLayout& layout = LayoutOf(p);
  int start = paragraphs_[p].start;
  auto move = [&](int target) {
    // Moves by line or page keep the remembered column; any other move forgets it.
    if (vk != VK_UP && vk != VK_DOWN && vk != VK_PRIOR && vk != VK_NEXT) desired_x_ = -1;
    SetCaret(target, shift);
  };
  // With one line there is nowhere to go up or down, so these keys act as Left and Right.
  bool vertical_single = !IsMultiLine() && (vk == VK_UP || vk == VK_DOWN);
  if (vk == VK_LEFT || (vertical_single && vk == VK_UP)) {
    // Without Shift the arrow collapses the selection to its near end and goes no further.
    if (from != to && !shift) return move(from), true;
    if (ctrl) {
      int word = start + layout.WordStart(offset);
      // Already at the start of a word, so the word before is wanted. It is looked up from the
      // previous byte, which may lie in the paragraph above.
      if (word == caret_ && caret_ > 0) {
        int before = 0;
        std::size_t q = ParagraphOf(caret_ - 1, &before);
        word = paragraphs_[q].start + LayoutOf(q).WordStart(before);
      }
      return move(word), true;
    }
    // At the start of a paragraph the step goes back over the line feed, a single byte; elsewhere
    // the layout decides how far one character is.
    return move(offset == 0 ? std::max(0, caret_ - 1) : start + layout.MoveCursor(offset, -1)), true;
  }
  if (vk == VK_RIGHT || (vertical_single && vk == VK_DOWN)) {
    if (from != to && !shift) return move(to), true;
    if (ctrl) return move(start + layout.WordEnd(std::min(offset + 1, paragraphs_[p].length))), true;
    return move(offset == paragraphs_[p].length ? std::min<int>(text_.size(), caret_ + 1)
                                                : start + layout.MoveCursor(offset, 1)),
           true;
  }
  if (vk == VK_UP || vk == VK_DOWN || vk == VK_PRIOR || vk == VK_NEXT) {
    int lines = vk == VK_UP ? -1 : vk == VK_DOWN ? 1 : vk == VK_PRIOR ? -VisibleLines() : VisibleLines();
    // The first vertical move records the column and later ones reuse it.
    if (desired_x_ < 0) desired_x_ = CaretRect().left;
    // The view scrolls first; CaretRect and HitByte both allow for the new position, so the target
    // is still one page away in the text.
    if (vk == VK_PRIOR || vk == VK_NEXT) SetFirstLine(first_line_ + lines);
    int target = MoveVertically(caret_, lines);
    // Down on the last line goes to the end of the text.
    if (vk == VK_DOWN && LineFromChar(-1) == GetLineCount() - 1) target = static_cast<int>(text_.size());
    return move(target), true;
  }
  if (vk == VK_HOME) return move(ctrl ? 0 : start + layout.LineRange(layout.LineOf(offset)).first), true;
  if (vk == VK_END) {
    if (ctrl) return move(static_cast<int>(text_.size())), true;
    auto [first, end] = layout.LineRange(layout.LineOf(offset));
    // A wrapped line ends before the space it broke at.
    int stop = end < paragraphs_[p].length && end > first && layout.Text()[static_cast<std::size_t>(end - 1)] == ' ' ? end - 1 : end;
    return move(start + stop), true;
  }
  if (vk == VK_DELETE) {
    if (shift) return Cut(), true;
    if (from != to) return Erase(from, to), true;
    // At the end of a paragraph this takes the line feed, joining the next paragraph on.
    int next = offset == paragraphs_[p].length ? caret_ + 1 : start + layout.MoveCursor(offset, 1);
    return Erase(caret_, std::min<int>(next, text_.size())), true;
  }
  if (vk == VK_INSERT) {
    if (ctrl) return Copy(), true;
    if (shift) return Paste(), true;
  }
  return false;
}

bool CEdit::OnChar(UINT ch, UINT, UINT) {
  static char16_t high = 0;
  switch (ch) {
    case 1: SetSel(0, -1); return true;                  // Ctrl+A
    case 3: Copy(); return true;                         // Ctrl+C
    case 22: Paste(); return true;                       // Ctrl+V
    case 24: Cut(); return true;                         // Ctrl+X
    case 26: Undo(); return true;                        // Ctrl+Z
    case VK_BACK: {
      auto [from, to] = Selection();
      if (from != to) return Erase(from, to), true;
      if (caret_ == 0) return true;
      int offset = 0;
      std::size_t p = ParagraphOf(caret_, &offset);
      // At the start of a paragraph Backspace removes the line feed before it, a single byte.
      int previous = offset == 0 ? caret_ - 1 : paragraphs_[p].start + LayoutOf(p).MoveCursor(offset, -1);
      Erase(previous, caret_);
      return true;
    }
    case VK_RETURN:
      // A single-line field uses up Enter without inserting anything.
      if (IsMultiLine()) Insert("\n", true);
      return true;
    default:
      break;
  }
  // Control characters not handled above are used up here and don't reach the text.
  if (ch < 0x20 || ch == 0x7F) return true;
  if (ch >= 0xD800 && ch <= 0xDBFF) {
    // A character above U+FFFF comes as two messages: U+1F600 arrives as 0xD83D, kept here, then
    // 0xDE00, and the pair is inserted as one.
    high = static_cast<char16_t>(ch);  // the second half follows
    return true;
  }
  std::u16string units;
  if (ch >= 0xDC00 && ch <= 0xDFFF) {
    if (!high) return true;
    units = {high, static_cast<char16_t>(ch)};
  } else {
    units = {static_cast<char16_t>(ch)};
  }
  high = 0;
  Insert(vs::Utf16ToUtf8(units), true);
  return true;
}

void CEdit::OnSetFocus(HWND) {
  RestartBlink();
  Invalidate(FALSE);
  UpdateInputMethod();
  Notify(EN_SETFOCUS);
}

void CEdit::OnKillFocus(HWND) {
  KillTimer(kBlinkTimer);
  caret_on_ = false;
  // A composition not yet finished is dropped along with the focus.
  composition_.clear();
  selecting_ = false;
  if (vs::Backend* b = vs::CurrentBackend()) b->StopTextInput();
  Invalidate(FALSE);
  Notify(EN_KILLFOCUS);
}

void CEdit::RestartBlink() {
  if (GetFocus() != m_hWnd) return;
  caret_on_ = true;
  // Setting the same timer again restarts its interval, so the caret stays lit for a full period
  // after each edit or move.
  SetTimer(kBlinkTimer, kBlinkMs);
}

void CEdit::OnTimer(UINT_PTR id) {
  if (id != kBlinkTimer) return;
  caret_on_ = !caret_on_;
  RECT caret = CaretRect();
  InvalidateRect(&caret, FALSE);
}

void CEdit::UpdateInputMethod() {
  vs::Backend* b = vs::CurrentBackend();
  // Only the focused field may steer text input, as the backend serves one at a time through this
  // call.
  if (!b || GetFocus() != m_hWnd) return;
  if (GetStyle() & ES_READONLY) {
    b->StopTextInput();
    return;
  }
  RECT caret = CaretRect();
  // The backend is given the caret in screen coordinates.
  ClientToScreen(&caret);
  b->StartTextInput(caret);
}

void CEdit::OnSize(UINT, int, int) {
  layout_valid_ = false;
  // Passing the same line clamps it again: a taller window or fewer wrapped lines can leave the
  // old first line too far down.
  SetFirstLine(first_line_);
  UpdateScrollBar();
  Invalidate(FALSE);
}

void CEdit::OnVScroll(UINT code, UINT, HWND) {
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL};
  ::GetScrollInfo(m_hWnd, SB_VERT, &si);
  int line = first_line_;
  if (code == SB_LINEUP) line -= 1;
  else if (code == SB_LINEDOWN) line += 1;
  else if (code == SB_PAGEUP) line -= VisibleLines();
  else if (code == SB_PAGEDOWN) line += VisibleLines();
  else if (code == SB_THUMBTRACK || code == SB_THUMBPOSITION) line = si.nTrackPos;
  else if (code == SB_TOP) line = 0;
  else if (code == SB_BOTTOM) line = TotalVisualLines();
  SetFirstLine(line);
}

void CEdit::OnMouseWheel(UINT, short delta, POINT) {
  // One wheel notch is 120 and moves three lines; turning towards the user gives -120 and so adds
  // 3.
  if (IsMultiLine()) SetFirstLine(first_line_ - 3 * delta / 120);
}

LRESULT CEdit::OnGetDlgCode(WPARAM key, LPARAM) {
  LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
  // Enter is a line break only with the want-return style; Ctrl+Enter
  // always is one, so a dialog's default button stays on Enter.
  if (IsMultiLine() && key == VK_RETURN && ((GetStyle() & ES_WANTRETURN) || Ctrl())) code |= DLGC_WANTALLKEYS;
  return code;
}

LRESULT CEdit::OnSetText(WPARAM, LPARAM lparam) {
  // Text set this way is not held to the typing limit or the read-only style. It starts afresh: no
  // undo step, not modified, caret and view at the top.
  text_ = Normalised(lparam ? reinterpret_cast<const char*>(lparam) : "", IsMultiLine());
  anchor_ = caret_ = 0;
  first_line_ = scroll_x_ = 0;
  undo_.reset();
  composition_.clear();
  layout_valid_ = false;
  modified_ = false;
  Invalidate(FALSE);
  UpdateScrollBar();
  Notify(EN_UPDATE);
  Notify(EN_CHANGE);
  return TRUE;
}

// out is the address of a std::string, and the result is its length in bytes.
LRESULT CEdit::OnGetText(WPARAM, LPARAM out) {
  if (!out) return 0;
  *reinterpret_cast<std::string*>(out) = text_;
  return static_cast<LRESULT>(text_.size());
}

int CEdit::OnCreate() {
  // The text the window was created with.
  std::string initial;
  // Asks the default handler, which has the creation text; this class's own WM_GETTEXT would
  // answer with text_, still empty here.
  DefWindowProc(WM_GETTEXT, 0, reinterpret_cast<LPARAM>(&initial));
  text_ = Normalised(initial, IsMultiLine());
  layout_valid_ = false;
  return 0;
}

LRESULT CEdit::OnGetSel(WPARAM start, LPARAM end) {
  int s = 0, e = 0;
  GetSel(s, e);
  if (start) *reinterpret_cast<DWORD*>(start) = static_cast<DWORD>(s);
  if (end) *reinterpret_cast<DWORD*>(end) = static_cast<DWORD>(e);
  // The packed result holds 16 bits for each end and stops at 65535; the two pointers receive the
  // full values.
  return MAKELPARAM(std::min(s, 0xFFFF), std::min(e, 0xFFFF));
}

LRESULT CEdit::OnSetSel(WPARAM start, LPARAM end) {
  // The message doesn't scroll; a sender that wants the caret in view follows it with
  // EM_SCROLLCARET.
  SetSel(static_cast<int>(static_cast<std::intptr_t>(start)), static_cast<int>(end), TRUE);
  return 0;
}

LRESULT CEdit::OnReplaceSel(WPARAM can_undo, LPARAM text) {
  ReplaceSel(text ? reinterpret_cast<const char*>(text) : "", static_cast<BOOL>(can_undo));
  return 0;
}

LRESULT CEdit::OnLimitText(WPARAM max, LPARAM) {
  SetLimitText(static_cast<UINT>(max));
  return 0;
}

LRESULT CEdit::OnSetMargins(WPARAM which, LPARAM sizes) {
  // A side whose flag is not set keeps its present margin.
  SetMargins((which & EC_LEFTMARGIN) ? LOWORD(static_cast<std::uintptr_t>(sizes)) : margin_left_,
             (which & EC_RIGHTMARGIN) ? HIWORD(static_cast<std::uintptr_t>(sizes)) : margin_right_);
  return 0;
}

LRESULT CEdit::OnLineScroll(WPARAM chars, LPARAM lines) {
  LineScroll(static_cast<int>(lines), static_cast<int>(chars));
  return TRUE;
}

LRESULT CEdit::OnScrollCaret(WPARAM, LPARAM) {
  ScrollCaretIntoView();
  return TRUE;
}

void CEdit::OnStartComposition() { composition_.clear(); }

void CEdit::OnComposition(WPARAM, LPARAM parts) {
  if (GetStyle() & ES_READONLY) return;
  int cursor = 0;
  // The composition is kept apart from text_, so until it is entered it affects neither WM_GETTEXT
  // nor undo.
  composition_ = (parts & GCS_COMPSTR) ? vs::GetCompositionText(m_hWnd, &cursor) : std::string();
  // A negative cursor is taken as the end of the composition, counted in UTF-16 units.
  composition_cursor_ = cursor < 0 ? static_cast<int>(vs::Utf8ToUtf16(composition_).size()) : cursor;
  Invalidate(FALSE);
  UpdateInputMethod();
}

void CEdit::OnEndComposition() {
  composition_.clear();
  Invalidate(FALSE);
}
