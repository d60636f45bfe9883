#pragma once
// GoogleTest prints a QString as its text in quotes, not as bytes.

#include <QString>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
