#pragma once
// An entry list as the import panel holds it: a file's bytes or pasted text, with the column roles
// and headings box as the organiser left them. The preview and the import act read it the same
// way, so what is written is what was shown.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/engine/import/entry_import.h"

namespace varnel::event {

struct ImportChoices {
  std::string text;  // decoded already
  // Absent: the inspection's. Roles of another width than the rows are taken as absent.
  std::optional<std::vector<engine::ColumnRole>> roles;
  // Absent: the inspection's. Given without roles, the roles are guessed afresh for it.
  std::optional<bool> headed;
  bool hidden = false;  // keep the names off the published pages
  bool operator==(const ImportChoices&) const = default;
};

struct ImportReading {
  engine::EntryFileInspection inspection;
  std::vector<engine::ColumnRole> roles;
  bool headed = false;
  std::vector<engine::ImportedEntry> entries;
};

ImportReading readImport(const ImportChoices& choices);

// Headings of the columns left without a role, for delimited text with headings.
std::vector<std::string> unreadHeadings(const ImportReading& reading);

// Standard base64 (padding optional); nothing when the text is not base64.
std::optional<std::string> fromBase64(std::string_view text);

// The choices in `object`: `text` or `file` (base64 bytes, decoded by their declared encoding),
// `roles` (a list of role names, "" to ignore), `headed`, `hidden`. The members read are
// recorded in `read`; a refusal text when one has the wrong shape.
std::variant<ImportChoices, std::string> importChoicesOf(const nlohmann::json& object, std::vector<std::string>& read);

// What the import panel shows before anything is written: the format, the first five rows or
// entries, the roles and headings, the warnings and the difference against the event's fencers.
// `weapon` and `gender` are the event's ("mixed" for a mixed event).
nlohmann::ordered_json importPreview(const ImportReading& reading, std::span<const engine::EventFencer> fencers,
                                     bool poolsDrawn, std::string_view weapon, std::string_view gender);

// "Given Family" as the import's messages list names.
std::string entryName(const engine::FencerRecord& entry);

// A doubtful entry as the page asks about it: the entered fencer's id, name and record, and the
// list's entry (sent back with the answer).
nlohmann::ordered_json doubtfulToJson(const engine::DoubtfulEntry& doubtful);

}  // namespace varnel::event
