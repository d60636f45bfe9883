// Shipped pictures are read as the kind their names say, without the toolkit first opening every
// image plugin to ask whether it reads the file: that asking cost the first frame milliseconds.
#include "base/src/widget/base_assets.h"

#include "platform/i18n/translator.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <link.h>

namespace {

// The image plugins loaded into this program so far.
QStringList loadedImagePlugins()
{
    QStringList found;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            const QString name = QString::fromLocal8Bit(info->dlpi_name);
            if (name.contains(QLatin1String("/imageformats/")))
                static_cast<QStringList*>(data)->append(name);
            return 0;
        },
        &found);
    return found;
}

class BaseAssetsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("image")));
        m_previous = i18n::Translator::instance().assetsDir();
        i18n::Translator::instance().setAssetsDir(m_dir.path());
    }
    void TearDown() override { i18n::Translator::instance().setAssetsDir(m_previous); }

    void save(const QString& relative, QSize size, const char* format)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(m_dir.filePath(relative), format));
    }
    // A 6×4 PNG written as bytes: saving one through the toolkit would open the image plugins.
    void saveLogo(const QString& relative)
    {
        QFile file(m_dir.filePath(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAYAAAAECAIAAAAiZtkUAAAAEklEQVR4nGP4z8CAhtD5RAsBAKTRF+"
                                   "lZezHiAAAAAElFTkSuQmCC"));
    }

    QTemporaryDir m_dir;
    QString m_previous;
};

TEST_F(BaseAssetsTest, APictureIsReadAsItsSuffixSaysWithoutAskingTheImagePlugins)
{
    saveLogo(QStringLiteral("image/logo.png"));
    if (!loadedImagePlugins().isEmpty())
        GTEST_SKIP() << "image plugins were loaded before the test";

    EXPECT_EQ(BaseAssets::picture(QStringLiteral("image/logo.png")).size(), QSize(6, 4));
    // Shipped names are written under "assets/".
    EXPECT_EQ(BaseAssets::picture(QStringLiteral("assets/image/logo.png")).size(), QSize(6, 4));
    EXPECT_EQ(loadedImagePlugins(), QStringList());
}

TEST_F(BaseAssetsTest, APictureOfAnotherKindThanItsSuffixOrNoneAtAll)
{
    save(QStringLiteral("image/photo.png"), QSize(5, 3), "BMP"); // a BMP under a PNG's name
    EXPECT_EQ(BaseAssets::picture(QStringLiteral("image/photo.png")).size(), QSize(5, 3));
    EXPECT_TRUE(BaseAssets::picture(QStringLiteral("image/missing.png")).isNull());
    EXPECT_TRUE(BaseAssets::picture(QString()).isNull());
}

} // namespace
