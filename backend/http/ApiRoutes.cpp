/*
 * Builds the table that ties each path and method to a handler over the game rules. Calling a
 * handler decodes the request and returns a prepared pair of steps: `rule` runs the game logic and
 * keeps its outcome, then `answer` turns that outcome into JSON text or an error. The handlers
 * hold references into the rules object, so it must outlive the routes and whatever they prepared.
 */
#include "backend/http/ApiRoutes.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>

#include "backend/RecordText.h"
#include "backend/http/WireDecoder.h"

namespace backend::http {

using namespace Script::Profile;
using namespace Script::Profile::Dto;
using rules::Credentials;
using rules::Outcome;

namespace {

// Binds `rule` (which owns what it reads); the answer writes its record as JSON text, or its error.
template <class Response, class Rule>
PreparedRule Prepare(Rule rule) {
    // Both closures share this object through the shared pointer, so the result of the first is
    // there for the second however long the two are kept or moved apart.
    struct Kept {
        std::optional<Outcome<Response>> outcome{};
        std::exception_ptr error{};
    };
    auto kept = std::make_shared<Kept>();
    PreparedRule prepared;
    prepared.rule = [kept, rule = std::move(rule)]() mutable {
        try {
            kept->outcome.emplace(rule());
        } catch (...) {
            // A throwing rule still returns normally from this step; the exception surfaces when
            // the answer is asked for.
            kept->error = std::current_exception();
        }
    };
    prepared.answer = [kept]() -> Outcome<std::string> {
        // Checked before the outcome, because a rule that threw leaves the outcome empty too and
        // would otherwise be reported as never having run.
        if (kept->error) {
            std::rethrow_exception(kept->error);
        }
        if (!kept->outcome.has_value()) {
            throw std::logic_error("the answer was asked before the rule ran");
        }
        // A refusal by the rules is an ordinary result, not an exception: its error passes through
        // and no record is written.
        if (!kept->outcome->Ok()) {
            return kept->outcome->Error();
        }
        // The JSON is written in this step, so the rule step does no text work.
        return backend::RecordText::Write(kept->outcome->Value());
    };
    return prepared;
}

// A path whose answer needs no rule: written when asked.
PreparedRule Ready(std::function<Outcome<std::string>()> answer) {
    // The empty rule gives such a path the same two-step shape as the others, and its answer does
    // not depend on the rule having run.
    return PreparedRule{[] {}, std::move(answer)};
}

// A path whose body is the request record `Request`.
template <class Request, class Rules, class Response>
RouteHandler With(Rules& rules, Outcome<Response> (Rules::*method)(const Credentials&, const Request&)) {
    return [&rules, method](Credentials credentials, const nlohmann::json& body, const ApiRequest&) {
        // The request is decoded in the capture list, so this happens while the handler runs, and
        // a body that fails to decode never becomes a prepared rule. The closure owns the
        // credentials and the request, since the body is only borrowed for this call.
        return Prepare<Response>(
            [&rules, method, credentials = std::move(credentials),
             request = WireDecoder::Decode<Request>(body)] { return (rules.*method)(credentials, request); });
    };
}

// A path with no request record: a GET, or a POST of "{}".
template <class Rules, class Response>
RouteHandler Without(Rules& rules, Outcome<Response> (Rules::*method)(const Credentials&)) {
    return [&rules, method](Credentials credentials, const nlohmann::json& body, const ApiRequest&) {
        // The decoded value is dropped; the call is made for its check of the body alone.
        WireDecoder::Decode<EmptyRequestDto>(body);
        return Prepare<Response>(
            [&rules, method, credentials = std::move(credentials)] { return (rules.*method)(credentials); });
    };
}

// "tryChangeDay=True" or "=False" (any letter case); absent means no day change.
std::optional<bool> TryChangeDay(std::string_view query) {
    // Stays empty when the parameter is absent, which callers can tell apart from an explicit
    // False.
    std::optional<bool> value;
    while (!query.empty()) {
        // For "a=1&tryChangeDay=True" the first pass cuts "a=1" and leaves the rest; the second
        // finds no '&', takes everything and empties the query, which ends the loop.
        const auto amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        const auto equals = pair.find('=');
        // With no '=' the whole pair is the name, so a bare "tryChangeDay" matches here, gets an
        // empty value and is rejected below.
        if (pair.substr(0, equals) != "tryChangeDay") {
            continue;
        }
        std::string text(equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1));
        for (char& c : text) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        if (text != "true" && text != "false") {
            throw RecordFormatError("tryChangeDay", "expected True or False");
        }
        // The loop goes on after a match, so the last of several values wins, yet each one must be
        // well formed.
        value = text == "true";
    }
    return value;
}

}  // namespace

std::vector<Route> ApiRoutes::Make(rules::GameRules& rules) {
    const auto route = [](std::string_view path, std::string_view method, Access access,
                          RouteHandler handler) {
        Route made;
        made.path = path;
        made.method = method;
        made.access = access;
        // Derived from the access kind, so a route cannot set it by itself: Required and Load
        // check the game version, None and Optional do not.
        made.checksGameVersion = access == Access::Required || access == Access::Load;
        made.handler = std::move(handler);
        return made;
    };
    // The paths whose rules only read; every other rule writes.
    constexpr std::string_view Reads[] = {"/api/auth",        "/api/version",
                                          "/api/version/api", "/api/version/settings",
                                          "/api/leaderboard", "/api/in-ap-purchase/prepare"};
    constexpr std::string_view Get = "GET";
    constexpr std::string_view Post = "POST";

    std::vector<Route> routes{
        // The busiest paths first: the router tries them in this order.
        route("/api/auth", Get, Access::Load, Without(rules.auth, &rules::AuthRules::Load)),
        route("/api/fight/start", Post, Access::Required, With(rules.fights, &rules::FightRules::Start)),
        route("/api/fight/end", Post, Access::Required, With(rules.fights, &rules::FightRules::End)),
        route("/api/fight/bonus", Post, Access::Required, With(rules.fights, &rules::FightRules::Bonus)),
        route("/api/log/front", Post, Access::Optional, With(rules.logs, &rules::LogRules::StoreTimings)),
        route("/api/log", Post, Access::Optional, With(rules.logs, &rules::LogRules::ReportError)),

        route("/api/auth/import", Post, Access::None, With(rules.auth, &rules::AuthRules::Import)),
        route("/api/auth/tutorial-complete", Post, Access::Required,
              Without(rules.auth, &rules::AuthRules::CompleteTutorial)),
        route("/api/auth/change-name", Post, Access::Required,
              With(rules.auth, &rules::AuthRules::ChangeName)),
        route("/api/auth/change-crown", Post, Access::Required,
              With(rules.auth, &rules::AuthRules::ChangeCrown)),
        route("/api/auth/facebook", Post, Access::Required, With(rules.auth, &rules::AuthRules::LinkSocial)),

        route("/api/character/select", Post, Access::Required,
              With(rules.characters, &rules::CharacterRules::Select)),
        route("/api/character/create", Post, Access::Required,
              With(rules.characters, &rules::CharacterRules::Create)),
        route("/api/character/weapon/buy", Post, Access::Required,
              With(rules.shop, &rules::ShopRules::BuyWeapon)),
        route("/api/character/equipment/buy", Post, Access::Required,
              With(rules.shop, &rules::ShopRules::BuyEquipment)),
        route("/api/character/soldier/buy", Post, Access::Required,
              With(rules.shop, &rules::ShopRules::BuySoldier)),
        route("/api/character/soldier/change", Post, Access::Required,
              With(rules.shop, &rules::ShopRules::ChangeSoldier)),
        route("/api/character/soldier-skin/buy", Post, Access::Required,
              With(rules.shop, &rules::ShopRules::BuySkin)),
        route("/api/character/level/buy", Post, Access::Required,
              With(rules.shop, &rules::ShopRules::BuyLevel)),
        route("/api/character/talents/buy", Post, Access::Required,
              With(rules.shop, &rules::ShopRules::BuyTalent)),
        route("/api/character/skills/reset", Post, Access::Required,
              With(rules.shop, &rules::ShopRules::ResetTalents)),

        route("/api/in-ap-purchase/apply", Post, Access::Required,
              With(rules.store, &rules::StoreRules::ApplyPurchase)),
        route("/api/in-ap-purchase/prepare", Post, Access::Required,
              With(rules.store, &rules::StoreRules::PreparePurchase)),
        route("/api/in-ap-purchase/rate-us", Post, Access::Required,
              With(rules.store, &rules::StoreRules::RateUs)),
        route("/api/in-ap-purchase/show-ad", Post, Access::Required,
              With(rules.store, &rules::StoreRules::ShowAd)),

        route("/api/version", Post, Access::None,
              [&rules](Credentials, const nlohmann::json& body, const ApiRequest&) {
                  // Written out because this rule takes no credentials and so does not fit the
                  // method signature `With` expects.
                  return Prepare<VersionResponse>(
                      [&rules, request = WireDecoder::Decode<VersionRequest>(body)] {
                          return rules.versions.ActualVersions(request);
                      });
              }),
        route("/api/version/api", Get, Access::None,
              [](Credentials, const nlohmann::json&, const ApiRequest&) {
                  return Ready([]() -> Outcome<std::string> {
                      // The conversion to std::string is needed: the writer has a branch for that
                      // type but none for a string view. The answer is a quoted JSON string.
                      return backend::RecordText::Write(std::string(rules::VersionRules::ApiVersion));
                  });
              }),
        route("/api/version/settings", Post, Access::None,
              [&rules](Credentials, const nlohmann::json& body, const ApiRequest&) {
                  WireDecoder::Decode<EmptyRequestDto>(body);
                  // The settings are fetched when the answer is asked for, and come as a plain
                  // record that cannot carry a refusal.
                  return Ready([&rules]() -> Outcome<std::string> {
                      return backend::RecordText::Write(rules.versions.Settings());
                  });
              }),

        route("/api/leaderboard", Get, Access::Required,
              Without(rules.leaderboards, &rules::LeaderboardRules::Boards)),
        route("/api/leaderboard/reward", Post, Access::Required,
              Without(rules.leaderboards, &rules::LeaderboardRules::ClaimReward)),

        // A read, but with "tryChangeDay=True" a write: it may start the next quest day.
        route("/api/quests/daily", Get, Access::Required,
              [&rules](Credentials credentials, const nlohmann::json&, const ApiRequest& request) {
                  // The query is parsed in the capture list, so a malformed flag throws from the
                  // handler before any rule exists. The parsed value is captured, not the request,
                  // which is only borrowed.
                  return Prepare<DailyQuestsResponse>([&rules, credentials = std::move(credentials),
                                                       tryChangeDay = TryChangeDay(request.query)] {
                      return rules.quests.Get(credentials, tryChangeDay);
                  });
              }),
        route("/api/quests/daily/pick-up", Post, Access::Required,
              With(rules.quests, &rules::QuestRules::PickUp)),
        route("/api/quests/daily/apply-reward", Post, Access::Required,
              Without(rules.dailyReward, &rules::DailyRewardRules::Apply)),
    };
    // These flags follow from the path alone, so they are filled in one pass after the table and
    // not repeated in each entry.
    for (Route& made : routes) {
        made.isLog = made.path == "/api/log" || made.path == "/api/log/front";
        // A path missing from `Reads` counts as a write, so a new read-only route has to be added
        // there to be treated as one.
        made.writes = std::find(std::begin(Reads), std::end(Reads), made.path) == std::end(Reads);
        if (made.path == "/api/quests/daily") {
            // This path is not in `Reads`, so `writes` is true for it; this function gives the
            // finer answer for one request: true for "tryChangeDay=True", false for "=False" or no
            // parameter. It uses the same parser as the handler, so the two agree on what the
            // query says, and a malformed value throws here too.
            made.writesFor = [](const ApiRequest& request) {
                return TryChangeDay(request.query).value_or(false);
            };
        }
    }
    return routes;
}

}  // namespace backend::http
