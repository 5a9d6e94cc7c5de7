// Conditions a file writer must survive, set up for the length of a block: a
// full disk, and a user whom a folder's permissions bind.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

namespace test_support {

// Writes beyond `bytes` fail as on a full disk (EFBIG instead of ENOSPC; the
// signal that would end the process is ignored meanwhile).
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        m_ok = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool ok() const { return m_ok; }

  private:
    rlimit m_saved{};
    void (*m_oldHandler)(int) = nullptr;
    bool m_ok = false;
};

// The user id of nobody, for files and folders that are not the test's own.
inline constexpr uid_t kNobody = 65534;

// Permissions only bind a user who cannot override them. As root, the block
// runs under an unprivileged effective user id, which drops the override.
class WithoutOverride {
  public:
    WithoutOverride() : m_switched(::geteuid() == 0 && ::seteuid(kNobody) == 0) {}
    ~WithoutOverride() {
        if (m_switched) {
            EXPECT_EQ(::seteuid(0), 0);
        }
    }
    WithoutOverride(const WithoutOverride&) = delete;
    WithoutOverride& operator=(const WithoutOverride&) = delete;

    // False for root without the right to change its user.
    bool ok() const { return m_switched || ::geteuid() != 0; }

  private:
    bool m_switched;
};

}  // namespace test_support
