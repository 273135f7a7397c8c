// The edit control (class "EDIT"): one line, or several (ES_MULTILINE),
// with a caret, a selection made with the mouse (click, drag, Shift+click,
// double click for a word) and the keys (arrows, Home/End, Page keys, each
// with Shift; Ctrl moves by words and to the ends), the clipboard (Ctrl+C,
// Ctrl+X, Ctrl+V, Ctrl+Insert, Shift+Insert, Shift+Delete), one step of undo,
// a text limit, digits only (ES_NUMBER), read-only, alignment of single
// lines (ES_RIGHT, ES_CENTER), margins, and text from input methods: the
// composition shows underlined at the caret and its result is typed in.
//
// Positions (selection, limits, line starts) count UTF-16 units, as the
// platform's edit messages do; inside, the text is UTF-8 with "\n" between
// lines ("\r\n" given to it becomes "\n").
//
// Notices to the parent (WM_COMMAND, reflected first): EN_SETFOCUS,
// EN_KILLFOCUS, EN_CHANGE after each change, EN_MAXTEXT when typing hit the
// limit, EN_VSCROLL / EN_HSCROLL whenever the view scrolls. A multi-line
// edit with WS_VSCROLL keeps its own bar in step.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "gfx/text_layout.h"
#include "win/message_map.h"
#include "win/scroll_info.h"
#include "win/wnd.h"

constexpr DWORD ES_LEFT = 0x0, ES_CENTER = 0x1, ES_RIGHT = 0x2, ES_MULTILINE = 0x4, ES_PASSWORD = 0x20,
                ES_AUTOVSCROLL = 0x40, ES_AUTOHSCROLL = 0x80, ES_NOHIDESEL = 0x100, ES_READONLY = 0x800,
                ES_WANTRETURN = 0x1000, ES_NUMBER = 0x2000;
constexpr UINT EM_GETSEL = 0x00B0, EM_SETSEL = 0x00B1, EM_LINESCROLL = 0x00B6, EM_SCROLLCARET = 0x00B7,
               EM_GETMODIFY = 0x00B8, EM_SETMODIFY = 0x00B9, EM_GETLINECOUNT = 0x00BA, EM_LINEINDEX = 0x00BB,
               EM_LINELENGTH = 0x00C1, EM_REPLACESEL = 0x00C2, EM_GETLINE = 0x00C4, EM_LIMITTEXT = 0x00C5,
               EM_SETLIMITTEXT = 0x00C5, EM_CANUNDO = 0x00C6, EM_UNDO = 0x00C7, EM_LINEFROMCHAR = 0x00C9,
               EM_GETFIRSTVISIBLELINE = 0x00CE, EM_SETREADONLY = 0x00CF, EM_SETMARGINS = 0x00D3,
               EM_GETLIMITTEXT = 0x00D5;
constexpr UINT WM_CUT = 0x0300, WM_COPY = 0x0301, WM_PASTE = 0x0302, WM_CLEAR = 0x0303, WM_UNDO = 0x0304;
constexpr UINT EN_SETFOCUS = 0x0100, EN_KILLFOCUS = 0x0200, EN_CHANGE = 0x0300, EN_UPDATE = 0x0400,
               EN_MAXTEXT = 0x0501, EN_HSCROLL = 0x0601, EN_VSCROLL = 0x0602;
constexpr WPARAM EC_LEFTMARGIN = 0x1, EC_RIGHTMARGIN = 0x2;

class CEdit : public CWnd {
 public:
  static constexpr UINT kDefaultLimit = 32767;
  static constexpr UINT_PTR kBlinkTimer = 0xEDC0;
  static constexpr UINT kBlinkMs = 530;

  CEdit();
  ~CEdit() override;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  // A template's edit taken over keeps the template's text.
  void PreSubclassWindow() override { OnCreate(); }

  // Selection in UTF-16 units; end -1 is the end of the text; start -1
  // removes the selection (the caret stays).
  void SetSel(int start, int end, BOOL no_scroll = FALSE);
  void GetSel(int& start, int& end) const;
  void ReplaceSel(const std::string& text, BOOL can_undo = FALSE);
  void SetLimitText(UINT max);
  UINT GetLimitText() const { return limit_; }
  BOOL SetReadOnly(BOOL read_only = TRUE);
  void SetMargins(UINT left, UINT right);
  int GetLineCount() const;
  int GetFirstVisibleLine() const { return first_line_; }
  int LineFromChar(int index = -1) const;
  int LineIndex(int line = -1) const;
  void LineScroll(int lines, int chars = 0);
  void Cut();
  void Copy();
  void Paste();
  void Clear();
  BOOL Undo();
  BOOL CanUndo() const { return undo_ != nullptr; }
  BOOL GetModify() const { return modified_; }
  // The text in UTF-8 (also GetWindowText).
  std::string Text() const { return text_; }
  bool IsMultiLine() const { return (GetStyle() & ES_MULTILINE) != 0; }
  // Visible lines of the client area.
  int VisibleLines() const;
  // The caret's rectangle in client coordinates.
  RECT CaretRect() const;
  bool CaretShown() const { return caret_on_; }

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CEdit>& Map();

 protected:
  // Colours a derived edit may choose (the skinned colour edit does).
  virtual COLORREF BackgroundColour() const;
  virtual COLORREF TextColour() const;
  // Called after the text changed and after the view scrolled.
  void Notify(UINT code);
  void ScrollCaretIntoView();

 private:
  struct Paragraph;
  struct Snapshot;
  // Layout.
  void Relayout() const;
  const vs::TextLayout& LayoutOf(std::size_t paragraph) const;
  std::size_t ParagraphOf(int byte, int* offset) const;
  int ParagraphStart(std::size_t paragraph) const;
  int ParagraphTop(std::size_t paragraph) const;
  int ViewTop() const;
  int SingleLineX() const;
  int SingleLineY() const;
  int LineHeight() const;
  int WrapWidth() const;
  RECT TextArea() const;
  int TotalVisualLines() const;
  // Model.
  int ByteFromUnits(int units) const;
  int UnitsFromByte(int byte) const;
  void SetCaret(int byte, bool extend);
  void Insert(const std::string& text, bool typed);
  void Erase(int from, int to);
  void Changed(std::size_t first_paragraph, bool one_paragraph);
  void Remember();
  int HitByte(POINT client) const;
  int MoveVertically(int byte, int lines) const;
  std::pair<int, int> Selection() const;
  void UpdateScrollBar();
  void SetFirstLine(int line);
  void RestartBlink();
  void UpdateInputMethod();

  // Messages.
  void OnPaint(CDC& dc);
  BOOL OnErase(CDC* dc);
  void OnButtonDown(UINT flags, POINT point);
  void OnDoubleClick(UINT flags, POINT point);
  void OnMouseMove(UINT flags, POINT point);
  void OnButtonUp(UINT flags, POINT point);
  void OnCaptureChanged(HWND);
  bool OnKeyDown(UINT vk, UINT repeat, UINT flags);
  bool OnChar(UINT ch, UINT repeat, UINT flags);
  void OnSetFocus(HWND);
  void OnKillFocus(HWND);
  void OnTimer(UINT_PTR id);
  void OnSize(UINT, int, int);
  void OnVScroll(UINT code, UINT position, HWND bar);
  void OnMouseWheel(UINT flags, short delta, POINT);
  LRESULT OnGetDlgCode(WPARAM, LPARAM);
  LRESULT OnSetText(WPARAM, LPARAM text);
  LRESULT OnGetText(WPARAM, LPARAM out);
  int OnCreate();
  LRESULT OnGetSel(WPARAM start, LPARAM end);
  LRESULT OnSetSel(WPARAM start, LPARAM end);
  LRESULT OnReplaceSel(WPARAM can_undo, LPARAM text);
  LRESULT OnLimitText(WPARAM max, LPARAM);
  LRESULT OnGetLimit(WPARAM, LPARAM) { return limit_; }
  LRESULT OnSetReadOnly(WPARAM read_only, LPARAM) { return SetReadOnly(static_cast<BOOL>(read_only)); }
  LRESULT OnSetMargins(WPARAM which, LPARAM sizes);
  LRESULT OnLineCount(WPARAM, LPARAM) { return GetLineCount(); }
  LRESULT OnFirstVisible(WPARAM, LPARAM) { return first_line_; }
  LRESULT OnLineFromChar(WPARAM index, LPARAM) { return LineFromChar(static_cast<int>(index)); }
  LRESULT OnLineIndex(WPARAM line, LPARAM) { return LineIndex(static_cast<int>(line)); }
  LRESULT OnLineScroll(WPARAM chars, LPARAM lines);
  LRESULT OnScrollCaret(WPARAM, LPARAM);
  LRESULT OnGetModify(WPARAM, LPARAM) { return modified_; }
  LRESULT OnSetModify(WPARAM m, LPARAM) { return modified_ = m != 0, 0; }
  LRESULT OnCanUndo(WPARAM, LPARAM) { return CanUndo(); }
  LRESULT OnUndo(WPARAM, LPARAM) { return Undo(); }
  void OnCut(WPARAM, LPARAM) { Cut(); }
  void OnCopy(WPARAM, LPARAM) { Copy(); }
  void OnPaste(WPARAM, LPARAM) { Paste(); }
  void OnClear(WPARAM, LPARAM) { Clear(); }
  void OnStartComposition();
  void OnComposition(WPARAM, LPARAM parts);
  void OnEndComposition();

  std::string text_;
  int anchor_ = 0, caret_ = 0;  // bytes
  UINT limit_ = kDefaultLimit;
  int margin_left_ = 1, margin_right_ = 1;
  int first_line_ = 0;   // first visible line (multi-line)
  int scroll_x_ = 0;     // pixels scrolled to the left (single line)
  bool modified_ = false;
  bool caret_on_ = false;
  bool selecting_ = false;
  int desired_x_ = -1;   // x the caret keeps while moving up and down
  std::string composition_;
  int composition_cursor_ = 0;
  std::unique_ptr<Snapshot> undo_;
  mutable std::vector<Paragraph> paragraphs_;
  mutable bool layout_valid_ = false;
  mutable int line_height_ = 0;
};
