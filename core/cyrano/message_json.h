#pragma once
// CyranoMessage as JSON: the head fields by name in wire order, then `right` and `left` objects
// with the fencer fields by name. Shared by the command-line tool and the pages' view models.

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/cyrano/message.h"

namespace varnel::cyrano {

nlohmann::ordered_json toJson(const CyranoMessage& message);

struct MessageFromJson {
  std::optional<CyranoMessage> message;
  std::string problem;  // why there is no message; empty when there is one
};

// Reads the same shape back. Missing fields (and null ones) are empty, and `right` and `left`
// may be left out; a member that is not a field, or a field that is not text, is a problem,
// so a misspelt name cannot silently send an empty value.
MessageFromJson messageFromJson(const nlohmann::json& json);

}  // namespace varnel::cyrano
