#pragma once
// The domain thread. Everything that touches the host's domain state (stores, machine sessions,
// views) runs here, one piece of work at a time in the order it was posted, so command handlers
// never need locks among themselves. Callers on other threads get outcomes through callbacks.

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "host/bridge/command_table.h"

namespace varnel::bridge {

class Dispatcher {
 public:
  // Called on the domain thread with the command's outcome; a transport hands it on to its own
  // thread (the window's main loop, the HTTP worker waiting for it).
  using Completion = std::function<void(Outcome)>;
  using Work = std::function<void()>;

  // Starts the domain thread; the table is owned from here on and never changes again.
  explicit Dispatcher(CommandTable commands);

  // Runs everything already posted, then joins the thread: no posted command is left without
  // its completion.
  ~Dispatcher();

  Dispatcher(Dispatcher&&) noexcept;
  Dispatcher& operator=(Dispatcher&&) noexcept;
  Dispatcher(const Dispatcher&) = delete;
  Dispatcher& operator=(const Dispatcher&) = delete;

  // Queues a command. Safe from any thread. Once the dispatcher is shutting down the completion
  // runs at once on the caller's thread with the refusal "Varnel is closing".
  void post(std::string command, nlohmann::json args, Completion done);

  // Queues a piece of domain work, such as a result coming back from a network thread.
  // Work posted while shutting down is dropped.
  void post(Work work);

 private:
  struct State;
  void shutDown();

  std::unique_ptr<State> state_;
  std::thread thread_;
};

}  // namespace varnel::bridge
