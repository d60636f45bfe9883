// The three reports with rows, light and dark, wide (1280 × 720) and narrow (400 × 800), in the
// cashier's language; with QUORVEL_PICTURES_DIR set, saved as PNGs for a look by eye.

#include "tests/quorvel/module/report/report_fixture.h"
#include "tests/support/language_scope.h"

#include "quorvel/constant/route_paths.h"
#include "quorvel/module/report/commission_report/commission_report_page.h"
#include "quorvel/module/report/deposit_mutation_report/deposit_mutation_report_page.h"
#include "quorvel/module/report/facility_report/facility_report_page.h"
#include "quorvel/module/shell/guidance/guidance_config.h"
#include "quorvel/module/shell/theme/main_bloc.h"

#include "platform/i18n/translator.h"

#include <QImage>

class ReportPictures : public ReportRoad {
protected:
    QString language() const override { return i18n::fallbackLocale(); }

    void prepareDataset(fakeserver::FakeDataset& d) override
    {
        ReportRoad::prepareDataset(d);
        const QDate today = QDate::currentDate();
        const char* types[] = {"TOPUP_DEPOSITO", "SALES", "DEDUCTION_DEPOSITO", "ADDITION_DEPOSITO"};
        double balance = 0;
        for (int i = 0; i < 12; ++i) {
            const double mutation = i % 4 == 1 ? -18500 : (i % 4 == 2 ? -2500 : 150000);
            d.depositMutations.push_back(
                {{"number", QStringLiteral("DM/2026/%1").arg(i + 1, 4, 10, QLatin1Char('0')).toStdString()},
                 {"type", types[i % 4]},
                 {"outlet", "Outlet Demo Bandung"},
                 {"customer", QStringLiteral("Pelanggan %1").arg(5 * (1 + i % 2)).toStdString()},
                 {"customerId", 5 * (1 + i % 2)},
                 {"note", i % 3 ? "Setoran tunai" : ""},
                 {"beginning", balance},
                 {"mutation", mutation},
                 {"ending", balance + mutation},
                 {"date",
                  (today.addDays(-i).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("T1%1:05:00").arg(i % 10))
                      .toStdString()}});
            balance += mutation;
        }
    }
};

TEST_F(ReportPictures, ThreeReportsWithRows)
{
    storeFixture();
    const QString dir = qEnvironmentVariable("QUORVEL_PICTURES_DIR");
    const auto save = [&](const QString& name) {
        const QImage picture = m_app->grab().toImage();
        EXPECT_FALSE(picture.isNull()) << name.toStdString();
        if (!dir.isEmpty())
            picture.save(dir + QLatin1Char('/') + name);
    };
    for (int mode : {1, 2}) {
        App::controller<MainBloc>().add(MainThemeChanged{mode});
        for (QSize size : {QSize(1280, 720), QSize(400, 800)}) {
            m_app->resize(size);
            pause(200);
            const QString suffix = QStringLiteral("%1x%2_%3.png")
                                       .arg(size.width())
                                       .arg(size.height())
                                       .arg(mode == 2 ? QStringLiteral("dark") : QStringLiteral("light"));

            m_app->router()->go(routes::report::facilityReports);
            FacilityReportPage* facility = nullptr;
            ASSERT_TRUE(waitFor([&] { return (facility = shown<FacilityReportPage>()) != nullptr; }));
            facility->setRange(rangeStart(), rangeEnd());
            Guidances::tour().stop();
            pause(300);
            EXPECT_TRUE(testsupport::showsText(*m_app, QStringLiteral("Laporan Meja")));
            save(QStringLiteral("facility_report_") + suffix);

            m_app->router()->go(routes::report::commissionReports);
            CommissionReportPage* commission = nullptr;
            ASSERT_TRUE(waitFor([&] { return (commission = shown<CommissionReportPage>()) != nullptr; }));
            commission->setRange(rangeStart(), rangeEnd());
            Guidances::tour().stop();
            pause(300);
            EXPECT_TRUE(testsupport::showsText(*m_app, QStringLiteral("Laporan komisi")));
            save(QStringLiteral("commission_report_") + suffix);

            m_app->router()->go(routes::report::depositMutationReports);
            ASSERT_TRUE(waitFor([&] {
                auto* page = shown<DepositMutationReportPage>();
                return page && !page->isLoading() && page->rows() && !page->rows()->empty();
            }));
            Guidances::tour().stop();
            pause(300);
            EXPECT_TRUE(testsupport::showsText(*m_app, QStringLiteral("Mutasi deposit")));
            save(QStringLiteral("deposit_mutation_report_") + suffix);
            if (size.width() > 600) {
                shown<DepositMutationReportPage>()->openFilter();
                pause(400);
                EXPECT_TRUE(testsupport::showsText(*m_app, QStringLiteral("Pelanggan")));
                save(QStringLiteral("deposit_mutation_filter_") + suffix);
                m_app->router()->pop();
                pause(200);
            }
            m_app->router()->go(routes::shell::home);
            pause(100);
        }
    }
}
