#include <gtest/gtest.h>

#include "lumivex/platform/ports/LoginItem.h"
#include "lumivex/platform/simulated/MemoryLoginItem.h"
#include "lumivex/platform/storage/FileSystem.h"
#include "lumivex/platform/storage/Logs.h"
#include "lumivex/platform/storage/UserDefaults.h"
#include "lumivex/platform/system/XdgAutostartLoginItem.h"
#include "lumivex/platform/text/Localizer.h"
#include "lumivex/platform/text/Text.h"
#include "lumivex/present/settings/DataTab.h"
#include "lumivex/present/settings/GeneralTab.h"
#include "lumivex/present/settings/UpdateCheck.h"
#include "support/TestMemoryFileSystem.h"

namespace lumivex {
namespace {

TEST(LoginItemTest, ExecQuotingFollowsTheDesktopEntryRules) {
    struct Case {
        std::string argument;
        std::optional<std::string> quoted;
    };
    const Case cases[] = {
        {"/usr/bin/lumivex", "/usr/bin/lumivex"},
        {"--hidden", "--hidden"},
        {"/opt/My Apps/lumivex", "\"/opt/My Apps/lumivex\""},
        {"/opt/a\"b", "\"/opt/a\\\"b\""},
        {"/opt/$HOME/`x`", "\"/opt/\\$HOME/\\`x\\`\""},
        {"/opt/back\\slash", "\"/opt/back\\\\slash\""},
        {"/opt/100%", "/opt/100%%"},
        {"", "\"\""},
        {"/opt/new\nline", std::nullopt},
        {"/opt/caf\xC3\xA9/lumivex", "/opt/caf\xC3\xA9/lumivex"},  // UTF-8 is carried as it is
        {"/opt/caf\xE9/lumivex", std::nullopt},                    // Latin-1: no entry can hold it
        {"/opt/\xC3/lumivex", std::nullopt},                       // cut short
    };
    for (const auto& c : cases) {
        EXPECT_EQ(XdgAutostartLoginItem::quoteArgument(c.argument), c.quoted) << c.argument;
    }
    // The key's own escaping doubles the backslashes once more in the file.
    testing::TestMemoryFileSystem files;
    XdgAutostartLoginItem item(files, {"/opt/back\\slash/lumivex", "--hidden"});
    EXPECT_EQ(item.entry(),
              "[Desktop Entry]\nType=Application\nName=Lumivex\n"
              "Exec=\"/opt/back\\\\\\\\slash/lumivex\" --hidden\n"
              "X-GNOME-Autostart-enabled=true\n");
    EXPECT_EQ(XdgAutostartLoginItem(files, {"/bad\npath"}).entry(), std::nullopt);
}

TEST(LoginItemTest, AutostartFileRoundTripAndFailures) {
    testing::TestMemoryFileSystem files;
    XdgAutostartLoginItem item(files, {"/usr/bin/lumivex", "--hidden"});
    EXPECT_FALSE(item.enabled());
    EXPECT_EQ(item.registerItem(), std::nullopt);
    EXPECT_TRUE(item.enabled());
    EXPECT_EQ(files.mode(item.path()), 0644u);
    EXPECT_EQ(item.unregisterItem(), std::nullopt);
    EXPECT_FALSE(item.enabled());
    EXPECT_EQ(item.unregisterItem(), std::nullopt);  // nothing to remove

    // An entry hidden by the person counts as off.
    files.put(item.path(), "[Desktop Entry]\nExec=lumivex\nHidden=true\n");
    EXPECT_FALSE(item.enabled());

    CatalogLocalizer l;
    testing::TestMemoryFileSystem broken;
    broken.failures().createDirectories = true;
    XdgAutostartLoginItem unwritable(broken, {"/usr/bin/lumivex"});
    const auto message = setLoginItemEnabled(unwritable, true, l);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->rfind("The desktop refused the login item: ", 0), 0u) << *message;
    EXPECT_FALSE(unwritable.enabled());

    testing::TestMemoryFileSystem full;
    full.failures().rename = true;  // the atomic write cannot land
    XdgAutostartLoginItem noRename(full, {"/usr/bin/lumivex"});
    EXPECT_TRUE(setLoginItemEnabled(noRename, true, l));
    EXPECT_FALSE(noRename.enabled());
}

// A program whose path is not UTF-8 is refused with a reason, nothing is written, and the login
// item does not claim to be on; an entry already written that way (which the desktop skips)
// counts as off.
TEST(LoginItemTest, APathThatIsNotUtf8IsRefusedAndNeverReportedOn) {
    CatalogLocalizer l;
    testing::TestMemoryFileSystem files;
    XdgAutostartLoginItem item(files, {"/home/p/Programme/\xE9t\xE9/lumivex", "--hidden"});
    const auto refused = item.registerItem();
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->message.find("not UTF-8"), std::string::npos) << refused->message;
    EXPECT_NE(refused->message.find("\\xe9t\\xe9"), std::string::npos) << refused->message;
    EXPECT_FALSE(files.exists(item.path()));
    EXPECT_FALSE(item.enabled());
    const auto shown = setLoginItemEnabled(item, true, l);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(text::isValidUtf8(*shown));

    files.put(item.path(), "[Desktop Entry]\nType=Application\nExec=/opt/\xE9t\xE9/lumivex\n");
    EXPECT_FALSE(item.enabled());
}

TEST(LoginItemTest, SetEnabledReadsTheStateBack) {
    CatalogLocalizer l;
    MemoryLoginItem item;
    EXPECT_EQ(setLoginItemEnabled(item, false, l), std::nullopt);  // already off: nothing done
    EXPECT_EQ(item.changes, 0);
    EXPECT_EQ(setLoginItemEnabled(item, true, l), std::nullopt);
    EXPECT_TRUE(item.on);
    item.ignoresChanges = true;
    const auto kept = setLoginItemEnabled(item, false, l);
    ASSERT_TRUE(kept);
    EXPECT_NE(kept->find("still"), std::string::npos);
    item.ignoresChanges = false;
    item.unregisterFailure = Error{1, "Operation not permitted"};
    EXPECT_EQ(setLoginItemEnabled(item, false, l),
              "The desktop refused the login item: Operation not permitted");
    EXPECT_TRUE(item.on);
}

class GeneralTabTest : public ::testing::Test {
  protected:
    CatalogLocalizer l;
    MemoryLog log;
    MemoryDefaults defaults;
    MemoryLoginItem item;
    LumivexUpdater updater{{}, log, {}};
    double quiet = 0;
    int writes = 0;
    bool notch = false;
    GeneralTab tab{{item, defaults, updater, [this] { return quiet; },
                    [this](double s) {
                        quiet = s;
                        ++writes;
                    },
                    [this] { return notch; }},
                   l};
};

TEST_F(GeneralTabTest, LoginToggleFallsBackToTheRealState) {
    item.registerFailure = Error{1, "read-only"};
    tab.setLaunchAtLogin(true);
    EXPECT_FALSE(tab.launchAtLogin());
    EXPECT_EQ(tab.loginItemError(), "The desktop refused the login item: read-only");
    item.registerFailure.reset();
    tab.setLaunchAtLogin(true);
    EXPECT_TRUE(tab.launchAtLogin());
    EXPECT_EQ(tab.loginItemError(), std::nullopt);
    // Changed elsewhere while the window stayed open: the same state again changes nothing.
    item.on = false;
    tab.setLaunchAtLogin(false);
    EXPECT_FALSE(tab.launchAtLogin());
    EXPECT_EQ(item.changes, 2);
}

TEST_F(GeneralTabTest, SwitchesPickerAndUpdates) {
    EXPECT_TRUE(tab.showNotchChip());
    EXPECT_TRUE(tab.boundarySound());
    tab.setShowNotchChip(false);
    EXPECT_EQ(defaults.boolean("beta.showNotchChip"), false);
    EXPECT_TRUE(tab.chooseQuietSeconds(300));
    EXPECT_FALSE(tab.chooseQuietSeconds(300));
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(quiet, 300);
    ASSERT_EQ(tab.quietChoices().size(), 4u);
    EXPECT_EQ(tab.quietChoices()[2].title, "Wait 5 minutes");

    EXPECT_FALSE(tab.updatesToggleEnabled());
    EXPECT_FALSE(tab.automaticallyChecks());
    tab.setAutomaticallyChecks(true);
    EXPECT_FALSE(tab.automaticallyChecks());
    EXPECT_EQ(tab.updatesNote(),
              "Updates come with the package Lumivex was installed from, through your "
              "system\u2019s software updates.");
    EXPECT_EQ(tab.updatesNote().find("release"), std::string::npos);
    // No screen here has a notch: the chip switch is not offered, and the note says where the
    // countdown is.
    EXPECT_FALSE(tab.offersChip());
    EXPECT_EQ(tab.timerNote().rfind("The countdown shows in the status line on Home.", 0), 0u);
    notch = true;  // the simulated notch of a debug session
    EXPECT_TRUE(tab.offersChip());
    EXPECT_NE(tab.timerNote().find("on a screen without a notch"), std::string::npos);
}

TEST(UpdateCheckTest, OffReasonsAndLogLines) {
    using C = UpdateConfiguration;
    EXPECT_EQ(updaterOffReason(C{"", std::nullopt}),
              "no update feed; updates come with the package");
    EXPECT_EQ(updaterOffReason(C{"https://example.org/feed", ""}),
              "this build has an update feed but no LumivexUpdatePublicKey");
    EXPECT_EQ(updaterOffReason(C{"https://example.org/feed", "key"}), std::nullopt);

    MemoryLog log;
    LumivexUpdater off(C{}, log, [] { return std::make_unique<NullUpdater>(); });
    EXPECT_FALSE(off.on());
    EXPECT_FALSE(off.checkEnabled());
    LumivexUpdater on(C{"https://example.org/feed", "key"}, log,
                      [] { return std::make_unique<NullUpdater>(); });
    EXPECT_TRUE(on.on());
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "updater: off \u2014 no update feed; updates come with the package",
                               "updater: on \u2014 automatic checks off"}));
}

TEST(DataTabTest, ButtonsAndConfirmations) {
    CatalogLocalizer l;
    using D = DataTab::Deletion;
    std::vector<D> ran;
    DataTab tab({[&] { ran.push_back(D::history); }, [&] { ran.push_back(D::legacyHistory); },
                 [&] { ran.push_back(D::focuses); }, [&] { ran.push_back(D::rules); },
                 [&] { ran.push_back(D::declarations); }},
                l);
    DataTab::Inputs in;
    EXPECT_EQ(DataTab::buttons(in), (std::vector<D>{D::history, D::focuses, D::rules}));
    in.legacyHistoryPresent = in.legacyDeclarationsPresent = true;
    EXPECT_EQ(DataTab::buttons(in), (std::vector<D>{D::history, D::legacyHistory, D::focuses,
                                                    D::rules, D::declarations}));
    in.loadWarning = "load";
    EXPECT_EQ(DataTab::warning(in), "load");
    in.persistenceWarning = "disk";
    EXPECT_EQ(DataTab::warning(in), "disk");

    tab.request(D::rules);
    tab.cancel();
    tab.confirm();  // nothing pending any more
    EXPECT_TRUE(ran.empty());
    tab.request(D::history);
    EXPECT_EQ(tab.confirmation(D::history).confirmButton, "Delete intervention history");
    tab.confirm();
    EXPECT_EQ(ran, std::vector<D>{D::history});
    EXPECT_EQ(tab.pending(), std::nullopt);
    EXPECT_EQ(AboutTab::version(std::nullopt), "Beta");
    EXPECT_EQ(AboutTab::version("1.4"), "1.4");
}

}  // namespace
}  // namespace lumivex
