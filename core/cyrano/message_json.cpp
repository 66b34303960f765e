#include "core/cyrano/message_json.h"

namespace varnel::cyrano {

namespace {

template <class Record, std::size_t Count>
nlohmann::ordered_json fieldsToJson(const Record& record, const std::array<CyranoField<Record>, Count>& fields) {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  for (const auto& field : fields) json[std::string(field.name)] = record.*(field.member);
  return json;
}

// Sets the field named `name` from `value`; an empty answer means done, otherwise the problem.
template <class Record, std::size_t Count>
std::string readField(Record& record, const std::array<CyranoField<Record>, Count>& fields, const std::string& name,
                      const nlohmann::json& value, std::string_view where) {
  for (const auto& field : fields) {
    if (field.name != name) continue;
    if (value.is_null()) return {};
    if (!value.is_string()) return std::string(where) + "\"" + name + "\" must be a text";
    record.*(field.member) = value.get<std::string>();
    return {};
  }
  return std::string(where) + "\"" + name + "\" is not a Cyrano field";
}

std::string readFencer(CyranoFencer& fencer, const nlohmann::json& json, const std::string& side) {
  if (json.is_null()) return {};
  if (!json.is_object()) return "\"" + side + "\" must be an object";
  for (const auto& [name, value] : json.items()) {
    std::string problem = readField(fencer, fencerFields, name, value, side + ".");
    if (!problem.empty()) return problem;
  }
  return {};
}

}  // namespace

nlohmann::ordered_json toJson(const CyranoMessage& message) {
  nlohmann::ordered_json json = fieldsToJson(message, headFields);
  json["right"] = fieldsToJson(message.right, fencerFields);
  json["left"] = fieldsToJson(message.left, fencerFields);
  return json;
}

MessageFromJson messageFromJson(const nlohmann::json& json) {
  if (!json.is_object()) return {std::nullopt, "a Cyrano message must be a JSON object"};
  CyranoMessage message;
  for (const auto& [name, value] : json.items()) {
    std::string problem;
    if (name == "right") {
      problem = readFencer(message.right, value, name);
    } else if (name == "left") {
      problem = readFencer(message.left, value, name);
    } else {
      problem = readField(message, headFields, name, value, "");
    }
    if (!problem.empty()) return {std::nullopt, problem};
  }
  return {std::move(message), {}};
}

}  // namespace varnel::cyrano
