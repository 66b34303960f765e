#pragma once
// One request in the making, shared by the competition and venue requests: what was asked, with
// what, and the answer being built (which holds the lists it changes).

#include <string_view>

#include <nlohmann/json.hpp>

#include "core/i18n/translator.h"
#include "core/service/answer_on_device.h"
#include "core/service/problem.h"

namespace varnel::service {

struct OnDeviceCall {
  const ServiceRequest& request;
  const i18n::Translator& translator;
  const OnDeviceSources& sources;
  OnDeviceAnswer& answer;

  const Form& form() const { return request.form; }
  nlohmann::ordered_json& competitions() { return answer.records.competitions; }
  nlohmann::ordered_json& venues() { return answer.records.venues; }
  void competitionsChanged() { answer.competitionsChanged = Change::Yes; }
  void venuesChanged() { answer.venuesChanged = Change::Yes; }

  void respond(nlohmann::ordered_json body, int status = 200);
  // 400 (or `status`) with the problem's text after the fields of `body`.
  void refuse(const Problem& problem, nlohmann::ordered_json body = nlohmann::ordered_json::object(), int status = 400);
  // 404 with `gone` true: the competition or venue is not on the device.
  void gone();
  // {done: kind}, and more fields after it.
  void done(std::string_view kind, nlohmann::ordered_json more = nlohmann::ordered_json::object());
};

}  // namespace varnel::service
