/*
 * Weapons are fired at bots, props and a networked copy, and the tests read what each hit did to
 * health, hit counts, health bars and remote calls. Most tests share one path: Target() places a
 * victim, Shooter() arms a bot with a known critical chance and damage, Frames() lets both start,
 * and advancing the runtime after Shoot() gives the bullets time to land. Nothing about a hit can
 * be read before that advance. The online fixture adds a scripted peer, so the same hit can be
 * seen as the call the peer receives.
 */
#include "game/battle/character/BulletsEvent.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/realtime/NetworkView.h"
#include "engine/realtime/RealtimeClient.h"
#include "engine/realtime/RealtimeStandIn.h"
#include "engine/ui/Image.h"
#include "game/battle/character/CharacterHealth.h"
#include "game/battle/character/CharacterWeapon.h"
#include "game/battle/character/ExplosibleObject.h"
#include "game/battle/character/WeaponMountPoint.h"
#include "game/battle/installers/BulletColorInstaller.h"
#include "game/battle/view/CharacterViewHeathBar.h"
#include "tests/game/battle/SoldierTestFixture.h"

namespace {

using engine::Vector3;
using Script::Characters::CharacterHealth;
using Script::Characters::CharacterWeapon;
using Script::CharacterView::CharacterViewHeathBar;
using Script::Enums::Team;
using soldier_testing::SoldierTest;

constexpr int ShotgunId = 16;  // six bullets a shot
constexpr int Kar98kId = 4;

class BulletsEventTest : public SoldierTest {
  protected:
    BulletsEventTest() { Ground(); }

    // A bot of team B 3 m in front of the origin, facing it, with lots of health and no armour.
    engine::GameObject& Target() {
        engine::GameObject& bot = Spawn(Script::Content::AiPlayerTemplate, {0.f, 0.f, 3.f},
                                        engine::Quaternion::Euler(0.f, 180.f, 0.f));
        Hub(bot).team = Team::B;
        auto& health = *bot.GetComponent<CharacterHealth>();
        // The starting values go in before Initialize(), after which the tests expect
        // CurrentHealth to be 100000. That is far more than the shots here can take: the shotgun
        // test removes at most 4 shots x 6 pellets x 15 = 360, so no victim dies by accident.
        health.startingHealth = 100000;
        health.startingArmor = 0;
        health.Initialize();
        return bot;
    }

    // A bot of team A at the origin facing +z, with `weaponId` and the given critical chance.
    CharacterWeapon& Shooter(int weaponId, int criticalChance) {
        engine::GameObject& bot = Spawn(Script::Content::AiPlayerTemplate);
        Hub(bot).team = Team::A;
        Hub(bot).weapons->InstallWeapon(weaponId, 1, false, false);
        // ActiveWeapon is dereferenced at once, so the install above must already have made the
        // weapon active.
        CharacterWeapon& weapon = *Hub(bot).weapons->ActiveWeapon;
        weapon.SetCriticalChance(criticalChance);
        // A round damage of 10 for each bullet replaces the weapon's own, so a plain hit costs 10
        // and a critical one 15.
        for (const auto& bullet : weapon.Bullets()) {
            bullet->SetDamage(10.f);
        }
        return weapon;
    }

  private:
    // As a member it is set up before the constructor body calls Ground(), and it lasts until the
    // fixture is torn down.
    soldier_testing::ScopedBattle _battle{Script::Enums::MatchMode::TeamMatch, Team::A};
};

TEST_F(BulletsEventTest, EveryBulletOfOneShotOnTheHitColliderIsOneHitWithOneCriticalRoll) {
    engine::GameObject& target = Target();
    auto& health = *target.GetComponent<CharacterHealth>();
    std::vector<int> losses;
    int last = health.CurrentHealth.Value();
    // Changed passes the new health, so the loss is the previous value minus it: 100000 to 99985
    // records 15.
    health.CurrentHealth.Changed += [&](int value) {
        losses.push_back(last - value);
        last = value;
    };
    CharacterWeapon& weapon = Shooter(ShotgunId, 50);
    weapon.bullets->SetConeAngle(0.f);  // the pellets fly together and land in one step
    Frames();
    // With even odds, six separate rolls would agree in only 2 of 64 shots, so four uniform shots
    // in a row all but rule out a roll for each pellet.
    for (int shot = 0; shot < 4; ++shot) {
        losses.clear();
        weapon.Shoot();
        runtime.Advance(2.0);

        ASSERT_EQ(losses.size(), 6u) << "six pellets, six hits";
        EXPECT_TRUE(losses[0] == 10 || losses[0] == 15) << losses[0];
        for (int loss : losses) {
            EXPECT_EQ(loss, losses[0]) << "critical all together or not at all";
        }
    }
}

TEST_F(BulletsEventTest, BulletsOnAnotherColliderOfTheTargetDealNothing) {
    engine::GameObject& target = Target();
    // A shield on the target's own object, between it and the shooter.
    auto& shield = target.AddComponent<engine::BoxCollider>();
    // The bot stands at z = 3 and faces -z, so a local z of 0.8 puts the shield around z = 2.2, in
    // the line of fire. Its height runs from 0.3 to 2.3.
    shield.SetCenter({0.f, 1.3f, 0.8f});
    shield.SetSize({2.f, 2.f, 0.1f});
    CharacterWeapon& weapon = Shooter(Kar98kId, 0);
    Frames();
    weapon.Shoot();
    runtime.Advance(0.3);
    EXPECT_EQ(target.GetComponent<CharacterHealth>()->CurrentHealth.Value(), 100000);
}

TEST_F(BulletsEventTest, OnlyObjectsTaggedShootableAreHit) {
    engine::GameObject& target = Target();
    // The target stays where it was with its colliders in place; the tag is the one thing changed,
    // so unchanged health has to come from the tag.
    target.SetTag("Untagged");
    CharacterWeapon& weapon = Shooter(Kar98kId, 0);
    Frames();
    weapon.Shoot();
    runtime.Advance(0.3);
    EXPECT_EQ(target.GetComponent<CharacterHealth>()->CurrentHealth.Value(), 100000);
}

TEST_F(BulletsEventTest, AShootablePropCountsEachHitWithTheShootersIdAndAnUntaggedOneNone) {
    struct Case {
        const char* tag;
        int hits;
    };
    for (const Case& c : {Case{"Shootable", 1}, Case{"Untagged", 0}}) {
        SCOPED_TRACE(c.tag);
        engine::GameObject& barrel = engine::GameObject::Create("Barrel");
        barrel.GetTransform().SetPosition({0.f, 1.f, 3.f});
        // Centred at y = 1 and two high, the box reaches from the ground to y = 2 and fills the
        // line of fire.
        barrel.AddComponent<engine::BoxCollider>().SetSize({1.f, 2.f, 1.f});
        barrel.SetTag(c.tag);
        auto& prop = barrel.AddComponent<Script::Weapons::ExplosibleObject>();
        CharacterWeapon& weapon = Shooter(Kar98kId, 0);
        Frames();
        weapon.Shoot();
        runtime.Advance(0.3);
        EXPECT_EQ(prop.hitTimes, c.hits);
        EXPECT_FALSE(prop.exploded);
        if (c.hits > 0) {
            EXPECT_EQ(prop.OwnerViewId(), weapon.Bullets().front()->ownerViewId);
        }
        // The weapon hangs below the bot, so the root is destroyed to take the whole shooter away.
        // The frame that follows runs before the next case puts a new barrel and shooter in the
        // same places.
        engine::Objects::Destroy(weapon.GetGameObject().GetTransform().Root().GetGameObject());
        engine::Objects::Destroy(barrel);
        Frames();
    }
}

TEST_F(BulletsEventTest, ABotShowsAColouredBarThatKeepsASliverUntilDeath) {
    engine::GameObject& target = Target();
    auto& health = *target.GetComponent<CharacterHealth>();
    ASSERT_TRUE(health.ShowsHealthBar());
    auto& bar = *target.GetComponentInChildren<CharacterViewHeathBar>(true);
    EXPECT_TRUE(bar.healthBar->ActiveSelf());
    EXPECT_EQ(bar.healthBarSlider->GetColor(), CharacterViewHeathBar::EnemyColor);
    EXPECT_EQ(bar.armorBarSlider->GetColor(), CharacterViewHeathBar::ArmorColor);

    // 1000 of 100000 is left, a true fill of 0.01, so 0.05 shows that the bar has a floor while
    // the bot lives.
    health.TakeDamage(99000, {}, false, false, false, 0, false);
    EXPECT_FLOAT_EQ(bar.healthBarSlider->FillAmount(), 0.05f) << "1 % left shows as 5 %";
    // 5000 is more than the 1000 left, so this hit kills and the whole bar is switched off.
    health.TakeDamage(5000, {}, false, false, false, 0, false);
    EXPECT_FALSE(bar.healthBar->ActiveSelf());

    engine::GameObject& own = Spawn(Script::Content::MainPlayerTemplate);
    own.GetComponent<CharacterHealth>()->Initialize();
    EXPECT_FALSE(own.GetComponent<CharacterHealth>()->ShowsHealthBar()) << "the own soldier shows no bar";
}

TEST_F(BulletsEventTest, TheMapsBulletColoursReachEveryWeaponThatStartsOnIt) {
    auto& colors =
        engine::GameObject::Create("BulletColors").AddComponent<Script::Installers::BulletColorInstaller>();
    colors.startColorBullet = {10, 20, 30, 40};
    CharacterWeapon& weapon = Shooter(Kar98kId, 0);
    // Read before the first frame, because the weapon takes the map's colours when it starts in
    // that frame. Read later, both colours would be equal and the EXPECT_NE below would fail.
    const engine::Color before = weapon.bullets->StartColor();
    Frames();
    EXPECT_EQ(weapon.bullets->StartColor(), (engine::Color32{10, 20, 30, 40}.ToColor()));
    EXPECT_NE(before, weapon.bullets->StartColor());
    // The test sets startColorBullet alone, so these two trail colours are what a weapon gets when
    // the installer's other values are left as they are.
    EXPECT_EQ(weapon.bullets->TrailColorOverLifetime(), (engine::Color32{255, 255, 255, 230}.ToColor()));
    EXPECT_EQ(weapon.bullets->TrailColorOverTrail(), (engine::Color32{255, 255, 255, 136}.ToColor()));
}

// This client in a room with one scripted peer, whose soldier is a copy here.
class BulletsEventOnlineTest : public BulletsEventTest {
  protected:
    // The base fixture is complete before the room is joined, so the battle and the ground already
    // exist. The peer is only pointed to, not owned.
    BulletsEventOnlineTest() : peer(&JoinRoomWithPeer()) {}

    engine::realtime::ScriptedPeer* peer = nullptr;
};

TEST_F(BulletsEventOnlineTest, TheOwnersHitIsSentToAllAsARemoteCallWithTheSevenValues) {
    const int copyId = peer->Instantiate(Script::Content::AiPlayerTemplate, {0.f, 0.f, 3.f},
                                         engine::Quaternion::Euler(0.f, 180.f, 0.f));
    // The peer's soldier appears on this client during a frame, so FindView() has to wait for it.
    Frames();
    engine::realtime::NetworkView* copyView = engine::realtime::RealtimeClient::Instance().FindView(copyId);
    ASSERT_NE(copyView, nullptr);
    auto& copyHealth = *copyView->GetGameObject().GetComponent<CharacterHealth>();
    copyHealth.Initialize();

    engine::GameObject* own =
        engine::realtime::RealtimeClient::Instance().Instantiate(Script::Content::MainPlayerTemplate, {}, {});
    ASSERT_NE(own, nullptr);
    Hub(*own).team = Team::A;
    Hub(*own).weapons->InstallWeapon(Kar98kId, 1, false, true);
    CharacterWeapon& weapon = *Hub(*own).weapons->ActiveWeapon;
    weapon.SetCriticalChance(0);
    for (const auto& bullet : weapon.Bullets()) {
        bullet->SetDamage(42.f);
    }
    // Joining and installing the weapon may already have sent calls; dropping them leaves only
    // what the shot causes.
    peer->ClearReceived();
    weapon.Shoot();
    runtime.Advance(0.3);

    const auto calls = peer->CallsNamed("TakeDamage");
    ASSERT_EQ(calls.size(), 1u);
    const auto& args = calls[0].call.args;
    ASSERT_EQ(args.size(), 7u);
    // Values 1 and 4 are not compared. Value 5 ties the hit to the shooter through its view id.
    EXPECT_EQ(args[0], engine::realtime::Value(42));
    EXPECT_EQ(args[2], engine::realtime::Value(false)) << "not critical";
    EXPECT_EQ(args[3], engine::realtime::Value(false)) << "not an explosion";
    EXPECT_EQ(args[5], engine::realtime::Value(Hub(*own).networkView->ViewId()));
    EXPECT_EQ(args[6], engine::realtime::Value(false)) << "in a room nobody is the offline main player";
    EXPECT_EQ(copyHealth.CurrentHealth.Value(), 1000) << "the copy is hurt by the call, not directly";
}

TEST_F(BulletsEventOnlineTest, AnotherPlayersSoldierShowsItsBarAndTheOwnSoldierDoesNot) {
    // Both soldiers come from the same template, so the difference in their bars can only come
    // from who owns them.
    const int copyId = peer->Instantiate(Script::Content::MainPlayerTemplate, {0.f, 0.f, 3.f});
    Frames();
    engine::realtime::NetworkView* copyView = engine::realtime::RealtimeClient::Instance().FindView(copyId);
    ASSERT_NE(copyView, nullptr);
    auto& copyHealth = *copyView->GetGameObject().GetComponent<CharacterHealth>();
    copyHealth.Initialize();
    EXPECT_TRUE(copyHealth.ShowsHealthBar());

    engine::GameObject* own =
        engine::realtime::RealtimeClient::Instance().Instantiate(Script::Content::MainPlayerTemplate, {}, {});
    ASSERT_NE(own, nullptr);
    auto& ownHealth = *own->GetComponent<CharacterHealth>();
    ownHealth.Initialize();
    EXPECT_FALSE(ownHealth.ShowsHealthBar());
    EXPECT_FALSE(own->GetComponentInChildren<CharacterViewHeathBar>(true)->healthBar->ActiveSelf());
}

}  // namespace
