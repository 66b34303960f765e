#pragma once
// The event page's commands:
//   event_view {handle, event, versions?}       → {order, parts: {name: {version, value}}}, only the
//                                                  parts whose version differs from `versions`
//   event_act {handle, event, act, versions?}   → {order, parts, undo, status, told?} once the act's
//                                                  batch is on disk, as store_write stores it
//   entries_preview {handle, event, text|file, roles?, headed?, weapon?, gender?}
//                                                → what the import panel shows of an entry list
//                                                  before it is imported (nothing is written)
//   rankings_status {handle, event, standings}   → {found, of, missing, unsure} of the entered
//                                                  fencers against one fetched ranking
//   event_export {handle, event, format}         → {text}: the results spreadsheet ("csv") or the
//                                                  whole event as FIE XML ("xml"), as saved
// Refusals: "Unknown store", "Malformed arguments for {command}", "Not an event id", one plain
// "This change can't be made: {why}." for an act that is unknown, malformed or not allowed as the
// event stands (nothing is written then), or the store's own failure when the disk failed.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/engine/stages/derived_event.h"
#include "core/exports/event_export.h"
#include "core/views/parts_memo.h"
#include "host/bridge/command_table.h"
#include "host/store/competition_store.h"
#include "host/store/store_sources.h"

namespace varnel::store {

// The part versions a page holds, by part name.
using PartVersions = std::map<std::string, std::string, std::less<>>;

// What an act needs from around the store: the random source of new ids, what to tell once the
// batch is stored (the exchange follows), and the store's sync status for the answer.
struct EventActHooks {
  RandomSource random;
  std::function<void()> written;
  std::function<nlohmann::ordered_json()> status;
  // When acts are made (cards are named by their time); the system's clock when not given.
  Clock clock;
  // The signed-in account's name, noted on cards; empty when nobody is signed in.
  std::function<std::string()> account;
};

// What is remembered of one event of one open store from one answer to the next: the event as
// last derived, with the size of the log it was derived from (every write and every merge that
// brings something grows the log), and the parts' versions. An act then derives the event once,
// after its batch, and builds again only the parts whose inputs changed.
class EventMemo {
 public:
  const engine::DerivedEvent& derived(const CompetitionStore& store, std::string_view event);
  views::PartsMemo& parts(std::string_view event);

 private:
  void forEvent(std::string_view event);

  std::string event_;
  std::size_t logSize_ = 0;
  std::optional<engine::DerivedEvent> derived_;
  views::PartsMemo parts_;
};

// The event's parts that differ from `versions`, and the names of all of them.
bridge::Answer eventViewAnswer(const CompetitionStore& store, std::string_view event, const PartVersions& versions,
                               EventMemo& memo);

// Reads the act, builds its batch, stores it and answers; refused with one plain text, and then
// nothing is written, when the act is unknown, malformed or not allowed.
bridge::Outcome eventActOutcome(CompetitionStore& store, std::string_view event, const nlohmann::json& act,
                                const PartVersions& versions, const EventActHooks& hooks, EventMemo& memo);

// The import panel's preview of the list in `args` against the event's fencers; refused with one
// plain text when the list's arguments have the wrong shape.
bridge::Outcome entriesPreviewOutcome(const CompetitionStore& store, std::string_view event, const nlohmann::json& args,
                                      EventMemo& memo);

// How the entered fencers stand against one ranking's standings.
bridge::Outcome rankingsStatusOutcome(const CompetitionStore& store, std::string_view event,
                                      const nlohmann::json& standings, EventMemo& memo);

// The download's text; `details` is asked only when the format names the competition and event.
bridge::Outcome eventExportOutcome(const CompetitionStore& store, std::string_view event, exports::ExportFormat format,
                                   const std::function<exports::ExportDetails()>& details, EventMemo& memo);

// The sync status of a store that no exchange follows: nothing waiting, nothing running.
nlohmann::ordered_json idleStatus();

}  // namespace varnel::store
