#pragma once
// The commands a window answers itself, on its own loop, because they need its web view and the
// system's dialogues rather than the domain thread:
//   window_print {}                  → {printed}: the system's print dialogue for the page as it
//                                      now stands; answered once the pages are handed on (printed
//                                      true) or the dialogue was cancelled (printed false)
//   window_save {name, text, title}  → {saved}: the system's save dialogue offering `name`; the
//                                      text is written to the file chosen (saved false when the
//                                      dialogue was cancelled)
// Refusals: "Malformed arguments for {command}", "The file could not be saved.", "The pages could
// not be printed."

#include <functional>
#include <string_view>

#include <nlohmann/json.hpp>
#include <webkit2/webkit2.h>

#include "host/bridge/command_table.h"

namespace varnel::shell {

bool isWindowCommand(std::string_view command);

// Runs on the main loop's thread; `reply` is called exactly once, there, when the dialogue is done.
void runWindowCommand(WebKitWebView* view, std::string_view command, const nlohmann::json& args,
                      std::function<void(const bridge::Outcome&)> reply);

}  // namespace varnel::shell
