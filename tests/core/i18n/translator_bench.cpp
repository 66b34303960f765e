// How long the host's translator takes per text, and to read a catalogue on first use.

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "core/i18n/embedded.h"
#include "core/i18n/slug.h"
#include "core/i18n/translators.h"

namespace varnel::i18n {
namespace {

void parseEnglishCatalogue(benchmark::State& state) {
  const auto file = embeddedFile("en");
  if (!file) return state.SkipWithError("i18n/en.json was absent at build time");
  for (auto _ : state) benchmark::DoNotOptimize(Catalogue::parse(*file));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file->size()));
}
BENCHMARK(parseEnglishCatalogue)->Unit(benchmark::kMillisecond);

void pluralMessage(benchmark::State& state) {
  const Translator& translator = translatorFor("en");
  const nlohmann::json params{{"value1", 12}, {"count", 12}};
  for (auto _ : state) benchmark::DoNotOptimize(translator.t("added_value1_value2_102125_plural", params));
}
BENCHMARK(pluralMessage);

void labelByCatalogueText(benchmark::State& state) {
  const Translator& translator = translatorFor("en");
  for (auto _ : state) benchmark::DoNotOptimize(translator.label("Senior"));
}
BENCHMARK(labelByCatalogueText);

void labelByShape(benchmark::State& state) {
  const Translator& translator = translatorFor("en");
  for (auto _ : state) benchmark::DoNotOptimize(translator.label("Veteran B Team"));
}
BENCHMARK(labelByShape);

void slugOfAccentedName(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(slugify("Salle Omnisports, Île-de-France"));
}
BENCHMARK(slugOfAccentedName);

}  // namespace
}  // namespace varnel::i18n
