/*
 * Joins the weapon catalogue with a local table of traits and registers one resource template for
 * each catalogue row that has a matching entry. The templates hold builder callbacks, so
 * registering creates no weapon objects; a callback fills the root object it is handed. It adds
 * child objects for the bullets, the muzzle flash and two sounds, then puts the weapon component
 * on the root and wires it to them. The table's prefab name links it all: it selects the catalogue
 * row and also forms the sound clip names.
 */
#include "game/content/Weapons.h"

#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/fx/ParticleSystem.h"
#include "game/battle/character/BulletsEvent.h"
#include "game/battle/character/CharacterWeapon.h"
#include "game/data/catalogue/WeaponStorage.h"

namespace Script::Content {

namespace {

using Enums::Weapons;

// What the catalogue does not say about a weapon: its kind, how it reloads and how it sounds.
struct WeaponLook {
    // Must equal the catalogue row's PrefabName exactly, letter case included. It also prefixes
    // the clips: "Kar98k" gives "Kar98k_Shot" and "Kar98k_Reload".
    std::string_view prefabName;
    Weapons type;
    bool reloadByMagazine;
    bool shootSoundAtStartFire;
    // Particles in one burst: the shotgun's 6 leave together on a single shot, within its cone
    // angle of 4.
    int bulletsPerShot;
    float spreadDegrees;
};

// Bolt-action rifles and the shotgun load round by round; the flamethrower roars while the trigger is
// held and sprays a cone.
constexpr WeaponLook Looks[] = {
    {"Bren", Weapons::Bren, true, false, 1, 1.f},
    {"BrowningM1919", Weapons::BrowningM1919, true, false, 1, 1.5f},
    {"DPM", Weapons::DPM, true, false, 1, 1.f},
    {"Gewehr_43", Weapons::Gewehr_43, true, false, 1, 0.f},
    {"Kar98k", Weapons::Kar98k, false, false, 1, 0.f},
    {"Lee_Enfield44", Weapons::Lee_Enfield44, false, false, 1, 0.f},
    {"M1Garand", Weapons::M1Garand, true, false, 1, 0.f},
    {"Mosin", Weapons::Mosin, false, false, 1, 0.f},
    {"MP40", Weapons::MP40, true, false, 1, 1.5f},
    {"Pattern_1914", Weapons::Pattern_1914, false, false, 1, 0.f},
    {"PPSh_40", Weapons::PPSh_40, true, false, 1, 2.f},
    {"Springfield", Weapons::Springfield, false, false, 1, 0.f},
    {"Sten", Weapons::Sten, true, false, 1, 2.f},
    {"Sturmgevehr_44", Weapons::Sturmgevehr_44, true, false, 1, 1.f},
    {"SVT_40", Weapons::SVT_40, true, false, 1, 0.f},
    {"Thompson", Weapons::Thompson, true, false, 1, 1.5f},
    {"Shotgun", Weapons::Shotgun, false, false, 6, 4.f},
    {"Flamethrower", Weapons::Flamethrower, true, true, 3, 6.f},
};

// Shared by bullets and muzzle flash. With play on awake off and a zero emission rate, particles
// come only from the burst at time 0 of a Play, so building a weapon fires nothing.
engine::ParticleSystem& AddBurstSystem(engine::GameObject& object, int count) {
    auto& system = object.AddComponent<engine::ParticleSystem>();
    system.SetPlayOnAwake(false);
    system.SetLoop(false);
    // Over within one step, so that every shot's Play starts a new burst.
    system.SetDuration(0.001f);
    system.SetRateOverTime(0.f);
    system.SetBursts({{0.f, count}});
    return system;
}

engine::AudioSource& AddSound(engine::GameObject& parent, const char* name, std::string clip) {
    engine::GameObject& object = engine::GameObject::Create(name, &parent.GetTransform());
    auto& source = object.AddComponent<engine::AudioSource>();
    source.SetPlayOnAwake(false);
    source.SetClip(engine::AudioClip::Make(std::move(clip), 0.3f));
    return source;
}

void BuildWeapon(engine::GameObject& root, const WeaponLook& look) {
    engine::GameObject& bulletObject = engine::GameObject::Create("Bullets", &root.GetTransform());
    engine::ParticleSystem& bullets = AddBurstSystem(bulletObject, look.bulletsPerShot);
    // Speed and lifetime together bound how far a bullet flies before it expires, so changing
    // either changes the weapon's reach.
    bullets.SetStartSpeed(BulletSpeed);
    bullets.SetStartLifetime(BulletLifetime);
    bullets.SetStartSize(0.05f);
    bullets.SetConeAngle(look.spreadDegrees);
    bullets.SetCollisionEnabled(true);
    bullets.SetTrailsEnabled(true);
    bulletObject.AddComponent<Characters::BulletsEvent>();

    engine::GameObject& muzzleObject = engine::GameObject::Create("Muzzle", &root.GetTransform());
    engine::ParticleSystem& muzzle = AddBurstSystem(muzzleObject, 1);
    // With no speed, the single flash particle stays where it appears until its short lifetime
    // ends.
    muzzle.SetStartSpeed(0.f);
    muzzle.SetStartLifetime(0.05f);

    // The weapon component wakes last, when its bullets and sounds exist.
    engine::AudioSource& shot = AddSound(root, "ShootSound", std::string(look.prefabName) + "_Shot");
    engine::AudioSource& reload = AddSound(root, "ReloadSound", std::string(look.prefabName) + "_Reload");
    shot.SetLoop(look.shootSoundAtStartFire);

    auto& weapon = root.AddComponent<Characters::CharacterWeapon>();
    weapon.weaponType = look.type;
    weapon.useReloadingSystem = true;
    weapon.reloadByMagazine = look.reloadByMagazine;
    // The opposite of the flag below, so each weapon has exactly one of the two sound modes; the
    // start-fire mode goes with the looping shot sound set above.
    weapon.shootSoundAtShoot = !look.shootSoundAtStartFire;
    weapon.shootSoundAtStartFire = look.shootSoundAtStartFire;
    weapon.bullets = bullets;
    weapon.muzzle = muzzle;
    weapon.shootSound = shot;
    weapon.reloadSound = reload;
}

}  // namespace

void RegisterWeapons() {
    for (const Storages::WeaponStorage::Weapon& row : Storages::WeaponStorage::Weapons()) {
        for (const WeaponLook& look : Looks) {
            // A row without an entry in the table is skipped silently and gets no template, so a
            // new weapon needs both.
            if (look.prefabName == row.PrefabName) {
                // The callback may run long after this loop; its reference stays valid because the
                // table has static storage.
                engine::Resources::RegisterTemplate(
                    WeaponsFolder + row.PrefabName,
                    [&look](engine::GameObject& root) { BuildWeapon(root, look); });
            }
        }
    }
}

}  // namespace Script::Content
