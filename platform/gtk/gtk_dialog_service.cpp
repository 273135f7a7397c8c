/*
 * Answers file, colour and alert requests by building a GTK dialog, running a nested event loop
 * until it responds, and copying the answer into a plain result before the dialog is released. The
 * loop serves GTK and the window layer in turn on the calling thread, so a request blocks its
 * caller while other windows go on working. GTK is started by the first request; if that fails,
 * requests return their default result. One service object, registered by UseGtkDialogs, handles
 * them all.
 */
#include "gtk/gtk_dialog_service.h"
#include "base/log.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace vs {

namespace {

// GTK's patterns are case-sensitive; the program's are not ("*.JPG" files
// must show under "*.jpg").
std::string AnyCase(const std::string& pattern) {
  std::string out;
  for (char c : pattern) {
    // "*.jpg" becomes "*.[jJ][pP][gG]". The cast matters because UTF-8 bytes can be negative as
    // plain char, which isalpha does not accept.
    if (std::isalpha(static_cast<unsigned char>(c))) {
      out += '[';
      out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      out += ']';
    } else {
      out += c;
    }
  }
  return out;
}

// Runs GTK's and the window layer's events together until `done`.
void RunUntil(const bool& done) {
  while (!done) {
    bool busy = false;
    while (gtk_events_pending()) {
      gtk_main_iteration_do(FALSE);
      busy = true;
    }
    PumpPendingMessages();
    // Sleeps 10 ms only when GTK had nothing to do, so an idle dialog does not spin the processor
    // and a busy one is not slowed.
    if (!busy) g_usleep(10000);
  }
}

// Shows a dialog and runs until it answers; its response id.
int AwaitResponse(gpointer dialog, void (*show)(gpointer)) {
  struct Wait {
    bool done = false;
    int response = GTK_RESPONSE_CANCEL;
  } wait;
  // Connected before the dialog is shown, so no answer can be missed. The unary plus turns the
  // lambda into the plain function pointer that G_CALLBACK casts.
  gulong handler = g_signal_connect(dialog, "response", G_CALLBACK(+[](GObject*, gint response, gpointer data) {
                                      auto* w = static_cast<Wait*>(data);
                                      w->response = response;
                                      w->done = true;
                                    }),
                                    &wait);
  show(dialog);
  RunUntil(wait.done);
  // The handler points at `wait` on this stack frame, so it must be gone before the function
  // returns.
  g_signal_handler_disconnect(dialog, handler);
  return wait.response;
}

void ShowNative(gpointer dialog) { gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog)); }
void ShowWidget(gpointer dialog) { gtk_widget_show(GTK_WIDGET(dialog)); }

class GtkService : public DialogService {
 public:
  FileDialogResult RunFileDialog(const FileDialogRequest& request) override {
    FileDialogResult result;
    if (!Started()) return result;
    GtkFileChooserAction action = request.save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN;
    std::string title = request.title.empty() ? (request.save ? "Save File" : "Open File") : request.title;
    GtkFileChooserNative* native =
        gtk_file_chooser_native_new(title.c_str(), nullptr, action, request.save ? "_Save" : "_Open", "_Cancel");
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(native);
    gtk_file_chooser_set_select_multiple(chooser, request.multi_select && !request.save);
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, request.overwrite_prompt);
    if (!request.folder.empty()) gtk_file_chooser_set_current_folder(chooser, request.folder.c_str());
    if (request.save && !request.file_name.empty()) gtk_file_chooser_set_current_name(chooser, request.file_name.c_str());
    // Kept in the request's order to turn the filter shown at the end back into an index. The
    // chooser owns the filters, so these pointers hold only while it lives.
    std::vector<GtkFileFilter*> filters;
    for (const FileFilter& f : request.filters) {
      GtkFileFilter* filter = gtk_file_filter_new();
      gtk_file_filter_set_name(filter, f.description.c_str());
      for (const std::string& p : f.patterns) gtk_file_filter_add_pattern(filter, AnyCase(p).c_str());
      gtk_file_chooser_add_filter(chooser, filter);  // the chooser takes it
      filters.push_back(filter);
    }
    // The index counts from 1: with three filters, 0 becomes 1 and 7 becomes 3. The inner max
    // keeps the upper bound at 1 when there are no filters, as clamp needs low <= high.
    int index = std::clamp(request.filter_index, 1, std::max<int>(1, static_cast<int>(filters.size())));
    if (!filters.empty()) gtk_file_chooser_set_filter(chooser, filters[static_cast<std::size_t>(index - 1)]);
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(native), TRUE);

    if (AwaitResponse(native, &ShowNative) == GTK_RESPONSE_ACCEPT) {
      // The caller owns both the list and its strings, so each name is freed once copied and the
      // list nodes after the loop.
      GSList* names = gtk_file_chooser_get_filenames(chooser);
      for (GSList* n = names; n; n = n->next) {
        result.paths.emplace_back(static_cast<char*>(n->data));
        g_free(n->data);
      }
      g_slist_free(names);
      GtkFileFilter* shown = gtk_file_chooser_get_filter(chooser);
      for (std::size_t i = 0; i < filters.size(); ++i)
        if (filters[i] == shown) result.filter_index = static_cast<int>(i) + 1;
      // A save without an extension takes the default one.
      if (request.save && !request.default_extension.empty())
        for (std::string& p : result.paths) {
          // Only the part from the last slash on is searched, so a dot in a folder name does not
          // count: "/a.b/notes" with "txt" becomes "/a.b/notes.txt", while "/a.b/notes.md" stays.
          std::size_t slash = p.rfind('/');
          if (p.find('.', slash == std::string::npos ? 0 : slash) == std::string::npos) p += "." + request.default_extension;
        }
      // GTK lists only files that have a local path, so an accepted dialog can still yield none.
      result.ok = !result.paths.empty();
    }
    g_object_unref(native);
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    return result;
  }

  ColourResult RunColourDialog(const ColourRequest& request) override {
    ColourResult result;
    if (!Started()) return result;
    GtkWidget* dialog = gtk_color_chooser_dialog_new(request.title.empty() ? "Colour" : request.title.c_str(), nullptr);
    // GTK's channels run from 0 to 1, the program's from 0 to 255.
    GdkRGBA rgba{GetRValue(request.initial) / 255.0, GetGValue(request.initial) / 255.0, GetBValue(request.initial) / 255.0, 1.0};
    gtk_color_chooser_set_use_alpha(GTK_COLOR_CHOOSER(dialog), FALSE);
    gtk_color_chooser_set_rgba(GTK_COLOR_CHOOSER(dialog), &rgba);
    // This dialog's confirming button answers OK, unlike the native file chooser, which answers
    // ACCEPT.
    if (AwaitResponse(dialog, &ShowWidget) == GTK_RESPONSE_OK) {
      gtk_color_chooser_get_rgba(GTK_COLOR_CHOOSER(dialog), &rgba);
      // Rounds rather than truncates, so 51, stored as 0.2, comes back as 51 even if the product
      // falls just short of it.
      auto channel = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
      result.colour = RGB(channel(rgba.red), channel(rgba.green), channel(rgba.blue));
      result.ok = true;
    }
    gtk_widget_destroy(dialog);
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    return result;
  }

  void Alert(const std::string& text, HWND) override {
    if (!Started()) return;
    // The text goes in as an argument of "%s", so percent signs in it are shown and not read as
    // formats.
    GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, "%s", text.c_str());
    AwaitResponse(dialog, &ShowWidget);
    gtk_widget_destroy(dialog);
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
  }

 private:
  // Tries once and remembers the outcome, so a failure is logged a single time. gtk_init_check
  // reports failure where gtk_init would end the process.
  bool Started() {
    if (!tried_) {
      tried_ = true;
      started_ = gtk_init_check(nullptr, nullptr);
      if (!started_) vs::LogWarning("window layer", "GTK cannot start; file and colour choosers are cancelled");
    }
    return started_;
  }
  bool tried_ = false;
  bool started_ = false;
};

}  // namespace

void UseGtkDialogs() {
  // Static because its address is handed over. Creating it does not start GTK; the first dialog
  // does.
  static GtkService service;
  SetDesktopDialogService(&service);
}

}  // namespace vs
