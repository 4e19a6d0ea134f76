#pragma once
// 导入操作向导: brings the rows of one sheet of an .xls or .xlsx workbook into work orders, goods,
// repair items, partners, service items or models. Page one chooses the file and the target, page
// two the sheet, its header row and which column fills which field. Opened modally through the
// window registry under "ImportWizardForm" (module 1141).
#include "admin/importrows.h"
#include "platform/forms/bars.h"
#include "platform/forms/commondlg.h"
#include "platform/forms/controls.h"
#include "platform/forms/html.h"
#include "platform/forms/inputs.h"
#include "platform/forms/lists.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"

#include <string>

class ImportWizardForm : public forms::Window {
public:
    ImportWizardForm();

    forms::PageControl& 高级选择夹1;
    forms::Label& 标签1;
    forms::EditBox& 编辑框文件名;
    forms::Button& 按钮浏览;
    forms::Label& 标签2;
    forms::ListView& 超级列表框类别;
    forms::Label& 标签3;
    forms::Label& 标签4;
    forms::ComboBox& 组合框1;
    forms::Label& 标签5;
    forms::EditBox& 编辑框开始行;
    forms::Button& 按钮1取列;
    forms::ListView& 超级列表框配对;
    forms::TreeBox& 树型框1;
    forms::Label& 标签6;
    forms::ComboBox& 组合框类别;
    forms::Label& 标签单据分类;
    forms::ComboBox& 组合框单据分类;
    forms::SuperBtn& 超级按钮同名;
    forms::SuperBtn& 超级按钮模板;
    forms::SuperBtn& 超级按钮引入模板1;
    forms::ProgressBar& 进度条1;
    forms::Button& 按钮上一步;
    forms::Button& 按钮下一步;
    forms::Button& 按钮导入;
    forms::ListView& 超级列表框1;
    forms::QTip& 气球提示框1;
    forms::CommonDlg& 通用对话框1;

    // The table of the target chosen by 下一步; empty until then.
    std::string importTargetTable;
    // Its fields; a pairing row's item value is a field number in it.
    ImportCatalogue importCatalogue;

    void onImportWizardCreated();
    void onImportWizardResized();
    void browseImportFile();
    void onImportWizardNext();
    void onImportWizardBack();
    void onImportTargetChecked(int row, int state);
    void setUpImportTarget();
    // False when the sheet could not be read (the reason has been shown).
    bool readSheetColumns();
    void pairSameNamedColumns();
    void pairImportColumn();
    void onPopupFieldChosen(int entry);
    void onFieldPopupFocusLost();
    void hideFieldPopup();
    void onPairingRowChecked(int row, int state);
    // True when the row was paired and is free now.
    bool unpairImportRow(int row);
    void runImport();

private:
    void fillBrandCategoryTree();
    void pairRow(int row, int field);
    ImportRequest importRequest() const;
    void showImportBalloon(forms::Control& at, int dx, int dy, const std::string& text);
    void setImportRunning(bool running);

    bool importRunning_ = false;
};

void registerImportWizardForm();
