// The name change through the nickname screen against the real game-backend.

#include <string>
#include <vector>

#include "backend/rules/Economy.h"
#include "tests/game/hangar/HangarSceneTest.h"

namespace {

using backend::rules::Economy;
using Script::Content::HangarNicknamePath;
using Script::Utils::ProjectPrefsV2;

// Drives the nickname window by clicks and typed text, then compares what it shows with the name
// and balances the server holds. Every test opens the hangar and then the window, because the
// window is reached through a main menu button. Tests of the paid change make the free one first
// and wait for the main menu before they open the window again.
class NicknameScreenTest : public hangar_testing::HangarSceneTest {
  protected:
    void OpenNickname() {
        Click(MainMenu("ButtonNickname"));
        ASSERT_TRUE(Shown(HangarNicknamePath));
    }
    // Empties the field and types `text`, as a player does.
    void Enter(const std::string& text) {
        const std::string field = Path(HangarNicknamePath, "InputField");
        // One backspace goes in for each byte already in the field: "Buyer_1" takes seven before
        // the new text. The count matches the characters only while the names are ASCII.
        _ui.Type(field, std::string(Text(field).size(), '\b') + text);
    }
    std::string Error() const {
        const std::string label = Path(HangarNicknamePath, "LabelError");
        // A hidden label counts as no error, so text left in it from an earlier refusal is not
        // read.
        return Shown(label) ? Text(label) : std::string();
    }
    std::string ServerName() const { return Query("SELECT name FROM profile WHERE id = $profile"); }
};

TEST_F(NicknameScreenTest, TypedLettersTurnUpperCaseAndTheCheckedErrorsSendNothing) {
    OpenHangar();
    OpenNickname();
    EXPECT_EQ(Text(Path(HangarNicknamePath, "InputField")), "Buyer_1");
    EXPECT_EQ(Text(Path(HangarNicknamePath, "LabelMessage")), L("enter_nickname"));
    EXPECT_EQ(Text(Path(HangarNicknamePath, "ButtonChange/Text")), L("make_change"));
    EXPECT_FALSE(Shown(Path(HangarNicknamePath, "ButtonChange/Coin"))) << "the first change is free";

    Enter("ab");
    EXPECT_EQ(Text(Path(HangarNicknamePath, "InputField")), "AB");

    struct Case {
        const char* typed;
        const char* error;
    };
    const std::vector<std::string> rows = ServerRows();
    // "ab" is too short yet shows the taken text, "buyer_1" differs from the current name only in
    // case, and "thirteen_char" has 13 characters.
    for (const Case& c : {Case{"ab", "nickname_taken"}, Case{"buyer_1", "nickname_taken"},
                          Case{"thirteen_char", "name_too_long"}}) {
        SCOPED_TRACE(c.typed);
        Enter(c.typed);
        Click(Path(HangarNicknamePath, "ButtonChange"));
        PumpFor(0.2);
        EXPECT_EQ(Error(), L(c.error));
        EXPECT_TRUE(Shown(HangarNicknamePath));
    }
    EXPECT_EQ(ServerRows(), rows) << "a refused name reached the server";
}

TEST_F(NicknameScreenTest, TheFirstChangeIsFreeAndTheNextCostsAThousand) {
    OpenHangar();
    const int32_t soft = ServerBalances()[0];
    OpenNickname();
    Enter("recruit");
    // The wait watches the database, which can change before the screen has handled the answer, so
    // the return to the main menu is awaited separately.
    ClickUntil(Path(HangarNicknamePath, "ButtonChange"), [&] { return ServerName() == "RECRUIT"; });
    ASSERT_TRUE(PumpUntil([&] { return InMainMenu(); }));
    EXPECT_FALSE(Shown(HangarNicknamePath));
    EXPECT_EQ(ServerBalances()[0], soft);
    EXPECT_EQ(Text(Path(Script::Content::HangarHeaderPath, "Name")), "RECRUIT");

    OpenNickname();
    EXPECT_EQ(Text(Path(HangarNicknamePath, "ButtonChange/Text")), "1000");
    EXPECT_TRUE(Shown(Path(HangarNicknamePath, "ButtonChange/Coin")));
    Enter("veteran");
    ClickUntil(Path(HangarNicknamePath, "ButtonChange"), [&] { return ServerName() == "VETERAN"; });
    EXPECT_EQ(ServerBalances()[0], soft - Economy::NameChangePrice);
    // The local wallet follows the server with a delay; comparing the two states before it catches
    // up could fail.
    ASSERT_TRUE(
        PumpUntil([&] { return ProjectPrefsV2::Wallet::SoftCurrency() == soft - Economy::NameChangePrice; }));
    EXPECT_EQ(MirrorState(), ServerState());
}

TEST_F(NicknameScreenTest, APaidChangeWithoutTheMoneyIsRefusedHere) {
    OpenHangar();
    OpenNickname();
    Enter("recruit");
    ClickUntil(Path(HangarNicknamePath, "ButtonChange"), [&] { return ServerName() == "RECRUIT"; });
    ASSERT_TRUE(PumpUntil([&] { return InMainMenu(); }));

    // The balance the mirror shows is what the screen checks.
    ProjectPrefsV2::Wallet::SetSoftCurrency(Economy::NameChangePrice - 1);
    // The mirror is now one coin short while the server's balance is untouched, so a refusal here
    // comes from the local check.
    OpenNickname();
    Enter("veteran");
    Click(Path(HangarNicknamePath, "ButtonChange"));
    PumpFor(0.5);
    EXPECT_EQ(Error(), L("not_enough_money"));
    EXPECT_EQ(ServerName(), "RECRUIT");
}

// The backend allows letters, digits and the underscore only.
TEST_F(NicknameScreenTest, ANameTheServerRefusesShowsTakenAndStays) {
    OpenHangar();
    OpenNickname();
    Enter("bad name!");
    Click(Path(HangarNicknamePath, "ButtonChange"));
    // This name passes the local checks, so the error appears only once the server has answered
    // and has to be waited for.
    ASSERT_TRUE(PumpUntil([&] { return !Error().empty(); }));
    EXPECT_EQ(Error(), L("nickname_taken"));
    EXPECT_TRUE(Shown(HangarNicknamePath));
    EXPECT_EQ(ServerName(), "Buyer_1");
}

}  // namespace
