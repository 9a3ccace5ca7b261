/*
 * Gives the core the host's printers, a page setup dialog, and print jobs that paint through a
 * QPrinter. A job is set up from a printer, page settings and a resolution; Start opens its
 * painter and first page, PageSurface hands out the painter and opens a new page if the last was
 * ejected, and EjectPage closes the current page. Finish or Abort ends the job, and destruction
 * aborts one left running. StandIn replaces the host's printers with a given list while that list
 * is not empty.
 */
#include "platform/drivers/qt/qt_printing.h"

#include "platform/drivers/qt/qt_painting.h"
#include "platform/drivers/qt/qt_views.h"

#include <QDir>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>

namespace layer::qt {
namespace {

void ApplyPage(QPrinter& printer, const PageSettings& page) {
    // Searches the toolkit's page size ids for one whose key equals the settings' name; an empty
    // or unknown name leaves the printer's size unchanged.
    for (int id = 0; !page.pageSize.empty() && id <= QPageSize::LastPageSize; ++id) {
        auto pageSize = static_cast<QPageSize::PageSizeId>(id);
        if (QPageSize::key(pageSize).toStdString() == page.pageSize) {
            printer.setPageSize(QPageSize(pageSize));
            break;
        }
    }
    // Portrait is never set here, so a false landscape keeps the printer's own orientation.
    if (page.landscape)
        printer.setPageOrientation(QPageLayout::Landscape);
}

class QtPrintJob : public PrintJobHost {
  public:
    QtPrintJob(const std::string& printer, bool pdf, const PageSettings& page, int resolution)
        : m_device(QPrinter::HighResolution), m_pdf(pdf), m_resolution(resolution) {
        // Every pixel measure of the job, Page included, uses this resolution.
        m_device.setResolution(resolution);
        if (pdf) {
            // Paper has no unprintable edge of its own: PDF jobs keep one of
            // half an inch, as printers do.
            m_device.setOutputFormat(QPrinter::PdfFormat);
            m_device.setPageMargins(QMarginsF(12.7, 12.7, 12.7, 12.7), QPageLayout::Millimeter);
        } else {
            m_device.setPrinterName(QString::fromStdString(printer));
        }
        ApplyPage(m_device, page);
    }

    ~QtPrintJob() override { Abort(); }

    RECT Page() override {
        // The printable area in pixels at the job's resolution, with its origin at that area's top
        // left.
        QRect page = m_device.pageLayout().paintRectPixels(m_resolution);
        return RECT{0, 0, page.width(), page.height()};
    }

    bool Start(const std::string& document, const std::string& pdfPath) override {
        m_device.setDocName(QString::fromStdString(document));
        // Only a PDF job writes to a file.
        if (m_pdf)
            m_device.setOutputFileName(QString::fromStdString(pdfPath));
        // A failed begin leaves the painter inactive, so every later call fails or does nothing.
        if (!m_painter.begin(&m_device))
            return false;
        // Beginning the painter opens the first page.
        m_pageOpen = true;
        m_surface.painter = &m_painter;
        return true;
    }

    Surface* PageSurface() override {
        if (!m_painter.isActive())
            return nullptr;
        if (!m_pageOpen) {
            m_device.newPage();
            m_pageOpen = true;
        }
        return SurfaceOf(m_surface);
    }

    bool EjectPage() override {
        if (!m_painter.isActive())
            return false;
        // Ejecting with no page open first starts a blank one, so two ejects in a row give an
        // empty page.
        if (!m_pageOpen && !m_device.newPage())
            return false;
        m_pageOpen = false;
        return true;
    }

    bool Finish() override {
        if (!m_painter.isActive())
            return false;
        // A printer left in its error state counts as failure even if ending succeeds.
        return m_painter.end() && m_device.printerState() != QPrinter::Error;
    }

    void Abort() override {
        if (!m_painter.isActive())
            return;
        // Only a printer job is aborted at the device; a PDF job just ends its painter.
        if (!m_pdf)
            m_device.abort();
        m_painter.end();
    }

  private:
    QPrinter m_device;
    QPainter m_painter;
    QtSurface m_surface;
    bool m_pdf;
    int m_resolution;
    bool m_pageOpen = false;
};

} // namespace

std::vector<HostPrinterInfo> QtPrinters::Printers() {
    if (m_standIns)
        return m_printers;
    std::vector<HostPrinterInfo> printers;
    for (const QString& name : QPrinterInfo::availablePrinterNames())
        printers.push_back({name.toStdString(), name.toStdString(), ""});
    return printers;
}

std::string QtPrinters::DefaultPrinter() {
    return m_standIns ? m_default : QPrinterInfo::defaultPrinterName().toStdString();
}

std::string QtPrinters::DocumentsFolder() {
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // With no documents location, falls back to a Documents folder under the home folder.
    return documents.isEmpty() ? QDir::homePath().toStdString() + "/Documents"
                               : documents.toStdString();
}

std::unique_ptr<PrintJobHost> QtPrinters::OpenJob(const std::string& printer, bool pdf,
                                                  const PageSettings& page, int resolution) {
    return std::make_unique<QtPrintJob>(printer, pdf, page, resolution);
}

bool QtPrinters::PageSetup(NativeWindow* owner, const std::string& printer, PageSettings& page) {
    QPrinter device(QPrinter::HighResolution);
    device.setPrinterName(QString::fromStdString(printer));
    ApplyPage(device, page);
    QtView* view = owner ? ViewOf(owner) : nullptr;
    // The dialog is parented to the owner's frame when the owner has a view, otherwise it has no
    // parent.
    QPageSetupDialog dialog(&device, view ? view->Frame() : nullptr);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    page.pageSize = device.pageLayout().pageSize().key().toStdString();
    page.landscape = device.pageLayout().orientation() == QPageLayout::Landscape;
    return true;
}

void QtPrinters::StandIn(std::vector<HostPrinterInfo> printers, std::string defaultName) {
    m_standIns = !printers.empty();
    m_printers = std::move(printers);
    m_default = std::move(defaultName);
}

} // namespace layer::qt
