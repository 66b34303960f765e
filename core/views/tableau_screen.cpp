/*
 * Builds the whole JSON for a direct-elimination stage's section. tableauScreenJson works out the
 * heading, the make state from tableauState on the shown entrants, the waiting message and the
 * make form. An unmade stage then gets every later member as an empty or null placeholder, so both
 * shapes carry the same keys. A made stage goes through tableauSections, which feeds the
 * navigation links and the grouped rounds, while lateArrivalsJson, staleNotice, slipsJson and
 * advancingPanel add notices and slips. anchorOf gives nav links and rounds matching anchors.
 */
#include "core/views/tableau_screen.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/engine/formula/formula_rounds.h"
#include "core/engine/tableau/tableau_sections.h"
#include "core/facts/fact_keys.h"
#include "core/views/json_building.h"
#include "core/views/message_json.h"
#include "core/views/pools_draw_state.h"
#include "core/views/tableau_json.h"
#include "core/views/tableau_make_state.h"

namespace varnel::views {

using nlohmann::ordered_json;

namespace {

// Wraps a name as a {label} object, the form used for round names passed into messages.
ordered_json label(const std::string& name) { return jsonObject("label", name); }

// More than one De stage switches the heading to the numbered form.
int deStages(const engine::DerivedEvent& event) {
  return static_cast<int>(std::count_if(event.stages.begin(), event.stages.end(),
                                        [](const engine::Stage& stage) { return stage.kind == engine::StageKind::De; }));
}

// Made and Makeable give null. WaitingForBouts dereferences stage.before, which tableauState only
// returns when before is set.
ordered_json waitingMessage(const engine::Stage& stage, TableauState state) {
  switch (state) {
    case TableauState::WaitingForDraw: return messageJson("de_wait_draw");
    case TableauState::WaitingForBouts:
      return messageJson(stage.before->from == engine::StageKind::Pools ? "the_tableau_is_f21911" : "de_wait_stage",
                         {{"value1", stage.before->remaining}});
    case TableauState::TooFew:
      return messageJson(stage.stage == 1 ? "tick_at_least_15d3e7" : "de_too_few");
    default: return nullptr;
  }
}

// Ties at a pools cut all go through: the cut, how many share the place of the last fencer
// inside it, and that place; null when nobody beyond the cut goes through.
ordered_json cutTies(const engine::StageSummary& before, int through) {
  const int ranked = static_cast<int>(before.ranking.size());
  const int cut = engine::cutCount(before.cut, ranked);
  // No message when the fencers going through do not exceed the cut, or the cut is below 1. Ten
  // ranked with a cut of 8 and 9 through: the 8th line's place, say 7, and the count of lines
  // sharing place 7, say 3, fill the message.
  if (through <= cut || cut < 1) return nullptr;
  const int place = before.ranking[static_cast<std::size_t>(cut - 1)].place;
  const auto level = std::count_if(before.ranking.begin(), before.ranking.end(),
                                   [&](const engine::RoundRankingLine& line) { return line.place == place; });
  return messageJson("the_cut_is_301822", {{"value1", cut}, {"value2", static_cast<int>(level)}, {"value3", place}});
}

ordered_json byesSentence(int count, const std::optional<int>& to) {
  // size becomes the smallest power of two, from 2 up, that holds count. Eleven fencers give 16: 5
  // byes, 11 - 8 = 3 bouts, and 8 fencers in the next round.
  int size = 2;
  while (size < count) size *= 2;
  // Null when count is already a power of two, or when count does not exceed the stage's to limit.
  if (count >= size || (to && count <= *to)) return nullptr;
  const int bouts = count - size / 2;
  return messageJson("that_makes_a_7ad14d_plural",
                     {{"value1", size},
                      {"value2", size - count},
                      {"value4", bouts},
                      {"value5", messageJson(bouts == 1 ? "bout_3c9175" : "bouts_0ec172")},
                      {"value6", size / 2},
                      {"count", size - count}});
}

ordered_json makeForm(const engine::Stage& stage, const engine::StageEntrants& entrants) {
  const int count = static_cast<int>(entrants.order.size());
  const int joining = static_cast<int>(entrants.joining.size());
  // The joining phrase is an empty string when nobody joins, so the through message still gets a
  // value.
  const auto behind = joining > 0 ? messageJson("behind_the_value1_88fc94", {{"value1", joining}}) : ordered_json("");
  ordered_json through;
  ordered_json cut = nullptr;
  ordered_json byes = nullptr;
  // With no stage before, every entrant is said to go through.
  if (!stage.before) {
    through = messageJson("all_value1_fencers_39eabd", {{"value1", count}});
  } else {
    const auto& before = *stage.before;
    if (before.from == engine::StageKind::Pools) {
      const int ranked = static_cast<int>(before.ranking.size());
      auto who = entrants.throughCount == ranked
                     ? messageJson("all_value1_5b827d", {{"value1", entrants.throughCount}})
                     : messageJson("value1_of_value2_882c45", {{"value1", entrants.throughCount}, {"value2", ranked}});
      through = messageJson("value1_fencers_go_a76e5b", {{"value1", std::move(who)}, {"value2", behind}});
      // Cut ties are only reported after a pools stage.
      cut = cutTies(before, entrants.throughCount);
    } else {
      through = messageJson("de_from_de", {{"value1", entrants.throughCount}, {"value2", behind}});
    }
    // The byes sentence is only built for stages with a stage before; its limit comes from the
    // round spec's to.
    byes = byesSentence(count, std::get<engine::TableauRoundSpec>(stage.spec).to);
  }
  return jsonObject("through", std::move(through), "cut", std::move(cut), "byes", std::move(byes), "button",
                    messageJson("make_the_tableau_2fea26"));
}

// Ready means both fencers are known, it is not a bye and there is no winner yet.
bool readyToFence(const engine::TableauBout& bout) { return !bout.bye && bout.top && bout.bottom && !bout.winner; }

const std::string& sideName(const engine::TableauBout& bout, engine::BoutSide side) {
  // Dereferences the chosen side, so callers check that both sides are present first.
  return side == engine::BoutSide::Top ? bout.top->name : bout.bottom->name;
}

engine::BoutSide other(engine::BoutSide side) {
  return side == engine::BoutSide::Top ? engine::BoutSide::Bottom : engine::BoutSide::Top;
}

// "X won on priority." under a level bout, "X withdrew." / "X was excluded." under an unfenced one.
ordered_json boutNote(const engine::TableauBout& bout) {
  // Byes, undecided bouts and bouts missing a side get no note.
  if (bout.bye || !bout.winner || !bout.top || !bout.bottom) return nullptr;
  if (bout.out) {
    const bool withdrew = *bout.out == engine::OutStatus::Withdrew;
    // An out status names the loser, the side other than the winner, followed by the withdrew or
    // excluded message.
    return ordered_json::array({sideName(bout, other(*bout.winner)), " ",
                                messageJson(withdrew ? "withdrew_58eb34" : "was_excluded_97e7e1"), "."});
  }
  // Equal hits with a winner means the bout was decided on priority.
  if (bout.hits && (*bout.hits)[0] == (*bout.hits)[1])
    return messageJson("value1_won_on_02b8be", {{"value1", sideName(bout, *bout.winner)}});
  return nullptr;
}

std::string noBoutChoice(const engine::TableauBout& bout) {
  // Gives the loser's side name and the out status name joined by a space when the bout ended by
  // an out status, otherwise an empty string.
  if (!bout.winner || !bout.out) return "";
  return std::string(engine::boutSideName(other(*bout.winner))) + " " + std::string(engine::outStatusName(*bout.out));
}

std::string anchorOf(const engine::Stage& stage, const std::string& id) {
  // The first De stage omits its ordinal: an id X gives "de-X" for ordinal 1 and "de-3-X" for
  // ordinal 3.
  return stage.ordinal == 1 ? "de-" + id : "de-" + std::to_string(stage.ordinal) + "-" + id;
}

ordered_json progressLine(const engine::TableauSection& section) {
  int bouts = 0;
  int fenced = 0;
  for (const auto& bout : section.bouts) {
    if (bout.bye) continue;
    ++bouts;
    if (bout.winner) ++fenced;
  }
  // Byes are not counted; a section of only byes gets no progress line. Five winners out of 8
  // bouts give the fenced-of-total message, and 8 of 8 the all-in one.
  if (bouts == 0) return nullptr;
  auto text = fenced == bouts ? messageJson("pool_all_in", {{"value1", bouts}})
                              : messageJson("value1_of_value2_87ac7f", {{"value1", fenced}, {"value2", bouts}});
  return jsonObject("text", std::move(text), "fenced", fenced, "bouts", bouts);
}

ordered_json roundJson(const engine::Stage& stage, const engine::TableauSection& section, const LabelScope& scope) {
  // A waiting round shows no progress line.
  const bool waiting = section.waiting.value_or(false);
  auto bouts = jsonList(section.bouts, [&](const engine::TableauBout& bout) {
    auto json = tableauBoutJson(bout, tableauBoutLabel(scope, stage.ordinal, bout, section.size));
    addMember(json, "ready", readyToFence(bout));
    addMember(json, "note", boutNote(bout));
    addMember(json, "choice", noBoutChoice(bout));
    return json;
  });
  return jsonObject("id", section.id, "anchor", anchorOf(stage, section.id), "name", label(section.name), "hits",
                    std::get<engine::TableauRoundSpec>(stage.spec).hits, "waiting", waiting, "progress",
                    waiting ? ordered_json(nullptr) : progressLine(section), "bouts", std::move(bouts));
}

ordered_json navLink(const engine::Stage& stage, const engine::TableauSection& section) {
  const int ready = static_cast<int>(std::count_if(section.bouts.begin(), section.bouts.end(), readyToFence));
  auto name = label(section.name);
  // The accessible label wraps the name with the ready count only when at least one bout is ready;
  // otherwise it is the bare name.
  auto accessible = ready > 0 ? messageJson("tableau_round_waiting", {{"value1", name}, {"value2", ready}}) : name;
  return jsonObject("anchor", anchorOf(stage, section.id), "name", std::move(name), "ready", ready, "label",
                    std::move(accessible));
}

std::string_view sectionHeading(engine::SectionKind kind) {
  switch (kind) {
    case engine::SectionKind::Main: return "tableau_section_main";
    case engine::SectionKind::Repechage: return "tableau_section_repechage";
    case engine::SectionKind::Final: return "tableau_section_final";
    case engine::SectionKind::Placement: return "tableau_section_placement";
  }
  // Reached only for a kind outside the four cases.
  return "tableau_section_main";
}

ordered_json groupsJson(const engine::Stage& stage, const std::vector<engine::TableauSection>& sections,
                        const LabelScope& scope) {
  const auto& tableau = *stage.table;
  // Headings appear only with repechage or more than one placement bracket; otherwise every
  // section falls into one group with a null heading.
  const bool headed = !tableau.repechage.empty() || tableau.placements.size() > 1;
  auto groups = ordered_json::array();
  for (std::size_t at = 0; at < sections.size(); ++at) {
    // A new group opens at the first section and whenever the section kind changes, so
    // groups.back() always has a group to append to.
    const bool opens = at == 0 || (headed && sections[at].section != sections[at - 1].section);
    if (opens)
      groups.push_back(jsonObject("heading",
                                  headed ? messageJson(sectionHeading(sections[at].section)) : ordered_json(nullptr),
                                  "rounds", ordered_json::array()));
    groups.back()["rounds"].push_back(roundJson(stage, sections[at], scope));
  }
  return groups;
}

ordered_json advancingPanel(const engine::Tableau& tableau, bool rounds) {
  // Null when the tableau sends one fencer or none on. Without sections, the message names all
  // seeds and the to count; once finished, it counts those advancing.
  if (tableau.to <= 1) return nullptr;
  if (!rounds)
    return messageJson("de_advancing_all",
                       {{"value1", static_cast<int>(tableau.seeds.size())}, {"value2", tableau.to}});
  if (tableau.finished)
    return messageJson("de_advancing_done", {{"value1", static_cast<int>(tableau.advancing.size())}});
  return nullptr;
}

ordered_json staleNotice(const engine::Stage& stage) {
  if (!stage.table->stale) return nullptr;
  // The message depends on whether the stage before was direct elimination; stage.table must be
  // set.
  if (stage.before && stage.before->from == engine::StageKind::De) return messageJson("de_stale_stage");
  return messageJson("the_pools_scores_a543f7");
}

// The late arrivals with their alerts, then what can be done about them.
struct Late {
  // Defaults give an empty list and null actions, returned unchanged when nobody arrived late.
  ordered_json list = ordered_json::array();
  ordered_json fenced = nullptr;
  ordered_json remake = nullptr;
};

Late lateArrivalsJson(const engine::DerivedEvent& event, const engine::Stage& stage) {
  Late late;
  const auto arrivals = lateArrivals(event, stage);
  if (arrivals.empty()) return late;
  auto names = ordered_json::array();
  for (const auto* fencer : arrivals) {
    late.list.push_back(jsonObject("fencer", jsonObject("id", fencer->id, "name", fencer->name), "alert",
                                   messageJson("value1_is_here_3e142b", {{"value1", fencer->name}})));
    names.push_back(fencer->name);
  }
  // Exactly one of fenced and remake is set: once a real bout has a winner, remaking is no longer
  // offered.
  if (boutsFenced(*stage.table))
    late.fenced = messageJson("bouts_have_been_fe701e");
  else
    late.remake = messageJson("make_the_tableau_2588d5", {{"value1", jsonObject("list", std::move(names), "join", ", ")}});
  return late;
}

// One slip per bout ready to fence, in the order the tableau lists them: the bout with its label,
// which leaves out the stage (a slip is handed out within its stage), and the hits it goes to.
ordered_json slipsJson(const engine::Stage& stage, const LabelScope& scope) {
  const auto& tableau = *stage.table;
  // Maps each bout key to its table's size; emplace keeps the first size seen if a key repeats.
  std::map<std::string, int, std::less<>> sizes;
  forEachTableauBout(tableau, [&](const engine::TableauBout& bout, int size) { sizes.emplace(bout.key, size); });
  // manyDe is forced off so slip labels leave out the stage.
  const LabelScope withinStage{.manyPools = scope.manyPools, .manyDe = false};
  const int hits = std::get<engine::TableauRoundSpec>(stage.spec).hits;
  return jsonList(tableau.ready, [&](const engine::TableauBout& bout) {
    const auto size = sizes.find(bout.key);
    // A ready bout whose key is not in the map is labelled as a table of size 2.
    auto json = tableauBoutJson(bout, tableauBoutLabel(withinStage, stage.ordinal, bout, size == sizes.end() ? 2 : size->second));
    addMember(json, "target", hits);
    return json;
  });
}

}  // namespace

ordered_json tableauScreenJson(const engine::DerivedEvent& event, const facts::FactMap& facts,
                               const engine::Stage& stage, const LabelScope& scope) {
  auto heading = deStages(event) > 1 ? messageJson("de_round_name", {{"value1", stage.ordinal}})
                                     : messageJson("direct_elimination_0df0c0");
  // Entrants are only computed for an unmade stage; a made one gets an empty set, and tableauState
  // still returns Made first.
  const auto entrants = stage.table ? engine::StageEntrants{} : shownEntrants(event, stage);
  const auto state = tableauState(stage, static_cast<int>(entrants.order.size()));
  // Only an unmade stage can be offered back, based on this event's and ordinal's tableau fact.
  const bool bringBack = !stage.table && removedAfterValue(facts, facts::factKeys::tableau(event.event, stage.ordinal));
  // The room of 12 matches the twelve members added by either branch below.
  auto json = jsonObject<12>(
      "heading", std::move(heading), "state",
      state == TableauState::Made       ? "made"
      : state == TableauState::Makeable ? "makeable"
                                        : "waiting",
      "bringBack", bringBack, "waiting", waitingMessage(stage, state), "make",
      state == TableauState::Makeable ? makeForm(stage, entrants) : ordered_json(nullptr));
  // An unmade stage gets the same twelve keys, filled with empty lists, nulls, false or 0.
  if (!stage.table) {
    addMember(json, "late", ordered_json::array());
    addMember(json, "lateFenced", nullptr);
    addMember(json, "remake", nullptr);
    addMember(json, "stale", nullptr);
    addMember(json, "throwAsks", false);
    addMember(json, "slips", 0);
    addMember(json, "slipBouts", ordered_json::array());
    addMember(json, "derive", false);
    addMember(json, "advancing", nullptr);
    addMember(json, "nav", ordered_json::array());
    addMember(json, "swaps", ordered_json::array());
    addMember(json, "groups", ordered_json::array());
    return json;
  }
  const auto& tableau = *stage.table;
  const auto sections = engine::tableauSections(tableau);
  auto late = lateArrivalsJson(event, stage);
  addMember(json, "late", std::move(late.list));
  addMember(json, "lateFenced", std::move(late.fenced));
  addMember(json, "remake", std::move(late.remake));
  addMember(json, "stale", staleNotice(stage));
  addMember(json, "throwAsks", boutsFenced(tableau));
  addMember(json, "slips", static_cast<int>(tableau.ready.size()));
  addMember(json, "slipBouts", slipsJson(stage, scope));
  // Derive is offered once some fencers advance or at least two places exist.
  addMember(json, "derive", !tableau.advancing.empty() || tableau.places.size() >= 2);
  // Whether any section exists tells advancingPanel if there are rounds to fence.
  addMember(json, "advancing", advancingPanel(tableau, !sections.empty()));
  addMember(json, "nav", jsonList(sections, [&](const engine::TableauSection& section) { return navLink(stage, section); }));
  addMember(json, "swaps", jsonList(tableau.swaps, [](const engine::TableauSwap& swap) {
              return messageJson("tableau_repeat_swap",
                                 {{"value1", label(swap.round)}, {"value2", swap.moved.name}, {"value3", swap.swappedWith.name}});
            }));
  addMember(json, "groups", groupsJson(stage, sections, scope));
  return json;
}

}  // namespace varnel::views
