#include "platform/winshell/arguments.h"

#include <QFile>
#include <QStringDecoder>

namespace winshell {

QByteArray utf8OrEmpty(QByteArrayView bytes)
{
    // ConvertInitialBom: a leading U+FEFF is part of the argument, not a marker to drop.
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return {};
    return bytes.toByteArray();
}

QByteArrayList entryArgumentsFromCommandLine(const QByteArray& commandLine)
{
    QByteArrayList arguments;
    if (commandLine.isEmpty())
        return arguments;
    QByteArrayList parts = commandLine.split('\0');
    // Every argument ends with a NUL, so the split leaves one empty part after the last one.
    if (commandLine.endsWith('\0'))
        parts.removeLast();
    for (qsizetype i = 1; i < parts.size(); ++i)
        arguments.append(utf8OrEmpty(parts.at(i)));
    return arguments;
}

QByteArrayList collectEntryArguments()
{
    QFile file(QStringLiteral("/proc/self/cmdline"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return entryArgumentsFromCommandLine(file.readAll());
}

} // namespace winshell
