/*
 * Builds the frame part from the derived event: the tab list, the tab opened by default and the
 * next-step hint, each read from the event's stages, fencers and results. The entries and format
 * tabs come first, then the stages in order, then cards and results when there is something to
 * show. defaultTab and nextStep both start from the last stage with a draw or tableau and step to
 * the stage after it by its number. framePartJson joins the three into one object.
 */
#include "core/views/frame_part.h"

#include <algorithm>

#include "core/views/json_building.h"
#include "core/views/message_json.h"

namespace varnel::views {

namespace {

using nlohmann::ordered_json;

// Used to decide whether stage tabs need their ordinal: with a single stage of a kind the plain
// label is enough.
int countOf(const engine::DerivedEvent& event, engine::StageKind kind) {
  return static_cast<int>(std::count_if(event.stages.begin(), event.stages.end(),
                                        [&](const engine::Stage& stage) { return stage.kind == kind; }));
}

int presentCount(const engine::DerivedEvent& event) {
  return static_cast<int>(
      std::count_if(event.fencers.begin(), event.fencers.end(), [](const engine::EventFencer& f) { return f.present; }));
}

// The last stage with a draw or a tableau.
const engine::Stage* lastDrawn(const engine::DerivedEvent& event) {
  // Walks from the back, so the first drawn stage met is the latest one; gives nullptr while
  // nothing is drawn.
  for (auto stage = event.stages.rbegin(); stage != event.stages.rend(); ++stage)
    if (stage->isDrawn()) return &*stage;
  return nullptr;
}

const engine::Stage* stageAfter(const engine::DerivedEvent& event, const engine::Stage& stage) {
  // Stage n sits at index n-1 when stages are in number order, so index n holds the stage after
  // it; past the end there is none.
  const auto index = static_cast<std::size_t>(stage.stage);  // stage numbers start at 1
  return index < event.stages.size() ? &event.stages[index] : nullptr;
}

// Bouts left in a drawn round, clamped at 0 so a count fenced above the bouts never goes negative;
// a stage without a draw has none left.
int boutsToCome(const engine::Stage& stage) { return stage.drawn ? std::max(0, stage.drawn->bouts - stage.drawn->fenced) : 0; }

// A drawn round is over once every bout is fenced; otherwise only a finished table counts, and a
// stage with neither is not over.
bool stageOver(const engine::Stage& stage) {
  if (stage.drawn) return stage.drawn->fenced >= stage.drawn->bouts;
  return stage.table && stage.table->finished;
}

bool resultsFinal(const engine::DerivedEvent& event) { return event.results && event.results->final; }

}  // namespace

std::vector<FrameTab> frameTabs(const engine::DerivedEvent& event) {
  std::vector<FrameTab> tabs{{"entries", messageJson("fencers_7be305")}, {"format", messageJson("format_2f3436")}};
  const bool manyPools = countOf(event, engine::StageKind::Pools) > 1;
  const bool manyDe = countOf(event, engine::StageKind::De) > 1;
  // A direct elimination gets a tab only when it is the first stage, has something before it or
  // already has a table; pools stages always get one.
  for (const auto& stage : event.stages) {
    if (stage.kind == engine::StageKind::Pools) {
      tabs.push_back({engine::stageId(stage), manyPools ? messageJson("round_value1_e7071d", jsonObject("value1", stage.ordinal))
                                                        : messageJson("pools_d46fbd")});
    } else if (stage.stage == 1 || stage.before || stage.table) {
      tabs.push_back({engine::stageId(stage), manyDe ? messageJson("de_round_name", jsonObject("value1", stage.ordinal))
                                                     : messageJson("direct_elimination_0df0c0")});
    }
  }
  // The cards tab appears once at least one fencer is present.
  if (presentCount(event) > 0) tabs.push_back({"cards", messageJson("cards_a52fcb")});
  // Results that exist but hold neither a place nor an unplaced fencer give no tab.
  if (event.results && (!event.results->places.empty() || !event.results->unplaced.empty()))
    tabs.push_back({"results", messageJson("results_219c4a")});
  return tabs;
}

std::string defaultTab(const engine::DerivedEvent& event) {
  // Final results win over any stage.
  if (resultsFinal(event)) return "results";
  const auto* last = lastDrawn(event);
  if (last == nullptr) return "entries";
  // A finished stage hands over to the next one: pools stage 1 with every bout fenced and a stage
  // 2 after it opens stage 2; with no stage after, the finished stage itself stays.
  if (stageOver(*last))
    if (const auto* next = stageAfter(event, *last)) return engine::stageId(*next);
  return engine::stageId(*last);
}

std::optional<NextStep> nextStep(const engine::DerivedEvent& event) {
  // Checked in order: no fencers, final results, then the last drawn stage's unfenced bouts,
  // unfinished table, or following stage.
  if (event.fencers.empty()) return NextStep{"entries", messageJson("next_enter")};
  if (resultsFinal(event)) return NextStep{"results", messageJson("next_over")};
  if (const auto* last = lastDrawn(event)) {
    if (last->drawn && boutsToCome(*last) > 0)
      return NextStep{engine::stageId(*last), messageJson("next_pools", jsonObject("value1", boutsToCome(*last)))};
    if (last->table && !last->table->finished) return NextStep{engine::stageId(*last), messageJson("next_elimination")};
    const auto* next = stageAfter(event, *last);
    // The last drawn stage is done and nothing follows, so the hint points at results.
    if (next == nullptr) return NextStep{"results", messageJson("next_over")};
    if (next->kind == engine::StageKind::Pools) return NextStep{engine::stageId(*next), messageJson("next_round")};
    return NextStep{engine::stageId(*next), messageJson("next_tableau")};
  }
  // Nothing drawn yet: a draw needs at least two present fencers, and the check-in hint counts all
  // entered fencers, not the present ones.
  const int present = presentCount(event);
  if (present < 2)
    return NextStep{"entries",
                    messageJson("next_check_in", jsonObject("value1", static_cast<int>(event.fencers.size())))};
  if (!event.stages.empty() && event.stages.front().kind == engine::StageKind::Pools)
    return NextStep{engine::stageId(event.stages.front()), messageJson("next_draw", jsonObject("value1", present))};
  // With no stages at all the target is the plain "elimination" id.
  return NextStep{event.stages.empty() ? std::string("elimination") : engine::stageId(event.stages.front()),
                  messageJson("next_tableau")};
}

ordered_json framePartJson(const engine::DerivedEvent& event) {
  auto tabs = jsonList(frameTabs(event), [](const FrameTab& tab) { return jsonObject("id", tab.id, "label", tab.label); });
  const auto next = nextStep(event);
  // `next` is null when nextStep gives nothing.
  return jsonObject("tabs", std::move(tabs), "defaultTab", defaultTab(event), "next",
                    next ? jsonObject("target", next->target, "text", next->text) : ordered_json(nullptr));
}

}  // namespace varnel::views
