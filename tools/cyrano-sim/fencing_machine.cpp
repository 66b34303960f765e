#include "tools/cyrano-sim/fencing_machine.h"

#include <poll.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <thread>

#include "core/cyrano/datagram_bytes.h"
#include "core/cyrano/parse.h"
#include "tools/cyrano-sim/describe.h"

namespace varnel::sim {
namespace {

double millisecondsBetween(SimClock::time_point from, SimClock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

bool showsBout(const cyrano::CyranoMessage& display) { return !display.compe.empty() || !display.match.empty(); }

}  // namespace

FencingMachine::FencingMachine(MachinePlan plan, machines::UdpSocket socket, Printer& printer)
    : plan_(std::move(plan)), socket_(std::move(socket)), printer_(printer), machine_(plan_.protocol, plan_.piste) {}

void FencingMachine::say(const std::string& line) {
  if (!plan_.quiet) printer_.line("[" + plan_.piste + "] " + line);
}

void FencingMachine::send(const std::string& command, SimClock::time_point now) {
  if (phase_ == Phase::Fencing || phase_ == Phase::Ended)
    machine_.setStopwatch(stopwatchText(std::chrono::duration<double>(now - boutStart_).count()));
  const auto text = machine_.message(command);
  ++tally_.sent[command];
  // A datagram that cannot leave counts as sent: a machine does not know either.
  (void)socket_.sendTo(cyrano::encodeDatagram(text), plan_.varnel);
  if (command != "INFO" || phase_ == Phase::Ended) say("> " + describeDatagram(text));
}

void FencingMachine::take(const std::string& text, SimClock::time_point now) {
  const auto message = cyrano::parseCyrano(text);
  if (!message) return;
  ++tally_.received[message->command];
  if (message->command != "HELLO") say("< " + describeDatagram(text));
  if (message->command == "DISP") {
    if (phase_ != Phase::Asking && phase_ != Phase::Finished) return;  // busy with a bout
    if (!showsBout(*message)) {
      if (phase_ == Phase::Asking) say("nothing left on this piste");
      phase_ = Phase::Finished;
      tally_.finished = true;
      return;
    }
    machine_.show(*message);
    phase_ = Phase::Fencing;
    tally_.finished = false;
    boutStart_ = now;
    nextStep_ = 0;
    playDueSteps(now);
  } else if (message->command == "ACK" && phase_ == Phase::Ended) {
    tally_.endToAck.push_back(millisecondsBetween(endSent_, now));
    machine_.wait();
    phase_ = Phase::Asking;
    send("NEXT", now);
    nextRepeat_ = now + plan_.repeat;
  } else if (message->command == "NAK" && phase_ == Phase::Ended) {
    ++tally_.refused;
    say("the result was refused: this machine stops");
    phase_ = Phase::Refused;
  }
}

void FencingMachine::playDueSteps(SimClock::time_point now) {
  const auto& steps = plan_.script->steps;
  while (phase_ == Phase::Fencing && nextStep_ < steps.size() &&
         now >= boutStart_ + std::chrono::duration_cast<SimClock::duration>(std::chrono::duration<double>(steps[nextStep_].at))) {
    const auto& step = steps[nextStep_++];
    machine_.play(step);
    if (step.action == "end") {
      phase_ = Phase::Ended;
      endSent_ = now;
      nextRepeat_ = now + plan_.repeat;
    }
    send("INFO", now);
  }
}

std::optional<SimClock::time_point> FencingMachine::nextDue() const {
  std::optional<SimClock::time_point> due = plan_.stopAt;
  const auto sooner = [&](SimClock::time_point time) { due = due ? std::min(*due, time) : time; };
  if (phase_ == Phase::Fencing && nextStep_ < plan_.script->steps.size())
    sooner(boutStart_ + std::chrono::duration_cast<SimClock::duration>(
                            std::chrono::duration<double>(plan_.script->steps[nextStep_].at)));
  if (phase_ == Phase::Asking || phase_ == Phase::Ended) sooner(nextRepeat_);
  if (nextInfo_) sooner(*nextInfo_);
  return due;
}

MachineTally FencingMachine::run() {
  std::this_thread::sleep_until(plan_.startAt);
  auto now = SimClock::now();
  if (plan_.infoEvery) nextInfo_ = now + *plan_.infoEvery;
  send("NEXT", now);
  nextRepeat_ = now + plan_.repeat;
  // Larger than any datagram the software sends.
  std::array<std::uint8_t, 65536> buffer;
  while (true) {
    now = SimClock::now();
    if (plan_.stopAt && now >= *plan_.stopAt) break;
    const bool settled = phase_ == Phase::Finished || phase_ == Phase::Refused;
    if (settled && !plan_.untilStop) break;
    const auto due = nextDue();
    const int wait = due ? static_cast<int>(std::ceil(std::max(0.0, millisecondsBetween(now, *due)))) : -1;
    pollfd watched{socket_.descriptor(), POLLIN, 0};
    if (::poll(&watched, 1, wait) < 0 && errno != EINTR) break;
    now = SimClock::now();
    if ((watched.revents & POLLIN) != 0) {
      const auto received = socket_.receive(buffer);
      if (const auto* datagram = std::get_if<machines::Received>(&received))
        take(cyrano::decodeDatagram(std::span(buffer).first(datagram->size)), now);
    }
    playDueSteps(now);
    if ((phase_ == Phase::Asking || phase_ == Phase::Ended) && now >= nextRepeat_) {
      send(phase_ == Phase::Asking ? "NEXT" : "INFO", now);
      nextRepeat_ = now + plan_.repeat;
    }
    if (nextInfo_ && now >= *nextInfo_) {
      send("INFO", now);
      // A machine that fell behind does not make up the INFOs it missed.
      *nextInfo_ += *plan_.infoEvery;
      if (*nextInfo_ <= now) nextInfo_ = now + *plan_.infoEvery;
    }
  }
  if (phase_ == Phase::Ended) tally_.unanswered = 1;
  return tally_;
}

double percentile(std::vector<double> values, double share) {
  if (values.empty()) return 0;
  std::ranges::sort(values);
  const auto rank = static_cast<std::size_t>(std::ceil(share * static_cast<double>(values.size())));
  return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

}  // namespace varnel::sim
