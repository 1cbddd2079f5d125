/*
 * Starts one pthread with a 1 MiB stack that runs a stored function, and joins it on request or at
 * destruction; after Join, the object can be started again.
 */
#include "platform/core/helper_thread.h"

#include <utility>

namespace platform {

namespace {
constexpr size_t kStack = 1024 * 1024;
}  // namespace

bool HelperThread::Start(std::function<void()> work)
{
    if (m_started || !work)
        return false;
    // Stored before the thread starts, because Run reads it through this on the new thread; the
    // object must stay alive until Join.
    m_work = std::move(work);
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return false;
    pthread_attr_setstacksize(&attributes, kStack);
    m_started = pthread_create(&m_thread, &attributes, &HelperThread::Run, this) == 0;
    pthread_attr_destroy(&attributes);
    // Nothing runs, so the work is dropped and Start can be tried again.
    if (!m_started)
        m_work = nullptr;
    return m_started;
}

void HelperThread::Join()
{
    if (!m_started)
        return;
    pthread_join(m_thread, nullptr);
    // Cleared so that the destructor's Join does nothing after an explicit Join.
    m_started = false;
    m_work = nullptr;
}

void* HelperThread::Run(void* self)
{
    // The static entry point turns the thread argument back into its object.
    static_cast<HelperThread*>(self)->m_work();
    return nullptr;
}

}  // namespace platform
