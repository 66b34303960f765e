#include "host/net/service_commands.h"

#include <memory>
#include <utility>

#include "core/i18n/languages.h"
#include "host/net/account_session.h"
#include "host/net/lookup_commands.h"
#include "host/net/service_client.h"
#include "host/net/service_worker.h"

namespace varnel::net {
namespace {

using bridge::Answer;
using bridge::Outcome;
using bridge::Refusal;
using nlohmann::json;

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
Outcome withClient(ServiceWorker& commands, Work work) {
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
  auto shared = std::make_shared<ServiceWorker>(std::move(settings));

  table.add("app_set_language", [shared](const json& args) -> Outcome {
    const auto language = textMember(args, "language");
    if (!language) return malformed("app_set_language");
    std::string code(i18n::languageOf(*language).code);
    shared->run("app_set_language",
        [code](ServiceWorker& commands) -> Outcome {
          commands.setLanguage(code);
          return Answer::object();
        },
        [](Outcome) {});
    return Answer{{"language", code}};
  });

  table.addLater("service_read", [shared](const json& args, bridge::Reply reply) {
    const auto path = textMember(args, "path");
    if (!path) return reply(malformed("service_read"));
    shared->run("service_read",
        [path = *path](ServiceWorker& commands) {
          return withClient(commands, [&](ServiceClient& client) {
            return outcomeOf<nlohmann::ordered_json>(client.read(path), [](auto& answer) { return std::move(answer); });
          });
        },
        std::move(reply));
  });

  table.addLater("service_submit", [shared](const json& args, bridge::Reply reply) {
    const auto path = textMember(args, "path");
    service::Form form;
    if (!path || !args.contains("fields") || !addFields(form, args["fields"])) return reply(malformed("service_submit"));
    if (args.contains("extra") && !addFields(form, args["extra"])) return reply(malformed("service_submit"));
    shared->run("service_submit",
        [path = *path, form = std::move(form)](ServiceWorker& commands) mutable {
          return withClient(commands, [&](ServiceClient& client) -> Outcome {
            auto submitted = client.submit(path, std::move(form));
            if (auto* failure = std::get_if<store::Failure>(&submitted)) return Refusal{failure->text};
            auto& answer = std::get<SubmitAnswer>(submitted);
            if (answer.ok) commands.changed();
            return Answer{{"ok", answer.ok}, {"answer", std::move(answer.answer)}};
          });
        },
        std::move(reply));
  });

  table.addLater("service_sign_in", [shared](const json& args, bridge::Reply reply) {
    const auto email = textMember(args, "email");
    if (!email) return reply(malformed("service_sign_in"));
    shared->run("service_sign_in",
        [email = *email](ServiceWorker& commands) {
          return withClient(commands, [&](ServiceClient& client) {
            return outcomeOf<nlohmann::ordered_json>(requestSignInCode(client, email),
                                                     [](auto& answer) { return std::move(answer); });
          });
        },
        std::move(reply));
  });

  table.addLater("service_sign_in_code", [shared](const json& args, bridge::Reply reply) {
    const auto email = textMember(args, "email");
    const auto code = textMember(args, "code");
    if (!email || !code) return reply(malformed("service_sign_in_code"));
    shared->run("service_sign_in_code",
        [email = *email, code = *code](ServiceWorker& commands) {
          return withClient(commands, [&](ServiceClient& client) -> Outcome {
            auto signedIn = confirmSignInCode(client, email, code);
            if (auto* failure = std::get_if<store::Failure>(&signedIn)) return Refusal{failure->text};
            auto& account = std::get<SignedIn>(signedIn);
            return Answer{{"account", std::move(account.account)}, {"needsName", account.needsName}};
          });
        },
        std::move(reply),
        // The device's own data is uploaded on the domain thread, before the page hears of the
        // sign-in, as the stores it renames are the domain thread's.
        // Weak: a job must never hold the last reference, or the worker would join itself.
        [weak = std::weak_ptr(shared)](const Outcome& outcome) {
          const auto* answer = std::get_if<Answer>(&outcome);
          const auto alive = weak.lock();
          if (answer && alive) alive->signedIn((*answer)["account"]["id"].get<std::string>());
        });
  });

  table.addLater("service_set_name", [shared](const json& args, bridge::Reply reply) {
    const auto name = textMember(args, "name");
    if (!name) return reply(malformed("service_set_name"));
    shared->run("service_set_name",
        [name = *name](ServiceWorker& commands) {
          return withClient(commands, [&](ServiceClient& client) {
            return outcomeOf<nlohmann::ordered_json>(setAccountName(client, name), [](auto& account) {
              return Answer{{"account", std::move(account)}};
            });
          });
        },
        std::move(reply));
  });

  table.addLater("service_sign_out", [shared](const json&, bridge::Reply reply) {
    shared->run("service_sign_out",
        [](ServiceWorker& commands) {
          return withClient(commands, [&](ServiceClient& client) {
            return outcomeOf<store::Done>(signOut(client), [](auto&) { return Answer::object(); });
          });
        },
        std::move(reply));
  });

  table.addLater("service_account", [shared](const json&, bridge::Reply reply) {
    shared->run("service_account",
        [](ServiceWorker& commands) {
          return withClient(commands, [&](ServiceClient& client) -> Outcome {
            auto state = accountState(client);
            const auto& base = client.context().base;
            return Answer{{"account", std::move(state.account)},
                          {"paidEntries", state.paidEntries},
                          {"base", base ? Answer(*base) : Answer()}};
          });
        },
        std::move(reply));
  });

  addLookupCommands(table, shared);
}

}  // namespace varnel::net
