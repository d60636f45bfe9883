#pragma once
// The predicate language: parsed once into a tree, then either compiled to SQL over a root's
// table or evaluated in memory over a list of parts. Internal to the layer.

#include "platform/objectdb/database.h"

#include <memory>
#include <vector>

namespace objectdb::detail {

struct PathRef {
    std::vector<int> indices; // property index per step, through links
    QStringList names;
    Type type = Type::Int; // type of the last step (always a single value)
};

struct Operand {
    int arg = -1; // $n, or -1 for a literal
    Value literal;
};

struct Node {
    enum Kind { And, Or, Not, True, False, Compare, In, StringOp } kind = True;
    enum Op { Eq, Ne, Lt, Le, Gt, Ge, Contains, BeginsWith, EndsWith } op = Eq;
    bool caseInsensitive = false;
    std::vector<std::unique_ptr<Node>> kids;
    PathRef path;
    // A text operator's subject may join further text properties after path ("name + phone
    // CONTAINS[c] $0"): their texts one after the other, an absent one adding nothing.
    std::vector<PathRef> joined;
    Operand rhs;
    std::vector<Value> set; // IN literals
};

struct SortKey {
    PathRef path;
    bool ascending = true;
};

struct ParsedQuery {
    std::unique_ptr<Node> root;
    std::vector<SortKey> sort;
    std::optional<qint64> limit;
    int argCount = 0; // highest $n + 1
};

// Throws QueryError naming the class and the position.
ParsedQuery parseQuery(const ClassInfo& cls, const QString& text);

struct SqlQuery {
    QString where;   // "1" when everything matches
    QString orderBy; // without the ORDER BY words
    QString limit;   // empty or a number
    std::vector<Param> params;
};

SqlQuery compileSql(const ClassInfo& cls, const ParsedQuery& q);
// The SQL of one text property's path ("number", "customer.name"); throws QueryError when the
// path is not a text of the class.
QString textPathSql(const ClassInfo& cls, const QString& path);

class MemoryPredicate {
public:
    ParsedQuery parsed;
};

// Compares two values the way queries do: numbers across integer, double and decimal; null equals only null.
// The one case folding of the layer: [c] predicates and text sorts fold Unicode the same way in
// SQL (the objectdb_fold function and collation the database registers) and in memory.
QString foldCase(const QString& text);
int compareFolded(const QString& a, const QString& b);
inline constexpr char kFoldFunction[] = "objectdb_fold";
inline constexpr char kFoldCollation[] = "objectdb_fold";

bool valuesEqual(const Value& a, const Value& b, bool caseInsensitive = false);
// <0, 0, >0; nullopt when the two cannot be ordered (null or different kinds).
std::optional<int> compareValues(const Value& a, const Value& b);

} // namespace objectdb::detail
