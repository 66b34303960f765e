#include "host/update/start_task.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace varnel::update {
namespace {

// Writes down what the task asks of the windows (the real shell needs a display; the window
// check runs that one).
class WindowLog final : public shell::Shell {
 public:
  void show(std::string_view label) override { note("show " + std::string(label)); }
  void focus(std::string_view label) override { note("focus " + std::string(label)); }
  void close(std::string_view label) override { note("close " + std::string(label)); }
  void emitTo(std::string_view label, std::string_view event, const nlohmann::ordered_json& payload) override {
    note("emit " + std::string(label) + " " + std::string(event) + " " + payload.dump());
  }
  void emitToAll(std::string_view, const nlohmann::ordered_json&) override {}
  void quit() override { note("quit"); }
  bridge::EventSink eventSink() override { return {}; }
  int run() override { return 0; }

  std::vector<std::string> steps() {
    std::lock_guard lock(mutex_);
    return steps_;
  }

 private:
  void note(std::string step) {
    std::lock_guard lock(mutex_);
    steps_.push_back(std::move(step));
  }
  std::mutex mutex_;
  std::vector<std::string> steps_;
};

TEST(StartTask, OpensTheMainWindowAfterAnyOutcomeButAnInstallation) {
  using Steps = std::vector<std::string>;
  const Steps opening{"show main", "focus main", "close splash"};
  {
    WindowLog windows;
    auto task = startTask(windows);
    EXPECT_FALSE(task.installed());
    EXPECT_EQ(windows.steps(), opening);
  }
  {
    WindowLog windows;
    auto task = startTask(windows, [](shell::Shell&) -> std::optional<std::filesystem::path> {
      throw std::runtime_error("no network");
    });
    EXPECT_FALSE(task.installed());
    EXPECT_EQ(windows.steps(), opening);
  }
  {
    WindowLog windows;
    auto task = startTask(windows, [](shell::Shell& shell) -> std::optional<std::filesystem::path> {
      shell.emitTo("splash", "updating", 0.5);
      return "/usr/bin/varnel";
    });
    EXPECT_EQ(task.installed(), std::filesystem::path("/usr/bin/varnel"));
    EXPECT_EQ(windows.steps(), (Steps{"emit splash updating 0.5", "quit"}));
  }
}

}  // namespace
}  // namespace varnel::update
