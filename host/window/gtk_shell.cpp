#include "host/window/gtk_shell.h"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <vector>

#include "host/bridge/event_routes.h"
#include "host/shell/event_script.h"
#include "host/window/gtk_page_bridge.h"
#include "host/window/gtk_page_scheme.h"
#include "host/shell/link_policy.h"
#include "host/window/main_loop_poster.h"
#include "host/window/window_check.h"

namespace varnel::shell {
namespace {

class GtkShell;

// The app's router reads the page's address, and it has no route named "/index.html": the index
// page is opened at the root, where a web server would serve it too.
std::string pageAddress(std::string_view page) {
  return std::string(pageOrigin) + (page == "index.html" ? "" : std::string(page));
}

struct WindowRecord {
  GtkShell* shell;
  WindowSpec spec;
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
  BridgeEndpoint endpoint;
};

class GtkShell final : public Shell {
 public:
  explicit GtkShell(ShellSetup setup) : setup_(std::move(setup)), context_(webkit_web_context_new()) {
    registerPageScheme(context_, setup_.pages);
    for (const auto& spec : setup_.windows) createWindow(spec);
  }

  ~GtkShell() override {
    poster_.close();
    ending_ = true;
    // Destroying a window calls back into windowClosed, which must not change the list being walked.
    auto closing = std::move(windows_);
    for (auto& record : closing) gtk_widget_destroy(record->window);
    g_object_unref(context_);
  }

  GtkShell(const GtkShell&) = delete;
  GtkShell& operator=(const GtkShell&) = delete;

  void show(std::string_view label) override {
    onLoop(label, [](WindowRecord& record) { gtk_widget_show(record.window); });
  }

  void focus(std::string_view label) override {
    onLoop(label, [](WindowRecord& record) { gtk_window_present(GTK_WINDOW(record.window)); });
  }

  void close(std::string_view label) override {
    onLoop(label, [](WindowRecord& record) { gtk_widget_destroy(record.window); });
  }

  void emitTo(std::string_view label, std::string_view event, const nlohmann::ordered_json& payload) override {
    onLoop(label, [script = eventScript(event, payload)](WindowRecord& record) { evaluate(record.view, script); });
  }

  void emitToAll(std::string_view event, const nlohmann::ordered_json& payload) override {
    poster_.post([this, script = eventScript(event, payload)] {
      for (auto& record : windows_) evaluate(record->view, script);
    });
  }

  void quit() override {
    poster_.post([this] { endLoop(); });
  }

  bridge::EventSink eventSink() override {
    // The copy of the poster keeps its gate: once the shell is gone, posting drops the event and
    // `this` is never touched.
    return [this, poster = poster_](std::string_view event, const nlohmann::ordered_json& payload) {
      const auto only = bridge::onlyWindowFor(event);
      poster.post([this, script = eventScript(event, payload), only = std::string(only.value_or(""))] {
        for (auto& record : windows_) {
          if (only.empty() || record->spec.label == only) evaluate(record->view, script);
        }
      });
    };
  }

  // SIGTERM and SIGINT end the loop as closing the last window does, so the program stops as
  // serve mode does: its ordinary clean-up runs and it exits 0 rather than being killed mid-write.
  int run() override {
    if (windows_.empty()) return exitCode_;
    const guint terminate = g_unix_signal_add(SIGTERM, &GtkShell::onStopSignal, this);
    const guint interrupt = g_unix_signal_add(SIGINT, &GtkShell::onStopSignal, this);
    loopRunning_ = true;
    gtk_main();
    loopRunning_ = false;
    g_source_remove(terminate);
    g_source_remove(interrupt);
    return exitCode_;
  }

 private:
  static void evaluate(WebKitWebView* view, const std::string& script) {
    webkit_web_view_evaluate_javascript(view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
  }

  template <typename Action>
  void onLoop(std::string_view label, Action action) {
    poster_.post([this, label = std::string(label), action = std::move(action)] {
      if (auto* record = find(label)) action(*record);
    });
  }

  WindowRecord* find(std::string_view label) {
    auto found = std::find_if(windows_.begin(), windows_.end(),
                              [label](const auto& record) { return record->spec.label == label; });
    return found == windows_.end() ? nullptr : found->get();
  }

  void endLoop() {
    if (loopRunning_) gtk_main_quit();
  }

  static gboolean onStopSignal(gpointer shell) {
    static_cast<GtkShell*>(shell)->endLoop();
    return G_SOURCE_CONTINUE;
  }

  void createWindow(const WindowSpec& spec) {
    auto record = std::make_unique<WindowRecord>(WindowRecord{this, spec, nullptr, nullptr, {}});

    WebKitUserContentManager* manager = webkit_user_content_manager_new();
    record->view = WEBKIT_WEB_VIEW(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_, "user-content-manager", manager, nullptr));
    if (setup_.windowCheck) {
      // The check's output then shows what the pages reported, should they fail.
      webkit_settings_set_enable_write_console_messages_to_stdout(webkit_web_view_get_settings(record->view), TRUE);
    }
    record->endpoint = BridgeEndpoint{std::string(spec.label), record->view, &setup_.dispatcher, &poster_, &pageHandles_,
                                      std::string(spec.label) + ":0"};
    attachPageBridge(manager, record->endpoint);
    g_object_unref(manager);  // the view keeps its own reference

    GtkWindow* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    record->window = GTK_WIDGET(window);
    gtk_window_set_title(window, std::string(spec.title).c_str());
    gtk_window_set_default_size(window, spec.size.width, spec.size.height);
    if (spec.minimumSize) {
      GdkGeometry hints{};
      hints.min_width = spec.minimumSize->width;
      hints.min_height = spec.minimumSize->height;
      gtk_window_set_geometry_hints(window, nullptr, &hints, GDK_HINT_MIN_SIZE);
    }
    if (spec.resizing == Resizing::Fixed) {
      // A window that cannot be resized takes its content's size, not its default size.
      gtk_widget_set_size_request(GTK_WIDGET(record->view), spec.size.width, spec.size.height);
      gtk_window_set_resizable(window, FALSE);
    }
    if (spec.placement == Placement::Centred) gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    if (spec.frame == Frame::Frameless) gtk_window_set_decorated(window, FALSE);
    if (spec.stacking == Stacking::AlwaysOnTop) gtk_window_set_keep_above(window, TRUE);
    if (spec.taskbar == Taskbar::Skipped) {
      gtk_window_set_skip_taskbar_hint(window, TRUE);
      gtk_window_set_skip_pager_hint(window, TRUE);
    }
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(record->view));

    g_signal_connect(window, "destroy", G_CALLBACK(&GtkShell::onDestroy), record.get());
    g_signal_connect(record->view, "decide-policy", G_CALLBACK(&GtkShell::onDecidePolicy), record.get());
    g_signal_connect(record->view, "load-changed", G_CALLBACK(&GtkShell::onLoadChanged), record.get());
    if (spec.dragging == Dragging::AnywhereOnThePage) {
      g_signal_connect(record->view, "button-press-event", G_CALLBACK(&GtkShell::onButtonPress), nullptr);
    }

    webkit_web_view_load_uri(record->view, pageAddress(spec.page).c_str());
    gtk_widget_show(GTK_WIDGET(record->view));
    if (spec.visibility == Visibility::Shown) gtk_widget_show(record->window);
    windows_.push_back(std::move(record));
  }

  void windowClosed(WindowRecord* closed) {
    if (ending_) return;
    if (closed->spec.label == "splash") splashClosed_ = true;
    std::erase_if(windows_, [closed](const auto& record) { return record.get() == closed; });
    // Closing the last window ends the program.
    if (windows_.empty()) return endLoop();
    startWindowCheckWhenReady();
  }

  void pageLoaded(WindowRecord& record) {
    if (record.spec.label == "main") mainLoaded_ = true;
    startWindowCheckWhenReady();
  }

  void startWindowCheckWhenReady() {
    if (!setup_.windowCheck || checkStarted_ || !mainLoaded_ || !splashClosed_) return;
    auto* main = find("main");
    if (!main) return;
    checkStarted_ = true;
    runWindowCheck(main->view, *setup_.windowCheck, [this](CheckResult result) {
      exitCode_ = result == CheckResult::Passed ? 0 : 1;
      endLoop();
    });
  }

  static void onDestroy(GtkWidget*, gpointer data) {
    auto* record = static_cast<WindowRecord*>(data);
    // The view may still report a cancelled load or a message while it is torn down, after the
    // record is gone.
    g_signal_handlers_disconnect_by_data(record->view, record);
    g_signal_handlers_disconnect_by_data(webkit_web_view_get_user_content_manager(record->view), &record->endpoint);
    // The window's page goes with it: nobody can close the stores it left open any more.
    bridge::closeLeftHandles(record->shell->setup_.dispatcher, record->shell->pageHandles_, record->endpoint.page);
    record->shell->windowClosed(record);
  }

  static void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    auto* record = static_cast<WindowRecord*>(data);
    // A new document replaces the page (a reload or a navigation that is not within the app):
    // the stores the old one opened are closed, and calls from here on belong to the new one.
    if (event == WEBKIT_LOAD_COMMITTED) {
      auto& shell = *record->shell;
      bridge::closeLeftHandles(shell.setup_.dispatcher, shell.pageHandles_, record->endpoint.page);
      record->endpoint.page = std::string(record->spec.label) + ":" + std::to_string(++shell.pageLoads_);
    }
    if (event == WEBKIT_LOAD_FINISHED) record->shell->pageLoaded(*record);
  }

  static gboolean onButtonPress(GtkWidget* widget, GdkEventButton* event, gpointer) {
    if (event->type != GDK_BUTTON_PRESS || event->button != GDK_BUTTON_PRIMARY) return FALSE;
    gtk_window_begin_move_drag(GTK_WINDOW(gtk_widget_get_toplevel(widget)), static_cast<gint>(event->button),
                               static_cast<gint>(event->x_root), static_cast<gint>(event->y_root), event->time);
    return TRUE;
  }

  static gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                 gpointer data) {
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
      return FALSE;
    }
    auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* address = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const auto kind = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION ? NavigationKind::NewWindow
                      : webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED
                          ? NavigationKind::LinkClick
                          : NavigationKind::Other;
    const auto held = webkit_navigation_action_get_modifiers(action);
    const auto modifier = (held & (GDK_MOD1_MASK | GDK_META_MASK)) != 0 ? Modifier::AltOrMeta : Modifier::None;

    switch (decideOpening({address ? address : "", kind, modifier})) {
      case Opening::InWindow:
        return FALSE;
      case Opening::InSystemBrowser:
        webkit_policy_decision_ignore(decision);
        // A failure to open is not shown: the organiser sees that nothing opened and may retry.
        static_cast<WindowRecord*>(data)->shell->setup_.opener(address);
        return TRUE;
      case Opening::Nowhere:
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    return FALSE;
  }

  ShellSetup setup_;
  MainLoopPoster poster_;
  WebKitWebContext* context_;
  std::vector<std::unique_ptr<WindowRecord>> windows_;
  bool loopRunning_ = false;
  bool ending_ = false;
  int exitCode_ = 0;
  bool mainLoaded_ = false;
  bool splashClosed_ = false;
  bool checkStarted_ = false;
  bridge::PageHandles pageHandles_;
  std::uint64_t pageLoads_ = 0;
};

}  // namespace

std::variant<std::unique_ptr<Shell>, std::string> openGtkShell(ShellSetup setup) {
  g_set_prgname("varnel");
  g_set_application_name("Varnel");
  // GTK reads its own options from the command line; ours were read already, so it gets none.
  char programName[] = "varnel";
  char* arguments[] = {programName, nullptr};
  char** argv = arguments;
  int argc = 1;
  GError* error = nullptr;
  if (!gtk_init_with_args(&argc, &argv, nullptr, nullptr, nullptr, &error)) {
    std::string reason = error ? error->message : "no display to open";
    g_clear_error(&error);
    // Without DISPLAY the text ends in an empty display name: "Cannot open display: ".
    while (!reason.empty() && (reason.back() == ' ' || reason.back() == ':')) reason.pop_back();
    return reason;
  }
  return std::unique_ptr<Shell>(std::make_unique<GtkShell>(std::move(setup)));
}

}  // namespace varnel::shell
