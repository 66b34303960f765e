#pragma once
// A small XML element tree and its writer: attributes in the order given, empty ones left out,
// childless elements self-closed, children indented by one tab per level.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace varnel::exports {

struct XmlElement {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;
  std::vector<XmlElement> children;

  // Adds the attribute unless the value is empty, so a caller never tests for absence itself.
  XmlElement& set(std::string_view attribute, std::string value);
  XmlElement& set(std::string_view attribute, long long value);
  XmlElement& add(XmlElement child);
  bool operator==(const XmlElement&) const = default;
};

// The text of an attribute value between double quotes: `&`, `<`, `>` and `"` escaped; tab, line
// feed and carriage return as character references, since a reader would turn them into spaces;
// characters XML forbids (other control characters, U+FFFE, U+FFFF, bytes that are not UTF-8)
// dropped, since one of them would make the whole document unreadable.
std::string escapeAttribute(std::string_view value);

// The element and its children, without a declaration or a final line feed.
std::string writeElement(const XmlElement& element);

// The declaration on its own line, the root element, a line feed.
std::string writeXmlDocument(const XmlElement& root);

}  // namespace varnel::exports
