#pragma once
// The criteria row that the repair-order statistics windows share, on the first page of their tab
// strip: the date column's caption with its chooser button, the two date boxes, the store label
// and box, then the buttons; and the wiring of the chooser, the store box and export and print.
#include <functional>
#include <string>

namespace forms {
class ComboBox;
class DatePicker;
class EGrid;
class Label;
class PageControl;
class QTip;
class SuperBtn;
}  // namespace forms

namespace reports {

class StoreChoice;

struct OrderDateStrip {
    forms::Label& dateCaption;
    forms::SuperBtn* chooser;  // none where the window only shows its range
    forms::DatePicker& from;
    forms::Label& to;
    forms::DatePicker& until;
    forms::Label& storeLabel;
    forms::ComboBox* storeBox;  // none where the label names the store
};
// Lays the strip out; answers the left edge of the strip's first button.
int placeOrderDateStrip(forms::PageControl& tabs, const OrderDateStrip& strip);
// A button of the strip at its place from the left edge, with its caption and tip.
void placeStripButton(forms::PageControl& tabs, forms::SuperBtn& button, int left, const std::string& caption,
                      const std::string& tip = std::string());

// The chooser offers every order date column under its button; a chosen link closes the pop-up
// and reaches `chosen` with the column's code.
void bindOrderDateChooser(forms::SuperBtn& button, forms::QTip& tip, std::function<void(const std::string&)> chosen);
// The store box filled, and shown with its label only to an operator who may choose a store.
void fillShownStoreBox(StoreChoice& store, forms::ComboBox& box, forms::Label& label);
// 导出 saves the grid as a workbook, 打印 opens its print preview.
void bindExportAndPrint(forms::SuperBtn& exportButton, forms::SuperBtn& printButton, forms::EGrid& grid);

}  // namespace reports
