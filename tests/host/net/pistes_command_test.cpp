/*
 * Tests pistes_read, which reads a typed list of pistes into names, writes the list back as text
 * for the box, and names any problem by a message key instead of refusing. Ranges are expanded,
 * and problems about a range or about too many pistes come back alongside whatever was read. Only
 * arguments of the wrong shape are refused.
 */
#include "host/net/pistes_command.h"

#include <gtest/gtest.h>

namespace varnel::net {
namespace {

using nlohmann::json;

TEST(PistesCommand, readsTheTextAndWritesTheListBackAsABoxShowsIt) {
  bridge::CommandTable table;
  addPistesCommand(table);
  // Mixes a range, a duplicate differing only in case, an en dash between numbers, an empty item
  // and a plain name.
  const auto outcome = table.call("pistes_read", json{{"text", "1-4, A, a, 7\u20135,, Final"}});
  ASSERT_FALSE(bridge::refused(outcome));
  const auto& answer = std::get<bridge::Answer>(outcome);
  // The range expands to four names, the lower-case duplicate is dropped, the empty item is
  // skipped, and the en-dash pair stays one name.
  EXPECT_EQ(answer["pistes"], (nlohmann::json{"1", "2", "3", "4", "A", "7\u20135", "Final"}));
  // The text written back drops the duplicate and the empty item but keeps the range as typed.
  EXPECT_EQ(answer["text"], "1-4, A, 7\u20135, Final");
  // Read all the same, and the backward range named for the page to refuse.
  EXPECT_EQ(answer["problem"]["key"], "pistes_range_refused");
}

TEST(PistesCommand, namesTheProblemOfARangeItCannotRead) {
  bridge::CommandTable table;
  addPistesCommand(table);
  // before holds the pistes already in the box, so the check sees them together with the new text.
  const auto outcome = table.call("pistes_read", json{{"text", "9-2000"}, {"before", "1-8"}});
  ASSERT_FALSE(bridge::refused(outcome));
  const auto& answer = std::get<bridge::Answer>(outcome);
  EXPECT_EQ(answer["problem"]["key"], "pistes_range_refused");
  // The range problem carries a count parameter for the page's message.
  EXPECT_EQ(answer["problem"]["params"]["count"], 100);
  // A range that fits raises no problem, so the problem key is absent rather than null.
  EXPECT_FALSE(std::get<bridge::Answer>(table.call("pistes_read", json{{"text", "1-8"}})).contains("problem"));
  const auto full = std::get<bridge::Answer>(table.call("pistes_read", json{{"text", "Final"}, {"before", "1-100"}}));
  // With a hundred pistes already in before, one more plain name is reported as too many, not as a
  // range problem.
  EXPECT_EQ(full["problem"]["key"], "pistes_too_many");
}

TEST(PistesCommand, refusesAnythingButAText) {
  bridge::CommandTable table;
  addPistesCommand(table);
  for (const auto& args :
       {json::object(), json{{"text", 3}}, json::array(), json{{"text", nullptr}}, json{{"text", "1"}, {"before", 2}}}) {
    SCOPED_TRACE(args.dump());
    const auto outcome = table.call("pistes_read", args);
    ASSERT_TRUE(bridge::refused(outcome));
    EXPECT_EQ(std::get<bridge::Refusal>(outcome).text, "Malformed arguments for pistes_read");
  }
}

}  // namespace
}  // namespace varnel::net
