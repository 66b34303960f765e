#include "core/json/bounded_json.h"

#include <gtest/gtest.h>

#include <string>

namespace varnel::bounded {
namespace {

using nlohmann::json;

std::string nested(std::size_t depth, std::string_view inner = "1") {
  return std::string(depth, '[') + std::string(inner) + std::string(depth, ']');
}

// A value nested `depth` levels, built without recursion.
json nestedValue(std::size_t depth) {
  json value = 1;
  for (std::size_t level = 0; level < depth; ++level) value = json::array({std::move(value)});
  return value;
}

TEST(BoundedJson, countsOnlyTheBracketsOutsideTexts) {
  const std::pair<std::string, std::size_t> cases[] = {
      {"1", 0},
      {"[]", 1},
      {R"({"a":[{"b":{}}],"c":[]})", 4},
      {R"(["[[[[", "\"[[", "\\", {"]]]": "{{"}])", 2},
      {nested(100'000), 100'000},
      {"]]]][", 1},             // closing brackets with nothing open are the parser's to refuse
      {R"(["unclosed [[[)", 1},  // an open text to the end hides the rest
  };
  for (const auto& [text, depth] : cases) {
    SCOPED_TRACE(text.substr(0, 40));
    EXPECT_EQ(textDepth(text), depth);
  }
}

TEST(BoundedJson, readsUpToTheBoundAndRefusesDeeperTextBeforeParsingIt) {
  EXPECT_EQ(parse(nested(maxDepth)), nestedValue(maxDepth));
  EXPECT_EQ(parse<nlohmann::ordered_json>(R"({"b":1,"a":[2]})").dump(), R"({"b":1,"a":[2]})");

  for (const auto depth : {maxDepth + 1, std::size_t{100'000}}) {
    const auto read = bounded::read(nested(depth));
    EXPECT_TRUE(read.value.is_discarded());
    EXPECT_TRUE(read.tooDeep);
  }
  // Deep brackets inside a text are a long text, not nesting.
  EXPECT_EQ(parse(R"([")" + std::string(100'000, '{') + R"("])")[0].get_ref<const std::string&>().size(), 100'000u);

  const auto malformed = bounded::read("[1,");
  EXPECT_TRUE(malformed.value.is_discarded());
  EXPECT_FALSE(malformed.tooDeep);
}

TEST(BoundedJson, aListKeepsItsShallowItemsAndReadsTooDeepOnesAsNull) {
  const auto deep = nested(40'000);
  const auto text = R"({"entries":[{"id":"a"},{"id":"b","value":)" + deep + R"(},{"id":"c","value":)" +
                    nested(maxDepth - 3) + R"(},{"id":")" + deep + R"("}],"next":4})";
  const auto body = parseItems(text, 3);
  ASSERT_TRUE(body.is_object());
  const auto& entries = body["entries"];
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0], json({{"id", "a"}}));
  EXPECT_TRUE(entries[1].is_null());
  EXPECT_EQ(entries[2]["value"], nestedValue(maxDepth - 3));
  EXPECT_EQ(entries[3]["id"].get_ref<const std::string&>().size(), deep.size());
  EXPECT_EQ(body["next"], 4);

  // At depth 1 the one item is the document itself; malformed text is refused whole.
  EXPECT_TRUE(parseItems("[" + nested(100'000) + "]", 1).is_null());
  EXPECT_TRUE(parseItems(R"({"entries":[{"value":)" + deep + "}]", 3).is_discarded());
}

TEST(BoundedJson, measuresNestingOfAnyValueWithoutRecursing) {
  EXPECT_TRUE(nestsWithin(json(1), 0));
  EXPECT_FALSE(nestsWithin(json::array(), 0));
  EXPECT_TRUE(nestsWithin(json::parse(R"({"a":[1,{"b":[]}],"c":{}})"), 4));
  EXPECT_FALSE(nestsWithin(json::parse(R"({"a":[1,{"b":[]}],"c":{}})"), 3));
  const auto deep = nestedValue(200'000);
  EXPECT_FALSE(nestsWithin(deep, maxValueDepth));
  EXPECT_TRUE(nestsWithin(deep, 200'000));
}

}  // namespace
}  // namespace varnel::bounded
