// A user whom a folder's permissions bind, for the length of a block, where
// the tests run as root.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

namespace test_support {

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
