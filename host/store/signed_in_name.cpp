#include "host/store/signed_in_name.h"

#include <nlohmann/json.hpp>

#include "host/store/local_records.h"

namespace varnel::store {

std::string signedInName(const std::filesystem::path& dataDir) {
  auto records = LocalRecords::open(dataDir);
  auto* open = std::get_if<LocalRecords>(&records);
  if (open == nullptr) return {};
  const auto text = open->read(localKeys::account);
  if (!text) return {};
  const auto account = nlohmann::json::parse(*text, nullptr, false);
  if (!account.is_object()) return {};
  const auto name = account.find("name");
  return name != account.end() && name->is_string() ? name->get<std::string>() : std::string();
}

}  // namespace varnel::store
