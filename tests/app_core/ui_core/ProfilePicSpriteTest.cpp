// The avatar: which picture it shows, its ring colours, the name cut and the money label.
#include <gtest/gtest.h>

#include "ToolkitTestSupport.h"
#include "app_core/ui_core/ProfilePicSprite.h"

using namespace uicoretest;

namespace {

class Avatar : public ToolkitTest {
protected:
    // The default picture number picks the placeholder: 2 gives profile_pic2.jpg, and -1 asks for
    // a random one. The avatar is added to the scene content, which keeps it alive and lets its
    // timer run.
    ProfilePicSprite* make(int defaultPicture = 2) {
        ProfilePicSprite* a = ProfilePicSprite::create("profile_pics/profilepic_bg.png", defaultPicture, false, 1.f);
        content()->addChild(a);
        return a;
    }
    // Gives null if the picture is not a WzSprite; the tests use the result directly.
    static WzSprite* pictureOf(ProfilePicSprite* a) { return dynamic_cast<WzSprite*>(a->getPicture()); }
};

// The sources are set from the lowest rank to the highest: bundled, Facebook, CDN, local path.
// Each one set takes over from the one before, while the lower ones are remembered for when it is
// cleared.
TEST_F(Avatar, PicturePathsBySourcePriority) {
    RecordingSource source;
    wzui::setPictureSource(&source);
    ProfilePicSprite* a = make();
    a->setBundledProfilePicID("7");
    EXPECT_EQ(a->currentPicturePath(), "profile_pics/profile_pic7.jpg");
    EXPECT_EQ(pictureOf(a)->getLoadState(), WzSprite::LOADED);
    a->setFacebookProfilePicID("42");
    EXPECT_EQ(a->currentPicturePath(), "facebook/42/picture?type=normal&redirect=false");
    a->setCdnProfilePicID("123");
    EXPECT_EQ(a->currentPicturePath(), "tolba_profilepic_cdn/123");
    // A missing download shows the packaged placeholder with the spinner, and is asked for.
    EXPECT_EQ(pictureOf(a)->getLoadState(), WzSprite::LOADING);
    EXPECT_EQ(pictureOf(a)->getPlaceholderPath(), "profile_pics/profile_pic2.jpg");
    EXPECT_NE(pictureOf(a)->getSpinner(), nullptr);
    EXPECT_EQ(source.asked.back(), "tolba_profilepic_cdn/123");
    a->setLocalPicPath("profile_pics/profile_pic5.jpg");
    EXPECT_EQ(a->currentPicturePath(), "profile_pics/profile_pic5.jpg");
    // An empty string clears a source. With the local path and the CDN id both gone, the Facebook
    // id set earlier counts again, without being set a second time.
    a->setLocalPicPath("");
    a->setCdnProfilePicID("");
    EXPECT_EQ(a->currentPicturePath(), "facebook/42/picture?type=normal&redirect=false");
}

TEST_F(Avatar, TheSameSourceTwiceRebuildsOnce) {
    ProfilePicSprite* a = make();
    a->setBundledProfilePicID("3");
    a->setBundledProfilePicID("3");
    // The second call with an unchanged id must not build the picture again.
    EXPECT_EQ(a->getRebuildCount(), 1);
}

TEST_F(Avatar, ARandomPlaceholderIsOneOfTheFirstNine) {
    ProfilePicSprite* a = make(-1);
    for (int i = 0; i < 20; ++i) {
        // A new id each time forces a rebuild and with it a new draw; repeating one id would keep
        // the first placeholder.
        a->setCdnProfilePicID("missing" + std::to_string(i));
        const std::string placeholder = pictureOf(a)->getPlaceholderPath();
        // Cuts off the common prefix and lets stoi stop at the dot:
        // "profile_pics/profile_pic7.jpg" leaves "7.jpg", which gives 7. The nine allowed numbers
        // are 0 to 8.
        const int n = std::stoi(placeholder.substr(std::string("profile_pics/profile_pic").size()));
        EXPECT_GE(n, 0);
        EXPECT_LE(n, 8);
    }
}

// The colour function is static and needs no toolkit, so this test does without the fixture.
TEST(AvatarRing, GoesFromGreenThroughYellowToRed) {
    struct Case {
        float percent;
        eng::Color3B colour;
    };
    // Up to 50 percent red rises while green stays full; from there green falls while red stays
    // full. At 25 red is half of 255, 127.5, cut down to 127, and at 75 green gets the same 127.
    for (const Case& c : {Case{0, {0, 255, 0}}, Case{25, {127, 255, 0}}, Case{50, {255, 255, 0}},
                          Case{75, {255, 127, 0}}, Case{100, {255, 0, 0}}}) {
        EXPECT_EQ(ProfilePicSprite::getColorForProgress(c.percent), c.colour) << c.percent;
    }
}

TEST_F(Avatar, TheTimerRingRunsAndStops) {
    ProfilePicSprite* a = make();
    a->startTimer(2.f);
    EXPECT_TRUE(a->m_isTimerRunning);
    run(1.f);
    // One second of a two-second timer is about half. The tolerance allows for the ring moving in
    // whole frames.
    EXPECT_NEAR(a->getTimerRing()->getPercentage(), 50.f, 2.f);
    // The colour is worked out from the percentage actually reached, not from 50, so a small frame
    // error cannot fail it.
    EXPECT_EQ(a->getTimerRing()->getColor(), ProfilePicSprite::getColorForProgress(a->getTimerRing()->getPercentage()));
    a->stopTimer();
    EXPECT_FALSE(a->m_isTimerRunning);
    EXPECT_FLOAT_EQ(a->getTimerRing()->getPercentage(), 0.f);
}

TEST_F(Avatar, NamesLongerThanFifteenBytesAreCut) {
    struct Case {
        std::string name;
        std::string shown;
    };
    // Twenty letters keep their first fifteen and gain three dots, so the shown text is 18 long.
    // Exactly fifteen is still shown whole.
    for (const Case& c :
         {Case{"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNO..."}, Case{"ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNO"}}) {
        ProfilePicSprite* a = make();
        a->setUserNameOrState(c.name);
        EXPECT_EQ(a->getNameLabel()->getString(), c.shown);
        a->setUserNameOrState("");  // an empty name keeps the last one
        // getUserName() returns the full name, not the shortened text on the label.
        EXPECT_EQ(a->getUserName(), c.name);
    }
}

TEST_F(Avatar, TheMoneyLabelChangesOnlyWithTheAmount) {
    ProfilePicSprite* a = make();
    a->setMoneyInHand(2500);
    const std::string shown = a->getMoneyLabel()->getString();
    EXPECT_FALSE(shown.empty());
    // Marks the label from outside: if the second call with the same amount wrote to it, the mark
    // would be lost.
    a->getMoneyLabel()->setString("touched");
    a->setMoneyInHand(2500);
    EXPECT_EQ(a->getMoneyLabel()->getString(), "touched");
}

TEST_F(Avatar, ValidPictureIds) {
    EXPECT_EQ(ProfilePicSprite::getValidProfilePicId("5"), "5");
    // Zero, a text that is no number and a large number. The replacement may be any id from 1 up
    // to the configured number of pictures, so a range is checked instead of a value.
    for (const char* bad : {"0", "abc", "99"}) {
        const int n = std::stoi(ProfilePicSprite::getValidProfilePicId(bad));
        EXPECT_GE(n, 1) << bad;
        EXPECT_LE(n, m_config->getNumberOfProfilePics()) << bad;
    }
}

}  // namespace
