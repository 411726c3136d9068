// The player profile in the real garage: the stored avatar and name on the card, the highlight in
// the panel's row, confirming a name, a stored avatar outside the row, and the back key.
#include <gtest/gtest.h>

#include <climits>

#include "content/MenuScene.h"
#include "engine/input/InputModule.h"
#include "engine/ui/InputField.h"
#include "profile/Profile.h"
#include "state/Keys.h"
#include "support/GameFixture.h"

namespace {

using namespace ks;

class ProfileInGarage : public test::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        MenuManager::FirstOpen = false;
        content::RegisterMenuScene(engine);
    }

    Profile& OpenProfile() {
        OpenMenu();
        Profile* profile = Find("Profile").GetComponent<Profile>();
        if (!profile) throw std::runtime_error("the garage has no profile");
        return *profile;
    }

    // The avatars each array shows, as a string of 0/1 per entry ("100000": only avatar 0).
    static std::string Shown(const std::vector<Ref<Image>>& images) {
        std::string shown;
        for (const Ref<Image>& image : images)
            shown += image && image->gameObject().activeInHierarchy() ? '1' : '0';
        return shown;
    }
    static std::string ShownSelf(const std::vector<Ref<Image>>& images) {
        std::string shown;
        for (const Ref<Image>& image : images) shown += image && image->gameObject().activeSelf() ? '1' : '0';
        return shown;
    }
    void Type(Profile& profile, const std::string& name) {
        profile.userName->GetComponent<InputField>()->SetText(name);
    }
};

TEST_F(ProfileInGarage, AFirstLaunchShowsAndHighlightsAvatarZeroWithNoName) {
    Profile& p = OpenProfile();
    ASSERT_GE(p.DisplayAvatarImage.size(), 6u);
    ASSERT_EQ(p.SelectAvatarImage.size(), p.DisplayAvatarImage.size());
    ASSERT_EQ(p.SelectedGlowAvatarImage.size(), p.DisplayAvatarImage.size());
    EXPECT_EQ(Shown(p.DisplayAvatarImage), "100000");  // the card on the main panel
    EXPECT_EQ(ShownSelf(p.SelectedGlowAvatarImage), "100000");
    EXPECT_EQ(ShownSelf(p.SelectAvatarImage), "011111");
    EXPECT_EQ(p.DisplayText->text, "");
    EXPECT_FALSE(keys::Has(keys::setavater));  // nothing stored until the player acts
}

TEST_F(ProfileInGarage, ChoosingAnAvatarHighlightsItAtOnceButTheCardWaitsForSave) {
    Profile& p = OpenProfile();
    Press(Find("Canvas/mainPanel/ProfileCard"));
    EXPECT_TRUE(Find("Canvas/profilePanel").activeInHierarchy());
    Press(Find("Canvas/profilePanel/Dialog/Avatars/SelectAvater4"));
    EXPECT_EQ(keys::Get(keys::setavater), 4);
    EXPECT_EQ(ShownSelf(p.SelectedGlowAvatarImage), "000010");
    EXPECT_EQ(ShownSelf(p.SelectAvatarImage), "111101");
    EXPECT_EQ(ShownSelf(p.DisplayAvatarImage), "100000");

    Type(p, "Valentina");
    Press(Find("Canvas/profilePanel/Dialog/ChooseBtn_pressed"));
    EXPECT_EQ(ShownSelf(p.DisplayAvatarImage), "000010");
    EXPECT_EQ(p.DisplayText->text, "Valentina");
    EXPECT_EQ(p.PlayerName, "Valentina");
    EXPECT_EQ(keys::Get(keys::username), "Valentina");
    EXPECT_EQ(keys::Get(keys::openusername_Panel), 1);

    // The next visit opens on the same choice, with the name in the field ready to edit.
    Profile& again = OpenProfile();
    EXPECT_EQ(ShownSelf(again.DisplayAvatarImage), "000010");
    EXPECT_EQ(ShownSelf(again.SelectedGlowAvatarImage), "000010");
    EXPECT_EQ(again.DisplayText->text, "Valentina");
    EXPECT_EQ(again.userName->GetComponent<InputField>()->text(), "Valentina");
    EXPECT_EQ(again.PlayerName, "");  // only a confirmation in this visit sets it
}

TEST_F(ProfileInGarage, EachConfirmationStoresTheTextAsTypedEvenWhenEmpty) {
    Profile& p = OpenProfile();
    for (const char* name : {"Rossi", "  Max  ", ""}) {
        Type(p, name);
        p.ChooseBtn_pressed();
        EXPECT_EQ(keys::Get(keys::username), name);
        EXPECT_EQ(p.DisplayText->text, name);
        EXPECT_EQ(keys::Get(keys::openusername_Panel), 1);
    }
    EXPECT_TRUE(keys::Has(keys::username));
}

TEST_F(ProfileInGarage, AStoredAvatarOutsideTheRowShowsAndHighlightsNone) {
    for (int stored : {-1, 6, INT_MAX, INT_MIN}) {
        SCOPED_TRACE(stored);
        keys::Set(keys::setavater, stored);
        Profile& p = OpenProfile();
        EXPECT_EQ(ShownSelf(p.DisplayAvatarImage), "000000");
        EXPECT_EQ(ShownSelf(p.SelectedGlowAvatarImage), "000000");
        EXPECT_EQ(ShownSelf(p.SelectAvatarImage), "111111");
        p.SelectAvater(stored);  // a caller passing it again changes nothing either
        EXPECT_EQ(ShownSelf(p.SelectedGlowAvatarImage), "000000");
    }
}

TEST_F(ProfileInGarage, ArraysOfDifferentLengthsAreWalkedWithoutReadingPastEither) {
    Profile& p = OpenProfile();
    p.SelectAvatarImage.resize(2);  // a scene configured with a short plain row
    p.DisplayAvatarImage.clear();
    p.SelectAvater(5);
    EXPECT_EQ(ShownSelf(p.SelectedGlowAvatarImage), "000001");
    p.ChooseBtn_pressed();
}

TEST_F(ProfileInGarage, TheBackKeyClosesTheOpenPanelAndLeavesTheGarageRunning) {
    auto& input = engine.AddModule<InputModule>();
    OpenProfile();
    Press(Find("Canvas/mainPanel/ProfileCard"));
    input.PressKey(KeyCode::Escape);
    engine.Step(kFrame);
    EXPECT_FALSE(Find("Canvas/profilePanel").activeSelf());
    EXPECT_FALSE(engine.quitRequested());
    EXPECT_TRUE(Find("Canvas/mainPanel").activeInHierarchy());
}

}  // namespace
