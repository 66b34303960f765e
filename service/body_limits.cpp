#include "service/body_limits.h"

#include "core/service/service_path.h"

namespace varnel::online {

std::size_t bodyLimitOf(std::string_view path) {
  constexpr std::string_view api = "/api";
  if (!path.starts_with(api)) return largestSignInBody;
  const auto segments = service::pathSegments(path.substr(api.size()));
  if (segments.size() == 3 && segments[0] == "competitions" && segments[2] == "log") return largestLogBody;
  if (!segments.empty() && (segments[0] == "competitions" || segments[0] == "venues" || segments[0] == "payouts"))
    return largestRecordBody;
  return largestSignInBody;
}

}  // namespace varnel::online
