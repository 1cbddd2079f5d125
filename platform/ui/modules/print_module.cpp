// The print module: the toolkit's printer and print dialog behind
// IPrinterModule.
#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <memory>

#include "platform/ui/backend_modules.h"

namespace {

// Holds at most one print job and one printer choice that outlives jobs: Setup makes a job,
// PrintPage adds each page to it, EndJob finishes or drops it, and ChoosePrinter sets the choice
// that later Setup calls start from.
class QtPrinterModule : public platform::IPrinterModule {
public:
    bool Setup(const std::string& pdfPath, int dotsPerInch, QWidget* owner, bool askUser, Page* page) override
    {
        // Any earlier job is dropped here without EndJob, so a caller ends each job before setting
        // up the next.
        m_job = std::make_unique<Job>();
        QPrinter& printer = m_job->printer;
        printer.setResolution(dotsPerInch);
        // A non-empty path writes a PDF file with no dialog; the kept choice and askUser are then
        // not used.
        if (!pdfPath.empty()) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(pdfPath));
        } else {
            // An empty name would turn the printer into a file writer.
            if (m_choice && !m_choice->printerName.isEmpty()) {
                printer.setPrinterName(m_choice->printerName);
                printer.setPageLayout(m_choice->layout);
            }
            if (askUser) {
                // The dialog edits this job's printer directly, so what the user picks here
                // applies to this job only and is not kept.
                QPrintDialog dialog(&printer, owner);
                if (dialog.exec() != QDialog::Accepted) {
                    m_job.reset();
                    return false;
                }
            }
        }
        // The printable area in device pixels at the job's resolution, e.g. 8 printable inches
        // across at 600 dpi give 4800.
        const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
        *page = Page{area.width(), area.height(), printer.resolution()};
        // The page size has been written even when Setup answers false here.
        if (area.width() <= 0 || area.height() <= 0) {
            m_job.reset();
            return false;
        }
        return true;
    }

    bool PrintPage(const void* pixels, int width, int height) override
    {
        if (!m_job)
            return false;
        // The painter begins on the first page, which opens the output; every later page asks the
        // printer for a new sheet first.
        if (!m_job->started) {
            if (!m_job->painter.begin(&m_job->printer))
                return false;
            m_job->started = true;
        } else if (!m_job->printer.newPage()) {
            return false;
        }
        // Rows of 32-bit pixels, width * 4 bytes each with no padding; the image reads the
        // caller's memory in place, so it must stay valid until drawn.
        const QImage image(static_cast<const uchar*>(pixels), width, height, width * 4, QImage::Format_RGB32);
        // Placed at the page's top left, one image pixel to one device pixel, with no scaling.
        m_job->painter.drawImage(QRect(0, 0, width, height), image);
        return true;
    }

    bool EndJob(bool completed) override
    {
        if (!m_job)
            return false;
        // A job that never began a page has no painter to end, so the answer is just completed.
        bool ok = completed;
        if (m_job->started) {
            // Aborting before the painter ends keeps an unfinished job from going out as if
            // complete.
            if (!completed)
                m_job->printer.abort();
            ok = m_job->painter.end() && ok;
        }
        m_job.reset();
        return ok;
    }

    Choice ChoosePrinter(QWidget* owner) override
    {
        if (QPrinterInfo::availablePrinterNames().isEmpty())
            return Choice::noPrinter;
        // A local printer, so the dialog changes nothing kept unless the user accepts.
        QPrinter printer{QPrinter::HighResolution};
        if (m_choice && !m_choice->printerName.isEmpty()) {
            printer.setPrinterName(m_choice->printerName);
            printer.setPageLayout(m_choice->layout);
        }
        QPrintDialog dialog(&printer, owner);
        dialog.setWindowTitle(QStringLiteral("Print Setup"));
        // Only the printer and its page: what to print is printing's question.
        dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        // The choice is kept, nothing is printed: the button says so.
        for (QDialogButtonBox* buttons : dialog.findChildren<QDialogButtonBox*>())
            for (QAbstractButton* button : buttons->buttons())
                if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
                    button->setText(QStringLiteral("OK"));
        if (dialog.exec() != QDialog::Accepted)
            return Choice::cancelled;
        // Only the printer name and page layout are kept; other dialog settings go with the local
        // printer.
        m_choice = std::make_unique<Chosen>(Chosen{printer.printerName(), printer.pageLayout()});
        return Choice::chosen;
    }

private:
    // started records whether painter.begin succeeded, which decides both whether PrintPage needs
    // a new page and whether EndJob must end the painter.
    struct Job {
        QPrinter printer{QPrinter::HighResolution};
        QPainter painter;
        bool started = false;
    };
    // What Print Setup chose, for the jobs after it.
    struct Chosen {
        QString printerName;
        QPageLayout layout;
    };
    std::unique_ptr<Job> m_job;
    std::unique_ptr<Chosen> m_choice;
};

}  // namespace

extern "C" Q_DECL_EXPORT platform::IPrinterModule* dizado_make_printer_module()
{
    // The caller owns the module this returns.
    return new QtPrinterModule;
}
