/*
 * Checks how explosions hurt soldiers and set off props, first as a bare damage function and then
 * in a running scene. Explosions come from a shared pool, and the results are read from hit
 * sounds, the props' state and the number of active or free explosions. Direct hits are counted
 * until a prop explodes, while a blast primes it at once and leaves it to go off later, so a chain
 * spreads in steps.
 */
#include <gtest/gtest.h>

#include "engine/render/MeshRenderer.h"
#include "tests/game/battle/CombatTestFixture.h"

namespace {

using combat_testing::CombatTest;
using Script::Weapons::ExplosibleObject;
using Script::Weapons::ExplosionController;

TEST(ExplosionDamageTest, DamageFallsWithDistanceAndIsTruncated) {
    struct Case {
        float distance;
        std::optional<int> damage;
    };
    // The values fit 1000 - 120 * distance, cut to a whole number: 5.004 gives 399.52 and so 399,
    // 8.33 gives 0.4 and so 0. Zero is still a result, whereas at 9, where the formula falls below
    // zero, there is no value.
    const Case cases[] = {
        {0.f, 1000}, {5.f, 400}, {5.004f, 399}, {8.25f, 10}, {8.33f, 0}, {9.f, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExplosionController::DamageValueAt(c.distance), c.damage) << c.distance;
    }
}

class ExplosionTest : public CombatTest {};

TEST_F(ExplosionTest, AnExplosionHitsACharacterInReachOnceAndTwoExplosionsHitTwice) {
    engine::GameObject& near = Soldier(Script::Content::AiPlayerTemplate, {0.f, 0.f, 0.f});
    // Inside the volume, but farther than any damage goes.
    engine::GameObject& far = Soldier(Script::Content::AiPlayerTemplate, {0.f, 0.f, 8.4f});
    Frames();

    ExplodeAt({0.f, 0.f, 0.f});
    Frames(10);
    EXPECT_EQ(HitSounds(near), 1);
    EXPECT_EQ(HitSounds(far), 0);

    // The first explosion is still active after 10 frames, so the pool has to hand out a second
    // one. The far soldier is not checked again, because this blast is only 7.4 units from him.
    ExplodeAt({0.f, 0.f, 1.f});
    Frames(10);
    EXPECT_EQ(HitSounds(near), 2);

    runtime.Advance(1.6);
    EXPECT_EQ(ActiveExplosions(), 0) << "each explosion goes back to its pool after 1.5 s";
    EXPECT_EQ(Explosions().FreeCount(), 2u);
}

TEST_F(ExplosionTest, APropIsPrimedOnItsSecondHitAndExplodesOnItsThird) {
    ExplosibleObject& prop = Prop({0.f, 0.5f, 20.f});
    engine::GameObject& shown = engine::GameObject::Create("Debris");
    shown.SetActive(false);
    prop.activateAfterExplosion.emplace_back(shown);
    auto& renderer = prop.GetGameObject().AddComponent<engine::MeshRenderer>();
    prop.renderer = &renderer;
    Frames();

    prop.HitObject(7, true);
    EXPECT_FALSE(prop.prepareExplosionParticles->ActiveSelf());
    prop.HitObject(7, true);
    EXPECT_TRUE(prop.prepareExplosionParticles->ActiveSelf());
    EXPECT_FALSE(prop.exploded);
    EXPECT_EQ(ActiveExplosions(), 0);

    // The third hit comes from another owner, to show that the prop and its explosion carry the
    // one who set it off, not the one who primed it.
    prop.HitObject(9, false);
    EXPECT_TRUE(prop.exploded);
    EXPECT_EQ(prop.OwnerViewId(), 9);
    EXPECT_EQ(ActiveExplosions(), 1);
    EXPECT_FALSE(prop.prepareExplosionParticles->ActiveSelf());
    EXPECT_TRUE(shown.ActiveSelf());
    EXPECT_FALSE(renderer.Enabled());
    EXPECT_FALSE(prop.primaryCollider->Enabled());
    const engine::Transform* explosion = Explosions().GetTransform().GetChild(0);
    EXPECT_EQ(explosion->Position(), prop.GetTransform().Position());
    EXPECT_EQ(explosion->GetGameObject().GetComponent<ExplosionController>()->OwnerViewId(), 9);

    prop.HitObject(9, false);
    EXPECT_EQ(prop.hitTimes, 3) << "hits after the explosion are ignored";
}

TEST_F(ExplosionTest, PropsSetEachOtherOffInAChainOneAfterAnother) {
    // 7 m apart: each explosion reaches only the next prop.
    ExplosibleObject& first = Prop({0.f, 0.5f, 30.f});
    ExplosibleObject& second = Prop({0.f, 0.5f, 37.f});
    ExplosibleObject& third = Prop({0.f, 0.5f, 44.f});
    Frames();

    // 3 units from the first prop and 10 from the second, so only the first is primed. The owner
    // is set before a frame runs, so the blast carries it when it hits.
    ExplodeAt({0.f, 0.5f, 27.f}).SetExplosionOwner(4, true);
    Frames(3);
    EXPECT_TRUE(first.prepareExplosionParticles->ActiveSelf());
    EXPECT_FALSE(second.prepareExplosionParticles->ActiveSelf());
    EXPECT_EQ(first.OwnerViewId(), 4);

    runtime.Advance(1.5);
    EXPECT_TRUE(first.exploded);
    EXPECT_FALSE(second.exploded);
    Frames(3);
    EXPECT_TRUE(second.prepareExplosionParticles->ActiveSelf());

    runtime.Advance(1.5);
    EXPECT_TRUE(second.exploded);
    EXPECT_FALSE(third.exploded);
    runtime.Advance(1.6);
    EXPECT_TRUE(third.exploded);
    EXPECT_EQ(third.OwnerViewId(), 4) << "the chain keeps the first owner";
}

TEST_F(ExplosionTest, APropWithNoExplosionLeftStillExplodes) {
    Explosions().SetMaxInstances(1);
    ASSERT_NE(Explosions().GetAndActive(), nullptr);  // the only explosion is busy
    ExplosibleObject& prop = Prop({0.f, 0.5f, 20.f});
    Frames();
    // Called directly, without the three hits. The prop must finish its own change of state
    // although the pool, limited to one, has nothing to give.
    prop.Explode();
    EXPECT_TRUE(prop.exploded);
    EXPECT_FALSE(prop.primaryCollider->Enabled());
}

}  // namespace
