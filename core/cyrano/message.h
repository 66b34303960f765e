#pragma once
// A Cyrano datagram as fields: the head (what the machine or piste is doing) and the two fencers.
// Every field is text and always present; a field the datagram lacks is the empty text.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace varnel::cyrano {

struct CyranoFencer {
  std::string id{};
  std::string name{};
  std::string nation{};
  std::string score{};
  std::string status{};
  std::string yellow{};
  std::string red{};
  std::string light{};
  std::string white{};
  std::string medical{};
  std::string reserve{};
  std::string pcard{};

  bool operator==(const CyranoFencer&) const = default;
};

struct CyranoMessage {
  std::string protocol{};
  std::string command{};
  std::string piste{};
  std::string compe{};
  std::string phase{};
  std::string poultab{};
  std::string match{};
  std::string round{};
  std::string time{};
  std::string stopwatch{};
  std::string type{};
  std::string weapon{};
  std::string priority{};
  std::string state{};
  std::string refId{};
  std::string refName{};
  std::string refNat{};
  CyranoFencer right{};
  CyranoFencer left{};

  bool operator==(const CyranoMessage&) const = default;
};

// One field of the wire format: its name (also its JSON name), where it lives, and the most the
// system writes, counted in UTF-16 code units as the machines' software counts characters.
template <class Record>
struct CyranoField {
  std::string_view name;
  std::string Record::*member;
  std::size_t maxLength;
};

// In wire order.
inline constexpr std::array<CyranoField<CyranoMessage>, 17> headFields{{
    {"protocol", &CyranoMessage::protocol, 6},
    {"command", &CyranoMessage::command, 6},
    {"piste", &CyranoMessage::piste, 8},
    {"compe", &CyranoMessage::compe, 8},
    {"phase", &CyranoMessage::phase, 2},
    {"poultab", &CyranoMessage::poultab, 8},
    {"match", &CyranoMessage::match, 3},
    {"round", &CyranoMessage::round, 2},
    {"time", &CyranoMessage::time, 5},
    {"stopwatch", &CyranoMessage::stopwatch, 8},
    {"type", &CyranoMessage::type, 1},
    {"weapon", &CyranoMessage::weapon, 1},
    {"priority", &CyranoMessage::priority, 1},
    {"state", &CyranoMessage::state, 1},
    {"refId", &CyranoMessage::refId, 8},
    {"refName", &CyranoMessage::refName, 20},
    {"refNat", &CyranoMessage::refNat, 3},
}};

inline constexpr std::array<CyranoField<CyranoFencer>, 12> fencerFields{{
    {"id", &CyranoFencer::id, 8},
    {"name", &CyranoFencer::name, 20},
    {"nation", &CyranoFencer::nation, 3},
    {"score", &CyranoFencer::score, 2},
    {"status", &CyranoFencer::status, 1},
    {"yellow", &CyranoFencer::yellow, 1},
    {"red", &CyranoFencer::red, 1},
    {"light", &CyranoFencer::light, 1},
    {"white", &CyranoFencer::white, 1},
    {"medical", &CyranoFencer::medical, 1},
    {"reserve", &CyranoFencer::reserve, 1},
    {"pcard", &CyranoFencer::pcard, 1},
}};

}  // namespace varnel::cyrano
