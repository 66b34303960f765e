#pragma once
// Competitions and venues answered by the same rules as on a device, over the records this
// account can see; what a request changes is stored back.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "core/i18n/translator.h"
#include "core/service/service_request.h"
#include "service/accounts.h"
#include "service/database.h"
#include "service/reply.h"

namespace varnel::online {

struct RecordCall {
  Database& database;
  const Account& account;
  const i18n::Translator& translator;
  std::chrono::system_clock::time_point now;
};

// `presetId`: the id the record made by this request takes (an upload keeps the device's id).
Reply answerByRules(const RecordCall& call, std::string_view path, const service::ServiceRequest& request,
                    std::optional<std::string> presetId = std::nullopt);

}  // namespace varnel::online
