#include "host/bridge/page_handles.h"

#include <memory>
#include <utility>

#include "host/bridge/page_call.h"

namespace varnel::bridge {

namespace {

struct Opener {
  std::string_view open;
  std::string_view close;
};

constexpr Opener openers[] = {{"store_open", "store_close"}, {"machines_open", "machines_close"}};

}  // namespace

std::optional<std::string_view> PageHandles::closerOf(std::string_view command) {
  for (const auto& opener : openers)
    if (opener.open == command) return opener.close;
  return std::nullopt;
}

bool PageHandles::tracked(std::string_view command) {
  for (const auto& opener : openers)
    if (opener.open == command || opener.close == command) return true;
  return false;
}

std::optional<PageHandles::Held> PageHandles::noteCall(const std::string& page, std::string_view command,
                                                       const nlohmann::json& args, const Outcome& outcome) {
  const auto* answer = std::get_if<Answer>(&outcome);
  if (answer == nullptr) return std::nullopt;
  std::scoped_lock lock(mutex_);
  if (const auto closer = closerOf(command)) {
    if (!answer->is_object() || !answer->contains("handle") || !(*answer)["handle"].is_number_integer())
      return std::nullopt;
    Held held{std::string(*closer), (*answer)["handle"].get<Handle>()};
    if (gone_.contains(page)) return held;
    held_[page].insert(std::move(held));
  } else if (tracked(command) && args.contains("handle") && args["handle"].is_number_integer()) {
    const auto found = held_.find(page);
    if (found != held_.end()) found->second.erase(Held{std::string(command), args["handle"].get<Handle>()});
  }
  return std::nullopt;
}

std::vector<PageHandles::Held> PageHandles::pageGone(const std::string& page) {
  std::scoped_lock lock(mutex_);
  gone_.insert(page);
  const auto found = held_.find(page);
  if (found == held_.end()) return {};
  std::vector<Held> left(found->second.begin(), found->second.end());
  held_.erase(found);
  return left;
}

std::size_t PageHandles::held(const std::string& page) {
  std::scoped_lock lock(mutex_);
  const auto found = held_.find(page);
  return found == held_.end() ? 0 : found->second.size();
}

void closeLeftHandles(Dispatcher& dispatcher, PageHandles& handles, const std::string& page) {
  for (const auto& held : handles.pageGone(page))
    dispatcher.post(held.closer, nlohmann::json{{"handle", held.handle}}, [](Outcome) {});
}

void submitTrackedCall(Dispatcher& dispatcher, PageHandles& handles, std::string page, std::string_view window,
                       std::string command, nlohmann::json args, Dispatcher::Completion done) {
  if (page.empty() || !PageHandles::tracked(command))
    return submitPageCall(dispatcher, window, PageCall{std::move(command), std::move(args)}, std::move(done));
  auto noted = [&dispatcher, &handles, page = std::move(page), command, args, done = std::move(done)](Outcome outcome) {
    if (const auto late = handles.noteCall(page, command, args, outcome))
      dispatcher.post(late->closer, nlohmann::json{{"handle", late->handle}}, [](Outcome) {});
    done(std::move(outcome));
  };
  submitPageCall(dispatcher, window, PageCall{command, args}, std::move(noted));
}

}  // namespace varnel::bridge
