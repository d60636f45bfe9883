/*
 * Tests for prefs::Store, a process-wide singleton that keeps typed preference values (integer,
 * text, bool, string list) in memory and in a JSON file. Each test resets the singleton before and
 * after it runs and works in its own folder. reopen() resets the singleton again, so a new
 * instance reads the file the way the next program start would. The tests cover round trips of
 * every kind, wrong-kind reads, owner-only file mode, whole-file replacement, recovery from
 * corrupt, oversized and half-written files, skipped writes when nothing changed, and
 * all-or-nothing batches through apply().
 */
#include "platform/prefs/store.h"
#include "tests/support/temp_dirs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <limits>
#include <sys/stat.h>

using prefs::Store;

namespace {

class PrefsStoreTest : public ::testing::Test {
protected:
    // resetInstance runs first, so a store that an earlier test left open cannot carry into this
    // one. The test's file lives in the folder that freshDir returns.
    void SetUp() override
    {
        Store::resetInstance();
        dir = testsupport::freshDir(QStringLiteral("prefs"));
        path = dir + QStringLiteral("/preferences.json");
    }
    void TearDown() override { Store::resetInstance(); }

    // init must come before any read or write; otherwise they throw NotOpenError, as
    // UseBeforeInitIsAnError shows.
    Store& openStore()
    {
        Store::instance().init(path);
        return Store::instance();
    }

    // Reopens the file through a brand-new instance, as the next start of the program would.
    Store& reopen()
    {
        Store::resetInstance();
        return openStore();
    }

    // Returns an empty array when the file is missing or cannot be opened.
    QByteArray fileBytes() const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Writes raw bytes straight to the file, bypassing Store, to plant content for the store to
    // find when it opens.
    void writeFile(const QByteArray& bytes) const
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    QStringList filesInDir() const { return QDir(dir).entryList(QDir::Files | QDir::Hidden); }

    QString dir;
    QString path;
};

TEST_F(PrefsStoreTest, ValuesOfEveryKindSurviveReloadAndRestart)
{
    Store& store = openStore();
    // The signed 64-bit extremes check that integers are kept exactly, both in memory and in the
    // file.
    const qint64 big = std::numeric_limits<qint64>::max();
    const qint64 small = std::numeric_limits<qint64>::min();
    EXPECT_TRUE(store.setInt("OUTLET_ID", big));
    EXPECT_TRUE(store.setInt("fail_count", small));
    EXPECT_TRUE(store.setString("USERNAME", QStringLiteral("Budi Śantoso • 收银")));
    // An empty string and an empty list are stored values with a kind, distinct from an absent
    // key.
    EXPECT_TRUE(store.setString("EMPTY", QString()));
    EXPECT_TRUE(store.setBool("COMPANY_ROUNDING", false));
    EXPECT_TRUE(store.setStringList("SHOWED_GUIDANCES", {"a", "b b", ""}));
    EXPECT_TRUE(store.setStringList("NONE_SHOWN", {}));

    // Runs three times: on the live store, after reload() rereads the file into the same instance,
    // and through a brand-new instance.
    const auto check = [&](Store& s) {
        EXPECT_EQ(s.getInt("OUTLET_ID"), big);
        EXPECT_EQ(s.getInt("fail_count"), small);
        EXPECT_EQ(s.getString("USERNAME"), QStringLiteral("Budi Śantoso • 收银"));
        EXPECT_EQ(s.getString("EMPTY"), QString(""));
        EXPECT_EQ(s.getBool("COMPANY_ROUNDING"), false);
        EXPECT_EQ(s.getStringList("SHOWED_GUIDANCES"), QStringList({"a", "b b", ""}));
        EXPECT_EQ(s.getStringList("NONE_SHOWN"), QStringList());
        EXPECT_EQ(s.kindOf("NONE_SHOWN"), prefs::Kind::StringList);
    };
    check(store);
    store.reload();
    check(store);
    check(reopen());

    // The file keeps each kind apart: an integer is a JSON integer, never text or a double.
    const auto doc = nlohmann::ordered_json::parse(fileBytes().toStdString());
    EXPECT_TRUE(doc["OUTLET_ID"].is_number_integer());
    EXPECT_EQ(doc["OUTLET_ID"].get<std::int64_t>(), big);
    EXPECT_TRUE(doc["COMPANY_ROUNDING"].is_boolean());
    EXPECT_TRUE(doc["EMPTY"].is_string());
}

TEST_F(PrefsStoreTest, AbsentRemovedAndClearedKeys)
{
    Store& store = openStore();
    // An absent key reads as std::nullopt from any getter, with no type error.
    EXPECT_FALSE(store.contains("SESSION_ID"));
    EXPECT_EQ(store.getString("SESSION_ID"), std::nullopt);
    EXPECT_EQ(store.getBool("COMPANY_ROUNDING"), std::nullopt);
    EXPECT_EQ(store.kindOf("SESSION_ID"), std::nullopt);
    EXPECT_TRUE(store.remove("SESSION_ID")); // absent: nothing to do
    // Removing an absent key does not create the file.
    EXPECT_FALSE(QFileInfo::exists(path));

    store.setString("SESSION_ID", "token");
    store.setInt("DEVICE", 7);
    EXPECT_TRUE(store.contains("SESSION_ID"));
    EXPECT_TRUE(store.remove("SESSION_ID"));
    EXPECT_FALSE(store.contains("SESSION_ID"));
    EXPECT_FALSE(reopen().contains("SESSION_ID"));
    EXPECT_EQ(Store::instance().getInt("DEVICE"), 7);

    // clear() is written to disk, so a fresh instance sees no keys.
    EXPECT_TRUE(Store::instance().clear());
    EXPECT_TRUE(reopen().keys().isEmpty());
}

TEST_F(PrefsStoreTest, SettingAgainReplacesValueAndKind)
{
    Store& store = openStore();
    // The integer set replaces the string, leaving one key whose kind is now integer.
    store.setString("THEME_MODE", "dark");
    store.setInt("THEME_MODE", 2);
    EXPECT_EQ(reopen().getInt("THEME_MODE"), 2);
    EXPECT_EQ(Store::instance().keys(), QStringList({"THEME_MODE"}));
}

TEST_F(PrefsStoreTest, ReadOfAnotherKindIsATypeErrorNamingKeyNotValue)
{
    Store& store = openStore();
    store.setString("s", "secret-token-value");
    store.setInt("i", 7);
    store.setBool("b", true);
    store.setStringList("l", {"x"});

    struct Case {
        const char* key;
        std::function<void()> read;
    };
    // Each read uses a getter of a kind other than the stored one. Each must throw TypeError whose
    // message names the key in double quotes and never contains the stored text.
    const std::vector<Case> wrongReads = {
        {"s", [&] { (void)store.getInt("s"); }},        {"s", [&] { (void)store.getBool("s"); }},
        {"s", [&] { (void)store.getStringList("s"); }}, {"i", [&] { (void)store.getString("i"); }},
        {"i", [&] { (void)store.getBool("i"); }},       {"b", [&] { (void)store.getInt("b"); }},
        {"b", [&] { (void)store.getString("b"); }},     {"l", [&] { (void)store.getString("l"); }},
    };
    for (const Case& c : wrongReads) {
        SCOPED_TRACE(c.key);
        try {
            c.read();
            ADD_FAILURE() << "no type error";
        } catch (const prefs::TypeError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(std::string("\"") + c.key + "\""), std::string::npos) << what;
            EXPECT_EQ(what.find("secret-token-value"), std::string::npos) << what;
        }
    }
    // A failed read changes nothing.
    EXPECT_EQ(store.getString("s"), QStringLiteral("secret-token-value"));
}

TEST_F(PrefsStoreTest, UseBeforeInitIsAnError)
{
    // instance() alone opens nothing, so every read, write and reload here throws.
    Store& store = Store::instance();
    EXPECT_FALSE(store.isOpen());
    EXPECT_THROW((void)store.getString("EMAIL"), prefs::NotOpenError);
    EXPECT_THROW((void)store.contains("EMAIL"), prefs::NotOpenError);
    EXPECT_THROW(store.setBool("x", true), prefs::NotOpenError);
    EXPECT_THROW(store.reload(), prefs::NotOpenError);
}

TEST_F(PrefsStoreTest, DefaultPathIsInTheApplicationDataFolder)
{
    // init() with no path uses the application data folder, which the test expects to lie under
    // testsupport::dataRoot(). The file is created on the first write.
    Store::instance().init();
    Store& store = Store::instance();
    EXPECT_EQ(store.filePath(),
              QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/preferences.json");
    EXPECT_TRUE(store.filePath().startsWith(testsupport::dataRoot()));
    EXPECT_TRUE(store.setBool("x", true));
    EXPECT_TRUE(QFileInfo::exists(store.filePath()));
}

TEST_F(PrefsStoreTest, FileIsOwnerOnlyEvenWhenItWasNot)
{
    // A file that already exists with mode 0644 must end up as 0600 once the store has opened it
    // and written.
    writeFile(R"({"EMAIL": "a@b.c"})");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    Store& store = openStore();
    EXPECT_EQ(store.getString("EMAIL"), QStringLiteral("a@b.c"));
    store.setString("SESSION_ID", "token");

    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST_F(PrefsStoreTest, WritesReplaceTheFileWholeAndLeaveNoTemporaries)
{
    Store& store = openStore();
    store.setInt("QUEUE_NUMBER", 1);
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
    store.setInt("QUEUE_NUMBER", 2);
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &after), 0);
    // A new inode: the old file was never rewritten in place, so a reader (or a crash) sees
    // either the whole old content or the whole new one.
    EXPECT_NE(before.st_ino, after.st_ino);
    // Only the final file remains, with no temporary beside it, and its content is valid JSON.
    EXPECT_EQ(filesInDir(), QStringList({"preferences.json"}));
    EXPECT_TRUE(nlohmann::json::accept(fileBytes().toStdString()));
}

TEST_F(PrefsStoreTest, FailedWriteKeepsMemoryValueAndOldFileAndNoTemporary)
{
    Store& store = openStore();
    store.setString("EMAIL", "old@x.y");
    // A folder in the file's place makes the final rename fail.
    const QString blockedPath = dir + "/blocked.json";
    QDir().mkpath(blockedPath + "/inside");
    // init on the same instance points it at the blocked path, so the next write fails.
    store.init(blockedPath);
    EXPECT_FALSE(store.setString("EMAIL", "new@x.y"));
    EXPECT_EQ(store.getString("EMAIL"), QStringLiteral("new@x.y")); // visible at once anyway
    // No new file appears in the folder, and preferences.json is left alone.
    EXPECT_EQ(filesInDir(), QStringList({"preferences.json"}));

    // A folder that cannot be created at all.
    store.init(path + "/sub/preferences.json"); // path is a file
    EXPECT_FALSE(store.setBool("x", true));
    EXPECT_EQ(store.getBool("x"), true);

    // A fresh instance on the original path still reads the old email, since neither failed write
    // reached that file.
    EXPECT_EQ(reopen().getString("EMAIL"), QStringLiteral("old@x.y"));
}

TEST_F(PrefsStoreTest, CorruptFileIsKeptAsideAndStoreStartsEmpty)
{
    const std::vector<QByteArray> badFiles = {
        QByteArray(),                    // empty
        QByteArray("{\"EMAIL\": \"a@b"), // cut short
        QByteArray("[1, 2, 3]"),         // not an object
        QByteArray("\xff\xfe garbage \x00", 12),
    };
    // Each case starts from an emptied folder, so exactly one set-aside copy is expected.
    for (const QByteArray& bad : badFiles) {
        SCOPED_TRACE(bad.toHex().toStdString());
        for (const QString& f : filesInDir())
            QFile::remove(dir + "/" + f);
        writeFile(bad);

        Store& store = reopen();
        EXPECT_TRUE(store.keys().isEmpty());
        // The bad file is moved away rather than left in place, and its copy named
        // preferences.json.corrupt-* keeps these bytes unchanged.
        EXPECT_FALSE(QFileInfo::exists(path));
        const QStringList aside = QDir(dir).entryList({"preferences.json.corrupt-*"}, QDir::Files);
        ASSERT_EQ(aside.size(), 1);
        QFile kept(dir + "/" + aside.first());
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), bad);

        // The store works normally afterwards.
        EXPECT_TRUE(store.setString("EMAIL", "a@b.c"));
        EXPECT_EQ(reopen().getString("EMAIL"), QStringLiteral("a@b.c"));
    }
}

TEST_F(PrefsStoreTest, EntriesOfUnknownKindAreDroppedOthersKept)
{
    // Integers, text, booleans and all-text lists are kept. A float, null, an object, a mixed list
    // and an integer beyond qint64 are dropped on load without failing the whole file.
    writeFile(R"({
        "ok_int": 5, "ok_text": "t", "ok_bool": true, "ok_list": ["a"],
        "float": 1.5, "null": null, "object": {"a": 1}, "mixed_list": ["a", 1],
        "too_big": 18446744073709551615
    })");
    Store& store = openStore();
    // keys() comes back sorted by name, not in file order.
    EXPECT_EQ(store.keys(), QStringList({"ok_bool", "ok_int", "ok_list", "ok_text"}));
    EXPECT_EQ(store.getInt("ok_int"), 5);
}

} // namespace

// Every server answer stores the failover state again; the file is rewritten and synced only
// when its content changes, and a write that failed is caught up by the next one.
TEST_F(PrefsStoreTest, TheFileIsWrittenOnlyWhenItsContentChanges)
{
    // These two real writes set the baseline of 2 for writeCount.
    Store& store = openStore();
    store.setBool("use_backup", false);
    store.setInt("fail_count", 0);
    ASSERT_EQ(store.writeCount(), 2);
    // Fifteen rounds of the same values, a removal of an absent key, and an apply that changes
    // nothing must all return true without another write.
    for (int answer = 0; answer < 15; ++answer) {
        EXPECT_TRUE(store.setBool("use_backup", false));
        EXPECT_TRUE(store.setInt("fail_count", 0));
        EXPECT_TRUE(store.remove("absent"));
        EXPECT_TRUE(store.apply({{"use_backup", prefs::Value(false)}, {"absent", std::nullopt}}));
    }
    EXPECT_EQ(store.writeCount(), 2);
    // A changed value costs one more write, taking the count from 2 to 3.
    store.setInt("fail_count", 1);
    EXPECT_EQ(store.writeCount(), 3);
    // Same number, another kind: a change.
    store.setString("fail_count", "1");
    EXPECT_EQ(store.writeCount(), 4);

    // A failed write leaves the file behind memory: setting the same value again writes it.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkpath(path + "/inside"));
    EXPECT_FALSE(store.setInt("fail_count", 2));
    ASSERT_TRUE(QDir(path).removeRecursively());
    // This set repeats the value already in memory, yet it must still write, because the file
    // still holds the older value; the reopen confirms it.
    EXPECT_TRUE(store.setInt("fail_count", 2));
    EXPECT_EQ(reopen().getInt("fail_count"), 2);
}

TEST_F(PrefsStoreTest, ABatchIsWrittenWholeOrNotAtAll)
{
    Store& store = openStore();
    store.setString("EMAIL", "old@x.y");
    store.setString("USERNAME", "Old");
    const int before = store.writeCount();
    // Three changes, including a removal given as std::nullopt, cost exactly one write.
    ASSERT_TRUE(store.apply({{"SESSION_ID", prefs::Value(QStringLiteral("tok"))},
                             {"EMAIL", prefs::Value(QStringLiteral("new@x.y"))},
                             {"USERNAME", std::nullopt}}));
    EXPECT_EQ(store.writeCount(), before + 1);
    EXPECT_EQ(reopen().getString("SESSION_ID"), QStringLiteral("tok"));
    EXPECT_EQ(Store::instance().getString("EMAIL"), QStringLiteral("new@x.y"));
    EXPECT_FALSE(Store::instance().contains("USERNAME"));

    // A folder in the file's place makes the write fail: memory keeps none of the batch.
    Store& again = Store::instance();
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkpath(path + "/inside"));
    // The failed apply returns false and leaves SESSION_ID and EMAIL as they were. By contrast, a
    // single set keeps its new value in memory after a failed write.
    EXPECT_FALSE(again.apply({{"SESSION_ID", std::nullopt}, {"EMAIL", prefs::Value(QStringLiteral("other@x.y"))}}));
    EXPECT_EQ(again.getString("SESSION_ID"), QStringLiteral("tok"));
    EXPECT_EQ(again.getString("EMAIL"), QStringLiteral("new@x.y"));
    // The directory in the file's place is not a file, so an empty list also shows that no
    // temporary was left behind.
    EXPECT_EQ(filesInDir(), QStringList());
}

TEST_F(PrefsStoreTest, OpeningRemovesUnfinishedWritesAndSetAsideCopiesHoldNoSecret)
{
    // What a write killed before its rename leaves behind.
    writeFile(R"({"SESSION_ID": "tok-123", "EMAIL": "a@b.c"})");
    // Two leftover temporaries matching preferences.json.tmp-* are planted. A file with a similar
    // suffix under another name must survive.
    for (const char* name : {"/preferences.json.tmp-a1B2c3", "/preferences.json.tmp-ZZZZZZ"}) {
        QFile tmp(dir + name);
        ASSERT_TRUE(tmp.open(QIODevice::WriteOnly));
        tmp.write(R"({"SESSION_ID": "tok-123"})");
    }
    QFile other(dir + "/other.tmp-keep");
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();

    // Opening still reads the real file, deletes only the store's own temporaries, and leaves
    // other files alone.
    EXPECT_EQ(reopen().getString("SESSION_ID"), QStringLiteral("tok-123"));
    EXPECT_TRUE(QDir(dir).entryList({"preferences.json.tmp-*"}, QDir::Files).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(dir + "/other.tmp-keep"));

    // A broken file is set aside without the token's value, the rest kept for a look.
    const struct {
        const char* name;
        QByteArray text;
    } broken[] = {
        {"cut inside the token", R"({"EMAIL": "a@b.c", "SESSION_ID": "tok-12)"},
        {"cut after the token", R"({"SESSION_ID" :"tok-\"123", "EMAIL": )"},
    };
    // The second case has an escaped quote inside the token, and none of the token's text may
    // still appear in the set-aside copy.
    for (const auto& b : broken) {
        SCOPED_TRACE(b.name);
        for (const QString& f : filesInDir())
            QFile::remove(dir + "/" + f);
        writeFile(b.text);
        EXPECT_TRUE(reopen().keys().isEmpty());
        const QStringList aside = QDir(dir).entryList({"preferences.json.corrupt-*"}, QDir::Files);
        ASSERT_EQ(aside.size(), 1);
        QFile kept(dir + "/" + aside.first());
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        const QByteArray text = kept.readAll();
        EXPECT_FALSE(text.contains("tok-")) << text.toStdString();
        EXPECT_TRUE(text.contains("SESSION_ID"));
        EXPECT_EQ(kept.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    }
}

TEST_F(PrefsStoreTest, OversizedFileIsSetAsideUnread)
{
    QByteArray big = R"({"SESSION_ID": "tok-123", "EMAIL": ")";
    big += QByteArray(64 * 1024, 'x') + "\"}";
    writeFile(big);
    // The limit is lowered before init, so the planted file of more than 64 KiB exceeds 16 KiB. It
    // is set aside, the store starts empty, and the copy must not contain the token.
    Store& store = Store::instance();
    store.setMaxFileBytes(16 * 1024);
    store.init(path);
    EXPECT_TRUE(store.keys().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path));
    const QStringList aside = QDir(dir).entryList({"preferences.json.corrupt-*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    QFile kept(dir + "/" + aside.first());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_FALSE(kept.readAll().contains("tok-123"));
    EXPECT_TRUE(store.setString("EMAIL", "a@b.c"));
    // Puts the default limit back on the shared instance before the test ends.
    store.setMaxFileBytes(Store::kDefaultMaxFileBytes);
}
