/*
 * Builds and prints a small XML tree. Callers fill an XmlElement with chained set and add calls;
 * set drops empty values so optional attributes vanish, and attributes keep insertion order.
 * writeXmlDocument prints the declaration, then the root indented by one tab per depth with
 * childless elements self-closed, then a final line feed. Every attribute value passes through
 * escapeAttribute, which drops bytes that are not well-formed UTF-8.
 */
#include "core/exports/xml_writer.h"

#include <cstddef>

namespace varnel::exports {
namespace {

// The length of the well-formed UTF-8 sequence at `at`, or 0 when the bytes there are not one.
std::size_t sequenceLength(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  // An ASCII byte is a one-byte sequence; escapeAttribute filters control characters afterwards.
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  char32_t least = 0;
  // Leads C0 and C1 can only start overlong two-byte forms, and F5 or above would exceed U+10FFFF,
  // so all of them are invalid.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    least = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is invalid.
  if (at + length > text.size()) return 0;
  // Keeps only the lead's payload bits; for length 3 the mask is 0x0F, so E2 gives 2.
  char32_t code = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(at + i) & 0x3F);
  }
  // Rejects overlong forms, surrogates and values above U+10FFFF; for example, E0 80 80 decodes to
  // 0, which is below 0x800.
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  // U+FFFE and U+FFFF are not allowed in XML, so they count as invalid as well.
  if (code == 0xFFFE || code == 0xFFFF) return 0;
  return length;
}

void writeInto(std::string& out, const XmlElement& element, std::size_t depth) {
  const std::string indent(depth, '\t');
  out += indent;
  out += '<';
  out += element.name;
  for (const auto& [name, value] : element.attributes) {
    out += ' ';
    out += name;
    out += "=\"";
    out += escapeAttribute(value);
    out += '"';
  }
  // A childless element self-closes even when it has attributes, e.g. <Arbitre REF="1" Role="P"/>.
  if (element.children.empty()) {
    out += "/>";
    return;
  }
  out += ">\n";
  for (const auto& child : element.children) {
    writeInto(out, child, depth + 1);
    out += '\n';
  }
  out += indent;
  out += "</";
  out += element.name;
  out += '>';
}

}  // namespace

XmlElement& XmlElement::set(std::string_view attribute, std::string value) {
  // Only empty values are skipped; a number is never empty, so 0 is written as "0".
  if (!value.empty()) attributes.emplace_back(std::string(attribute), std::move(value));
  return *this;
}

XmlElement& XmlElement::set(std::string_view attribute, long long value) {
  return set(attribute, std::to_string(value));
}

XmlElement& XmlElement::add(XmlElement child) {
  children.push_back(std::move(child));
  return *this;
}

std::string escapeAttribute(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (std::size_t at = 0; at < value.size();) {
    const char c = value[at];
    const std::size_t length = sequenceLength(value, at);
    // Bad bytes are dropped one at a time, so the valid text around them still comes through.
    if (length == 0) {
      ++at;
      continue;
    }
    if (length > 1) {
      out.append(value.substr(at, length));
      at += length;
      continue;
    }
    ++at;
    // Tab, line feed and carriage return become character references so attribute-value
    // normalisation in readers does not turn them into spaces. Other bytes below 0x20 are dropped,
    // since XML 1.0 forbids them.
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\t': out += "&#9;"; break;
      case '\n': out += "&#10;"; break;
      case '\r': out += "&#13;"; break;
      default:
        if (static_cast<unsigned char>(c) >= 0x20) out += c;
    }
  }
  return out;
}

std::string writeElement(const XmlElement& element) {
  std::string out;
  writeInto(out, element, 0);
  return out;
}

std::string writeXmlDocument(const XmlElement& root) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + writeElement(root) + "\n";
}

}  // namespace varnel::exports
