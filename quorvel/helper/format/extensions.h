#pragma once
// Small value extensions beside Formats: numbers, dates, texts and lists.

#include "base/src/util/jiffy.h"

#include "platform/objectdb/values.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <utility>

// A text that should hold a number did not (StringExtension::decimalToBytes).
class FormatException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct NumberExtension {
    // "#,###.##" in the locale "id": "." between thousands, "," before at most two decimals, no
    // trailing zeros, no currency sign (1234567.891 → 1.234.567,89; -1500 → -1.500; 2.5 → 2,5).
    static QString currency(double value);
    // From 10^9: value / 10^9 rounded to one decimal ("." point, a trailing ".0" dropped) and "B";
    // from 10^6 the same with "M"; from 1000 with "K"; below that currency() (1500 → 1.5K,
    // 999999 → 1000K, 999 → 999).
    static QString shortHand(double value);
    // The decimal whose text is the shortest text that reads back as the same double
    // (0.1 → 0.1, 15000 → 15000). Throws objectdb::Error for NaN and infinities.
    static objectdb::Decimal128 decimal128(double value);
};

struct JiffyExtension {
    // "yyyy-MM-dd".
    static QString dateFormat(const Jiffy& value);
};

struct StringExtension {
    // Consecutive pieces of n characters, the last one shorter; an empty text gives no piece.
    // A width below 1 (a label printer stored with 0 characters per line) gives the text whole.
    static QStringList splitStringByMaxChars(const QString& text, int n);
    // A cash-drawer command read into the bytes it sends: decimal values separated by ";", spaces
    // around a value allowed. Empty entries (a trailing or a doubled ";") are skipped, since
    // commands copied from printer manuals often end in one. An entry that is not a whole number
    // from 0 to 255 cannot be sent as a byte: the first such entry is named, as written.
    struct DrawerCommand {
        QList<int> bytes;
        std::optional<QString> badEntry;
        // Something to send and nothing that cannot be sent.
        bool sendable() const { return !badEntry && !bytes.isEmpty(); }
    };
    static DrawerCommand readDrawerCommand(const QString& text);
    // "27;112;0;25;250" → {27, 112, 0, 25, 250}, read by readDrawerCommand. A command that is not
    // sendable throws FormatException naming the entry, or the whole text when it has no entry.
    static QList<int> decimalToBytes(const QString& text);
};

struct Unique {
    struct Identity {
        template <class T> const T& operator()(const T& v) const { return v; }
    };
    // The first element of each distinct key, in list order; the key is key(element), or the
    // element itself. With inplace the list itself is reduced too; otherwise it is untouched.
    // Keys are compared by equality and qHash.
    template <class List, class KeyFn = Identity> static List unique(List& list, KeyFn key = {}, bool inplace = true)
    {
        using Key = std::decay_t<decltype(key(*list.begin()))>;
        QSet<Key> seen;
        List kept;
        for (const auto& element : list) {
            Key k = key(element);
            if (seen.contains(k))
                continue;
            seen.insert(std::move(k));
            kept.push_back(element);
        }
        if (inplace)
            list = kept;
        return kept;
    }
};
