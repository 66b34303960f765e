#include "core/engine/fencers/fencer_record.h"

#include "core/facts/kind_readers.h"
#include "core/facts/unicode_text.h"

namespace varnel::engine {

namespace {

using nlohmann::json;

std::optional<double> column(const json& value, const char* name) {
  const auto found = value.find(name);
  if (found == value.end() || !found->is_number()) return std::nullopt;
  return found->get<double>();
}

std::string textOf(const json& value, const char* name) {
  const auto found = value.find(name);
  return found != value.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::optional<double> setColumn(const std::optional<double>& value) {
  return value && *value != 0 ? value : std::nullopt;
}

}  // namespace

std::optional<FencerRecord> FencerRecord::fromValue(const json& value) {
  const auto read = facts::readFencerValue(value);
  if (!read) return std::nullopt;
  FencerRecord record;
  record.given = textOf(*read, "given");
  record.family = textOf(*read, "family");
  record.club = textOf(*read, "club");
  record.nation = textOf(*read, "nation");
  record.licence = textOf(*read, "licence");
  record.rank = column(*read, "rank");
  record.second = column(*read, "second");
  record.third = column(*read, "third");
  record.fourth = column(*read, "fourth");
  record.fifth = column(*read, "fifth");
  record.gender = textOf(*read, "gender");
  record.hidden = read->contains("hidden");
  return record;
}

json FencerRecord::toValue() const {
  json value = json::object();
  value["given"] = given;
  value["family"] = family;
  value["club"] = club;
  value["nation"] = nation;
  value["licence"] = licence;
  value["rank"] = rank ? json(*rank) : json(nullptr);
  const std::pair<const char*, const std::optional<double>*> columns[] = {
      {"second", &second}, {"third", &third}, {"fourth", &fourth}, {"fifth", &fifth}};
  for (const auto& [name, ranking] : columns) {
    if (const auto set = setColumn(*ranking)) value[name] = *set;
  }
  if (!gender.empty()) value["gender"] = gender;
  if (hidden) value["hidden"] = true;
  return value;
}

FencerRecord fencerDetails(const FencerRecord& record, const FencerRecord& ranks) {
  FencerRecord details;
  details.given = record.given;
  details.family = record.family;
  details.club = record.club;
  details.nation = record.nation;
  details.licence = record.licence;
  details.rank = ranks.rank;
  details.second = setColumn(ranks.second);
  details.third = setColumn(ranks.third);
  details.fourth = setColumn(ranks.fourth);
  details.fifth = setColumn(ranks.fifth);
  details.gender = record.gender;
  details.hidden = record.hidden;
  return details;
}

std::string normaliseClub(std::string_view club) {
  std::string key;
  for (const auto word : facts::whiteSpaceWords(club)) {
    if (!key.empty()) key += ' ';
    key += word;
  }
  return facts::lowerCase(key);
}

namespace {

bool bothLicensed(const FencerRecord& a, const FencerRecord& b) { return !a.licence.empty() && !b.licence.empty(); }

bool namesMatch(const FencerRecord& a, const FencerRecord& b) {
  return facts::lowerCase(a.given) == facts::lowerCase(b.given) &&
         facts::lowerCase(a.family) == facts::lowerCase(b.family);
}

}  // namespace

bool sameNames(const FencerRecord& a, const FencerRecord& b) { return !bothLicensed(a, b) && namesMatch(a, b); }

bool sameFencer(const FencerRecord& a, const FencerRecord& b) {
  if (bothLicensed(a, b)) return a.licence == b.licence;
  return namesMatch(a, b) && facts::lowerCase(a.club) == facts::lowerCase(b.club);
}

}  // namespace varnel::engine
