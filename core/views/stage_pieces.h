#pragma once
// A stage's largest members travel as parts of their own, so that one typed score re-sends one
// pool rather than the whole round, and a tableau or a section's texts that did not change are not
// sent again with the stage around them. In the stage's value each stands as a reference,
// {"part": name}, which the page puts back in place before any section reads the stage:
//   "stage/{id}/pool/{n}"  the n-th pool of a drawn pools stage (`pools.pools`)
//   "stage/{id}/tableau"   a tableau stage's `tableau`
//   "stage/{id}/screen"    the section's texts, `screen`
//   "stage/{id}/tools"     what the section's tools offer, `tools`
// The whole view (store_view, varnel-cli view) holds every stage whole, with its `summary` (the
// hand-over to the next stage), which the stage's part leaves out.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace varnel::views {

std::string poolPiece(std::string_view stagePart, int number);
std::string tableauPiece(std::string_view stagePart);
std::string screenPiece(std::string_view stagePart);
std::string toolsPiece(std::string_view stagePart);

nlohmann::ordered_json pieceReference(std::string part);

}  // namespace varnel::views
