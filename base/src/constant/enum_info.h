#pragma once
// Shared machinery of the constant enumerations: every enumeration travels (in records, in server
// JSON, in query texts) as its constant name exactly as written, and its diagnostic text is the
// type name, a dot and the constant name ("VersionKey.ITEM").
//
//     enumName(OrderStatus::OPEN)              -> "OPEN"
//     enumFromName<OrderStatus>("CLOSED")       -> OrderStatus::CLOSED
//     enumText(VersionKey::ITEM)               -> "VersionKey.ITEM"
//     enumValues<VersionKey>()                 -> all constants in declaration order
//
// An enumeration joins by specialising EnumInfo<E> with its type name and its constant names in
// declaration order (the enumerators must be 0, 1, 2, … in that same order).

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>
#include <span>

template <class E> struct EnumInfo; // typeName: const char*; names: std::span<const char* const>

template <class E> QString enumName(E value)
{
    const auto names = EnumInfo<E>::names();
    const auto i = static_cast<size_t>(value);
    return i < names.size() ? QString::fromLatin1(names[i]) : QString();
}

template <class E> QString enumText(E value)
{
    return QString::fromLatin1(EnumInfo<E>::typeName) + QLatin1Char('.') + enumName(value);
}

template <class E> const QList<E>& enumValues()
{
    static const QList<E> values = [] {
        QList<E> out;
        const auto n = EnumInfo<E>::names().size();
        out.reserve(qsizetype(n));
        for (size_t i = 0; i < n; ++i)
            out.push_back(static_cast<E>(i));
        return out;
    }();
    return values;
}

// The constant whose name equals the text exactly (case matters), or nothing.
template <class E> std::optional<E> enumFromName(QStringView name)
{
    const auto names = EnumInfo<E>::names();
    for (size_t i = 0; i < names.size(); ++i)
        if (name == QLatin1String(names[i]))
            return static_cast<E>(i);
    return std::nullopt;
}

#define QUORVEL_ENUM_INFO(Type, ...)                                                                                   \
    template <> struct EnumInfo<Type> {                                                                                \
        static constexpr const char* typeName = #Type;                                                                 \
        static std::span<const char* const> names()                                                                    \
        {                                                                                                              \
            static constexpr const char* list[] = {__VA_ARGS__};                                                       \
            return list;                                                                                               \
        }                                                                                                              \
    };
