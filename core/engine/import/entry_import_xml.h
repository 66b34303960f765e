#pragma once
// XML entry lists with `Tireurs` / `Tireur` elements, read from the attributes of the tags.

#include <string>
#include <string_view>
#include <vector>

#include "core/engine/import/entry_import_delimited.h"

namespace varnel::engine {

// What the file says its competition is for: "foil", "epee", "sabre" or ""; "men", "women" or "".
struct XmlEvent {
  std::string weapon;
  std::string gender;
  bool operator==(const XmlEvent&) const = default;
};

// One entry per `<Tireur` tag of the first `Tireurs` element with a `Nom` or `Prenom`; the
// `Tireur` tags of pools and tableaux later in a competition file are references, not entries.
std::vector<ImportedEntry> readXmlEntries(std::string_view text);

// `Arme` and `Sexe` of the first Competition (or BaseCompetition…) tag.
XmlEvent readXmlEvent(std::string_view text);

}  // namespace varnel::engine
