#include <gtest/gtest.h>

#include "lumivex/platform/text/Localizer.h"
#include "lumivex/present/door/DoorCopy.h"

namespace lumivex {
namespace {

const Uuid kRule = *Uuid::parse("6B29FC40-CA47-1067-B31D-00DD010662DA");

TEST(DoorCopyTest, HeadlineAndReasonLine) {
    CatalogLocalizer localizer;
    struct Case {
        InterventionTarget target;
        std::optional<std::string> ruleName;
        DadiReason reason;
        const char* headline;
        const char* reasonLine;
    };
    const Case cases[] = {
        {"Social Media", std::nullopt, DadiReason::firstContact(), "Social Media",
         "You flagged this."},
        {"Social Media", std::nullopt, DadiReason::recentContact(4), "Back again?",
         "You were here 4 minutes ago."},
        {"Social Media", std::nullopt, DadiReason::recentContact(0), "Back again?",
         "You were just here."},
        {"Social Media", std::nullopt, DadiReason::recentContact(1), "Back again?",
         "You were here 1 minute ago."},
        {{"site:x", "Blocked site", kRule},
         std::nullopt,
         DadiReason::firstContact(),
         "A site you flagged",
         "You flagged this."},
        {{"app:x", "Blocked app", kRule},
         std::nullopt,
         DadiReason::firstContact(),
         "An app you flagged",
         "You flagged this."},
        {{"site:x", "Blocked site", kRule},
         "Video site",
         DadiReason::firstContact(),
         "Video site",
         "You flagged this."},
    };
    for (const auto& c : cases) {
        const auto subject = DoorCopy::subject(c.target, c.ruleName, localizer);
        const auto copy = DoorCopy::cardCopy(c.reason, subject, localizer);
        EXPECT_EQ(copy.headline, c.headline) << c.target.rawValue;
        EXPECT_EQ(copy.reasonLine, c.reasonLine) << c.target.rawValue;
    }
}

TEST(DoorCopyTest, TheHoldsDoorOnAPageNeverOpenedSaysNoOneWasHere) {
    CatalogLocalizer localizer;
    // Within the minute it replaces "You were just here."; later returns and first contacts
    // keep the card's own line.
    EXPECT_EQ(DoorCopy::heldPageReasonLine(DadiReason::recentContact(0), "Social Media", localizer),
              "Social Media is on hold since you left it.");
    EXPECT_EQ(DoorCopy::heldPageReasonLine(DadiReason::recentContact(4), "Social Media", localizer),
              std::nullopt);
    EXPECT_EQ(DoorCopy::heldPageReasonLine(DadiReason::firstContact(), "Social Media", localizer),
              std::nullopt);
}

TEST(DoorCopyTest, LeaveDisclosureSaysWhatLeaveWillDo) {
    CatalogLocalizer localizer;
    using A = DoorCopy::LeaveAction;
    EXPECT_EQ(DoorCopy::holdMinutes(), 15);
    EXPECT_EQ(
        DoorCopy::leaveDisclosure("Social Media", std::nullopt, false, A::closesTab, localizer),
        "Leave closes this tab and holds Social Media for 15 minutes.");
    EXPECT_EQ(
        DoorCopy::leaveDisclosure("Games & Gaming", std::nullopt, false, A::hidesApp, localizer),
        "Leave hides this app and holds Games & Gaming for 15 minutes.");
    // Where no tab can be closed, Leave hides the one window the page is in, and the line names
    // the browser: "Firefox's window" would say all of them.
    EXPECT_EQ(DoorCopy::leaveDisclosure("Sports", std::nullopt, false, A::hidesWindow, localizer,
                                        "Firefox"),
              "Leave hides this Firefox window and holds Sports for 15 minutes.");
    EXPECT_EQ(DoorCopy::leaveDisclosure("Sports", std::nullopt, false, A::hidesWindow, localizer),
              "Leave hides this browser window and holds Sports for 15 minutes.");
    EXPECT_EQ(DoorCopy::leaveDisclosure("Sports", std::nullopt, false, A::hidesTabsUnknown,
                                        localizer, "Firefox"),
              "Leave can't count this window's tabs, so it hides the window and holds Sports for "
              "15 minutes.");
    EXPECT_EQ(DoorCopy::leaveDisclosure("Sports", std::nullopt, false, A::hidesLastTab, localizer,
                                        "Firefox"),
              "This is the window's last tab, so Leave hides that window and holds Sports for 15 "
              "minutes.");
    EXPECT_EQ(DoorCopy::leaveDisclosure("Social Media", 15, false, A::closesTab, localizer),
              "Social Media is held for 15 more minutes.");
    EXPECT_EQ(DoorCopy::leaveDisclosure("Social Media", 1, false, A::closesTab, localizer),
              "Social Media is held for 1 more minute.");
    EXPECT_EQ(
        DoorCopy::leaveDisclosure("Flagged site", std::nullopt, true, A::closesTab, localizer),
        "Once Lumivex is watching, Leave closes the tab and holds the site for 15 minutes.");
    // Where no browser takes commands, the practice door promises no closed tab.
    EXPECT_EQ(
        DoorCopy::leaveDisclosure("Flagged site", std::nullopt, true, A::hidesWindow, localizer),
        "Once Lumivex is watching, Leave hides the page's window and holds the site for 15 "
        "minutes. Browsers here can't be told to close a tab.");
    EXPECT_EQ(DoorCopy::leaveLabel(std::nullopt, localizer), "Leave it");
    EXPECT_EQ(DoorCopy::leaveLabel(3, localizer), "Okay");

    // Without the close-tab key, a page in a known browser, with or without its host, has the
    // window it is in hidden; an application or nothing known is hidden as an application.
    const TargetIdentity chromiumPage{1, "chromium", "Chromium", "video.example"};
    const TargetIdentity editor{2, "com.example.editor", "Editor", "video.example"};
    const TargetIdentity firefoxPage{3, "firefox-esr", "Firefox ESR", "video.example"};
    TargetIdentity firefoxNoHost = firefoxPage;
    firefoxNoHost.host.reset();
    EXPECT_EQ(DoorCopy::leaveActionFor(firefoxPage), A::hidesWindow);
    EXPECT_EQ(DoorCopy::leaveActionFor(chromiumPage), A::hidesWindow);
    EXPECT_EQ(DoorCopy::leaveActionFor(firefoxNoHost), A::hidesWindow);
    EXPECT_EQ(DoorCopy::leaveActionFor(editor), A::hidesApp);
    EXPECT_EQ(DoorCopy::leaveActionFor(std::nullopt), A::hidesApp);
    // Where the desktop can send a browser its close-tab key, Leave closes the tab of any
    // browser page, with or without its address; an application stays hidden.
    EXPECT_EQ(DoorCopy::leaveActionFor(firefoxPage, true), A::closesTab);
    EXPECT_EQ(DoorCopy::leaveActionFor(chromiumPage, true), A::closesTab);
    EXPECT_EQ(DoorCopy::leaveActionFor(firefoxNoHost, true), A::closesTab);
    EXPECT_EQ(DoorCopy::leaveActionFor(editor, true), A::hidesApp);
}

}  // namespace
}  // namespace lumivex
