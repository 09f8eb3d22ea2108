/*
 * Checks how the character registry decides a match and how, online, it fills teams and hands bot
 * slots to joining players. The offline tests start a battle, register bare hubs, remove them one
 * at a time and read the outcome from the current battle info, which is shared global state. The
 * online tests add a scripted realtime service whose peers join the room "Battle", then step
 * frames so that requests and property changes arrive before anything is checked. In both, the
 * battle is set up before the registry is created, and the spawner's roster is built before a
 * hand-over is asked for.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/realtime/NetworkView.h"
#include "engine/realtime/RealtimeClient.h"
#include "engine/realtime/RealtimeStandIn.h"
#include "engine/realtime/Teams.h"
#include "game/battle/character/CharacterDependencies.h"
#include "game/battle/flow/ActiveCharactersManager.h"
#include "game/battle/flow/MapLocalSpawner.h"
#include "tests/game/battle/RosterTestFixture.h"

namespace {

using Script::Characters::CharacterDependencies;
using Script::Enums::MatchMode;
using Script::Enums::MatchResult;
using Script::Enums::PlayersCount;
using Script::Enums::Team;
using Script::Managers::ActiveCharactersManager;
using Script::Managers::GameState;
using Script::Managers::MapLocalSpawner;

// The registry with bare character hubs: the local player's soldier has no bot brain, bots are marked.
class RegistryTest : public roster_testing::RosterTest {
  protected:
    // Makes a new registry object on every call, so a test calls it once and keeps the reference.
    // The tests that loop over cases destroy it at the end of each pass.
    ActiveCharactersManager& Registry() {
        return engine::GameObject::Create("ActiveCharactersManager").AddComponent<ActiveCharactersManager>();
    }

    // Team, bot flag and id are filled in before AddCharacter, so the registry never receives a
    // half-described hub. The returned reference is what a test later passes to RemoveCharacter.
    static CharacterDependencies& Hub(ActiveCharactersManager& registry, Team team, bool isBot, int id) {
        engine::GameObject& object = engine::GameObject::Create(isBot ? "AiPlayer" : "MainPlayer");
        CharacterDependencies& hub = object.AddComponent<CharacterDependencies>();
        hub.team = team;
        hub.isBot = isBot;
        hub.Id = id;
        registry.AddCharacter(hub);
        return hub;
    }

    // Empty while the match is undecided. It dereferences the current battle info, so Battle must
    // have run first.
    static std::optional<MatchResult> Result() { return GameState::CurrentBattleInfo->MatchResult(); }
};

// --- the referee ------------------------------------------------------------------------------------

TEST_F(RegistryTest, DeathMatchEndsWithTheLastCharacterAsAWinWhenItIsThePlayer) {
    for (const bool playerSurvives : {true, false}) {
        Battle(MatchMode::DeathMatch, PlayersCount::DeathMatch);
        ActiveCharactersManager& registry = Registry();
        CharacterDependencies& player = Hub(registry, Team::None, false, 0);
        std::vector<CharacterDependencies*> bots;
        // Ids 1 to 15 go to the bots; with the player's 0 that makes 16 characters.
        for (int id = 1; id < 16; ++id) {
            bots.push_back(&Hub(registry, Team::None, true, id));
        }
        // Taking the player out first leaves 15 bots, so the loop below ends with one bot standing
        // and the expected result is a loss.
        if (!playerSurvives) {
            registry.RemoveCharacter(player);
        }
        // Stops one short of the end and removes 14 of the 15 bots. The check before each removal
        // proves that no earlier one ended the match.
        for (std::size_t i = 0; i + 1 < bots.size(); ++i) {
            ASSERT_FALSE(Result().has_value()) << "still " << registry.Count() << " characters";
            registry.RemoveCharacter(*bots[i]);
        }
        // With the player alive, two characters remain after the loop, the player and the last
        // bot; this removal is the deciding one.
        if (playerSurvives) {
            registry.RemoveCharacter(*bots.back());
        }
        ASSERT_EQ(registry.Count(), 1);
        EXPECT_EQ(Result(), playerSurvives ? MatchResult::Win : MatchResult::Lose);
        // The next pass creates its own registry, so this one is destroyed and frames are stepped
        // before that.
        engine::Objects::Destroy(registry.GetGameObject());
        Frames();
    }
}

TEST_F(RegistryTest, TeamMatchEndsWhenOneTeamIsGone) {
    struct Case {
        Team emptied;
        bool playerAlive;
        MatchResult expected;
    };
    // A win needs the player alive as well as the enemy gone: emptying team B after the player's
    // own death still counts as a loss, although two teammates survive.
    for (const Case c : {Case{Team::B, true, MatchResult::Win}, Case{Team::B, false, MatchResult::Lose},
                         Case{Team::A, false, MatchResult::Lose}}) {
        Battle(MatchMode::TeamMatch, PlayersCount::ThreeXThree);
        ActiveCharactersManager& registry = Registry();
        CharacterDependencies& player = Hub(registry, Team::A, false, 0);
        std::vector<CharacterDependencies*> teamA{&Hub(registry, Team::A, true, 1),
                                                  &Hub(registry, Team::A, true, 2)};
        std::vector<CharacterDependencies*> teamB{&Hub(registry, Team::B, true, 3),
                                                  &Hub(registry, Team::B, true, 4),
                                                  &Hub(registry, Team::B, true, 5)};
        // Two bots still hold team A at this point, so the player's death alone must not decide
        // the match; the first check in the loop below confirms it.
        if (!c.playerAlive) {
            registry.RemoveCharacter(player);
        }
        if (c.emptied == Team::A && c.playerAlive) {
            teamA.push_back(&player);
        }
        auto& emptied = c.emptied == Team::A ? teamA : teamB;
        // The result must still be empty before each removal, so only the one that empties the
        // team can set it.
        for (CharacterDependencies* character : emptied) {
            EXPECT_FALSE(Result().has_value());
            registry.RemoveCharacter(*character);
        }
        EXPECT_EQ(Result(), c.expected);
        engine::Objects::Destroy(registry.GetGameObject());
        Frames();
    }
}

TEST_F(RegistryTest, InModesWithRespawnNoRemovalEndsTheMatch) {
    Battle(MatchMode::CaptureFlagTeam, PlayersCount::OneXOne);
    ActiveCharactersManager& registry = Registry();
    CharacterDependencies& player = Hub(registry, Team::A, false, 0);
    CharacterDependencies& bot = Hub(registry, Team::B, true, 1);
    // Both sides are emptied in turn, which would settle a team match at the first removal; here
    // the result stays empty while the registry still reports that no enemies are left.
    registry.RemoveCharacter(bot);
    registry.RemoveCharacter(player);
    EXPECT_FALSE(Result().has_value());
    EXPECT_TRUE(registry.IsNoMoreEnemies());
}

TEST_F(RegistryTest, TheMatchIsDecidedOnceAndNotAtAllWhenSwitchedOff) {
    Battle(MatchMode::TeamMatch, PlayersCount::OneXOne);
    ActiveCharactersManager& registry = Registry();
    // Switched off before any character is added, so the bot's removal below leaves the result
    // empty even though team B is gone.
    registry.battleEndOnLastCharacter = false;
    CharacterDependencies& player = Hub(registry, Team::A, false, 0);
    CharacterDependencies& bot = Hub(registry, Team::B, true, 1);
    registry.RemoveCharacter(bot);
    EXPECT_FALSE(Result().has_value());

    // An explicit end still judges the field as it stands: only the player is left, hence a win.
    registry.OnMatchEnd();
    EXPECT_EQ(Result(), MatchResult::Win);
    registry.RemoveCharacter(player);
    // The player is gone by now, so a second judgement could come out differently; the first
    // result has to stay.
    registry.OnMatchEnd();
    EXPECT_EQ(Result(), MatchResult::Win);
}

// --- online: the team loop, the slot hand-over and the master leaving --------------------------------

class RoomRegistryTest : public RegistryTest {
  protected:
    engine::realtime::RealtimeClient& Client() { return engine::realtime::RealtimeClient::Instance(); }

    // This client makes the room "Battle" and is its master.
    void CreateRoom() {
        // Connecting comes before creating the room, and frames are stepped after each request so
        // its answer can arrive. A failed ASSERT returns from this helper only, not from the
        // calling test.
        ASSERT_TRUE(Client().ConnectUsingSettings());
        Frames();
        ASSERT_TRUE(Client().CreateRoom("Battle", {}));
        Frames();
        ASSERT_TRUE(Client().IsMasterClient());
    }

    // The room must already exist, since the peer joins it by name. The join is checked with
    // EXPECT because a fatal ASSERT cannot be used in a function that returns a value.
    engine::realtime::ScriptedPeer& Peer(const std::string& name) {
        engine::realtime::ScriptedPeer& peer = engine::realtime::RealtimeStandIn::Current().AddPeer(name);
        peer.Connect();
        EXPECT_TRUE(peer.JoinRoom("Battle"));
        Frames();
        return peer;
    }

    // Writes the team code as a custom player property through this client, then steps two frames
    // so the change is visible to the checks that follow. The tests pair code 1 with team A and
    // code 2 with team B.
    void GiveCode(int actorNumber, std::uint8_t code) {
        engine::realtime::PlayerProperties changes;
        changes.emplace(std::string(engine::realtime::Teams::TeamPropertyKey), engine::realtime::Value(code));
        ASSERT_TRUE(Client().SetPlayerCustomProperties(actorNumber, changes));
        Frames(2);
    }

    int PlayersWithCodes() {
        int count = 0;
        for (const auto& player : Client().PlayerList()) {
            count += engine::realtime::Teams::TeamCode(player) ? 1 : 0;
        }
        return count;
    }

    // Keeps the order of the spawner's slots, because callers compare the result with an ordered
    // list of ids.
    static std::vector<int> DisabledSlots(const MapLocalSpawner& spawner) {
        std::vector<int> disabled;
        for (const auto& slot : spawner.Players()) {
            if (!slot.IsEnabled) {
                disabled.push_back(slot.Id);
            }
        }
        return disabled;
    }
};

TEST_F(RoomRegistryTest, TheTeamLoopPlacesOnePlayerPerTickOnceTheMasterHasATeamAndStopsAfter50Ticks) {
    CreateRoom();
    Battle(MatchMode::TeamMatch, PlayersCount::EightXEight);
    for (const char* name : {"P1", "P2", "P3"}) {
        Peer(name);
    }
    ActiveCharactersManager& registry = Registry();
    Frames();
    // Several ticks pass here with four players in the room, the local one and three peers, and
    // none of them may get a code.
    runtime.Advance(2.2);
    EXPECT_EQ(PlayersWithCodes(), 0) << "nobody is placed before the master has a team";

    // The master's own code is what lets the loop begin placing the others.
    GiveCode(Client().LocalActorNumber(), 1);
    ASSERT_EQ(PlayersWithCodes(), 1);
    // One tick places one player; the service confirms by the next frame.
    for (int placed = 2; placed <= 4; ++placed) {
        // Half a second covers one tick, so the count grows by exactly one per pass: 2, 3, then 4.
        runtime.Advance(0.5);
        Frames(2);
        EXPECT_EQ(PlayersWithCodes(), placed);
    }
    EXPECT_EQ(engine::realtime::Teams::MembersCount(1), 2) << "each joins the team with fewer members";
    EXPECT_EQ(engine::realtime::Teams::MembersCount(2), 2);

    // At one tick per half second, 50 ticks take 25 seconds. This advance alone covers them, on
    // top of the time already spent above.
    runtime.Advance(25.0);
    EXPECT_EQ(registry.TeamLoopTicksRun(), ActiveCharactersManager::TeamLoopTicks);
    Peer("Late");
    runtime.Advance(3.0);
    EXPECT_EQ(PlayersWithCodes(), 4) << "the loop has ended";
}

struct HandOverCase {
    const char* name;
    Team joinedTeam;
    std::vector<int> deadBots;  // slots whose bot is not on the field
    // Ids of living bots that the hand-over must destroy; empty when a dead bot's slot is free to
    // take.
    std::vector<int> removedBots;
    // Ids of the slots the spawner must have switched off afterwards, one in every case.
    std::vector<int> disabledSlots;
};

// The fixture already descends from the GoogleTest base class, so only the parameter interface is
// added; TestWithParam would bring in that base a second time.
class HandOverTest : public RoomRegistryTest, public ::testing::WithParamInterface<HandOverCase> {};

// ThreeXThree, the master in team A: slots 1 and 2 are its bot teammates, 3 to 5 team B's bots.
TEST_P(HandOverTest, AJoinerTakesOverOneSlotOfItsTeamOnce) {
    const HandOverCase c = GetParam();
    CreateRoom();
    Script::Data::BattleInfo& battle = Battle(MatchMode::TeamMatch, PlayersCount::ThreeXThree);
    battle.SetPlayerTeam(Team::A);
    MapLocalSpawner& spawner = Map(false);
    spawner.BuildRoster();
    ActiveCharactersManager& registry = Registry();
    Hub(registry, Team::A, false, 0);
    // Indexed by bot id, so element 0 stays empty. These references turn false once their bot is
    // destroyed, which is how removals are detected below.
    std::vector<engine::Ref<CharacterDependencies>> bots(6);
    for (int id = 1; id < 6; ++id) {
        if (std::ranges::find(c.deadBots, id) == c.deadBots.end()) {
            bots[id] = Hub(registry, id < 3 ? Team::A : Team::B, true, id);
        }
    }
    GiveCode(Client().LocalActorNumber(), 1);
    engine::realtime::ScriptedPeer& joiner = Peer("Joiner");
    GiveCode(joiner.ActorNumber(), c.joinedTeam == Team::A ? 1 : 2);

    // The joiner's soldier is installed, then installed again after each of two respawns.
    for (int install = 0; install < 3; ++install) {
        // Only the first call may take a slot. If the repeats did too, more ids would show up in
        // the lists compared below.
        registry.OnPlayerInstalled(c.joinedTeam);
        Frames();
    }

    std::vector<int> removed;
    for (int id = 1; id < 6; ++id) {
        // A dead bot's reference was never filled and is false as well, so those ids are left out
        // to count only bots destroyed by the hand-over.
        if (std::ranges::find(c.deadBots, id) == c.deadBots.end() && !bots[id]) {
            removed.push_back(id);
        }
    }
    EXPECT_EQ(removed, c.removedBots);
    EXPECT_EQ(DisabledSlots(spawner), c.disabledSlots);
}

// With every bot alive, the lowest id of the joined team gives way: 3 in team B, 1 in team A. A
// dead bot's slot is preferred even when its id is higher: with 5 dead, slot 5 is taken and bots 3
// and 4 live on.
INSTANTIATE_TEST_SUITE_P(Teams, HandOverTest,
                         ::testing::Values(HandOverCase{"FullOtherTeam", Team::B, {}, {3}, {3}},
                                           HandOverCase{"OtherTeamWithADeadBot", Team::B, {5}, {}, {5}},
                                           HandOverCase{"FullMastersTeam", Team::A, {}, {1}, {1}},
                                           HandOverCase{"MastersTeamWithADeadBot", Team::A, {2}, {}, {2}}),
                         [](const ::testing::TestParamInfo<HandOverCase>& info) {
                             // GoogleTest builds the test name from this string, so case names
                             // must be unique and hold only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

TEST_F(RoomRegistryTest, AClientThatIsNotTheMasterHandsNothingOver) {
    engine::realtime::ScriptedPeer& master = JoinPeersRoom();
    Battle(MatchMode::TeamMatch, PlayersCount::OneXOne);
    MapLocalSpawner& spawner = Map(false);
    spawner.BuildRoster();
    ActiveCharactersManager& registry = Registry();
    CharacterDependencies& bot = Hub(registry, Team::B, true, 1);
    // The room's master, a peer here, takes code 2 for itself, so the installed player of team B
    // is real and only this client's lack of mastership prevents the hand-over.
    master.SetPlayerProperties(master.ActorNumber(),
                               {{std::string(engine::realtime::Teams::TeamPropertyKey),
                                 engine::realtime::Value(static_cast<std::uint8_t>(2))}});
    Frames(2);

    registry.OnPlayerInstalled(Team::B);
    Frames();
    EXPECT_TRUE(DisabledSlots(spawner).empty());
    EXPECT_TRUE(registry.IsActive(bot.hashCode));
}

// When the master leaves, the client the service makes master takes the orphaned bots over.
TEST_F(RoomRegistryTest, TheNewMasterTakesOverTheBotsOfTheMasterThatLeft) {
    engine::realtime::ScriptedPeer& master = JoinPeersRoom();
    Battle(MatchMode::TeamMatch, PlayersCount::OneXOne);
    MapLocalSpawner& spawner = Map(false);
    spawner.BuildRoster();
    ActiveCharactersManager& registry = Registry();
    Frames();

    // The master's bot reaches this client as a copy.
    master.Instantiate(Script::Content::AiPlayerTemplate, {5.f, 0.f, 0.f});
    Frames(2);
    const auto hubs = engine::Objects::FindObjectsOfType<CharacterDependencies>();
    // This client has made no hub of its own, so the single one found must be the copy of the
    // master's bot.
    ASSERT_EQ(hubs.size(), 1u);
    CharacterDependencies& bot = *hubs.front();
    // Held separately because the plain reference to the hub dangles once the bot is destroyed,
    // while this one can still be tested.
    const engine::Ref<engine::GameObject> copy(bot.GetGameObject());
    bot.isBot = true;
    bot.team = Team::B;
    bot.Id = 1;
    // The copy may already have registered itself during the frames above; the check avoids adding
    // it twice.
    if (!registry.IsActive(bot.hashCode)) {
        registry.AddCharacter(bot);
    }
    ASSERT_FALSE(bot.networkView->IsMine());

    engine::realtime::ScriptedPeer& joiner = Peer("Joiner");
    // The joiner gets its team while the old master is still in the room, so the later hand-over
    // finds a player with code 2.
    master.SetPlayerProperties(joiner.ActorNumber(),
                               {{std::string(engine::realtime::Teams::TeamPropertyKey),
                                 engine::realtime::Value(static_cast<std::uint8_t>(2))}});
    Frames(2);

    master.LeaveRoom();
    Frames(2);
    ASSERT_TRUE(copy) << "the departed master's bot stays in the room";
    ASSERT_TRUE(Client().IsMasterClient());
    EXPECT_TRUE(GameState::IsMaster);
    EXPECT_TRUE(bot.networkView->IsMine()) << "the service gave the new master the bot's control";

    // The new master hands the bot's slot over to the joiner, destroying the bot everywhere.
    registry.OnPlayerInstalled(Team::B);
    Frames(2);
    // From here on the bot is gone and its hub must not be touched; only the slot list, the
    // tracked reference and the joiner's record are read.
    EXPECT_EQ(DisabledSlots(spawner), std::vector<int>{1});
    EXPECT_FALSE(copy);
    EXPECT_FALSE(joiner.Destroys().empty()) << "the destruction reached the room";
}

}  // namespace
