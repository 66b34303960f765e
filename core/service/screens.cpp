#include "core/service/screens.h"

#include <algorithm>

#include "core/service/pistes.h"
#include "core/service/stored_records.h"
#include "core/service/typed_text.h"

namespace varnel::service {

namespace {

// As a form's parameters are written (application/x-www-form-urlencoded).
std::string formEncoded(std::string_view text) {
  constexpr char hex[] = "0123456789ABCDEF";
  std::string encoded;
  for (const char character : text) {
    const auto byte = static_cast<unsigned char>(character);
    const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
                       byte == '*' || byte == '-' || byte == '.' || byte == '_';
    if (plain) {
      encoded.push_back(character);
    } else if (byte == ' ') {
      encoded.push_back('+');
    } else {
      encoded += {'%', hex[byte >> 4], hex[byte & 0xF]};
    }
  }
  return encoded;
}

}  // namespace

std::optional<Screen> readScreen(const nlohmann::ordered_json& stored) {
  if (!isRecord(stored)) return std::nullopt;
  const auto mirror = stored.find("mirror");
  return Screen{textField(stored, "id"), textField(stored, "name"), textsField(stored, "pistes"),
                mirror != stored.end() && *mirror == true ? Mirror::Yes : Mirror::No};
}

nlohmann::ordered_json screenRecord(const Screen& screen) {
  nlohmann::ordered_json record;
  record["id"] = screen.id;
  record["name"] = screen.name;
  record["pistes"] = screen.pistes;
  if (screen.mirror == Mirror::Yes) record["mirror"] = true;
  return record;
}

std::variant<Screen, Problem> newScreen(const Form& form, const ScreenVenue& venue, std::string_view randomUuid) {
  if (venue.screenNames.size() >= mostScreens) return Problem{problems::screensLimit};
  std::string name = cutToLength(trimmed(formText(form, "name")), longestScreenName);
  if (name.empty()) return Problem{problems::screenName};
  const auto taken = std::ranges::find(venue.screenNames, nameKey(name), [](const std::string& other) { return nameKey(other); });
  if (taken != venue.screenNames.end()) return Problem{problems::screenNameTaken, {{"name", *taken}}};
  const std::string typed = formText(form, "pistes");
  if (auto problem = pistesProblem(typed)) return std::move(*problem);
  std::vector<std::string> pistes;
  std::vector<std::string> unknown;
  for (const auto& piste : parsePistes(typed)) {
    const auto known = std::ranges::find(venue.pistes, nameKey(piste), [](const std::string& own) { return nameKey(own); });
    if (known == venue.pistes.end()) unknown.push_back(piste);
    else pistes.push_back(*known);
  }
  if (!unknown.empty()) return Problem{problems::screenPistes, {{"pistes", formatPistes(unknown)}}};
  return Screen{std::string(randomUuid.substr(0, 8)), std::move(name), std::move(pistes),
                formText(form, "mirror") == "yes" ? Mirror::Yes : Mirror::No};
}

std::string screenQuery(const Screen& screen, Kiosk kiosk) {
  std::string query;
  const auto add = [&](std::string_view name, std::string_view value) {
    query += query.empty() ? "?" : "&";
    query += name;
    query += '=';
    query += formEncoded(value);
  };
  if (!screen.pistes.empty()) {
    std::string joined = screen.pistes.front();
    for (std::size_t at = 1; at < screen.pistes.size(); ++at) joined += "," + screen.pistes[at];
    add("pistes", joined);
  }
  if (screen.mirror == Mirror::Yes) add("mirror", "1");
  if (kiosk == Kiosk::Yes) add("kiosk", "1");
  return query;
}

}  // namespace varnel::service
