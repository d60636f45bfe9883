#include "tests/support/fresh_process.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace testsupport {

namespace {
const char kVariable[] = "QUORVEL_FRESH_PROCESS_TEST";
}

bool inFreshProcess()
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString name
        = QString::fromUtf8(test->test_suite_name()) + QLatin1Char('.') + QString::fromUtf8(test->name());
    if (qEnvironmentVariable(kVariable) == name)
        return true;

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kVariable), name);
    // The fresh program runs the one test once, whatever the calling program was asked to do.
    for (const char* inherited : {"GTEST_REPEAT", "GTEST_SHUFFLE", "GTEST_FILTER", "GTEST_OUTPUT"})
        environment.remove(QString::fromLatin1(inherited));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + name});
    const bool ended = program.waitForFinished(120'000);
    if (!ended)
        program.kill();
    const QString output = QString::fromLocal8Bit(program.readAll());
    EXPECT_TRUE(ended) << "the fresh program did not end:\n" << output.toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(program.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << "the fresh program ran no test:\n"
                                                                        << output.toStdString();
    return false;
}

} // namespace testsupport
