// Datagram bytes from the network and texts from the pages: nothing may crash, the byte
// conversion must be lossless, and a parsed message must survive being written and read again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/cyrano/datagram_bytes.h"
#include "core/cyrano/format.h"
#include "core/cyrano/message_json.h"
#include "core/cyrano/parse.h"
#include "core/cyrano/piste_key.h"
#include "core/cyrano/tableau_poultab.h"
#include "core/cyrano/white_space.h"

namespace {

using namespace varnel::cyrano;

void require(bool holds) {
  if (!holds) std::abort();
}

// What a value reads back as after formatCyrano: cleaned, cut, then trimmed by the reader.
template <class Record, std::size_t Count>
void expectWritten(Record& record, const std::array<CyranoField<Record>, Count>& fields) {
  for (const auto& field : fields) {
    std::string& value = record.*(field.member);
    value = std::string(trimWhiteSpace(cleanValue(value, field.maxLength)));
  }
}

void checkRoundTrip(std::string_view text) {
  const auto message = parseCyrano(text);
  if (!message) return;
  const auto again = parseCyrano(formatCyrano(*message));
  require(again.has_value());
  CyranoMessage expected = *message;
  expectWritten(expected, headFields);
  expectWritten(expected.right, fencerFields);
  expectWritten(expected.left, fencerFields);
  require(*again == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const std::string_view raw(reinterpret_cast<const char*>(data), size);

  const std::string text = decodeDatagram(bytes);
  const DatagramBytes back = encodeDatagram(text);
  require(back.size() == size && std::equal(back.begin(), back.end(), bytes.begin()));
  // Any text, damaged or not, encodes to at most one byte per byte.
  require(encodeDatagram(raw).size() <= size);

  for (std::string_view input : {std::string_view(text), raw}) {
    if (const auto piste = pisteKey(input)) require(!piste->empty() && trimWhiteSpace(*piste) == *piste);
    checkRoundTrip(input);
    (void)tableauPoultab(input);
  }

  const auto json = nlohmann::json::parse(raw, nullptr, /*allow_exceptions=*/false);
  if (!json.is_discarded()) {
    const MessageFromJson read = messageFromJson(json);
    if (read.message) require(messageFromJson(toJson(*read.message)).message == read.message);
  }
  return 0;
}
