// The reader of `fencer` facts, apart from the others because it fills in rather than checks.
#include <cmath>
#include <string>

#include "core/facts/kind_readers.h"
#include "core/facts/split_name.h"

namespace varnel::facts {

namespace {

using Json = nlohmann::json;

const Json* field(const Json& object, const char* name) {
  const auto found = object.find(name);
  return found == object.end() ? nullptr : &*found;
}

bool isText(const Json* value) { return value != nullptr && value->is_string(); }

bool isFiniteNumber(const Json* value) {
  return value != nullptr && value->is_number() && std::isfinite(value->get<double>());
}

Json textOrEmpty(const Json& object, const char* name) {
  const auto* value = field(object, name);
  return isText(value) ? *value : Json("");
}

}  // namespace

std::optional<Json> readFencerValue(const Json& value) {
  if (!value.is_object()) return std::nullopt;

  std::string given, family;
  if (const auto* name = field(value, "name"); isText(name) && !name->get_ref<const std::string&>().empty()) {
    auto split = splitName(name->get_ref<const std::string&>());
    given = std::move(split.given);
    family = std::move(split.family);
  }
  if (const auto* typed = field(value, "given"); isText(typed)) given = typed->get<std::string>();
  if (const auto* typed = field(value, "family"); isText(typed)) family = typed->get<std::string>();

  Json record = Json::object();
  record["given"] = std::move(given);
  record["family"] = std::move(family);
  record["club"] = textOrEmpty(value, "club");
  record["nation"] = textOrEmpty(value, "nation");
  record["licence"] = textOrEmpty(value, "licence");
  const auto* rank = field(value, "rank");
  record["rank"] = isFiniteNumber(rank) ? *rank : Json(nullptr);
  for (const char* column : {"second", "third", "fourth", "fifth"}) {
    const auto* ranking = field(value, column);
    if (isFiniteNumber(ranking) && ranking->get<double>() != 0) record[column] = *ranking;
  }
  if (const auto* gender = field(value, "gender"); gender != nullptr && (*gender == "men" || *gender == "women")) {
    record["gender"] = *gender;
  }
  if (const auto* hidden = field(value, "hidden"); hidden != nullptr && hidden->is_boolean() && hidden->get<bool>()) record["hidden"] = true;
  return record;
}

}  // namespace varnel::facts
