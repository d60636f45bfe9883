/*
 * Table-driven tests for two winshell helpers. utf8OrEmpty either returns its input unchanged when
 * it is well-formed UTF-8 or returns empty. entryArgumentsFromCommandLine splits a NUL-separated
 * command line, drops the first entry, and keeps an empty string where an argument is empty or
 * invalid, so positions are kept.
 */
#include "platform/winshell/arguments.h"

#include <gtest/gtest.h>

namespace {

struct Utf8Case {
    const char* name;
    QByteArray input;
    QByteArray expected;
};

TEST(WinshellArguments, KeepsValidUtf8AndEmptiesEverythingElse)
{
    const Utf8Case cases[] = {
        {"empty", QByteArray(), QByteArray()},
        {"ascii", "a b", "a b"},
        {"two-byte", "caf\xc3\xa9", "caf\xc3\xa9"},
        {"four-byte", "\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
        {"byte-order mark kept", "\xef\xbb\xbfx", "\xef\xbb\xbfx"},
        {"stray byte", "a\xff", QByteArray()},
        {"overlong slash", "\xc0\xaf", QByteArray()},
        {"lone surrogate", "\xed\xa0\x80", QByteArray()},
        {"above U+10FFFF", "\xf4\x90\x80\x80", QByteArray()},
        {"cut sequence", "\xe2\x82", QByteArray()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(winshell::utf8OrEmpty(c.input), c.expected) << c.name;
}

struct CommandLineCase {
    const char* name;
    QByteArray commandLine;
    QByteArrayList expected;
};

TEST(WinshellArguments, EntryArgumentsDropTheProgramAndKeepPlaces)
{
    // The explicit sizes keep the embedded NULs that the const char* constructor alone would stop
    // at. For example, "a and b" is 12 path characters, NUL, "a", NUL, "b", NUL: 17 bytes.
    const CommandLineCase cases[] = {
        {"unreadable", QByteArray(), {}},
        {"no arguments", QByteArray("/opt/quorvel\0", 13), {}},
        {"a and b", QByteArray("/opt/quorvel\0a\0b\0", 17), {"a", "b"}},
        {"one argument with a space", QByteArray("/opt/quorvel\0a b\0", 17), {"a b"}},
        {"invalid in the middle", QByteArray("/opt/quorvel\0a\0\xff\0b\0", 19), {"a", "", "b"}},
        {"empty argument kept", QByteArray("/opt/quorvel\0\0x\0", 16), {"", "x"}},
        {"no final NUL", QByteArray("/opt/quorvel\0a", 14), {"a"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(winshell::entryArgumentsFromCommandLine(c.commandLine), c.expected) << c.name;
}

} // namespace
