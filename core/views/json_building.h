#pragma once
// Building a view's JSON without copying what is already built. The members of an ordered JSON
// object are pairs with a const key, which cannot move: each time an object's storage grows, every
// member built so far (a round's pools, a whole stage) is copied. So objects here are given all
// their members at once, with room reserved up front, and take their values by move.

#include <cstddef>
#include <string_view>
#include <tuple>
#include <utility>

#include <nlohmann/json.hpp>

namespace varnel::views {

namespace detail {

inline void addMembers(nlohmann::ordered_json::object_t& /*object*/) {}

template <class Value, class... Rest>
void addMembers(nlohmann::ordered_json::object_t& object, std::string_view key, Value&& value, Rest&&... rest) {
  object.emplace_back(std::piecewise_construct, std::forward_as_tuple(key),
                      std::forward_as_tuple(std::forward<Value>(value)));
  addMembers(object, std::forward<Rest>(rest)...);
}

}  // namespace detail

// An object of the members given as key, value, key, value... in that order, with room for
// `Room` more added later by addMember without growing.
//   jsonObject("id", id, "pools", std::move(pools))
template <std::size_t Room = 0, class... Members>
nlohmann::ordered_json jsonObject(Members&&... members) {
  static_assert(sizeof...(Members) % 2 == 0, "members come as key, value pairs");
  nlohmann::ordered_json json(nlohmann::ordered_json::value_t::object);
  auto& object = json.get_ref<nlohmann::ordered_json::object_t&>();
  object.reserve(sizeof...(Members) / 2 + Room);
  detail::addMembers(object, std::forward<Members>(members)...);
  return json;
}

// Adds a member after the others; the key must not be in the object yet. It grows the object
// (copying its members) unless room was reserved for it.
template <class Value>
void addMember(nlohmann::ordered_json& json, std::string_view key, Value&& value) {
  detail::addMembers(json.get_ref<nlohmann::ordered_json::object_t&>(), key, std::forward<Value>(value));
}

// An array of toJson(item) for each item, in order.
template <class Items, class ToJson>
nlohmann::ordered_json jsonList(const Items& items, ToJson toJson) {
  auto list = nlohmann::ordered_json::array();
  auto& array = list.get_ref<nlohmann::ordered_json::array_t&>();
  if constexpr (requires { items.size(); }) array.reserve(items.size());
  for (const auto& item : items) array.emplace_back(toJson(item));
  return list;
}

}  // namespace varnel::views
