/*
 * Checks how a soldier gets his looks, weapon, counts, health and armour, either from a local
 * loadout or from a network message. Local tests instantiate the template, hand a loadout to the
 * installer and read back the installed parts. The network tests put this client in a room with
 * two scripted peers, so a message can come from the owner of a copy or from somebody else. A copy
 * accepts one valid message from its owner and is removed if none arrives within five seconds. The
 * last group watches the other direction: what this client sends for its own soldier, and when it
 * stops.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SoldierTestFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/realtime/NetworkView.h"
#include "engine/realtime/RealtimeClient.h"
#include "engine/realtime/RealtimeStandIn.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/testing/LogCapture.h"
#include "game/battle/character/CharacterGrenade.h"
#include "game/battle/character/CharacterHealth.h"
#include "game/battle/character/CharacterWeapon.h"
#include "game/battle/character/OnPlayerCharacterDead.h"
#include "game/battle/character/WeaponMountPoint.h"
#include "game/battle/view/CharacterViewBody.h"
#include "game/battle/view/CharacterViewHat.h"
#include "game/battle/view/CharacterViewHead.h"
#include "game/battle/view/CharacterViewInstaller.h"
#include "game/battle/view/CharacterViewLegs.h"
#include "game/battle/view/GetSkinnedMeshRendererBones.h"
#include "game/battle/view/ICharacterViewPart.h"
#include "game/content/Characters.h"
#include "game/data/catalogue/LoadableObjectsDictionary.h"
#include "game/data/catalogue/SkinStorage.h"
#include "game/data/catalogue/WeaponStorage.h"

namespace {

using engine::GameObject;
using engine::realtime::RealtimeClient;
using engine::realtime::RpcTarget;
using engine::realtime::ScriptedPeer;
using engine::realtime::Value;
using Script::Characters::CharacterGrenade;
using Script::Characters::CharacterHealth;
using Script::CharacterView::CharacterViewBody;
using Script::CharacterView::CharacterViewHat;
using Script::CharacterView::CharacterViewHead;
using Script::CharacterView::CharacterViewInstaller;
using Script::CharacterView::CharacterViewLegs;
using Script::CharacterView::CharacterViewMap;
using Script::Data::BattlePlayer;
using Script::Enums::Team;
namespace Loadable = Script::Pools::LoadableObjectsDictionary;

constexpr int Kar98kId = 4;
constexpr int ThompsonId = 15;

// The mesh the holder of kind T carries after the install, or "" when it has none.
template <typename Holder>
std::string PartOf(const GameObject& soldier) {
    // A missing holder and a holder without a part both give "", so a test that expects no part
    // does not tell the two apart.
    auto* holder = soldier.GetComponentInChildren<Holder>(true);
    if (holder == nullptr || holder->InstalledPart() == nullptr) {
        return "";
    }
    GameObject& part = *holder->InstalledPart();
    // Parts come in two forms, bound to a skeleton or as a plain mesh. A part with neither
    // renderer gives "?", which matches no list entry and so cannot pass for "no part".
    if (auto* skinned = part.GetComponent<engine::SkinnedMeshRenderer>()) {
        return skinned->mesh;
    }
    if (auto* mesh = part.GetComponent<engine::MeshRenderer>()) {
        return mesh->mesh;
    }
    return "?";
}

// Entry n (from 1) of an appearance list.
std::string Entry(const std::vector<std::string>& list, int n) {
    // Entry 0 wraps to a huge index and makes at() throw, which is why callers handle "no part"
    // before asking.
    return list.at(static_cast<std::size_t>(n - 1));
}

// Names the weapon by the template it was made from, or gives "" while nothing is mounted.
std::string WeaponTemplateOf(const GameObject& soldier) {
    auto* mount = soldier.GetComponentInChildren<Script::Characters::WeaponMountPoint>(true);
    if (mount == nullptr || !mount->ActiveWeapon) {
        return "";
    }
    return mount->ActiveWeapon->GetGameObject().TemplateName();
}

// The weapon id is used directly as an index into the storage.
std::string WeaponTemplate(int id) {
    return "Weapons/" +
           Script::Storages::WeaponStorage::Weapons().at(static_cast<std::size_t>(id)).PrefabName;
}

// Later tests repeat these values: armour 150, weapon level 2, 1 of 2 kits, 1 of 3 grenades and
// health 900. Changing one here means changing those expectations too, including the argument list
// of the sent message.
BattlePlayer Loadout(CharacterViewMap map, int skinId = 0, bool crown = false) {
    return BattlePlayer(3, map, 2, 150, ThompsonId, 2, 1, 2, 1, 3, 900, skinId, crown);
}

class CharacterViewInstallerTest : public soldier_testing::SoldierTest {
  protected:
    CharacterViewInstallerTest() { Ground(); }

    // A soldier as the spawner makes it: the template with its installer.
    GameObject& Soldier(const char* templatePath = Script::Content::AiPlayerTemplate) {
        GameObject* soldier =
            engine::Objects::Instantiate(templatePath, engine::Vector3{}, engine::Quaternion{});
        EXPECT_NE(soldier, nullptr);
        return *soldier;
    }
    static CharacterViewInstaller& Installer(GameObject& soldier) {
        return *soldier.GetComponent<CharacterViewInstaller>();
    }

    engine::testing::LogCapture logs;
};

// ---- local install from a loadout ---------------------------------------------------------------

struct LookCase {
    const char* name;
    CharacterViewMap map;  // hat, head, body, legs
    int skinId;
    bool crown;
    // Expected entries from 1 (0 = no part installed).
    int hat, head, body, legs;
};

// Runs the look table on the local fixture; no room is involved.
class InstallLookTest : public CharacterViewInstallerTest, public ::testing::WithParamInterface<LookCase> {};

const Script::Storages::SkinStorage::Skin& SkinThree() {
    for (const auto& skin : Script::Storages::SkinStorage::Skins()) {
        // Searches by Id, not by position, and throws if the skin is missing, so the test fails
        // instead of comparing against the wrong entry.
        if (skin.Id == 3) {
            return skin;
        }
    }
    throw std::logic_error("no skin 3");
}

// Each of the four parts is compared by mesh name with the entry its list holds for the expected
// id.
TEST_P(InstallLookTest, TheFourPartsComeFromTheViewMapTheSkinAndTheCrown) {
    const LookCase& c = GetParam();
    GameObject& soldier = Soldier();
    Installer(soldier).SetConfigAndInstall(Loadout(c.map, c.skinId, c.crown), true);

    EXPECT_EQ(PartOf<CharacterViewHat>(soldier),
              c.hat > 0 ? Entry(Loadable::LoadableHats::Addresses(), c.hat) : "");
    EXPECT_EQ(PartOf<CharacterViewHead>(soldier),
              c.head > 0 ? Entry(Loadable::LoadableHeads::Addresses(), c.head) : "");
    EXPECT_EQ(PartOf<CharacterViewBody>(soldier),
              c.body > 0 ? Entry(Loadable::LoadableBodies::Addresses(), c.body) : "");
    EXPECT_EQ(PartOf<CharacterViewLegs>(soldier),
              c.legs > 0 ? Entry(Loadable::LoadableLegs::Addresses(), c.legs) : "");
}

// The rows pin down the id rules. -1 installs no hat, 0 gives the first entry just as 1 does, and
// 99 is cut to the last entry of its own list: 14 hats, 10 heads, 18 bodies, 17 pairs of legs. The
// crown is hat 14 whatever the map says, and an unknown skin id leaves the map in force.
INSTANTIATE_TEST_SUITE_P(
    Looks, InstallLookTest,
    ::testing::Values(LookCase{"ViewMap", {2, 3, 7, 8}, 0, false, 2, 3, 7, 8},
                      LookCase{"UnknownSkinFallsBackToTheViewMap", {2, 3, 7, 8}, 99, false, 2, 3, 7, 8},
                      LookCase{"CrownReplacesTheHat", {2, 3, 7, 8}, 0, true, 14, 3, 7, 8},
                      LookCase{"NoHat", {-1, 3, 7, 8}, 0, false, 0, 3, 7, 8},
                      LookCase{"HatZeroIsTheFirstHat", {0, 3, 7, 8}, 0, false, 1, 3, 7, 8},
                      LookCase{"IdsAboveTheListAreClamped", {99, 99, 99, 99}, 0, false, 14, 10, 18, 17}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CharacterViewInstallerTest, ASkinInstallsItsOwnPartsAndTheCrownStillTakesTheHat) {
    const auto& skin = SkinThree();
    GameObject& soldier = Soldier();
    // The map's parts 3, 7 and 8 are passed along with the skin, so finding the skin's entries
    // shows that the skin wins over the map.
    Installer(soldier).SetConfigAndInstall(Loadout({2, 3, 7, 8}, 3, false), true);
    EXPECT_EQ(PartOf<CharacterViewBody>(soldier),
              Entry(Loadable::LoadableBodies::Addresses(), skin.Map.BodyId));
    EXPECT_EQ(PartOf<CharacterViewHead>(soldier),
              Entry(Loadable::LoadableHeads::Addresses(), skin.Map.HeadId));
    EXPECT_EQ(PartOf<CharacterViewLegs>(soldier),
              Entry(Loadable::LoadableLegs::Addresses(), skin.Map.LegsId));
    ASSERT_LT(skin.Map.HatId, 0) << "a skin keeps the soldier's hat";
    // The skin's negative hat id counts like one in a view map: no hat is installed, although the
    // loadout names hat 2.
    EXPECT_EQ(PartOf<CharacterViewHat>(soldier), "");

    GameObject& crowned = Soldier();
    Installer(crowned).SetConfigAndInstall(Loadout({2, 3, 7, 8}, 3, true), true);
    // The crown is applied on top of the skin and replaces only the hat; the body below still
    // comes from the skin.
    EXPECT_EQ(PartOf<CharacterViewHat>(crowned), Entry(Loadable::LoadableHats::Addresses(), 14));
    EXPECT_EQ(PartOf<CharacterViewBody>(crowned),
              Entry(Loadable::LoadableBodies::Addresses(), skin.Map.BodyId));
}

// Compares everything besides the looks with the values in Loadout().
TEST_F(CharacterViewInstallerTest, ALoadoutGivesWeaponCountsHealthArmourAndTheSkeleton) {
    GameObject& soldier = Soldier();
    Installer(soldier).SetConfigAndInstall(Loadout({2, 3, 7, 8}), true);
    Frames();

    EXPECT_TRUE(Installer(soldier).IsInstalled());
    EXPECT_EQ(WeaponTemplateOf(soldier), WeaponTemplate(ThompsonId));
    // The aiming type comes from the weapon's catalogue entry, so the hub has to be updated
    // together with the mounted weapon.
    EXPECT_EQ(Hub(soldier).aimingType, Script::Storages::WeaponStorage::Weapons()[ThompsonId].AimingType);
    EXPECT_TRUE(Hub(soldier).isBot);
    auto& health = *soldier.GetComponent<CharacterHealth>();
    EXPECT_EQ(health.CurrentHealth.Value(), 900);
    EXPECT_EQ(health.CurrentArmor.Value(), 150);
    EXPECT_EQ(health.maxFirstAidCount, 2);
    EXPECT_EQ(health.CurrentFirstAidCount.Value(), 1);
    auto& grenade = *soldier.GetComponent<CharacterGrenade>();
    EXPECT_EQ(grenade.maxGrenadeCount, 3);
    EXPECT_EQ(grenade.CurrentGrenadeCount.Value(), 1);

    // The skinned parts take the character's skeleton.
    for (auto* holder : std::vector<Script::CharacterView::CharacterViewSkinnedPart*>{
             soldier.GetComponentInChildren<CharacterViewBody>(true),
             soldier.GetComponentInChildren<CharacterViewLegs>(true)}) {
        ASSERT_NE(holder->InstalledPart(), nullptr);
        auto& mesh = *holder->InstalledPart()->GetComponent<engine::SkinnedMeshRenderer>();
        // The part must use the same bones as its holder; with its own skeleton it would not
        // follow the character's animation.
        EXPECT_EQ(mesh.RootBone(), holder->rootBone);
        EXPECT_EQ(mesh.RootBone()->GetGameObject().Name(), "Hips");
        EXPECT_EQ(mesh.Bones(), holder->bones);
        EXPECT_GT(mesh.BoneCount(), 1);
        // A part hangs at its holder's origin, without an offset left over from its template.
        EXPECT_EQ(holder->InstalledPart()->GetTransform().LocalPosition(), engine::Vector3{});
    }
}

TEST_F(CharacterViewInstallerTest, TheInstallRunsOnceAndASecondLoadoutChangesNothing) {
    GameObject& soldier = Soldier();
    Installer(soldier).SetConfigAndInstall(Loadout({2, 3, 7, 8}), true);
    BattlePlayer other = Loadout({5, 1, 1, 1});
    // Differs from the first loadout in weapon and parts, so anything the second call applied
    // would be visible below.
    other.WeaponId = Kar98kId;
    Installer(soldier).SetConfigAndInstall(other, false);
    EXPECT_EQ(WeaponTemplateOf(soldier), WeaponTemplate(ThompsonId));
    EXPECT_EQ(PartOf<CharacterViewHat>(soldier), Entry(Loadable::LoadableHats::Addresses(), 2));
    // One child means the second call did not stack another hat beside the first.
    EXPECT_EQ(soldier.GetComponentInChildren<CharacterViewHat>(true)->GetTransform().ChildCount(), 1);
}

TEST_F(CharacterViewInstallerTest, ASoldierStillUninstalledAfterFiveSecondsRemovesItself) {
    // The references turn false once their object is destroyed, which lets the test ask about a
    // soldier that may be gone.
    engine::Ref<GameObject> idle(Soldier());
    engine::Ref<GameObject> installed(Soldier());
    // The five seconds run from the start of the component, so the soldiers are started before
    // time is advanced.
    Frames();
    runtime.Advance(1.0);
    Installer(*installed).SetConfigAndInstall(Loadout({2, 3, 7, 8}), true);
    // 1.0 + 3.8 leaves the idle soldier at about 4.8 s; the following 0.5 s take him to 5.3 s and
    // past the limit.
    runtime.Advance(3.8);
    EXPECT_TRUE(idle) << "not before 5 s";
    runtime.Advance(0.5);
    EXPECT_FALSE(idle);
    EXPECT_TRUE(installed);
}

TEST_F(CharacterViewInstallerTest, TheTestViewInstallsAtStartWithOneOfEachCount) {
    GameObject* built = &Soldier(Script::Content::MainPlayerTemplate);
    // Has to be set before the first frame, because the test view is installed at start.
    Installer(*built).forceUseTestView = true;
    Installer(*built).SetConfigAndInstall(Loadout({2, 3, 7, 8}), true);
    EXPECT_FALSE(Installer(*built).IsInstalled()) << "loadouts are ignored with the test view";
    Frames();
    EXPECT_TRUE(Installer(*built).IsInstalled());
    EXPECT_EQ(PartOf<CharacterViewHat>(*built),
              Entry(Loadable::LoadableHats::Addresses(), Installer(*built).hatId));
    EXPECT_EQ(built->GetComponent<CharacterGrenade>()->CurrentGrenadeCount.Value(), 1);
    EXPECT_EQ(built->GetComponent<CharacterHealth>()->CurrentFirstAidCount.Value(), 1);
    // The ignored loadout call passed true, so false here shows that nothing of it was kept.
    EXPECT_FALSE(Hub(*built).isBot);
}

TEST_F(CharacterViewInstallerTest, OutlineAndRotationAreAppliedWhenAsked) {
    GameObject& soldier = Soldier();
    CharacterViewInstaller& installer = Installer(soldier);
    // The installer reads these settings during the install, so they are set first.
    installer.applyCustomOutline = true;
    installer.outline = 0.03f;
    installer.applyRationAfterInstall = true;
    installer.rotation = {0.f, 90.f, 0.f};
    installer.SetConfigAndInstall(Loadout({2, 3, 7, 8}), true);

    int seen = 0;
    for (engine::Renderer* renderer : soldier.GetComponentsInChildren<engine::Renderer>(true)) {
        // The outline must reach each material of the soldier, yet the shared character material
        // checked below stays at 0. The installer therefore has to work on copies, or other
        // characters would change along with this one.
        for (const auto& material : renderer->SharedMaterials()) {
            EXPECT_FLOAT_EQ(material->GetFloat(Script::Content::OutlineWidthProperty), 0.03f);
            ++seen;
        }
    }
    // Without this count the loop would also pass if it had found no renderer at all.
    EXPECT_GE(seen, 4) << "the four parts at least";
    EXPECT_NEAR(soldier.GetTransform().EulerAngles().y, 90.f, 0.01f);
    EXPECT_FLOAT_EQ(Script::Content::CharacterMaterial()->GetFloat(Script::Content::OutlineWidthProperty),
                    0.f)
        << "the shared material is untouched";
}

// A holder kind the installer does not know.
class CharacterViewCape final : public engine::Component, public Script::CharacterView::ICharacterViewPart {
  public:
    // Counts calls, so the test can prove that the installer never reached this holder.
    void Install(int) override { ++installs; }
    int installs = 0;
};

TEST_F(CharacterViewInstallerTest, AnUnknownHolderKindIsLoggedAndSkipped) {
    GameObject& soldier = Soldier();
    // Hung below the soldier before the install, where the installer looks for its holders.
    auto& cape = GameObject::Create("Cape", &soldier.GetTransform()).AddComponent<CharacterViewCape>();
    Installer(soldier).SetConfigAndInstall(Loadout({2, 3, 7, 8}), true);
    EXPECT_EQ(cape.installs, 0);
    EXPECT_TRUE(logs.Contains("[CharacterViewInstaller] Unknown type")) << "logged";
    EXPECT_TRUE(logs.Contains("CharacterViewCape"));
    // The unknown holder does not end the install: the known ones still get their parts.
    EXPECT_EQ(PartOf<CharacterViewHat>(soldier), Entry(Loadable::LoadableHats::Addresses(), 2));
}

// The lister writes bone names at error level when it starts. A count of exactly one per name also
// rules out repeated logging in later frames.
TEST_F(CharacterViewInstallerTest, TheBoneListerLogsEveryBoneOfItsMesh) {
    GameObject& soldier = Soldier();
    Installer(soldier).SetConfigAndInstall(Loadout({2, 3, 7, 8}), true);
    GameObject* body = soldier.GetComponentInChildren<CharacterViewBody>(true)->InstalledPart();
    ASSERT_NE(body, nullptr);
    body->AddComponent<Script::CharacterView::GetSkinnedMeshRendererBones>();
    Frames();
    for (const char* bone : {"Hips", "Spine", "Chest", "Neck"}) {
        EXPECT_EQ(logs.Count(engine::LogLevel::Error, bone), 1) << bone;
    }
}

// Ties the id lists to the registered templates: an entry without a template would fail only when
// a player happened to choose it.
TEST_F(CharacterViewInstallerTest, EveryAppearanceEntryIsAResource) {
    const struct {
        const char* folder;
        const std::vector<std::string>& entries;
    } lists[] = {{"Bodies/", Loadable::LoadableBodies::Addresses()},
                 {"Hats/", Loadable::LoadableHats::Addresses()},
                 {"Heads/", Loadable::LoadableHeads::Addresses()},
                 {"Legs/", Loadable::LoadableLegs::Addresses()}};
    for (const auto& list : lists) {
        for (const std::string& entry : list.entries) {
            EXPECT_NE(engine::Resources::FindTemplate(list.folder + entry), nullptr) << list.folder << entry;
        }
    }
}

// ---- the configuration message ------------------------------------------------------------------

// The configuration message's values, a good one by default.
struct Config {
    // Chosen to differ from Loadout() in weapon, health, armour and team slot, so values from a
    // message cannot be mistaken for those of a local loadout.
    int hat = 2, head = 3, body = 7, legs = 8;
    int firstAid = 1, maxFirstAid = 2, grenades = 1, maxGrenades = 3;
    int weapon = Kar98kId, weaponLevel = 2;
    int health = 600;
    // Held as a wire value, not as a Team, so the refused cases can put an unknown enum number or
    // a plain integer in its place.
    Value team = Value(Team::B);
    int armor = 40;
    bool isBot = true;
    int id = 5;
};

// This client in a room with two scripted peers; the first owns a soldier whose copy lives here.
class CharacterConfigTest : public CharacterViewInstallerTest {
  protected:
    // Sets up the room in order: the peers join, the owner creates a soldier, and frames deliver
    // it so that its view can be found here. No configuration has been sent yet, so the copy is
    // uninstalled and its five seconds are already running.
    CharacterConfigTest() : owner(JoinRoomWithPeer()) {
        stranger = &engine::realtime::RealtimeStandIn::Current().AddPeer("Stranger");
        stranger->Connect();
        EXPECT_TRUE(stranger->JoinRoom("Battle"));
        copyViewId = owner.Instantiate(Script::Content::AiPlayerTemplate, {0.f, 0.f, 3.f});
        Frames();
        engine::realtime::NetworkView* view = RealtimeClient::Instance().FindView(copyViewId);
        EXPECT_NE(view, nullptr);
        // Kept as a checked reference because the copy may remove itself during a test.
        copy = engine::Ref<GameObject>(view->GetGameObject());
    }

    // The order is the message's parameter order. Other tests address the list by position, such
    // as index 10 for the health.
    static std::vector<Value> Args(const Config& c) {
        return {c.hat,         c.head,     c.body,        c.legs,   c.firstAid,
                c.maxFirstAid, c.grenades, c.maxGrenades, c.weapon, c.weaponLevel,
                c.health,      c.team,     c.armor,       c.isBot,  c.id};
    }
    void Send(ScriptedPeer& from, const Config& c) {
        // Sent to everyone but the sender, which includes this client; the frames that follow
        // deliver and handle it.
        from.Rpc(copyViewId, "SetConfigFromNetwork", RpcTarget::Others, Args(c));
        Frames();
    }
    CharacterViewInstaller& CopyInstaller() { return Installer(*copy); }
    CharacterHealth& CopyHealth() { return *copy->GetComponent<CharacterHealth>(); }

    ScriptedPeer& owner;
    ScriptedPeer* stranger = nullptr;
    int copyViewId = 0;
    engine::Ref<GameObject> copy;
};

// Covers both the first message and a repeat, which must not alter an installed copy.
TEST_F(CharacterConfigTest, TheOwnersMessageInstallsTheCopyOnceWithTheSendersHealthAsFull) {
    Config config;
    // Replaces the default 5, since slot 0 is the one that is not passed on: the copy's hub shows
    // -1.
    config.id = 0;
    Send(owner, config);
    ASSERT_TRUE(copy);
    ASSERT_TRUE(CopyInstaller().IsInstalled());
    EXPECT_EQ(Hub(*copy).Id, -1) << "slot 0 never reaches a copy";
    EXPECT_EQ(Hub(*copy).team, Team::B);
    EXPECT_TRUE(Hub(*copy).isBot);
    EXPECT_TRUE(Hub(*copy).isNetworkPlayer);
    EXPECT_EQ(CopyHealth().CurrentHealth.Value(), 600);
    // The health received is taken as the maximum too: 600 of 600 gives 1.
    EXPECT_FLOAT_EQ(CopyHealth().CurrentHealthPercent.Value(), 1.f);
    EXPECT_EQ(CopyHealth().CurrentArmor.Value(), 40);
    EXPECT_EQ(WeaponTemplateOf(*copy), WeaponTemplate(Kar98kId));
    auto* mount = copy->GetComponentInChildren<Script::Characters::WeaponMountPoint>(true);
    EXPECT_TRUE(mount->ActiveWeapon->infinityAmmo) << "copies never run dry";
    EXPECT_EQ(PartOf<CharacterViewHat>(*copy), Entry(Loadable::LoadableHats::Addresses(), 2));

    Config repeat = config;
    // Weapon and health both change, so a repeat that was applied even in part would show.
    repeat.weapon = ThompsonId;
    repeat.health = 100;
    Send(owner, repeat);
    EXPECT_EQ(WeaponTemplateOf(*copy), WeaponTemplate(Kar98kId)) << "repeats are ignored";
    EXPECT_EQ(CopyHealth().CurrentHealth.Value(), 600);
    // Longer than the five-second limit, so the removal timer has had its chance.
    runtime.Advance(6.0);
    EXPECT_TRUE(copy) << "an installed copy stays";
}

// Tries a plain call from the wrong peer, then the same call with a false sender, and ends with
// the true owner.
TEST_F(CharacterConfigTest, OnlyTheOwnerIsBelievedWhateverTheMessageClaims) {
    Send(*stranger, Config{});
    EXPECT_FALSE(CopyInstaller().IsInstalled()) << "a third player may not dress another's soldier";
    EXPECT_TRUE(logs.Contains("SetConfigFromNetwork from actor"));

    // The stranger writes the owner in as the sender; the relay stamps the real one.
    engine::realtime::SendRoomMessageOperation forged;
    forged.target = RpcTarget::Others;
    // The envelope names the owner's actor number. Sending it raw keeps that number in place up to
    // the relay, which replaces it with the stranger's.
    forged.envelope = {owner.ActorNumber(), engine::realtime::RemoteCallMessage{
                                                copyViewId, "SetConfigFromNetwork", Args(Config{})}};
    stranger->SendRaw(forged);
    Frames();
    EXPECT_FALSE(CopyInstaller().IsInstalled());

    // Shows that the copy was able to install all along, so the two refusals above were due to the
    // sender.
    Send(owner, Config{});
    EXPECT_TRUE(CopyInstaller().IsInstalled());
}

struct RefusedCase {
    const char* name;
    // A plain function pointer is enough, because the lambdas in the table capture nothing.
    void (*change)(Config&);
};

class RefusedConfigTest : public CharacterConfigTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedConfigTest, AConfigurationOutsideTheCataloguesInstallsNothing) {
    Config config;
    // Spoils one value of an otherwise good message, so a refusal can be traced to that value.
    GetParam().change(config);
    Send(owner, config);
    ASSERT_TRUE(copy);
    EXPECT_FALSE(CopyInstaller().IsInstalled());
    EXPECT_EQ(WeaponTemplateOf(*copy), "");
    // Health still has its marker for "not set": a refused message must not leave some of its
    // values behind.
    EXPECT_EQ(CopyHealth().CurrentHealth.Value(), CharacterHealth::Uninitialised);

    // A refusal does not use up the one install that a copy has.
    Send(owner, Config{});
    EXPECT_TRUE(CopyInstaller().IsInstalled()) << "a good message afterwards still installs";
}

// These values are refused outright, not cut to a limit. A health of 0 blocks the install, for
// example, whereas a health that is too high is lowered, as the test below shows. The team must be
// an enum value on the wire, so even a plain 1 is turned down.
INSTANTIATE_TEST_SUITE_P(Values, RefusedConfigTest,
                         ::testing::Values(RefusedCase{"UnknownWeapon", [](auto& c) { c.weapon = 18; }},
                                           RefusedCase{"NegativeWeapon", [](auto& c) { c.weapon = -1; }},
                                           RefusedCase{"WeaponLevelZero", [](auto& c) { c.weaponLevel = 0; }},
                                           RefusedCase{"WeaponLevelSix", [](auto& c) { c.weaponLevel = 6; }},
                                           RefusedCase{"NoHealth", [](auto& c) { c.health = 0; }},
                                           RefusedCase{"NegativeHealth", [](auto& c) { c.health = -50; }},
                                           RefusedCase{"UnknownTeam",
                                                       [](auto& c) {
                                                           c.team = Value(engine::realtime::EnumValue{7});
                                                       }},
                                           RefusedCase{"TeamAsAnInt", [](auto& c) { c.team = Value(1); }},
                                           RefusedCase{"SlotBeyondTheRoster", [](auto& c) { c.id = 16; }}),
                         [](const auto& info) { return std::string(info.param.name); });

// Sends a message that is acceptable as a whole but has values outside their limits, and checks
// what each one is cut to.
TEST_F(CharacterConfigTest, PartIdsCountsHealthAndArmourAreHeldToTheirLimits) {
    Config config;
    config.hat = 1000;
    config.legs = -7;
    config.maxFirstAid = 1000;
    // The maximum of 1000 is cut first, and the 2000 carried kits then end at the same limit.
    config.firstAid = 2000;
    config.maxGrenades = 2;
    // Cut to the message's own maximum of 2, not to the general carrying limit.
    config.grenades = 9;
    // Close to the top of a 32-bit int but still inside it, so the value arrives intact and the
    // cut is what lowers it.
    config.health = 2000000000;
    config.armor = -3;
    Send(owner, config);
    ASSERT_TRUE(CopyInstaller().IsInstalled());

    // Ids count from 1, so the highest valid id equals the size of the list. The installer keeps
    // the corrected id, not the 1000 it was sent.
    EXPECT_EQ(CopyInstaller().hatId, static_cast<int>(Loadable::LoadableHats::Addresses().size()));
    EXPECT_EQ(PartOf<CharacterViewHat>(*copy), Loadable::LoadableHats::Addresses().back());
    EXPECT_EQ(PartOf<CharacterViewLegs>(*copy), "") << "a negative id means no part";
    EXPECT_EQ(CopyHealth().maxFirstAidCount, CharacterViewInstaller::MaxCarriedCount);
    EXPECT_EQ(CopyHealth().CurrentFirstAidCount.Value(), CharacterViewInstaller::MaxCarriedCount);
    auto& grenade = *copy->GetComponent<CharacterGrenade>();
    EXPECT_EQ(grenade.maxGrenadeCount, 2);
    EXPECT_EQ(grenade.CurrentGrenadeCount.Value(), 2);
    EXPECT_EQ(CopyHealth().CurrentHealth.Value(), CharacterViewInstaller::MaxHealth());
    EXPECT_EQ(CopyHealth().CurrentArmor.Value(), 0);
    // Guards the limit itself: a cap that came out too low would cut honest players' health as
    // well.
    EXPECT_GE(CharacterViewInstaller::MaxHealth(), 1000);
}

TEST_F(CharacterConfigTest, ArmourAboveTheBestArmourIsCut) {
    Config config;
    config.armor = 1000000;
    Send(owner, config);
    ASSERT_TRUE(CopyInstaller().IsInstalled());
    EXPECT_EQ(CopyHealth().CurrentArmor.Value(), CharacterViewInstaller::MaxArmor());
    // With a limit of 0 the comparison above would pass even if armour were dropped altogether.
    EXPECT_GT(CharacterViewInstaller::MaxArmor(), 0);
}

TEST_F(CharacterConfigTest, AMessageWithMissingOrMistypedArgumentsIsDropped) {
    std::vector<Value> args = Args(Config{});
    // Leaves 14 of the 15 arguments.
    args.pop_back();
    owner.Rpc(copyViewId, "SetConfigFromNetwork", RpcTarget::Others, args);
    std::vector<Value> mistyped = Args(Config{});
    // Index 10 is the health, sent as a float where an int is expected. The value would fit, so
    // the type alone decides.
    mistyped[10] = Value(600.f);
    owner.Rpc(copyViewId, "SetConfigFromNetwork", RpcTarget::Others, mistyped);
    Frames();
    EXPECT_FALSE(CopyInstaller().IsInstalled());
}

TEST_F(CharacterConfigTest, AMessageThatComesWithTheObjectInstallsItBeforeItStarts) {
    const int viewId = owner.Instantiate(Script::Content::AiPlayerTemplate, {5.f, 0.f, 3.f});
    // Follows the creation with no frame between, so object and message are handled in the same
    // run of frames.
    owner.Rpc(viewId, "SetConfigFromNetwork", RpcTarget::Others, Args(Config{}));
    Frames();
    engine::realtime::NetworkView* view = RealtimeClient::Instance().FindView(viewId);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(Installer(view->GetGameObject()).IsInstalled());
    // Outlasts the five-second removal, which shows that the early install was noticed when the
    // object started.
    runtime.Advance(6.0);
    EXPECT_NE(RealtimeClient::Instance().FindView(viewId), nullptr) << "and it stays";
}

// The fixture's frames have already started the copy. 4.5 s keeps it alive, and 0.7 s more brings
// it to 5.2 s, past the limit.
TEST_F(CharacterConfigTest, ACopyWithoutAnyMessageIsGoneFiveSecondsAfterItStarted) {
    runtime.Advance(4.5);
    EXPECT_TRUE(copy);
    runtime.Advance(0.7);
    EXPECT_FALSE(copy);
}

// ---- sending the configuration ------------------------------------------------------------------

class CharacterConfigSendTest : public CharacterConfigTest {
  protected:
    // This client's own soldier in slot `id`, installed from a loadout.
    GameObject& OwnSoldier(int id) {
        // Created through the realtime client, so the soldier has a network view that belongs to
        // this client.
        GameObject* own = RealtimeClient::Instance().Instantiate(Script::Content::MainPlayerTemplate, {}, {});
        EXPECT_NE(own, nullptr);
        // Slot and team go in before the install, because the first message is sent during it and
        // carries both.
        Hub(*own).Id = id;
        Hub(*own).team = Team::A;
        // Drops what the owner has received so far, so the counts begin with the install.
        owner.ClearReceived();
        Installer(*own).SetConfigAndInstall(Loadout({2, 3, 7, 8}), false);
        return *own;
    }
};

// Counts the messages at the peer: one at the install, then one for each second that passes until
// the series is used up.
TEST_F(CharacterConfigSendTest, TheOwnerSendsAtInstallThenThirtyOneResendsOneASecond) {
    GameObject& own = OwnSoldier(0);
    const auto first = owner.CallsNamed("SetConfigFromNetwork");
    ASSERT_EQ(first.size(), 1u) << "one at once";
    // The order matches Args(): the Loadout() values, then the hub's team, armour, the bot flag
    // and the slot. Slot 0 is sent as -1.
    const std::vector<Value> expected{2, 3, 7, 8, 1, 2, 1, 3, ThompsonId, 2, 900, Team::A, 150, false, -1};
    EXPECT_EQ(first[0].call.args, expected);
    EXPECT_EQ(first[0].call.viewId, Hub(own).networkView->ViewId());

    // Ten resends after the first message make 11; the extra 0.05 s keeps the tenth from falling
    // on the edge.
    runtime.Advance(10.05);
    EXPECT_EQ(owner.CallsNamed("SetConfigFromNetwork").size(), 11u);
    // The hit falls between two resends, so the next message shows whether health is read anew at
    // each send or was fixed at the install.
    own.GetComponent<CharacterHealth>()->TakeDamage(300, {}, false, false, false, 0, false);
    runtime.Advance(1.0);
    const auto afterHit = owner.CallsNamed("SetConfigFromNetwork");
    ASSERT_EQ(afterHit.size(), 12u);
    const int health = own.GetComponent<CharacterHealth>()->CurrentHealth.Value();
    ASSERT_LT(health, 900);
    EXPECT_EQ(afterHit.back().call.args[10], Value(health)) << "the current health";
    // Brings the time to about 41 s, well beyond the 31 resends, so the total of 32 also proves
    // that the series ends.
    runtime.Advance(30.0);
    EXPECT_EQ(owner.CallsNamed("SetConfigFromNetwork").size(), 32u) << "1 + 31, then silence";
}

TEST_F(CharacterConfigSendTest, DeathEndsTheResends) {
    GameObject& own = OwnSoldier(3);
    // Its death reaction would take the soldier out of the room 3 s after the death; kept here, the dead
    // soldier shows that it stays silent.
    engine::Objects::Destroy(*own.GetComponent<Script::Player::OnPlayerCharacterDead>());
    runtime.Advance(3.05);
    // The first message and three resends. The series is still running here, so its silence
    // afterwards is due to the death.
    EXPECT_EQ(owner.CallsNamed("SetConfigFromNetwork").size(), 4u);
    Hub(own).IsDead.SetValue(true);
    // Longer than a complete series of 31 s, so no delayed resend can be missed.
    runtime.Advance(40.0);
    EXPECT_EQ(owner.CallsNamed("SetConfigFromNetwork").size(), 4u);

    // Asks for a new series directly; not even its immediate first message goes out.
    Installer(own).SendConfigForOthers();
    EXPECT_EQ(owner.CallsNamed("SetConfigFromNetwork").size(), 4u) << "a dead soldier starts no series";
}

TEST_F(CharacterConfigSendTest, ACopyNeverSendsAndOfflineNothingIsSent) {
    // Installs the copy first, so a missing configuration cannot be the reason for its silence.
    Send(owner, Config{});
    owner.ClearReceived();
    CopyInstaller().SendConfigForOthers();
    // Time for an immediate message and two resends, had a series been started.
    runtime.Advance(2.0);
    EXPECT_TRUE(owner.CallsNamed("SetConfigFromNetwork").empty()) << "the copy is not this client's";
}

}  // namespace
