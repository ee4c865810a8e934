// SPDX-License-Identifier: MIT
#include "platform/fontconfigloader.h"

#include <fontconfig/fontconfig.h>

#include <clocale>
#include <locale.h>

namespace platform {

namespace {

void readFontConfiguration()
{
    // The application object sets the process's locale (setlocale) while
    // this runs, and setlocale is not safe beside a thread that reads the
    // global locale: the configuration's numbers are parsed through
    // localeconv() and strtod(). This thread reads them through a locale
    // of its own, the "C" locale the process had until then.
    const locale_t own = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    if (own != static_cast<locale_t>(nullptr))
        ::uselocale(own);
    FcInit();
    if (own != static_cast<locale_t>(nullptr)) {
        ::uselocale(LC_GLOBAL_LOCALE);
        ::freelocale(own);
    }
}

} // namespace

// At the thread's normal priority: the program soon waits for it, and a
// thread put below others could not be raised again without privileges.
FontConfigLoader::FontConfigLoader() : m_thread(readFontConfiguration) { }

void FontConfigLoader::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace platform
