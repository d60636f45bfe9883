/*
 * Tests the i18n Translator singleton: the look-up order (current table, then the "id" table, then
 * the key itself), placeholder filling, plural forms, the start language taken from saved
 * preferences, switching with its signal and saving, failures while loading tables, and how the
 * assets folder is found. The fixture writes two small tables into a fresh folder and points the
 * translator at it. Each test starts from reset Translator and prefs::Store singletons, because
 * the translator reads and writes the "locale" entry of the store.
 */
#include "platform/i18n/translator.h"
#include "platform/prefs/store.h"
#include "tests/support/temp_dirs.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

using i18n::Translator;

namespace {

// A private assets folder with small tables, so the look-up rules are tested apart from the
// application's own texts.
class I18nTranslatorTest : public ::testing::Test {
protected:
    // The environment variable is set when empty because AssetsFolderResolution reads it and the
    // default assets folder depends on it.
    void SetUp() override
    {
        // CTest sets QUORVEL_SOURCE_DIR; the build's own knowledge of the tree stands in otherwise.
        if (qEnvironmentVariableIsEmpty("QUORVEL_SOURCE_DIR"))
            qputenv("QUORVEL_SOURCE_DIR", QUORVEL_TEST_SOURCE_DIR);
        // Both singletons are reset before the store is opened on a fresh file, so no saved locale
        // exists and the start language is the default one.
        Translator::resetInstance();
        prefs::Store::resetInstance();
        prefsPath = testsupport::freshDir("prefs") + "/preferences.json";
        prefs::Store::instance().init(prefsPath);
        assets = testsupport::freshDir("assets");
        QDir().mkpath(assets + "/i18n");
        // The id table has no "one" plural form and holds "only_id"; en holds "plain_in_en". This
        // gives the fallback and plural cases distinct inputs.
        writeTable("id", R"({
            "both": "dua-duanya",
            "count_items": {"zero": "tidak ada barang", "other": "{count} barang"},
            "greet": "Halo {name}, {}!",
            "only_id": "hanya id"
        })");
        writeTable("en", R"({
            "both": "both",
            "count_items": {"zero": "no items", "one": "one item", "other": "{count} items"},
            "greet": "Hello {name}, {}!",
            "plain_in_en": "plain {count}"
        })");
        // Only the folder is set; init is left to each test so that behaviour before init can be
        // tested too.
        Translator::instance().setAssetsDir(assets);
    }
    void TearDown() override
    {
        // Resetting here keeps this fixture's temporary folder and store from reaching later
        // tests.
        Translator::resetInstance();
        prefs::Store::resetInstance();
    }

    void writeTable(const QString& lang, const QByteArray& json)
    {
        QFile f(assets + "/i18n/" + lang + ".json");
        // ASSERT in a void helper returns from the helper only; the test itself carries on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(json);
    }

    // A fresh start of the program: new translator and store instances over the same files.
    Translator& restart()
    {
        // The store is reopened before the translator's init, because init reads the saved
        // "locale" from the store, as StartLanguageComesFromTheSavedOne shows.
        Translator::resetInstance();
        prefs::Store::resetInstance();
        prefs::Store::instance().init(prefsPath);
        Translator::instance().setAssetsDir(assets);
        Translator::instance().init();
        return Translator::instance();
    }

    // The same preferences file is kept so restart() reopens what earlier steps saved.
    QString prefsPath;
    QString assets;
};

TEST_F(I18nTranslatorTest, LooksUpCurrentThenFallbackThenKey)
{
    Translator& t = Translator::instance();
    t.init();
    // With nothing saved, the start language is "id".
    EXPECT_EQ(t.locale(), "id");
    EXPECT_EQ(i18n::tr("both"), "dua-duanya");
    ASSERT_TRUE(t.setLocale("en"));
    EXPECT_EQ(i18n::tr("both"), "both");
    // "only_id" is absent in en, so the look-up falls back to the id table.
    EXPECT_EQ(i18n::tr("only_id"), "hanya id");              // fallback table
    EXPECT_EQ(i18n::tr("nowhere_at_all"), "nowhere_at_all"); // the key itself
    EXPECT_TRUE(t.hasKey("en", "both"));
    // hasKey looks in the named table only, without the fallback.
    EXPECT_FALSE(t.hasKey("en", "only_id"));
}

TEST_F(I18nTranslatorTest, FillsPositionalAndNamedArguments)
{
    Translator::instance().init();
    // {} takes positional arguments in order and {name} takes named ones.
    EXPECT_EQ(i18n::tr("greet", {"pagi"}, {{"name", "Sari"}}), "Halo Sari, pagi!");
    // Missing arguments leave their placeholders; extra ones are ignored.
    EXPECT_EQ(i18n::tr("greet"), "Halo {name}, {}!");
    // The second positional value "b" has no {} to fill and is dropped.
    EXPECT_EQ(i18n::tr("greet", {"a", "b"}), "Halo {name}, a!");

    struct Case {
        QString text;
        QStringList args;
        i18n::NamedArgs named;
        QString expected;
    };
    // "{x}{x}{}" gives "XXp" because a named value may fill many places while each {} takes the
    // next positional value. In "{a} {}", a becomes "{}" and {} becomes "{b}", and neither
    // inserted text is expanded again.
    const std::vector<Case> cases = {
        {"{} and {}", {"1", "2"}, {}, "1 and 2"},
        {"{x}{x}{}", {"p"}, {{"x", "X"}}, "XXp"},
        // Inserted values are never scanned again: user data with braces stays as typed.
        {"{a} {}", {"{b}"}, {{"a", "{}"}, {"b", "no"}}, "{} {b}"},
        {"unclosed {a", {}, {{"a", "A"}}, "unclosed {a"},
        {"{ {a}", {}, {{"a", "A"}}, "{ A"},
        {"no braces", {"x"}, {}, "no braces"},
        {"", {}, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(i18n::fillPlaceholders(c.text, c.args, c.named), c.expected);
    }
}

TEST_F(I18nTranslatorTest, PluralPicksFormByCount)
{
    Translator& t = Translator::instance();
    t.init();
    t.setLocale("en");
    // In en only exactly 1 takes "one" and 0 has its own "zero" form; -1 and 1000000 take "other"
    // with {count} filled.
    const std::vector<std::pair<qint64, QString>> english
        = {{0, "no items"}, {1, "one item"}, {2, "2 items"}, {-1, "-1 items"}, {1000000, "1000000 items"}};
    for (const auto& [count, expected] : english)
        EXPECT_EQ(i18n::plural("count_items", count), expected) << count;
    // The id table has no "one" form: 1 takes "other".
    t.setLocale("id");
    // With no "one" form, 1 takes "other" and gives "1 barang".
    EXPECT_EQ(i18n::plural("count_items", 1), "1 barang");
    EXPECT_EQ(i18n::plural("count_items", 0), "tidak ada barang");
    // tr() of a plural entry gives its "other" form; plural() of a plain text fills {count}.
    EXPECT_EQ(i18n::tr("count_items"), "{count} barang");
    t.setLocale("en");
    EXPECT_EQ(i18n::plural("plain_in_en", 3), "plain 3");
    // A key missing from both tables comes back as itself, even through plural().
    EXPECT_EQ(i18n::plural("missing_plural", 3), "missing_plural");
}

TEST_F(I18nTranslatorTest, StartLanguageComesFromTheSavedOne)
{
    struct Case {
        std::optional<prefs::Value> saved;
        QString expected;
    };
    // Region forms such as "en_US" and "en-GB" reduce to "en". An unknown, empty or non-string
    // saved value gives the default "id". In failure messages, index() shows the variant's kind,
    // and 99 means nothing saved.
    const std::vector<Case> cases = {
        {std::nullopt, "id"},
        {prefs::Value(QString("en")), "en"},
        {prefs::Value(QString("id")), "id"},
        {prefs::Value(QString("en_US")), "en"},
        {prefs::Value(QString("en-GB")), "en"},
        {prefs::Value(QString("fr")), "id"},
        {prefs::Value(QString("")), "id"},
        {prefs::Value(qint64(1)), "id"}, // wrong kind counts as none
    };
    for (const Case& c : cases) {
        prefs::Store& store = prefs::Store::instance();
        // The store is cleared and set before restart so each case starts from just that saved
        // value.
        store.clear();
        if (c.saved)
            store.set("locale", *c.saved);
        Translator& t = restart();
        EXPECT_EQ(t.locale(), c.expected) << (c.saved ? c.saved->index() : 99);
    }
}

TEST_F(I18nTranslatorTest, SwitchEmitsSavesAndSurvivesRestart)
{
    Translator& t = Translator::instance();
    t.init();
    QSignalSpy spy(&t, &Translator::localeChanged);

    // A real switch emits localeChanged once with the new code and saves it in the store as
    // "locale".
    EXPECT_TRUE(t.setLocale("en"));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toString(), "en");
    EXPECT_EQ(prefs::Store::instance().getString("locale"), QString("en"));

    // Switching to the current locale succeeds silently; an unsupported or empty code returns
    // false and leaves the locale as it was.
    EXPECT_TRUE(t.setLocale("en")); // no change, no signal
    EXPECT_FALSE(t.setLocale("fr"));
    EXPECT_FALSE(t.setLocale(""));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(t.locale(), "en");

    // After a restart the saved "en" is the start language.
    EXPECT_EQ(restart().locale(), "en");
    EXPECT_EQ(i18n::tr("both"), "both");
}

TEST_F(I18nTranslatorTest, SwitchBeforeInitLoadsTablesAndOpensPrefs)
{
    // With the store reset, setLocale has to load the tables itself and open a store at
    // Store::defaultPath() to save the choice.
    prefs::Store::resetInstance(); // nobody opened the store yet
    Translator& t = Translator::instance();
    EXPECT_TRUE(t.setLocale("en"));
    EXPECT_TRUE(t.isLoaded());
    EXPECT_EQ(i18n::tr("both"), "both");
    EXPECT_EQ(prefs::Store::instance().filePath(), prefs::Store::defaultPath());
    EXPECT_EQ(prefs::Store::instance().getString("locale"), QString("en"));
}

TEST_F(I18nTranslatorTest, BadTableFailsInitAndLookupsGiveKeys)
{
    // Each text breaks one rule: not JSON, an array at top level, a non-string value, a plural
    // without "other", an unknown form name, and a non-string form.
    const std::vector<QByteArray> badTables = {
        "not json",
        "[\"a\"]",
        R"({"k": 5})",
        R"({"k": {"one": "x"}})",               // no "other"
        R"({"k": {"other": "x", "few": "y"}})", // unknown form
        R"({"k": {"other": 3}})",
    };
    for (const QByteArray& bad : badTables) {
        SCOPED_TRACE(bad.toStdString());
        // Only en.json is bad, yet init fails as a whole. Nothing counts as loaded and look-ups
        // return the key.
        writeTable("en", bad);
        Translator::resetInstance();
        Translator& t = Translator::instance();
        t.setAssetsDir(assets);
        try {
            t.init();
            ADD_FAILURE() << "no error";
        } catch (const i18n::Error& e) {
            // The error message must name the file that failed.
            EXPECT_NE(std::string(e.what()).find("en.json"), std::string::npos) << e.what();
        }
        EXPECT_FALSE(t.isLoaded());
        EXPECT_EQ(i18n::tr("both"), "both"); // the key, since nothing could be loaded
    }

    // A missing table also makes init throw.
    QFile::remove(assets + "/i18n/en.json");
    Translator::resetInstance();
    Translator::instance().setAssetsDir(assets);
    EXPECT_THROW(Translator::instance().init(), i18n::Error);
}

TEST_F(I18nTranslatorTest, AssetsFolderResolution)
{
    // An explicit folder wins over everything.
    EXPECT_EQ(Translator::instance().assetsDir(), assets);

    Translator::resetInstance();
    // After the reset no folder is set explicitly, so QUORVEL_ASSETS_DIR decides.
    qputenv("QUORVEL_ASSETS_DIR", assets.toUtf8());
    EXPECT_EQ(Translator::instance().assetsDir(), assets);
    Translator::instance().init();
    EXPECT_EQ(i18n::tr("both"), "dua-duanya");
    // The variable is unset again so defaultAssetsDir() below and later tests are not affected.
    qunsetenv("QUORVEL_ASSETS_DIR");

    // The test program has no data/assets beside it: the source tree's assets are used.
    const QString source = qEnvironmentVariable("QUORVEL_SOURCE_DIR");
    ASSERT_FALSE(source.isEmpty());
    EXPECT_EQ(Translator::defaultAssetsDir(), source + "/assets");
}

// The application's own tables, as the program loads them.
TEST_F(I18nTranslatorTest, ApplicationTablesNameTheirLanguage)
{
    // The reset drops the fixture's folder, so init resolves the default: the source tree's
    // assets.
    Translator::resetInstance();
    Translator& t = Translator::instance();
    t.init(); // default folder: the source tree
    // Each application table holds a "locale" entry with its own language code.
    EXPECT_EQ(i18n::tr("locale"), "id");
    t.setLocale("en");
    EXPECT_EQ(i18n::tr("locale"), "en");
    // Fills the named argument maxSelection in the English text.
    EXPECT_EQ(i18n::tr("select_max", {}, {{"maxSelection", "3"}}), "Select up to 3");
}

} // namespace
