#pragma once
// A device with its two lists, asked the way the host asks: each answer's changed lists are kept,
// as the host stores them back.

#include <cstdio>
#include <set>
#include <string>
#include <utility>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/i18n/translators.h"
#include "core/service/answer_on_device.h"

namespace varnel::service {

using Json = nlohmann::ordered_json;

class OnDeviceFixture : public ::testing::Test {
 protected:
  OnDeviceFixture() {
    sources.today = "2026-03-10";
    sources.newUuid = [this] {
      char uuid[40];
      std::snprintf(uuid, sizeof uuid, "%08d-0000-4000-8000-000000000000", ++idsMade);
      return std::string(uuid);
    };
    sources.eventHasFacts = [this](std::string_view competition, std::string_view event) {
      asked.emplace(competition, event);
      return withFacts.contains(std::string(event));
    };
  }

  OnDeviceAnswer ask(std::string_view path, Form form = {}, std::string method = "POST", std::string_view language = "en") {
    OnDeviceAnswer answer =
        answerOnDevice(path, {std::move(method), std::move(form)}, i18n::translatorFor(language), records, sources);
    if (answer.competitionsChanged == Change::Yes) records.competitions = answer.records.competitions;
    if (answer.venuesChanged == Change::Yes) records.venues = answer.records.venues;
    return answer;
  }
  OnDeviceAnswer read(std::string_view path) { return ask(path, {}, "GET"); }

  // The id the last new record got.
  std::string lastId() const {
    char uuid[40];
    std::snprintf(uuid, sizeof uuid, "%08d-0000-4000-8000-000000000000", idsMade);
    return uuid;
  }

  std::string newCompetition(Form form = {}) {
    form.try_emplace("name", "Spring Open");
    form.try_emplace("venue", "City Hall");
    form.try_emplace("starts", "2026-03-14");
    form.try_emplace("days", "2");
    const auto answer = ask("/competitions", std::move(form));
    EXPECT_EQ(answer.status, 200) << answer.body.dump();
    return answer.body.value("id", "");
  }

  std::string newVenue(std::string name, std::string pistes = "") {
    const auto answer = ask("/venues", {{"name", std::move(name)}, {"pistes", std::move(pistes)}});
    EXPECT_EQ(answer.status, 200) << answer.body.dump();
    return answer.body.value("id", "");
  }

  OnDeviceRecords records;
  OnDeviceSources sources;
  int idsMade = 0;
  std::set<std::string> withFacts;  // event ids whose log holds facts
  std::set<std::pair<std::string, std::string>> asked;
};

}  // namespace varnel::service
