// The card payment as the counter takes it: the wait overlay and what the cashier is told.
#include "quorvel/peripheral/electronic_data_captures.h"

#include "tests/base/widget/kit_fixture.h"
#include "tests/support/fake_card_terminal/fake_card_terminal.h"

#include "platform/i18n/translator.h"
#include "quorvel/constant/preference_key.h"
#include "quorvel/helper/preference/preferences.h"

#include <QLabel>
#include <QPushButton>

using testsupport::FakeCardTerminal;
using Scenario = FakeCardTerminal::Scenario;

namespace {

class EdcCounterTest : public KitTest {
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        Preferences::setString(PreferenceKey::EDC_BCA_CONFIGURATION,
                               QStringLiteral(R"({"enabled":true,"address":"%1"})").arg(terminal.address()));
    }

    FakeCardTerminal terminal;
};

// A terminal that acknowledges and then goes quiet: the cashier cancels the wait, the order
// stays unpaid and the cashier is told to look at the terminal before charging again.
TEST_F(EdcCounterTest, CancelledWaitLeavesTheOrderUnpaidAndSaysToCheckTheTerminal)
{
    terminal.setScenario(Scenario::TruncatedReply);
    auto payment = ElectronicDataCaptures::payAtCounter(50000);
    router::RouteHandle wait = top();
    ASSERT_TRUE(wait);
    ASSERT_EQ(wait->name(), "infoOverlay");
    EXPECT_EQ(findInTop<QLabel>("message")->text(), i18n::tr("follow_instruction_on_the_edc_device"));
    EXPECT_EQ(findInTop<QLabel>("closeCaption")->text(), i18n::tr("cancel"));
    ASSERT_TRUE(terminal.waitForReplySent());

    QTest::mouseClick(findInTop<QPushButton>("close"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return top() && top()->name() == "errorOverlay"; }, 5000));
    EXPECT_EQ(findInTop<QLabel>("message")->text(), i18n::tr(ElectronicDataCaptures::kCheckTerminalKey));
    EXPECT_TRUE(terminal.waitForPeerClosed());

    QTest::mouseClick(findInTop<QPushButton>("close"), Qt::LeftButton);
    ASSERT_TRUE(finished(payment));
    EXPECT_FALSE(QCoro::waitFor(payment).has_value());
}

TEST_F(EdcCounterTest, ApprovedPaymentClosesTheWaitAndGivesTheReference)
{
    terminal.setScenario(Scenario::Approve);
    auto payment = ElectronicDataCaptures::payAtCounter(50000);
    ASSERT_TRUE(finished(payment));
    const std::optional<QString> reference = QCoro::waitFor(payment);
    ASSERT_TRUE(reference.has_value());
    EXPECT_TRUE(reference->startsWith(QStringLiteral("455633******1234.")));
    EXPECT_EQ(root()->depth(), 1);
}

} // namespace
