#pragma once
// Record schemas: each record class declares its persisted properties once, in order, with
// member pointers; everything else (tables, upserts, loading, the extended-JSON codec and the
// query compiler's name checks) is derived from that one declaration.
//
//   class OrderChannel : public objectdb::Object {
//   public:
//       OrderChannel(qint64 id, QString name);
//       static const objectdb::Schema<OrderChannel>& schema();
//   private:
//       friend class objectdb::Access;
//       OrderChannel() = default;          // the empty constructor only the database uses
//       qint64 m_id{};
//       QString m_name;
//   };
//   const objectdb::Schema<OrderChannel>& OrderChannel::schema() {
//       static const objectdb::Schema<OrderChannel> s = objectdb::Schema<OrderChannel>("OrderChannel",
//       objectdb::Kind::Part)
//           .property("id", &OrderChannel::m_id)
//           .property("name", &OrderChannel::m_name);
//       return s;
//   }
//
// Member types map to property types: qint64 integer, QString text, bool, Decimal128,
// Timestamp, ObjectId, QByteArray bytes, QList<qint64> / QStringList lists of plain values,
// std::optional<X> an optional single value (or a link when X is a record class) and
// QList<X> a list of parts when X is a record class.

#include "platform/objectdb/values.h"

#include <nlohmann/json.hpp>

#include <QList>
#include <QStringList>

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace objectdb {

using json = nlohmann::ordered_json;

enum class Type { Int, Text, Bool, Decimal, Timestamp, ObjectId, Bytes, IntList, TextList, Link, LinkList };
QString typeName(Type t);

// Root: a top-level class with a table of its own, found by queries.
// Part: a record that lives inside the one parent property that holds it; stored with its root
// (so replacing or deleting the root takes its parts along, and no part row is ever orphaned).
enum class Kind { Root, Part };

// JSON forms of a record: Storage is the layer's own form for parts kept in a root's row
// (lenient on read: an absent key is no value / zero); Extended is the extended-JSON codec
// (strict on read: the primary key and every required single value must be present).
enum class JsonMode { Storage, Extended };

class ClassInfo;

struct PropertyInfo {
    QString name;
    Type type = Type::Int;
    bool optional = false;
    bool primaryKey = false;
    bool indexed = false;
    const ClassInfo* target = nullptr; // links and lists of parts
    bool isList() const { return type == Type::IntList || type == Type::TextList || type == Type::LinkList; }
    bool isLinkOrParts() const { return type == Type::Link || type == Type::LinkList; }
    // True for the values a constructor takes positionally: the key and every required single value.
    bool isPositional() const { return primaryKey || (!optional && !isList() && type != Type::Link); }
};

// The class-level, type-erased view of a schema (what the database and the query compiler use).
class ClassInfo {
public:
    ClassInfo(QString name, Kind kind) : m_name(std::move(name)), m_kind(kind) {}
    virtual ~ClassInfo() = default;
    const QString& name() const { return m_name; }
    Kind kind() const { return m_kind; }
    const std::vector<PropertyInfo>& properties() const { return m_props; }
    int primaryKeyIndex() const { return m_pk; }
    const PropertyInfo* primaryKey() const { return m_pk < 0 ? nullptr : &m_props[size_t(m_pk)]; }
    int indexOf(const QString& name) const; // -1 when absent
    bool operator==(const ClassInfo& o) const { return this == &o; }

protected:
    QString m_name;
    Kind m_kind;
    std::vector<PropertyInfo> m_props;
    int m_pk = -1;
};

// Gives the layer access to a record's private empty constructor and hidden row id.
class Access {
public:
    template <class T> static T make() { return T(); }
};

// Base of every record class. The row id identifies the stored row of a root without a primary
// key (a fetched record remembers it, so it can be deleted exactly); 0 means never stored.
class Object {
public:
    qint64 rowId() const { return m_rowId; }

private:
    template <class> friend class Schema;
    friend class Database;
    qint64 m_rowId = 0;
};

namespace detail {

// One column value of a row being read, as SQLite hands it over: text and blobs are views into
// the statement's buffer (valid until the next step), never null pointers.
struct Field {
    enum Kind { Null, Int, Real, Text, Blob } kind = Null;
    qint64 i = 0;
    double d = 0;
    std::string_view s{"", 0};
};

// A cursor over the stored JSON of a parts or list column, read straight into records without a
// JSON tree. It takes the forms the layer writes (no spaces needed, keys in schema order,
// integers, strings with the usual escapes); on anything else a reader answers false and the
// caller decodes the text through the JSON library instead, so both roads give the same record
// or the same error.
class StoredReader {
public:
    StoredReader(const char* text, size_t size) : m_p(text), m_end(text + size) {}
    bool take(char c)
    {
        space();
        if (m_p < m_end && *m_p == c) {
            ++m_p;
            return true;
        }
        return false;
    }
    bool null()
    {
        space();
        return m_p < m_end && *m_p == 'n' && literal("null", 4);
    }
    bool boolean(bool& out);
    bool integer(qint64& out);          // a JSON integer within 64 bits
    bool string(std::string_view& out); // unescaped UTF-8, checked as the JSON library checks it
    bool key(std::string_view& out) { return string(out) && take(':'); }
    bool atEnd()
    {
        space();
        return m_p == m_end;
    }

private:
    void space()
    {
        while (m_p < m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t'))
            ++m_p;
    }
    bool literal(const char* word, size_t n);
    bool unescape(const char* from, std::string_view& out);
    const char* m_p;
    const char* m_end;
    std::string m_scratch; // a string with escapes, unescaped (the view handed out points here)
};

// Reads one stored value of a property of this C++ type (null included); false when the text is
// not in a form the reader takes.
bool readStored(StoredReader& in, qint64& out);
bool readStored(StoredReader& in, QString& out);
bool readStored(StoredReader& in, bool& out);
bool readStored(StoredReader& in, Decimal128& out);
bool readStored(StoredReader& in, Timestamp& out);
bool readStored(StoredReader& in, ObjectId& out);
bool readStored(StoredReader& in, QByteArray& out);
template <class X> bool readStored(StoredReader& in, std::optional<X>& out)
{
    if (in.null()) {
        out.reset();
        return true;
    }
    X v{};
    if (!readStored(in, v))
        return false;
    out = std::move(v);
    return true;
}

// The stored JSON of parts and lists written straight from the record into text, without a JSON
// tree: the same text, character for character, as the JSON library's compact dump of the
// Storage form (strings escaped as it escapes them, integers as they are, null for no value).
void writeStoredString(std::string& out, std::string_view utf8);
void writeStored(std::string& out, qint64 v);
void writeStored(std::string& out, const QString& v);
void writeStored(std::string& out, bool v);
void writeStored(std::string& out, const Decimal128& v);
void writeStored(std::string& out, const Timestamp& v);
void writeStored(std::string& out, const ObjectId& v);
void writeStored(std::string& out, const QByteArray& v);
template <class X> void writeStored(std::string& out, const std::optional<X>& v)
{
    if (v)
        writeStored(out, *v);
    else
        out += "null";
}

// A column value as the property's C++ type, the way a Value taken from the column would convert.
// False when the column holds nothing the type can take (the property then holds no value).
bool fieldTo(const Field& f, qint64& out);
bool fieldTo(const Field& f, QString& out);
bool fieldTo(const Field& f, bool& out);
bool fieldTo(const Field& f, Decimal128& out);
bool fieldTo(const Field& f, Timestamp& out);
bool fieldTo(const Field& f, ObjectId& out);
bool fieldTo(const Field& f, QByteArray& out);

// Conversions between property values, JSON and query values, shared by every schema.
json valueToJson(const Value& v, Type t, JsonMode mode);
Value jsonToValue(const json& j, Type t, JsonMode mode, const QString& cls, const QString& prop);
[[noreturn]] void throwCodec(const QString& cls, const QString& what);

template <class T> struct IsRecord {
    template <class U> static auto test(int) -> decltype(U::schema(), std::true_type{});
    template <class U> static std::false_type test(...);
    static constexpr bool value = decltype(test<T>(0))::value;
};

template <class M> struct PropTraits;
#define OBJECTDB_SCALAR(CppT, TypeV)                                                                                   \
    template <> struct PropTraits<CppT> {                                                                              \
        static constexpr Type type = TypeV;                                                                            \
        static constexpr bool optional = false;                                                                        \
    };                                                                                                                 \
    template <> struct PropTraits<std::optional<CppT>> {                                                               \
        static constexpr Type type = TypeV;                                                                            \
        static constexpr bool optional = true;                                                                         \
    };
OBJECTDB_SCALAR(qint64, Type::Int)
OBJECTDB_SCALAR(QString, Type::Text)
OBJECTDB_SCALAR(bool, Type::Bool)
OBJECTDB_SCALAR(Decimal128, Type::Decimal)
OBJECTDB_SCALAR(Timestamp, Type::Timestamp)
OBJECTDB_SCALAR(ObjectId, Type::ObjectId)
OBJECTDB_SCALAR(QByteArray, Type::Bytes)
#undef OBJECTDB_SCALAR
template <> struct PropTraits<QList<qint64>> {
    static constexpr Type type = Type::IntList;
    static constexpr bool optional = false;
};
template <> struct PropTraits<QStringList> {
    static constexpr Type type = Type::TextList;
    static constexpr bool optional = false;
};

// Scalar conversions from a Value (defined in schema.cpp). A value of another type raises
// CodecError-like errors naming the property through the callers.
void convertTo(const Value& v, qint64& out);
void convertTo(const Value& v, QString& out);
void convertTo(const Value& v, bool& out);
void convertTo(const Value& v, Decimal128& out);
void convertTo(const Value& v, Timestamp& out);
void convertTo(const Value& v, ObjectId& out);
void convertTo(const Value& v, QByteArray& out);

template <class X> struct IsOptional : std::false_type {
};
template <class X> struct IsOptional<std::optional<X>> : std::true_type {
};

template <class X> X fromValue(const Value& v)
{
    if constexpr (IsOptional<X>::value) {
        if (v.isNull())
            return std::nullopt;
        typename X::value_type inner{};
        convertTo(v, inner);
        return inner;
    } else {
        X out{};
        if (!v.isNull())
            convertTo(v, out);
        return out;
    }
}
} // namespace detail

// Type-erased operations on one property of records of class T.
template <class T> class PropertyOps {
public:
    virtual ~PropertyOps() = default;
    virtual Value get(const T& r) const = 0;          // scalars; null for lists and links
    virtual void set(T& r, const Value& v) const = 0; // scalars
    virtual json toJson(const T& r, JsonMode mode) const = 0;
    virtual void fromJson(T& r, const json& j, JsonMode mode) const = 0;
    // The value at a path that starts with this property (rest = indices into linked classes).
    virtual Value valueAt(const T& r, std::span<const int> rest) const = 0;
    // Scalars: the value of the property's column. Lists and links: nothing (see readStored).
    virtual void setField(T& r, const detail::Field& f) const = 0;
    // Lists and links (and scalars inside parts): the stored JSON value at the cursor, read
    // straight into the record; false when the caller must decode through the JSON library.
    virtual bool readStored(T& r, detail::StoredReader& in) const = 0;
    // Appends the property's stored JSON value (what toJson in Storage form dumps to).
    virtual void writeStored(const T& r, std::string& out) const = 0;
};

template <class T> class Schema : public ClassInfo {
public:
    Schema(QString name, Kind kind) : ClassInfo(std::move(name), kind) {}
    Schema(Schema&&) = default;

    // Indexed: the property's column gets an index, for the ranges and values a store is often
    // asked for (a day's orders, the open bills).
    enum Flag { None = 0, PrimaryKey = 1, Indexed = 2 };

    template <class M> Schema&& property(const char* name, M T::*member, Flag flag = None) &&
    {
        addProperty(name, member, flag);
        return std::move(*this);
    }
    template <class M> Schema& property(const char* name, M T::*member, Flag flag = None) &
    {
        addProperty(name, member, flag);
        return *this;
    }

    const PropertyOps<T>& ops(size_t i) const { return *m_ops[i]; }
    T make() const { return Access::make<T>(); }

    json toJson(const T& r, JsonMode mode) const
    {
        json j = json::object();
        // Keys are distinct by construction: append without the ordered map's look-up.
        auto& members = static_cast<std::vector<std::pair<const std::string, json>>&>(j.get_ref<json::object_t&>());
        members.reserve(m_props.size());
        for (size_t i = 0; i < m_props.size(); ++i)
            members.emplace_back(m_keys[i], m_ops[i]->toJson(r, mode));
        return j;
    }
    T fromJson(const json& j, JsonMode mode) const
    {
        if (!j.is_object())
            detail::throwCodec(
                m_name, QStringLiteral("expected an object, got %1").arg(QString::fromStdString(j.dump()).left(200)));
        if (mode == JsonMode::Extended) {
            for (size_t i = 0; i < m_props.size(); ++i)
                if (m_props[i].isPositional() && !j.contains(m_keys[i]))
                    detail::throwCodec(m_name, QStringLiteral("missing required key '%1'").arg(m_props[i].name));
        }
        T r = make();
        const auto& obj = j.get_ref<const json::object_t&>();
        auto hint = obj.begin();
        for (size_t i = 0; i < m_props.size(); ++i) {
            // Stored forms keep schema order, so the next member is almost always the one wanted.
            if (hint != obj.end() && hint->first == m_keys[i]) {
                m_ops[i]->fromJson(r, hint->second, mode);
                ++hint;
                continue;
            }
            auto it = obj.find(m_keys[i]);
            if (it != obj.end()) {
                m_ops[i]->fromJson(r, it->second, mode);
                hint = std::next(it);
            }
        }
        return r;
    }
    // The stored JSON object at the cursor into r (Storage mode, without a JSON tree); false when
    // the text needs the JSON library (an unknown key, an unusual form) or is not valid.
    bool readStored(T& r, detail::StoredReader& in) const
    {
        if (in.null() || !in.take('{'))
            return false; // a part in a list is never null; a link's null is its property's
        if (in.take('}'))
            return true;
        size_t next = 0;
        do {
            std::string_view key;
            if (!in.key(key))
                return false;
            // Stored forms keep schema order, so the next property is almost always the one named.
            size_t i = next;
            if (i >= m_keys.size() || m_keys[i] != key) {
                i = 0;
                while (i < m_keys.size() && m_keys[i] != key)
                    ++i;
                if (i == m_keys.size())
                    return false;
            }
            if (!m_ops[i]->readStored(r, in))
                return false;
            next = i + 1;
        } while (in.take(','));
        return in.take('}');
    }
    // Appends the record's stored JSON object: toJson(r, JsonMode::Storage).dump(), without the tree.
    void writeStored(const T& r, std::string& out) const
    {
        out += '{';
        for (size_t i = 0; i < m_ops.size(); ++i) {
            if (i > 0)
                out += ',';
            out += m_storedKeys[i];
            m_ops[i]->writeStored(r, out);
        }
        out += '}';
    }
    Value valueAt(const T& r, std::span<const int> path) const
    {
        return m_ops[size_t(path[0])]->valueAt(r, path.subspan(1));
    }
    static qint64& rowIdOf(T& r) { return static_cast<Object&>(r).m_rowId; }

private:
    template <class M> void addProperty(const char* name, M T::*member, Flag flag);
    std::vector<std::shared_ptr<PropertyOps<T>>> m_ops;
    std::vector<std::string> m_keys;
    std::vector<std::string> m_storedKeys; // "name": as the stored text writes it
};

namespace detail {

template <class T, class M> class ScalarOps final : public PropertyOps<T> {
public:
    ScalarOps(M T::*m, Type t, QString cls, QString prop)
        : m_m(m), m_t(t), m_cls(std::move(cls)), m_prop(std::move(prop))
    {
    }
    Value get(const T& r) const override { return Value(r.*m_m); }
    void set(T& r, const Value& v) const override { r.*m_m = fromValue<M>(v); }
    json toJson(const T& r, JsonMode mode) const override { return valueToJson(Value(r.*m_m), m_t, mode); }
    void fromJson(T& r, const json& j, JsonMode mode) const override
    {
        r.*m_m = fromValue<M>(jsonToValue(j, m_t, mode, m_cls, m_prop));
    }
    Value valueAt(const T& r, std::span<const int>) const override { return get(r); }
    void setField(T& r, const Field& f) const override
    {
        M& out = r.*m_m;
        if constexpr (IsOptional<M>::value) {
            typename M::value_type v{};
            if (f.kind != Field::Null && fieldTo(f, v))
                out = std::move(v);
            else
                out.reset();
        } else {
            if (f.kind == Field::Null || !fieldTo(f, out))
                out = M{};
        }
    }
    bool readStored(T& r, StoredReader& in) const override { return detail::readStored(in, r.*m_m); }
    void writeStored(const T& r, std::string& out) const override { detail::writeStored(out, r.*m_m); }

private:
    M T::*m_m;
    Type m_t;
    QString m_cls, m_prop;
};

template <class T, class M> class PlainListOps final : public PropertyOps<T> {
public:
    PlainListOps(M T::*m, Type t, QString cls, QString prop)
        : m_m(m), m_t(t), m_cls(std::move(cls)), m_prop(std::move(prop))
    {
    }
    Value get(const T&) const override { return {}; }
    void set(T&, const Value&) const override {}
    json toJson(const T& r, JsonMode mode) const override
    {
        json a = json::array();
        for (const auto& e : r.*m_m)
            a.push_back(valueToJson(Value(e), m_t == Type::IntList ? Type::Int : Type::Text, mode));
        return a;
    }
    void fromJson(T& r, const json& j, JsonMode mode) const override
    {
        M list;
        if (!j.is_null()) {
            if (!j.is_array())
                throwCodec(m_cls, QStringLiteral("property '%1' expects a list").arg(m_prop));
            for (const auto& e : j)
                list.append(fromValue<typename M::value_type>(
                    jsonToValue(e, m_t == Type::IntList ? Type::Int : Type::Text, mode, m_cls, m_prop)));
        }
        r.*m_m = std::move(list);
    }
    Value valueAt(const T&, std::span<const int>) const override { return {}; }
    void setField(T&, const Field&) const override {}
    bool readStored(T& r, StoredReader& in) const override
    {
        M list;
        if (!in.null()) {
            if (!in.take('['))
                return false;
            if (!in.take(']')) {
                do {
                    typename M::value_type e{};
                    if (!in.null() && !detail::readStored(in, e))
                        return false;
                    list.append(std::move(e));
                } while (in.take(','));
                if (!in.take(']'))
                    return false;
            }
        }
        r.*m_m = std::move(list);
        return true;
    }
    void writeStored(const T& r, std::string& out) const override
    {
        out += '[';
        bool first = true;
        for (const auto& e : r.*m_m) {
            if (!first)
                out += ',';
            first = false;
            detail::writeStored(out, e);
        }
        out += ']';
    }

private:
    M T::*m_m;
    Type m_t;
    QString m_cls, m_prop;
};

template <class T, class U> class LinkOps final : public PropertyOps<T> {
public:
    explicit LinkOps(std::optional<U> T::*m) : m_m(m) {}
    Value get(const T&) const override { return {}; }
    void set(T&, const Value&) const override {}
    json toJson(const T& r, JsonMode mode) const override
    {
        const auto& v = r.*m_m;
        return v ? U::schema().toJson(*v, mode) : json();
    }
    void fromJson(T& r, const json& j, JsonMode mode) const override
    {
        if (j.is_null())
            r.*m_m = std::nullopt;
        else
            r.*m_m = U::schema().fromJson(j, mode);
    }
    Value valueAt(const T& r, std::span<const int> rest) const override
    {
        const auto& v = r.*m_m;
        if (!v || rest.empty())
            return {};
        return U::schema().valueAt(*v, rest);
    }
    void setField(T&, const Field&) const override {}
    bool readStored(T& r, StoredReader& in) const override
    {
        if (in.null()) {
            (r.*m_m).reset();
            return true;
        }
        const auto& schema = U::schema();
        U u = schema.make();
        if (!schema.readStored(u, in))
            return false;
        r.*m_m = std::move(u);
        return true;
    }
    void writeStored(const T& r, std::string& out) const override
    {
        const auto& v = r.*m_m;
        if (v)
            U::schema().writeStored(*v, out);
        else
            out += "null";
    }

private:
    std::optional<U> T::*m_m;
};

template <class T, class U> class PartListOps final : public PropertyOps<T> {
public:
    PartListOps(QList<U> T::*m, QString cls, QString prop) : m_m(m), m_cls(std::move(cls)), m_prop(std::move(prop)) {}
    Value get(const T&) const override { return {}; }
    void set(T&, const Value&) const override {}
    json toJson(const T& r, JsonMode mode) const override
    {
        json a = json::array();
        for (const auto& e : r.*m_m)
            a.push_back(U::schema().toJson(e, mode));
        return a;
    }
    void fromJson(T& r, const json& j, JsonMode mode) const override
    {
        QList<U> list;
        if (!j.is_null()) {
            if (!j.is_array())
                throwCodec(m_cls, QStringLiteral("property '%1' expects a list").arg(m_prop));
            list.reserve(qsizetype(j.size()));
            for (const auto& e : j)
                list.append(U::schema().fromJson(e, mode));
        }
        r.*m_m = std::move(list);
    }
    Value valueAt(const T&, std::span<const int>) const override { return {}; }
    void setField(T&, const Field&) const override {}
    bool readStored(T& r, StoredReader& in) const override
    {
        QList<U> list;
        if (!in.null()) {
            if (!in.take('['))
                return false;
            if (!in.take(']')) {
                const auto& schema = U::schema();
                do {
                    U e = schema.make();
                    if (!schema.readStored(e, in))
                        return false;
                    list.append(std::move(e));
                } while (in.take(','));
                if (!in.take(']'))
                    return false;
            }
        }
        r.*m_m = std::move(list);
        return true;
    }
    void writeStored(const T& r, std::string& out) const override
    {
        out += '[';
        const auto& schema = U::schema();
        bool first = true;
        for (const auto& e : r.*m_m) {
            if (!first)
                out += ',';
            first = false;
            schema.writeStored(e, out);
        }
        out += ']';
    }

private:
    QList<U> T::*m_m;
    QString m_cls, m_prop;
};

template <class M> struct OptionalInner {
    using type = void;
};
template <class X> struct OptionalInner<std::optional<X>> {
    using type = X;
};
template <class M> struct ListInner {
    using type = void;
};
template <class X> struct ListInner<QList<X>> {
    using type = X;
};

} // namespace detail

template <class T> template <class M> void Schema<T>::addProperty(const char* name, M T::*member, Flag flag)
{
    PropertyInfo p;
    p.name = QString::fromUtf8(name);
    p.primaryKey = (flag & PrimaryKey) != 0;
    p.indexed = (flag & Indexed) != 0;
    using Opt = typename detail::OptionalInner<M>::type;
    using Elem = typename detail::ListInner<M>::type;
    if constexpr (!std::is_void_v<Opt> && detail::IsRecord<Opt>::value) {
        p.type = Type::Link;
        p.optional = true;
        p.target = &Opt::schema();
        m_ops.push_back(std::make_shared<detail::LinkOps<T, Opt>>(member));
    } else if constexpr (!std::is_void_v<Elem> && detail::IsRecord<Elem>::value) {
        p.type = Type::LinkList;
        p.target = &Elem::schema();
        m_ops.push_back(std::make_shared<detail::PartListOps<T, Elem>>(member, m_name, p.name));
    } else {
        p.type = detail::PropTraits<M>::type;
        p.optional = detail::PropTraits<M>::optional;
        if constexpr (detail::PropTraits<M>::type == Type::IntList || detail::PropTraits<M>::type == Type::TextList)
            m_ops.push_back(std::make_shared<detail::PlainListOps<T, M>>(member, p.type, m_name, p.name));
        else
            m_ops.push_back(std::make_shared<detail::ScalarOps<T, M>>(member, p.type, m_name, p.name));
    }
    if (p.primaryKey) {
        if (m_pk >= 0)
            throw Error(("class " + m_name + " declares two primary keys").toStdString());
        m_pk = int(m_props.size());
    }
    m_keys.push_back(p.name.toStdString());
    std::string storedKey;
    detail::writeStoredString(storedKey, m_keys.back());
    m_storedKeys.push_back(storedKey + ':');
    m_props.push_back(std::move(p));
}

// The extended-JSON codec facility: every record class can be turned into extended JSON and back.
// Decoding refuses a non-object and an object without a positional key, naming the class.
class CodecError : public Error {
public:
    using Error::Error;
};

template <class T> json toEJson(const T& r)
{
    return T::schema().toJson(r, JsonMode::Extended);
}
template <class T> T fromEJson(const json& j)
{
    return T::schema().fromJson(j, JsonMode::Extended);
}

} // namespace objectdb
