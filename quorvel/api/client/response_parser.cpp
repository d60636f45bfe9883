#include "quorvel/api/client/response_parser.h"

namespace api {

ResponseParser::ResponseParser(qint64 maxBodyBytes) : m_maxBody(std::max<qint64>(0, maxBodyBytes)) {}

ResponseParser::State ResponseParser::fail(QString message)
{
    m_state = State::Failed;
    m_error = std::move(message);
    m_buffer.clear();
    m_pos = 0;
    return m_state;
}

ResponseParser::State ResponseParser::failTruncated()
{
    m_truncated = true;
    return fail(QStringLiteral("the connection closed before the answer was complete"));
}

// Makes room for `more` bytes at the end of `bytes`. A buffer that grew by doubling would, at each
// step, copy all it holds into memory the process has never touched, one long pause for a large
// answer; past the first mebibyte the room for the largest answer taken is made once instead. It
// is address space only: pages are taken as the bytes arrive, a bounded piece at a time.
void ResponseParser::makeRoom(QByteArray& bytes, qsizetype more) const
{
    const qsizetype need = bytes.size() + more;
    if (need <= bytes.capacity())
        return;
    constexpr qsizetype kSmall = 1024 * 1024;
    const qsizetype whole = qsizetype(std::min<qint64>(m_maxBody, kMaxReservedBytes)) + kMaxHeadBytes;
    bytes.reserve(need <= kSmall ? std::max(need, std::min(2 * bytes.capacity(), kSmall)) : std::max(need, whole));
}

ResponseParser::State ResponseParser::feed(QByteArrayView bytes)
{
    if (m_state != State::NeedMore)
        return m_state;
    // Drop what was consumed before growing, so a long answer is held about once.
    if (m_pos > 0) {
        m_buffer.remove(0, m_pos);
        m_headScanned = std::max<qsizetype>(0, m_headScanned - m_pos);
        m_pos = 0;
    }
    makeRoom(m_buffer, bytes.size());
    m_buffer.append(bytes);
    return parse(false);
}

ResponseParser::State ResponseParser::finish()
{
    if (m_state != State::NeedMore)
        return m_state;
    return parse(true);
}

static bool parseDecimal(QByteArrayView text, qint64& out)
{
    if (text.isEmpty() || text.size() > 18)
        return false;
    qint64 v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return true;
}

bool ResponseParser::parseHead(QByteArrayView head)
{
    const QList<QByteArray> lines = head.toByteArray().split('\n');
    const QByteArray statusLine = lines.value(0).trimmed();
    const QList<QByteArray> parts = statusLine.split(' ');
    qint64 status = 0;
    if (parts.size() < 2 || !parts[0].startsWith("HTTP/") || parts[1].size() != 3 || !parseDecimal(parts[1], status)) {
        fail(QStringLiteral("malformed status line"));
        return false;
    }
    m_response.statusCode = int(status);
    m_response.reasonPhrase = QString::fromLatin1(statusLine.mid(parts[0].size() + parts[1].size() + 2)).trimmed();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const auto colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        m_response.headers.append({name, value});
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) {
            qint64 length = 0;
            if (!parseDecimal(value, length) || (m_contentLength >= 0 && m_contentLength != length)) {
                fail(QStringLiteral("malformed Content-Length"));
                return false;
            }
            m_contentLength = length;
        } else if (name.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0 && value.toLower().contains("chunked")) {
            m_chunked = true;
        }
    }
    if (m_response.statusCode == 204 || m_response.statusCode == 304)
        m_contentLength = 0;
    if (!m_chunked && m_contentLength > m_maxBody) {
        fail(QStringLiteral("the answer is larger than %1 bytes").arg(m_maxBody));
        return false;
    }
    return true;
}

ResponseParser::State ResponseParser::parseChunks()
{
    while (true) {
        if (m_chunkLeft < 0) {
            const auto end = m_buffer.indexOf("\r\n", m_pos);
            if (end < 0) {
                if (m_buffer.size() - m_pos > kMaxChunkLineBytes)
                    return fail(QStringLiteral("malformed chunk"));
                return State::NeedMore;
            }
            if (end - m_pos > kMaxChunkLineBytes)
                return fail(QStringLiteral("malformed chunk"));
            QByteArrayView line = QByteArrayView(m_buffer).sliced(m_pos, end - m_pos);
            if (const auto semi = line.indexOf(';'); semi >= 0)
                line = line.first(semi);
            line = line.trimmed();
            // Hex digits only: no sign, no "0x"; the size is bounded while it is read.
            if (line.isEmpty())
                return fail(QStringLiteral("malformed chunk"));
            qint64 size = 0;
            for (char c : line) {
                int digit;
                if (c >= '0' && c <= '9')
                    digit = c - '0';
                else if (c >= 'a' && c <= 'f')
                    digit = c - 'a' + 10;
                else if (c >= 'A' && c <= 'F')
                    digit = c - 'A' + 10;
                else
                    return fail(QStringLiteral("malformed chunk"));
                if (size > (m_maxBody - digit) / 16)
                    return fail(QStringLiteral("the answer is larger than %1 bytes").arg(m_maxBody));
                size = size * 16 + digit;
            }
            if (!fits(size))
                return fail(QStringLiteral("the answer is larger than %1 bytes").arg(m_maxBody));
            m_pos = end + 2;
            if (size == 0)
                return m_state = State::Complete; // trailers are ignored
            m_chunkLeft = size;
        }
        const qint64 available = m_buffer.size() - m_pos;
        const qint64 take = std::min(available, m_chunkLeft);
        makeRoom(m_response.body, take);
        m_response.body.append(QByteArrayView(m_buffer).sliced(m_pos, take));
        m_pos += take;
        m_chunkLeft -= take;
        if (m_chunkLeft > 0)
            return State::NeedMore;
        if (m_buffer.size() - m_pos < 2)
            return State::NeedMore; // m_chunkLeft stays 0 until the closing CRLF is here
        if (m_buffer.at(m_pos) != '\r' || m_buffer.at(m_pos + 1) != '\n')
            return fail(QStringLiteral("malformed chunk"));
        m_pos += 2;
        m_chunkLeft = -1;
    }
}

ResponseParser::State ResponseParser::parse(bool atEof)
{
    if (!m_headDone) {
        // Search only the bytes not searched before: a head that arrives a byte at a time stays linear.
        const auto end = m_buffer.indexOf("\r\n\r\n", std::max(m_pos, m_headScanned - 3));
        if (end < 0) {
            m_headScanned = m_buffer.size();
            if (m_buffer.size() - m_pos > kMaxHeadBytes)
                return fail(QStringLiteral("the answer's head is too long"));
            if (atEof)
                return failTruncated();
            return State::NeedMore;
        }
        if (end - m_pos > kMaxHeadBytes)
            return fail(QStringLiteral("the answer's head is too long"));
        if (!parseHead(QByteArrayView(m_buffer).sliced(m_pos, end - m_pos)))
            return m_state;
        m_pos = end + 4;
        m_headDone = true;
        // The announced length (already bounded) is made room for once: a large answer then
        // never sits in a buffer grown by doubling, nor in that buffer and a copy at once.
        if (!m_chunked && m_contentLength > 0)
            m_buffer.reserve(m_pos + m_contentLength);
    }
    if (m_chunked) {
        const State s = parseChunks();
        if (s == State::NeedMore && atEof)
            return failTruncated();
        return s;
    }
    const qint64 available = m_buffer.size() - m_pos;
    if (m_contentLength >= 0) {
        if (available < m_contentLength) {
            if (atEof)
                return failTruncated();
            return State::NeedMore;
        }
        m_buffer.remove(0, m_pos);
        m_buffer.truncate(m_contentLength);
        m_response.body = std::move(m_buffer);
        m_buffer = QByteArray();
        m_pos = 0;
        return m_state = State::Complete;
    }
    // Read to the close.
    if (available > m_maxBody)
        return fail(QStringLiteral("the answer is larger than %1 bytes").arg(m_maxBody));
    if (atEof) {
        // Handed over, not copied: the consumed head was dropped by the feed before.
        m_buffer.remove(0, m_pos);
        m_response.body = std::move(m_buffer);
        m_buffer = QByteArray();
        m_pos = 0;
        return m_state = State::Complete;
    }
    return State::NeedMore;
}

} // namespace api
