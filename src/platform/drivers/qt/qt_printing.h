// The host print system through the toolkit: its printers, jobs on them or
// into PDF files, and its page set-up dialog.
#pragma once

#include "platform/core/driver.h"

namespace layer::qt {

class QtPrinters : public PrinterHost {
  public:
    std::vector<HostPrinterInfo> Printers() override;
    std::string DefaultPrinter() override;
    std::string DocumentsFolder() override;
    std::unique_ptr<PrintJobHost> OpenJob(const std::string& printer, bool pdf,
                                          const PageSettings& page, int resolution) override;
    bool PageSetup(NativeWindow* owner, const std::string& printer, PageSettings& page) override;

    // Printers that stand in for the print system's (tests): each prints its
    // jobs as PDF files in its folder. None: the print system's again.
    void StandIn(std::vector<HostPrinterInfo> printers, std::string defaultName);

  private:
    bool m_standIns = false;
    std::vector<HostPrinterInfo> m_printers;
    std::string m_default;
};

} // namespace layer::qt
