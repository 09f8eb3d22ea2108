/*
 * Checks how renderers handle visibility, materials and bones inside a stepped runtime. The
 * fixture gives its tests a runtime and one shared material, and a helper builds objects that draw
 * with that material. The central distinction is between reading the shared material, which hands
 * back the object that was assigned, and asking for the renderer's own, which swaps in a private
 * copy on first use. Destruction is deferred, so a test that destroys something must step a frame
 * before looking at the result.
 */
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/SteppedRuntime.h"

namespace engine {
namespace {

class RendererTest : public ::testing::Test {
  protected:
    // Props made here point at the same wood object, not at copies, so a write through wood shows
    // in them until a renderer makes its own instance.
    MeshRenderer& Prop(const char* name) {
        auto& renderer = GameObject::Create(name).AddComponent<MeshRenderer>();
        renderer.SetSharedMaterial(wood);
        return renderer;
    }

    // Declared before wood, so it is built first and destroyed last. GoogleTest makes a new
    // fixture per test, so neither member carries over.
    testing::SteppedRuntime runtime;
    std::shared_ptr<Material> wood = Material::Create("Wood");
};

TEST_F(RendererTest, VisibleWhileEnabledOnAnActiveObject) {
    MeshRenderer& barrel = Prop("Barrel");
    EXPECT_TRUE(barrel.IsVisible());

    barrel.SetEnabled(false);
    EXPECT_FALSE(barrel.IsVisible());
    barrel.SetEnabled(true);
    // Re-enabling first isolates the cause: the renderer is hidden by its inactive object alone,
    // and its own flag stays true.
    barrel.GetGameObject().SetActive(false);
    EXPECT_FALSE(barrel.IsVisible());
    EXPECT_TRUE(barrel.Enabled());
}

TEST_F(RendererTest, AnInstanceTakesTheWritesTheSharedMaterialAndOtherRenderersKeepTheirs) {
    MeshRenderer& a = Prop("A");
    MeshRenderer& b = Prop("B");
    // Written before the instance exists, so the 0.5 written later has a differing shared value to
    // be compared with.
    wood->SetFloat("_OutlineWidth", 0.2f);

    // The first call copies wood and puts the copy in the renderer's slot, which is why the shared
    // getter returns the copy afterwards.
    const auto own = a.GetMaterial();
    own->SetFloat("_OutlineWidth", 0.5f);

    EXPECT_EQ(own->Name(), "Wood (Instance)");
    EXPECT_EQ(a.GetMaterial(), own) << "the instance is made once";
    EXPECT_EQ(a.SharedMaterial(), own) << "from then on the renderer shares its own instance";
    EXPECT_FLOAT_EQ(own->GetFloat("_OutlineWidth"), 0.5f);
    EXPECT_FLOAT_EQ(wood->GetFloat("_OutlineWidth"), 0.2f);
    EXPECT_EQ(b.SharedMaterial(), wood);
    EXPECT_FLOAT_EQ(b.SharedMaterial()->GetFloat("_OutlineWidth"), 0.2f);
}

TEST_F(RendererTest, EveryMaterialOfEveryRendererBelowAnObjectCanBeSet) {
    // Four sub-meshes over two renderers; one child inactive, as parts not worn are.
    GameObject& soldier = GameObject::Create("Soldier");
    auto& body = GameObject::Create("Body", &soldier.GetTransform()).AddComponent<SkinnedMeshRenderer>();
    body.SetSharedMaterials({Material::Create("Cloth"), Material::Create("Skin")});
    GameObject& helmet = GameObject::Create("Helmet", &soldier.GetTransform());
    helmet.AddComponent<MeshRenderer>().SetSharedMaterials({wood, Material::Create("Metal")});
    helmet.SetActive(false);

    int set = 0;
    // Passing true brings in inactive children. Without the helmet's two materials the count would
    // be 2, not 4.
    for (Renderer* renderer : soldier.GetComponentsInChildren<Renderer>(true)) {
        // Asking for the renderer's own materials makes an instance per slot, so the write below
        // lands on a copy of wood.
        for (const auto& material : renderer->GetMaterials()) {
            material->SetFloat("_OutlineWidth", 0.03f);
            ++set;
        }
    }

    EXPECT_EQ(set, 4);
    // Reads back through the shared getter, which now returns the instances made in the first
    // pass.
    for (Renderer* renderer : soldier.GetComponentsInChildren<Renderer>(true)) {
        for (const auto& material : renderer->SharedMaterials()) {
            EXPECT_FLOAT_EQ(material->GetFloat("_OutlineWidth"), 0.03f) << material->Name();
        }
    }
    EXPECT_FALSE(wood->HasProperty("_OutlineWidth")) << "the shared material is left alone";
}

TEST_F(RendererTest, SwappingTheMaterialUsesTheGivenOneAsItIs) {
    MeshRenderer& barrel = Prop("Barrel");
    const auto burnt = Material::Create("Burnt");

    barrel.SetMaterial(burnt);

    EXPECT_EQ(barrel.MaterialName(), "Burnt");
    EXPECT_EQ(barrel.GetMaterial(), burnt) << "a material set as the renderer's own is not copied again";
}

TEST_F(RendererTest, MaterialPropertiesReadDefaultsWhenAbsent) {
    EXPECT_FALSE(wood->HasProperty("_Glow"));
    EXPECT_FLOAT_EQ(wood->GetFloat("_Glow"), 0.f);
    // White is the fallback for this colour before anything sets it, while an absent float reads
    // as 0.
    EXPECT_EQ(wood->GetColor("_Color"), Color::White());
    wood->SetColor("_Color", Color{1.f, 0.f, 0.f, 1.f});
    EXPECT_TRUE(wood->HasProperty("_Color"));
    EXPECT_EQ(wood->GetColor("_Color"), (Color{1.f, 0.f, 0.f, 1.f}));
}

TEST_F(RendererTest, ARendererWithoutMaterialsAnswersNull) {
    auto& empty = GameObject::Create("Empty").AddComponent<MeshRenderer>();
    EXPECT_EQ(empty.GetMaterial(), nullptr);
    EXPECT_TRUE(empty.GetMaterials().empty());
    EXPECT_EQ(empty.MaterialName(), "");

    // Must exist before the null slot is assigned, or the message would be missed.
    testing::LogCapture log;
    empty.SetSharedMaterials({nullptr});
    EXPECT_EQ(empty.GetMaterial(), nullptr);
    EXPECT_TRUE(log.Contains("empty material slot 0"));
}

TEST_F(RendererTest, ASkinnedPartTakesTheWearersBonesAndLosesADestroyedOne) {
    GameObject& soldier = GameObject::Create("Soldier");
    GameObject& hips = GameObject::Create("Hips", &soldier.GetTransform());
    GameObject& spine = GameObject::Create("Spine", &hips.GetTransform());
    GameObject& head = GameObject::Create("Head", &spine.GetTransform());
    auto& legs = GameObject::Create("Legs", &soldier.GetTransform()).AddComponent<SkinnedMeshRenderer>();

    legs.SetRootBone(&hips.GetTransform());
    // Order matters, since bones are addressed by index: 0 is hips, 1 spine, 2 head.
    legs.SetBones({&hips.GetTransform(), &spine.GetTransform(), &head.GetTransform()});

    EXPECT_EQ(legs.RootBone(), &hips.GetTransform());
    ASSERT_EQ(legs.BoneCount(), 3);
    EXPECT_EQ(legs.Bones()[1]->GetGameObject().Name(), "Spine");

    // Only marks the head for destruction; the frame stepped next carries it out. Its slot then
    // reads null instead of being removed, so indices 0 and 1 still mean the same bones.
    Objects::Destroy(head);
    runtime.StepFrames(1);
    const auto bones = legs.Bones();
    ASSERT_EQ(bones.size(), 3U) << "the binding keeps its order";
    EXPECT_EQ(bones[2], nullptr);
    EXPECT_EQ(bones[0], &hips.GetTransform());
}

}  // namespace
}  // namespace engine
