#include "host/window/main_loop_poster.h"

#include <glib.h>

namespace varnel::shell {
namespace {

struct Queued {
  std::shared_ptr<void> gate;
  const std::atomic<bool>* open;
  std::function<void()> task;
};

gboolean runQueued(gpointer data) {
  auto* queued = static_cast<Queued*>(data);
  if (queued->open->load()) queued->task();
  return G_SOURCE_REMOVE;
}

void dropQueued(gpointer data) { std::unique_ptr<Queued>(static_cast<Queued*>(data)); }

}  // namespace

MainLoopPoster::MainLoopPoster() : gate_(std::make_shared<Gate>()) {}

void MainLoopPoster::post(std::function<void()> task) const {
  if (!gate_->open) return;
  auto queued = std::make_unique<Queued>(Queued{gate_, &gate_->open, std::move(task)});
  // An idle source on the default context, never g_main_context_invoke: that one runs the task
  // at once on a thread that manages to acquire the context, such as a worker before the loop
  // has started.
  g_idle_add_full(G_PRIORITY_DEFAULT, &runQueued, queued.release(), &dropQueued);
}

void MainLoopPoster::close() { gate_->open = false; }

}  // namespace varnel::shell
