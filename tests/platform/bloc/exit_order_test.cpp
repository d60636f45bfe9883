#include <QProcess>

#include <gtest/gtest.h>

namespace {

struct ProgramRun {
    QProcess::ExitStatus status = QProcess::CrashExit;
    int code = -1;
    QByteArray output;
};

ProgramRun runExitOrderProgram(const QStringList& arguments)
{
    QProcess program;
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(BLOC_EXIT_ORDER_PROGRAM), arguments);
    ProgramRun run;
    if (!program.waitForFinished(60'000))
        return run;
    run.status = program.exitStatus();
    run.code = program.exitCode();
    run.output = program.readAll();
    return run;
}

} // namespace

// At the end of a program, the provider's entries (made before the first controller) go after
// the list of living controllers (made with the first controller): each controller's destructor
// must still find that list.
TEST(BlocAtExit, AControllerTheProviderHoldsGoesWithoutReadingFreedMemory)
{
    // The program's fence turns a read of freed memory into a crash.
    const ProgramRun fenced = runExitOrderProgram({QStringLiteral("--read-freed")});
    ASSERT_EQ(fenced.status, QProcess::CrashExit) << fenced.output.toStdString();

    const ProgramRun run = runExitOrderProgram({});
    EXPECT_EQ(run.status, QProcess::NormalExit) << run.output.toStdString();
    EXPECT_EQ(run.code, 0) << run.output.toStdString();
}
