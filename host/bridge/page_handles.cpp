#include "host/bridge/page_handles.h"

#include <memory>
#include <utility>

#include "host/bridge/page_call.h"

namespace varnel::bridge {

std::optional<PageHandles::Handle> PageHandles::noteCall(const std::string& page, std::string_view command,
                                                         const nlohmann::json& args, const Outcome& outcome) {
  const auto* answer = std::get_if<Answer>(&outcome);
  if (answer == nullptr) return std::nullopt;
  std::scoped_lock lock(mutex_);
  if (command == "store_open" && answer->is_object() && answer->contains("handle") &&
      (*answer)["handle"].is_number_integer()) {
    const auto handle = (*answer)["handle"].get<Handle>();
    if (gone_.contains(page)) return handle;
    held_[page].insert(handle);
  } else if (command == "store_close" && args.contains("handle") && args["handle"].is_number_integer()) {
    const auto found = held_.find(page);
    if (found != held_.end()) found->second.erase(args["handle"].get<Handle>());
  }
  return std::nullopt;
}

std::vector<PageHandles::Handle> PageHandles::pageGone(const std::string& page) {
  std::scoped_lock lock(mutex_);
  gone_.insert(page);
  const auto found = held_.find(page);
  if (found == held_.end()) return {};
  std::vector<Handle> left(found->second.begin(), found->second.end());
  held_.erase(found);
  return left;
}

std::size_t PageHandles::held(const std::string& page) {
  std::scoped_lock lock(mutex_);
  const auto found = held_.find(page);
  return found == held_.end() ? 0 : found->second.size();
}

void closeLeftHandles(Dispatcher& dispatcher, PageHandles& handles, const std::string& page) {
  for (const auto handle : handles.pageGone(page))
    dispatcher.post("store_close", nlohmann::json{{"handle", handle}}, [](Outcome) {});
}

void submitTrackedCall(Dispatcher& dispatcher, PageHandles& handles, std::string page, std::string_view window,
                       std::string command, nlohmann::json args, Dispatcher::Completion done) {
  if (page.empty() || (command != "store_open" && command != "store_close"))
    return submitPageCall(dispatcher, window, PageCall{std::move(command), std::move(args)}, std::move(done));
  auto noted = [&dispatcher, &handles, page = std::move(page), command, args, done = std::move(done)](Outcome outcome) {
    if (const auto late = handles.noteCall(page, command, args, outcome))
      dispatcher.post("store_close", nlohmann::json{{"handle", *late}}, [](Outcome) {});
    done(std::move(outcome));
  };
  submitPageCall(dispatcher, window, PageCall{command, args}, std::move(noted));
}

}  // namespace varnel::bridge
