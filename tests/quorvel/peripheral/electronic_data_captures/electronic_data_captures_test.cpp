// Card payments against a card terminal on loopback; the link's waits run on a virtual clock.
#include "quorvel/peripheral/electronic_data_captures.h"

#include "platform/bloc/virtual_clock.h"
#include "tests/support/fake_card_terminal/fake_card_terminal.h"
#include "tests/support/task_helpers/run_task.h"

#include "base/src/storage/base_preferences.h"
#include "quorvel/helper/preference/preferences.h"
#include "tests/support/temp_dirs.h"

#include <QTcpServer>
#include <QTest>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testsupport::FakeCardTerminal;
using Scenario = FakeCardTerminal::Scenario;

namespace {

// buildMessage writes the amount at offset 3 as 12 digits holding the whole part times 100,
// zero-padded. The fraction is dropped, so 15000.75 and 15000 give the same field, and 9999999999
// fills all 12 digits.
TEST(EdcMessageTest, AmountFieldCarriesTheWholePartWithTwoImpliedDecimals)
{
    const struct {
        double amount;
        const char* field;
    } cases[] = {{15000, "000001500000"},
                 {15000.75, "000001500000"},
                 {0, "000000000000"},
                 {9999999999.0, "999999999900"},
                 {1, "000000000100"}};
    for (const auto& c : cases) {
        const QString m = ElectronicDataCaptures::buildMessage(c.amount);
        EXPECT_EQ(m.size(), 150);
        // The failing amount is streamed into the message so it shows which row did not match.
        EXPECT_EQ(m.mid(3, 12), QLatin1String(c.field)) << c.amount;
    }
}

TEST(EdcMessageTest, MessageFieldsSitAtTheirOffsets)
{
    const QString m = ElectronicDataCaptures::buildMessage(25000);
    EXPECT_EQ(m[0], QChar(0x03));
    EXPECT_EQ(m.mid(1, 2), QStringLiteral("01"));
    EXPECT_EQ(m.mid(15, 12), QStringLiteral("000000000000"));
    // These two fields are only checked to be digits, not against exact values.
    for (QChar c : m.mid(27, 16) + m.mid(46, 4))
        EXPECT_TRUE(c.isDigit());
    EXPECT_EQ(m.mid(43, 3), QStringLiteral("   "));
    EXPECT_EQ(m.mid(50, 2), QStringLiteral("00"));
    EXPECT_EQ(m.mid(52, 6), QStringLiteral("000000"));
    EXPECT_EQ(m.mid(58, 6), QString(6, ' '));
    EXPECT_EQ(m.mid(64, 3), QStringLiteral("NNN"));
    EXPECT_EQ(m.mid(67), QString(83, ' '));
}

TEST(EdcMessageTest, FrameIs155BytesWithAnXorCheckByteThatLeavesOutTheStx)
{
    // The frame is 155 bytes: one lead byte, two bytes 01 50, the 150-character message, 03, and a
    // check byte.
    const QByteArray f = ElectronicDataCaptures::frame(ElectronicDataCaptures::buildMessage(15000));
    ASSERT_EQ(f.size(), 155);
    EXPECT_EQ(f[0], char(0x02));
    EXPECT_EQ(f.mid(1, 2), QByteArray("\x01\x50", 2));
    EXPECT_EQ(f[153], char(0x03));
    quint8 x = 0;
    for (int i = 1; i <= 153; ++i)
        x ^= quint8(f[i]);
    EXPECT_EQ(quint8(f[154]), x);
    QByteArray other = f;
    other[0] = 'Z';
    EXPECT_EQ(ElectronicDataCaptures::checkByte(other), x);
    // asciiToHex writes each character as two hex digits, and hexToBytes reads hex digit pairs
    // back as ints.
    EXPECT_EQ(ElectronicDataCaptures::asciiToHex(QStringLiteral("01")), QStringLiteral("3031"));
    EXPECT_EQ(ElectronicDataCaptures::hexToBytes(QStringLiteral("020150")), (QList<int>{2, 1, 0x50}));
}

TEST(EdcReplyTest, ReferenceOfAnApprovedReply)
{
    FakeCardTerminal::ReplyFields f;
    // With default ReplyFields, replyFrame builds an approved reply. The reference joins its eight
    // fields with '.', and the card number comes first, already masked.
    const std::optional<QString> ref = ElectronicDataCaptures::referenceFromReply(FakeCardTerminal::replyFrame(f));
    ASSERT_TRUE(ref.has_value());
    EXPECT_EQ(*ref,
              QStringLiteral("455633******1234.123456789012.20240131123045.000885000012345.EDC00001.000123.000007.01"));
    EXPECT_EQ(ref->count('.'), 7);
}

TEST(EdcReplyTest, RepliesThatAreNoPayment)
{
    FakeCardTerminal::ReplyFields noInvoice;
    noInvoice.invoice = QString();
    // An empty invoice, a response code of 05, or a frame built with the second argument 100 all
    // give nullopt instead of a reference.
    EXPECT_EQ(ElectronicDataCaptures::referenceFromReply(FakeCardTerminal::replyFrame(noInvoice)), std::nullopt);

    FakeCardTerminal::ReplyFields declined;
    declined.responseCode = QStringLiteral("05");
    EXPECT_EQ(ElectronicDataCaptures::referenceFromReply(FakeCardTerminal::replyFrame(declined)), std::nullopt);

    EXPECT_EQ(ElectronicDataCaptures::referenceFromReply(FakeCardTerminal::replyFrame({}, 100)), std::nullopt);

    FakeCardTerminal::ReplyFields noCard;
    noCard.cardNumber = QString();
    const std::optional<QString> ref = ElectronicDataCaptures::referenceFromReply(FakeCardTerminal::replyFrame(noCard));
    ASSERT_TRUE(ref.has_value());
    // An empty card number still yields a reference, which then starts with the '.' that follows
    // the empty first field.
    EXPECT_TRUE(ref->startsWith('.'));
}

TEST(EdcReplyTest, CardNumberKeepsAtMostItsFirstSixAndLastFourDigits)
{
    // Only digits are counted when masking: all digits after the first six and before the last
    // four become '*'. Spaces and non-digits such as X keep their place. A 10-digit number has no
    // middle and stays as it is, while a 19-digit number gets 9 stars.
    EXPECT_EQ(ElectronicDataCaptures::maskCardNumber(QStringLiteral("4556330000001234")),
              QStringLiteral("455633******1234"));
    EXPECT_EQ(ElectronicDataCaptures::maskCardNumber(QStringLiteral("4556 3300 0000 1234")),
              QStringLiteral("4556 33** **** 1234"));
    EXPECT_EQ(ElectronicDataCaptures::maskCardNumber(QStringLiteral("455633XXXXXX1234")),
              QStringLiteral("455633XXXXXX1234"));
    EXPECT_EQ(ElectronicDataCaptures::maskCardNumber(QStringLiteral("1234567890")), QStringLiteral("1234567890"));
    EXPECT_EQ(ElectronicDataCaptures::maskCardNumber(QStringLiteral("6011000990139424123")),
              QStringLiteral("601100*********4123"));
}

// How one payment ended: a reference or none, or an outcome the terminal leaves unknown.
struct EdcEnd {
    bool done = false;
    std::optional<QString> reference;
    // Holds a value only when payAt threw EdcUncertainError, and then tells whether that outcome
    // came from a cancellation.
    std::optional<bool> uncertainCancelled; // set for an unknown outcome: whether cancelled
};

// Records how payAt ended. A return stores the reference, which may be nullopt. EdcUncertainError
// stores its cancelled flag, and any other EdcError leaves both fields empty. done is set last in
// every case, so a test can poll it.
QCoro::Task<> payInto(QString address, EdcOptions options, EdcEnd* end)
{
    try {
        end->reference = co_await ElectronicDataCaptures::payAt(address, 50000, options);
    } catch (const EdcUncertainError& e) {
        end->uncertainCancelled = e.cancelled();
    } catch (const EdcError&) {
    }
    end->done = true;
}

class EdcLinkTest : public ::testing::Test {
protected:
    // The virtual clock replaces the real one, so the link's timeouts only move when a test calls
    // clock->advance. This lets 2000 ms waits run without real delay.
    void SetUp() override { bloc::Clock::setInstance(clock); }
    // Restoring the clock keeps the virtual one out of later tests.
    void TearDown() override { bloc::Clock::resetInstance(); }
    EdcOptions options() { return EdcOptions{}; }

    // Starts a payment; the result lands in `result` (or `error`) when the exchange ends.
    void start(double amount)
    {
        // The task runs with the terminal as its context object. The callback is empty because run
        // stores the outcome in the fixture's fields.
        QCoro::connect(run(amount), &terminal, [] {});
    }

    QCoro::Task<> run(double amount)
    {
        try {
            result = co_await ElectronicDataCaptures::payAt(terminal.address(), amount, options());
        } catch (const EdcError& e) {
            error = QString::fromUtf8(e.what());
        }
        finished = true;
    }

    bool waitFinished(int ms = 5000)
    {
        return QTest::qWaitFor([&] { return finished; }, ms);
    }

    std::shared_ptr<bloc::VirtualClock> clock = std::make_shared<bloc::VirtualClock>();
    FakeCardTerminal terminal;
    std::optional<QString> result;
    std::optional<QString> error;
    bool finished = false;
};

TEST_F(EdcLinkTest, ApprovedSaleGivesTheReferenceAndAcknowledgesTheReply)
{
    terminal.setScenario(Scenario::Approve);
    start(15000.75);
    ASSERT_TRUE(waitFinished());
    ASSERT_EQ(terminal.requests().size(), 1);
    EXPECT_TRUE(terminal.requests()[0].wellFormed) << terminal.requests()[0].problem.toStdString();
    EXPECT_EQ(terminal.requests()[0].amountCents, 1500000);
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->startsWith(QStringLiteral("455633******1234.")));
    ASSERT_TRUE(terminal.waitForAnswer());
    // The only byte the client sends after a good reply is 0x06.
    EXPECT_EQ(terminal.answersAfterReply(), QByteArray(1, 0x06));
    EXPECT_TRUE(terminal.waitForPeerClosed());
}

// However the bytes are cut into chunks by the network, the reply is read whole.
TEST_F(EdcLinkTest, ReplyIsReadWholeHoweverItArrives)
{
    // The two scenarios cover the acknowledgement and the reply arriving together, and the reply
    // arriving split into pieces. Each one uses its own terminal.
    for (Scenario s : {Scenario::AckAndReplyTogether, Scenario::ReplySplit}) {
        FakeCardTerminal t;
        t.setScenario(s);
        std::optional<QString> r;
        bool done = false;
        QCoro::connect(ElectronicDataCaptures::payAt(t.address(), 20000, options()), &t, [&](std::optional<QString> v) {
            r = v;
            done = true;
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 5000));
        ASSERT_TRUE(r.has_value()) << int(s);
        // Field 5 of the dot-separated reference, counting from 0, is 000123 in the reply the fake
        // sends.
        EXPECT_EQ(r->section('.', 5, 5), QStringLiteral("000123"));
        ASSERT_TRUE(t.waitForAnswer());
        EXPECT_EQ(t.answersAfterReply(), QByteArray(1, 0x06));
    }
}

TEST_F(EdcLinkTest, DeclinedSaleIsNoPaymentButItsReplyIsAcknowledged)
{
    terminal.setScenario(Scenario::Declined);
    start(50000);
    ASSERT_TRUE(waitFinished());
    EXPECT_FALSE(result.has_value());
    EXPECT_FALSE(error.has_value());
    ASSERT_TRUE(terminal.waitForAnswer());
    EXPECT_EQ(terminal.answersAfterReply(), QByteArray(1, 0x06));
}

// A garbled reply may be of a charged card: it is refused and asked for again, and the
// exchange is given up as of unknown outcome only when no good copy comes.
TEST_F(EdcLinkTest, GarbledReplyIsAskedForAgain)
{
    terminal.setScenario(Scenario::BadCheckByteThenResend);
    start(50000);
    ASSERT_TRUE(waitFinished());
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->section('.', 5, 5), QStringLiteral("000123"));
    EXPECT_EQ(terminal.repliesSent(), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return terminal.answersAfterReply().size() == 2; }, 5000));
    EXPECT_EQ(terminal.answersAfterReply(), QByteArray("\x15\x06"));
}

TEST_F(EdcLinkTest, ReplyGarbledThroughEveryResendIsOfUnknownOutcome)
{
    terminal.setScenario(Scenario::BadCheckByteThenResend);
    terminal.setCorruptReplies(100);
    EdcEnd end;
    QCoro::connect(payInto(terminal.address(), options(), &end), &terminal, [] {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return end.done; }, 5000));
    EXPECT_EQ(end.uncertainCancelled, false);
    // The original reply plus maxResends resent copies are all corrupt. Each copy before the last
    // is answered with 0x15, and then the exchange ends as of unknown outcome, not cancelled.
    EXPECT_EQ(terminal.repliesSent(), EdcOptions{}.maxResends + 1);
    EXPECT_EQ(terminal.answersAfterReply(), QByteArray(EdcOptions{}.maxResends, 0x15));
    EXPECT_TRUE(terminal.waitForPeerClosed());
}

TEST_F(EdcLinkTest, TerminalThatNeverResendsIsOfUnknownOutcome)
{
    terminal.setScenario(Scenario::BadCheckByte);
    EdcEnd end;
    QCoro::connect(payInto(terminal.address(), options(), &end), &terminal, [] {});
    // After the 0x15 no copy comes, and the payment only ends once the virtual clock passes
    // resendTimeout.
    ASSERT_TRUE(terminal.waitForAnswer());
    EXPECT_EQ(terminal.answersAfterReply(), QByteArray(1, 0x15));
    QTest::qWait(20);
    EXPECT_FALSE(end.done);
    clock->advance(EdcOptions{}.resendTimeout.count());
    ASSERT_TRUE(QTest::qWaitFor([&] { return end.done; }, 5000));
    EXPECT_EQ(end.uncertainCancelled, false);
}

// The cashier may give up the wait for an acknowledged sale that never gets its reply.
TEST_F(EdcLinkTest, CancelledWaitEndsAtOnceAsOfUnknownOutcome)
{
    terminal.setScenario(Scenario::TruncatedReply);
    EdcOptions withCancel = options();
    // The options are copied into payAt, but the copy shares this cancellation object, so calling
    // cancel() here reaches the running exchange.
    withCancel.cancellation = std::make_shared<EdcCancellation>();
    EdcEnd end;
    QCoro::connect(payInto(terminal.address(), withCancel, &end), &terminal, [] {});
    ASSERT_TRUE(terminal.waitForReplySent());
    QTest::qWait(20);
    EXPECT_FALSE(end.done);
    withCancel.cancellation->cancel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return end.done; }, 5000));
    // Cancelling gives an unknown outcome marked as cancelled, with no reference, and the
    // connection is closed.
    EXPECT_EQ(end.uncertainCancelled, true);
    EXPECT_FALSE(end.reference.has_value());
    EXPECT_TRUE(terminal.waitForPeerClosed());
}

TEST_F(EdcLinkTest, ShortReplyEndsTheExchangeWithoutAPayment)
{
    terminal.setScenario(Scenario::ShortReply);
    start(50000);
    ASSERT_TRUE(waitFinished());
    EXPECT_FALSE(result.has_value());
    EXPECT_TRUE(terminal.waitForPeerClosed());
}

TEST_F(EdcLinkTest, NakClosesTheLinkTwoSecondsAfterSending)
{
    terminal.setScenario(Scenario::Nak);
    start(50000);
    ASSERT_TRUE(terminal.waitForReplySent());
    QTest::qWait(20);
    clock->advance(1999);
    QTest::qWait(20);
    EXPECT_FALSE(finished);
    clock->advance(1);
    ASSERT_TRUE(waitFinished());
    EXPECT_FALSE(result.has_value());
    EXPECT_FALSE(error.has_value());
    EXPECT_TRUE(terminal.waitForPeerClosed());
}

TEST_F(EdcLinkTest, SilentTerminalIsDroppedAfterTwoSeconds)
{
    terminal.setScenario(Scenario::Silence);
    start(50000);
    ASSERT_TRUE(terminal.waitForRequest());
    // With no answer at all, 2000 ms on the virtual clock end the exchange without a payment.
    clock->advance(2000);
    ASSERT_TRUE(waitFinished());
    EXPECT_FALSE(result.has_value());
}

TEST_F(EdcLinkTest, AcknowledgedExchangeOutlivesTheTwoSecondCheck)
{
    terminal.setScenario(Scenario::TruncatedReply);
    start(50000);
    ASSERT_TRUE(terminal.waitForReplySent());
    QTest::qWait(20);
    // The acknowledgement keeps the exchange alive past the 2000 ms mark. A further 180000 ms
    // still ends it, without a payment.
    clock->advance(2000);
    QTest::qWait(20);
    EXPECT_FALSE(finished);
    // The wait for the rest of the reply is bounded all the same.
    clock->advance(180000);
    ASSERT_TRUE(waitFinished());
    EXPECT_FALSE(result.has_value());
    EXPECT_TRUE(terminal.waitForPeerClosed());
}

TEST_F(EdcLinkTest, TerminalHangingUpBeforeReplyingIsNoPayment)
{
    terminal.setScenario(Scenario::CloseBeforeReply);
    start(50000);
    ASSERT_TRUE(waitFinished());
    EXPECT_FALSE(result.has_value());
    EXPECT_FALSE(error.has_value());
}

TEST_F(EdcLinkTest, UnreachableTerminalFailsTheCall)
{
    QTcpServer closed;
    // Port 0 lets the system pick a free port. Closing the server then leaves an address with
    // nothing listening, and payAt throws EdcError for it.
    ASSERT_TRUE(closed.listen(QHostAddress(QHostAddress::LocalHost), 0));
    const QString address = QStringLiteral("127.0.0.1:%1").arg(closed.serverPort());
    closed.close();
    EXPECT_THROW(testsupport::runTask(ElectronicDataCaptures::payAt(address, 1000, options())), EdcError);
}

TEST_F(EdcLinkTest, AmountsTheRequestCannotCarryAreRefusedBeforeConnecting)
{
    EXPECT_THROW(testsupport::runTask(ElectronicDataCaptures::payAt(terminal.address(), 10000000000.0, options())),
                 EdcError);
    EXPECT_THROW(testsupport::runTask(ElectronicDataCaptures::payAt(terminal.address(), -5, options())), EdcError);
    QTest::qWait(20);
    EXPECT_TRUE(terminal.requests().isEmpty());
}

TEST_F(EdcLinkTest, PaymentGoesToTheTerminalOfTheSettings)
{
    // The preferences start from a new file. pay reads the terminal address from the JSON stored
    // under EDC_BCA_CONFIGURATION.
    BasePreferences::getInstance().init(testsupport::freshDir() + QStringLiteral("/prefs.json"));
    Preferences::setString(PreferenceKey::EDC_BCA_CONFIGURATION,
                           QStringLiteral("{\"enabled\":true,\"address\":\"%1\"}").arg(terminal.address()));
    terminal.setScenario(Scenario::Approve);
    const std::optional<QString> ref = testsupport::runTask(ElectronicDataCaptures::pay(12500));
    ASSERT_EQ(terminal.requests().size(), 1);
    // 12500 reaches the terminal as 1250000 cents.
    EXPECT_EQ(terminal.requests()[0].amountCents, 1250000);
    EXPECT_TRUE(ref.has_value());
}

TEST(EdcSettingsTest, PaymentNeedsTheTerminalSettings)
{
    BasePreferences::getInstance().init(testsupport::freshDir() + QStringLiteral("/prefs.json"));
    // Missing settings, settings without an address, and text that is not JSON each make pay throw
    // EdcError.
    EXPECT_THROW(testsupport::runTask(ElectronicDataCaptures::pay(1000)), EdcError);
    Preferences::setString(PreferenceKey::EDC_BCA_CONFIGURATION, QStringLiteral("{\"enabled\":true}"));
    EXPECT_THROW(testsupport::runTask(ElectronicDataCaptures::pay(1000)), EdcError);
    Preferences::setString(PreferenceKey::EDC_BCA_CONFIGURATION, QStringLiteral("not json"));
    EXPECT_THROW(testsupport::runTask(ElectronicDataCaptures::pay(1000)), EdcError);
}

} // namespace
