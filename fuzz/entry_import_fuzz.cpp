// Entry files come from anywhere: any bytes must decode, inspect and compare without a crash or
// a hang, and what comes out must keep the shapes the page relies on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/engine/import/entry_import.h"

using namespace varnel::engine;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto text = decodeEntryBytes(bytes);
  const auto inspection = readEntryFile(text);
  for (const auto& row : inspection.rows) {
    if (row.size() != inspection.columns.size()) std::abort();
  }
  const auto entries = inspectionEntries(inspection);
  for (const auto& entry : entries) {
    if (entry.given.empty() && entry.family.empty()) std::abort();
    if (entry.rank && *entry.rank <= 0) std::abort();
  }
  // The raw bytes straight into the XML reader too, as a page's pasted text would reach it.
  for (const auto& entry : readXmlEntries(bytes)) {
    if (entry.given.empty() && entry.family.empty()) std::abort();
  }
  readXmlEvent(bytes);
  // The list against itself: everything is already entered, so nothing is new.
  std::vector<EventFencer> entered;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EventFencer fencer;
    static_cast<FencerRecord&>(fencer) = entries[i];
    fencer.id = std::to_string(i);
    entered.push_back(std::move(fencer));
  }
  const auto merge = mergeEntries(entered, entries, false);
  if (!merge.added.empty()) std::abort();
  inspectionToJson(inspection).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return 0;
}
