#include "base/src/storage/base_preferences.h"
#include "quorvel/helper/preference/preferences.h"

#include "tests/support/qstring_printer.h"
#include "tests/support/temp_dirs.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <ostream>

namespace {

class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        prefs::Store::resetInstance();
        BasePreferences::resetInstance();
        path = testsupport::freshDir(QStringLiteral("prefs")) + QStringLiteral("/preferences.json");
        BasePreferences::getInstance().init(path);
    }
    void TearDown() override
    {
        BasePreferences::resetInstance();
        prefs::Store::resetInstance();
    }
    QString path;
};

} // namespace

TEST(PreferencesBeforeInit, ReadingIsAProgrammingError)
{
    prefs::Store::resetInstance();
    BasePreferences::resetInstance();
    EXPECT_FALSE(BasePreferences::getInstance().isInitialized());
    EXPECT_THROW(Preferences::getString(PreferenceKey::EMAIL), prefs::NotOpenError);
}

TEST_F(PreferencesTest, ValuesLiveUnderTheConstantNames)
{
    Preferences::setString(PreferenceKey::EMAIL, QStringLiteral("kasir@warung.id"));
    Preferences::setInt(PreferenceKey::OUTLET_ID, 42);
    Preferences::setBool(PreferenceKey::COMPANY_ROUNDING, true);
    auto& base = BasePreferences::getInstance();
    EXPECT_EQ(base.getString(QStringLiteral("EMAIL")), "kasir@warung.id");
    EXPECT_EQ(base.getInt(QStringLiteral("OUTLET_ID")), 42);
    EXPECT_EQ(base.getBool(QStringLiteral("COMPANY_ROUNDING")), true);
    EXPECT_TRUE(Preferences::contain(PreferenceKey::OUTLET_ID));

    Preferences::remove(PreferenceKey::OUTLET_ID);
    EXPECT_FALSE(Preferences::contain(PreferenceKey::OUTLET_ID));
    EXPECT_EQ(Preferences::getInt(PreferenceKey::OUTLET_ID), std::nullopt);

    // Persisted: a fresh start reads the same values from the file.
    prefs::Store::resetInstance();
    BasePreferences::resetInstance();
    BasePreferences::getInstance().init(path);
    EXPECT_EQ(Preferences::getString(PreferenceKey::EMAIL), "kasir@warung.id");
    EXPECT_EQ(Preferences::getBool(PreferenceKey::COMPANY_ROUNDING), true);
}

TEST_F(PreferencesTest, AbsentWritesKeepTheEarlierValue)
{
    Preferences::setInt(PreferenceKey::COMPANY_ID, 7);
    Preferences::setInt(PreferenceKey::COMPANY_ID, std::nullopt);
    EXPECT_EQ(Preferences::getInt(PreferenceKey::COMPANY_ID), 7);

    Preferences::setString(PreferenceKey::CURRENCY, QStringLiteral("IDR"));
    Preferences::setString(PreferenceKey::CURRENCY, std::nullopt);
    EXPECT_EQ(Preferences::getString(PreferenceKey::CURRENCY), "IDR");
}

TEST_F(PreferencesTest, AbsentReadsFollowTheirDefaults)
{
    EXPECT_EQ(Preferences::getBool(PreferenceKey::COMPANY_ROUNDING), std::nullopt);
    EXPECT_EQ(Preferences::getBool(PreferenceKey::DISABLE_CUSTOMER_DISPLAY, false), false);
    EXPECT_EQ(Preferences::getBool(PreferenceKey::SHOW_CONFIRMATION_WHEN_PAY, true), true);
    Preferences::setBool(PreferenceKey::SHOW_CONFIRMATION_WHEN_PAY, false);
    EXPECT_EQ(Preferences::getBool(PreferenceKey::SHOW_CONFIRMATION_WHEN_PAY, true), false);
    EXPECT_EQ(Preferences::getStrings(), std::nullopt);
}

TEST_F(PreferencesTest, GuidedTourListUsesItsRawKey)
{
    Preferences::setStrings({QStringLiteral("sale_1"), QStringLiteral("sale_2")});
    EXPECT_EQ(BasePreferences::getInstance().getStrings(QStringLiteral("SHOWED_GUIDANCES")),
              (QStringList{"sale_1", "sale_2"}));
    EXPECT_EQ(Preferences::getStrings(), (QStringList{"sale_1", "sale_2"}));
}

TEST_F(PreferencesTest, AnotherKindIsATypeFailure)
{
    Preferences::setString(PreferenceKey::DEVICE, QStringLiteral("25"));
    EXPECT_THROW(Preferences::getInt(PreferenceKey::DEVICE), prefs::TypeError);
}

TEST_F(PreferencesTest, TheFileIsPrivateToTheUser)
{
    Preferences::setString(PreferenceKey::SESSION_ID, QStringLiteral("secret-token"));
    const QFileInfo info(path);
    ASSERT_TRUE(info.exists());
    EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());
}
