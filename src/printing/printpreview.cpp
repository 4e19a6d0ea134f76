/*
 * Shows a print grid as pages in a modal window and sends the same pages to a printer or a PDF
 * file. The form owns the grid, the options and the printer; the pane refers to all three and
 * paints through paintGridPages whenever Qt asks for pages. A change of page settings goes into
 * the grid first, and refresh then carries it to the printer, the preview and the page label.
 * Printing goes through the pane, while the PDF is written straight from the grid.
 */
#include "printing/printpreview.h"

#include "platform/dialogs.h"
#include "platform/forms/bars.h"
#include "platform/forms/commondlg.h"
#include "platform/forms/control.h"
#include "platform/forms/controls.h"
#include "platform/forms/qtbridge.h"
#include "printing/paper.h"
#include "printing/printsettings.h"

#include <QGraphicsView>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <cmath>

// The Qt preview widget as a control of the window; it asks for the pages whenever it repaints them.
class PreviewPane : public forms::Control {
public:
    // The paint handler keeps references to grid and options, so both must outlive the pane; the
    // form passes its own members, not its constructor arguments.
    PreviewPane(forms::Window& window, std::string name, QPrinter* printer, const platform::DataSrc& grid,
                const GridPrintOptions& options)
        : Control(window, std::move(name), new QPrintPreviewWidget(printer, window.widget())),
          view(static_cast<QPrintPreviewWidget*>(widget()))
    {
        QObject::connect(view, &QPrintPreviewWidget::paintRequested, connections(),
                         [&grid, &options](QPrinter* p) { paintGridPages(*p, grid, options); });
        // Fitted to its width, a page whose height nearly fills the view needs the vertical scroll
        // bar only at the scale that the bar's own width prevents: shown and hidden by turns, it
        // would resize the view without end and starve the window of input. It stays shown.
        if (auto* pages = view->findChild<QGraphicsView*>()) pages->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }
    QPrintPreviewWidget* view;
};

namespace {
constexpr int kPreviewToolbarHeight = 30, kPreviewWidth = 900, kPreviewHeight = 700;
}

// grid_, options_ and printer_ are declared before pane in the class and so exist when pane takes
// hold of them; moving them below it would hand over unconstructed members.
PrintPreviewForm::PrintPreviewForm(std::string formName, platform::DataSrc grid, GridPrintOptions options)
    : Window(std::move(formName), kPreviewWidth, kPreviewHeight, "打印预览"),
      grid_(std::move(grid)),
      options_(options),
      printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)),
      toolbar(add<forms::ToolBar>("工具条1", 0, 0, kPreviewWidth - 6 - 160, kPreviewToolbarHeight)),
      pagesLabel(add<forms::Label>("页数标签", kPreviewWidth - 6 - 155, 8, 150, 18)),
      saveDialog(add<forms::CommonDlg>("通用对话框1", 0, 0, 0, 0)),
      pane(add<PreviewPane>("预览", 0, kPreviewToolbarHeight, kPreviewWidth - 6, kPreviewHeight - 28 - kPreviewToolbarHeight, printer_.get(), grid_,
                            options_))
{
    toolbar.addButton("打印");
    toolbar.addButton("导出PDF");
    toolbar.addButton("页面设置");
    toolbar.addSeparator();
    toolbar.addButton("放大");
    toolbar.addButton("缩小");
    toolbar.addButton("整页");
    toolbar.addSeparator();
    toolbar.addButton("关闭");
    // e.a is the position in the toolbar with separators counted: the first separator takes 3, so
    // 放大 is 4, and the second takes 7, so 关闭 is 8. Adding or moving a button means changing the
    // Button enum too.
    toolbar.on(forms::ev::ButtonClicked, [this](const forms::Event& e) {
        switch (e.a) {
        case PrintButton: print(); break;
        case PdfButton: exportPdf(); break;
        case SetupButton: pageSetup(); break;
        case ZoomInButton: pane.view->zoomIn(1.25); break;
        case ZoomOutButton: pane.view->zoomOut(1.25); break;
        case FitButton: pane.view->fitInView(); break;
        case CloseButton: close(); break;
        default: break;
        }
        return 0;
    });
    saveDialog.setKind(forms::CommonDlg::Save);
    saveDialog.title = "导出PDF";
    saveDialog.filter = "PDF文件|*.pdf";
    saveDialog.defaultExtension = "pdf";
    saveDialog.overwritePrompt = true;
    saveDialog.mustExist = false;
    setClosesOnEscape(true);
    on(forms::ev::Resized, [this](const forms::Event&) {
        toolbar.setWidth(clientWidth() - 160);
        pagesLabel.setLeft(clientWidth() - 155);
        pane.move(0, kPreviewToolbarHeight, clientWidth(), clientHeight() - kPreviewToolbarHeight);
        return 0;
    });
    on(forms::ev::Created, [this](const forms::Event&) {
        refresh();
        pane.view->fitToWidth();
        return 0;
    });
}

// Defined here, where QPrinter is a complete type; the header only forward-declares it, and
// unique_ptr cannot delete an incomplete type.
PrintPreviewForm::~PrintPreviewForm() = default;

void PrintPreviewForm::refresh()
{
    // The layout is set before updatePreview, because the repaint it triggers draws on this
    // printer with its current paper and margins.
    printer_->setPageLayout(pageLayoutOf(grid_.printInf()));
    pane.view->updatePreview();
    pagesLabel.setText("共 " + std::to_string(pageCount()) + " 页");
}

int PrintPreviewForm::pageCount() const { return static_cast<int>(layoutGridPages(grid_, options_).size()); }

QWidget* PrintPreviewForm::previewWidget() const { return pane.view; }

int PrintPreviewForm::zoomPercent() const
{
    // The widget's zoom factor is relative to the screen's resolution, as is a printed page's.
    return static_cast<int>(std::lround(pane.view->zoomFactor() * 100));
}

bool PrintPreviewForm::exportPdf()
{
    if (!saveDialog.open()) return false;
    if (writeGridPdf(grid_, saveDialog.fileName, options_)) return true;
    showMessageBox("PDF文件 " + saveDialog.fileName + " 写入失败。");
    return false;
}

void PrintPreviewForm::print()
{
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        showMessageBox("没有可用的打印机。");
        return;
    }
    printer_->setOutputFormat(QPrinter::NativeFormat);
    printer_->setPrinterName(QPrinterInfo::defaultPrinter().printerName());
    printer_->setPageLayout(pageLayoutOf(grid_.printInf()));
    // Recorded and cancelled where windows do not block (tests), so that nothing reaches a printer.
    if (!platform::modalWindowsBlock()) {
        platform::shownModals().push_back({"PrintDialog", "打印"});
        return;
    }
    QPrintDialog dialog(printer_.get(), widget());
    // Has the preview widget raise paintRequested again for printer_, which the dialog has just
    // set up, so paper and preview come from the same painting code.
    if (dialog.exec() == QDialog::Accepted) pane.view->print();
}

void PrintPreviewForm::pageSetup()
{
    if (buildPageSetupText(grid_, this)) refresh();
}

int showPrintPreview(const platform::DataSrc& grid, const GridPrintOptions& options, forms::Window* owner)
{
    // The form works on its own copy, so page settings changed in the preview do not reach the
    // caller's grid.
    PrintPreviewForm form("PrintPreviewForm", grid, options);
    return form.showModal(owner);
}
