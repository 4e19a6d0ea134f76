#pragma once
// The print preview: a modal window over the pages of a print grid, with zoom, 打印 and the PDF
// export; it passes the modal seam like every other window.
#include <memory>
#include <string>

#include "platform/datasrc.h"
#include "platform/forms/window.h"
#include "printing/gridpainter.h"

class QPrinter;
class QWidget;

namespace forms {
class ToolBar;
class Label;
class CommonDlg;
}
class PreviewPane;

class PrintPreviewForm : public forms::Window {
public:
    PrintPreviewForm(std::string formName, platform::DataSrc grid, GridPrintOptions options = {});
    ~PrintPreviewForm() override;

    const platform::DataSrc& grid() const { return grid_; }
    const GridPrintOptions& options() const { return options_; }
    int pageCount() const;
    // The pages as shown.
    QWidget* previewWidget() const;
    // Zoom in percent of true size.
    int zoomPercent() const;
    // Writes the pages to the PDF file chosen in the save dialog; false when cancelled or failed.
    bool exportPdf();
    void print();
    // Opens the print settings of the grid and shows the pages anew when they were confirmed.
    void pageSetup();

    enum Button { PrintButton = 0, PdfButton = 1, SetupButton = 2, ZoomInButton = 4, ZoomOutButton = 5, FitButton = 6,
                  CloseButton = 8 };

private:
    void refresh();

    platform::DataSrc grid_;
    GridPrintOptions options_;
    std::unique_ptr<QPrinter> printer_;

public:
    forms::ToolBar& toolbar;
    forms::Label& pagesLabel;
    forms::CommonDlg& saveDialog;
    PreviewPane& pane;
};

// Shows the preview of the grid modally over the owner.
int showPrintPreview(const platform::DataSrc& grid, const GridPrintOptions& options = {}, forms::Window* owner = nullptr);
