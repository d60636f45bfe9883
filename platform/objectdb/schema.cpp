#include "platform/objectdb/schema.h"

#include <cmath>

namespace objectdb {

QString typeName(Type t)
{
    switch (t) {
    case Type::Int: return QStringLiteral("integer");
    case Type::Text: return QStringLiteral("text");
    case Type::Bool: return QStringLiteral("boolean");
    case Type::Decimal: return QStringLiteral("decimal128");
    case Type::Timestamp: return QStringLiteral("timestamp");
    case Type::ObjectId: return QStringLiteral("ObjectId");
    case Type::Bytes: return QStringLiteral("bytes");
    case Type::IntList: return QStringLiteral("list of integer");
    case Type::TextList: return QStringLiteral("list of text");
    case Type::Link: return QStringLiteral("link");
    case Type::LinkList: return QStringLiteral("list of parts");
    }
    return QStringLiteral("?");
}

int ClassInfo::indexOf(const QString& name) const
{
    for (size_t i = 0; i < m_props.size(); ++i)
        if (m_props[i].name == name)
            return int(i);
    return -1;
}

namespace detail {

void throwCodec(const QString& cls, const QString& what)
{
    throw CodecError(("invalid extended JSON for " + cls + ": " + what).toStdString());
}

namespace {
std::string toStd(const QString& s) { return s.toStdString(); }
QString fromStd(const std::string& s) { return QString::fromStdString(s); }
}

json valueToJson(const Value& v, Type t, JsonMode mode)
{
    const auto& var = v.variant();
    if (std::holds_alternative<std::monostate>(var))
        return json();
    const bool ext = mode == JsonMode::Extended;
    switch (t) {
    case Type::Int: {
        const qint64 i = std::get<qint64>(var);
        if (ext) return json{{"$numberLong", std::to_string(i)}};
        return json(i);
    }
    case Type::Text: return json(toStd(std::get<QString>(var)));
    case Type::Bool: return json(std::get<bool>(var));
    case Type::Decimal: {
        const QString s = std::get<Decimal128>(var).toString();
        if (ext) return json{{"$numberDecimal", toStd(s)}};
        return json(toStd(s));
    }
    case Type::Timestamp: {
        const Timestamp ts = std::get<Timestamp>(var);
        if (ext) return json{{"$date", json{{"$numberLong", std::to_string(ts.millis())}}}};
        return json(ts.micros());
    }
    case Type::ObjectId: {
        const QString hex = std::get<ObjectId>(var).toHex();
        if (ext) return json{{"$oid", toStd(hex)}};
        return json(toStd(hex));
    }
    case Type::Bytes: {
        const std::string b64 = std::get<QByteArray>(var).toBase64().toStdString();
        if (ext) return json{{"$binary", json{{"base64", b64}, {"subType", "00"}}}};
        return json(b64);
    }
    default:
        return json();
    }
}

Value jsonToValue(const json& j, Type t, JsonMode mode, const QString& cls, const QString& prop)
{
    if (j.is_null())
        return {};
    auto bad = [&](const char* expected) -> Value {
        throwCodec(cls, QStringLiteral("property '%1' expects %2, got %3")
                            .arg(prop, QString::fromLatin1(expected), fromStd(j.dump()).left(80)));
    };
    auto wrapped = [&](const char* key) -> const json* {
        if (mode == JsonMode::Extended && j.is_object() && j.size() == 1 && j.contains(key))
            return &j.at(key);
        return nullptr;
    };
    switch (t) {
    case Type::Int: {
        if (const json* w = wrapped("$numberLong"); w || (w = wrapped("$numberInt"))) {
            if (!w->is_string()) return bad("an integer");
            bool ok = false;
            const qint64 v = fromStd(w->get<std::string>()).toLongLong(&ok);
            if (!ok) return bad("an integer");
            return Value(v);
        }
        if (j.is_number_integer()) return Value(j.get<qint64>());
        return bad("an integer");
    }
    case Type::Text:
        if (j.is_string()) return Value(fromStd(j.get<std::string>()));
        return bad("a text");
    case Type::Bool:
        if (j.is_boolean()) return Value(j.get<bool>());
        return bad("a boolean");
    case Type::Decimal: {
        const json* w = wrapped("$numberDecimal");
        const json& src = w ? *w : j;
        if (src.is_string()) {
            auto d = Decimal128::parse(fromStd(src.get<std::string>()));
            if (!d) return bad("a decimal");
            return Value(*d);
        }
        if (src.is_number_integer()) return Value(Decimal128(src.get<long long>()));
        if (src.is_number_float()) return Value(Decimal128::fromDouble(src.get<double>()));
        return bad("a decimal");
    }
    case Type::Timestamp: {
        if (const json* w = wrapped("$date")) {
            if (w->is_object() && w->contains("$numberLong") && w->at("$numberLong").is_string()) {
                bool ok = false;
                const qint64 ms = fromStd(w->at("$numberLong").get<std::string>()).toLongLong(&ok);
                if (ok) return Value(Timestamp::fromMillis(ms));
            }
            if (w->is_number_integer()) return Value(Timestamp::fromMillis(w->get<qint64>()));
            return bad("a date");
        }
        if (j.is_number_integer()) return Value(Timestamp::fromMicros(j.get<qint64>()));
        return bad("a date");
    }
    case Type::ObjectId: {
        const json* w = wrapped("$oid");
        const json& src = w ? *w : j;
        if (src.is_string()) {
            auto id = ObjectId::fromHex(fromStd(src.get<std::string>()));
            if (!id) return bad("an object id");
            return Value(*id);
        }
        return bad("an object id");
    }
    case Type::Bytes: {
        const json* src = &j;
        if (const json* w = wrapped("$binary")) {
            if (!w->is_object() || !w->contains("base64")) return bad("binary data");
            src = &w->at("base64");
        }
        if (!src->is_string()) return bad("binary data");
        auto r = QByteArray::fromBase64Encoding(QByteArray::fromStdString(src->get<std::string>()),
                                                QByteArray::AbortOnBase64DecodingErrors);
        if (!r) return bad("binary data");
        return Value(*r);
    }
    default:
        return {};
    }
}

namespace {
[[noreturn]] void badConversion(const Value& v, const char* to)
{
    throw Error(("cannot store " + v.debugText() + " as " + QString::fromLatin1(to)).toStdString());
}
}

void convertTo(const Value& v, qint64& out)
{
    if (auto p = std::get_if<qint64>(&v.variant())) { out = *p; return; }
    if (auto p = std::get_if<bool>(&v.variant())) { out = *p ? 1 : 0; return; }
    if (auto p = std::get_if<double>(&v.variant()); p && std::trunc(*p) == *p && std::abs(*p) < 9.2e18) { out = qint64(*p); return; }
    badConversion(v, "integer");
}
void convertTo(const Value& v, QString& out)
{
    if (auto p = std::get_if<QString>(&v.variant())) { out = *p; return; }
    badConversion(v, "text");
}
void convertTo(const Value& v, bool& out)
{
    if (auto p = std::get_if<bool>(&v.variant())) { out = *p; return; }
    if (auto p = std::get_if<qint64>(&v.variant())) { out = *p != 0; return; }
    badConversion(v, "boolean");
}
void convertTo(const Value& v, Decimal128& out)
{
    if (auto p = std::get_if<Decimal128>(&v.variant())) { out = *p; return; }
    if (auto p = std::get_if<qint64>(&v.variant())) { out = Decimal128(static_cast<long long>(*p)); return; }
    if (auto p = std::get_if<double>(&v.variant())) { out = Decimal128::fromDouble(*p); return; }
    if (auto p = std::get_if<QString>(&v.variant())) { out = Decimal128(*p); return; }
    badConversion(v, "decimal128");
}
void convertTo(const Value& v, Timestamp& out)
{
    if (auto p = std::get_if<Timestamp>(&v.variant())) { out = *p; return; }
    badConversion(v, "timestamp");
}
void convertTo(const Value& v, ObjectId& out)
{
    if (auto p = std::get_if<ObjectId>(&v.variant())) { out = *p; return; }
    if (auto p = std::get_if<QString>(&v.variant())) {
        if (auto id = ObjectId::fromHex(*p)) { out = *id; return; }
    }
    badConversion(v, "ObjectId");
}
void convertTo(const Value& v, QByteArray& out)
{
    if (auto p = std::get_if<QByteArray>(&v.variant())) { out = *p; return; }
    badConversion(v, "bytes");
}

} // namespace detail
} // namespace objectdb
