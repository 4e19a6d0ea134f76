#pragma once
// The print-settings dialog of a print grid: paper, orientation and the four margins of its
// print settings.
#include <string>

#include "platform/datasrc.h"
#include "platform/forms/window.h"

namespace forms {
class Button;
class ComboBox;
class EditBox;
class Label;
class RadioBox;
}

// The dialog's values as texts, and the print settings they make. Margins are millimetres.
struct PrintSettingsValues {
    int paperCode = 0;
    int orientation = 0;
    std::string top, bottom, left, right;
};
PrintSettingsValues printSettingsValues(const platform::PrintInf& inf);
// The print settings with the values applied; "" when they hold, else the message for the operator
// (inf is then unchanged).
std::string applyPrintSettingsValues(const PrintSettingsValues& values, platform::PrintInf& inf);

class PrintSettingsForm : public forms::Window {
public:
    explicit PrintSettingsForm(platform::PrintInf inf);
    // The settings confirmed with 确定 (modal result 1).
    const platform::PrintInf& printInf() const { return inf_; }
    bool confirm();

private:
    platform::PrintInf inf_;

public:
    forms::Label& paperLabel;
    forms::ComboBox& paperBox;
    forms::RadioBox& portrait;
    forms::RadioBox& landscape;
    forms::Label& marginLabel;
    forms::EditBox& topBox;
    forms::EditBox& bottomBox;
    forms::EditBox& leftBox;
    forms::EditBox& rightBox;
    forms::Button& okButton;
    forms::Button& cancelButton;
};

// Opens the grid's print-settings dialog; when the operator confirms it, its settings become the
// grid's print settings (true). Cancel changes nothing.
bool buildPageSetupText(platform::DataSrc& grid, forms::Window* owner = nullptr);
