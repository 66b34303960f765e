#include "service/lookups.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "core/json/bounded_json.h"
#include "core/service/typed_text.h"

namespace varnel::online {
namespace {

using Json = nlohmann::ordered_json;

// The fields a fencer of the answer may carry; anything else in the file stays there.
constexpr std::string_view fencerFields[] = {"key", "name", "given", "family", "club",
                                             "nation", "licence", "competition", "rank"};
constexpr std::string_view memberFields[] = {"given", "family", "club", "nation", "licence", "rank", "expires"};

std::string upper(std::string text) {
  std::ranges::transform(text, text.begin(), [](unsigned char letter) { return static_cast<char>(std::toupper(letter)); });
  return text;
}

std::string textOf(const Json& record, std::string_view field) {
  const auto found = record.find(field);
  return found != record.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// A text field must be text, a rank a number, text or null; the rest of the record is left out.
std::variant<Json, std::string> pickFields(const Json& listed, std::span<const std::string_view> fields) {
  if (!listed.is_object()) return std::string("is not an object");
  Json record = Json::object();
  for (const auto field : fields) {
    const auto found = listed.find(field);
    if (found == listed.end()) continue;
    const bool fits = field == "rank" ? found->is_number() || found->is_string() || found->is_null() : found->is_string();
    if (!fits) return "has a " + std::string(field) + " that is not " + (field == "rank" ? "a number or text" : "text");
    record[std::string(field)] = *found;
  }
  return record;
}

}  // namespace

std::string foldForSearch(std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  const auto* decompose = icu::Normalizer2::getNFDInstance(status);
  auto unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  if (U_SUCCESS(status)) {
    auto decomposed = decompose->normalize(unicode, status);
    if (U_SUCCESS(status)) unicode = std::move(decomposed);
  }
  // Accents are the marks a decomposed letter carries after it.
  icu::UnicodeString bare;
  for (int32_t index = 0; index < unicode.length();) {
    const UChar32 character = unicode.char32At(index);
    if (u_charType(character) != U_NON_SPACING_MARK) bare.append(character);
    index += U16_LENGTH(character);
  }
  std::string folded;
  bare.foldCase().toUTF8String(folded);
  return folded;
}

std::variant<Lookups, OpenFailure> Lookups::load(const std::filesystem::path& file) {
  std::ifstream stream(file, std::ios::binary);
  if (!stream) return OpenFailure{"Cannot read the look-ups file " + file.string()};
  std::ostringstream text;
  text << stream.rdbuf();
  auto read = Lookups::read(text.str());
  if (auto* failure = std::get_if<OpenFailure>(&read)) failure->text = file.string() + ": " + failure->text;
  return read;
}

std::variant<Lookups, OpenFailure> Lookups::read(std::string_view text) {
  const auto document = bounded::parse<Json>(text);
  if (!document.is_object()) return OpenFailure{"the look-ups are not a JSON object"};
  Lookups lookups;

  const auto fencers = document.find("fencers");
  if (fencers != document.end() && !fencers->is_array()) return OpenFailure{"\"fencers\" is not a list"};
  if (fencers != document.end()) {
    for (std::size_t index = 0; index < fencers->size(); ++index) {
      auto picked = pickFields((*fencers)[index], fencerFields);
      const auto where = "fencer " + std::to_string(index + 1) + " ";
      if (auto* problem = std::get_if<std::string>(&picked)) return OpenFailure{where + *problem};
      auto& record = std::get<Json>(picked);
      if (textOf(record, "key").empty() || textOf(record, "name").empty())
        return OpenFailure{where + "needs a key and a name"};
      const auto given = textOf(record, "given");
      const auto family = textOf(record, "family");
      Fencer fencer{record, {}, upper(textOf(record, "nation"))};
      for (const auto& searched : {textOf(record, "name"), given + " " + family, family + " " + given,
                                   textOf(record, "licence"), textOf(record, "key")})
        if (!service::trimmed(searched).empty()) fencer.folded.push_back(foldForSearch(searched));
      lookups.fencers_.push_back(std::move(fencer));
    }
  }

  const auto members = document.find("bf");
  if (members != document.end() && !members->is_object() && !members->is_array())
    return OpenFailure{"\"bf\" is neither an object by licence nor a list"};
  if (members != document.end()) {
    std::size_t index = 0;
    for (const auto& [name, listed] : members->items()) {
      ++index;
      auto picked = pickFields(listed, memberFields);
      const auto where = "member " + (members->is_object() ? name : std::to_string(index)) + " ";
      if (auto* problem = std::get_if<std::string>(&picked)) return OpenFailure{where + *problem};
      auto& record = std::get<Json>(picked);
      if (members->is_object()) record["licence"] = name;
      const auto licence = textOf(record, "licence");
      if (licence.empty()) return OpenFailure{where + "has no licence"};
      lookups.members_.emplace_back(licence, std::move(record));
    }
    std::ranges::sort(lookups.members_, {}, &std::pair<std::string, Json>::first);
  }

  const auto rankings = document.find("rankings");
  if (rankings != document.end()) {
    if (!rankings->is_object()) return OpenFailure{"\"rankings\" is not an object by source"};
    for (const auto& [source, ranking] : rankings->items()) {
      if (!ranking.is_object() || !ranking.contains("standings") || !ranking["standings"].is_array())
        return OpenFailure{"ranking " + source + " has no list of standings"};
      lookups.rankings_[source] = ranking;
    }
  }
  return lookups;
}

Json Lookups::findFencers(std::string_view text, std::string_view nation) const {
  Json found = Json::array();
  const auto wanted = foldForSearch(service::trimmed(text));
  const auto wantedNation = upper(std::string(service::trimmed(nation)));
  if (wanted.empty()) return Json{{"fencers", std::move(found)}};
  for (const auto& fencer : fencers_) {
    if (found.size() == mostFound) break;
    if (!wantedNation.empty() && fencer.nation != wantedNation) continue;
    if (std::ranges::any_of(fencer.folded, [&](const auto& folded) { return folded.find(wanted) != std::string::npos; }))
      found.push_back(fencer.record);
  }
  return Json{{"fencers", std::move(found)}};
}

Json Lookups::member(std::string_view licence) const {
  const auto found = std::ranges::lower_bound(members_, licence, {}, &std::pair<std::string, Json>::first);
  if (found == members_.end() || found->first != licence) return Json{{"member", nullptr}};
  return Json{{"member", found->second}};
}

Json Lookups::ranking(std::string_view source) const {
  const auto found = rankings_.find(source);
  return {{"ranking", found == rankings_.end() ? Json(nullptr) : *found}};
}

}  // namespace varnel::online
