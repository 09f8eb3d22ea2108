/*
 * Checks how sprite names are built from a fraction, an id and a level, and how a sprite is put on
 * an Image by its path. The name tests call static functions and need no runtime, while the
 * loading tests use a fixture that registers sprites in Resources. A load asks Resources for the
 * path and assigns the result, unless the image already shows a sprite whose name equals that
 * path.
 */
#include "game/foundation/SpriteLoader.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/SteppedRuntime.h"
#include "engine/ui/Image.h"

namespace {

using engine::LogLevel;
using engine::Resources;
using Script::Enums::Fraction;
using Script::Utils::SpriteLoader;

TEST(SpriteLoaderTest, FixedNames) {
    EXPECT_EQ(SpriteLoader::GetCoinSprite(), "RewardCoins");
    EXPECT_EQ(SpriteLoader::GetPointSprite(), "DailyReward_Talent");
    EXPECT_EQ(SpriteLoader::GetQuestBattleSprite(), "Quest_Battle");
    EXPECT_EQ(SpriteLoader::GetQuestDamageSprite(), "Quest_Damage");
    EXPECT_EQ(SpriteLoader::GetQuestFragsSprite(), "Quest_Frags");
}

TEST(SpriteLoaderTest, PrefixOfEachFractionAndNoneForOtherValues) {
    EXPECT_EQ(SpriteLoader::GetSpritePrefixByFraction(Fraction::Germany), "G");
    EXPECT_EQ(SpriteLoader::GetSpritePrefixByFraction(Fraction::Usa), "USA");
    EXPECT_EQ(SpriteLoader::GetSpritePrefixByFraction(Fraction::Ussr), "USSR");
    EXPECT_EQ(SpriteLoader::GetSpritePrefixByFraction(Fraction::England), "England");
    // The casts produce values that have no prefix. Both path functions throw the same exception
    // type, so such a fraction never yields a partial path.
    EXPECT_THROW(SpriteLoader::GetSpritePrefixByFraction(static_cast<Fraction>(4)), std::out_of_range);
    EXPECT_THROW(SpriteLoader::GetSpritePrefixByFraction(static_cast<Fraction>(-1)), std::out_of_range);
    EXPECT_THROW(SpriteLoader::GetCharacterSpritePath(static_cast<Fraction>(4), 1), std::out_of_range);
    EXPECT_THROW(SpriteLoader::GetCharacterSpritePathByLevel(static_cast<Fraction>(4), 1, 1),
                 std::out_of_range);
}

// An id up to the level gives _N, exactly one above it _Unused, and anything higher _Lock: at
// level 5 these are ids 5, 6 and 7. The rows with int limits rule out plain int arithmetic such as
// level + 1 or id - level, which would overflow there.
TEST(SpriteLoaderTest, PostfixByIdAgainstLevel) {
    const struct {
        int id;
        int level;
        const char* postfix;
    } cases[] = {
        {5, 5, "_N"},
        {1, 5, "_N"},
        {6, 5, "_Unused"},
        {7, 5, "_Lock"},
        {28, 1, "_Lock"},
        {1, 0, "_Unused"},
        {0, 0, "_N"},
        {std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), "_N"},
        {std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), "_Lock"},
        {std::numeric_limits<int>::max(), std::numeric_limits<int>::max() - 1, "_Unused"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SpriteLoader::GetSpritePostfix(c.id, c.level), c.postfix)
            << c.id << " at level " << c.level;
    }
}

TEST(SpriteLoaderTest, CharacterPaths) {
    // A path is folder, slash, prefix, id and postfix. Folder and prefix can differ, as in
    // Usa/USA6_Unused.
    EXPECT_EQ(SpriteLoader::GetCharacterSpritePathByLevel(Fraction::Germany, 5, 5), "Germany/G5_N");
    EXPECT_EQ(SpriteLoader::GetCharacterSpritePathByLevel(Fraction::Usa, 6, 5), "Usa/USA6_Unused");
    EXPECT_EQ(SpriteLoader::GetCharacterSpritePathByLevel(Fraction::Ussr, 7, 5), "Ussr/USSR7_Lock");
    EXPECT_EQ(SpriteLoader::GetCharacterSpritePathByLevel(Fraction::England, 27, 30), "England/England27_N");
    // Without a level the postfix is _N for any of these ids.
    EXPECT_EQ(SpriteLoader::GetCharacterSpritePath(Fraction::Germany, 0), "Germany/G0_N");
    EXPECT_EQ(SpriteLoader::GetCharacterSpritePath(Fraction::England, 12), "England/England12_N");
}

class LoadSpriteTest : public ::testing::Test {
  protected:
    void SetUp() override {
        _image = &engine::GameObject::CreateUi("Icon").AddComponent<engine::ui::Image>();
    }
    // Registered sprites are static state and would otherwise remain visible to the next test.
    void TearDown() override { Resources::Clear(); }

    engine::testing::SteppedRuntime _runtime;
    engine::testing::LogCapture _log;
    engine::ui::Image* _image = nullptr;
};

TEST_F(LoadSpriteTest, AssignsTheSpriteAndKeepsOneAlreadyShown) {
    Resources::RegisterSprite("RewardCoins");
    SpriteLoader::LoadSprite(*_image, "RewardCoins");
    // Holding this pointer keeps the first sprite alive, so its address cannot be reused and the
    // later pointer comparisons stay meaningful.
    const std::shared_ptr<const engine::Sprite> first = _image->GetSprite();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name, "RewardCoins");

    // A new sprite under the same path: an image already showing that name does not reload.
    Resources::RegisterSprite("RewardCoins");
    // Proves that registering again produced a different object; without that, finding the old one
    // on the image would show nothing.
    ASSERT_NE(Resources::LoadSprite("RewardCoins"), first);
    SpriteLoader::LoadSprite(*_image, "RewardCoins");

    EXPECT_EQ(_image->GetSprite(), first);
    EXPECT_TRUE(_log.Lines().empty());
}

// The sprite is named after the last part of its path, so the name G5_N never equals Germany/G5_N
// and the check for an already shown sprite does not stop the reload.
TEST_F(LoadSpriteTest, PathWithFoldersIsLoadedOnEveryCall) {
    Resources::RegisterSprite("Germany/G5_N");
    SpriteLoader::LoadSprite(*_image, "Germany/G5_N");
    const std::shared_ptr<const engine::Sprite> first = _image->GetSprite();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name, "G5_N");

    Resources::RegisterSprite("Germany/G5_N");
    SpriteLoader::LoadSprite(*_image, "Germany/G5_N");

    EXPECT_NE(_image->GetSprite(), first);
    EXPECT_EQ(_image->GetSprite(), Resources::LoadSprite("Germany/G5_N"));
}

// The image gets a real sprite first, so the null afterwards shows that a failed load clears it
// rather than leaving the old picture.
TEST_F(LoadSpriteTest, MissingSpriteLogsAndClearsTheImage) {
    Resources::RegisterSprite("Quest_Battle");
    SpriteLoader::LoadSprite(*_image, "Quest_Battle");
    ASSERT_NE(_image->GetSprite(), nullptr);

    SpriteLoader::LoadSprite(*_image, "Quest_Nothing");

    EXPECT_EQ(_image->GetSprite(), nullptr);
    EXPECT_EQ(_log.Count(LogLevel::Error, "[SpriteLoaderExtensions] Can't load sprite Quest_Nothing."), 1);
    EXPECT_EQ(_log.Lines().size(), 1u);
}

TEST_F(LoadSpriteTest, SwitchesToAnotherSprite) {
    Resources::RegisterSprite("Quest_Frags");
    Resources::RegisterSprite("Quest_Damage");
    SpriteLoader::LoadSprite(*_image, "Quest_Frags");
    SpriteLoader::LoadSprite(*_image, "Quest_Damage");

    ASSERT_NE(_image->GetSprite(), nullptr);
    EXPECT_EQ(_image->SpriteName(), "Quest_Damage");
}

}  // namespace
