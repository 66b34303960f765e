#include "host/net/service_commands.h"

#include <memory>
#include <utility>

#include "core/i18n/languages.h"
#include "host/net/account_session.h"
#include "host/net/service_client.h"

namespace varnel::net {
namespace {

using bridge::Answer;
using bridge::Outcome;
using bridge::Refusal;
using nlohmann::json;

// What the commands share. They run one at a time on the domain thread, so nothing here is locked.
class ServiceCommands {
 public:
  explicit ServiceCommands(ServiceSettings settings) : settings_(std::move(settings)) {}

  // The client is opened at the first command, so that a data folder that cannot be opened shows
  // as that command's refusal rather than as a failed start.
  store::Result<ServiceClient*> client() {
    if (!client_) {
      auto opened = ServiceClient::open(ServiceContext{settings_.dataDir, settings_.base, settings_.language,
                                                       settings_.random, settings_.clock});
      if (auto* failure = std::get_if<store::Failure>(&opened)) return *failure;
      client_.emplace(std::move(std::get<ServiceClient>(opened)));
    }
    return &*client_;
  }

  std::string setLanguage(std::string_view code) {
    settings_.language = std::string(i18n::languageOf(code).code);
    if (client_) client_->setLanguage(settings_.language);
    return settings_.language;
  }

  void changed() const {
    if (settings_.eventSink) settings_.eventSink("varnel-changed", Answer::object());
  }

  void signedIn(std::string_view accountId) const {
    if (settings_.signedIn) settings_.signedIn(accountId);
  }

 private:
  ServiceSettings settings_;
  std::optional<ServiceClient> client_;
};

// The named member when it is text.
std::optional<std::string> textMember(const json& args, std::string_view name) {
  if (!args.is_object()) return std::nullopt;
  const auto found = args.find(name);
  if (found == args.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

// Adds the members of an object of texts to the form, replacing fields of the same name; false
// for anything else.
bool addFields(service::Form& form, const json& fields) {
  if (!fields.is_object()) return false;
  for (const auto& [name, value] : fields.items()) {
    if (!value.is_string()) return false;
    form.insert_or_assign(name, value.get<std::string>());
  }
  return true;
}

Refusal malformed(std::string_view command) { return Refusal{"Malformed arguments for " + std::string(command)}; }

// Runs `work` with the client, or refuses with the reason it could not be opened.
template <typename Work>
Outcome withClient(ServiceCommands& commands, Work work) {
  auto client = commands.client();
  if (auto* failure = std::get_if<store::Failure>(&client)) return Refusal{failure->text};
  return work(*std::get<ServiceClient*>(client));
}

template <typename Value>
Outcome outcomeOf(store::Result<Value> result, const std::function<Answer(Value&)>& answer) {
  if (auto* failure = std::get_if<store::Failure>(&result)) return Refusal{failure->text};
  return answer(std::get<Value>(result));
}

}  // namespace

void addServiceCommands(bridge::CommandTable& table, ServiceSettings settings) {
  auto shared = std::make_shared<ServiceCommands>(std::move(settings));

  table.add("app_set_language", [shared](const json& args) -> Outcome {
    const auto language = textMember(args, "language");
    if (!language) return malformed("app_set_language");
    return Answer{{"language", shared->setLanguage(*language)}};
  });

  table.add("service_read", [shared](const json& args) -> Outcome {
    const auto path = textMember(args, "path");
    if (!path) return malformed("service_read");
    return withClient(*shared, [&](ServiceClient& client) {
      return outcomeOf<nlohmann::ordered_json>(client.read(*path), [](auto& answer) { return std::move(answer); });
    });
  });

  table.add("service_submit", [shared](const json& args) -> Outcome {
    const auto path = textMember(args, "path");
    service::Form form;
    if (!path || !args.contains("fields") || !addFields(form, args["fields"])) return malformed("service_submit");
    if (args.contains("extra") && !addFields(form, args["extra"])) return malformed("service_submit");
    return withClient(*shared, [&](ServiceClient& client) -> Outcome {
      auto submitted = client.submit(*path, std::move(form));
      if (auto* failure = std::get_if<store::Failure>(&submitted)) return Refusal{failure->text};
      auto& answer = std::get<SubmitAnswer>(submitted);
      if (answer.ok) shared->changed();
      return Answer{{"ok", answer.ok}, {"answer", std::move(answer.answer)}};
    });
  });

  table.add("service_sign_in", [shared](const json& args) -> Outcome {
    const auto email = textMember(args, "email");
    if (!email) return malformed("service_sign_in");
    return withClient(*shared, [&](ServiceClient& client) {
      return outcomeOf<nlohmann::ordered_json>(requestSignInCode(client, *email),
                                               [](auto& answer) { return std::move(answer); });
    });
  });

  table.add("service_sign_in_code", [shared](const json& args) -> Outcome {
    const auto email = textMember(args, "email");
    const auto code = textMember(args, "code");
    if (!email || !code) return malformed("service_sign_in_code");
    return withClient(*shared, [&](ServiceClient& client) -> Outcome {
      auto signedIn = confirmSignInCode(client, *email, *code);
      if (auto* failure = std::get_if<store::Failure>(&signedIn)) return Refusal{failure->text};
      auto& account = std::get<SignedIn>(signedIn);
      shared->signedIn(account.account["id"].get<std::string>());
      return Answer{{"account", std::move(account.account)}, {"needsName", account.needsName}};
    });
  });

  table.add("service_set_name", [shared](const json& args) -> Outcome {
    const auto name = textMember(args, "name");
    if (!name) return malformed("service_set_name");
    return withClient(*shared, [&](ServiceClient& client) {
      return outcomeOf<nlohmann::ordered_json>(setAccountName(client, *name),
                                               [](auto& account) { return Answer{{"account", std::move(account)}}; });
    });
  });

  table.add("service_sign_out", [shared](const json&) -> Outcome {
    return withClient(*shared, [&](ServiceClient& client) {
      return outcomeOf<store::Done>(signOut(client), [](auto&) { return Answer::object(); });
    });
  });

  table.add("service_account", [shared](const json&) -> Outcome {
    return withClient(*shared, [&](ServiceClient& client) -> Outcome {
      auto state = accountState(client);
      const auto& base = client.context().base;
      return Answer{{"account", std::move(state.account)},
                    {"paidEntries", state.paidEntries},
                    {"base", base ? Answer(*base) : Answer()}};
    });
  });
}

}  // namespace varnel::net
