#include "host/sync/upload_local_data.h"

#include <future>
#include <string>
#include <vector>

#include "core/service/venue_details.h"
#include "host/store/entry_database.h"
#include "host/store/local_lists.h"
#include "host/store/local_records.h"

namespace varnel::sync {
namespace {

using nlohmann::ordered_json;

std::string idOf(const ordered_json& record) {
  const auto id = record.find("id");
  return id != record.end() && id->is_string() ? id->get<std::string>() : std::string();
}

std::vector<std::string> pistesOf(const ordered_json* venue) {
  std::vector<std::string> pistes;
  if (!venue) return pistes;
  const auto list = venue->find("pistes");
  if (list == venue->end() || !list->is_array()) return pistes;
  for (const auto& piste : *list) {
    if (piste.is_string()) pistes.push_back(piste.get<std::string>());
  }
  return pistes;
}

std::string venueNameOf(const ordered_json& competition) {
  const auto venue = competition.find("venue");
  return venue != competition.end() && venue->is_string() ? venue->get<std::string>() : std::string();
}

// Sends every form at the same time and waits for all the answers.
std::vector<PostStatus> postAll(const std::vector<FormPost>& forms, const FormPoster& post) {
  std::vector<std::future<PostStatus>> answers;
  answers.reserve(forms.size());
  for (const auto& form : forms) answers.push_back(std::async(std::launch::async, post, form));
  std::vector<PostStatus> statuses;
  for (auto& answer : answers) statuses.push_back(answer.get());
  return statuses;
}

const auto takeOff = [](const ordered_json&) { return std::optional<ordered_json>(); };

}  // namespace

store::Result<bool> hasLocalData(const std::filesystem::path& dataDir, const store::RandomSource& random) {
  auto opened = store::LocalRecords::open(dataDir);
  if (auto* failure = std::get_if<store::Failure>(&opened)) return *failure;
  auto& records = std::get<store::LocalRecords>(opened);
  return hasLocalData(store::readCompetitions(records), store::readVenues(records, random));
}

store::Result<UploadSummary> uploadLocalData(const std::filesystem::path& dataDir, std::string_view accountId,
                                             const FormPoster& post, const store::RandomSource& random) {
  auto opened = store::LocalRecords::open(dataDir);
  if (auto* failure = std::get_if<store::Failure>(&opened)) return *failure;
  auto& records = std::get<store::LocalRecords>(opened);
  UploadSummary summary;

  const auto venues = store::readVenues(records, random);
  std::vector<FormPost> venueForms;
  for (const auto& venue : venues) venueForms.push_back(venueUpload(venue));
  const auto venueStatuses = postAll(venueForms, post);
  for (std::size_t place = 0; place < venueStatuses.size(); ++place) {
    if (afterVenueUpload(venueStatuses[place]) == AfterUpload::KeepOnDevice) {
      ++summary.venuesKept;
      continue;
    }
    auto removed = store::updateVenue(records, random, idOf(venues[place]), takeOff);
    if (auto* failure = std::get_if<store::Failure>(&removed)) return *failure;
    ++summary.venuesTakenOff;
  }

  // The pistes come from the venues as they stand now, after the uploaded ones left.
  const auto venuesLeft = store::readVenues(records, random);
  const auto competitions = store::readCompetitions(records);
  std::vector<FormPost> competitionForms;
  for (const auto& competition : competitions) {
    // Without a venue of its name, the pistes it kept of a deleted venue go with it.
    const auto venue = service::findVenueByName(venuesLeft, venueNameOf(competition));
    competitionForms.push_back(competitionUpload(competition, pistesOf(venue ? venue : &competition)));
  }
  const auto competitionStatuses = postAll(competitionForms, post);
  const auto rename = accountRename(accountId);
  for (std::size_t place = 0; place < competitionStatuses.size(); ++place) {
    const auto id = idOf(competitions[place]);
    bool renamed = false;
    if (afterCompetitionUpload(competitionStatuses[place]) == AfterUpload::TakeOffDevice) {
      auto database = store::openEntryDatabase(dataDir, id);
      if (auto* log = std::get_if<store::EntryDatabase>(&database)) {
        renamed = !store::failed(log->rename(rename.from, rename.to));
      }
    }
    if (!renamed) {
      ++summary.competitionsKept;
      continue;
    }
    auto removed = store::updateCompetition(records, id, takeOff);
    if (auto* failure = std::get_if<store::Failure>(&removed)) return *failure;
    ++summary.competitionsTakenOff;
  }
  return summary;
}

}  // namespace varnel::sync
