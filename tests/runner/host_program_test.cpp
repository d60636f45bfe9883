// The host program as the user starts it: a copy of it in a fresh folder, with or without an
// application library in data/ beside it.

#include "platform/winshell/service_registry.h"
#include "tests/support/temp_dirs.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// exitCode stays -1 when the process crashed or timed out, and record stays empty when the fake
// library never wrote its file, as in the modes that end before a first frame.
struct Outcome {
    int exitCode = -1;
    QByteArrayList record;
};

// Each test gets its own folder holding a copy of the host program, so whether data/app.so sits
// beside it is up to the test alone.
class HostProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = testsupport::freshDir(QStringLiteral("host"));
        m_program = m_dir + QStringLiteral("/quorvel");
        ASSERT_TRUE(QFile::copy(QStringLiteral(QUORVEL_HOST_PROGRAM), m_program));
        // The fake library writes this file only at its first frame; run() hands it the path
        // through the environment.
        m_record = m_dir + QStringLiteral("/record.txt");
    }

    void installLibrary()
    {
        ASSERT_TRUE(QDir().mkpath(m_dir + QStringLiteral("/data")));
        // Without this call the copied host finds no application library at all.
        ASSERT_TRUE(QFile::copy(QStringLiteral(FAKE_APP_LIBRARY), m_dir + QStringLiteral("/data/app.so")));
    }

    // Runs `program arguments...` and waits for its end; the record is what the fake library wrote.
    Outcome run(const QString& program, const QStringList& arguments, const QByteArray& mode = "record")
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the host make and show its window with no display attached.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QUORVEL_FAKE_APP_MODE"), QString::fromLatin1(mode));
        env.insert(QStringLiteral("QUORVEL_FAKE_APP_RECORD"), m_record);
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        process.setProcessEnvironment(env);
        // An empty working directory, so a data folder can only be found beside the program, not
        // relative to where it was started.
        process.setWorkingDirectory(testsupport::freshDir(QStringLiteral("cwd")));
        process.start(program, arguments);
        Outcome result;
        // A timeout after 60 seconds or a crash counts as a failure; the process is killed and the
        // outcome keeps exitCode -1.
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
            ADD_FAILURE() << "the program did not end normally: " << process.readAllStandardError().constData();
            process.kill();
            process.waitForFinished();
            return result;
        }
        result.exitCode = process.exitCode();
        QFile record(m_record);
        if (record.open(QIODevice::ReadOnly))
            result.record = record.readAll().trimmed().split('\n');
        return result;
    }

    // Arguments are stored hex-encoded so any byte survives the line split; a bare "arg:" line
    // decodes to an empty argument.
    static QByteArrayList argumentsIn(const Outcome& outcome)
    {
        QByteArrayList arguments;
        for (const QByteArray& line : outcome.record)
            if (line.startsWith("arg:"))
                arguments.append(QByteArray::fromHex(line.mid(4)));
        return arguments;
    }

    QString m_dir;
    QString m_program;
    QString m_record;
};

TEST_F(HostProgram, EndsWithOneWhenTheApplicationLibraryIsMissing)
{
    EXPECT_EQ(run(m_program, {}).exitCode, 1);
}

TEST_F(HostProgram, EndsWithOneWhenTheEngineOrItsViewCannotBeMade)
{
    installLibrary();
    EXPECT_EQ(run(m_program, {}, "null-view").exitCode, 1);
    EXPECT_EQ(run(m_program, {}, "no-engine").exitCode, 1);
}

TEST_F(HostProgram, EndsWithTheCodeTheApplicationEndedTheLoopWith)
{
    installLibrary();
    EXPECT_EQ(run(m_program, {}, "exit-3").exitCode, 3);
}

TEST_F(HostProgram, ShowsTheWindowAtTheFirstFrameAndEndsWithZeroWhenItIsClosed)
{
    installLibrary();
    const Outcome result = run(m_program, {});
    EXPECT_EQ(result.exitCode, 0);
    // The window must still be hidden when the frame callbacks start and shown once they have run.
    EXPECT_TRUE(result.record.contains("visible-before-frame:0"));
    EXPECT_TRUE(result.record.contains("visible-after-frame:1"));
    EXPECT_TRUE(result.record.contains("window-title:quorvel"));
    EXPECT_TRUE(result.record.contains("view-fills-window:1"));
    EXPECT_TRUE(result.record.contains("assets:" + QFile::encodeName(m_dir) + "/data/assets"));

    QByteArrayList services;
    for (const QByteArray& line : result.record)
        if (line.startsWith("service:"))
            services.append(line.mid(8));
    QByteArrayList expected;
    for (const char* name : winshell::kPlatformServiceNames)
        expected.append(name);
    // Services must be registered in exactly the order of kPlatformServiceNames, with none missing
    // or added.
    EXPECT_EQ(services, expected);
}

TEST_F(HostProgram, HandsItsArgumentsWithoutTheProgramPath)
{
    installLibrary();
    const Outcome none = run(m_program, {});
    EXPECT_EQ(none.exitCode, 0);
    // No arg lines at all, so the host does not pass its own path as the first argument.
    EXPECT_EQ(argumentsIn(none), QByteArrayList());

    const Outcome two = run(m_program, {QStringLiteral("a"), QStringLiteral("b")});
    EXPECT_EQ(two.exitCode, 0);
    EXPECT_EQ(argumentsIn(two), (QByteArrayList{"a", "b"}));
}

TEST_F(HostProgram, AnArgumentThatIsNotUtf8BecomesEmptyInItsPlace)
{
    installLibrary();
    // Only a shell can hand over a byte that no text encodes: 0xFF between a and b.
    const Outcome result
        = run(QStringLiteral("/bin/sh"),
              {QStringLiteral("-c"), QStringLiteral("exec \"$0\" a \"$(printf '\\377')\" b"), m_program});
    // exec replaces the shell with the host, so this exit code is the host's own; sh takes
    // m_program as $0.
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(argumentsIn(result), (QByteArrayList{"a", "", "b"}));
}

} // namespace
