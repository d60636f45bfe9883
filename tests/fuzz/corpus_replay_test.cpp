// Replays the committed fuzzing corpus through the reader entries the fuzz programs call, so a
// build without clang still checks it: "take-*" inputs must be read, "refuse-*" inputs (among
// them every input that once hung, overflowed or was read with another meaning) must be refused
// cleanly, and any other input must merely end without a fault.

#include "fuzz/readers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

using CorpusEntry = bool (*)(const std::uint8_t*, std::size_t);

struct Family {
    const char* name;
    CorpusEntry entry;
};

const Family kFamilies[] = {
    {"http_response", fuzz::httpResponse}, {"server_payloads", fuzz::serverPayloads}, {"order_json", fuzz::orderJson},
    {"extended_json", fuzz::extendedJson}, {"preference_file", fuzz::preferenceFile},
};

class CorpusReplay : public ::testing::TestWithParam<Family> {};

} // namespace

TEST_P(CorpusReplay, EveryCommittedInputEndsAsItsNameSays)
{
    const Family& family = GetParam();
    const QDir dir(QStringLiteral(QUORVEL_FUZZ_CORPUS_DIR "/") + QString::fromLatin1(family.name));
    const QStringList files = dir.entryList(QDir::Files);
    ASSERT_FALSE(files.isEmpty()) << dir.path().toStdString();
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const bool taken = family.entry(reinterpret_cast<const std::uint8_t*>(bytes.constData()), size_t(bytes.size()));
        if (name.startsWith(QLatin1String("take-"))) {
            EXPECT_TRUE(taken);
        } else if (name.startsWith(QLatin1String("refuse-"))) {
            EXPECT_FALSE(taken);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Families, CorpusReplay, ::testing::ValuesIn(kFamilies),
                         [](const auto& info) { return std::string(info.param.name); });
