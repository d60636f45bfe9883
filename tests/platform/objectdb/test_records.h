/*
 * Declares the record types the object database tests store, and each one hands its fields to
 * objectdb through a static schema() that is built once and returned by reference. TModifier and
 * TCategory are registered as Kind::Part and are held inside TItem and TOrder. TItem, TQueue,
 * TStaff and TOrder are Kind::Root. Each class befriends objectdb::Access and keeps a private
 * default constructor, so the library can create an empty instance and fill its private members
 * through the member pointers listed in its schema. testConfig registers all six classes in one
 * Config, and testItem builds the usual TItem.
 */
#pragma once
// Small record classes shaped like the application's: a root with a link and lists of parts,
// a keyless root, a root with an optional text key, and a printer-like root for migrations.

#include "platform/objectdb/database.h"

using objectdb::Decimal128;
using objectdb::ObjectId;
using objectdb::Timestamp;

// Part kept in TItem's modifiers list. The name is optional, so a modifier can be built from an id
// and a price alone.
class TModifier : public objectdb::Object {
public:
    TModifier(qint64 id, Decimal128 price, std::optional<QString> name = {})
        : m_id(id), m_name(std::move(name)), m_price(price)
    {
    }
    static const objectdb::Schema<TModifier>& schema();
    qint64 id() const { return m_id; }
    const std::optional<QString>& name() const { return m_name; }
    Decimal128 price() const { return m_price; }

private:
    friend class objectdb::Access;
    TModifier() = default;
    qint64 m_id{};
    std::optional<QString> m_name;
    Decimal128 m_price;
};

// Part kept by value in both TItem::m_category and TOrder::m_facility. Both of its fields are
// required.
class TCategory : public objectdb::Object {
public:
    TCategory(qint64 id, QString name) : m_id(id), m_name(std::move(name)) {}
    static const objectdb::Schema<TCategory>& schema();
    qint64 id() const { return m_id; }
    const QString& name() const { return m_name; }

private:
    friend class objectdb::Access;
    TCategory() = default;
    qint64 m_id{};
    QString m_name;
};

// The optional fields of a TItem, named at the call.
struct TItemNamed {
    // Every member defaults to empty, so a call can set any subset with designated initializers.
    // Those initializers must follow this declaration order, as testItem does with .name before
    // .modifiers.
    std::optional<QString> name = {};
    std::optional<qint64> number = {};
    std::optional<Timestamp> date = {};
    std::optional<TCategory> category = {};
    QList<TModifier> modifiers = {};
    QList<qint64> days = {};
    QStringList tags = {};
    std::optional<ObjectId> ref = {};
    std::optional<QByteArray> image = {};
};

// Root with an integer primary key and one property of each value kind the codec handles: optional
// text and integer, decimal, bool, timestamp, nested part, list of parts, list of integers, string
// list, ObjectId and bytes.
class TItem : public objectdb::Object {
public:
    using Named = TItemNamed;
    // Only id, price and active are passed positionally. Everything else is taken from Named, and
    // the containers and optionals are moved out of it.
    TItem(qint64 id, Decimal128 price, bool active, Named n = {})
        : m_id(id), m_name(std::move(n.name)), m_number(n.number), m_price(price), m_active(active), m_date(n.date),
          m_category(std::move(n.category)), m_modifiers(std::move(n.modifiers)), m_days(std::move(n.days)),
          m_tags(std::move(n.tags)), m_ref(n.ref), m_image(std::move(n.image))
    {
    }
    static const objectdb::Schema<TItem>& schema();
    qint64 id() const { return m_id; }
    const std::optional<QString>& name() const { return m_name; }
    void setName(std::optional<QString> v) { m_name = std::move(v); }
    const std::optional<qint64>& number() const { return m_number; }
    Decimal128 price() const { return m_price; }
    void setPrice(Decimal128 v) { m_price = v; }
    bool active() const { return m_active; }
    const std::optional<Timestamp>& date() const { return m_date; }
    const std::optional<TCategory>& category() const { return m_category; }
    void setCategory(std::optional<TCategory> c) { m_category = std::move(c); }
    // This non-const overload returns a reference, so a test can edit the list in place. The other
    // fields have only const getters or setters.
    QList<TModifier>& modifiers() { return m_modifiers; }
    const QList<TModifier>& modifiers() const { return m_modifiers; }
    const QList<qint64>& days() const { return m_days; }
    const QStringList& tags() const { return m_tags; }
    const std::optional<ObjectId>& ref() const { return m_ref; }
    const std::optional<QByteArray>& image() const { return m_image; }

private:
    friend class objectdb::Access;
    TItem() = default;
    qint64 m_id{};
    std::optional<QString> m_name;
    std::optional<qint64> m_number;
    Decimal128 m_price;
    bool m_active{};
    std::optional<Timestamp> m_date;
    std::optional<TCategory> m_category;
    QList<TModifier> m_modifiers;
    QList<qint64> m_days;
    QStringList m_tags;
    std::optional<ObjectId> m_ref;
    std::optional<QByteArray> m_image;
};

class TQueue : public objectdb::Object { // keyless root
public:
    explicit TQueue(QString message) : m_message(std::move(message)) {}
    static const objectdb::Schema<TQueue>& schema();
    const QString& message() const { return m_message; }

private:
    friend class objectdb::Access;
    TQueue() = default;
    QString m_message;
};

class TStaff : public objectdb::Object { // optional text key
public:
    // The key is optional text, so a TStaff can be built with no id at all.
    TStaff(std::optional<QString> id, qint64 version) : m_id(std::move(id)), m_version(version) {}
    static const objectdb::Schema<TStaff>& schema();
    const std::optional<QString>& id() const { return m_id; }
    qint64 version() const { return m_version; }

private:
    friend class objectdb::Access;
    TStaff() = default;
    std::optional<QString> m_id;
    qint64 m_version{};
};

class TOrder : public objectdb::Object { // ObjectId key, link path queries
public:
    TOrder(ObjectId id, Decimal128 total, std::optional<QString> status = {}, std::optional<TCategory> facility = {})
        : m_id(id), m_status(std::move(status)), m_total(total), m_facility(std::move(facility))
    {
    }
    static const objectdb::Schema<TOrder>& schema();
    ObjectId id() const { return m_id; }
    const std::optional<QString>& status() const { return m_status; }
    Decimal128 total() const { return m_total; }

private:
    friend class objectdb::Access;
    TOrder() = default;
    ObjectId m_id;
    std::optional<QString> m_status;
    Decimal128 m_total;
    std::optional<TCategory> m_facility;
};

inline const objectdb::Schema<TModifier>& TModifier::schema()
{
    // Declared without any PrimaryKey property, as is TCategory.
    static const auto s = objectdb::Schema<TModifier>("TModifier", objectdb::Kind::Part)
                              .property("id", &TModifier::m_id)
                              .property("name", &TModifier::m_name)
                              .property("price", &TModifier::m_price);
    return s;
}

inline const objectdb::Schema<TCategory>& TCategory::schema()
{
    static const auto s = objectdb::Schema<TCategory>("TCategory", objectdb::Kind::Part)
                              .property("id", &TCategory::m_id)
                              .property("name", &TCategory::m_name);
    return s;
}

inline const objectdb::Schema<TItem>& TItem::schema()
{
    using S = objectdb::Schema<TItem>;
    // id is the primary key and date is indexed; the rest are plain properties. toEJson writes
    // keys in this order, so reordering these calls changes the key list that the values test
    // expects.
    static const auto s = S("TItem", objectdb::Kind::Root)
                              .property("id", &TItem::m_id, S::PrimaryKey)
                              .property("name", &TItem::m_name)
                              .property("number", &TItem::m_number)
                              .property("price", &TItem::m_price)
                              .property("active", &TItem::m_active)
                              .property("date", &TItem::m_date, S::Indexed)
                              .property("category", &TItem::m_category)
                              .property("modifiers", &TItem::m_modifiers)
                              .property("days", &TItem::m_days)
                              .property("tags", &TItem::m_tags)
                              .property("ref", &TItem::m_ref)
                              .property("image", &TItem::m_image);
    return s;
}

inline const objectdb::Schema<TQueue>& TQueue::schema()
{
    // No property carries S::PrimaryKey, which is what leaves TQueue without a key.
    static const auto s
        = objectdb::Schema<TQueue>("TQueue", objectdb::Kind::Root).property("message", &TQueue::m_message);
    return s;
}

inline const objectdb::Schema<TStaff>& TStaff::schema()
{
    using S = objectdb::Schema<TStaff>;
    // The optional m_id is the primary key, so a key may be absent.
    static const auto s = S("TStaff", objectdb::Kind::Root)
                              .property("id", &TStaff::m_id, S::PrimaryKey)
                              .property("version", &TStaff::m_version);
    return s;
}

inline const objectdb::Schema<TOrder>& TOrder::schema()
{
    using S = objectdb::Schema<TOrder>;
    // Unlike TItem, the primary key here is an ObjectId.
    static const auto s = S("TOrder", objectdb::Kind::Root)
                              .property("id", &TOrder::m_id, S::PrimaryKey)
                              .property("status", &TOrder::m_status)
                              .property("total", &TOrder::m_total)
                              .property("facility", &TOrder::m_facility);
    return s;
}

// Registers all six classes by chaining add<> on the Config. version goes into schemaVersion and
// defaults to 1.
inline objectdb::Config testConfig(const QString& path, quint64 version = 1)
{
    objectdb::Config c;
    c.path = path;
    c.schemaVersion = version;
    c.add<TModifier>().add<TCategory>().add<TItem>().add<TQueue>().add<TStaff>().add<TOrder>();
    return c;
}

// An item with a price and a name, the record most tests add.
inline TItem testItem(qint64 id, const char* name, int price, QList<TModifier> mods = {})
{
    // Always active, with a whole-number price. For example, testItem(1, "Tea", 5) gives id 1,
    // price 5, name "Tea" and no modifiers. The name is read as Latin-1.
    return TItem(id, objectdb::Decimal128(price), true,
                 {.name = QString::fromLatin1(name), .modifiers = std::move(mods)});
}
