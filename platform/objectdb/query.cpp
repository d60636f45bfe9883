/*
 * Parses a small query language over the properties of a schema class into a tree of nodes plus
 * sort keys and an optional limit, then either compiles that tree into SQL text with positional
 * parameters or evaluates it in memory against values fetched through a callback. The Lexer turns
 * text into tokens, and the Parser walks them by recursive descent, resolving each property path
 * against the ClassInfo and following links into target classes. SqlBuilder walks the finished
 * tree and records one Param for each placeholder in the order the placeholders appear.
 * compareValues and valuesEqual set the in-memory comparison rules that evalNode and runMemory use
 * for filtering, sorting and truncating.
 */
#include "platform/objectdb/query.h"

#include <algorithm>
#include <cmath>

namespace objectdb::detail {

namespace {

// One lexical unit; pos is the character offset in the query text, used only to place error
// messages.
struct Token {
    enum Kind { End, Ident, Str, Int, Real, Arg, Sym } kind = End;
    QString text; // identifier, string contents or symbol
    // Holds the value of an Int token or the number of an Arg token.
    qint64 i = 0;
    double d = 0;
    int pos = 0;
};

// Holds a reference to the query text, so that text must outlive the lexer.
class Lexer {
public:
    Lexer(const QString& cls, const QString& text) : m_cls(cls), m_s(text) {}

    // Returns every token in order, and the list always ends with exactly one End token placed
    // after any trailing whitespace, so the parser can peek past the last real token without a
    // bounds check.
    std::vector<Token> run()
    {
        std::vector<Token> out;
        int i = 0;
        const int n = int(m_s.size());
        while (true) {
            while (i < n && m_s[i].isSpace())
                ++i;
            Token t;
            t.pos = i;
            if (i >= n) {
                out.push_back(t);
                return out;
            }
            const QChar c = m_s[i];
            // An identifier may start with '@' but continue only with letters, digits or '_', so
            // "@a.b" gives the identifier "@a" followed by the symbol ".".
            if (c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('@')) {
                int j = i + 1;
                while (j < n && (m_s[j].isLetterOrNumber() || m_s[j] == QLatin1Char('_')))
                    ++j;
                t.kind = Token::Ident;
                t.text = m_s.mid(i, j - i);
                i = j;
            } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                // Either quote character opens a string that only the same character closes, and a
                // backslash makes the next character literal, so 'it\'s' yields it's and \n yields
                // a plain n.
                int j = i + 1;
                QString v;
                while (j < n && m_s[j] != c) {
                    if (m_s[j] == QLatin1Char('\\') && j + 1 < n)
                        ++j;
                    v.append(m_s[j]);
                    ++j;
                }
                // The loop stops at the closing quote or at the end of the text; reaching the end
                // means no closing quote was found.
                if (j >= n)
                    fail(i, QStringLiteral("unterminated string"));
                t.kind = Token::Str;
                t.text = v;
                i = j + 1;
            } else if (c == QLatin1Char('$')) {
                // "$12" yields an Arg token numbered 12, and a bare "$" is an error.
                int j = i + 1;
                while (j < n && m_s[j].isDigit())
                    ++j;
                if (j == i + 1)
                    fail(i, QStringLiteral("'$' must be followed by an argument number"));
                t.kind = Token::Arg;
                t.i = m_s.mid(i + 1, j - i - 1).toLongLong();
                // The cap keeps argCount, derived from the highest argument number, small.
                if (t.i > 1000)
                    fail(i, QStringLiteral("argument number too large"));
                i = j;
            } else if (c.isDigit()
                       || ((c == QLatin1Char('-') || c == QLatin1Char('+')) && i + 1 < n && m_s[i + 1].isDigit())) {
                // A sign is taken as part of the number only when a digit follows it directly, so
                // "x>-1" lexes -1 as one Int token while "a + b" keeps '+' as a symbol.
                int j = i + 1;
                bool real = false;
                while (j < n
                       && (m_s[j].isDigit() || m_s[j] == QLatin1Char('.') || m_s[j] == QLatin1Char('e')
                           || m_s[j] == QLatin1Char('E')
                           || ((m_s[j] == QLatin1Char('-') || m_s[j] == QLatin1Char('+'))
                               && (m_s[j - 1] == QLatin1Char('e') || m_s[j - 1] == QLatin1Char('E'))))) {
                    // Any '.', 'e' or exponent sign marks the number as real, so "3" is an Int,
                    // "3.0" and "1e5" are Reals, and malformed text such as "1.2.3" fails the
                    // conversion below.
                    if (!m_s[j].isDigit())
                        real = true;
                    ++j;
                }
                const QString num = m_s.mid(i, j - i);
                bool ok = false;
                if (real) {
                    t.kind = Token::Real;
                    t.d = num.toDouble(&ok);
                } else {
                    t.kind = Token::Int;
                    t.i = num.toLongLong(&ok);
                }
                if (!ok)
                    fail(i, QStringLiteral("bad number '%1'").arg(num));
                i = j;
            } else {
                // Two-character symbols come before their one-character prefixes and the first
                // match wins, so "<=" is never split into "<" and "=".
                static const char* syms[] = {"==", "!=", "<>", "<=", ">=", "&&", "||", "=", "<", ">",
                                             "!",  "(",  ")",  "{",  "}",  ",",  ".",  "[", "]", "+"};
                bool found = false;
                for (const char* s : syms) {
                    const QString sym = QString::fromLatin1(s);
                    if (m_s.mid(i, sym.size()) == sym) {
                        t.kind = Token::Sym;
                        t.text = sym;
                        i += int(sym.size());
                        found = true;
                        break;
                    }
                }
                if (!found)
                    fail(i, QStringLiteral("unexpected character '%1'").arg(c));
            }
            out.push_back(t);
        }
    }

    // Every syntax or schema error ends here; the message names the class, the offset and at most
    // the first 200 characters of the text.
    [[noreturn]] void fail(int pos, const QString& what) const
    {
        throw QueryError(("query on " + m_cls + ": " + what + " at position " + QString::number(pos) + " in \""
                          + m_s.left(200) + "\"")
                             .toStdString());
    }

private:
    QString m_cls;
    // Reference member, see the lifetime rule on the class.
    const QString& m_s;
};

// Recursive-descent parser; the token list is built once in the constructor and m_i is the only
// cursor, advanced by next, acceptKeyword and acceptSym.
class Parser {
public:
    Parser(const ClassInfo& cls, const QString& text)
        : m_cls(cls), m_text(text), m_lex(cls.name(), text), m_toks(m_lex.run())
    {
    }

    // A lone property path ("customer.name").
    PathRef pathOnly()
    {
        PathRef p = parsePath();
        if (peek().kind != Token::End)
            m_lex.fail(peek().pos, QStringLiteral("expected the end of the path"));
        return p;
    }

    // The grammar is an optional filter followed by any number of SORT and LIMIT clauses in any
    // order; an empty filter becomes an always-true root.
    ParsedQuery run()
    {
        ParsedQuery q;
        // Keywords match case-insensitively, so "sort(age)" and "limit 5" are also taken as
        // clauses.
        if (isKeyword("SORT") || isKeyword("LIMIT") || peek().kind == Token::End) {
            q.root = std::make_unique<Node>();
            q.root->kind = Node::True;
        } else {
            q.root = parseOr();
        }
        // SORT clauses append their keys to those already read, and a later LIMIT replaces an
        // earlier one.
        while (peek().kind != Token::End) {
            if (acceptKeyword("SORT")) {
                expectSym("(");
                do {
                    SortKey k;
                    k.path = parsePath();
                    // Without ASC or DESC the key keeps the SortKey default direction.
                    if (acceptKeyword("DESC") || acceptKeyword("DESCENDING"))
                        k.ascending = false;
                    else if (acceptKeyword("ASC") || acceptKeyword("ASCENDING"))
                        k.ascending = true;
                    q.sort.push_back(std::move(k));
                } while (acceptSym(","));
                expectSym(")");
            } else if (acceptKeyword("LIMIT")) {
                // The parentheses are optional, so both "LIMIT 10" and "LIMIT(10)" are accepted; a
                // negative or real number is rejected.
                const bool paren = acceptSym("(");
                const Token t = next();
                if (t.kind != Token::Int || t.i < 0)
                    m_lex.fail(t.pos, QStringLiteral("LIMIT expects a whole number"));
                q.limit = t.i;
                if (paren)
                    expectSym(")");
            } else {
                m_lex.fail(peek().pos, QStringLiteral("unexpected '%1'").arg(tokenText(peek())));
            }
        }
        // Arguments count up to the highest number used, so a query using only $2 needs three
        // arguments and one with none needs zero.
        q.argCount = m_maxArg + 1;
        return q;
    }

private:
    const Token& peek() const { return m_toks[m_i]; }
    // Never moves past the End token, so repeated calls at the end keep returning End.
    Token next()
    {
        Token t = m_toks[m_i];
        if (t.kind != Token::End)
            ++m_i;
        return t;
    }
    static QString tokenText(const Token& t)
    {
        switch (t.kind) {
        case Token::End:
            return QStringLiteral("end of text");
        case Token::Str:
            return QLatin1Char('\'') + t.text + QLatin1Char('\'');
        case Token::Int:
            return QString::number(t.i);
        case Token::Real:
            return QString::number(t.d);
        case Token::Arg:
            return QLatin1Char('$') + QString::number(t.i);
        default:
            return t.text;
        }
    }
    // Only identifier tokens can be keywords, so a quoted 'AND' stays a string.
    bool isKeyword(const char* kw) const
    {
        return peek().kind == Token::Ident && peek().text.compare(QLatin1String(kw), Qt::CaseInsensitive) == 0;
    }
    bool acceptKeyword(const char* kw)
    {
        if (isKeyword(kw)) {
            ++m_i;
            return true;
        }
        return false;
    }
    bool isSym(const char* s) const { return peek().kind == Token::Sym && peek().text == QLatin1String(s); }
    bool acceptSym(const char* s)
    {
        if (isSym(s)) {
            ++m_i;
            return true;
        }
        return false;
    }
    void expectSym(const char* s)
    {
        if (!acceptSym(s))
            m_lex.fail(peek().pos,
                       QStringLiteral("expected '%1' but found %2").arg(QLatin1String(s), tokenText(peek())));
    }

    // OR binds loosest and chains to the left: "a OR b OR c" becomes Or(Or(a, b), c), and each
    // operand is parsed by parseAnd.
    std::unique_ptr<Node> parseOr()
    {
        auto left = parseAnd();
        while (acceptKeyword("OR") || acceptSym("||")) {
            auto n = std::make_unique<Node>();
            n->kind = Node::Or;
            n->kids.push_back(std::move(left));
            n->kids.push_back(parseAnd());
            left = std::move(n);
        }
        return left;
    }
    // AND binds tighter than OR, so "a OR b AND c" becomes Or(a, And(b, c)).
    std::unique_ptr<Node> parseAnd()
    {
        auto left = parseNot();
        while (acceptKeyword("AND") || acceptSym("&&")) {
            auto n = std::make_unique<Node>();
            n->kind = Node::And;
            n->kids.push_back(std::move(left));
            n->kids.push_back(parseNot());
            left = std::move(n);
        }
        return left;
    }
    // Recursion lets NOT stack, so "NOT NOT a" nests two Not nodes; NOT applies to a single
    // primary, not to a whole AND chain.
    std::unique_ptr<Node> parseNot()
    {
        if (acceptKeyword("NOT") || acceptSym("!")) {
            auto n = std::make_unique<Node>();
            n->kind = Node::Not;
            n->kids.push_back(parseNot());
            return n;
        }
        return parsePrimary();
    }
    // A primary is a parenthesised expression, a constant predicate, or a property path followed
    // by IN, IS [NOT] NULL, a string operator or a comparison, tried in that order.
    std::unique_ptr<Node> parsePrimary()
    {
        if (acceptSym("(")) {
            auto n = parseOr();
            expectSym(")");
            return n;
        }
        auto n = std::make_unique<Node>();
        if (acceptKeyword("TRUEPREDICATE")) {
            n->kind = Node::True;
            return n;
        }
        if (acceptKeyword("FALSEPREDICATE")) {
            n->kind = Node::False;
            return n;
        }
        if (peek().kind != Token::Ident)
            m_lex.fail(peek().pos, QStringLiteral("expected a property name but found %1").arg(tokenText(peek())));
        n->path = parsePath();
        // '+' joins further paths, as in "first + last CONTAINS 'x'"; the joined paths are
        // concatenated before matching.
        while (acceptSym("+"))
            n->joined.push_back(parsePath());
        // Checked before consuming anything, so the error points at the operator that cannot take
        // joined paths.
        if (!n->joined.empty() && !isKeyword("CONTAINS") && !isKeyword("BEGINSWITH") && !isKeyword("ENDSWITH"))
            m_lex.fail(peek().pos, QStringLiteral("joined properties take only CONTAINS, BEGINSWITH or ENDSWITH"));
        // The set may be empty ("x IN {}") and may hold nil, which the SQL and in-memory forms
        // both handle.
        if (acceptKeyword("IN")) {
            n->kind = Node::In;
            expectSym("{");
            if (!isSym("}")) {
                do {
                    const Token t = peek();
                    Operand o = parseOperand();
                    // Arguments are refused because the set values are stored as literals at parse
                    // time.
                    if (o.arg >= 0)
                        m_lex.fail(t.pos, QStringLiteral("IN takes literal values"));
                    n->set.push_back(o.literal);
                } while (acceptSym(","));
            }
            expectSym("}");
            return n;
        }
        // IS NULL leaves rhs as a default Operand, so the node becomes an Eq or Ne test against
        // that default.
        if (acceptKeyword("IS")) {
            n->kind = Node::Compare;
            n->op = acceptKeyword("NOT") ? Node::Ne : Node::Eq;
            if (!acceptKeyword("NULL") && !acceptKeyword("NIL"))
                m_lex.fail(peek().pos, QStringLiteral("expected NULL after IS"));
            return n;
        }
        static const std::pair<const char*, Node::Op> strOps[]
            = {{"CONTAINS", Node::Contains}, {"BEGINSWITH", Node::BeginsWith}, {"ENDSWITH", Node::EndsWith}};
        for (const auto& [kw, op] : strOps) {
            if (acceptKeyword(kw)) {
                n->kind = Node::StringOp;
                n->op = op;
                // The [c] modifier must come right after the keyword, before the value, as in
                // "name CONTAINS[c] $0".
                n->caseInsensitive = acceptModifier();
                for (const PathRef& part : n->joined) {
                    if (part.type != Type::Text)
                        m_lex.fail(peek().pos,
                                   QStringLiteral("%1 joins text properties only, '%2' is %3")
                                       .arg(QLatin1String(kw), part.names.join(QLatin1Char('.')), typeName(part.type)));
                }
                if (n->path.type != Type::Text)
                    m_lex.fail(
                        peek().pos,
                        QStringLiteral("%1 needs a text property, '%2' is %3")
                            .arg(QLatin1String(kw), n->path.names.join(QLatin1Char('.')), typeName(n->path.type)));
                n->rhs = parseOperand();
                return n;
            }
        }
        // Whatever follows the path must be a comparison symbol; a bare value, as in "age 5", is
        // reported here.
        const Token opTok = next();
        n->kind = Node::Compare;
        const QString op = opTok.text;
        if (opTok.kind != Token::Sym)
            m_lex.fail(opTok.pos, QStringLiteral("expected a comparison but found %1").arg(tokenText(opTok)));
        if (op == QLatin1String("==") || op == QLatin1String("="))
            n->op = Node::Eq;
        else if (op == QLatin1String("!=") || op == QLatin1String("<>"))
            n->op = Node::Ne;
        else if (op == QLatin1String("<"))
            n->op = Node::Lt;
        else if (op == QLatin1String("<="))
            n->op = Node::Le;
        else if (op == QLatin1String(">"))
            n->op = Node::Gt;
        else if (op == QLatin1String(">="))
            n->op = Node::Ge;
        else
            m_lex.fail(opTok.pos, QStringLiteral("expected a comparison but found '%1'").arg(op));
        // Only Eq and Ne take [c]; after any other operator the '[' is left for parseOperand,
        // which rejects it.
        if ((n->op == Node::Eq || n->op == Node::Ne) && acceptModifier())
            n->caseInsensitive = true;
        n->rhs = parseOperand();
        return n;
    }
    // Returns true only for the [c] modifier, in either case; any other text inside the brackets
    // is an error.
    bool acceptModifier()
    {
        if (!isSym("["))
            return false;
        ++m_i;
        const Token t = next();
        if (t.kind != Token::Ident || t.text.compare(QLatin1String("c"), Qt::CaseInsensitive) != 0)
            m_lex.fail(t.pos, QStringLiteral("only the [c] modifier is known"));
        expectSym("]");
        return true;
    }
    // Arguments are recorded by number and also raise m_maxArg; every other operand becomes a
    // literal Value.
    Operand parseOperand()
    {
        const Token t = next();
        Operand o;
        switch (t.kind) {
        case Token::Arg:
            o.arg = int(t.i);
            m_maxArg = std::max(m_maxArg, o.arg);
            break;
        case Token::Str:
            o.literal = Value(t.text);
            break;
        case Token::Int:
            o.literal = Value(t.i);
            break;
        case Token::Real:
            o.literal = Value(t.d);
            break;
        // A bare identifier is allowed only as true, false, nil or null, so one property cannot be
        // compared with another.
        case Token::Ident:
            if (t.text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                o.literal = Value(true);
            else if (t.text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
                o.literal = Value(false);
            else if (t.text.compare(QLatin1String("nil"), Qt::CaseInsensitive) == 0
                     || t.text.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
                o.literal = Value();
            else
                m_lex.fail(t.pos,
                           QStringLiteral("expected a value but found '%1' (compare with an argument $n)").arg(t.text));
            break;
        default:
            m_lex.fail(t.pos, QStringLiteral("expected a value but found %1").arg(tokenText(t)));
        }
        return o;
    }
    // Resolves each name against the current class and steps into the target class through links,
    // so "customer.name" yields the index of customer, then the index of name in the target class,
    // with the type of name as p.type.
    PathRef parsePath()
    {
        PathRef p;
        const ClassInfo* cls = &m_cls;
        while (true) {
            const Token t = next();
            if (t.kind != Token::Ident)
                m_lex.fail(t.pos, QStringLiteral("expected a property name but found %1").arg(tokenText(t)));
            // A link with no target class leaves cls null, and any name after it is rejected here.
            if (!cls)
                m_lex.fail(t.pos,
                           QStringLiteral("'%1' cannot be followed by a property").arg(p.names.join(QLatin1Char('.'))));
            const int idx = cls->indexOf(t.text);
            if (idx < 0)
                m_lex.fail(t.pos, QStringLiteral("class %1 has no property '%2'").arg(cls->name(), t.text));
            const PropertyInfo& prop = cls->properties()[size_t(idx)];
            p.indices.push_back(idx);
            p.names.push_back(t.text);
            p.type = prop.type;
            // List properties cannot appear anywhere in a path.
            if (prop.type == Type::LinkList || prop.type == Type::IntList || prop.type == Type::TextList)
                m_lex.fail(t.pos, QStringLiteral("'%1' is a list; query the parent's list itself instead").arg(t.text));
            // A link must be followed by '.' and another name, so a path always ends on a non-link
            // property.
            if (prop.type == Type::Link) {
                cls = prop.target;
                if (!acceptSym("."))
                    m_lex.fail(peek().pos, QStringLiteral("'%1' is a link; name one of its properties").arg(t.text));
                continue;
            }
            // A non-link cannot be followed by '.'.
            if (isSym("."))
                m_lex.fail(peek().pos, QStringLiteral("'%1' is not a link").arg(t.text));
            return p;
        }
    }

    const ClassInfo& m_cls;
    const QString& m_text;
    Lexer m_lex;
    std::vector<Token> m_toks;
    // Index of the next unread token in m_toks.
    size_t m_i = 0;
    // Highest argument number seen so far; -1 means none.
    int m_maxArg = -1;
};

// Wraps in double quotes and doubles any embedded quote, so a"b becomes "a""b".
QString quoteIdent(const QString& s)
{
    return QLatin1Char('"') + QString(s).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

// A one-name path is its quoted column; a longer path reads from the first name's column with
// json_extract, so customer.name becomes json_extract("customer", '$.name'). Decimal values are
// cast to REAL so they compare numerically.
QString pathSql(const PathRef& p, bool* inJson)
{
    *inJson = p.names.size() > 1;
    QString expr;
    if (!*inJson) {
        expr = quoteIdent(p.names[0]);
    } else {
        // Names were checked against the schema (identifier characters only), so the JSON path is safe.
        QString jp = QStringLiteral("$");
        for (qsizetype i = 1; i < p.names.size(); ++i)
            jp += QLatin1Char('.') + p.names[i];
        expr = QStringLiteral("json_extract(%1, '%2')").arg(quoteIdent(p.names[0]), jp);
    }
    // Applied after the JSON step, so a decimal reached through a link is cast too.
    if (p.type == Type::Decimal)
        expr = QStringLiteral("CAST(%1 AS REAL)").arg(expr);
    return expr;
}

// The text built for each node and the Param entries in out are produced together, and the Params
// must stay in the same order as the '?' placeholders.
class SqlBuilder {
public:
    SqlQuery out;

    // Returns a parenthesised SQL boolean expression for the node and appends its parameters to
    // out.params as it goes.
    QString node(const Node& n)
    {
        switch (n.kind) {
        case Node::True:
            return QStringLiteral("1");
        case Node::False:
            return QStringLiteral("0");
        case Node::And:
        case Node::Or: {
            // Parameters are numbered in text order, so the left side must be built first.
            const QString left = node(*n.kids[0]);
            const QString right = node(*n.kids[1]);
            return QLatin1Char('(') + left + (n.kind == Node::And ? QLatin1String(" AND ") : QLatin1String(" OR "))
                + right + QLatin1Char(')');
        }
        case Node::Not:
            return QLatin1String("(NOT ") + node(*n.kids[0]) + QLatin1Char(')');
        // SQL IN never matches NULL, so nil members are left out of the list and tested with IS
        // NULL: "x IN {1, nil}" gives ((x IN (?) OR x IS NULL)), and an empty set gives (0).
        case Node::In: {
            bool json = false;
            const QString lhs = pathSql(n.path, &json);
            QStringList qs;
            bool hasNull = false;
            for (const auto& v : n.set) {
                // Each non-null member becomes its own parameter.
                if (v.isNull()) {
                    hasNull = true;
                    continue;
                }
                qs << param(-1, v, n.path.type, json, false);
            }
            QString s
                = qs.isEmpty() ? QStringLiteral("0") : QStringLiteral("%1 IN (%2)").arg(lhs, qs.join(QLatin1Char(',')));
            if (hasNull)
                s = QStringLiteral("(%1 OR %2 IS NULL)").arg(s, lhs);
            return QLatin1Char('(') + s + QLatin1Char(')');
        }
        case Node::StringOp: {
            bool json = false;
            QString lhs = pathSql(n.path, &json);
            if (!n.joined.empty()) {
                // coalesce makes a null part count as empty text instead of making the whole
                // concatenation null, matching the in-memory textOf.
                QStringList parts{QStringLiteral("coalesce(%1, '')").arg(lhs)};
                for (const PathRef& part : n.joined)
                    parts << QStringLiteral("coalesce(%1, '')").arg(pathSql(part, &json));
                lhs = QLatin1Char('(') + parts.join(QLatin1String(" || ")) + QLatin1Char(')');
            }
            const bool ci = n.caseInsensitive;
            // With [c], kFoldFunction wraps both the subject and the parameter.
            if (ci)
                lhs = QStringLiteral("%1(%2)").arg(QLatin1String(kFoldFunction), lhs);
            // Each call appends a new Param for the same operand, because an operand used twice
            // needs two placeholders.
            auto p = [&] { return param(n.rhs.arg, n.rhs.literal, Type::Text, false, ci); };
            switch (n.op) {
            case Node::Contains:
                return QStringLiteral("(instr(%1, %2) > 0)").arg(lhs, p());
            case Node::BeginsWith: {
                // BeginsWith uses the operand twice (in length and in the comparison), so it
                // pushes two parameters in text order.
                const QString a = p(), b = p();
                return QStringLiteral("(substr(%1, 1, length(%2)) = %3)").arg(lhs, a, b);
            }
            // EndsWith uses the operand three times; the empty-length test makes an empty suffix
            // match every row, because substr with a start of 0 returns the whole value rather
            // than an empty string.
            default: {
                const QString a = p(), b = p(), c = p();
                return QStringLiteral("(length(%2) = 0 OR substr(%1, -length(%3)) = %4)").arg(lhs, a, b, c);
            }
            }
        }
        case Node::Compare: {
            bool json = false;
            QString lhs = pathSql(n.path, &json);
            // [c] applies only when the property is text; otherwise the comparison stays exact.
            const bool ci = n.caseInsensitive && n.path.type == Type::Text;
            if (ci)
                lhs = QStringLiteral("%1(%2)").arg(QLatin1String(kFoldFunction), lhs);
            const QString rhs = param(n.rhs.arg, n.rhs.literal, n.path.type, json, ci);
            static const char* ops[] = {"IS", "IS NOT", "<", "<=", ">", ">="};
            return QStringLiteral("(%1 %2 %3)").arg(lhs, QLatin1String(ops[int(n.op)]), rhs);
        }
        }
        return QStringLiteral("0");
    }

    // The stored literal or argument number, the property type and the JSON flag describe how the
    // caller binds this placeholder.
    QString param(int arg, const Value& lit, Type t, bool json, bool lower)
    {
        Param p;
        p.arg = arg;
        p.literal = lit;
        p.type = t;
        p.inJson = json;
        p.lower = lower;
        out.params.push_back(p);
        return lower ? QStringLiteral("%1(?)").arg(QLatin1String(kFoldFunction)) : QStringLiteral("?");
    }
};

// Classifies numeric values so that values of different numeric types can still be compared.
int numericKind(const Value& v) // 0 none, 1 int, 2 double, 3 decimal
{
    const auto& x = v.variant();
    if (std::holds_alternative<qint64>(x))
        return 1;
    if (std::holds_alternative<double>(x))
        return 2;
    if (std::holds_alternative<Decimal128>(x))
        return 3;
    return 0;
}

// Returns 0 for non-numeric values; it is called only after numericKind has found both sides
// numeric.
double asDouble(const Value& v)
{
    const auto& x = v.variant();
    if (auto p = std::get_if<qint64>(&x))
        return double(*p);
    if (auto p = std::get_if<double>(&x))
        return *p;
    if (auto p = std::get_if<Decimal128>(&x))
        return p->toDouble();
    return 0;
}

} // namespace

// Parsing and validation happen together; any error throws QueryError.
ParsedQuery parseQuery(const ClassInfo& cls, const QString& text)
{
    return Parser(cls, text).run();
}

// Resolves a single dotted path, which must end on a text property, to its SQL expression.
QString textPathSql(const ClassInfo& cls, const QString& path)
{
    const PathRef p = Parser(cls, path).pathOnly();
    if (p.type != Type::Text)
        throw QueryError(("'" + path + "' of " + cls.name() + " is not a text").toStdString());
    bool json = false;
    return pathSql(p, &json);
}

// Builds the WHERE text, ORDER BY and LIMIT from a parsed query; params come out in the order
// their placeholders appear in the WHERE text.
SqlQuery compileSql(const ClassInfo& cls, const ParsedQuery& q)
{
    (void)cls;
    SqlBuilder b;
    b.out.where = b.node(*q.root);
    QStringList order;
    for (const auto& k : q.sort) {
        bool json = false;
        QString e = pathSql(k.path, &json);
        // Text keys sort with kFoldCollation.
        if (k.path.type == Type::Text)
            e += QStringLiteral(" COLLATE %1").arg(QLatin1String(kFoldCollation));
        order << e + (k.ascending ? QLatin1String(" ASC") : QLatin1String(" DESC"));
    }
    // rowid is always the last key, so rows that tie on every sort key still come back in a fixed
    // order.
    order << QStringLiteral("rowid ASC");
    b.out.orderBy = order.join(QLatin1String(", "));
    // A present LIMIT, including 0, is emitted; an absent one leaves limit unset.
    if (q.limit)
        b.out.limit = QString::number(*q.limit);
    return std::move(b.out);
}

// Returns -1, 0 or 1, or nullopt when the values cannot be ordered: either one is null, or their
// types differ outside the ObjectId-with-text case.
std::optional<int> compareValues(const Value& a, const Value& b)
{
    if (a.isNull() || b.isNull())
        return std::nullopt;
    const int ka = numericKind(a), kb = numericKind(b);
    // Two integers or two decimals compare exactly; any other numeric mix goes through double, so
    // int 2 against decimal 2.5 compares 2.0 with 2.5 and gives -1.
    if (ka && kb) {
        if (ka == 1 && kb == 1) {
            auto x = std::get<qint64>(a.variant()), y = std::get<qint64>(b.variant());
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        if (ka == 3 && kb == 3) {
            auto c = std::get<Decimal128>(a.variant()) <=> std::get<Decimal128>(b.variant());
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        const double x = asDouble(a), y = asDouble(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.variant().index() != b.variant().index()) {
        // A timestamp property against a QDateTime argument arrives as two timestamps already;
        // a text against an object id compares the hex form.
        const auto* oa = std::get_if<ObjectId>(&a.variant());
        const auto* sb = std::get_if<QString>(&b.variant());
        // Only an ObjectId on the left against text on the right is matched; the text is
        // lowercased before comparing with the hex form.
        if (oa && sb) {
            const int c = oa->toHex().compare(sb->toLower());
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        return std::nullopt;
    }
    // Same-type values: strings and byte arrays compare by their compare functions, without case
    // folding; every other type uses operator<.
    return std::visit(
        [&](const auto& x) -> std::optional<int> {
            using X = std::decay_t<decltype(x)>;
            const X& y = std::get<X>(b.variant());
            if constexpr (std::is_same_v<X, std::monostate>)
                return 0;
            else if constexpr (std::is_same_v<X, QString>) {
                const int c = x.compare(y);
                return c < 0 ? -1 : (c > 0 ? 1 : 0);
            } else if constexpr (std::is_same_v<X, QByteArray>) {
                const int c = x.compare(y);
                return c < 0 ? -1 : (c > 0 ? 1 : 0);
            } else {
                return x < y ? -1 : (y < x ? 1 : 0);
            }
        },
        a.variant());
}

// Case folding with toCaseFolded, shared by in-memory [c] matching and text sorting.
QString foldCase(const QString& text)
{
    return text.toCaseFolded();
}

// Normalizes the comparison result to -1, 0 or 1.
int compareFolded(const QString& a, const QString& b)
{
    const int c = foldCase(a).compare(foldCase(b));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Two nulls are equal and a null never equals a non-null; values that compareValues cannot order
// are unequal, so Ne is true for them.
bool valuesEqual(const Value& a, const Value& b, bool caseInsensitive)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    // Folding applies only when both sides are strings; otherwise the exact comparison below
    // decides.
    if (caseInsensitive) {
        const auto* x = std::get_if<QString>(&a.variant());
        const auto* y = std::get_if<QString>(&b.variant());
        if (x && y)
            return foldCase(*x) == foldCase(*y);
    }
    auto c = compareValues(a, b);
    return c && *c == 0;
}

namespace {

// Evaluates one row; get maps a property index path to its value, and arguments are read by number
// without a bounds check, which runMemory handles before calling.
bool evalNode(const Node& n, const std::function<Value(std::span<const int>)>& get, const Values& args)
{
    auto rhs = [&](const Operand& o) -> Value {
        if (o.arg < 0)
            return o.literal;
        return args[size_t(o.arg)];
    };
    switch (n.kind) {
    case Node::True:
        return true;
    case Node::False:
        return false;
    case Node::And:
        return evalNode(*n.kids[0], get, args) && evalNode(*n.kids[1], get, args);
    case Node::Or:
        return evalNode(*n.kids[0], get, args) || evalNode(*n.kids[1], get, args);
    case Node::Not:
        return !evalNode(*n.kids[0], get, args);
    case Node::In: {
        // A nil in the set matches a null value, because valuesEqual treats two nulls as equal.
        const Value v = get(n.path.indices);
        return std::any_of(n.set.begin(), n.set.end(), [&](const Value& s) { return valuesEqual(v, s); });
    }
    case Node::StringOp: {
        Value v = get(n.path.indices);
        // Non-text parts, null included, add nothing to the joined text, as the SQL coalesce(…,
        // '') does.
        if (!n.joined.empty()) {
            const auto textOf = [](const Value& part) {
                const auto* s = std::get_if<QString>(&part.variant());
                return s ? *s : QString();
            };
            QString text = textOf(v);
            for (const PathRef& part : n.joined)
                text += textOf(get(part.indices));
            v = Value(text);
        }
        const Value r = rhs(n.rhs);
        const auto* s = std::get_if<QString>(&v.variant());
        const auto* t = std::get_if<QString>(&r.variant());
        // A non-text subject or operand never matches, whatever the operator.
        if (!s || !t)
            return false;
        const QString subject = n.caseInsensitive ? foldCase(*s) : *s;
        const QString part = n.caseInsensitive ? foldCase(*t) : *t;
        if (n.op == Node::Contains)
            return subject.contains(part);
        if (n.op == Node::BeginsWith)
            return subject.startsWith(part);
        return subject.endsWith(part);
    }
    case Node::Compare: {
        const Value v = get(n.path.indices);
        const Value r = rhs(n.rhs);
        if (n.op == Node::Eq)
            return valuesEqual(v, r, n.caseInsensitive);
        if (n.op == Node::Ne)
            return !valuesEqual(v, r, n.caseInsensitive);
        // Unorderable values fail all four orderings, so for a null v both "v < 5" and "v >= 5"
        // are false.
        auto c = compareValues(v, r);
        if (!c)
            return false;
        switch (n.op) {
        case Node::Lt:
            return *c < 0;
        case Node::Le:
            return *c <= 0;
        case Node::Gt:
            return *c > 0;
        default:
            return *c >= 0;
        }
    }
    }
    return false;
}

} // namespace

// Parses once so the returned predicate can be run many times with different arguments.
std::shared_ptr<const MemoryPredicate> compileMemory(const ClassInfo& cls, const QString& text)
{
    auto p = std::make_shared<MemoryPredicate>();
    p->parsed = parseQuery(cls, text);
    return p;
}

// Tests rows 0 to count-1, returning the indices that match, sorted and truncated; get(i, path)
// supplies the value of row i.
std::vector<size_t> runMemory(const MemoryPredicate& p, size_t count,
                              const std::function<Value(size_t, std::span<const int>)>& get, const Values& args)
{
    const auto& q = p.parsed;
    // Failing here keeps evalNode from reading past the end of args.
    if (int(args.size()) < q.argCount)
        throw QueryError(
            QStringLiteral("query needs %1 arguments, %2 given").arg(q.argCount).arg(args.size()).toStdString());
    std::vector<size_t> out;
    // Indices are collected in ascending order, so the stable sort below leaves rows tied on every
    // key in index order.
    for (size_t i = 0; i < count; ++i) {
        if (evalNode(
                *q.root, [&](std::span<const int> path) { return get(i, path); }, args))
            out.push_back(i);
    }
    // Keys are tried in order; the first non-zero comparison decides and DESC reverses it.
    if (!q.sort.empty()) {
        std::stable_sort(out.begin(), out.end(), [&](size_t a, size_t b) {
            for (const auto& k : q.sort) {
                const Value va = get(a, k.path.indices), vb = get(b, k.path.indices);
                int c;
                // A null ranks below any value, so nulls come first in ascending order and last in
                // descending; text keys compare folded, and other unorderable pairs count as ties.
                if (va.isNull() || vb.isNull())
                    c = va.isNull() == vb.isNull() ? 0 : (va.isNull() ? -1 : 1);
                else if (k.path.type == Type::Text)
                    c = compareFolded(std::get<QString>(va.variant()), std::get<QString>(vb.variant()));
                else
                    c = compareValues(va, vb).value_or(0);
                if (c != 0)
                    return k.ascending ? c < 0 : c > 0;
            }
            return false;
        });
    }
    // The limit is applied after sorting, so it keeps the first rows in sorted order.
    if (q.limit && out.size() > size_t(*q.limit))
        out.resize(size_t(*q.limit));
    return out;
}

} // namespace objectdb::detail
