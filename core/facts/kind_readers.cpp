#include "core/facts/kind_readers.h"

#include <string>
#include <vector>

#include "core/facts/value_readers.h"

namespace varnel::facts {

namespace {

using readers::count;
using readers::flag;
using readers::Json;
using readers::listOf;
using readers::oneOf;
using readers::orNull;
using readers::pairOf;
using readers::Reader;
using readers::record;
using readers::side;
using readers::text;

// Readers are built once, on first use, and never change after.
const Reader& formatReader() {
  static const Reader reader = record({}, {{"pools", count}, {"de", flag}});
  return reader;
}

const Reader& targetsReader() {
  static const Reader reader = record({}, {{"pool", count}, {"de", count}, {"rounds", listOf(count)}});
  return reader;
}

const Reader& poolsRoundReader() {
  static const Reader reader = record({{"kind", oneOf({"pools"})}, {"hits", count}},
                                      {{"alone", flag}, {"exempt", count}, {"wheelchair", flag}});
  return reader;
}

const Reader& cutRoundReader() {
  static const Reader reader = record({{"kind", oneOf({"cut"})}, {"keep", orNull(count)}}, {{"percent", flag}});
  return reader;
}

const Reader& deRoundReader() {
  static const Reader reader =
      record({{"kind", oneOf({"de"})}, {"hits", count}, {"third", flag}},
             {{"placement", count}, {"repechage", count}, {"exempt", count}, {"to", count}});
  return reader;
}

const Reader& roundsReader() {
  static const Reader reader = listOf(readRoundSpec);
  return reader;
}

const Reader& rankingsReader() {
  static const Reader reader = listOf(text);
  return reader;
}

const Reader& poolsReader() {
  static const Reader reader = [] {
    const Reader texts = listOf(text);
    const Reader made = record({
        {"pools", listOf(texts)},
        {"moves", listOf(record({{"id", text}, {"from", count}, {"to", count}}))},
        {"clashes",
         listOf(record({{"pool", count}, {"criterion", text}, {"value", text}, {"ids", texts}}))},
    });
    return record({{"sizes", listOf(count)}, {"order", texts}},
                  {{"id", text}, {"after", text}, {"made", made}, {"exempt", texts}, {"wheelchair", flag}});
  }();
  return reader;
}

const Reader& boutReader() {
  static const Reader reader = record({{"hits", pairOf(count)}, {"winner", side}});
  return reader;
}

const Reader& moveReader() {
  static const Reader reader = record({{"pool", count}}, {{"reason", text}});
  return reader;
}

const Reader& lateReader() {
  static const Reader reader = record({{"pool", count}});
  return reader;
}

const Reader& outReader() {
  static const Reader reader = oneOf({"withdrew", "excluded"});
  return reader;
}

const Reader& tableauReader() {
  static const Reader reader =
      record({{"id", text}, {"pools", text}, {"seeds", listOf(text)}},
             {{"third", flag}, {"placement", count}, {"repechage", count}, {"exempt", listOf(text)}, {"to", count}});
  return reader;
}

const Reader& deReader() {
  static const Reader reader =
      record({{"fencers", pairOf(text)}, {"hits", orNull(pairOf(count))}, {"winner", side}},
             {{"out", oneOf({"withdrew", "excluded"})}});
  return reader;
}

const Reader& cardReader() {
  static const Reader reader = [] {
    return record({{"fencer", text},
                   {"colour", oneOf(std::vector<std::string>(cardColours.begin(), cardColours.end()))},
                   {"at", text},
                   {"by", text}});
  }();
  return reader;
}

std::optional<Json> readWhere(const Json& value) {
  static const Reader reader = record({}, {{"piste", text}, {"referee", text}, {"official", text}});
  auto read = reader(value);
  // A place with nothing typed yet shows empty boxes, not missing ones.
  if (read) {
    if (!read->contains("piste")) (*read)["piste"] = "";
    if (!read->contains("referee")) (*read)["referee"] = "";
  }
  return read;
}

const Reader& sourceReader() {
  static const Reader reader = record({{"event", text},
                                       {"stage", count},
                                       {"draw", text},
                                       {"slice", oneOf({"all", "advanced", "eliminated", "men", "women", "selected"})},
                                       {"order", listOf(text)}});
  return reader;
}

}  // namespace

std::optional<Json> readRoundSpec(const Json& value) {
  if (!value.is_object()) return std::nullopt;
  const auto kind = value.find("kind");
  if (kind == value.end() || !kind->is_string()) return std::nullopt;
  const auto& name = kind->get_ref<const std::string&>();
  if (name == "pools") return poolsRoundReader()(value);
  if (name == "cut") return cutRoundReader()(value);
  if (name == "de") return deRoundReader()(value);
  return std::nullopt;
}

std::optional<Json> readKindValue(FactKind kind, const Json& value) {
  switch (kind) {
    case FactKind::Fencer: return readFencerValue(value);
    case FactKind::Present: return flag(value);
    case FactKind::Format: return formatReader()(value);
    case FactKind::Targets: return targetsReader()(value);
    case FactKind::Rounds: return roundsReader()(value);
    case FactKind::Rankings: return rankingsReader()(value);
    case FactKind::Pools: return poolsReader()(value);
    case FactKind::Bout: return boutReader()(value);
    case FactKind::Move: return moveReader()(value);
    case FactKind::Late: return lateReader()(value);
    case FactKind::Out: return outReader()(value);
    case FactKind::Tableau: return tableauReader()(value);
    case FactKind::De: return deReader()(value);
    case FactKind::Card: return cardReader()(value);
    case FactKind::Where: return readWhere(value);
    case FactKind::Source: return sourceReader()(value);
  }
  return std::nullopt;
}

}  // namespace varnel::facts
