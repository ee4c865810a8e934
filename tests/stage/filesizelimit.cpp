// SPDX-License-Identifier: MIT
#include "filesizelimit.h"

// Ignores SIGXFSZ, then lowers the file size limit; the destructor undoes both in reverse order.
FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    struct sigaction ignore {
    };
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    if (sigaction(SIGXFSZ, &ignore, &m_savedAction) != 0)
        return;
    if (getrlimit(RLIMIT_FSIZE, &m_saved) != 0)
        return;
    rlimit lowered = m_saved;
    // Only the soft limit drops: an unprivileged process could not raise a lowered hard limit
    // again.
    lowered.rlim_cur = bytes;
    m_active = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
}

FileSizeLimit::~FileSizeLimit()
{
    if (m_active)
        setrlimit(RLIMIT_FSIZE, &m_saved);
    sigaction(SIGXFSZ, &m_savedAction, nullptr);
}
