/*
 * Lets the operator edit a grid's paper, orientation and margins and checks them before they take
 * effect. The margins are turned into texts to fill the boxes; on 确定 confirm collects the entries,
 * and applyPrintSettingsValues parses and tests them against the form's own copy of the settings.
 * buildPageSetupText copies that into the grid only after modal result 1, so a refused or
 * cancelled entry leaves the grid as it was.
 */
#include "printing/printsettings.h"

#include "common/dialogs/gridsort.h"
#include "platform/dialogs.h"
#include "platform/forms/controls.h"
#include "platform/forms/inputs.h"
#include "platform/gbktext.h"
#include "printing/paper.h"

#include <cmath>
#include <utility>

namespace {

// Whole millimetres carry no decimal part: 250 gives 25 and 254 gives 25.4.
std::string millimetres(int tenths)
{
    std::string s = std::to_string(tenths / 10);
    if (tenths % 10 != 0) s += "." + std::to_string(std::abs(tenths % 10));
    return s;
}

// A margin box's tenths of a millimetre; -1 when it holds no number of 0 or more.
int marginTenths(const std::string& text)
{
    const std::string trimmed = platform::trimBlanks(text);
    // An empty box counts as a margin of 0, not as an error.
    if (trimmed.empty()) return 0;
    const double mm = sortKeyNumber(trimmed);
    // A result of 0 is accepted only from a text made of zeros, points and blanks: 0.0 passes,
    // while a word that reads as 0 is refused. 1000 itself is still allowed.
    if (mm < 0 || (mm == 0 && trimmed.find_first_not_of("0. ") != std::string::npos) || mm > 1000) return -1;
    // Rounded to the nearest tenth: 25.46 becomes 255.
    return static_cast<int>(std::lround(mm * 10));
}

}  // namespace

PrintSettingsValues printSettingsValues(const platform::PrintInf& inf)
{
    return {inf.paper, inf.orientation == 1 ? 1 : 0, millimetres(inf.top), millimetres(inf.bottom), millimetres(inf.left),
            millimetres(inf.right)};
}

std::string applyPrintSettingsValues(const PrintSettingsValues& values, platform::PrintInf& inf)
{
    const int top = marginTenths(values.top), bottom = marginTenths(values.bottom), left = marginTenths(values.left),
              right = marginTenths(values.right);
    if (top < 0 || bottom < 0 || left < 0 || right < 0) return "页边距请输入0到1000之间的毫米数。";
    // The changes are gathered in a copy because paper, orientation and margins can only be judged
    // together, in the size test below.
    platform::PrintInf next = inf;
    // Code 0 stands for no paper selected in the box and keeps the present paper.
    if (values.paperCode != 0) next.paper = values.paperCode;
    next.orientation = values.orientation == 1 ? 1 : 0;
    next.top = top;
    next.bottom = bottom;
    next.left = left;
    next.right = right;
    if (printableWidth(next) <= 10 || printableHeight(next) <= 10) return "页边距超出了纸张的大小。";
    inf = next;
    return std::string();
}

PrintSettingsForm::PrintSettingsForm(platform::PrintInf inf)
    : Window("PrintSettingsForm", 330, 230, "打印设置"),
      inf_(inf),
      paperLabel(add<forms::Label>("标签纸张", 12, 16, 40, 18)),
      paperBox(add<forms::ComboBox>("组合框纸张类型", 56, 12, 250, 22)),
      portrait(add<forms::RadioBox>("单选框纵", 56, 44, 80, 20)),
      landscape(add<forms::RadioBox>("单选框横", 150, 44, 80, 20)),
      marginLabel(add<forms::Label>("标签边距", 12, 76, 290, 18)),
      topBox(add<forms::EditBox>("编辑框上边距", 56, 100, 60, 22)),
      bottomBox(add<forms::EditBox>("编辑框下边距", 186, 100, 60, 22)),
      leftBox(add<forms::EditBox>("编辑框左边距", 56, 130, 60, 22)),
      rightBox(add<forms::EditBox>("编辑框右边距", 186, 130, 60, 22)),
      okButton(add<forms::Button>("按钮确定", 140, 166, 75, 26)),
      cancelButton(add<forms::Button>("按钮取消", 226, 166, 75, 26))
{
    paperLabel.setText("纸张");
    portrait.setCaption("纵向");
    landscape.setCaption("横向");
    marginLabel.setText("页边距（毫米）");
    const std::pair<const char*, forms::EditBox*> sides[] = {{"上", &topBox}, {"下", &bottomBox}, {"左", &leftBox}, {"右", &rightBox}};
    for (const auto& [side, box] : sides)
        add<forms::Label>(std::string("标签") + side, box->left() - 20, box->top() + 3, 16, 18).setText(side);
    okButton.setCaption("确定");
    cancelButton.setCaption("取消");
    okButton.setDefault(true);
    const PrintSettingsValues values = printSettingsValues(inf_);
    for (const PaperEntry& p : paperList()) {
        // The paper code travels as the item's data, so confirm reads back the code and not the
        // list position.
        const int index = paperBox.addItem(p.name, p.code);
        if (p.code == values.paperCode) paperBox.setCurrentIndex(index);
    }
    (values.orientation == 1 ? landscape : portrait).setChecked(true);
    topBox.setText(values.top);
    bottomBox.setText(values.bottom);
    leftBox.setText(values.left);
    rightBox.setText(values.right);
    // buildPageSetupText takes only result 1 as confirmed, so a refused entry sets nothing and
    // leaves the window open with the texts as typed.
    okButton.on(forms::ev::Clicked, [this](const forms::Event&) {
        if (confirm()) {
            setModalResult(1);
            close();
        }
        return 0;
    });
    cancelButton.on(forms::ev::Clicked, [this](const forms::Event&) { return close(), 0; });
    setClosesOnEscape(true);
}

bool PrintSettingsForm::confirm()
{
    PrintSettingsValues values;
    values.paperCode = paperBox.currentIndex() >= 0 ? paperBox.itemData(paperBox.currentIndex()) : 0;
    values.orientation = landscape.checked() ? 1 : 0;
    values.top = topBox.text();
    values.bottom = bottomBox.text();
    values.left = leftBox.text();
    values.right = rightBox.text();
    const std::string problem = applyPrintSettingsValues(values, inf_);
    if (!problem.empty()) showMessageBox(problem);
    return problem.empty();
}

bool buildPageSetupText(platform::DataSrc& grid, forms::Window* owner)
{
    PrintSettingsForm form(grid.printInf());
    if (form.showModal(owner) != 1) return false;
    grid.setPrintInf(form.printInf());
    return true;
}
