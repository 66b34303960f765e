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

// How a command that answers later hands over its outcome: call it exactly once, on the domain
// thread (post the result back there from whatever thread waited for it).
using Reply = std::function<void(Outcome)>;
// A command whose outcome is known only later, such as after a round trip to the online service.
// It keeps `reply` and calls it when done; the domain thread is free in the meantime.
using LaterHandler = std::function<void(const nlohmann::json& args, Reply reply)>;

inline bool refused(const Outcome& outcome) { return std::holds_alternative<Refusal>(outcome); }

// What a page is told when a command failed inside, by an exception: a library's own text means
// nothing to an organiser and may show what is not theirs to see, so it goes to the log instead.
inline constexpr std::string_view failedInsideText = "Something went wrong in this laptop's copy; try again.";
// Logs the detail (standard error) and gives the refusal with failedInsideText.
Refusal failedInside(std::string_view command, std::string_view detail);

class CommandTable {
 public:
  // Adds a command; a name given twice is a programming error and throws std::logic_error.
  void add(std::string name, Handler handler);
  // Adds a command that answers later; the same name rules as add().
  void addLater(std::string name, LaterHandler handler);

  bool contains(std::string_view name) const;
  std::vector<std::string> names() const;

  // Runs the command. An unknown name is refused with "Unknown command: {name}"; an exception
  // escaping a handler becomes failedInside(), so no page call is left unanswered.
  // A command added with addLater() is refused here with "{name} answers later".
  Outcome call(std::string_view name, const nlohmann::json& args) const;

  // Runs any command and hands its outcome to `reply`: at once for one added with add(), when it
  // is ready for one added with addLater(). An exception escaping a handler is failedInside().
  void call(std::string_view name, const nlohmann::json& args, Reply reply) const;

 private:
  std::map<std::string, Handler, std::less<>> handlers_;
  std::map<std::string, LaterHandler, std::less<>> laterHandlers_;
};

// How the host hands an event to the pages: `cyrano` goes to every page, `updating` only to the
// splash window; the transport decides where each name goes.
using EventSink = std::function<void(std::string_view event, const nlohmann::ordered_json& payload)>;

}  // namespace varnel::bridge
