#pragma once
// The page bridge's commands: a name, one JSON object in, one JSON answer or one refusal text out.
// Areas of the host add their commands at start-up; the transports (the window's web view and
// serve mode) look commands up here after the window's permissions allowed them.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace varnel::bridge {

// The one plain text with which a command declines; the page's call is rejected with it.
struct Refusal {
  std::string text;
  bool operator==(const Refusal&) const = default;
};

// Member order is part of several answers' contract, so answers keep insertion order.
using Answer = nlohmann::ordered_json;
using Outcome = std::variant<Answer, Refusal>;
using Handler = std::function<Outcome(const nlohmann::json& args)>;

inline bool refused(const Outcome& outcome) { return std::holds_alternative<Refusal>(outcome); }

class CommandTable {
 public:
  // Adds a command; a name given twice is a programming error and throws std::logic_error.
  void add(std::string name, Handler handler);

  bool contains(std::string_view name) const;
  std::vector<std::string> names() const;

  // Runs the command. An unknown name is refused with "Unknown command: {name}"; an exception
  // escaping a handler becomes a refusal with its text, so no page call is left unanswered.
  Outcome call(std::string_view name, const nlohmann::json& args) const;

 private:
  std::map<std::string, Handler, std::less<>> handlers_;
};

// How the host hands an event to the pages: `cyrano` goes to every page, `updating` only to the
// splash window; the transport decides where each name goes.
using EventSink = std::function<void(std::string_view event, const nlohmann::ordered_json& payload)>;

}  // namespace varnel::bridge
