// cyrano_send and cyrano_status through the command table, with real sockets standing in for
// the machines.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "host/machines/machines.h"
#include "host/machines/machines_state.h"
#include "tests/host/machines/loopback.h"

namespace varnel::machines {
namespace {

using testing::EventRecorder;
using testing::loopbackSocket;
using testing::receiveText;
using testing::sendText;

bridge::Outcome call(const bridge::CommandTable& commands, std::string_view name, std::string_view args) {
  return commands.call(name, nlohmann::json::parse(args));
}

std::string refusalOf(const bridge::Outcome& outcome) {
  return bridge::refused(outcome) ? std::get<bridge::Refusal>(outcome).text : "(answered)";
}

TEST(MachineCommands, with_the_port_taken_report_why_and_refuse_every_send) {
  auto taken = UdpSocket::bind({Ipv4Endpoint::any, 0});
  ASSERT_TRUE(std::holds_alternative<UdpSocket>(taken));
  const Listener listener = openListener({.listen = std::get<UdpSocket>(taken).localPort(), .machines = 0});
  ASSERT_FALSE(listener.machines);
  EXPECT_EQ(listener.unheard, SystemError{EADDRINUSE}.text());
  EXPECT_EQ(listener.unheard, "Address already in use (os error 98)");

  bridge::CommandTable commands;
  addMachineCommands(commands, listener);
  const auto status = std::get<bridge::Answer>(call(commands, "cyrano_status", "{}"));
  std::string members;
  for (const auto& [name, value] : status.items()) members += name + " ";
  EXPECT_EQ(members, "port listening problem addresses ");
  EXPECT_EQ(status["port"], 50100);
  EXPECT_EQ(status["listening"], false);
  EXPECT_EQ(status["problem"], *listener.unheard);
  EXPECT_TRUE(status["addresses"].is_array());

  for (const char* args : {R"({"piste":"3","text":"|EFP1|ACK|3||%|"})", "{}", "null"}) {
    EXPECT_EQ(refusalOf(call(commands, "cyrano_send", args)), "Not listening on port 50100") << args;
  }
}

TEST(MachineCommands, send_answers_the_registered_machine_on_the_machines_port) {
  EventRecorder events;
  // The machine speaks from one port and is answered on another, as a real one on 50100 would be
  // answered whatever port it sent from.
  const UdpSocket speaker = loopbackSocket();
  const UdpSocket answers = loopbackSocket();
  const Listener listener = openListener({.listen = 0, .machines = answers.localPort()});
  ASSERT_TRUE(listener.machines);
  startReceiving(listener.machines, events.sink());
  bridge::CommandTable commands;
  addMachineCommands(commands, listener);

  EXPECT_EQ(refusalOf(call(commands, "cyrano_send", R"({"piste":"RED","text":"x"})")), "No machine on that piste");
  sendText(speaker, listener.machines->listeningPort(), "|EFP1|INFO|RED|");
  ASSERT_EQ(events.waitFor(1).size(), 1u);

  const auto sent = call(commands, "cyrano_send", R"({"piste":"RED","text":"|EFP1|ACK|RED||%|Łukasz é"})");
  ASSERT_FALSE(bridge::refused(sent)) << refusalOf(sent);
  EXPECT_TRUE(std::get<bridge::Answer>(sent).is_null());
  EXPECT_EQ(receiveText(answers), "|EFP1|ACK|RED||%|?ukasz \xE9");

  EXPECT_FALSE(bridge::refused(call(commands, "cyrano_send", R"({"piste":"RED","text":""})")));
  EXPECT_EQ(receiveText(answers), "");

  struct Case {
    const char* args;
    const char* refusal;
  };
  const Case cases[] = {
      {R"({"piste":"red","text":"x"})", "No machine on that piste"},
      {R"({"piste":" RED","text":"x"})", "No machine on that piste"},
      {R"({"text":"x"})", "cyrano_send needs a piste and a text, both as text"},
      {R"({"piste":"RED","text":5})", "cyrano_send needs a piste and a text, both as text"},
      {R"(["RED","x"])", "cyrano_send needs a piste and a text, both as text"},
  };
  for (const Case& each : cases) EXPECT_EQ(refusalOf(call(commands, "cyrano_send", each.args)), each.refusal) << each.args;

  // The system's refusal: a datagram larger than UDP allows.
  const nlohmann::json huge = {{"piste", "RED"}, {"text", std::string(70000, 'x')}};
  EXPECT_EQ(refusalOf(commands.call("cyrano_send", huge)), SystemError{EMSGSIZE}.text());
}

TEST(MachineCommands, an_unreachable_machine_does_not_silence_the_others) {
  EventRecorder events;
  // A port that was free a moment ago and is closed again: the system answers datagrams to it
  // with "port unreachable", which must not end the receive thread.
  const std::uint16_t nobody = loopbackSocket().localPort();
  const Listener listener = openListener({.listen = 0, .machines = nobody});
  ASSERT_TRUE(listener.machines);
  startReceiving(listener.machines, events.sink());
  bridge::CommandTable commands;
  addMachineCommands(commands, listener);

  const UdpSocket machine = loopbackSocket();
  sendText(machine, listener.machines->listeningPort(), "|EFP1|INFO|1|");
  ASSERT_EQ(events.waitFor(1).size(), 1u);
  call(commands, "cyrano_send", R"({"piste":"1","text":"|EFP1|ACK|1||%|"})");
  call(commands, "cyrano_send", R"({"piste":"1","text":"|EFP1|ACK|1||%|"})");
  sendText(machine, listener.machines->listeningPort(), "|EFP1|INFO|2|");
  EXPECT_EQ(events.waitFor(2).size(), 2u);
}

TEST(MachineCommands, status_while_listening_has_no_problem) {
  const Listener listener = openListener({.listen = 0, .machines = 0});
  ASSERT_TRUE(listener.machines);
  bridge::CommandTable commands;
  addMachineCommands(commands, listener);
  const auto status = std::get<bridge::Answer>(call(commands, "cyrano_status", "{}"));
  EXPECT_EQ(status["listening"], true);
  EXPECT_TRUE(status["problem"].is_null());
}

}  // namespace
}  // namespace varnel::machines
