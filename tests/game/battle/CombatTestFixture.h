#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/battle/character/CharacterHealth.h"
#include "game/battle/character/ExplosibleObject.h"
#include "game/battle/character/ExplosionController.h"
#include "game/battle/character/GrenadeController.h"
#include "game/battle/flow/ExplosionPool.h"
#include "game/battle/flow/GrenadePool.h"
#include "game/content/Combat.h"
#include "tests/game/battle/SoldierTestFixture.h"

namespace combat_testing {

// Soldiers on flat ground with the battle's pools placed, as on a map.
class CombatTest : public soldier_testing::SoldierTest {
  protected:
    CombatTest() {
        Script::Content::RegisterCombatTemplates();
        Ground();
        Script::Content::BuildBattlePools();
    }

    static Script::Pools::GrenadePool& Grenades() { return *Script::Pools::GrenadePool::instance; }
    static Script::Pools::ExplosionPool& Explosions() { return *Script::Pools::ExplosionPool::instance; }

    // Explosions started so far: each one plays its sound once when a grenade makes it.
    static int ExplosionSounds() {
        int plays = 0;
        const engine::Transform& pool = Explosions().GetTransform();
        for (int i = 0; i < pool.ChildCount(); ++i) {
            plays += pool.GetChild(i)->GetGameObject().GetComponent<engine::AudioSource>()->PlayCount();
        }
        return plays;
    }

    // Explosions active right now.
    static int ActiveExplosions() {
        int active = 0;
        const engine::Transform& pool = Explosions().GetTransform();
        for (int i = 0; i < pool.ChildCount(); ++i) {
            active += pool.GetChild(i)->GetGameObject().ActiveSelf() ? 1 : 0;
        }
        return active;
    }

    static Script::Weapons::GrenadeController& GrenadeAt(int index) {
        return *Grenades()
                    .GetTransform()
                    .GetChild(index)
                    ->GetGameObject()
                    .GetComponent<Script::Weapons::GrenadeController>();
    }

    // An explosion from the pool at `position`, as a grenade makes it.
    static Script::Weapons::ExplosionController& ExplodeAt(engine::Vector3 position) {
        engine::Transform* explosion = Explosions().GetAndActive(position);
        EXPECT_NE(explosion, nullptr);
        return *explosion->GetGameObject().GetComponent<Script::Weapons::ExplosionController>();
    }

    // A 1 m crate tagged for explosions, with its collider as the one to switch off.
    static Script::Weapons::ExplosibleObject& Prop(engine::Vector3 position) {
        engine::GameObject& prop = engine::GameObject::Create("Barrel");
        prop.SetTag("Shootable");
        prop.GetTransform().SetPosition(position);
        auto& collider = prop.AddComponent<engine::BoxCollider>();
        auto& explosible = prop.AddComponent<Script::Weapons::ExplosibleObject>();
        explosible.primaryCollider = &collider;
        engine::GameObject& particles = engine::GameObject::Create("Prepare", &prop.GetTransform());
        particles.SetActive(false);
        explosible.prepareExplosionParticles = &particles;
        return explosible;
    }

    // A soldier whose hit sound is set, so that every hit it takes is counted.
    engine::GameObject& Soldier(const char* templatePath, engine::Vector3 position) {
        engine::GameObject& soldier = Spawn(templatePath, position);
        // As the character installer does at a spawn: damage counts only once health and armour are set.
        soldier.GetComponent<Script::Characters::CharacterHealth>()->Initialize();
        soldier.GetComponent<engine::AudioSource>()->SetClip(engine::AudioClip::Make("Hit", 0.2f));
        return soldier;
    }

    static int HitSounds(engine::GameObject& soldier) {
        return soldier.GetComponent<engine::AudioSource>()->PlayCount();
    }
};

}  // namespace combat_testing
