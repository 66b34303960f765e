// The receive thread over real loopback UDP.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/machines/machines.h"
#include "host/machines/machines_state.h"
#include "tests/host/machines/loopback.h"

namespace varnel::machines {
namespace {

using testing::EventRecorder;
using testing::loopbackPort;
using testing::loopbackSocket;
using testing::sendText;

struct Running {
  EventRecorder events;  // outlives the listener, whose thread writes to it
  Listener listener;

  Running() : listener(openListener({.listen = 0, .machines = 0})) {
    if (!listener.machines) throw std::runtime_error(*listener.unheard);
    startReceiving(listener.machines, events.sink());
  }
  std::uint16_t port() const { return listener.machines->listeningPort(); }
};

TEST(MachineListener, registers_the_last_sender_of_a_piste_and_hands_on_the_whole_text) {
  Running running;
  const UdpSocket first = loopbackSocket();
  const UdpSocket second = loopbackSocket();

  sendText(first, running.port(), "|EFP1|HELLO|3|");
  ASSERT_EQ(running.events.waitFor(1).size(), 1u);
  EXPECT_EQ(running.listener.machines->machineOn("3"), loopbackPort(first.localPort()));

  // Untrimmed text, Latin-1 decoded; the piste as trimmed.
  sendText(second, running.port(), " |EFP1|INFO| 3 |Ren\xE9\r\n");
  const auto events = running.events.waitFor(2);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0], R"(cyrano {"piste":"3","text":"|EFP1|HELLO|3|"})");
  EXPECT_EQ(events[1], "cyrano {\"piste\":\"3\",\"text\":\" |EFP1|INFO| 3 |René\\r\\n\"}");
  EXPECT_EQ(running.listener.machines->machineOn("3"), loopbackPort(second.localPort()));
  EXPECT_EQ(running.listener.machines->machineOn(" 3 "), std::nullopt);
}

TEST(MachineListener, leaves_no_trace_of_datagrams_without_a_piste_or_too_long_to_read_whole) {
  Running running;
  const UdpSocket machine = loopbackSocket();

  // A cut copy of the long datagram would name the piste "big"; it must be dropped whole.
  const std::string tooLong = "|EFP1|INFO|big|" + std::string(3000, 'x');
  std::string exactlyFull = "|EFP1|INFO|full|";
  exactlyFull.resize(2048, 'x');
  for (const std::string& ignored : {std::string("|EFP1|INFO||x"), std::string("|EFP1|INFO"), std::string(), tooLong}) {
    sendText(machine, running.port(), ignored);
  }
  sendText(machine, running.port(), exactlyFull);
  sendText(machine, running.port(), "|EFP1|HELLO|after|");

  const auto events = running.events.waitFor(2);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_TRUE(events[0].starts_with(R"(cyrano {"piste":"full","text":"|EFP1|INFO|full|xxx)"));
  EXPECT_EQ(events[1], R"(cyrano {"piste":"after","text":"|EFP1|HELLO|after|"})");
  EXPECT_EQ(running.listener.machines->machineOn("big"), std::nullopt);
  EXPECT_EQ(running.listener.machines->machineOn(""), std::nullopt);
}

TEST(MachineListener, keeps_serving_when_the_pages_cannot_be_told) {
  EventRecorder events;
  int calls = 0;
  Listener listener = openListener({.listen = 0, .machines = 0});
  ASSERT_TRUE(listener.machines);
  auto record = events.sink();
  startReceiving(listener.machines, [&](std::string_view event, const nlohmann::ordered_json& payload) {
    if (++calls == 1) throw std::runtime_error("no page yet");
    record(event, payload);
  });
  const UdpSocket machine = loopbackSocket();
  sendText(machine, listener.machines->listeningPort(), "|EFP1|HELLO|1|");
  sendText(machine, listener.machines->listeningPort(), "|EFP1|HELLO|2|");
  ASSERT_EQ(events.waitFor(1).size(), 1u);
  EXPECT_TRUE(listener.machines->machineOn("1"));
  listener.machines->stopReceiving();
}

}  // namespace
}  // namespace varnel::machines
