// Entries and check-in: ticks, the add/change form, removal and hidden names.

#include <algorithm>
#include <set>
#include <string>

#include "core/engine/import/entry_import.h"
#include "core/event/act_batches.h"
#include "core/event/place_text.h"
#include "core/facts/split_name.h"
#include "core/facts/unicode_text.h"
#include "core/views/placement_summary.h"

namespace varnel::event {

namespace {

namespace keys = facts::factKeys;

// The ids in this set stay ticked and cannot be removed.
std::set<std::string> drawnIn(const ActContext& context) {
  const auto summary = views::placementSummary(context.event.stages);
  return {summary.drawnIn.begin(), summary.drawnIn.end()};
}

// Only the stage's pool draw is checked; a stage whose only draw is a tableau does not count here.
bool poolsDrawn(const ActContext& context) {
  return std::any_of(context.event.stages.begin(), context.event.stages.end(),
                     [](const engine::Stage& stage) { return stage.drawn.has_value(); });
}

// A cell of the form's line: a tab or line break typed into a field would start another cell.
std::string cell(std::string text) {
  // For example, "Ann\tLee" becomes "Ann Lee", so a typed tab cannot shift the later columns.
  std::replace_if(text.begin(), text.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
  return text;
}

// The form read as an import reads a pasted line: one heading row of the field names, one row of
// the typed texts. Nothing when it names nobody.
std::optional<engine::FencerRecord> readForm(const FencerFields& fields) {
  // The order of this list sets both the heading row and the value row, so a field's name and its
  // text always share a column.
  const std::pair<const char*, const std::string*> columns[] = {
      {"family", &fields.family}, {"given", &fields.given},   {"club", &fields.club},
      {"nation", &fields.nation}, {"licence", &fields.licence}, {"rank", &fields.rank},
      {"second", &fields.second}, {"third", &fields.third},   {"fourth", &fields.fourth},
      {"fifth", &fields.fifth}};
  std::string heading;
  std::string values;
  for (const auto& [name, value] : columns) {
    if (!heading.empty()) {
      heading += '\t';
      values += '\t';
    }
    heading += name;
    values += cell(*value);
  }
  // For example, family "Doe" with given "Ann" gives a heading row "family\tgiven\tclub..." and a
  // value row "Doe\tAnn\t\t...". A form where readEntries finds nobody gives no record.
  auto entries = engine::readEntries(heading + "\n" + values + "\n");
  if (entries.empty()) return std::nullopt;
  auto record = std::move(entries.front());
  // Gender and hidden do not go through the text rows; they are copied straight from the form.
  record.gender = fields.gender;
  record.hidden = fields.hidden;
  return record;
}

ActResult presentFor(const ActContext& context, bool here) {
  const auto inDraw = drawnIn(context);
  ActBatch batch;
  for (const auto& fencer : context.event.fencers) {
    // Fencers already in a draw, and those already as asked, are skipped. The batch holds only
    // changes and is empty when nothing needs one.
    if (inDraw.contains(fencer.id) || fencer.present == here) continue;
    batch.pairs.push_back({keys::present(context.event.event, fencer.id), here});
  }
  return batch;
}

// Every fencer's stored record with `hidden` set or left out, for those not already so.
ActResult namesHidden(const ActContext& context, bool hidden) {
  ActBatch batch;
  for (const auto& fencer : context.event.fencers) {
    if (fencer.hidden == hidden) continue;
    const auto key = keys::fencer(context.event.event, fencer.id);
    // This starts from the stored record so every other field survives. It relies on each listed
    // fencer having a current fact under this key.
    auto value = *context.facts.current(key);
    // Hiding writes true; showing removes the key rather than writing false.
    if (hidden) value["hidden"] = true;
    else value.erase("hidden");
    batch.pairs.push_back({key, std::move(value)});
  }
  return batch;
}

}  // namespace

ActResult batchOf(const acts::Here& act, const ActContext& context) {
  const auto* fencer = findFencer(context, act.fencer);
  if (fencer == nullptr) return refuse("there is no such fencer in this event");
  // Ticking is always allowed; only unticking a fencer in the draw is refused.
  if (!act.here && drawnIn(context).contains(fencer->id))
    return refuse("a fencer in the draw stays ticked; withdraw them on their pool or bout");
  return ActBatch{{{keys::present(context.event.event, fencer->id), act.here}}};
}

ActResult batchOf(const acts::EveryoneHere&, const ActContext& context) { return presentFor(context, true); }

ActResult batchOf(const acts::NobodyHere&, const ActContext& context) { return presentFor(context, false); }

ActResult batchOf(const acts::FencerAdd& act, const ActContext& context) {
  const auto record = readForm(act.fields);
  // An empty form gives an empty batch, not a refusal.
  if (!record) return ActBatch{};
  return ActBatch{{{keys::fencer(context.event.event, newFencerId(context.random)), record->toValue()}}};
}

ActResult batchOf(const acts::FencerAddFound& act, const ActContext& context) {
  // Entered already: the same licence, or the same given and family name, without regard to case.
  const auto licence = facts::lowerCase(facts::trimmed(act.found.licence));
  const auto name = facts::lowerCase(facts::trimmed(act.found.name));
  for (const auto& fencer : context.event.fencers) {
    // The name is compared as "given family" against the found text as typed in one field.
    if ((!licence.empty() && facts::lowerCase(fencer.licence) == licence) ||
        facts::lowerCase(fencer.given + " " + fencer.family) == name)
      return refuse("this fencer is entered already");
  }
  engine::FencerRecord record;
  // The separate given and family names are used only when both are non-empty; otherwise the
  // single name is split.
  if (act.found.given && act.found.family && !act.found.given->empty() && !act.found.family->empty()) {
    record.given = *act.found.given;
    record.family = *act.found.family;
  } else {
    const auto split = facts::splitName(act.found.name);
    record.given = split.given;
    record.family = split.family;
  }
  if (record.given.empty() && record.family.empty()) return refuse("the fencer found has no name");
  record.club = act.found.club;
  record.nation = act.found.nation;
  record.licence = act.found.licence;
  // positiveNumber turns the found rank text into the record's rank.
  record.rank = engine::positiveNumber(act.found.rank);
  return ActBatch{{{keys::fencer(context.event.event, newFencerId(context.random)), record.toValue()}}};
}

ActResult batchOf(const acts::FencerSave& act, const ActContext& context) {
  const auto* fencer = findFencer(context, act.fencer);
  if (fencer == nullptr) return refuse("there is no such fencer in this event");
  auto record = readForm(act.fields);
  if (!record) return ActBatch{};
  // While pools are drawn, the club and every ranking keep their stored values. Name, nation,
  // licence, gender and hidden still follow the form.
  if (poolsDrawn(context)) {
    // Club and rankings steer the draw's separation and seeding: they stay until it is thrown away.
    record->club = fencer->club;
    record->rank = fencer->rank;
    record->second = fencer->second;
    record->third = fencer->third;
    record->fourth = fencer->fourth;
    record->fifth = fencer->fifth;
  }
  return ActBatch{{{keys::fencer(context.event.event, fencer->id), record->toValue()}}};
}

ActResult batchOf(const acts::FencerRemove& act, const ActContext& context) {
  const auto* fencer = findFencer(context, act.fencer);
  if (fencer == nullptr) return refuse("there is no such fencer in this event");
  if (drawnIn(context).contains(fencer->id)) return refuse("a fencer in the draw cannot be removed");
  // Writing null removes the fencer's record. The present tick is left as it is.
  return ActBatch{{{keys::fencer(context.event.event, fencer->id), nullptr}}};
}

ActResult batchOf(const acts::NamesHideAll&, const ActContext& context) { return namesHidden(context, true); }

ActResult batchOf(const acts::NamesShowAll&, const ActContext& context) { return namesHidden(context, false); }

}  // namespace varnel::event
