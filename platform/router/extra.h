#pragma once

#include <QString>

#include <any>
#include <initializer_list>
#include <map>
#include <optional>
#include <utility>

namespace router {

// The value a route is closed with. An empty value means "closed without a result"
// (back button, barrier tap, a route removed by a later navigation).
using Value = std::any;

// Arguments handed to a route. Values are kept as they are given, so a shared pointer put in
// comes out as the same pointer: pages edit the caller's objects, not copies of them.
class Extra {
public:
    Extra() = default;
    Extra(std::initializer_list<std::pair<const QString, std::any>> values) : m_values(values) {}

    void set(const QString& key, std::any value) { m_values[key] = std::move(value); }
    bool contains(const QString& key) const { return m_values.count(key) > 0; }
    bool isEmpty() const { return m_values.empty(); }
    int size() const { return static_cast<int>(m_values.size()); }

    // The stored value, or nullptr when the key is absent.
    const std::any* find(const QString& key) const
    {
        auto it = m_values.find(key);
        return it == m_values.end() ? nullptr : &it->second;
    }

    // The value under key when it is present and of type T; absent otherwise (a value of
    // another type is treated like a missing one).
    template <class T> std::optional<T> get(const QString& key) const
    {
        const std::any* value = find(key);
        if (!value)
            return std::nullopt;
        if (const T* typed = std::any_cast<T>(value))
            return *typed;
        return std::nullopt;
    }

    template <class T> T value(const QString& key, T fallback = T()) const
    {
        return get<T>(key).value_or(std::move(fallback));
    }

private:
    std::map<QString, std::any> m_values;
};

// Reads a typed result out of a route's closing value; absent when the route was closed
// without one or with a value of another type.
template <class T> std::optional<T> resultAs(const Value& value)
{
    if (const T* typed = std::any_cast<T>(&value))
        return *typed;
    return std::nullopt;
}

} // namespace router
