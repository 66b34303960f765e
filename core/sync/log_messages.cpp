#include "core/sync/log_messages.h"

#include "core/facts/log_entry_json.h"
#include "core/json/bounded_json.h"

namespace varnel::sync {
namespace {

std::optional<std::vector<std::string>> textsOf(const nlohmann::json& body, const char* member) {
  const auto found = body.find(member);
  if (found == body.end() || !found->is_array()) return std::nullopt;
  std::vector<std::string> texts;
  for (const auto& element : *found) {
    if (element.is_string()) texts.push_back(element.get<std::string>());
  }
  return texts;
}

}  // namespace

nlohmann::ordered_json LogRequest::toJson() const {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& entry : entries) list.push_back(facts::logEntryToJson(entry));
  return {{"after", after}, {"entries", std::move(list)}};
}

std::optional<LogAnswer> readLogAnswer(const nlohmann::json& body) {
  if (!body.is_object()) return std::nullopt;
  const auto entries = body.find("entries");
  const auto next = body.find("next");
  if (entries == body.end() || !entries->is_array() || next == body.end() || !next->is_number()) {
    return std::nullopt;
  }
  LogAnswer answer;
  answer.next = *next;
  for (const auto& element : *entries) {
    if (auto entry = facts::logEntryFromJson(element)) answer.entries.push_back(std::move(*entry));
  }
  answer.refused = textsOf(body, "refused").value_or(std::vector<std::string>{});
  answer.events = textsOf(body, "events");
  return answer;
}

nlohmann::json parseLogAnswer(std::string_view text) {
  // {"entries": [entry, ...]}: an entry opens at the third level.
  constexpr std::size_t entryDepth = 3;
  auto body = bounded::parseItems(text, entryDepth);
  if (body.is_discarded()) return nullptr;
  return body;
}

}  // namespace varnel::sync
