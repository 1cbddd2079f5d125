// A printer for tests: it keeps every page printed.
#pragma once

#include <vector>

#include "platform/ui/print.h"

namespace platform {

// Keeps every page printed, for tests. The page is `width` x `height` pixels
// at `dotsPerInch`.
class ImagePrintBackend : public IPrintBackend {
public:
    ImagePrintBackend(int width, int height, int dotsPerInch);
    void SetCancel(bool cancel) { m_cancel = cancel; }

    bool Setup(CPrintInfo& info, CWnd* owner, bool askUser) override;
    bool PrintPage(const CPrintInfo& info, const Surface& page) override;
    bool EndJob(const CPrintInfo& info, bool completed) override;
    bool ChoosePrinter(CWnd* owner) override;

    std::vector<Surface> m_pages;
    int m_printerChoices = 0;
    int m_jobs = 0;
    int m_completedJobs = 0;
    bool m_askedUser = false;

private:
    PrinterPage m_page;
    bool m_cancel = false;
};

}  // namespace platform
