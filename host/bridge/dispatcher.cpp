#include "host/bridge/dispatcher.h"

#ifdef VARNEL_MIMALLOC
#include <mimalloc.h>
#else
#include <malloc.h>
#endif

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>

namespace varnel::bridge {
namespace {

void giveBackFreedPages() {
#ifdef VARNEL_MIMALLOC
  mi_collect(true);
#else
  malloc_trim(0);
#endif
}

}  // namespace

struct Dispatcher::State {
  explicit State(CommandTable table) : commands(std::move(table)) {}

  const CommandTable commands;
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<Work> queue;
  bool closing = false;

  // Returns false when the dispatcher no longer takes work.
  bool push(Work work) {
    {
      std::lock_guard lock(mutex);
      if (closing) return false;
      queue.push_back(std::move(work));
    }
    wake.notify_one();
    return true;
  }

  void run() {
    for (;;) {
      Work next;
      {
        std::unique_lock lock(mutex);
        const auto ready = [this] { return closing || !queue.empty(); };
        if (commandsRan && !wake.wait_for(lock, quietBeforeTrim, ready)) {
          // A view or an opening frees megabytes of temporaries that the allocator keeps for
          // this thread; once the pages go quiet they go back to the system. Only after commands:
          // the exchange's 3-second tick alone must cost nothing.
          commandsRan = false;
          lock.unlock();
          giveBackFreedPages();
          continue;
        }
        wake.wait(lock, ready);
        if (queue.empty()) return;  // closing, and everything posted has run
        next = std::move(queue.front());
        queue.pop_front();
      }
      next();
    }
  }

  static constexpr std::chrono::seconds quietBeforeTrim{1};
  bool commandsRan = false;  // domain thread only
};

Dispatcher::Dispatcher(CommandTable commands)
    : state_(std::make_unique<State>(std::move(commands))),
      thread_([state = state_.get()] { state->run(); }) {}

Dispatcher::~Dispatcher() { shutDown(); }

Dispatcher::Dispatcher(Dispatcher&& other) noexcept = default;

Dispatcher& Dispatcher::operator=(Dispatcher&& other) noexcept {
  if (this != &other) {
    shutDown();
    state_ = std::move(other.state_);
    thread_ = std::move(other.thread_);
  }
  return *this;
}

void Dispatcher::shutDown() {
  if (!state_) return;
  {
    std::lock_guard lock(state_->mutex);
    state_->closing = true;
  }
  state_->wake.notify_one();
  if (thread_.joinable()) thread_.join();
  state_.reset();
}

void Dispatcher::post(std::string command, nlohmann::json args, Completion done) {
  // The completion is shared so that it can still be called here if the queue refused the work.
  auto completion = std::make_shared<Completion>(std::move(done));
  const bool queued = state_ && state_->push([state = state_.get(), command = std::move(command),
                                              args = std::move(args), completion] {
    state->commandsRan = true;
    state->commands.call(command, args, [completion](Outcome outcome) { (*completion)(std::move(outcome)); });
  });
  if (!queued) (*completion)(Refusal{"Varnel is closing"});
}

void Dispatcher::post(Work work) {
  if (state_) state_->push(std::move(work));
}

}  // namespace varnel::bridge
