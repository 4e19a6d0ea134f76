/*
 * Sets out a criteria row at fixed pixel offsets on page 0 of a tab strip and ties its controls to
 * the chooser pop-up and the grid helpers. placeOrderDateStrip comes first, because the left edge
 * it answers is where placeStripButton puts the first button. The event handlers keep references
 * to the controls, so these must live as long as the handlers can fire.
 */
#include "reports/orderdatestrip.h"

#include "common/dialogs/balloon.h"
#include "common/listwindow/listwindow.h"
#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/egrid.h"
#include "platform/forms/html.h"
#include "platform/forms/inputs.h"
#include "platform/forms/superbtn.h"
#include "reports/reportparts.h"

namespace reports {

namespace {
constexpr int kStripButtonWidth = 60;
}  // namespace

int placeOrderDateStrip(forms::PageControl& tabs, const OrderDateStrip& strip)
{
    const int row = tabs.pageTop() + 8;
    auto place = [&tabs](forms::Control& control, int left, int top, int width, int height) {
        control.placeIn(tabs, 0);
        control.move(left, top, width, height);
    };
    place(strip.dateCaption, 12, row + 2, 60, 20);
    if (strip.chooser) {
        place(*strip.chooser, 72, row, 22, 22);
        strip.chooser->setCaption("…");
    }
    place(strip.from, 98, row, 110, 22);
    place(strip.to, 212, row + 2, 16, 20);
    place(strip.until, 230, row, 110, 22);
    // The edge of 560 holds for both forms: a label naming the store ends at 356 + 200 = 556, a
    // store box at 416 + 130 = 546.
    place(strip.storeLabel, 356, row + 2, strip.storeBox ? 60 : 200, 20);
    if (strip.storeBox) place(*strip.storeBox, 416, row, 130, 22);
    return 560;
}

void placeStripButton(forms::PageControl& tabs, forms::SuperBtn& button, int left, const std::string& caption,
                      const std::string& tip)
{
    button.placeIn(tabs, 0);
    // One pixel higher and two taller than the 22-high boxes, so both centre on pageTop() + 19.
    button.move(left, tabs.pageTop() + 7, kStripButtonWidth, 24);
    button.setCaption(caption);
    if (!tip.empty()) button.setTip(tip);
}

void bindOrderDateChooser(forms::SuperBtn& button, forms::QTip& tip, std::function<void(const std::string&)> chosen)
{
    namespace ev = forms::ev;
    button.on(ev::Clicked, [&button, &tip](const forms::Event&) {
        showDateFieldChooser(tip, &button, 1, 1, 1);
        return 0;
    });
    tip.on(ev::LinkClicked, [&tip, chosen = std::move(chosen)](const forms::Event& e) {
        tip.hide();
        chosen(e.text);
        return 0;
    });
}

void fillShownStoreBox(StoreChoice& store, forms::ComboBox& box, forms::Label& label)
{
    store.fill(box);
    // Box and label follow one flag, so a caption never stands without its box.
    box.setVisible(store.scope().anyStore);
    label.setVisible(store.scope().anyStore);
}

void bindExportAndPrint(forms::SuperBtn& exportButton, forms::SuperBtn& printButton, forms::EGrid& grid)
{
    namespace ev = forms::ev;
    exportButton.on(ev::Clicked, [&grid](const forms::Event&) { return listwindow::exportListGrid(grid), 0; });
    printButton.on(ev::Clicked, [&grid](const forms::Event&) { return listwindow::printListGrid(grid), 0; });
}

}  // namespace reports
