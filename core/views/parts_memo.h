#pragma once
// Part versions remembered from one answer to the next. A part is built only to learn its version
// or to be sent; when the derived values a part is made of are the same as last time, its version
// is the same too, so it is neither built nor hashed again unless the page lacks it. Stages (the
// largest parts by far) and their pieces (stage_pieces.h: each pool, a tableau, a section's texts
// and tools), the fencers, the results, the cards, and the status while every stage is unchanged
// and the event has no source are remembered this way; the others are built every time.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/engine/stages/derived_event.h"
#include "core/facts/fact_map.h"
#include "core/views/stage_tools.h"
#include "core/views/bout_labels.h"
#include "core/views/event_cards.h"

namespace varnel::views {

struct VersionedPart {
  std::string name;
  std::string version;
  // Only when the page does not hold this version.
  std::optional<nlohmann::ordered_json> value;
};

class PartsMemo {
 public:
  // Whether the page holds the part of this name at this version.
  using Held = std::function<bool(std::string_view name, std::string_view version)>;

  // Every part of the event in viewPartNames order, each stage followed by its pieces, each with
  // its version, and its value when `held` says the page lacks it.
  std::vector<VersionedPart> parts(const engine::DerivedEvent& event, const facts::FactMap& facts, const Held& held);

 private:
  template <class Input>
  struct Remembered {
    Input input;
    std::string version;
  };

  // A stage's part is made of the stage, who is here but in no draw, and its section's texts,
  // which read the whole event.
  struct StageInput {
    engine::Stage stage;
    ToolsOutside outside;
    nlohmann::ordered_json screen;
    bool operator==(const StageInput&) const = default;
  };
  struct RememberedStage {
    StageInput input;
    std::string version;
    std::map<std::string, std::string, std::less<>> pieces;  // each piece's part name and version
    nlohmann::ordered_json tools;  // as last built, to tell whether they changed when the stage did
  };
  std::map<std::string, RememberedStage, std::less<>> stages_;
  std::optional<Remembered<std::optional<engine::EventResults>>> results_;
  std::optional<Remembered<CardsInput>> cards_;
  // Everything the fencers part reads (view_parts.h): a score typed changes none of it.
  struct FencersInput {
    std::vector<engine::EventFencer> fencers;
    std::map<std::string, int> seeds;
    std::vector<std::string> exemptNow;
    std::optional<nlohmann::json> rankings;  // the rankings fact as stored
    std::vector<std::string> drawnIn;
    std::optional<engine::StageKind> laterDrawnKind;
    bool poolsDrawn = false;
    bool firstStagePoolsDrawn = false;
    bool operator==(const FencersInput&) const = default;
  };
  static FencersInput fencersInput(const engine::DerivedEvent& event, const facts::FactMap& facts);
  std::optional<Remembered<FencersInput>> fencers_;
  // The status of an event without a source, made of its stages only.
  std::optional<std::string> status_;
  // The label scope the remembered stages were built in.
  std::optional<LabelScope> scope_;
};

}  // namespace varnel::views
