// Every icon name the screens use gives a picture: from the installed icon font or from the
// kit's own drawings. The names are found in the sources where the screens spell them.
#include "base/src/widget/base_icons.h"

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QString sourceDir()
{
    const QByteArray dir = qgetenv("QUORVEL_SOURCE_DIR");
    return dir.isEmpty() ? QStringLiteral(QUORVEL_TEST_SOURCE_DIR) : QString::fromLocal8Bit(dir);
}

// The places a screen spells an icon name: the named-icon calls and views, an `icon` member set
// from a literal, and the home screen's menu entries and summary cards.
QMap<QString, QString> iconNamesInSources()
{
    static const QList<QRegularExpression> patterns{
        QRegularExpression(QStringLiteral(
            R"re(\b(?:named|namedIcon|NamedIconView|iconLabel)\(\s*QStringLiteral\("([a-z0-9_]+)"\))re")),
        QRegularExpression(QStringLiteral(R"re(\bicon\s*=\s*QStringLiteral\("([a-z0-9_]+)"\))re")),
        QRegularExpression(QStringLiteral(R"re(\bentry\([^;]*?,\s*"([a-z0-9_]+)",\s*(?:routes::|QString\(\)))re")),
        QRegularExpression(QStringLiteral(R"re(\bcard\(\s*"[a-z0-9_]+",\s*"([a-z0-9_]+)")re")),
    };
    QMap<QString, QString> found; // name → first file
    for (const char* sub : {"quorvel", "base/src"}) {
        QDirIterator it(sourceDir() + QLatin1Char('/') + QLatin1String(sub), {QStringLiteral("*.cpp")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(file.readAll());
            for (const QRegularExpression& re : patterns)
                for (auto m = re.globalMatch(text); m.hasNext();) {
                    const QString name = m.next().captured(1);
                    if (!found.contains(name))
                        found.insert(name, path.mid(sourceDir().size() + 1));
                }
        }
    }
    return found;
}

TEST(NamedIcons, EveryNameTheScreensUseHasAPicture)
{
    const QMap<QString, QString> names = iconNamesInSources();
    // The scan itself still finds the names it is meant to find.
    for (const char* known : {"groups_3", "storefront", "receipt_long", "broken_image"})
        ASSERT_TRUE(names.contains(QLatin1String(known))) << known;
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        EXPECT_TRUE(BaseIcons::hasNamed(it.key())) << it.key().toStdString() << " (" << it.value().toStdString() << ")";
        const QImage picture = BaseIcons::named(it.key(), Qt::black, 24).toImage();
        bool inked = false;
        for (int y = 0; y < picture.height() && !inked; ++y)
            for (int x = 0; x < picture.width() && !inked; ++x)
                inked = qAlpha(picture.pixel(x, y)) > 0;
        EXPECT_TRUE(inked) << it.key().toStdString() << " draws nothing";
    }
    // With QUORVEL_PICTURES_DIR set, every name is drawn on a light and a dark strip to look at.
    const QString dir = qEnvironmentVariable("QUORVEL_PICTURES_DIR");
    if (!dir.isEmpty()) {
        for (const bool dark : {false, true}) {
            QImage strip(names.size() * 40 + 8, 48, QImage::Format_ARGB32);
            strip.fill(dark ? QColor(0xFF1C1B1F) : QColor(0xFFFFFBFE));
            QPainter p(&strip);
            int x = 8;
            for (auto it = names.cbegin(); it != names.cend(); ++it, x += 40)
                p.drawPixmap(x, 8, BaseIcons::named(it.key(), dark ? Qt::white : Qt::black, 32));
            p.end();
            strip.save(dir
                       + (dark ? QStringLiteral("/named_icons_dark.png") : QStringLiteral("/named_icons_light.png")));
        }
    }
    EXPECT_FALSE(BaseIcons::hasNamed(QStringLiteral("no_such_icon_name")));
    EXPECT_FALSE(BaseIcons::hasNamed(QString()));
}

// A system that has the icon font as a plain TrueType file besides its WOFF2 file draws the icons
// from the plain one: the compressed file is decompressed whole when it is opened, which cost the
// start of every run a good part of its first frame.
TEST(NamedIcons, AreDrawnFromThePlainFontFileWhenTheSystemHasOne)
{
    const QString plain
        = QStringLiteral("/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf");
    if (!QFile::exists(plain) || !BaseIcons::namedIconsAvailable())
        GTEST_SKIP() << "this system has no plain file of the icon font";
    EXPECT_GT(BaseIcons::named(QStringLiteral("home"), Qt::black, 24).toImage().pixelColor(12, 12).alpha(), 0);
    // The font files the process has opened are mapped into it.
    QFile maps(QStringLiteral("/proc/self/maps"));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QString mapped = QString::fromLocal8Bit(maps.readAll());
    EXPECT_TRUE(mapped.contains(plain));
    EXPECT_FALSE(mapped.contains(QLatin1String("MaterialIcons-Regular.woff")));
}

} // namespace
