// The receive thread over real loopback UDP.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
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

// Any device on the venue network can send datagrams naming pistes that do not exist; the table
// keeps pistes that stopped talking, for the Machines page, but never more than its limit.
TEST(MachineListener, keeps_a_bounded_table_under_a_flood_of_new_piste_names) {
  std::atomic<std::size_t> heard = 0;
  Listener listener = openListener({.listen = 0, .machines = 0});
  ASSERT_TRUE(listener.machines);
  startReceiving(listener.machines, [&](std::string_view, const nlohmann::ordered_json&) { ++heard; });
  auto& machines = *listener.machines;
  const UdpSocket flooder = loopbackSocket();
  const UdpSocket talker = loopbackSocket();
  std::size_t sent = 0;
  auto send = [&](const UdpSocket& from, const std::string& text) {
    sendText(from, machines.listeningPort(), text);
    ++sent;
  };
  // Small batches, each waited for, so the socket's buffer never drops what the test counts on.
  auto settle = [&] {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (heard < sent && std::chrono::steady_clock::now() < until) std::this_thread::yield();
  };

  send(talker, "|EFP1|HELLO|silent|");
  const std::string padding(1900, 'p');
  constexpr int flood = 30'000;
  for (int index = 0; index < flood; ++index) {
    send(flooder, "|EFP1|INFO|" + std::to_string(index) + padding + "|");
    if (index % 100 == 0) send(talker, "|EFP1|INFO|busy|");
    if (index % 25 == 24) settle();
  }
  settle();

  EXPECT_EQ(heard, sent) << "every datagram of the flood was read";
  EXPECT_EQ(machines.pisteCount(), Machines::pisteLimit);
  EXPECT_EQ(machines.machineOn("silent"), std::nullopt) << "the longest silent piste goes first";
  EXPECT_EQ(machines.machineOn("busy"), loopbackPort(talker.localPort())) << "a piste that talks is kept";
  EXPECT_TRUE(machines.machineOn(std::to_string(flood - 1) + padding)) << "the newest is kept";
  EXPECT_EQ(machines.machineOn("0" + padding), std::nullopt);
  machines.stopReceiving();
}

}  // namespace
}  // namespace varnel::machines
