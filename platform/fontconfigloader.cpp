// SPDX-License-Identifier: MIT
#include "platform/fontconfigloader.h"

#include <fontconfig/fontconfig.h>
#include <pthread.h>
#include <sched.h>

namespace platform {

namespace {

void setSchedulingPolicy(pthread_t thread, int policy)
{
    const sched_param param{};
    pthread_setschedparam(thread, policy, &param);
}

} // namespace

FontConfigLoader::FontConfigLoader()
    : m_thread([] {
          // Only on time the program's own thread leaves over: reading ahead
          // must not slow the work it is meant to shorten.
          setSchedulingPolicy(pthread_self(), SCHED_IDLE);
          FcInit();
      })
{
}

void FontConfigLoader::wait()
{
    if (!m_thread.joinable())
        return;
    // Now the program waits for it, so it runs as any other thread would;
    // on a busy machine an idle thread might otherwise not run at all.
    setSchedulingPolicy(m_thread.native_handle(), SCHED_OTHER);
    m_thread.join();
}

} // namespace platform
