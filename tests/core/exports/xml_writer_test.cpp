// The XML writer: escaping and the layout of elements.

#include <string>

#include <gtest/gtest.h>

#include "core/exports/xml_writer.h"

namespace varnel::exports {
namespace {

TEST(XmlWriter, EscapesAttributeValuesAndDropsWhatXmlForbids) {
  const std::pair<std::string, std::string> cases[] = {
      {"Salle \"Bo\" & <Fils>", "Salle &quot;Bo&quot; &amp; &lt;Fils&gt;"},
      {"d'Arc", "d'Arc"},
      {"Zo\u00eb \u5f20", "Zo\u00eb \u5f20"},
      {"a\tb\nc\rd", "a&#9;b&#10;c&#13;d"},
      {std::string("a\x01" "b\x1f" "c", 5), "abc"},
      {std::string("nul\0here", 8), "nulhere"},
      {"bad \xff\xfe utf-8 \xc3", "bad  utf-8 "},
      {"\xef\xbf\xbe", ""},  // U+FFFE
      {"&amp;", "&amp;amp;"},
  };
  for (const auto& [value, escaped] : cases) EXPECT_EQ(escapeAttribute(value), escaped) << value;
}

TEST(XmlWriter, LeavesOutEmptyAttributesAndIndentsChildrenByATab) {
  XmlElement root{"Root", {}, {}};
  root.set("A", "1").set("Empty", "").set("Zero", 0);
  XmlElement middle{"Middle", {}, {}};
  middle.add(XmlElement{"Leaf", {}, {}}.set("X", "y"));
  root.add(std::move(middle));
  root.add(XmlElement{"Leaf", {}, {}});
  EXPECT_EQ(writeXmlDocument(root),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<Root A=\"1\" Zero=\"0\">\n"
            "\t<Middle>\n"
            "\t\t<Leaf X=\"y\"/>\n"
            "\t</Middle>\n"
            "\t<Leaf/>\n"
            "</Root>\n");
}

}  // namespace
}  // namespace varnel::exports
