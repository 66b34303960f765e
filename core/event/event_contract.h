#pragma once
// What the event page sends the host: one act per organiser action, read into a value. Mirrored
// by web/src/lib/event/event_contract.ts: change both together. An act that is not one of these,
// or whose fields do not have their shapes, is refused with one plain text.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/engine/formula/formula_rounds.h"
#include "core/engine/fencers/fencer_record.h"
#include "core/engine/pools/pool_round_fencers.h"
#include "core/engine/tableau/tableau.h"
#include "core/event/entry_import_reading.h"
#include "core/facts/fact_keys.h"

namespace varnel::event {

// The add/change form's typed texts, read later with the same rules as an import.
struct FencerFields {
  std::string family, given, club, nation, licence, rank;
  std::string second, third, fourth, fifth;
  std::string gender;  // "", "men" or "women"
  bool hidden = false;
  bool operator==(const FencerFields&) const = default;
};

// A fencer found by the fencer search, added as found.
struct FoundFencer {
  std::string name;
  std::optional<std::string> given, family;
  std::string club, nation, licence;
  std::string rank;  // a number found is kept as its digits; none is empty
  bool operator==(const FoundFencer&) const = default;
};

// One fencer of a fetched ranking.
struct RankingStanding {
  std::string name, club;
  double rank = 0;
  bool operator==(const RankingStanding&) const = default;
};

// A ranking to match against the fencers for the ranking column at `at` (0 for `rank`, up to 4):
// only the fencers listed (all when absent); `clear` empties the column of those not on it.
struct RankingColumnFill {
  int at = 0;
  std::vector<RankingStanding> standings;
  std::optional<std::vector<std::string>> fencers;
  bool clear = false;
  bool operator==(const RankingColumnFill&) const = default;
};

// A referee of the competition as the page's description lists them.
struct Referee {
  std::string id, label, club;
  bool here = false;
  bool operator==(const Referee&) const = default;
};

enum class Side { Right, Left };

namespace acts {

struct Here { std::string fencer; bool here = false; };
struct EveryoneHere {};
struct NobodyHere {};
struct FencerAdd { FencerFields fields; };
struct FencerAddFound { FoundFencer found; };
struct FencerSave { std::string fencer; FencerFields fields; };
struct FencerRemove { std::string fencer; };
struct NamesHideAll {};
struct NamesShowAll {};
// An entry list read with the organiser's choices: the new fencers added, the entered ones updated.
struct EntriesImport { ImportChoices choices; };
// The organiser's answer about a doubtful entry: the same fencer as `fencer`, or another one.
struct EntryDoubtful { std::string fencer; engine::FencerRecord entry; bool same = false; };
struct RankingsSet { std::vector<std::string> sources; };
struct RankingsFill { std::vector<RankingColumnFill> columns; };
struct RoundsPreset { std::string preset; };
struct RoundInsert { int at = 0; engine::RoundKind kind = engine::RoundKind::Pools; };
struct RoundRemove { int at = 0; };
struct RoundMove { int at = 0; int step = 1; };
// Typed texts: what they store is decided by the rules of each field.
struct RoundHits { int at = 0; std::string hits; };
struct CutKeep { int at = 0; std::string keep; };
struct CutPercent { int at = 0; bool percent = false; };
struct RoundWheelchair { int at = 0; bool wheelchair = false; };
struct RoundAlone { int at = 0; bool alone = false; };
struct RoundExempt { int at = 0; std::string exempt; };
struct DeStop { int at = 0; std::optional<int> to; };
struct DeRepechage { int at = 0; std::optional<int> from; };
struct DePlacement { int at = 0; std::optional<int> from; };
// Pools: `stage` is the stage's id ("pools", "pools-2"), `pool` a pool's number from 1, `place` and
// `bout` the keys as the stage's part carries them.
struct PoolsDraw { std::string stage; std::vector<int> sizes; };
struct PoolsWheelchair { std::string stage; bool wheelchair = false; };
struct DrawThrow { std::string stage; };
struct DrawBringBack { std::string stage; };
struct FencersPutBack {};
struct LateAdd { std::string stage; std::string fencer; int pool = 0; };
struct LateRemove { std::string stage; std::string fencer; };
struct FencerMove {
  std::string stage, fencer;
  std::optional<int> to;
  std::optional<std::string> swap;
  std::string why;
};
struct MoveBack { std::string stage; std::string fencer; };
struct PlaceSet { std::string place; std::string field; std::string text; std::vector<Referee> referees; };
struct RefereesGive { std::string stage; std::vector<Referee> referees; };
struct PistesFree { std::string stage; std::vector<std::string> pistes; };
// Scores as typed: a sheet's two boxes or a bout list's two fields, right's first.
struct BoutBoxes { std::string bout, right, left; };
struct BoutHits { std::string bout, right, left; };
struct BoutPriority { std::string bout; int hits = 0; Side winner = Side::Right; };
struct PoolOut { std::string stage, fencer, status; };  // status "", "withdrew" or "excluded"
// Direct elimination: `stage` is the stage's id ("elimination", "elimination-2"), `place` a
// bout's place text ("de/{tableau}/{key}") as the stage's part carries it.
struct TableauMake { std::string stage; };  // also makes it again with the late arrivals
struct TableauThrow { std::string stage; };
struct TableauBringBack { std::string stage; };
struct TableauHits { std::string place, top, bottom; };  // the two fields as typed
struct TableauPriority { std::string place; int hits = 0; engine::BoutSide winner = engine::BoutSide::Top; };
// Who did not fence and why; none: "It's fenced", the bout is emptied.
struct NoBout {
  engine::BoutSide side = engine::BoutSide::Top;
  engine::OutStatus out = engine::OutStatus::Withdrew;
};
struct TableauNoBout { std::string place; std::optional<NoBout> loser; };
// Cards: `at` is the bout's label, or empty.
struct CardNote { std::string fencer, colour, at; };
struct CardTakeBack { std::string card; };
struct ExcludeBlack { std::string fencer; };
// `clash` is the key and `entry` the head's id, as the clashes part carries them.
struct Settle { std::string clash; std::string entry; };
// A new event made from a stage of this one: `into` is the event the service just created, `slice`
// one of "all", "advanced", "eliminated", "men", "women", "selected" (then only `selected`).
struct DeriveCreate { std::string stage, slice; std::vector<std::string> selected; std::string into; };
// A derived event's fencers taken again from its source stage as it now stands.
struct DeriveRefresh {};
// The pairs of an undo record, written back; the record's label is the page's to show.
struct Undo { std::vector<facts::FactPair> pairs; };

}  // namespace acts

using EventAct =
    std::variant<acts::Here, acts::EveryoneHere, acts::NobodyHere, acts::FencerAdd, acts::FencerAddFound,
                 acts::FencerSave, acts::FencerRemove, acts::NamesHideAll, acts::NamesShowAll, acts::RoundsPreset,
                 acts::RoundInsert, acts::RoundRemove, acts::RoundMove, acts::RoundHits, acts::CutKeep,
                 acts::CutPercent, acts::RoundWheelchair, acts::RoundAlone, acts::RoundExempt, acts::DeStop,
                 acts::DeRepechage, acts::DePlacement, acts::PoolsDraw, acts::PoolsWheelchair, acts::DrawThrow,
                 acts::DrawBringBack, acts::FencersPutBack, acts::LateAdd, acts::LateRemove, acts::FencerMove,
                 acts::MoveBack, acts::PlaceSet, acts::RefereesGive, acts::PistesFree, acts::BoutBoxes,
                 acts::BoutHits, acts::BoutPriority, acts::PoolOut, acts::CardNote, acts::CardTakeBack,
                 acts::ExcludeBlack, acts::Settle, acts::Undo, acts::EntriesImport, acts::EntryDoubtful,
                 acts::RankingsSet, acts::RankingsFill, acts::TableauMake, acts::TableauThrow,
                 acts::TableauBringBack, acts::TableauHits, acts::TableauPriority, acts::TableauNoBout,
                 acts::DeriveCreate, acts::DeriveRefresh>;

// An act the host will not carry out, and why, in one plain sentence.
struct ActRefusal {
  std::string text;
  bool operator==(const ActRefusal&) const = default;
};

// "This change can't be made: {why}."
ActRefusal refuse(std::string_view why);

// The act's name as the page sends it ("here", "round_insert", ...).
std::string_view actName(const EventAct& act);

// The act the page's JSON names, or why it is refused: not an object, an unknown act, a field
// missing, of the wrong shape, or one the act does not have.
std::variant<EventAct, ActRefusal> parseEventAct(const nlohmann::json& act);

// A fetched ranking's standings as the page sends them back ({name, club?, rank} each).
std::variant<std::vector<RankingStanding>, ActRefusal> parseStandings(const nlohmann::json& standings);

// A message the page translates: a catalogue key and its values.
struct Message {
  std::string key;
  nlohmann::ordered_json values = nlohmann::ordered_json::object();
  nlohmann::ordered_json toJson() const;
};

// What undoing a batch writes, and how the undo button names it.
struct UndoRecord {
  std::vector<facts::FactPair> pairs;
  Message label;
  nlohmann::ordered_json toJson() const;  // {pairs: [{key, value}...], label}
};

}  // namespace varnel::event
