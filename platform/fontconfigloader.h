// SPDX-License-Identifier: MIT
#pragma once

#include <thread>

namespace platform {

/// Reads the system's font configuration and font cache on a thread of its
/// own while the application object is built, where the window's first
/// text would otherwise wait for them. Parsing the configuration is the
/// largest single cost of a start. Qt then finds it read: fontconfig keeps
/// one configuration a process, and Qt's FcInit() takes the one there is.
class FontConfigLoader
{
public:
    FontConfigLoader();
    /// Returns once the configuration is read; the destructor waits too.
    void wait();

private:
    std::jthread m_thread;
};

} // namespace platform
