// A till can lose power at any moment: every committed sale must be on disk, and no half of a
// transaction may be. A child process writes in a loop and is killed with SIGKILL mid-run.
#include "tests/platform/objectdb/test_records.h"
#include "tests/support/temp_dirs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace objectdb;

TEST(CrashSafety, KilledWriterLosesNoCommittedTransactionAndLeavesNoPartialOne)
{
    const QString path = testsupport::freshDir(QStringLiteral("crash")) + QStringLiteral("/crash.db");
    {
        auto db = Database::open(testConfig(path));
    }

    int pipefd[2];
    ASSERT_EQ(pipe(pipefd), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipefd[0]);
        auto db = Database::open(testConfig(path));
        for (qint64 n = 1;; ++n) {
            // Each transaction writes two rows that belong together.
            db->write([&] {
                db->add(TItem(n, Decimal128(n), true, {.modifiers = {TModifier(n, Decimal128(n))}}));
                db->add(TQueue(QString::number(n)));
            });
            if (write(pipefd[1], &n, sizeof n) != sizeof n)
                _exit(3);
        }
    }
    close(pipefd[1]);
    qint64 lastCommitted = 0, n = 0;
    while (lastCommitted < 150 && read(pipefd[0], &n, sizeof n) == sizeof n)
        lastCommitted = n;
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    while (read(pipefd[0], &n, sizeof n) == sizeof n)
        lastCommitted = n; // reports already in the pipe
    close(pipefd[0]);
    ASSERT_TRUE(WIFSIGNALED(status));

    auto db = Database::open(testConfig(path));
    const qint64 items = db->count<TItem>(), queue = db->count<TQueue>();
    EXPECT_GE(items, lastCommitted);
    EXPECT_EQ(items, queue) << "no transaction is half there";
    const auto all = db->list<TItem>(QStringLiteral("TRUEPREDICATE SORT(id ASC)"));
    for (size_t i = 0; i < all.size(); ++i) {
        ASSERT_EQ(all[i].id(), qint64(i + 1));
        ASSERT_EQ(all[i].modifiers().size(), 1);
    }
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db->handle(), "PRAGMA integrity_check", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok");
    sqlite3_finalize(st);
}
