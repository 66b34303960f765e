/*
 * Turns an import panel's choices into one reading of an entry list, and builds the JSON preview
 * from that reading. importChoicesOf reads the request object (pasted text or a base64 file,
 * roles, the headings box, hidden) into ImportChoices. readImport inspects the text, settles which
 * roles and heading setting apply, and turns the rows into entries. unreadHeadings and
 * importPreview then work only from that reading, so the preview and the import see the same
 * entries.
 */
#include "core/event/entry_import_reading.h"

#include <algorithm>
#include <array>

#include "core/facts/unicode_text.h"

namespace varnel::event {

namespace {

using nlohmann::json;
using nlohmann::ordered_json;
using engine::ColumnRole;

// Caps both the entries and the raw data rows the preview shows.
constexpr std::size_t previewRows = 5;

// Row-and-column formats whose first row may hold headings; any other format, such as Xml, is not
// delimited.
bool delimited(engine::EntryFormat format) {
  return format == engine::EntryFormat::Csv || format == engine::EntryFormat::Tsv || format == engine::EntryFormat::Fff;
}

// The preview raises noName when no column holds a name, a family name or a given name.
bool namesSomebody(std::span<const ColumnRole> roles) {
  return std::any_of(roles.begin(), roles.end(), [](ColumnRole role) {
    return role == ColumnRole::Name || role == ColumnRole::Family || role == ColumnRole::Given;
  });
}

// The weapon and gender the file names, when they are not the event's.
ordered_json otherEvent(const engine::XmlEvent& file, std::string_view weapon, std::string_view gender) {
  // A side left empty on either end never counts as a difference, and a mixed event accepts a file
  // of either gender. When either differs, both of the file's values are returned together;
  // otherwise the result is null.
  const bool otherWeapon = !file.weapon.empty() && !weapon.empty() && file.weapon != weapon;
  const bool otherGender = !file.gender.empty() && !gender.empty() && gender != "mixed" && file.gender != gender;
  if (!otherWeapon && !otherGender) return nullptr;
  return {{"weapon", file.weapon}, {"gender", file.gender}};
}

// Dumps and parses again, so the result is an ordered_json whatever JSON type importedEntryToJson
// returns.
ordered_json entryJson(const engine::FencerRecord& entry) {
  return ordered_json::parse(engine::importedEntryToJson(entry).dump());
}

}  // namespace

// XML files bring their own entries and Empty brings none; only other formats go through roles and
// rows.
ImportReading readImport(const ImportChoices& choices) {
  ImportReading reading;
  reading.inspection = engine::readEntryFile(choices.text);
  const auto& inspection = reading.inspection;
  if (inspection.format == engine::EntryFormat::Xml) {
    reading.entries = inspection.entries;
  } else if (inspection.format != engine::EntryFormat::Empty) {
    reading.headed = choices.headed.value_or(inspection.headed);
    // Roles whose count differs from the inspection's columns are ignored, so a role list from
    // another file cannot shift columns.
    if (choices.roles && choices.roles->size() == inspection.columns.size()) {
      reading.roles = *choices.roles;
    } else if (reading.headed == inspection.headed) {
      reading.roles = inspection.columns;
    } else if (inspection.format == engine::EntryFormat::Fff && !reading.headed) {
      reading.roles = inspection.columns;
    } else {
      // If the organiser flips the headings box, the roles are guessed again for the new heading
      // setting. The resize pads with Ignore, or cuts, to the inspection's column count, so the
      // roles always match the rows' width.
      reading.roles = engine::guessColumns(inspection.rows, reading.headed);
      reading.roles.resize(inspection.columns.size(), ColumnRole::Ignore);
    }
    reading.entries = engine::rowsToEntries(inspection.rows, reading.roles, reading.headed);
  }
  // Applies to every entry, XML ones included.
  if (choices.hidden)
    for (auto& entry : reading.entries) entry.hidden = true;
  return reading;
}

std::vector<std::string> unreadHeadings(const ImportReading& reading) {
  std::vector<std::string> headings;
  // Stops at the shorter of the roles and the first row, and skips empty cells.
  if (!delimited(reading.inspection.format) || !reading.headed || reading.inspection.rows.empty()) return headings;
  const auto& first = reading.inspection.rows.front();
  for (std::size_t column = 0; column < reading.roles.size() && column < first.size(); ++column)
    if (reading.roles[column] == ColumnRole::Ignore && !first[column].empty()) headings.push_back(first[column]);
  return headings;
}

// Trailing '=' are dropped, and any other character outside the alphabet, whitespace included,
// refuses the text. Each character adds 6 bits, and a byte is emitted from the top whenever 8 are
// held. For "TWE": T gives 6 bits, W brings 12 and emits 'M' with 4 left, and E brings 10 and
// emits 'a' with 2 left. Bits shifted off the top of the unsigned word wrap away harmlessly, since
// only the low bits are used.
std::optional<std::string> fromBase64(std::string_view text) {
  static constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  while (!text.empty() && text.back() == '=') text.remove_suffix(1);
  std::string bytes;
  bytes.reserve(text.size() * 3 / 4);
  std::uint32_t bits = 0;
  int held = 0;
  for (const char c : text) {
    const auto value = alphabet.find(c);
    if (value == std::string_view::npos) return std::nullopt;
    bits = (bits << 6) | static_cast<std::uint32_t>(value);
    held += 6;
    if (held >= 8) {
      held -= 8;
      bytes.push_back(static_cast<char>((bits >> held) & 0xff));
    }
  }
  // After a final group of 4, 2 or 3 characters, held is 0, 4 or 2; it is 6 only after one.
  if (held >= 6) return std::nullopt;  // one character alone cannot end a quantum
  return bytes;
}

std::variant<ImportChoices, std::string> importChoicesOf(const json& object, std::vector<std::string>& read) {
  ImportChoices choices;
  // Each name is recorded as it is looked up, present or not. On an early refusal, only the names
  // looked up so far are in read.
  const auto member = [&](const char* name) -> const json* {
    read.emplace_back(name);
    const auto found = object.find(name);
    return found == object.end() ? nullptr : &*found;
  };
  const auto* text = member("text");
  const auto* file = member("file");
  // Exactly one of text and file must be present.
  if ((text == nullptr) == (file == nullptr)) return std::string("the list is neither a text nor a file");
  if (text != nullptr) {
    if (!text->is_string()) return std::string("text is not a text");
    choices.text = text->get<std::string>();
  } else {
    // A file that is not a JSON string is refused as not base64.
    const auto bytes = file->is_string() ? fromBase64(file->get<std::string>()) : std::nullopt;
    if (!bytes) return std::string("file is not base64");
    choices.text = engine::decodeEntryBytes(*bytes);
  }
  // Null roles or a null headed count as absent. A null hidden is refused, because hidden must be
  // a boolean whenever it is present.
  if (const auto* roles = member("roles"); roles != nullptr && !roles->is_null()) {
    if (!roles->is_array()) return std::string("the roles are not a list");
    std::vector<ColumnRole> named;
    for (const auto& role : *roles) {
      const auto known = role.is_string() ? engine::columnRoleFromName(role.get<std::string>()) : std::nullopt;
      if (!known) return std::string("a role is not one of the column roles");
      named.push_back(*known);
    }
    choices.roles = std::move(named);
  }
  if (const auto* headed = member("headed"); headed != nullptr && !headed->is_null()) {
    if (!headed->is_boolean()) return std::string("headed is not true or false");
    choices.headed = headed->get<bool>();
  }
  if (const auto* hidden = member("hidden"); hidden != nullptr) {
    if (!hidden->is_boolean()) return std::string("hidden is not true or false");
    choices.hidden = hidden->get<bool>();
  }
  return choices;
}

std::string entryName(const engine::FencerRecord& entry) {
  // Trimming keeps a missing given or family name from leaving a stray space.
  return std::string(facts::trimmed(entry.given + " " + entry.family));
}

ordered_json doubtfulToJson(const engine::DoubtfulEntry& doubtful) {
  return {{"fencer", doubtful.id},
          {"name", entryName(doubtful.was)},
          {"was", entryJson(doubtful.was)},
          {"entry", entryJson(doubtful.adds)}};
}

ordered_json importPreview(const ImportReading& reading, std::span<const engine::EventFencer> fencers, bool poolsDrawn,
                           std::string_view weapon, std::string_view gender) {
  const auto& inspection = reading.inspection;
  ordered_json preview{{"format", engine::entryFormatName(inspection.format)}, {"count", reading.entries.size()}};
  // An empty file gets only its format and count.
  if (inspection.format == engine::EntryFormat::Empty) return preview;

  ordered_json shown = ordered_json::array();
  for (std::size_t i = 0; i < reading.entries.size() && i < previewRows; ++i)
    shown.push_back(entryJson(reading.entries[i]));
  preview["entries"] = std::move(shown);

  if (inspection.format == engine::EntryFormat::Xml) {
    preview["otherEvent"] = otherEvent(inspection.event, weapon, gender);
  } else {
    const auto& rows = inspection.rows;
    // With headings, row 0 is the heading row. With 8 rows, data rows 1 to 5 are shown.
    const auto first = reading.headed ? std::size_t{1} : std::size_t{0};
    ordered_json roles = ordered_json::array();
    for (const auto role : reading.roles) roles.push_back(engine::columnRoleName(role));
    ordered_json data = ordered_json::array();
    for (std::size_t i = first; i < rows.size() && i < first + previewRows; ++i) data.push_back(rows[i]);
    preview["headed"] = reading.headed;
    preview["roles"] = std::move(roles);
    preview["headings"] = reading.headed && !rows.empty() ? ordered_json(rows.front()) : ordered_json(nullptr);
    preview["rows"] = std::move(data);
    // The min keeps an empty headed file at 0 instead of wrapping the unsigned subtraction. For
    // example, 8 headed rows give 7.
    preview["dataRows"] = rows.size() - std::min(rows.size(), first);
    preview["unsplit"] = inspection.unsplit;
    preview["noName"] = !namesSomebody(reading.roles);
  }

  // Counts come from the same merge the import would make, against the event's fencers and whether
  // pools are drawn.
  const auto merge = engine::mergeEntries(fencers, reading.entries, poolsDrawn);
  preview["difference"] = {{"new", merge.added.size()},
                           {"updated", merge.changed.size()},
                           {"same", merge.same.size()},
                           {"check", merge.doubtful.size()}};
  return preview;
}

}  // namespace varnel::event
