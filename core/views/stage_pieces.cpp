/*
 * Part names are the stage's part name plus a fixed suffix, and a reference wraps a name as
 * {"part": name}. For example, poolPiece("stage/x", 3) gives "stage/x/pool/3".
 */
#include "core/views/stage_pieces.h"

#include "core/views/json_building.h"

namespace varnel::views {

std::string poolPiece(std::string_view stagePart, int number) {
  return std::string(stagePart) + "/pool/" + std::to_string(number);
}

std::string tableauPiece(std::string_view stagePart) { return std::string(stagePart) + "/tableau"; }

std::string screenPiece(std::string_view stagePart) { return std::string(stagePart) + "/screen"; }

std::string toolsPiece(std::string_view stagePart) { return std::string(stagePart) + "/tools"; }

nlohmann::ordered_json pieceReference(std::string part) { return jsonObject("part", std::move(part)); }

}  // namespace varnel::views
