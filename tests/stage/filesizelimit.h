// SPDX-License-Identifier: MIT
#pragma once

#include <sys/resource.h>

#include <csignal>

/// Lowers the largest file this process may write (RLIMIT_FSIZE) for its
/// lifetime. Tests run as root, where permission bits stop no write; a size
/// limit makes a write fail part-way whoever runs it. SIGXFSZ is ignored
/// meanwhile so the failing write returns EFBIG instead of ending the
/// process. Print nothing while one is alive: a log redirected to a file
/// would be cut short.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();

    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    /// False when the limit could not be set; the test is then meaningless.
    bool active() const { return m_active; }

private:
    rlimit m_saved{};
    struct sigaction m_savedAction {
    };
    bool m_active = false;
};
