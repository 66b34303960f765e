#include "host/shell/event_script.h"

#include <gtest/gtest.h>

namespace varnel::shell {
namespace {

TEST(EventScript, dispatchesTheHostEventWithAnAsciiOnlyPayload) {
  EXPECT_EQ(eventScript("updating", 0.25),
            "window.dispatchEvent(new CustomEvent('varnel-host-event', {detail: {event: \"updating\", payload: 0.25}}));");

  // U+2028 ends a line in older script parsers; a stray "'" or "\"" must stay inside the JSON.
  const auto script = eventScript("cyrano", {{"piste", "Rouge'\""}, {"text", "|EFP1|INFO|Épée\u2028</script>|"}});
  EXPECT_EQ(script,
            "window.dispatchEvent(new CustomEvent('varnel-host-event', {detail: {event: \"cyrano\", payload: "
            "{\"piste\":\"Rouge'\\\"\",\"text\":\"|EFP1|INFO|\\u00c9p\\u00e9e\\u2028</script>|\"}}}));");
  for (unsigned char character : script) EXPECT_LT(character, 0x80);

  // Bytes that are not UTF-8 (a datagram decoded badly upstream) must not throw on the way out.
  EXPECT_NO_THROW(eventScript("cyrano", {{"text", std::string("\xff\xfe")}}));
}

}  // namespace
}  // namespace varnel::shell
