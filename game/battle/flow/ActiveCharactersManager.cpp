/*
 * Tracks the characters on the battle map and drives what follows from their coming and going. A
 * removal leads either to a respawn request or, in modes without respawn, to a check whether the
 * match is over. Target queries share one filter over the same registry and then pick the nearest
 * or a random result. Room callbacks and a timed loop use the registry as well, to place joiners
 * in teams, swap bots for humans and clean up after players who leave.
 */
#include "game/battle/flow/ActiveCharactersManager.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/realtime/NetworkView.h"
#include "engine/realtime/RealtimeClient.h"
#include "engine/realtime/Teams.h"
#include "engine/rx/Streams.h"
#include "game/battle/character/CharacterDependencies.h"
#include "game/battle/character/CharacterFlagController.h"
#include "game/battle/character/CharacterHealth.h"
#include "game/battle/flow/GameState.h"
#include "game/battle/flow/MapLocalSpawner.h"
#include "game/battle/flow/SceneLoader.h"
#include "game/battle/flow/TeamManager.h"
#include "game/battle/view/CharacterViewInstaller.h"
#include "game/foundation/MatchModeExtensions.h"
#include "game/foundation/MathematicsExtensions.h"

namespace Script::Managers {

engine::Ref<ActiveCharactersManager> ActiveCharactersManager::instance;

bool ActiveCharactersManager::AddCharacter(Characters::CharacterDependencies& character) {
    // `emplace` leaves an existing entry untouched, so on a duplicate key the first character
    // stays registered and the second is only logged.
    const auto [entry, added] = _characters.emplace(character.hashCode, engine::Ref(character));
    if (!added) {
        engine::Log::Error("[ActiveCharactersManager] AddCharacter(), {0} is already registered.",
                           character.GetGameObject().Name());
    }
    return true;
}

void ActiveCharactersManager::RemoveCharacter(Characters::CharacterDependencies& character) {
    // Only the call that really erases the entry goes further, so a character removed twice, for
    // example on death and again when disabled, asks for one respawn or one end check.
    if (_characters.erase(character.hashCode) == 0) {
        return;
    }
    const Data::BattleInfo* battle = GameState::CurrentBattleInfo.get();
    if (battle == nullptr) {
        return;
    }
    // Modes with respawn return here whether or not a respawn was requested, so a removal never
    // ends their match. A negative Id has no slot to respawn from.
    if (Utils::MatchModeExtensions::IsWithReSpawn(battle->MatchMode())) {
        if (character.Id >= 0 && MapLocalSpawner::instance != nullptr) {
            MapLocalSpawner::instance->TryReSpawnCharacter(character.Id, character.team);
        }
        return;
    }
    // The entry is already erased at this point, so the check sees the field without the removed
    // character.
    if (battleEndOnLastCharacter && IsNoMoreEnemies()) {
        OnMatchEnd();
    }
}

bool ActiveCharactersManager::IsActive(int characterHashCode) const {
    return _characters.contains(characterHashCode);
}

namespace {

using Characters::CharacterDependencies;

bool IsEnemy(const CharacterDependencies& character, Enums::Team characterTeam) {
    return character.team != characterTeam;
}

}  // namespace

void ActiveCharactersManager::ReinitHealthBars() {
    for (const auto& [key, character] : _characters) {
        if (character && character->characterHealth) {
            character->characterHealth->SetHpBarColor();
        }
    }
}

// Common filter behind the target queries. `accept` runs only on live characters with a transform,
// so the predicates may dereference both. The returned pointers own nothing and should be used at
// once rather than kept across frames.
std::vector<engine::Transform*> ActiveCharactersManager::Transforms(
    const engine::Transform* characterTransform,
    const std::function<bool(const Characters::CharacterDependencies&)>& accept) const {
    std::vector<engine::Transform*> found;
    for (const auto& [key, character] : _characters) {
        if (!character || character->transform == nullptr || character->transform == characterTransform) {
            continue;
        }
        if (accept(*character)) {
            found.push_back(character->transform);
        }
    }
    return found;
}

engine::Transform* ActiveCharactersManager::GetCloserTransform(
    engine::Vector3 fromPoint, const engine::Transform* characterTransform) const {
    const auto all = Transforms(characterTransform, [](const CharacterDependencies&) { return true; });
    return Utils::MathematicsExtensions::GetCloser(all, fromPoint);
}

engine::Transform* ActiveCharactersManager::GetCloserTransformOfEnemyTeam(
    engine::Vector3 fromPoint, const engine::Transform* characterTransform, Enums::Team characterTeam) const {
    const auto enemies =
        Transforms(characterTransform, [characterTeam](const CharacterDependencies& character) {
            return IsEnemy(character, characterTeam);
        });
    return Utils::MathematicsExtensions::GetCloser(enemies, fromPoint);
}

engine::Transform* ActiveCharactersManager::GetRandomTransformOfEnemyTeam(
    engine::Vector3 fromPoint, const engine::Transform* characterTransform, Enums::Team characterTeam,
    int sqrRange, bool& success) const {
    // Both sides are squared, so a reach of 10 units needs a `sqrRange` of 100. The comparison is
    // strict: an enemy at exactly that distance is left out.
    const auto inRange = Transforms(characterTransform, [&](const CharacterDependencies& character) {
        return IsEnemy(character, characterTeam) &&
               Utils::MathematicsExtensions::DistanceSqr(character.transform->Position(), fromPoint) <
                   static_cast<float>(sqrRange);
    });
    engine::Transform* chosen = PickRandom(inRange);
    success = chosen != nullptr;
    return chosen;
}

engine::Transform* ActiveCharactersManager::GetCloserTransformWithFlag(
    engine::Vector3 fromPoint, const engine::Transform* characterTransform, Enums::Team characterTeam) const {
    const auto carriers =
        Transforms(characterTransform, [characterTeam](const CharacterDependencies& character) {
            return IsEnemy(character, characterTeam) && character.characterFlag &&
                   character.characterFlag->Picked();
        });
    // Enemy flag carriers take priority however far away they are; the nearest ordinary enemy is
    // the answer only when no carrier is found.
    if (engine::Transform* carrier = Utils::MathematicsExtensions::GetCloser(carriers, fromPoint)) {
        return carrier;
    }
    return GetCloserTransformOfEnemyTeam(fromPoint, characterTransform, characterTeam);
}

engine::Transform* ActiveCharactersManager::GetRandomTransformOfEnemyTeam(
    const engine::Transform* characterTransform, Enums::Team characterTeam) const {
    return PickRandom(Transforms(characterTransform, [characterTeam](const CharacterDependencies& character) {
        return IsEnemy(character, characterTeam);
    }));
}

engine::Transform* ActiveCharactersManager::PickRandom(const std::vector<engine::Transform*>& transforms) {
    if (transforms.empty()) {
        return nullptr;
    }
    // Relies on `Range` leaving out its upper bound: for three entries the index must be 0, 1 or
    // 2.
    return transforms[static_cast<std::size_t>(
        engine::Random::Range(0, static_cast<int>(transforms.size())))];
}

bool ActiveCharactersManager::IsMasterHere() {
    // Inside a room the service's answer wins, because the role can move to another client during
    // the match. The stored flag counts only outside a room.
    if (const auto* client = engine::realtime::RealtimeClient::TryInstance();
        client != nullptr && client->InRoom()) {
        return client->IsMasterClient();
    }
    return GameState::IsMaster;
}

bool ActiveCharactersManager::IsNoMoreEnemies() const {
    const Data::BattleInfo* battle = GameState::CurrentBattleInfo.get();
    // Without a battle the mode falls back to DeathMatch instead of failing.
    const Enums::MatchMode mode = battle == nullptr ? Enums::MatchMode::DeathMatch : battle->MatchMode();
    if (!Utils::MatchModeExtensions::IsWithTeammate(mode)) {
        // Without teammates the last one standing ends the match, so exactly one entry is
        // required; an empty registry answers false.
        return _characters.size() == 1;
    }
    bool anyA = false;
    bool anyB = false;
    for (const auto& [key, character] : _characters) {
        if (!character) {
            continue;
        }
        anyA = anyA || character->team == Enums::Team::A;
        anyB = anyB || character->team == Enums::Team::B;
    }
    // True as soon as either side has nobody left: two of A and none of B ends the match, one of
    // each does not. Empty entries were skipped above and keep no side alive.
    return !anyA || !anyB;
}

bool ActiveCharactersManager::IsMainPlayer(const Characters::CharacterDependencies& character) const {
    const auto* installer = character.GetComponent<CharacterView::CharacterViewInstaller>();
    // A soldier without an installer is the local player's when it has no bot brain.
    const bool mainPlayer =
        installer != nullptr ? installer->mainPlayer : !character.isHasAiComponent && !character.isBot;
    if (!mainPlayer) {
        return false;
    }
    // Online, the checks above are not enough, since another client's soldier can pass them too.
    // The view must also belong to this client's actor number.
    if (GameState::IsOnlineBattle()) {
        return character.networkView && character.networkView->IsNetworked() &&
               character.networkView->OwnerActorNumber() ==
                   engine::realtime::RealtimeClient::Instance().LocalActorNumber();
    }
    return true;
}

void ActiveCharactersManager::OnMatchEnd() {
    if (_matchEnded) {
        return;
    }
    // This return leaves `_matchEnded` false, so a later call can still decide the match once a
    // battle exists.
    Data::BattleInfo* battle = GameState::CurrentBattleInfo.get();
    if (battle == nullptr) {
        engine::Log::Error("[ActiveCharactersManager] OnMatchEnd(), there is no current battle.");
        return;
    }
    // When the local soldier's own removal triggered this call, it has already left the registry
    // and the result is a loss.
    const bool alive = std::ranges::any_of(
        _characters, [this](const auto& entry) { return entry.second && IsMainPlayer(*entry.second); });
    battle->SetMatchResult(alive ? Enums::MatchResult::Win : Enums::MatchResult::Lose);
    _matchEnded = true;
}

void ActiveCharactersManager::LoadHangar() {
    LeaveBattle();
}

void ActiveCharactersManager::LeaveBattle() {
    auto* client = engine::realtime::RealtimeClient::TryInstance();
    if (client == nullptr || !client->IsConnected() || !client->InRoom()) {
        Utils::SceneLoader::LoadSceneHangar();
        return;
    }
    // The room-left handlers load the hangar.
    client->LeaveRoom();
    client->Disconnect();
}

// Runs in two steps: find the one human of the team who has not been given a slot yet, then free a
// slot for them, preferably one whose bot is not on the field.
void ActiveCharactersManager::OnPlayerInstalled(Enums::Team team) {
    if (!IsMasterHere()) {
        return;
    }
    MapLocalSpawner* spawner = MapLocalSpawner::instance;
    const Data::BattleInfo* battle = GameState::CurrentBattleInfo.get();
    auto* client = engine::realtime::RealtimeClient::TryInstance();
    if (spawner == nullptr || battle == nullptr || client == nullptr || !client->InRoom()) {
        return;
    }

    // The humans of the team by their team codes; the first one not yet given a slot is the joiner.
    int humans = 0;
    std::optional<int> joiner;
    for (const engine::realtime::Player& player : client->PlayerList()) {
        const auto code = engine::realtime::Teams::TeamCode(player);
        if (!code || TeamManager::GetTeamFromByteCode(*code) != team) {
            continue;
        }
        // Counts every human of the team, including the local player and those already served,
        // because all of them take up places in the size check below.
        ++humans;
        if (!player.IsLocal() && !joiner && !_replacedFor.contains(player.ActorNumber())) {
            joiner = player.ActorNumber();
        }
    }
    if (!joiner) {
        // A respawn of a human whose slot was already handed over, or a player without a team yet.
        return;
    }
    // Recorded before a slot is chosen, so each path below uses up this joiner's turn, including
    // the one where no bot is alive.
    _replacedFor.insert(*joiner);

    std::vector<engine::Ref<Characters::CharacterDependencies>> bots;
    for (const auto& [key, character] : _characters) {
        if (character && character->isBot && character->team == team) {
            bots.push_back(character);
        }
    }
    const int k = static_cast<int>(bots.size());
    const int teamSize = battle->GetMatchMaxPlayers() / 2;

    // With 6 players at most, a team holds 3. Two live bots and one human make 3, so only an
    // unoccupied slot is disabled; three bots and one human make 4, so a live bot has to go.
    if (k + humans <= teamSize) {
        // The live bots and the humans fit: a slot whose bot is not on the field goes.
        std::vector<int> ids;
        for (const auto& bot : bots) {
            ids.push_back(bot->Id);
        }
        spawner->DisablePlayerExcept(team, ids);
        return;
    }
    if (k == 0) {
        return;
    }
    // The map is ordered by hashCode, so this is the live bot with the lowest key.
    Characters::CharacterDependencies& bot = *bots.front();
    // The slot is disabled before the bot is destroyed, because the bot's removal from the
    // registry can ask the spawner to respawn the same Id.
    spawner->DisablePlayer(bot.Id);
    if (bot.networkView && bot.networkView->IsNetworked()) {
        // A networked bot is destroyed through the room service, and only by the client that
        // controls it; a purely local one is destroyed directly.
        if (bot.networkView->IsMine()) {
            client->Destroy(bot.GetGameObject());
        }
    } else {
        engine::Objects::Destroy(bot.GetGameObject());
    }
}

void ActiveCharactersManager::TeamLoopTick() {
    ++_teamLoopTicks;
    // Ticks are counted before any other test, so the loop ends on every client after 50 ticks of
    // 0.5 seconds, about 25 seconds, master or not. The last tick still does its work below.
    if (_teamLoopTicks >= TeamLoopTicks) {
        _teamSelectorDisposable.Dispose();
    }
    auto* client = engine::realtime::RealtimeClient::TryInstance();
    if (client == nullptr || !client->InRoom() || !client->IsMasterClient()) {
        return;
    }
    // The master waits for its own team code before placing others.
    if (!engine::realtime::Teams::TeamCode(client->LocalPlayer())) {
        return;
    }
    const Data::BattleInfo* battle = GameState::CurrentBattleInfo.get();
    const Enums::MatchMode mode = battle == nullptr ? Enums::MatchMode::DeathMatch : battle->MatchMode();
    for (const engine::realtime::Player& player : client->PlayerList()) {
        if (!engine::realtime::Teams::TeamCode(player)) {
            // Places one player per tick and returns, so two joiners without a team are handled on
            // separate ticks, each with a fresh call for the team.
            TeamManager::AddPlayerToTeam(TeamManager::GetTeamForPlayer(mode), player);
            return;
        }
    }
}

void ActiveCharactersManager::DetectOnlyPlayerSpawned() {
    if (_characters.size() <= 1) {
        ++_onlyPlayerWarnings;
    }
    if (_onlyPlayerWarnings > 7) {
        OnMatchEnd();
    }
}

void ActiveCharactersManager::OnPlayerEnteredRoom(const engine::realtime::Player&) {
    for (const auto& [key, character] : _characters) {
        if (!character) {
            continue;
        }
        // Asks every live character that has an installer, without testing here who owns it.
        if (auto* installer = character->GetComponent<CharacterView::CharacterViewInstaller>()) {
            installer->SendConfigForOthers();
        }
    }
}

void ActiveCharactersManager::OnPlayerLeftRoom(const engine::realtime::Player& otherPlayer) {
    engine::Ref<Characters::CharacterDependencies> leaving;
    for (const auto& [key, character] : _characters) {
        // The owner test alone would also match other objects of a departed client; the name test
        // narrows it to the player's soldier.
        if (character && character->networkView && character->networkView->IsNetworked() &&
            !character->networkView->IsOwnerActive() &&
            character->GetGameObject().Name().find("MainPlayer") != std::string::npos) {
            // Only remembered here and removed after the loop, since erasing the entry while
            // iterating would invalidate the iterator.
            leaving = character;
            break;
        }
    }
    if (leaving) {
        engine::GameObject& object = leaving->GetGameObject();
        // Removed explicitly before the object is destroyed, so a later removal during its
        // teardown finds no entry. As with a death, this can request a respawn or end the match.
        RemoveCharacter(*leaving);
        auto* client = engine::realtime::RealtimeClient::TryInstance();
        // If there is no client or the service declines, the object is destroyed locally so that
        // it does not stay on the map.
        if (client == nullptr || !client->Destroy(object)) {
            engine::Objects::Destroy(object);
        }
    }
    if (engine::realtime::Teams::TeamCode(otherPlayer)) {
        engine::realtime::Teams::LeaveTeam(otherPlayer);
    }
}

void ActiveCharactersManager::OnMasterClientSwitched(const engine::realtime::Player& newMasterClient) {
    if (!newMasterClient.IsLocal()) {
        return;
    }
    // The service hands this client the control of the departed master's bots; from now on it spawns,
    // respawns and replaces them.
    GameState::IsMaster = true;
    engine::Log::Info("[ActiveCharactersManager] OnMasterClientSwitched(), this client takes over the bots.");
}

void ActiveCharactersManager::Awake() {
    instance = this;
}

void ActiveCharactersManager::Start() {
    if (auto* client = engine::realtime::RealtimeClient::TryInstance()) {
        client->AddCallbackTarget(*this, *this);
    }
    _detectOnlyPlayerSpawnedDisposable = engine::rx::Timer(1.0)
                                             .Subscribe([self = engine::Ref<ActiveCharactersManager>(this)] {
                                                 if (self) {
                                                     self->DetectOnlyPlayerSpawned();
                                                 }
                                             })
                                             .AddTo(*this);
    // The callback holds a Ref and tests it, so a tick that comes after this component is gone
    // does nothing.
    _teamSelectorDisposable = engine::rx::Interval(TeamLoopPeriodSeconds)
                                  .Subscribe([self = engine::Ref<ActiveCharactersManager>(this)] {
                                      if (self) {
                                          self->TeamLoopTick();
                                      }
                                  })
                                  .AddTo(*this);
}

void ActiveCharactersManager::OnDestroy() {
    // Emptied first, so characters torn down later with the scene find no entry and cause neither
    // a respawn nor a match end.
    _characters.clear();
    if (instance == this) {
        instance.Reset();
    }
}

}  // namespace Script::Managers
