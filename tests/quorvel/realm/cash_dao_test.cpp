// Cash in/out entries of the open shift and the closed shifts downloaded from the server.
#include "tests/quorvel/realm/dao_fixtures.h"

#include "quorvel/realm/cash_in_out_dao.h"
#include "quorvel/realm/cash_recapitulation_dao.h"
#include "quorvel/realm/dao_support.h"
#include "quorvel/realm/version_dao.h"

using namespace fixtures;

namespace {

// Runs VersionDao::all() after the base setup, so it reaches the fresh database the base has just
// pointed Realms at.
class CashDaoTest : public DaoTest {
protected:
    void SetUp() override
    {
        DaoTest::SetUp();
        VersionDao::all();
    }
    // Parses a JSON array of closings and stores them under the CASH_RECAPITULATION key, as a
    // downloaded page would be; serverLatestVersion defaults to 0.
    static void download(const Json& page, qint64 serverLatestVersion = 0)
    {
        CashRecapitulationDao::insertOrUpdate(VersionKey::CASH_RECAPITULATION,
                                              api::VersioningCashRecapitulation::parseList(page), serverLatestVersion);
    }
};

// Builds one closed shift with `parts` copies of every child list: parts 2 gives autos TRX-0 and
// TRX-1 and top-ups D0 and D1, while parts 0 gives four empty arrays.
Json closing(qint64 id, qint64 version, double amount, int parts)
{
    Json c = {{"id", id},
              {"version", version},
              {"start", "2024-05-17T08:00:00"},
              {"end", "2024-05-17T17:00:00"},
              {"amount", amount},
              {"staff", "Ayu"},
              {"outlet", "Main"},
              {"terminalId", "T1"}};
    Json autos = Json::array(), manuals = Json::array(), payments = Json::array(), topups = Json::array();
    for (int i = 0; i < parts; ++i) {
        autos.push_back(
            {{"date", "2024-05-17T09:00:00"},
             {"amount", 1000},
             {"number", "TRX-" + std::to_string(i)},
             {"total", 1000},
             {"items", Json::array({{{"item", "Tea"}, {"quantity", 1}, {"price", 1000}, {"amount", 1000}}})}});
        // The manual amount is text in Indonesian notation, so "15.000" is expected to be stored
        // as 15000.
        manuals.push_back({{"type", "MASUK"}, {"amount", "15.000"}, {"note", "float"}});
        payments.push_back({{"name", "Tunai"}, {"received", 5000}, {"returned", 0}, {"total", 5000}});
        topups.push_back(
            {{"id", "D" + std::to_string(i)}, {"name", "Budi"}, {"amount", 20000}, {"paymentAmount", 20000}});
    }
    c["autos"] = autos;
    c["manuals"] = manuals;
    c["payments"] = payments;
    c["topupDeposits"] = topups;
    return c;
}

TEST_F(CashDaoTest, CashInOutEntries)
{
    const CashInOut in(ObjectId::generate(), "MASUK", dec("50000"), now(), {.note = "float"});
    CashInOutDao::insertOrUpdate(in);
    CashInOut copy = CashInOutDao::find(in.id());
    EXPECT_EQ(CashInOut::toEJson(copy), CashInOut::toEJson(in));
    copy.setAmount(dec("60000"));
    CashInOutDao::insertOrUpdate(copy);
    EXPECT_EQ(CashInOutDao::find(in.id()).amount(), dec("60000"));
    EXPECT_EQ(db().count<CashInOut>(), 1);

    CashInOutDao::insertOrUpdate(CashInOut(ObjectId::generate(), "KELUAR", dec("1000"), now()));
    // The second remove of a record that is already gone is expected not to throw, and the KELUAR
    // entry stays, which leaves a count of 1.
    CashInOutDao::remove(copy);
    CashInOutDao::remove(copy);
    EXPECT_EQ(db().count<CashInOut>(), 1);
    EXPECT_THROW(CashInOutDao::find(in.id()), dao::RecordNotFound);
    // A second deleteAll on a table that is already empty is expected to do nothing.
    CashInOutDao::deleteAll();
    CashInOutDao::deleteAll();
    EXPECT_EQ(db().count<CashInOut>(), 0);
}

TEST_F(CashDaoTest, ADownloadedClosingReplacesAllItsParts)
{
    // Version 3 carries two of each part and version 5 carries one, so a stored closing with one
    // of each shows the old parts were replaced, not merged into three.
    download(Json::array({closing(1, 3, 100000, 2)}));
    download(Json::array({closing(1, 5, 250000.5, 1)}));

    const CashRecapitulation c = *db().find<CashRecapitulation>(qint64(1));
    EXPECT_EQ(c.amount(), dec("250000.5"));
    EXPECT_EQ(c.autos().size(), 1);
    EXPECT_EQ(c.autos()[0].details().size(), 1);
    EXPECT_EQ(c.manuals().size(), 1);
    EXPECT_EQ(c.manuals()[0].amount(), dec("15000")); // text in Indonesian notation
    EXPECT_EQ(c.payments().size(), 1);
    EXPECT_EQ(c.topupDeposits().size(), 1);
    EXPECT_EQ(c.topupDeposits()[0].id(), QStringLiteral("D0"));
    // The start text has no zone and is expected to be read as local time.
    EXPECT_EQ(c.start(), Timestamp::fromDateTime(QDateTime(QDate(2024, 5, 17), QTime(8, 0), Qt::LocalTime)));
    // serverLatestVersion is 0 here, so the stored version 5 comes from the entry itself.
    EXPECT_EQ(VersionDao::last(VersionKey::CASH_RECAPITULATION), 5);
}

TEST_F(CashDaoTest, MissingOrNullListsGiveEmptyPartsAndTheLastOfTwoSameIdsWins)
{
    Json a = closing(2, 1, 1, 1);
    // A null list and a missing list are both expected to come back as empty parts.
    a["topupDeposits"] = nullptr;
    a.erase("manuals");
    Json b = closing(2, 2, 2, 0);
    download(Json::array({a}));
    EXPECT_TRUE(db().find<CashRecapitulation>(qint64(2))->topupDeposits().isEmpty());
    EXPECT_TRUE(db().find<CashRecapitulation>(qint64(2))->manuals().isEmpty());
    // The page holds id 2 twice; b comes last with amount 2 and no parts, so it must be what stays
    // stored.
    download(Json::array({closing(2, 1, 1, 1), b}));
    EXPECT_EQ(db().find<CashRecapitulation>(qint64(2))->amount(), dec("2"));
    EXPECT_TRUE(db().find<CashRecapitulation>(qint64(2))->autos().isEmpty());
}

TEST_F(CashDaoTest, AClosingWithoutVersionFailsThePageBeforeAnythingIsStored)
{
    Json broken = closing(4, 9, 1, 1);
    broken.erase("version");
    // The valid closing 3 comes before the broken one, yet nothing may be stored: the whole page
    // fails and the version stays 0.
    EXPECT_THROW(download(Json::array({closing(3, 8, 1, 1), broken})), api::PayloadError);
    EXPECT_EQ(db().count<CashRecapitulation>(), 0);
    EXPECT_EQ(VersionDao::last(VersionKey::CASH_RECAPITULATION), 0);
}

} // namespace
