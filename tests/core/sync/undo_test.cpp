#include <gtest/gtest.h>

#include "core/facts/fact_log.h"
#include "core/sync/undo_record.h"
#include "core/sync/value_before_removal.h"

namespace varnel::sync {
namespace {

using facts::FactPair;
using nlohmann::json;

constexpr const char* at = "2025-03-01T09:30:00.000Z";

// Writes a batch as the page does: its undo record first, then the pairs.
void writeBatch(facts::FactLog& log, UndoStack& stack, std::vector<FactPair> batch) {
  stack.push(undoRecordOf(log.read(), batch));
  for (const auto& pair : batch) log.write(pair.key, pair.value, at);
}

void undo(facts::FactLog& log, UndoStack& stack) {
  const auto batch = stack.pop();
  ASSERT_TRUE(batch);
  for (const auto& pair : *batch) log.write(pair.key, pair.value, at);
}

TEST(Undo, stepsBackOneBatchAtATimeToTheValuesBeforeEach) {
  facts::FactLog log("local.aaaaaaaa");
  UndoStack stack;
  const std::string present = "event/E/present/f1";
  const std::string club = "event/E/fencer/f1";
  log.write(present, false, at);

  writeBatch(log, stack, {{present, true}});
  // A key twice in one batch undoes to its value from before the whole batch.
  writeBatch(log, stack, {{club, json{{"family", "Dupont"}}}, {present, false}, {present, true}});
  EXPECT_EQ(stack.newest()->size(), 3u);
  EXPECT_EQ(*stack.newest(), (UndoRecord{{club, nullptr}, {present, true}, {present, true}}));

  undo(log, stack);
  EXPECT_EQ(*log.read().current(present), true);
  EXPECT_TRUE(log.read().current(club)->is_null());  // written null: the fact is removed
  undo(log, stack);
  EXPECT_EQ(*log.read().current(present), false);
  EXPECT_TRUE(stack.empty());
  EXPECT_FALSE(stack.pop());
}

TEST(Undo, valueBeforeRemovalGivesWhatTheRemovingVersionReplaced) {
  facts::FactLog log("local.aaaaaaaa");
  const std::string tableau = "event/E/tableau";
  const json made{{"id", "T1"}, {"pools", ""}, {"seeds", {"f1", "f2"}}};
  EXPECT_TRUE(valueBeforeRemoval(log, log.read(), tableau).is_null());  // never written

  log.write(tableau, made, at);
  EXPECT_TRUE(valueBeforeRemoval(log, log.read(), tableau).is_null());  // not removed

  log.write(tableau, nullptr, at);
  EXPECT_EQ(valueBeforeRemoval(log, log.read(), tableau), made);

  // A removal that names a version this log does not hold gives nothing to put back.
  log.merge(std::vector<facts::LogEntry>{{"a.0/000001", "event/E/pools", nullptr, {"b.0/000001"}, at}});
  EXPECT_TRUE(valueBeforeRemoval(log, log.read(), "event/E/pools").is_null());
}

}  // namespace
}  // namespace varnel::sync
