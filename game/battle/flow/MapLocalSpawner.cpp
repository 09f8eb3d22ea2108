/*
 * Fills a battle map with soldiers and runs the match clock. Start() settles the player's team,
 * builds a roster in which slot 0 is the player and the others are bots, spawns the player and
 * then lets a timer bring in the bots one by one. First spawns and respawns alike end in
 * SpawnCharacter(), which creates the soldier locally or through the room and configures it from
 * its slot. The spawn point lists must be filled before Start(), and the team must be known before
 * the roster is built. Delayed work holds a weak handle to the spawner and is bound to its life.
 */
#include "game/battle/flow/MapLocalSpawner.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include <fmt/format.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/realtime/NetworkView.h"
#include "engine/realtime/RealtimeClient.h"
#include "engine/realtime/Teams.h"
#include "engine/rx/Streams.h"
#include "game/battle/camera/CameraController.h"
#include "game/battle/character/CharacterDependencies.h"
#include "game/battle/flow/ActiveCharactersManager.h"
#include "game/battle/flow/GameState.h"
#include "game/battle/flow/SceneLoader.h"
#include "game/battle/flow/TeamManager.h"
#include "game/battle/hud/TimerCaptureFlagPanelLocator.h"
#include "game/battle/view/CharacterViewInstaller.h"
#include "game/content/Characters.h"
#include "game/data/catalogue/SkinStorage.h"
#include "game/data/prefs/ProjectPrefsV2.h"
#include "game/foundation/MatchModeExtensions.h"

namespace Script::Managers {

namespace {

using Utils::MatchModeExtensions;

Data::BattleInfo* CurrentBattle() {
    return GameState::CurrentBattleInfo.get();
}

// Without a battle it answers DeathMatch, as PlayerTeam() answers None, so callers need no null
// check of their own.
Enums::MatchMode CurrentMode() {
    const Data::BattleInfo* battle = CurrentBattle();
    return battle == nullptr ? Enums::MatchMode::DeathMatch : battle->MatchMode();
}

Enums::Team PlayerTeam() {
    const Data::BattleInfo* battle = CurrentBattle();
    return battle == nullptr ? Enums::Team::None : battle->PlayerTeam();
}

// Maps built without their battle view (work that places its own soldiers) have no battle camera; the
// soldier is then simply not followed.
void FollowWithBattleCamera(engine::GameObject& player) {
    if (Utils::CameraController* camera = Utils::CameraController::Main()) {
        camera->SetTarget(player.GetTransform());
    }
}

// Appends the direct children in their scene order and leaves what the list already holds, so
// several roots can feed one list. A missing root adds nothing.
void CollectChildren(std::string_view rootName, std::vector<engine::Transform*>& into) {
    engine::GameObject* root = engine::GameObject::Find(rootName);
    if (root == nullptr) {
        return;
    }
    const engine::Transform& transform = root->GetTransform();
    for (int i = 0; i < transform.ChildCount(); ++i) {
        into.push_back(transform.GetChild(i));
    }
}

}  // namespace

// How many bots may be crowned: a third of the level, held between 1 and 5 and rounded up, but
// none at level 1 or below. Level 2 gives 0.67, raised to 1; level 4 gives 1.33, so 2; level 7
// gives 2.33, so 3; from level 13 on it stays 5.
int MapLocalSpawner::CrownBudget(int playerLevel) {
    if (playerLevel <= 1) {
        return 0;
    }
    return static_cast<int>(std::ceil(std::clamp(static_cast<double>(playerLevel) / 3.0, 1.0, 5.0)));
}

bool MapLocalSpawner::IsOnline() {
    return GameState::IsOnlineBattle();
}

// False when no realtime client exists, so offline play must be told apart with IsOnline() first;
// GameState::IsMaster is a different flag, which is true offline.
bool MapLocalSpawner::IsMasterClient() {
    const engine::realtime::RealtimeClient* client = engine::realtime::RealtimeClient::TryInstance();
    return client != nullptr && client->IsMasterClient();
}

void MapLocalSpawner::Awake() {
    instance = this;
}

void MapLocalSpawner::OnDestroy() {
    // The timers go first, so none of them can fire into the lists and roots emptied below.
    _rotatePlayerToCloserEnemyDisposable.Dispose();
    _closeRoomDisposable.Dispose();
    _spawningDisposable.Dispose();
    _checkInternetDisposable.Dispose();
    _spawnMainPlayerInNetworkDisposable.Dispose();
    spawnPoint.clear();
    spawnPointTeamA.clear();
    spawnPointTeamB.clear();
    charactersRoot = nullptr;
    _aiCharacterPrefab.clear();
    if (_roomTimer) {
        _roomTimer->Break();
        _roomTimer.reset();
    }
    // Another spawner may already have taken the slot in its Awake(); only the own entry is
    // removed.
    if (instance == this) {
        instance = nullptr;
    }
}

void MapLocalSpawner::CollectComponents() {
    // Emptied first, so a repeated call does not enter the points twice.
    spawnPoint.clear();
    spawnPointTeamA.clear();
    spawnPointTeamB.clear();
    CollectChildren("SpawnPoints", spawnPoint);
    // Both roots feed the common list, which serves the modes without teams and the navigation
    // targets.
    CollectChildren("SpawnPointsDeathMatch", spawnPoint);
    CollectChildren("SpawnPointsTeamA", spawnPointTeamA);
    CollectChildren("SpawnPointsTeamB", spawnPointTeamB);
    engine::GameObject* characters = engine::GameObject::Find("Characters");
    charactersRoot = characters == nullptr ? nullptr : &characters->GetTransform();
}

void MapLocalSpawner::Start() {
    Data::BattleInfo* battle = CurrentBattle();
    if (battle == nullptr) {
        engine::Log::Error("[MapLocalSpawner] Start(), there is no current battle.");
        return;
    }
    const Enums::MatchMode mode = battle->MatchMode();

    if (MatchModeExtensions::IsWithMatchLengthTimer(mode)) {
        _roomTimer = std::make_unique<RoomTimerManager>(
            battle->MatchLength(), [self = engine::Ref<MapLocalSpawner>(this)](std::uint32_t timeLeft) {
                if (self) {
                    self->OnTimeLeftChanged(timeLeft);
                }
            });
        // Called once by hand, so the panel shows the full length without waiting for the timer's
        // first report. The timer must exist by now, as the handler may break it.
        OnTimeLeftChanged(battle->MatchLength());
    }
    if (Ui::Battle::Hud::TimerCaptureFlagPanelLocator::instance) {
        Ui::Battle::Hud::TimerCaptureFlagPanelLocator::instance->SetShow(mode);
    }

    // In a room the team comes from the room: the creator got it in the lobby, and a joiner of a
    // team mode waits for it below. Elsewhere it is drawn here: 0 to 49 gives team A, 50 to 100
    // gives team B.
    if (!GameState::IsInRoom()) {
        Enums::Team team = Enums::Team::None;
        if (MatchModeExtensions::IsWithTeammate(mode)) {
            team = engine::Random::Range(0, 101) < 50 ? Enums::Team::A : Enums::Team::B;
        }
        battle->SetPlayerTeam(team);
    }

    // After the team is chosen, because each slot derives its team from the player's, and before
    // any spawn, because spawning looks its slot up here.
    BuildRoster();

    // One running index serves all three lists, so it is bounded by the shortest: with 8, 6 and 5
    // points it runs from 0 to 4. A list the current mode does not use still has to hold a point.
    _maxPointCount =
        static_cast<int>(std::min({spawnPoint.size(), spawnPointTeamA.size(), spawnPointTeamB.size()}));
    if (_maxPointCount == 0) {
        engine::Log::Error(
            "[MapLocalSpawner] Start(), the map needs at least one spawn point in every list.");
        return;
    }
    // A random start, from which the later spawns walk on through the points in order.
    _currentPointIndex = engine::Random::Range(0, _maxPointCount);

    SpawnMainPlayer(_currentPointIndex);
    // The tutorial is the player's own course: no bots, and nothing of a match beside the soldier.
    if (mode == Enums::MatchMode::Tutorial) {
        return;
    }

    // SpawnBots() refuses to run while this is empty, so it has to be set first.
    _aiCharacterPrefab = Content::AiPlayerTemplate;
    // May now equal _maxPointCount; each user wraps it with NextPointIndex() before reading a
    // point.
    ++_currentPointIndex;
    SpawnBots();

    // The room is hidden a fixed time after the start. The client and its room are looked up anew
    // when the timer fires, as this client may have left by then.
    if (IsOnline() && engine::realtime::RealtimeClient::Instance().RoomIsVisible()) {
        _closeRoomDisposable = engine::rx::Timer(CloseRoomSeconds)
                                   .Subscribe([] {
                                       auto* client = engine::realtime::RealtimeClient::TryInstance();
                                       if (client != nullptr && client->InRoom()) {
                                           client->SetRoomVisible(false);
                                       }
                                   })
                                   .AddTo(*this);
    }

    // Runs for offline battles too: losing the network ends any match, not just one in a room.
    _checkInternetDisposable = engine::rx::Interval(CheckInternetSeconds)
                                   .Subscribe([self = engine::Ref<MapLocalSpawner>(this)] {
                                       if (self) {
                                           self->CheckInternet();
                                       }
                                   })
                                   .AddTo(*this);
}

void MapLocalSpawner::BuildRoster() {
    const Data::BattleInfo* battle = CurrentBattle();
    // Without a battle the roster gets 16 slots. Of 16, _teamHalf is 8: ids 0 to 7 stand with the
    // player and 8 to 15 against.
    _charactersCount = battle == nullptr ? 16 : battle->GetMatchMaxPlayers();
    _teamHalf = _charactersCount / 2;

    _players.clear();
    int hp = 0;
    Data::InBattlePlayer main;
    main.BattlePlayer =
        Data::BattlePlayer().CreateMainPlayer(0, hp, Utils::ProjectPrefsV2::Character::SelectedSkinId());
    main.Id = 0;
    main.Team = PlayerTeam();
    _players.push_back(main);

    // The budget caps the crowned bots. A bot may become one only while some budget is left, and
    // only a bot that really did, as isVip reports, uses one up. A level 7 player thus meets 3 at
    // most.
    int crownBudget = CrownBudget(Utils::ProjectPrefsV2::Player::Level());
    for (int id = 1; id < _charactersCount; ++id) {
        bool isVip = false;
        Data::InBattlePlayer bot;
        bot.BattlePlayer = Data::BattlePlayer().CreateAiPlayer(id, hp, crownBudget > 0, isVip,
                                                               Storages::SkinStorage::GetSkinForBot());
        bot.Id = id;
        // Slot 0 counts towards the player's half, so in a match of 16 the player has 7 bots
        // beside it and 8 opposite.
        bot.Team = GetBotTeam(id < _teamHalf);
        if (isVip) {
            --crownBudget;
        }
        _players.push_back(bot);
    }
}

// The team of a bot relative to the player's, or None in a mode without teams. An enemy gets B
// when the player is A, and A in every other case, also while a joiner's own team is still None;
// SpawnMainPlayerOnline() works the teams out again once it is known.
Enums::Team MapLocalSpawner::GetBotTeam(bool friendlyToMainPlayer) const {
    if (!MatchModeExtensions::IsWithTeammate(CurrentMode())) {
        return Enums::Team::None;
    }
    const Enums::Team playerTeam = PlayerTeam();
    if (friendlyToMainPlayer) {
        return playerTeam;
    }
    return playerTeam == Enums::Team::A ? Enums::Team::B : Enums::Team::A;
}

// Modes without teams use the common list whatever team is passed; with teams, everything but A
// reads the list of team B. A bad index or a null point is logged and yields a default position,
// so the caller's spawn still goes ahead there.
engine::Vector3 MapLocalSpawner::GetPositionOfSpawnPoint(int pointIndex, Enums::Team team) const {
    const std::vector<engine::Transform*>& points = !MatchModeExtensions::IsWithTeammate(CurrentMode())
                                                        ? spawnPoint
                                                    : team == Enums::Team::A ? spawnPointTeamA
                                                                             : spawnPointTeamB;
    if (pointIndex < 0 || pointIndex >= static_cast<int>(points.size()) || points[pointIndex] == nullptr) {
        engine::Log::Error("[MapLocalSpawner] GetPositionOfSpawnPoint(), no spawn point {0} for team {1}.",
                           pointIndex, static_cast<int>(team));
        return {};
    }
    return points[pointIndex]->Position();
}

// The pointer leads into _players and holds only until the roster is rebuilt, so it should be
// looked up anew in delayed work, as the timers here do. Null when no slot has the id.
Data::InBattlePlayer* MapLocalSpawner::FindPlayer(int id) {
    const auto it =
        std::ranges::find_if(_players, [id](const Data::InBattlePlayer& slot) { return slot.Id == id; });
    return it == _players.end() ? nullptr : &*it;
}

// Only wraps, it does not advance: with 5 points, 4 stays 4 and 5 becomes 0. Callers do the
// increment themselves.
int MapLocalSpawner::NextPointIndex(int index) const {
    return index >= _maxPointCount ? 0 : index;
}

// The common end of every spawn, for player and bot, first time or again. It changes the slot it
// is given: the grenade counts are cleared after the appearance has been installed with them, so
// the next spawn from that slot carries none. Null means nothing was created and the slot is
// unchanged.
engine::GameObject* MapLocalSpawner::SpawnCharacter(const std::string& templatePath, int pointIndex,
                                                    Data::InBattlePlayer& slot, Enums::Team team, bool isBot,
                                                    bool online) {
    const engine::Vector3 position = GetPositionOfSpawnPoint(pointIndex, team);
    engine::GameObject* character = nullptr;
    if (online) {
        character = engine::realtime::RealtimeClient::Instance().Instantiate(templatePath, position, {});
    } else {
        character = engine::Objects::Instantiate(templatePath, position, {});
    }
    if (character == nullptr) {
        engine::Log::Error("[MapLocalSpawner] Could not make the character \"{0}\".", templatePath);
        return nullptr;
    }
    if (charactersRoot != nullptr) {
        character->GetTransform().SetParent(charactersRoot);
    }
    // Id and team are written before the installer runs, so whatever it sets up finds them in
    // place.
    if (auto* hub = character->GetComponent<Characters::CharacterDependencies>()) {
        hub->Id = slot.Id;
        hub->team = team;
    }
    // Adds the slot to the object's name, such as " Id 3", which tells soldiers of one template
    // apart.
    character->SetName(character->Name() + fmt::format(" Id {0}", slot.Id));
    if (auto* installer = character->GetComponent<CharacterView::CharacterViewInstaller>()) {
        installer->SetConfigAndInstall(slot.BattlePlayer, isBot);
    } else {
        engine::Log::Error("[MapLocalSpawner] \"{0}\" has no appearance installer.", character->Name());
    }
    // Grenades are handed out only at the first spawn of a match.
    slot.BattlePlayer.GrenadeCount = 0;
    slot.BattlePlayer.GrenadeMaxCount = 0;
    return character;
}

void MapLocalSpawner::SpawnMainPlayer(int pointIndex) {
    if (IsOnline()) {
        SpawnMainPlayerOnline(pointIndex);
    } else {
        SpawnMainPlayerOffline(pointIndex);
    }
}

void MapLocalSpawner::SpawnMainPlayerOffline(int pointIndex) {
    Data::InBattlePlayer* slot = FindPlayer(0);
    if (slot == nullptr) {
        engine::Log::Error("[MapLocalSpawner] SpawnMainPlayerOffline(), the roster has no slot 0.");
        return;
    }
    engine::GameObject* player =
        SpawnCharacter(Content::MainPlayerTemplate, pointIndex, *slot, PlayerTeam(), false, false);
    if (player != nullptr) {
        FollowWithBattleCamera(*player);
        RotatePlayerToCloserEnemy(*player, PlayerTeam());
    }
}

void MapLocalSpawner::SpawnMainPlayerOnline(int pointIndex) {
    const Enums::MatchMode mode = CurrentMode();
    // A joiner of a mode with teams waits for the team the master gives it; without teams nobody gives
    // one, so it spawns at once at a common point.
    if (!IsMasterClient() && MatchModeExtensions::IsWithTeammate(mode)) {
        // Ends an earlier wait, so that two polls cannot each spawn a soldier.
        _spawnMainPlayerInNetworkDisposable.Dispose();
        // Each tick gives up quietly until the client is in a room, the characters manager exists
        // and the local player has a team code. The first tick that finds all three ends the poll
        // and spawns.
        _spawnMainPlayerInNetworkDisposable =
            engine::rx::Interval(TeamCodePollSeconds)
                .Subscribe([self = engine::Ref<MapLocalSpawner>(this), pointIndex] {
                    if (!self) {
                        return;
                    }
                    auto* client = engine::realtime::RealtimeClient::TryInstance();
                    if (client == nullptr || !client->InRoom() || !ActiveCharactersManager::instance) {
                        return;
                    }
                    const auto code = engine::realtime::Teams::TeamCode(client->LocalPlayer());
                    if (!code) {
                        return;
                    }
                    self->_spawnMainPlayerInNetworkDisposable.Dispose();
                    // Stored before the slots are redone, because PlayerTeam() and GetBotTeam()
                    // both read it from the battle. A joiner given team B in a match of 16 gets
                    // slots 0 to 7 as B and 8 to 15 as A.
                    if (Data::BattleInfo* battle = CurrentBattle()) {
                        battle->SetPlayerTeam(TeamManager::GetTeamFromByteCode(*code));
                    }
                    // Bots were given their teams before this client knew its own.
                    for (Data::InBattlePlayer& slot : self->_players) {
                        slot.Team = slot.Id == 0 ? PlayerTeam() : self->GetBotTeam(slot.Id < self->_teamHalf);
                    }
                    // The bars are set up again after the slots have their final teams and before
                    // the player's soldier appears.
                    ActiveCharactersManager::instance->ReinitHealthBars();
                    self->SpawnMainPlayerWhenTeamKnown(pointIndex);
                })
                .AddTo(*this);
        return;
    }
    SpawnMainPlayerWhenTeamKnown(pointIndex);
}

void MapLocalSpawner::SpawnMainPlayerWhenTeamKnown(int pointIndex) {
    Data::InBattlePlayer* slot = FindPlayer(0);
    if (slot == nullptr) {
        engine::Log::Error("[MapLocalSpawner] SpawnMainPlayerOnline(), the roster has no slot 0.");
        return;
    }
    // Brings the slot in line with the battle, as the roster may have been built before the team
    // was known.
    slot->Team = PlayerTeam();
    engine::GameObject* player =
        SpawnCharacter(Content::MainPlayerTemplate, pointIndex, *slot, PlayerTeam(), false, true);
    if (player == nullptr) {
        return;
    }
    // Overwritten at each respawn, so it names the player's latest soldier.
    if (auto* view = player->GetComponent<engine::realtime::NetworkView>()) {
        lastMainPlayerViewId = view->ViewId();
    }
    FollowWithBattleCamera(*player);
    RotatePlayerToCloserEnemy(*player, PlayerTeam());
}

void MapLocalSpawner::SpawnAiPlayerOffline(int pointIndex, Data::InBattlePlayer& slot) {
    SpawnCharacter(_aiCharacterPrefab, pointIndex, slot, slot.Team, true, false);
}

void MapLocalSpawner::SpawnAiPlayerOnline(int pointIndex, Data::InBattlePlayer& slot) {
    SpawnCharacter(_aiCharacterPrefab, pointIndex, slot, slot.Team, true, true);
}

// Starts the timed sequence that brings in one bot per tick, so the soldiers are not all created
// in one frame. Nothing happens until Start() has set the bot template.
void MapLocalSpawner::SpawnBots() {
    if (_aiCharacterPrefab.empty() || _spawningLocked) {
        return;
    }
    // Covers the set-up only, not the ticks that follow. A later call replaces a running sequence.
    _spawningLocked = true;
    _spawningDisposable.Dispose();
    // The master of a room draws one interval between 0.3 and 1 second for the whole sequence, not
    // one per bot; everyone else uses the fixed interval.
    const double interval = IsOnline() && IsMasterClient()
                                ? static_cast<double>(engine::Random::Range(0.3f, 1.0f))
                                : BotSpawnIntervalSeconds;
    _spawningDisposable = engine::rx::Interval(interval)
                              .Subscribe([self = engine::Ref<MapLocalSpawner>(this), k = 0]() mutable {
                                  if (!self) {
                                      return;
                                  }
                                  // Counted before use, so the first tick handles slot 1 and slot
                                  // 0 stays the player's. With 16 slots, ticks 1 to 15 handle the
                                  // bots and the 16th ends the timer.
                                  ++k;
                                  if (k >= self->_charactersCount) {
                                      self->_spawningDisposable.Dispose();
                                      return;
                                  }
                                  // A client that is not the master keeps counting without
                                  // spawning. If it becomes the master midway, it carries on from
                                  // there: taking over after tick 6, it starts with slot 7 and
                                  // does not repeat the earlier ones.
                                  if (IsOnline() && !IsMasterClient()) {
                                      return;
                                  }
                                  self->_currentPointIndex = self->NextPointIndex(self->_currentPointIndex);
                                  Data::InBattlePlayer* slot = self->FindPlayer(k);
                                  // A disabled slot uses up its tick but no spawn point, as the
                                  // index moves only after a spawn attempt.
                                  if (slot == nullptr || !slot->IsEnabled) {
                                      return;
                                  }
                                  if (IsOnline()) {
                                      self->SpawnAiPlayerOnline(self->_currentPointIndex, *slot);
                                  } else {
                                      self->SpawnAiPlayerOffline(self->_currentPointIndex, *slot);
                                  }
                                  ++self->_currentPointIndex;
                              })
                              .AddTo(*this);
    _spawningLocked = false;
}

// Only schedules the respawn: the returned task is already complete, so awaiting it does not wait
// for the soldier. For the same reason a failure cannot reach the caller and is logged inside the
// timer. The respawn is dropped if the spawner goes away during the delay.
engine::Task<> MapLocalSpawner::TryReSpawnCharacter(int id, Enums::Team team) {
    engine::rx::Timer(ReSpawnDelaySeconds)
        .Subscribe([self = engine::Ref<MapLocalSpawner>(this), id, team] {
            if (!self) {
                return;
            }
            try {
                self->ReSpawn(id, team);
            } catch (const std::exception& error) {
                engine::Log::Error("[MapLocalSpawner] TryReSpawnCharacter({0}) failed: {1}", id,
                                   error.what());
            }
        })
        .AddTo(*this);
    return engine::Task<>::CompletedTask();
}

// Each client brings back its own player, slot 0, while the bots of a room are left to its master.
// The master is determined when the delay is over, so a client that took over in the meantime does
// the work.
void MapLocalSpawner::ReSpawn(int id, Enums::Team team) {
    if (id == 0) {
        _currentPointIndex = NextPointIndex(_currentPointIndex);
        if (IsOnline()) {
            // Skips the wait for a team code, since the team was settled before the first spawn.
            SpawnMainPlayerWhenTeamKnown(_currentPointIndex);
        } else {
            SpawnMainPlayerOffline(_currentPointIndex);
        }
        return;
    }
    if (IsOnline() && !IsMasterClient()) {
        return;
    }
    // A bot moves on one point before it spawns, while the player above uses the current one and
    // leaves the index there. With 5 points and the index at 4, a bot comes back at point 0.
    _currentPointIndex = NextPointIndex(_currentPointIndex + 1);
    Data::InBattlePlayer* slot = FindPlayer(id);
    // A slot switched off during the delay stays out.
    if (slot == nullptr || !slot->IsEnabled) {
        return;
    }
    // The template falls back to the content's own name when Start() returned before setting it.
    SpawnCharacter(_aiCharacterPrefab.empty() ? Content::AiPlayerTemplate : _aiCharacterPrefab,
                   _currentPointIndex, *slot, team, true, IsOnline());
}

// Stops later spawns and respawns of this slot; a soldier already on the map is not touched.
void MapLocalSpawner::DisablePlayer(int id) {
    Data::InBattlePlayer* slot = FindPlayer(id);
    if (slot == nullptr) {
        engine::Log::Error("[MapLocalSpawner] DisablePlayer(), there is no slot {0}.", id);
        return;
    }
    slot->IsEnabled = false;
}

// Switches off at most one slot per call: the last enabled one of the team whose id is not in the
// list. With slots 8 to 15 in team B and id 15 listed, slot 14 goes. If none qualifies, nothing
// changes.
void MapLocalSpawner::DisablePlayerExcept(Enums::Team team, const std::vector<int>& ids) {
    for (auto it = _players.rbegin(); it != _players.rend(); ++it) {
        if (it->Team == team && it->IsEnabled && std::ranges::find(ids, it->Id) == ids.end()) {
            it->IsEnabled = false;
            return;
        }
    }
}

// Turns the soldier one frame later, and a new request replaces one still pending. The handles are
// checked then, because the player or the spawner may be gone by that time.
void MapLocalSpawner::RotatePlayerToCloserEnemy(engine::GameObject& player, Enums::Team team) {
    _rotatePlayerToCloserEnemyDisposable.Dispose();
    _rotatePlayerToCloserEnemyDisposable =
        engine::rx::NextFrame()
            .Subscribe([self = engine::Ref<MapLocalSpawner>(this),
                        target = engine::Ref<engine::GameObject>(player), team] {
                if (!self || !target || !ActiveCharactersManager::instance) {
                    return;
                }
                engine::Transform& transform = target->GetTransform();
                engine::Vector3 lookAt;
                if (const engine::Transform* enemy =
                        ActiveCharactersManager::instance->GetCloserTransformOfEnemyTeam(transform.Position(),
                                                                                         &transform, team)) {
                    lookAt = enemy->Position();
                } else {
                    // No enemy is found, for example before the first bot has spawned, so the
                    // soldier faces the first point of the other side, or of the common list in a
                    // mode without teams.
                    lookAt = self->GetPositionOfSpawnPoint(0, self->GetBotTeam(false));
                }
                // Brought to the soldier's own height, so it turns sideways only and does not tilt
                // towards a higher or lower target.
                lookAt.y = transform.Position().y;
                // A target at the very same place gives no direction to look in, so the soldier
                // keeps its rotation.
                if ((lookAt - transform.Position()).SqrMagnitude() > 0.f) {
                    transform.LookAt(lookAt);
                }
            })
            .AddTo(*this);
}

void MapLocalSpawner::CheckInternet() {
    if (engine::Application::InternetReachability() == engine::NetworkReachability::NotReachable) {
        ActiveCharactersManager::LeaveBattle();
    }
}

void MapLocalSpawner::OnTimeLeftChanged(std::uint32_t timeLeft) {
    if (const auto& panel = Ui::Battle::Hud::TimerCaptureFlagPanelLocator::instance) {
        panel->SetShow(CurrentMode());
        panel->SetValues(timeLeft);
    }
    // Only the flag mode has its result decided here at zero; for other modes this handler just
    // updates the panel.
    if (timeLeft != 0 || CurrentMode() != Enums::MatchMode::CaptureFlagTeam) {
        return;
    }
    Data::BattleInfo* battle = CurrentBattle();
    if (battle == nullptr) {
        return;
    }
    // A win needs a winning team that is the player's. With the player in A, a winner A gives Win,
    // while B or None, meaning no winner, gives Lose.
    const Enums::Team winner = battle->TeamFlagScore.GetWinnerTeam();
    battle->SetMatchResult(winner == battle->PlayerTeam() && winner != Enums::Team::None
                               ? Enums::MatchResult::Win
                               : Enums::MatchResult::Lose);
    if (_roomTimer) {
        _roomTimer->Break();
    }
}

engine::Transform* MapLocalSpawner::GetRandomSpawnPointAsNavigationTarget() const {
    return PickRandom(spawnPoint);
}

// Draws from the caller's stream instead of the shared generator, so the choice follows that
// stream's own sequence. Null when the map has no common points.
engine::Transform* MapLocalSpawner::GetRandomSpawnPointAsNavigationTarget(
    engine::RandomStream& random) const {
    return PickRandom(spawnPoint, random);
}
// Takes the first point behind in list order, without a random draw. When none lies behind, the
// result is the given transform itself, so the caller may get back its own position as the target.
engine::Transform* MapLocalSpawner::GetRandomSpawnPointIsBackwardFrom(engine::Transform& from) const {
    for (engine::Transform* point : spawnPoint) {
        if (point != nullptr && IsBehind(from, *point)) {
            return point;
        }
    }
    return &from;
}

// Draws among all points of the team's list that lie behind, and among the whole list when none
// does. A team other than A or B uses the common list. An empty list gives null.
engine::Transform* MapLocalSpawner::GetRandomSpawnPointIsBackwardFromOfTeam(engine::Transform& from,
                                                                            Enums::Team team) const {
    const std::vector<engine::Transform*>& points = team == Enums::Team::B   ? spawnPointTeamB
                                                    : team == Enums::Team::A ? spawnPointTeamA
                                                                             : spawnPoint;
    std::vector<engine::Transform*> behind;
    for (engine::Transform* point : points) {
        if (point != nullptr && IsBehind(from, *point)) {
            behind.push_back(point);
        }
    }
    return behind.empty() ? PickRandom(points) : PickRandom(behind);
}

// The sign of the dot product tells the side: facing along +z from the origin, a point at (3, 0,
// -2) gives -2 and is behind. A point exactly to the side gives 0 and does not count.
bool MapLocalSpawner::IsBehind(const engine::Transform& from, const engine::Transform& point) {
    return engine::Vector3::Dot(point.Position() - from.Position(), from.Forward()) < 0.f;
}

engine::Transform* MapLocalSpawner::PickRandom(const std::vector<engine::Transform*>& points) {
    const auto count = static_cast<int>(points.size());
    // The empty list is answered first, as there is no index to draw; otherwise the upper bound is
    // exclusive, so the index stays below count. A null entry in the list can be returned as it
    // is.
    return count == 0 ? nullptr : points[static_cast<std::size_t>(engine::Random::Range(0, count))];
}

engine::Transform* MapLocalSpawner::PickRandom(const std::vector<engine::Transform*>& points,
                                               engine::RandomStream& random) {
    const auto count = static_cast<int>(points.size());
    return count == 0 ? nullptr : points[static_cast<std::size_t>(random.Range(0, count))];
}

}  // namespace Script::Managers
