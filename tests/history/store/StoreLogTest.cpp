#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "StoreFixture.h"
#include "lumivex/history/BetaEventStore.h"
#include "support/TempFolder.h"

namespace lumivex::testing {
namespace {

const std::string kUnavailable =
    "Event history is unavailable. Core protection is still available.";
const std::string kNotSaved =
    "Event history could not be saved. Core protection is still available.";

TEST_F(StoreTest, FirstLaunchStartsEmptyAndTheFirstRecordCreatesThePrivateLog) {
    open();
    EXPECT_TRUE(store->events().empty());
    EXPECT_FALSE(loadWarning());
    EXPECT_FALSE(persistenceWarning());
    EXPECT_FALSE(fs.exists("/home/test/.local/share/lumivex"));
    EXPECT_EQ(store->eventLogPath(), logPath);

    record(BetaEventKind::guardArmedDay, EventScope::product());
    EXPECT_TRUE(fs.isDirectory("/home/test/.local/share/lumivex"));
    EXPECT_EQ(fs.mode(logPath), 0600u);
    EXPECT_EQ(
        logText(),
        "{\"at\":\"2027-01-15T08:00:00Z\",\"id\":\"00000000-0000-4000-8000-0000000003E8\","
        "\"kind\":\"guardArmedDay\",\"scope\":{\"kind\":\"product\"},\"source\":\"system\"}\n");
    EXPECT_FALSE(persistenceWarning());
}

TEST_F(StoreTest, ObserversHearBeforeTheEventsChange) {
    open();
    std::vector<std::size_t> sizesSeen;
    auto sub = store->onWillChange([&] { sizesSeen.push_back(store->events().size()); });
    record(BetaEventKind::quitCancelled);
    ASSERT_FALSE(sizesSeen.empty());
    EXPECT_EQ(sizesSeen.front(), 0u);
    EXPECT_EQ(store->events().size(), 1u);
}

TEST_F(StoreTest, LoadingDropsUnreadableAndObsoleteLinesCountsThemAndRewrites) {
    const std::string t = iso(now() - 3600);
    std::string good;
    for (int i = 1; i <= 5; ++i) good += line(t, "leftTarget", i);
    const std::string content =
        line(t, "leftTarget", 1) + "{\"at\": broken\n" + line(t, "leftTarget", 2) + "\n" +
        line(t, "observationRecorded", 9) + line(t, "leftTarget", 3) + "not json at all\n" +
        line(t, "leftTarget", 4) + line(t, "leftTarget", 5);
    fs.put(logPath, content, 0644);

    open();
    EXPECT_EQ(store->events().size(), 5u);
    EXPECT_EQ(loadWarning(), "3 unreadable beta history entries were removed.");
    EXPECT_FALSE(persistenceWarning());
    EXPECT_EQ(logText(), good);
    EXPECT_EQ(fs.mode(logPath), 0600u);
    EXPECT_TRUE(systemLog.lines().empty());  // the removal count goes to the view only

    open();  // a clean file loads without a warning
    EXPECT_EQ(store->events().size(), 5u);
    EXPECT_FALSE(loadWarning());
}

TEST_F(StoreTest, ObsoleteHistoryDeletedLinesAreDroppedToo) {
    fs.put(logPath, line(iso(now()), "historyDeleted", 1) + line(iso(now()), "quitPaused", 2));
    open();
    ASSERT_EQ(store->events().size(), 1u);
    EXPECT_EQ(store->events()[0].kind, BetaEventKind::quitPaused);
    EXPECT_EQ(loadWarning(), "1 unreadable beta history entries were removed.");
}

TEST_F(StoreTest, ATornLastLineCostsOnlyItselfAndTheNextAppendStartsOnAFreshLine) {
    const std::string t = iso(now() - 60);
    const std::string earlier = line(t, "leftTarget", 1) + line(t, "wrongCallReported", 2);
    fs.put(logPath, earlier + "{\"at\":\"" + t + "\",\"id\":\"00000000-0000-4000-8000-0000000");

    open();
    EXPECT_EQ(store->events().size(), 2u);
    EXPECT_EQ(loadWarning(), "1 unreadable beta history entries were removed.");
    EXPECT_EQ(logText(), earlier);

    record(BetaEventKind::quitPaused);
    open();
    EXPECT_EQ(store->events().size(), 3u);
    EXPECT_FALSE(loadWarning());
}

TEST_F(StoreTest, ACompleteLastLineWithoutItsLineFeedIsKeptAndTheFeedRestored) {
    const std::string t = iso(now() - 60);
    std::string lines = line(t, "leftTarget", 1) + line(t, "holdStarted", 2);
    fs.put(logPath, lines.substr(0, lines.size() - 1));

    open();
    EXPECT_EQ(store->events().size(), 2u);
    EXPECT_FALSE(loadWarning());
    EXPECT_EQ(logText(), lines);
}

TEST_F(StoreTest, AFailedAppendIsRepairedByTheNextWrite) {
    open();
    record(BetaEventKind::leftTarget);
    fs.failures().writeBudget = 20;  // the next append lands only partly: a torn line
    record(BetaEventKind::holdStarted);
    EXPECT_EQ(persistenceWarning(), kNotSaved);
    EXPECT_EQ(loadWarning(), kNotSaved);
    EXPECT_EQ(store->events().size(), 2u);
    EXPECT_EQ(aggregates().size(), 2u);  // counted though not on disk

    fs.failures().writeBudget.reset();
    record(BetaEventKind::holdEnded);
    const auto lines = logLines();
    ASSERT_EQ(lines.size(), 3u);
    for (const auto& l : lines) EXPECT_TRUE(parseEventLine(l)) << l;

    open();
    EXPECT_EQ(store->events().size(), 3u);
    EXPECT_FALSE(loadWarning());
}

TEST_F(StoreTest, AFolderInPlaceOfTheLogIsReportedAndLeftAlone) {
    fs.createDirectories(logPath, 0700);
    fs.put(logPath + "/keep", "x");
    open();
    EXPECT_EQ(persistenceWarning(), kUnavailable);
    EXPECT_EQ(loadWarning(), kUnavailable);
    EXPECT_EQ(systemLog.lines(),
              std::vector<std::string>{"lumivex: " + kUnavailable + " eventLogIsDirectory"});

    record(BetaEventKind::quitConfirmed);  // protection goes on in memory
    EXPECT_EQ(store->events().size(), 1u);
    EXPECT_EQ(persistenceWarning(), kNotSaved);
    EXPECT_EQ(loadWarning(), kUnavailable);
    EXPECT_TRUE(fs.isDirectory(logPath));
    EXPECT_EQ(fs.contents(logPath + "/keep"), "x");
}

TEST_F(StoreTest, AnUnreadableLogWarnsAtLaunchAndEveryLaterRecordWarnsAgain) {
    fs.put(logPath, line(iso(now()), "leftTarget"));
    fs.failures().open = true;
    open();
    EXPECT_EQ(persistenceWarning(), kUnavailable);
    EXPECT_EQ(loadWarning(), kUnavailable);
    ASSERT_EQ(systemLog.lines().size(), 1u);
    EXPECT_EQ(systemLog.lines()[0].rfind("lumivex: " + kUnavailable + " Permission denied", 0), 0u);

    record(BetaEventKind::leftTarget);
    record(BetaEventKind::leftTarget);
    EXPECT_EQ(persistenceWarning(), kNotSaved);
    EXPECT_EQ(loadWarning(), kUnavailable);  // the first problem stays
    EXPECT_EQ(systemLog.lines().size(), 3u);
    EXPECT_EQ(store->events().size(), 2u);
    EXPECT_EQ(store->aggregateCount(BetaEventKind::leftTarget, now()), 2);

    fs.failures().open = false;
    EXPECT_EQ(fs.contents(logPath), line(iso(now()), "leftTarget"));  // never written over
}

TEST_F(StoreTest, ALogWhosePermissionsCannotBeSetIsUnavailable) {
    fs.put(logPath, line(iso(now()), "leftTarget"), 0644);
    fs.failures().setPermissions = true;
    open();
    EXPECT_TRUE(store->events().empty());
    EXPECT_EQ(persistenceWarning(), kUnavailable);
    EXPECT_EQ(loadWarning(), kUnavailable);
    record(BetaEventKind::leftTarget);
    EXPECT_EQ(persistenceWarning(), kNotSaved);
    EXPECT_EQ(loadWarning(), kUnavailable);
    EXPECT_EQ(fs.contents(logPath), line(iso(now()), "leftTarget"));
}

// A log we may read but not write: the start says so, not the first event.
TEST_F(StoreTest, ALogThatOpensForReadingButNotForAppendingIsUnavailableAtLaunch) {
    const std::string old = line(iso(now() - 60), "leftTarget", 1);
    fs.put(logPath, old);
    fs.failures().openForWriting = true;
    open();
    EXPECT_EQ(persistenceWarning(), kUnavailable);
    EXPECT_EQ(loadWarning(), kUnavailable);
    ASSERT_EQ(systemLog.lines().size(), 1u);
    EXPECT_EQ(systemLog.lines()[0].rfind("lumivex: " + kUnavailable + " Permission denied", 0), 0u);
    ASSERT_EQ(store->events().size(), 1u);  // what was read stays in memory

    record(BetaEventKind::holdStarted);
    EXPECT_EQ(persistenceWarning(), kNotSaved);
    EXPECT_EQ(loadWarning(), kUnavailable);
    EXPECT_EQ(logText(), old);

    // Writable again: the next event puts the one that was missed back as well.
    fs.failures().openForWriting = false;
    record(BetaEventKind::holdEnded);
    ASSERT_EQ(logLines().size(), 3u);
    EXPECT_EQ(logLines()[0] + "\n", old);
}

TEST_F(StoreTest, AFailedAppendNeverRebuildsALogThatCouldNotBeRead) {
    const std::string old = line(iso(now() - 60), "leftTarget", 1);
    fs.put(logPath, old);
    fs.failures().open = true;
    open();
    record(BetaEventKind::holdStarted);  // fails: the file is short of it
    fs.failures().open = false;
    record(BetaEventKind::holdEnded);

    // Memory never held the old line, so the file is added to rather than rebuilt.
    EXPECT_EQ(logText().rfind(old + "\n{", 0), 0u);
    open();
    ASSERT_EQ(store->events().size(), 2u);
    EXPECT_EQ(store->events()[0].kind, BetaEventKind::leftTarget);
    EXPECT_EQ(store->events()[1].kind, BetaEventKind::holdEnded);
    EXPECT_FALSE(loadWarning());
}

TEST_F(StoreTest, AFullDiskKeepsTheEventInMemoryAndInTheCounts) {
    open();
    fs.failures().diskFull = true;
    record(BetaEventKind::doorRaisedOnFirstContact, EventScope::category(CoarseCategoryID::adult));
    EXPECT_EQ(persistenceWarning(), kNotSaved);
    EXPECT_EQ(store->events().size(), 1u);
    EXPECT_EQ(store->aggregateCount(BetaEventKind::doorRaisedOnFirstContact, now()), 1);
    ASSERT_FALSE(systemLog.lines().empty());
    EXPECT_EQ(systemLog.lines().back(), "lumivex: " + kNotSaved + " No space left on device");
}

TEST_F(StoreTest, AFolderThatCannotBeCreatedNamesTheStoresOwnFailure) {
    open();
    fs.failures().createDirectories = true;
    record(BetaEventKind::rehearsalCompleted);
    EXPECT_EQ(persistenceWarning(), kNotSaved);
    EXPECT_EQ(systemLog.lines(),
              std::vector<std::string>{"lumivex: " + kNotSaved + " couldNotCreateEventLog"});
    EXPECT_EQ(store->events().size(), 1u);

    fs.failures().createDirectories = false;
    record(BetaEventKind::rehearsalSkipped);  // the next record gets through, with both events
    EXPECT_EQ(logLines().size(), 2u);
}

TEST_F(StoreTest, ARepairThatCannotBeWrittenLeavesTheOldFileWhole) {
    const std::string t = iso(now() - 60);
    std::string content = line(t, "leftTarget", 1) + "garbage\n" + line(t, "leftTarget", 2);
    content.pop_back();  // and no line feed at the end
    fs.put(logPath, content);
    fs.failures().rename = true;
    open();
    EXPECT_EQ(store->events().size(), 2u);
    EXPECT_EQ(persistenceWarning(), kUnavailable);
    EXPECT_EQ(fs.contents(logPath), content);

    // Still unable to rewrite: the next event goes on a line of its own.
    record(BetaEventKind::holdStarted);
    EXPECT_EQ(logText().rfind(content + "\n{", 0), 0u);
    fs.failures().rename = false;
    open();
    EXPECT_EQ(store->events().size(), 3u);
    EXPECT_EQ(loadWarning(), "1 unreadable beta history entries were removed.");
}

TEST_F(StoreTest, ALinkInPlaceOfTheLogIsNeitherReadNorWritten) {
    fs.makeSymlink(logPath);  // neither a plain file nor a folder
    open();
    EXPECT_EQ(persistenceWarning(), kUnavailable);
    EXPECT_EQ(systemLog.lines(),
              std::vector<std::string>{"lumivex: " + kUnavailable + " eventLogUnavailable"});
    record(BetaEventKind::quitPaused);
    EXPECT_EQ(persistenceWarning(), kNotSaved);
}

// The real file system: the folder and the file's permissions as the store leaves them.
TEST(EventStoreOnDisk, WritesReadsAndRepairsARealLog) {
    const lumivex::testing::TempFolder rootFolder("lumivex-history");
    const std::filesystem::path root = rootFolder.path;
    ::setenv("XDG_DATA_HOME", root.c_str(), 1);
    PosixFileSystem fs;
    MemoryDefaults defaults;
    ManualLoop loop{Date::fromUnix(kStart)};
    Calendar calendar{"UTC"};
    MemoryLog log;
    CatalogLocalizer localizer;
    const auto path = root / "lumivex" / "beta-events.jsonl";
    {
        BetaEventStore store({fs, defaults, loop, calendar, log, localizer});
        store.record({.kind = BetaEventKind::leftTarget, .outcome = BetaEventOutcome::leftTarget});
        store.record({.kind = BetaEventKind::holdStarted});
        EXPECT_FALSE(store.persistenceWarning().get());
    }
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    {
        auto content = *fs.read(path);
        fs.writeAtomically(path, content + "torn{", 0644);
    }
    {
        BetaEventStore store({fs, defaults, loop, calendar, log, localizer});
        EXPECT_EQ(store.events().size(), 2u);
        EXPECT_EQ(store.loadWarning().get(), "1 unreadable beta history entries were removed.");
    }
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(text::split(*fs.read(path), '\n').size(), 2u);
    std::filesystem::remove_all(root);
}

TEST(EventStoreOnDisk, APipeInPlaceOfTheLogDoesNotHangTheLaunch) {
    const lumivex::testing::TempFolder rootFolder("lumivex-history-fifo");
    const std::filesystem::path root = rootFolder.path;
    std::filesystem::create_directories(root / "lumivex");
    ASSERT_EQ(::mkfifo((root / "lumivex" / "beta-events.jsonl").c_str(), 0600), 0);
    ::setenv("XDG_DATA_HOME", root.c_str(), 1);
    PosixFileSystem fs;
    MemoryDefaults defaults;
    ManualLoop loop{Date::fromUnix(kStart)};
    Calendar calendar{"UTC"};
    MemoryLog log;
    CatalogLocalizer localizer;
    BetaEventStore store({fs, defaults, loop, calendar, log, localizer});
    EXPECT_EQ(store.persistenceWarning().get(), kUnavailable);
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace lumivex::testing
