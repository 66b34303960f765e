/*
 * Checks a window end to end and leaves a picture of it. runWindowCheck runs a script in the web
 * view that calls the bridge as a page would. onAnswer then takes the script's string result and
 * asks for a snapshot. onSnapshot writes that snapshot as a PNG and reports Passed. One Check
 * travels through both asynchronous steps as a released pointer, and each callback takes it back
 * into a unique_ptr. Every failure prints its reason and reports Failed, so finished is called
 * once on each path.
 */
#include "host/window/window_check.h"

#include <iostream>
#include <memory>
#include <string>

namespace varnel::shell {
namespace {

// answer is filled by onAnswer and printed by onSnapshot once the PNG is written.
struct Check {
  std::filesystem::path snapshot;
  std::function<void(CheckResult)> finished;
  std::string answer;

  void fail(const std::string& why) {
    std::cerr << "Window check failed: " << why << std::endl;
    finished(CheckResult::Failed);
  }
};

// Runs in the page: calls the host as the pages themselves do (one command that answers, one
// that the permissions refuse), then waits until the page has
// rendered its text in its fonts (the app starts after the load event), so the snapshot shows it.
constexpr const char* callFromPage = R"(
  const bridge = window.webkit.messageHandlers.bridge;
  const answer = await bridge.postMessage(JSON.stringify({cmd: 'cyrano_status', args: {}}));
  const refusal = await bridge.postMessage(JSON.stringify({cmd: 'updater_install', args: {}})).then(
      () => 'an answer', (error) => error.message);
  if (refusal !== 'Command not allowed: updater_install') throw new Error('updater_install got ' + refusal);
  const started = performance.now();
  while (!document.body || document.body.innerText.trim() === '') {
    if (performance.now() - started > 20000) throw new Error('the main page showed no text');
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  await document.fonts.ready;
  await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
  return answer;
)";

// Consumes and frees the error; a null error gives "no reason given".
std::string takeError(GError* error) {
  std::string text = error ? error->message : "no reason given";
  g_clear_error(&error);
  return text;
}

void onSnapshot(GObject* source, GAsyncResult* result, gpointer data) {
  // Taken back here, the Check is deleted when this callback returns, on every path, after
  // finished has run.
  std::unique_ptr<Check> check(static_cast<Check*>(data));
  GError* error = nullptr;
  cairo_surface_t* surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, &error);
  if (!surface) return check->fail("no snapshot: " + takeError(error));
  const auto width = cairo_image_surface_get_width(surface);
  const auto height = cairo_image_surface_get_height(surface);
  // On Linux the path's c_str is a char string, as cairo expects.
  const auto written = cairo_surface_write_to_png(surface, check->snapshot.c_str());
  cairo_surface_destroy(surface);
  if (written != CAIRO_STATUS_SUCCESS) return check->fail("could not write " + check->snapshot.string());
  std::cout << "Window check: cyrano_status answered " << check->answer << "; snapshot " << width << "x" << height
            << std::endl;
  check->finished(CheckResult::Passed);
}

void onAnswer(GObject* source, GAsyncResult* result, gpointer data) {
  // Owned again here; only the success path hands it on to the snapshot step.
  std::unique_ptr<Check> check(static_cast<Check*>(data));
  auto* view = WEBKIT_WEB_VIEW(source);
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(view, result, &error);
  if (!value) return check->fail("the call from the page failed: " + takeError(error));
  // The script returns the text the bridge's Promise resolved with, so any other type means the
  // bridge broke its contract.
  if (!jsc_value_is_string(value)) {
    g_object_unref(value);
    return check->fail("cyrano_status did not answer a JSON text");
  }
  std::unique_ptr<char, decltype(&g_free)> text(jsc_value_to_string(value), &g_free);
  g_object_unref(value);
  check->answer = text.get();
  // Only the region visible in the window is captured.
  webkit_web_view_get_snapshot(view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
                               &onSnapshot, check.release());
}

}  // namespace

void runWindowCheck(WebKitWebView* view, std::filesystem::path snapshot, std::function<void(CheckResult)> finished) {
  auto check = std::make_unique<Check>(Check{std::move(snapshot), std::move(finished), {}});
  // Length -1 means the script is null-terminated; WebKit runs it as an async function body, so it
  // may await and return.
  webkit_web_view_call_async_javascript_function(view, callFromPage, -1, nullptr, nullptr, nullptr, nullptr,
                                                 &onAnswer, check.release());
}

}  // namespace varnel::shell
