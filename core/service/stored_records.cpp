#include "core/service/stored_records.h"

#include <utility>

namespace varnel::service {

bool isRecord(const Record& record) {
  if (!record.is_object()) return false;
  const auto id = record.find("id");
  return id != record.end() && id->is_string();
}

std::string textField(const Record& record, std::string_view field) {
  if (!record.is_object()) return {};
  const auto found = record.find(std::string(field));
  return found != record.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::vector<std::string> textsField(const Record& record, std::string_view field) {
  std::vector<std::string> texts;
  if (!record.is_object()) return texts;
  const auto found = record.find(std::string(field));
  if (found == record.end() || !found->is_array()) return texts;
  for (const auto& element : *found) {
    if (element.is_string()) texts.push_back(element.get<std::string>());
  }
  return texts;
}

const Record* findById(const Record& list, std::string_view id) {
  if (!list.is_array()) return nullptr;
  for (const auto& record : list) {
    if (isRecord(record) && record["id"].get_ref<const std::string&>() == id) return &record;
  }
  return nullptr;
}

Record* findById(Record& list, std::string_view id) {
  return const_cast<Record*>(findById(std::as_const(list), id));
}

Record listOrEmpty(Record value) { return value.is_array() ? std::move(value) : Record::array(); }

}  // namespace varnel::service
