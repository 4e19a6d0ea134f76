#pragma once
// StocktakingForm "库存盘点" (module 4181): the count of one company new-part warehouse. The options
// panel starts, continues or restarts the warehouse's sheet; the uncounted list takes the counted
// quantities, the counted list holds the counted lines, from which the adjustment document is made.
#include <string>

#include "data/paging.h"
#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/egrid.h"
#include "platform/forms/html.h"
#include "platform/forms/inputs.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"
#include "stock/stocktakingrules.h"

class StocktakingForm : public forms::Window {
public:
    StocktakingForm();

    forms::Button& optionsButton;       // 选项按钮4
    forms::Label& headerLabel;          // 标签1
    forms::Button& countButton;         // 转已盘按钮1
    forms::SuperBtn& helpButton;        // 超级按钮2
    forms::Button& closeButton;         // 关闭按钮
    forms::PageControl& tabs;           // 高级选择夹1
    forms::Label& searchLabel;          // 标签5
    forms::EditBox& searchBox;          // 编辑框1
    forms::Label& searchHint;           // 标签6
    forms::EGrid& grid;                 // 高级表格1
    forms::SimpleHtml& pagerBar;        // 简单超文本框1
    forms::Label& kindLabel;            // 标签4
    forms::ComboBox& kindBox;           // 组合框_单据
    forms::Button& generateButton;      // 生成单据按钮2
    forms::ShapeBox& optionsPanel;      // 分布外形框5
    forms::Label& optionsTitle;         // 标签9
    forms::Label& warehouseLabel;       // 标签2
    forms::ComboBox& warehouseBox;      // 库房组合框
    forms::Label& dateLabel;            // 标签3
    forms::DatePicker& dateBox;         // 日期框1
    forms::SuperBtn& restartButton;     // 超级按钮_重新盘点
    forms::Button& startButton;         // 确定按钮2
    forms::Button& closeOptionsButton;  // 退出按钮3
    forms::QTip& balloon;               // 气球提示框1

    PageQuery stocktakingPageQuery;

    void initStocktakingForm();
    void loadOpenStocktakingSheet();
    void startStocktaking();
    // After the question: "" when the count was restarted or the operator declined, else what refused it
    // (told, and the open sheets read again). asked: the open sheet the start's question named, which
    // the operator saw besides those the panel read.
    std::string restartStocktaking(const RecordRow* asked = nullptr);
    void showStocktakingOptions();
    void closeStocktakingOptions();
    bool canCloseStocktakingForm() const;
    // The close query: refused while the document is filled; asks before counts typed into the
    // uncounted list and not yet moved are lost.
    bool confirmStocktakingClose();
    void layoutStocktakingForm();
    void queryStocktakingLists();
    void fillStocktakingGrid(int page);
    void onStocktakingCellEdited();
    void countSelectedParts();
    void showStocktakingHelp();
    void generateAdjustmentDocument();

private:
    // The warehouse chosen in the options panel; "-1" with none.
    std::string chosenWarehouseId() const;
    // The warehouse and date of the count in progress: set by a start, so that the lists, the
    // counted lines and the adjustment stay with it whatever the options panel shows later.
    std::string countedWarehouseId() const;
    std::string countDate() const;
    void selectWarehouse(const std::string& id);
    bool holdsTypedCounts() const;
    // The sheet of the count in progress; writes stop once another workstation closed it.
    CountInProgress countInProgress() const;
    std::string countedWarehouseId_, countedWarehouseName_, countedDate_, countedSheetId_;
    // The open sheets the panel read for the warehouse chosen: a restart clears only those.
    std::string shownOpenWarehouseId_;
    RecordList shownOpenSheets_;
    void moveTickedRows();
    void deleteCountedRow();
};
