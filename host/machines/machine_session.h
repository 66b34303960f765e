#pragma once
// One opening of the Machines panel, held by the host: it hears every datagram of the machines,
// answers them from the competition's facts, records their results, posts their live state for
// the hall screens and gives the panel its view. A value with no thread and no clock of its own:
// time comes in with every call, and everything it does outside goes through its effects, so the
// host runs it on the domain thread and tests drive it without waiting.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/machines/machine_bout.h"
#include "core/machines/piste_dialogue.h"
#include "host/machines/post_throttle.h"
#include "host/store/competition_store.h"

namespace varnel::machines {

// The panel's inputs, and what the host adds for the hall link.
struct SessionInputs {
  std::string id{};  // the competition; empty: listen only
  std::vector<std::string> venuePistes{};
  std::string venueHallUrl{};
  std::optional<std::string> serviceBase{};  // the online service's origin, for the hall link
  std::string language = "en";
};

struct SessionEffects {
  // A text for the machine of a piste (refusals are the host's to ignore).
  std::function<void(const std::string& piste, const std::string& text)> send{};
  // Starts a synchronisation of the session's store; not waited for.
  std::function<void()> sync{};
  // A result was stored: it goes to the service at once, or right after the exchange that runs.
  std::function<void()> written{};
  // Whether an account is signed in: only then is the machines' state posted.
  std::function<bool()> signedIn{};
  // POST /competitions/{id}/machines with this body; failures are the host's to ignore.
  std::function<void(const nlohmann::ordered_json& body)> post{};
  // The view changed (a message handled, the clock moved, the competition read).
  std::function<void()> changed{};
};

class MachineSession {
 public:
  static constexpr std::int64_t greetingPeriod = 15'000;
  static constexpr std::int64_t clockPeriod = 5'000;
  static constexpr std::int64_t syncPeriod = 3'000;

  // `status` is the answer of cyrano_status at opening (null after a refusal). `store` is the
  // session's own store of the competition, or nothing (listen only, or it failed to open); it
  // must outlive the session.
  MachineSession(SessionInputs inputs, nlohmann::ordered_json status, store::CompetitionStore* store,
                 SessionEffects effects, std::int64_t now);

  // The competition record read from the service ({competition: {name, published, slug},
  // events: [...]}); without one the events are read from the facts themselves.
  void setCompetition(const nlohmann::json& record);

  // A datagram's text heard from a piste's machine. Messages are queued and handled one at a time
  // in arrival order; a failure while handling one drops it and the queue goes on.
  void receive(std::string piste, std::string text, std::int64_t now);

  // The machines heard by the session this one replaces (the panel switched competitions): their
  // reports, protocols and last heard times stay, what each was shown belonged to the other
  // competition and is forgotten.
  void takeMachines(const MachineSession& previous);

  // Runs the timers whose time has come: the greeting to every machine heard, the clock, the
  // synchronisation, a planned post.
  void tick(std::int64_t now);

  // Forgets any planned post: the session is closing.
  void close() { throttle_.cancel(); }

  // The panel's view: {status, competition, clock, rows, setup, strips}.
  nlohmann::ordered_json view() const;

  const PisteMemory* piste(std::string_view name) const;
  bool noBouts(std::string_view name) const;
  const SessionInputs& inputs() const { return inputs_; }

 private:
  struct Heard {
    std::string piste;
    std::string text;
    std::int64_t now = 0;
  };

  void handle(const Heard& heard);
  void answer(const std::string& piste, const cyrano::CyranoMessage& message);
  void askPost(bool forced, std::int64_t now);
  void post(std::int64_t now);
  std::vector<MachineEvent> events() const;
  // The events' stages, worked out again only when the log or the events changed (store_ set).
  const std::vector<EventSchedule>& schedules() const;
  void changed() const;

  struct KeptSchedules {
    std::size_t logSize = 0;
    std::vector<MachineEvent> events;
    std::vector<EventSchedule> schedules;
  };

  SessionInputs inputs_;
  nlohmann::ordered_json status_;
  store::CompetitionStore* store_;
  SessionEffects effects_;
  std::optional<nlohmann::json> competition_;
  std::map<std::string, PisteMemory, std::less<>> pistes_;
  std::map<std::string, bool, std::less<>> noBouts_;
  std::deque<Heard> queue_;
  bool handling_ = false;
  std::int64_t clock_;
  std::int64_t nextGreeting_;
  std::int64_t nextClock_;
  std::int64_t nextSync_;
  PostThrottle throttle_;
  mutable std::optional<KeptSchedules> schedules_;
};

}  // namespace varnel::machines
