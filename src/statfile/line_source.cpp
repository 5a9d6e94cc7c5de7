#include "statfile/line_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

namespace virelda {

namespace {

constexpr const char* kPastEnd = "Input past end of file";

// Opens `path` only when it is a regular file. O_NONBLOCK keeps the open of
// a FIFO without writer from blocking; it is cleared again for the reads.
int openRegular(const std::string& path, int& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = errno;
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
        ::close(fd);
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

// read() that retries an interrupted call.
ssize_t readSome(int fd, char* into, std::size_t count) {
    for (;;) {
        const ssize_t n = ::read(fd, into, count);
        if (n >= 0 || errno != EINTR) return n;
    }
}

}  // namespace

LineSource::~LineSource() {
    close();
}

bool LineSource::open(const std::string& path, std::string& error) {
    close();
    int err = 0;
    const int fd = openRegular(path, err);
    if (fd < 0) {
        error = std::strerror(err);
        return false;
    }
    struct stat st {};
    ::fstat(fd, &st);
    try {
        m_buffer.resize(BlockBytes);
    } catch (const std::bad_alloc&) {
        ::close(fd);
        error = std::strerror(ENOMEM);
        return false;
    }
#ifdef POSIX_FADV_SEQUENTIAL
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
    m_fd = fd;
    m_size = static_cast<std::int64_t>(st.st_size);
    return true;
}

void LineSource::close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    m_consumed = 0;
    m_pos = m_end = 0;
    m_eof = false;
    m_skipLf = false;
    m_pendingError.clear();
    m_head.clear();
}

bool LineSource::fill() {
    if (m_eof || !m_pendingError.empty() || m_end == m_buffer.size()) return false;
    const ssize_t n = readSome(m_fd, m_buffer.data() + m_end, m_buffer.size() - m_end);
    if (n > 0) {
        m_end += static_cast<std::size_t>(n);
        m_consumed += n;
        return true;
    }
    m_eof = true;
    if (n < 0) {
        m_pendingError = std::strerror(errno);
    } else if (m_consumed < m_size) {
        // The file shrank while it was read.
        m_pendingError = kPastEnd;
    }
    return false;
}

void LineSource::skipLineFeedAfterCr() {
    if (!m_skipLf) return;
    if (m_pos == m_end) {
        m_pos = m_end = 0;
        fill();
    }
    m_skipLf = false;
    if (m_pos < m_end && m_buffer[m_pos] == '\n') ++m_pos;
}

bool LineSource::atEnd() {
    if (m_fd < 0) return true;
    skipLineFeedAfterCr();
    if (m_pos < m_end) return false;
    if (!m_pendingError.empty()) return false;
    m_pos = m_end = 0;
    fill();
    return m_pos == m_end && m_pendingError.empty();
}

bool LineSource::next(StatLine& line, std::string& error) {
    line = StatLine{};
    if (m_fd < 0) {
        error = std::strerror(EBADF);
        return false;
    }
    skipLineFeedAfterCr();
    if (m_pos == m_end) {
        m_pos = m_end = 0;
        fill();
    }
    if (m_pos == m_end) {
        error = m_pendingError.empty() ? std::string(kPastEnd) : std::move(m_pendingError);
        m_pendingError.clear();
        m_eof = true;
        return false;
    }
    std::size_t scanned = m_pos;
    for (;;) {
        const char* base = m_buffer.data();
        const void* cr = std::memchr(base + scanned, '\r', m_end - scanned);
        if (cr != nullptr) {
            const auto at = static_cast<std::size_t>(static_cast<const char*>(cr) - base);
            line.text = std::string_view(base + m_pos, at - m_pos);
            line.length = static_cast<std::int64_t>(at - m_pos);
            m_pos = at + 1;
            if (m_pos < m_end) {
                if (base[m_pos] == '\n') ++m_pos;
            } else {
                m_skipLf = true;
            }
            return true;
        }
        scanned = m_end;
        if (m_eof || !m_pendingError.empty()) {
            // The last line, without a line end; or a failure in the middle of
            // a line, which then counts as unread.
            if (!m_pendingError.empty()) {
                m_pos = m_end;
                error = std::move(m_pendingError);
                m_pendingError.clear();
                return false;
            }
            line.text = std::string_view(base + m_pos, m_end - m_pos);
            line.length = static_cast<std::int64_t>(m_end - m_pos);
            m_pos = m_end;
            return true;
        }
        if (m_pos > 0) {
            std::memmove(m_buffer.data(), base + m_pos, m_end - m_pos);
            m_end -= m_pos;
            scanned -= m_pos;
            m_pos = 0;
        }
        if (m_end == m_buffer.size()) {
            if (readLongLine(line)) return true;
            error = std::move(m_pendingError);
            m_pendingError.clear();
            return false;
        }
        fill();
    }
}

// The buffer is full of one line without an end: keep its head, stream the
// rest block by block, counting it and looking for "ENV" across the seams.
bool LineSource::readLongLine(StatLine& line) {
    const char* base = m_buffer.data();
    m_head.assign(base, std::min(LongLineHead, m_end));
    std::int64_t length = static_cast<std::int64_t>(m_end);
    bool env = std::string_view(base, m_end).find("ENV") != std::string_view::npos;
    std::string tail(base + m_end - 2, 2);
    m_pos = m_end = 0;
    for (;;) {
        if (!fill()) {
            m_pos = m_end = 0;
            if (!m_pendingError.empty()) return false;
            break;
        }
        const void* cr = std::memchr(base, '\r', m_end);
        const std::size_t upto =
            cr != nullptr ? static_cast<std::size_t>(static_cast<const char*>(cr) - base) : m_end;
        const std::string_view piece(base, upto);
        if (!env) {
            const std::string seam = tail + std::string(piece.substr(0, 2));
            env = seam.find("ENV") != std::string::npos ||
                  piece.find("ENV") != std::string_view::npos;
        }
        tail = upto >= 2 ? std::string(piece.substr(upto - 2))
                         : (tail + std::string(piece)).substr(tail.size() + upto - 2);
        length += static_cast<std::int64_t>(upto);
        if (cr != nullptr) {
            m_pos = upto + 1;
            if (m_pos < m_end) {
                if (base[m_pos] == '\n') ++m_pos;
            } else {
                m_skipLf = true;
            }
            break;
        }
        m_pos = m_end = 0;
    }
    line.text = m_head;
    line.length = length;
    line.complete = false;
    line.longLineHasEnv = env;
    return true;
}

namespace {

char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// "*chd" in any case within `text`, found by its '*'.
bool containsChd(std::string_view text) {
    for (std::size_t at = text.find('*'); at != std::string_view::npos;
         at = text.find('*', at + 1)) {
        if (text.size() - at >= 4 && lowerAscii(text[at + 1]) == 'c' &&
            lowerAscii(text[at + 2]) == 'h' && lowerAscii(text[at + 3]) == 'd') {
            return true;
        }
    }
    return false;
}

}  // namespace

bool FirstLineHasChd(const std::string& path) {
    int err = 0;
    const int fd = openRegular(path, err);
    if (fd < 0) return false;
    constexpr std::size_t kBlock = 64 * 1024;
    std::vector<char> block(kBlock);
    std::string seam;  // the last 3 bytes of the previous block
    bool found = false;
    for (;;) {
        const ssize_t n = readSome(fd, block.data(), kBlock);
        if (n <= 0) break;
        const auto count = static_cast<std::size_t>(n);
        const void* cr = std::memchr(block.data(), '\r', count);
        const std::size_t upto =
            cr != nullptr ? static_cast<std::size_t>(static_cast<const char*>(cr) - block.data())
                          : count;
        const std::string_view piece(block.data(), upto);
        if (containsChd(seam + std::string(piece.substr(0, 3))) || containsChd(piece)) {
            found = true;
            break;
        }
        if (cr != nullptr) break;
        seam = (seam + std::string(piece.substr(piece.size() >= 3 ? piece.size() - 3 : 0)));
        if (seam.size() > 3) seam.erase(0, seam.size() - 3);
    }
    ::close(fd);
    return found;
}

}  // namespace virelda
