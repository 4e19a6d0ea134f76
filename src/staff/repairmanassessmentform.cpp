/*
 * Runs the repairman assessment window on top of AssessmentForm, adding filters for entry state,
 * repairman and brand. Opening the form loads the thresholds, lists and grid headings; computing
 * gathers the filters into one input structure, builds the statement from it and hands that to
 * runAssessment. The repairman filter is an edit box laid over a combo box: the box holds the text
 * that counts, and the combo supplies a list of matching staff. repairmanPickerOpen tells the key
 * handler whether Enter should open that list or take its item.
 */
#include "staff/repairmanassessmentform.h"

#include "common/dialogs/balloon.h"
#include "common/listwindow/storefilter.h"
#include "data/generictables.h"
#include "data/mastertables.h"
#include "platform/dialogs.h"
#include "platform/forms/placing.h"
#include "platform/forms/keys.h"

#include <QWidget>

int repairmanGridSortToggle = 0;

namespace {

constexpr int kStripHeight = 100;
// Top of the second row of controls; the labels sit 2 lower and the brand button 2 higher, to line
// up with the 22-high boxes.
constexpr int kRowTwo = 40;

const AssessmentFormNames kRepairmanNames{"RepairmanAssessmentForm", "维修员考核", "超级按钮统计_维修员考核", "超级按钮打印_维修员考核",
                                 "超级按钮导出_维修员考核", "编辑框3", "超时时间(小时)", "编辑框4", "超期时间(小时)", 3, kStripHeight};

}  // namespace

// The first five references give controls owned by the base class their names in this form; the
// rest are created here.
RepairmanAssessmentForm::RepairmanAssessmentForm()
    : AssessmentForm(kRepairmanNames),
      超级按钮统计_维修员考核(statsButton),
      超级按钮打印_维修员考核(printButton),
      超级按钮导出_维修员考核(exportButton),
      编辑框3(firstBox),
      编辑框4(secondBox),
      标签_录单状态(forms::addLabel(*this, "标签_录单状态", 8, kRowTwo + 2, 56, "录单状态")),
      录单状态组合框1(add<forms::ComboBox>("录单状态组合框1", 66, kRowTwo, 110, 22)),
      标签_维修员(forms::addLabel(*this, "标签_维修员", 190, kRowTwo + 2, 44, "维修员")),
      维修员组合框(add<forms::ComboBox>("维修员组合框", 236, kRowTwo, 140, 22)),
      维修员编辑框(add<forms::EditBox>("维修员编辑框", 237, kRowTwo + 1, 120, 20)),
      超级按钮_品牌选择(add<forms::SuperBtn>("超级按钮_品牌选择", 390, kRowTwo - 2, 80, 26)),
      外形框品牌(add<forms::ShapeBox>("外形框品牌", 0, 0, 190, 240)),
      选择列表框1(add<forms::ListView>("选择列表框1", 5, 5, 180, 196)),
      按钮确定_品牌(add<forms::Button>("按钮确定_品牌", 60, 208, 70, 24))
{
    placeOnStrip({&标签_录单状态, &录单状态组合框1, &标签_维修员, &维修员组合框, &维修员编辑框, &超级按钮_品牌选择});
    超级按钮_品牌选择.setCaption("品牌选择");
    // List and button go inside the panel, so showing or hiding the panel is all the chooser
    // needs.
    选择列表框1.placeIn(外形框品牌);
    按钮确定_品牌.placeIn(外形框品牌);
    选择列表框1.setCheckBoxes(true);
    按钮确定_品牌.setCaption("确定");
    外形框品牌.setBackColour(0xE4E4E4);
    外形框品牌.setVisible(false);

    using forms::Event;
    namespace ev = forms::ev;
    超级按钮_品牌选择.on(ev::Clicked, [this](const Event&) { return showRepairmanBrandChooser(), 0; });
    按钮确定_品牌.on(ev::Clicked, [this](const Event&) { return 外形框品牌.setVisible(false), 0; });
    维修员编辑框.on(ev::KeyDown, [this](const Event& e) { return onRepairmanEditKey(e.a); });
    维修员组合框.on(ev::KeyDown, [this](const Event& e) { return onRepairmanComboKey(e.a); });
    维修员组合框.on(ev::DropDown, [this](const Event&) { return fillRepairmanPicker(), 0; });
    维修员组合框.on(ev::CloseUp, [this](const Event&) { return onRepairmanPickerClosed(), 0; });
    // Typing goes on in the box while the picker's list shows.
    维修员组合框.sendListKeysTo(&维修员编辑框);
    维修员组合框.on(ev::SelectionChanged, [this](const Event&) { return takeRepairmanPickerItem(), 0; });
}

void RepairmanAssessmentForm::onRepairmanAssessmentFormCreated()
{
    // An empty field stands for PGRQ when the statement is built, matching the label set next.
    repairmanAssessmentDateField.clear();
    标签_日期.setText("派工日期");
    thresholds = loadAssessmentThresholds(kAssessmentThresholdKey);
    repairmanOverdueHours1 = thresholds.get("csl3");
    repairmanOverdueHours2 = thresholds.get("csl4");
    masterTables.fillDictionaryEntryList(录单状态组合框1, " where LBBM ='2010'");
    录单状态组合框1.setCurrentIndex(-1);
    选择列表框1.clear();
    const RecordList brands = masterTables.listBrands();
    // On an error the message is shown and the brand list stays empty, while the rest of the form
    // is still set up.
    if (const std::string error = genericTables.getLastError(); !error.empty()) {
        showMessageBox(error);
    } else {
        for (const RecordRow& brand : brands) 选择列表框1.addItem(brand.get("MC"), static_cast<int>(brand.getId()));
    }
    // Only the combo's arrow shows beside the box laid over it.
    维修员编辑框.move(维修员组合框.left() + 1, 维修员组合框.top() + 1, 维修员组合框.width() - 20, 维修员组合框.height() - 2);
    // The two controls overlap, so the box has to be on top to be seen and typed in.
    维修员编辑框.widget()->raise();
    // The last column carries the ID at width 0, out of sight. The headings of columns 3 and 6 are
    // rewritten by each computation to show the filter in force.
    setUpGrid({50, 120, 100, 100, 100, 100, 100, 0},
              {"", "维修员姓名", "有效工单", "录单状态", "超期率(" + repairmanOverdueHours1 + ")",
               "超期率(" + repairmanOverdueHours2 + ")", "品牌", "ID"},
              2, 6);
}

void RepairmanAssessmentForm::computeRepairmanAssessment()
{
    RepairmanAssessmentInputs in;
    // The thresholds as last saved in this window, not only those read when it opened.
    repairmanOverdueHours1 = thresholds.get("csl3");
    repairmanOverdueHours2 = thresholds.get("csl4");
    // Leaves before the grid is cleared, so the previous result stays when the thresholds give no
    // numbers.
    if (!thresholdNumbers(repairmanOverdueHours1, repairmanOverdueHours2, in.overdueHours1, in.overdueHours2)) return;
    // Keeps row 0, the headings, and drops the old result rows.
    高级表格1.setRowCount(1);
    in.dateField = repairmanAssessmentDateField.empty() ? std::string("PGRQ") : repairmanAssessmentDateField;
    in.scope = assessmentScope();
    in.nameFilter = 维修员编辑框.text();
    // Both -1, nothing selected, and 0, the first entry, mean no filter on the entry state.
    if (const int state = 录单状态组合框1.currentIndex(); state > 0) in.entryState = 录单状态组合框1.itemText(state);
    高级表格1.setCellText(0, 3, in.entryState.empty() ? std::string("录单状态") : in.entryState);
    std::string brandCaption;
    for (int i = 0; i < 选择列表框1.count(); ++i) {
        if (!选择列表框1.itemChecked(i)) continue;
        // Brands are filtered by caption, not by the id stored with the item. Two ticked brands A
        // and B give the heading "A,B"; none ticked leaves in.brands empty and restores the plain
        // heading.
        in.brands.push_back(选择列表框1.itemCaption(i));
        brandCaption += (brandCaption.empty() ? "" : ",") + 选择列表框1.itemCaption(i);
    }
    高级表格1.setCellText(0, 6, in.brands.empty() ? std::string("品牌") : brandCaption);
    in.from = periodStart();
    in.to = periodEnd();
    runAssessment(repairmanAssessmentSql(in));
}

void RepairmanAssessmentForm::showRepairmanDateFieldChooser() { showDateFieldChooser(气球提示框1, &超级按钮_日期选择, 1, 1, 1); }

void RepairmanAssessmentForm::showRepairmanBrandChooser()
{
    // The button's position counts from the tab control, so the tab control's own offset is added
    // to place the panel in the window. With a button top of 38 and height of 26, the panel opens
    // 65 below the tab control's top.
    外形框品牌.move(高级选择夹1.left() + 超级按钮_品牌选择.left(),
                    高级选择夹1.top() + 超级按钮_品牌选择.top() + 超级按钮_品牌选择.height() + 1, 外形框品牌.width(), 外形框品牌.height());
    外形框品牌.setVisible(true);
    外形框品牌.widget()->raise();
}

// Returns 0 for keys dealt with here and 1 for those left to the edit box. Focus stays in the box,
// so Up and Down move the combo's selection from here.
int RepairmanAssessmentForm::onRepairmanEditKey(int key)
{
    const int current = 维修员组合框.currentIndex();
    switch (key) {
    case forms::vk::Up:
        // From the first item this goes to -1, which clears the selection; with nothing selected
        // Up does nothing.
        if (current >= 0) 维修员组合框.setCurrentIndex(current - 1);
        return 0;
    case forms::vk::Down:
        维修员组合框.setCurrentIndex(current + 1);
        return 0;
    case forms::vk::Return:
        if (repairmanPickerOpen == 0) {
            // Opening the list triggers fillRepairmanPicker, which filters by the text typed so
            // far. Caret and focus are then put back so that typing can go on.
            维修员组合框.dropDown();
            维修员编辑框.setSelStart(static_cast<int>(维修员编辑框.text().size()));
            维修员编辑框.setFocus();
        } else {
            takeRepairmanPickerItem();
        }
        return 0;
    case forms::vk::Left:
    case forms::vk::Right:
    case forms::vk::Tab:
    case forms::vk::CapsLock:
        return 1;
    default:
        // Other keys may change the text the list was filtered by, so the list is closed; the next
        // Enter fills it anew.
        维修员组合框.closePopup();
        return 1;
    }
}

int RepairmanAssessmentForm::onRepairmanComboKey(int key)
{
    if (key != forms::vk::Return) return 1;
    takeRepairmanPickerItem();
    return 0;
}

void RepairmanAssessmentForm::fillRepairmanPicker()
{
    // Set before the list is filled; from here on Enter in the edit box takes an item instead of
    // opening the list again.
    repairmanPickerOpen = 1;
    masterTables.fillEmployeeList(维修员组合框, repairmanPickerCondition(维修员编辑框.text()) + operatorStaffCondition());
}

// Shared by Enter in either control and by a change of selection. With nothing selected the typed
// text stays, and it still serves as the name filter, so a part typed by hand need not match a
// list entry.
void RepairmanAssessmentForm::takeRepairmanPickerItem()
{
    if (const int chosen = 维修员组合框.currentIndex(); chosen >= 0) 维修员编辑框.setText(维修员组合框.itemText(chosen));
    维修员组合框.closePopup();
}

// Turns one row of the repairmanAssessmentSql statement into grid texts, so statement, cells and
// the columns in setUpGrid have to change together.
std::vector<std::string> RepairmanAssessmentForm::resultCells(const RecordRow& row) const { return repairmanAssessmentCells(row); }
