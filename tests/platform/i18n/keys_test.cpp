// Checks the application's translation tables against the sources: every key that code looks up
// in the documented calling form (i18n::tr("key"... or i18n::plural("key"...) must exist in every
// table, and the tables themselves must stay sorted, decodable and in step with each other.
// This test grows with the project: it reads the source tree as it is.
#include "platform/i18n/translator.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>

namespace {

// CTest sets QUORVEL_SOURCE_DIR; the build's own knowledge of the tree stands in when it does not.
QString sourceDir()
{
    // qEnvironmentVariable gives an empty string when the variable is unset, so an empty value is
    // treated like an unset one. In both cases the compile-time QUORVEL_TEST_SOURCE_DIR is used,
    // and every path in this file is built on the result.
    const QString fromEnv = qEnvironmentVariable("QUORVEL_SOURCE_DIR");
    return fromEnv.isEmpty() ? QStringLiteral(QUORVEL_TEST_SOURCE_DIR) : fromEnv;
}

// One match of the calling form. The key is the raw text between the quotes with escapes not
// decoded, so i18n::tr("a\"b") yields a\"b.
struct KeyUse {
    QString key;
    QString where; // file:line
};

// Finds the key uses in one file. Comment lines are skipped, so a header may show the calling
// form in its documentation with any key.
std::vector<KeyUse> scanFile(const QString& path, const QString& shownAs)
{
    // Matches i18n::tr( or i18n::plural(, an optional QStringLiteral( wrapper and then a
    // double-quoted literal that may hold escaped characters; group 1 is the key. A call whose
    // first argument is a variable does not match, so keys chosen at run time are not checked. The
    // expression is static, so it is compiled once for all files.
    static const QRegularExpression call(
        QStringLiteral(R"re(\bi18n::(?:tr|plural)\(\s*(?:QStringLiteral\(\s*)?"((?:[^"\\]|\\.)*)")re"));
    std::vector<KeyUse> uses;
    QFile file(path);
    // A file that cannot be opened adds no uses instead of failing the test.
    if (!file.open(QIODevice::ReadOnly))
        return uses;
    int lineNo = 0;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine());
        ++lineNo;
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1String("//")) || trimmed.startsWith(QLatin1Char('*'))
            || trimmed.startsWith(QLatin1String("/*")))
            continue;
        // globalMatch finds every call on the line, so two calls on one line give two uses, as the
        // sample's second line shows.
        auto it = call.globalMatch(line);
        while (it.hasNext())
            uses.push_back({it.next().captured(1), shownAs + ':' + QString::number(lineNo)});
    }
    return uses;
}

// The file count comes back through the pointer so the caller can tell a wrong source folder from
// a tree that simply uses no keys.
std::vector<KeyUse> scanSources(int* filesScanned)
{
    std::vector<KeyUse> uses;
    *filesScanned = 0;
    // Only these three subtrees are walked; sources anywhere else are not checked.
    for (const QString& sub : {QStringLiteral("quorvel"), QStringLiteral("base/src"), QStringLiteral("platform")}) {
        QDirIterator it(sourceDir() + '/' + sub, {"*.cpp", "*.h"}, QDir::Files,
                        QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
        while (it.hasNext()) {
            const QString path = it.next();
            ++*filesScanned;
            // The shown path drops the source folder and its slash, e.g. "/src/quorvel/a.cpp"
            // under "/src" becomes "quorvel/a.cpp".
            const auto found = scanFile(path, path.mid(sourceDir().size() + 1));
            uses.insert(uses.end(), found.begin(), found.end());
        }
    }
    return uses;
}

// Gives null when the file cannot be opened and a discarded value when parsing fails (exceptions
// are off). Both fail the caller's is_object check, so no try block is needed. ordered_json keeps
// the file's key order, which the sorting check relies on.
nlohmann::ordered_json readTable(const QString& lang)
{
    QFile f(sourceDir() + "/assets/i18n/" + lang + ".json");
    if (!f.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray data = f.readAll();
    return nlohmann::ordered_json::parse(data.constBegin(), data.constEnd(), nullptr, false);
}

TEST(I18nKeys, ScannerFindsTheDocumentedCallingForms)
{
    // The sample covers a plain call, a spaced QStringLiteral call with a plural on the same line,
    // a commented line, a variable argument and Qt's own tr. Only the first three keys should be
    // found.
    const QString path = QDir::tempPath() + "/i18n_scan_sample.cpp";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("auto a = i18n::tr(\"first_key\");\n"
            "auto b = i18n::tr( QStringLiteral(\"second_key\"), {x});  i18n::plural(\"third_key\", n);\n"
            "// i18n::tr(\"in_a_comment\")\n"
            "auto c = i18n::tr(dynamicKey);\n"
            "auto d = tr(\"qt_own_tr\");\n");
    f.close();
    QStringList keys;
    for (const KeyUse& use : scanFile(path, "sample"))
        keys << use.key;
    QFile::remove(path);
    EXPECT_EQ(keys, QStringList({"first_key", "second_key", "third_key"}));
}

TEST(I18nKeys, EveryKeyUsedInCodeExistsInEveryTable)
{
    ASSERT_FALSE(sourceDir().isEmpty()) << "QUORVEL_SOURCE_DIR is not set";
    // A fresh singleton keeps another test's assets folder from carrying over.
    i18n::Translator::resetInstance();
    i18n::Translator& t = i18n::Translator::instance();
    t.setAssetsDir(sourceDir() + "/assets");
    ASSERT_NO_THROW(t.init());

    int filesScanned = 0;
    const std::vector<KeyUse> uses = scanSources(&filesScanned);
    ASSERT_GT(filesScanned, 0) << "no sources found under " << sourceDir().toStdString();
    QStringList missing;
    for (const KeyUse& use : uses) {
        // Each use is checked against each supported table, so a key missing from two tables gives
        // two report lines.
        for (const QString& lang : i18n::supportedLocales()) {
            if (!t.hasKey(lang, use.key))
                missing << QStringLiteral("%1: \"%2\" missing in %3.json").arg(use.where, use.key, lang);
        }
    }
    // All misses are collected first and then shown in one failure, one per line.
    EXPECT_TRUE(missing.isEmpty()) << missing.join('\n').toStdString();
}

TEST(I18nKeys, TablesAreSortedAndHaveTheSameKeys)
{
    ASSERT_FALSE(sourceDir().isEmpty()) << "QUORVEL_SOURCE_DIR is not set";
    // The first table read is the reference that every later table is compared with.
    std::set<std::string> firstKeys;
    QString firstLang;
    for (const QString& lang : i18n::supportedLocales()) {
        SCOPED_TRACE(lang.toStdString());
        const auto table = readTable(lang);
        ASSERT_TRUE(table.is_object()) << "not a JSON object";
        std::vector<std::string> keys;
        for (const auto& item : table.items())
            keys.push_back(item.key());
        // Strict comparison of neighbours requires ascending byte order, e.g. "b_a" must come
        // before "ba" because '_' sorts below 'a'.
        for (std::size_t i = 1; i < keys.size(); ++i)
            EXPECT_LT(keys[i - 1], keys[i]) << "keys out of order at \"" << keys[i] << "\"";
        // Lowercase letters and digits in groups joined by single underscores; "a__b", "_a" and
        // "Key" fail.
        static const QRegularExpression snake(QStringLiteral("^[a-z0-9]+(_[a-z0-9]+)*$"));
        for (const std::string& key : keys)
            EXPECT_TRUE(snake.match(QString::fromStdString(key)).hasMatch()) << "not snake_case: " << key;

        const std::set<std::string> keySet(keys.begin(), keys.end());
        // An empty firstLang marks the first table, which only becomes the reference.
        if (firstLang.isEmpty()) {
            firstKeys = keySet;
            firstLang = lang;
            continue;
        }
        // Checking both directions names which side holds the stray key: only the reference table
        // or only the later one.
        for (const std::string& key : firstKeys)
            EXPECT_TRUE(keySet.count(key)) << "\"" << key << "\" is in " << firstLang.toStdString() << ".json only";
        for (const std::string& key : keySet)
            EXPECT_TRUE(firstKeys.count(key))
                << "\"" << key << "\" is missing in " << firstLang.toStdString() << ".json";
    }
}

} // namespace
