// SPDX-License-Identifier: MIT
#include "platform/fontconfigloader.h"

#include <fontconfig/fontconfig.h>

namespace platform {

// At the thread's normal priority: the program soon waits for it, and a
// thread put below others could not be raised again without privileges.
FontConfigLoader::FontConfigLoader() : m_thread([] { FcInit(); }) { }

void FontConfigLoader::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace platform
