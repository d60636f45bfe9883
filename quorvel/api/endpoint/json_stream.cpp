/*
 * Reads a JSON body through nlohmann's SAX parser instead of building a tree, handing each element
 * of the requested list members to its callback as that element closes. Streamer counts nesting
 * depth to tell the body, its top-level members and list elements apart. It builds only the
 * element currently open, using a stack of container pointers. The callers call each reset before
 * every parse attempt. When the first attempt fails as malformed and the bytes are not valid
 * UTF-8, they parse once more over repaired bytes, so callbacks can see elements twice and must
 * rely on reset to drop the first pass.
 */
#include "quorvel/api/endpoint/json_stream.h"

#include <QString>

#include <vector>

namespace api::json {
namespace {

using Element = std::function<void(const Json&)>;

// The bytes themselves are no JSON (as opposed to JSON of the wrong shape).
class NotWellFormed : public PayloadError {
public:
    using PayloadError::PayloadError;
};

// Follows the parser's events. `m_depth` counts the containers open around the next event; the
// elements of the list being read arrive at `m_elementDepth`. An element that is a container is
// built under `m_element` (the path to the innermost open container in `m_build`), exactly as the
// whole-tree parser would build it, and handed over when it closes.
class Streamer final : public nlohmann::json_sax<Json> {
public:
    // The lists are held as an initializer_list, whose backing array lives only during the
    // streamObject call that creates the Streamer.
    Streamer(const char* what, bool objectBody, std::initializer_list<StreamedList> lists, const Element* arrayElement)
        : m_what(what), m_objectBody(objectBody), m_lists(lists), m_arrayElement(arrayElement)
    {
    }

    // The message of the last parse failure, which run puts into NotWellFormed.
    const std::string& error() const { return m_error; }

    // Every scalar event becomes a Json value and goes to scalar, which decides whether to store
    // it, hand it over, refuse it or ignore it.
    bool null() override { return scalar(Json()); }
    bool boolean(bool v) override { return scalar(Json(v)); }
    bool number_integer(number_integer_t v) override { return scalar(Json(v)); }
    bool number_unsigned(number_unsigned_t v) override { return scalar(Json(v)); }
    bool number_float(number_float_t v, const string_t&) override { return scalar(Json(v)); }
    bool string(string_t& v) override { return scalar(Json(std::move(v))); }
    // Returning false stops sax_parse, which then reports failure to run.
    bool binary(binary_t&) override
    {
        m_error = "binary values are not JSON";
        return false;
    }
    bool start_object(std::size_t) override { return open(true); }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(false); }
    bool end_array() override { return close(); }

    bool key(string_t& k) override
    {
        // The key names the slot of the element being built. operator[] inserts a null member that
        // place later overwrites.
        if (!m_build.empty()) {
            // A key given twice keeps its place and takes the later value.
            m_slot = &(*m_build.back())[k];
            return true;
        }
        // Only keys of the body object itself are matched. Resetting right here means a repeated
        // key drops the elements gathered under its earlier occurrence.
        if (m_objectBody && m_depth == 1) {
            // An unlisted key clears the match, so its value is only checked for well-formedness.
            m_member = nullptr;
            for (const StreamedList& list : m_lists) {
                if (k == list.key) {
                    m_member = &list;
                    list.reset();
                    break;
                }
            }
        }
        return true;
    }

    // Keeps the parser's message and aborts the parse.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override
    {
        m_error = e.what();
        return false;
    }

private:
    bool atMemberValue() const { return m_objectBody && m_depth == 1; }
    bool atElement() const { return m_elementReader && m_depth == m_elementDepth; }

    [[noreturn]] void notTheBody() const
    {
        if (m_objectBody)
            throw PayloadError(std::string(m_what) + " is not a JSON object");
        // For an array body, m_what is already the whole message.
        throw PayloadError(m_what);
    }

    [[noreturn]] void notAList() const { throw PayloadError(std::string("\"") + m_member->key + "\" is not a list"); }

    // Arrays append, and objects fill the slot chosen by the last key. Only the last child of each
    // open container is still open, so appending never moves a container whose pointer sits in
    // m_build.
    Json& place(Json&& value)
    {
        Json& parent = *m_build.back();
        if (parent.is_array()) {
            parent.push_back(std::move(value));
            return parent.back();
        }
        *m_slot = std::move(value);
        return *m_slot;
    }

    bool scalar(Json&& value)
    {
        if (!m_build.empty()) {
            place(std::move(value));
        } else if (m_depth == 0) {
            // A bare scalar as the body is neither an object nor a list.
            notTheBody();
        } else if (atElement()) {
            (*m_elementReader)(value);
        } else if (atMemberValue() && m_member) {
            // A listed member that is null means no elements; any other scalar is not a list.
            if (!value.is_null())
                notAList();
            m_member = nullptr;
        }
        return true;
    }

    // Decides the role of a new container before the depth is raised, so the tests compare against
    // the depth at which the container itself sits.
    bool open(bool object)
    {
        if (!m_build.empty()) {
            Json& child = place(object ? Json::object() : Json::array());
            m_build.push_back(&child);
        } else if (m_depth == 0) {
            // The body's kind must match; an array body starts its element list at once, at depth
            // 1.
            if (object != m_objectBody)
                notTheBody();
            if (!m_objectBody)
                startList(m_arrayElement);
        } else if (atElement()) {
            // An element that is a container starts a fresh tree in m_element; its children are
            // then placed by place.
            m_element = object ? Json::object() : Json::array();
            m_build.push_back(&m_element);
        } else if (atMemberValue() && m_member) {
            // A listed member whose value is an object fails; a list starts element reading one
            // level deeper. Trace {"rows":[{"a":1}]}: the body opens at depth 0, "rows" opens at
            // depth 1, and its elements arrive at depth 2.
            if (object)
                notAList();
            startList(&m_member->element);
            m_member = nullptr;
        }
        ++m_depth;
        return true;
    }

    bool close()
    {
        // Decrementing first makes the depth match the level the closing container was opened at.
        --m_depth;
        if (!m_build.empty()) {
            m_build.pop_back();
            // The outermost open container of an element has closed. Continuing the trace, {"a":1}
            // is moved out and handed over, and m_element is emptied for the next element.
            if (m_build.empty()) {
                const Json element = std::move(m_element);
                m_element = Json();
                (*m_elementReader)(element);
            }
        } else if (m_elementReader && m_depth == m_elementDepth - 1) {
            m_elementReader = nullptr;
        }
        return true;
    }

    void startList(const Element* reader)
    {
        m_elementReader = reader;
        m_elementDepth = m_depth + 1;
    }

    const char* m_what;
    bool m_objectBody;
    std::initializer_list<StreamedList> m_lists;
    const Element* m_arrayElement;

    int m_depth = 0;
    // The matched StreamedList; it is cleared once its value starts or is found null.
    const StreamedList* m_member = nullptr; // the list member whose value comes next
    const Element* m_elementReader = nullptr;
    // The depth at which elements of the active list arrive.
    int m_elementDepth = 0;
    Json m_element;
    // A stack of pointers to the open containers of the element being built; it is empty whenever
    // no element is in progress.
    std::vector<Json*> m_build;
    // Points to the object member chosen by the last key inside a built element.
    Json* m_slot = nullptr;
    std::string m_error;
};

void run(QByteArrayView body, Streamer& streamer)
{
    const char* begin = body.data();
    const char* end = begin + body.size();
    // A parse error, binary data and a cut-short body all make sax_parse return false. A
    // PayloadError thrown by a callback is not a NotWellFormed, so callers do not retry it.
    if (!Json::sax_parse(begin, end, &streamer))
        throw NotWellFormed("the answer is not well-formed JSON: " + streamer.error());
}

// Bytes that are not UTF-8 were always read with their bad sequences replaced (U+FFFD) rather
// than refused; that stays so. `again` is given the repaired bytes.
template <class Again> void retryRepaired(QByteArrayView body, const NotWellFormed& failure, Again again)
{
    // Valid UTF-8 means the JSON itself is malformed, so the original failure is rethrown.
    if (body.isValidUtf8())
        throw failure;
    // QString::fromUtf8 replaces each invalid sequence with U+FFFD, and toUtf8 re-encodes the
    // result.
    const QByteArray repaired = QString::fromUtf8(body).toUtf8();
    again(QByteArrayView(repaired));
}

} // namespace

// Each attempt resets every list before parsing, so nothing from a failed first pass survives. A
// failure on the repaired bytes propagates, because the retry runs outside the try.
void streamObject(QByteArrayView body, const char* what, std::initializer_list<StreamedList> lists)
{
    auto read = [&](QByteArrayView bytes) {
        for (const StreamedList& list : lists)
            list.reset();
        Streamer streamer(what, true, lists, nullptr);
        run(bytes, streamer);
    };
    try {
        read(body);
    } catch (const NotWellFormed& e) {
        retryRepaired(body, e, read);
    }
}

// Same flow for a list body: reset runs before each attempt, and every top-level element goes to
// element.
void streamArray(QByteArrayView body, const char* notAList, const std::function<void()>& reset,
                 const std::function<void(const Json&)>& element)
{
    auto read = [&](QByteArrayView bytes) {
        reset();
        Streamer streamer(notAList, false, {}, &element);
        run(bytes, streamer);
    };
    try {
        read(body);
    } catch (const NotWellFormed& e) {
        retryRepaired(body, e, read);
    }
}

} // namespace api::json
