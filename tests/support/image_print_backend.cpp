/*
 * Records printing instead of printing: it counts printer choices and jobs, keeps every page,
 * gives Setup its fixed page size, and refuses choosing and setup while m_cancel is set.
 */
#include "tests/support/image_print_backend.h"

namespace platform {

ImagePrintBackend::ImagePrintBackend(int width, int height, int dotsPerInch) : m_page{width, height, dotsPerInch} {}

bool ImagePrintBackend::ChoosePrinter(CWnd*)
{
    ++m_printerChoices;
    return !m_cancel;
}

bool ImagePrintBackend::Setup(CPrintInfo& info, CWnd*, bool askUser)
{
    m_askedUser = askUser;
    if (m_cancel)
        return false;
    info.m_page = m_page;
    return true;
}

bool ImagePrintBackend::PrintPage(const CPrintInfo&, const Surface& page)
{
    m_pages.push_back(page);
    return true;
}

bool ImagePrintBackend::EndJob(const CPrintInfo&, bool completed)
{
    ++m_jobs;
    if (completed)
        ++m_completedJobs;
    return true;
}

}  // namespace platform
