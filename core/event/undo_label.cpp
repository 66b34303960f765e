/*
 * Names an undo batch from its first fact key alone. The key is tested against substring patterns
 * in a fixed order, the first match picks the catalogue key, and the pair count is attached.
 */
#include "core/event/undo_label.h"

#include <cctype>
#include <string_view>

namespace varnel::event {

namespace {

bool endsWithTableau(std::string_view key) {
  if (key.ends_with("/tableau")) return true;
  // "/tableau/" followed by digits: a later round's tableau.
  const auto slash = key.rfind('/');
  // No slash, or a trailing slash, fails, so ".../tableau/" is not a tableau key.
  if (slash == std::string_view::npos || slash + 1 == key.size()) return false;
  for (const char c : key.substr(slash + 1))
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return key.substr(0, slash).ends_with("/tableau");
}

std::string_view labelKey(std::string_view key) {
  // Order decides: a key holding several patterns takes the first one listed, so "/fencer/" wins
  // over "/pools", which also matches "/pools-2".
  if (key.find("/fencer/") != std::string_view::npos) return "undo_fencer";
  if (key.find("/present/") != std::string_view::npos) return "undo_check_in";
  if (key.find("/pools") != std::string_view::npos) return "undo_draw";
  if (key.find("/bout/") != std::string_view::npos) return "undo_pool_score";
  if (key.find("/out/") != std::string_view::npos) return "undo_withdrawal";
  if (key.find("/move/") != std::string_view::npos) return "undo_move";
  if (endsWithTableau(key)) return "undo_tableau";
  // A tableau bout's place holds "/de/" too.
  if (key.find("/where/") != std::string_view::npos) return "undo_piste_or_referee_change";
  if (key.find("/de/") != std::string_view::npos) return "undo_tableau_score";
  if (key.ends_with("/targets") || key.ends_with("/format") || key.ends_with("/rounds")) return "undo_setting";
  return "undo_change";
}

}  // namespace

Message undoLabel(std::span<const facts::FactPair> pairs) {
  // An empty batch matches nothing and gets "undo_change" with count 0.
  Message label{std::string(labelKey(pairs.empty() ? std::string_view() : std::string_view(pairs.front().key)))};
  label.values["count"] = pairs.size();
  return label;
}

}  // namespace varnel::event
