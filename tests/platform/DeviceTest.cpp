/*
 * Checks what the platform layer derives about a device: its profile, its language, its packaging
 * descriptor and the size of its display area. The profile suite runs one set of assertions over a
 * table of profiles, and the other tests use small local tables or folders. Environment variables
 * are set through objects that live for a single loop pass, so the cases stay apart.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/DisplayArea.h"
#include "platform/Device.h"

namespace platform {
namespace {

struct ProfileCase {
    const char* name;
    int width, height;
    bool ios, android, windows;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the same
// namespace as ProfileCase.
void PrintTo(const ProfileCase& c, std::ostream* os) { *os << c.name; }

class DeviceProfileTest : public ::testing::TestWithParam<ProfileCase> {};

// The game tells platforms apart by these texts; each profile must take its own branch.
TEST_P(DeviceProfileTest, TakesItsPlatformBranchAndScreen) {
    const ProfileCase& c = GetParam();
    std::optional<DeviceInfo> d = deviceProfile(c.name);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->profile, c.name);
    EXPECT_EQ(d->screenWidth, c.width);
    EXPECT_EQ(d->screenHeight, c.height);
    // Both sides are booleans, so a false column demands that the text be absent. For desktop all
    // three texts must be missing.
    EXPECT_EQ(d->manufacturer.find("iOS") != std::string::npos, c.ios);
    EXPECT_EQ(d->manufacturer.find("Android") != std::string::npos, c.android);
    EXPECT_EQ(d->os.find("Windows") != std::string::npos, c.windows);
    EXPECT_FALSE(d->runtimeVersion.empty());
}

// The lambda's result becomes the last part of each test's name, so the profile names must be
// unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Profiles, DeviceProfileTest,
                         ::testing::Values(ProfileCase{"desktop", 640, 1120, false, false, false},
                                           ProfileCase{"android", 1080, 1920, false, true, false},
                                           ProfileCase{"ios", 1125, 2436, true, false, false},
                                           ProfileCase{"ipad", 1536, 2048, true, false, false},
                                           ProfileCase{"windows", 640, 1120, false, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DeviceTest, UnknownProfilesAreRefusedAndNamesListed) {
    EXPECT_FALSE(deviceProfile("amiga"));
    EXPECT_FALSE(makeDevice("amiga", "ja", "."));
    EXPECT_EQ(deviceProfileNames(), (std::vector<std::string>{"desktop", "android", "ios", "ipad", "windows"}));
}

TEST(DeviceTest, LanguageComesFromTheLocaleInOrderOfPrecedence) {
    struct Case {
        const char *all, *messages, *lang, *expected;
    };
    // LC_ALL wins over LC_MESSAGES, which wins over LANG. The region is dropped for ja, en, fr and
    // de but kept for Chinese, so zh_CN.UTF-8 gives zh-CN.
    for (Case c : {Case{nullptr, nullptr, "ja_JP.UTF-8", "ja"}, Case{nullptr, "en_GB.UTF-8", "ja_JP.UTF-8", "en"},
                   Case{"fr_FR@euro", "en_GB", "ja_JP", "fr"}, Case{nullptr, nullptr, "zh_CN.UTF-8", "zh-CN"},
                   Case{nullptr, nullptr, "C", "en"}, Case{nullptr, nullptr, "POSIX", "en"},
                   Case{nullptr, nullptr, nullptr, "en"}, Case{"", "", "de_DE", "de"}}) {
        platform_test::ScopedEnv all("LC_ALL", c.all), messages("LC_MESSAGES", c.messages), lang("LANG", c.lang);
        EXPECT_EQ(environmentLanguage(), c.expected) << (c.lang ? c.lang : "(no LANG)");
    }
}

TEST(DeviceTest, TheDescriptorIsTheInstalledApplicationXml) {
    TempDir dir;
    EXPECT_EQ(readPackagingDescriptor(dir.path()), "");
    writeFile(dir / "application.xml", "<application><string>development</string></application>");
    std::optional<DeviceInfo> d = makeDevice("ios", "en", dir.path());
    ASSERT_TRUE(d);
    EXPECT_EQ(d->language, "en");
    EXPECT_EQ(d->packagingDescriptor, "<application><string>development</string></application>");
}

TEST(DeviceTest, TheShippedDescriptorNamesTheNotificationEnvironment) {
    std::string text = readPackagingDescriptor(KABEMI_SOURCE_DIR "/assets");
    EXPECT_NE(text.find("<string>production</string>"), std::string::npos);
}

TEST(DisplayAreaTest, FollowsTheScreensShape) {
    struct Case {
        int w, h, displayW, displayH;
    };
    // Width is held at 640 for screens narrower than 640:1120, and fractions are dropped: 640 *
    // 1920 / 1080 = 1137.8 gives 1137. A wider screen holds the height instead: 1120 * 1536 / 2048
    // = 840. A screen of 0 x 0 falls back to 640 x 1120.
    for (Case c : {Case{1080, 1920, 640, 1137}, Case{1125, 2436, 640, 1385}, Case{1536, 2048, 840, 1120},
                   Case{640, 1120, 640, 1120}, Case{540, 960, 640, 1137}, Case{0, 0, 640, 1120}}) {
        DisplayArea a = DisplayArea::forScreen(c.w, c.h);
        EXPECT_EQ(a.width, c.displayW) << c.w << "x" << c.h;
        EXPECT_EQ(a.height, c.displayH) << c.w << "x" << c.h;
    }
}

}  // namespace
}  // namespace platform
