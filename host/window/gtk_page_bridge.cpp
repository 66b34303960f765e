#include "host/window/gtk_page_bridge.h"

#include <memory>
#include <string_view>

#include "host/bridge/page_call.h"
#include "host/bridge/permissions.h"
#include "host/window/gtk_page_scheme.h"
#include "host/window/gtk_window_commands.h"

namespace varnel::shell {
namespace {

// A reply the page waits for while its command runs on the domain thread. Answered (and
// released) only on the main thread; one still pending when the program ends is left to the
// process's end rather than released from another thread.
class PendingReply {
 public:
  PendingReply(WebKitScriptMessageReply* reply, JSCContext* context)
      : reply_(webkit_script_message_reply_ref(reply)), context_(JSC_CONTEXT(g_object_ref(context))) {}

  void answer(const bridge::Outcome& outcome) {
    if (const auto* refusal = std::get_if<bridge::Refusal>(&outcome)) {
      webkit_script_message_reply_return_error_message(reply_, refusal->text.c_str());
    } else {
      const auto json =
          std::get<bridge::Answer>(outcome).dump(-1, ' ', false, bridge::Answer::error_handler_t::replace);
      JSCValue* value = jsc_value_new_string(context_, json.c_str());
      webkit_script_message_reply_return_value(reply_, value);
      g_object_unref(value);
    }
    webkit_script_message_reply_unref(reply_);
    g_object_unref(context_);
  }

 private:
  WebKitScriptMessageReply* reply_;
  JSCContext* context_;
};

bool showsOwnPage(WebKitWebView* view) {
  const char* uri = webkit_web_view_get_uri(view);
  return uri != nullptr && std::string_view(uri).starts_with(pageOrigin);
}

gboolean onMessage(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer data) {
  auto& endpoint = *static_cast<BridgeEndpoint*>(data);
  if (!jsc_value_is_string(message)) {
    webkit_script_message_reply_return_error_message(reply, "The bridge message is not a JSON text");
    return TRUE;
  }
  std::unique_ptr<char, decltype(&g_free)> text(jsc_value_to_string(message), &g_free);
  auto read = bridge::readPageMessage(text.get());
  if (const auto* refusal = std::get_if<bridge::Refusal>(&read)) {
    webkit_script_message_reply_return_error_message(reply, refusal->text.c_str());
    return TRUE;
  }
  auto call = std::get<bridge::PageCall>(std::move(read));
  // Only the program's own pages speak for the window; anything else that got loaded does not.
  if (!showsOwnPage(endpoint.view)) {
    webkit_script_message_reply_return_error_message(reply, ("Command not allowed: " + call.command).c_str());
    return TRUE;
  }

  auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(message));
  // Printing and saving need the web view and the system's dialogues: the window answers them on
  // its own loop, later (never inside this signal), with the same permissions as any command.
  if (isWindowCommand(call.command)) {
    if (auto refusal = bridge::refusalFor(endpoint.window, call.command)) {
      pending->answer(*refusal);
      return TRUE;
    }
    // The view is kept until then: its window may be closed meanwhile.
    std::shared_ptr<WebKitWebView> view(WEBKIT_WEB_VIEW(g_object_ref(endpoint.view)), &g_object_unref);
    endpoint.poster->post([view = std::move(view), call = std::move(call), pending] {
      runWindowCommand(view.get(), call.command, call.args, [pending](const bridge::Outcome& outcome) { pending->answer(outcome); });
    });
    return TRUE;
  }
  bridge::submitTrackedCall(*endpoint.dispatcher, *endpoint.handles, endpoint.page, endpoint.window,
                            std::move(call.command), std::move(call.args),
                            [poster = *endpoint.poster, pending](bridge::Outcome outcome) {
                              poster.post([pending, outcome = std::move(outcome)] { pending->answer(outcome); });
                            });
  return TRUE;
}

}  // namespace

void attachPageBridge(WebKitUserContentManager* manager, BridgeEndpoint& endpoint) {
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, "bridge", nullptr);
  g_signal_connect(manager, "script-message-with-reply-received::bridge", G_CALLBACK(&onMessage), &endpoint);
}

}  // namespace varnel::shell
