#include "host/window/gtk_window_commands.h"

#include <gtk/gtk.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>

namespace varnel::shell {
namespace {

using Reply = std::function<void(const bridge::Outcome&)>;

// What a dialogue's signals need until it is done. The signal connection owns it, so it goes with
// the dialogue whichever way the dialogue ends.
struct Pending {
  Reply reply;
  std::string text;
  bool answered = false;
  bool printing = false;  // the dialogue closed with Print: the pages are on their way

  void answer(const bridge::Outcome& outcome) {
    if (answered) return;
    answered = true;
    reply(outcome);
  }
};

void releasePending(gpointer data, GClosure*) { std::unique_ptr<Pending>(static_cast<Pending*>(data)); }

template <typename Handler>
void connectOwned(gpointer instance, const char* signal, Handler handler, Pending* pending) {
  g_signal_connect_data(instance, signal, G_CALLBACK(handler), pending, &releasePending, GConnectFlags{});
}

GtkWindow* windowOf(WebKitWebView* view) {
  GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
  return GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr;
}

bool hasText(const nlohmann::json& args, const char* name) {
  const auto found = args.find(name);
  return found != args.end() && found->is_string();
}

// ---- printing ----

// Only a print under way is answered here (a cancelled dialogue may report finishing too, and is
// answered where the dialogue returns); the operation was kept for it until now.
void onPrintFinished(WebKitPrintOperation* operation, gpointer data) {
  auto& pending = *static_cast<Pending*>(data);
  if (!pending.printing) return;
  pending.answer(bridge::Answer{{"printed", true}});
  g_object_unref(operation);
}

void onPrintFailed(WebKitPrintOperation*, GError* error, gpointer data) {
  g_printerr("window_print: %s\n", error ? error->message : "failed");
  static_cast<Pending*>(data)->answer(bridge::Refusal{"The pages could not be printed."});
}

void print(WebKitWebView* view, Reply reply) {
  WebKitPrintOperation* operation = webkit_print_operation_new(view);
  // The signals hold the reply, which goes with the operation; "finished" follows "failed" too.
  auto* pending = std::make_unique<Pending>(Pending{std::move(reply), {}, false, false}).release();
  connectOwned(operation, "finished", &onPrintFinished, pending);
  g_signal_connect(operation, "failed", G_CALLBACK(&onPrintFailed), pending);
  // Modal: returns once the organiser closed the dialogue.
  const auto response = webkit_print_operation_run_dialog(operation, windowOf(view));
  if (response == WEBKIT_PRINT_OPERATION_RESPONSE_PRINT) {
    pending->printing = true;
    return;
  }
  pending->answer(bridge::Answer{{"printed", false}});
  g_object_unref(operation);
}

// ---- saving ----

void onSaveResponse(GtkNativeDialog* dialog, gint response, gpointer data) {
  auto& pending = *static_cast<Pending*>(data);
  if (response != GTK_RESPONSE_ACCEPT) {
    pending.answer(bridge::Answer{{"saved", false}});
  } else {
    std::unique_ptr<char, decltype(&g_free)> file(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog)), &g_free);
    GError* error = nullptr;
    // Written whole or not at all: an existing file the organiser chose to replace is never left
    // half written.
    const bool written = file && g_file_set_contents(file.get(), pending.text.data(),
                                                      static_cast<gssize>(pending.text.size()), &error);
    if (written) {
      pending.answer(bridge::Answer{{"saved", true}});
    } else {
      g_printerr("window_save: %s\n", error ? error->message : "no file chosen");
      pending.answer(bridge::Refusal{"The file could not be saved."});
    }
    g_clear_error(&error);
  }
  g_object_unref(dialog);
}

void save(WebKitWebView* view, const nlohmann::json& args, Reply reply) {
  // Only a file name is offered: the folder is the organiser's choice in the dialogue.
  const auto name = std::filesystem::path(args["name"].get<std::string>()).filename().string();
  const auto title = args["title"].get<std::string>();
  GtkFileChooserNative* dialog =
      gtk_file_chooser_native_new(title.c_str(), windowOf(view), GTK_FILE_CHOOSER_ACTION_SAVE, nullptr, nullptr);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(dialog), TRUE);
  gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(dialog), name.c_str());
  auto* pending = std::make_unique<Pending>(Pending{std::move(reply), args["text"].get<std::string>(), false, false}).release();
  connectOwned(dialog, "response", &onSaveResponse, pending);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

}  // namespace

bool isWindowCommand(std::string_view command) { return command == "window_print" || command == "window_save"; }

void runWindowCommand(WebKitWebView* view, std::string_view command, const nlohmann::json& args, Reply reply) {
  if (command == "window_print") {
    if (!args.is_object() || !args.empty()) return reply(bridge::Refusal{"Malformed arguments for window_print"});
    return print(view, std::move(reply));
  }
  if (!args.is_object() || args.size() != 3 || !hasText(args, "name") || !hasText(args, "text") || !hasText(args, "title"))
    return reply(bridge::Refusal{"Malformed arguments for window_save"});
  save(view, args, std::move(reply));
}

}  // namespace varnel::shell
