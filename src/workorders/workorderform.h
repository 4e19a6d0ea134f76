#pragma once
// WorkOrderForm ("维修安装工单"): edits one repair or installation order. It holds the controls
// and their handlers; the order and the window-wide objects live in workorders/workordermodel.h,
// and the rules it applies live in plain routines beside it. Its construction is split over
// workorderform.cpp (controls), workorderform_setup.cpp (the created event) and
// workorderform_layout.cpp (placing the controls at the window's size).
#include <memory>
#include <string>

#include "common/dialogs/datesegment.h"
#include "data/writeguard.h"
#include "platform/forms/bars.h"
#include "platform/forms/commondlg.h"
#include "platform/forms/controls.h"
#include "platform/forms/drawpanel.h"
#include "platform/forms/egrid.h"
#include "platform/forms/html.h"
#include "platform/forms/inputs.h"
#include "platform/forms/lists.h"
#include "platform/forms/menu.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"
#include "workorders/edittimer.h"

class FieldPanel;
struct PartLineOptions;

class WorkOrderForm : public forms::Window {
public:
    WorkOrderForm();
    ~WorkOrderForm() override;

    // --- toolbar strip, save and stamps ---
    forms::DrawPanel& 画板保存;
    forms::SuperBtn& 超级按钮保存;
    forms::DrawPanel& 画板复制用;
    forms::DrawPanel& 画板右导航;
    forms::Label& 图形按钮_审核图;
    forms::QTip& 气球提示框1;
    // --- header ---
    forms::DrawPanel& 画板1;
    forms::EditBox& 编辑框1;
    // --- staff area ---
    forms::ShapeBox& 外形框1;
    forms::PageControl& 高级选择夹2;
    forms::EGrid& 高级表格维修员;
    forms::ListView& 超级列表框1;
    forms::EditBox& 编辑框员工搜索;
    forms::PageControl& 高级选择夹1;
    // --- lower tab control ---
    forms::PageControl& 高级选择夹返馈;
    // page 服务反馈
    forms::DrawPanel& 画板2;
    forms::EditBox& 编辑框2;
    forms::Label& 标签备注;
    forms::EditBox& 编辑框备注;
    forms::Label& 标签维修员确认时间;
    forms::CheckBox& 选择框_自动提成;
    forms::Label& 标签定位地址;
    forms::Label& 标签APP确认时间;
    forms::CheckBox& 选择框检查费结算方式;
    // page 服务项目
    forms::EGrid& 高级表格服务;
    forms::ShapeBox& 外形框服务;
    forms::SuperBtn& 超级按钮服务加;
    forms::SuperBtn& 超级按钮服务删;
    forms::Label& 标签服务合计;
    forms::EditBox& 编辑框服务项目合计;
    // page 材料及备件
    forms::EGrid& 高级表格配件;
    forms::ShapeBox& 外形框配件;
    forms::SuperBtn& 超级按钮配件加;
    forms::SuperBtn& 超级按钮配件删;
    forms::Label& 标签库房;
    forms::ComboBox& 库房组合框;
    forms::SuperBtn& 超级按钮选择仓库;
    forms::Label& 标签废品库房;
    forms::ComboBox& 废品库房组合框;
    forms::Label& 标签配件合计;
    forms::EditBox& 编辑框配件合计;
    // page 其它支出
    forms::EGrid& 高级表格其它费;
    forms::ShapeBox& 外形框其它;
    forms::SuperBtn& 超级按钮其它加;
    forms::SuperBtn& 超级按钮其它删;
    forms::Label& 标签其它合计;
    forms::EditBox& 编辑框其它费合计;
    // page 参数
    forms::EGrid& 高级表格3;
    // page 发件信息
    forms::Label& 标签发件时间;
    forms::EditBox& 发件时间编辑框;
    forms::Label& 标签维修保修;
    forms::ComboBox& 维修保修组合框;
    forms::Label& 标签交付方式;
    forms::ComboBox& 交付方式组合框;
    forms::Label& 标签交付说明;
    forms::EditBox& 交付说明编辑框;
    forms::Label& 标签派单;
    forms::Label& 标签接单;
    // page 财务管理
    forms::DrawPanel& 画板财务;
    forms::EditBox& 编辑框财务;
    // page 图片管理
    forms::ListView& 超级列表框图;
    forms::DrawPanel& 画板图片;
    // --- others ---
    forms::Timer& 时钟1;
    forms::CommonDlg& 通用对话框1;
    // Menus "保存", "审核", "单据" and the parts grid's context menu "配件右键".
    forms::Menu& 菜单保存;
    forms::Menu& 菜单审核;
    forms::Menu& 菜单单据;
    forms::Menu& 配件右键;

    // The created event: reads the kind and its definition, builds the toolbars, grids and panels,
    // and shows the order. Closes the window on a missing kind or a broken definition.
    void onWorkOrderFormCreated();
    // The destroyed event: the opening mode and the source tag go back to empty.
    void onWorkOrderFormDestroyed();
    // The resize event: places every control for the client size.
    void layoutWorkOrderForm();
    // Puts 选择框检查费结算方式 3 pixels right of the panel's JCF value box, once that is drawn.
    void placeInspectionFeeModeBox(FieldPanel& panel);
    void onWorkOrderFormActivated();

    // --- toolbar commands (workorderform_toolbar.cpp) and the audit (workorderform_audit.cpp) ---
    // Every toolbar button's click: the button's tag is the command; an unknown tag does nothing.
    void onWorkOrderToolbar(const std::string& key);
    // The save button: saves, tells, then reloads, starts a new order or closes by the habit.
    void saveFromToolbar();
    void showWorkOrderPrintOptions();
    // The customer's partner record edited, then its contact fields copied into the order.
    void editOrderCustomer();
    // "" when the order was saved, checked and audited, otherwise the text that stopped it.
    std::string checkAndAuditWorkOrder();
    // The checks and the engine's audit of the order just saved; page receives the feedback page
    // that holds what stopped it (-1 for none).
    std::string auditSavedWorkOrder(int& page);
    void auditWorkOrder();
    void unauditWorkOrder();
    void bindToolbarHandlers();

    // --- showing an order (workorderform_loading.cpp) ---
    // Shows the order of workorderId, or a new order when it is no ID above 0. rowsTaken: the order's
    // rows as loaded were taken under the write lock of the save just made, and are not read again.
    void loadWorkOrder(bool rowsTaken = false);
    // -1 the previous order of the filter, any other value the next; at either end a message.
    void browseWorkOrder(int direction);
    // What the operator may change of the order shown; the end of every load.
    void applyWorkOrderAccess();

    // --- tabs and the change summary (workorderform_tabs.cpp) ---
    void onFeedbackTab();
    // The picture list belongs to the order shown: emptied for the next one, listed again at once
    // when its page is the current one.
    void relistOrderPictures();
    void onCustomerHistoryTab();
    // Every value changed against workOrderHeader, as caption:{old>>new} entries; "" when none.
    std::string collectWorkOrderChanges();
    // True when the window may close: nothing changed, or the operator agrees to drop the changes.
    bool onWorkOrderCloseQuery();

    // --- charges, commissions and the date-driven state (workorderformfees.cpp) ---
    // Binds the events of the figures, the panel editors' typing pause and the send-time box.
    void bindFigureHandlers();
    void recomputeWorkOrderTotals();
    void applyAutoCommission();
    void onServicesGridEditEnded();
    void onOtherFeesGridEditEnded(int column);
    void onInspectionFeeModeClicked();
    int onFinanceEditorKeyDown(int keyCode);
    // The header and feedback editors: Enter opens the field's picker, other keys wait for the
    // typing pause (a date field takes them over its shape).
    int onHeaderEditorKey(int keyCode, int shift);
    int onFeedbackEditorKey(int keyCode, int shift);
    void onDeleteOtherFeeClicked();
    std::string applyDateStateRule(const std::string& key, const std::string& value);
    void onWorkOrderEditTimer();
    void showTypedLengthTip(FieldPanel& panel);
    void onSendTimeBoxDoubleClicked();
    void onSendTimeBoxLostFocus();
    // The typing pause runs on 时钟1; a test puts its own in its place and fires it.
    void useEditPauseTimer(std::unique_ptr<EditPauseTimer> timer);
    EditPauseTimer& editPauseTimer() { return *editPause_; }

    // --- saving and its variants, copying and the opening channels (workorderform_save.cpp) ---
    // "" when saved, "取消" when the operator declined a question, else the message to show.
    std::string saveWorkOrder();
    // Shows what stopped a save, audit or print: an order saved elsewhere since it was loaded asks
    // whether to open the stored one; "取消" shows nothing.
    void tellWorkOrderRefusal(const std::string& result);
    // The order's rows as this window loaded them, checked under the write lock before a save,
    // audit or cancelled audit built from what it shows.
    LoadedRows loadedOrderRows;
    void saveAndNewWorkOrder();
    void saveAndCopyWorkOrder();
    void toggleSaveHabitNew();
    void toggleSaveHabitClose();
    // The customer fields (and with copyAppliance 1 the appliance fields) of a stored order into
    // the header panel.
    void copyOrderFields(const std::string& sourceId, int copyAppliance);
    void prefillOrderFromCall(std::string& customerId);
    void bindSaveHandlers();
    // --- balloon links (workorderform_balloon.cpp) ---
    void onWorkOrderBalloonLink(const std::string& event);
    // Prints with the template, saving first when the print-save switch is on.
    void printWorkOrder(const std::string& templateId);
    void bindBalloonHandlers();
    // --- services and parts grids, the parts grid's menu and the header's column count
    //     (workorderform_grids.cpp); the order's goods documents (workorderform_companions.cpp) ---
    void bindGridHandlers();
    void onServicesGridDoubleClick();
    void onAddServiceLine();
    void onRemoveServiceLine();
    void onWorkOrderPartsGridDoubleClick();
    // The menu "配件右键", for a saved order only.
    void onWorkOrderPartsGridRightButton();
    void onAddPartLine();
    void onRemovePartLine();
    void onChooseWarehouse();
    void setHeaderColumns();
    // The item data of the warehouse box's current entry, as text; with no entry the operator's
    // store's goods warehouse, none when he may use no goods warehouse.
    std::string selectedWarehouseId(const std::string& none) const;
    // orderWarehouseRefusal of the order's 仓库 and 旧件仓库 as the window holds them: 仓库 checked
    // when one is chosen or a part line takes from it.
    std::string orderWarehousesRefused(const std::string& warehouseId, const std::string& oldPartsWarehouseId) const;
    // How part lines of the order are priced and settled: the header's warranty and customer, the
    // selected warehouse (none: noWarehouse) and the repair kind.
    PartLineOptions orderPartLineOptions(const std::string& noWarehouse) const;
    // Opens the order's document of the kind, or a new one filled from the order; warehouseKey
    // names the header field that receives a staff store.
    void openLinkedDocument(const std::string& kindId, const std::string& warehouseKey);
    void openLoanDocument();
    void onPartsReturnMenu();
    void openMissingPartsRequest();
    void importLoanDocumentParts();
    // --- field hooks and cascades, editor double-clicks, customer fill (workorderform_fields.cpp),
    // order history (workorderform_history.cpp) and part codes (workorderform_partcode.cpp) ---
    // Binds the editors' double-clicks, the send-time box's keys and the parts grid's edits.
    void bindFieldHandlers();
    // The panels' open-list and value-chosen hooks, registered after the panels are attached.
    void registerFieldHooks();
    void onHeaderFieldOpen();
    void onHeaderFieldChosen();
    void onFinanceFieldOpen();
    void onFeedbackFieldOpen();
    void onFeedbackFieldChosen();
    // Refills the parameter grid 高级表格3 with the category's items (header row only for none).
    void fillApplianceParameters(const std::string& categoryId);
    // The header's empty brand and category take the model's.
    void fillBrandAndCategoryFromModel(const std::string& modelId);
    // The send-time box: no key goes through while order dates are fixed (option 9997_05), read
    // from the database at the first key after the box is entered, not at every key: a key never
    // waits for another workstation's write.
    int onSendTimeKey(int keyCode);
    // Today's date, or date and time, into a date field of the header; the completion date.
    void onHeaderEditorDoubleClick();
    void onFeedbackEditorDoubleClick();
    // The header's customer fields from the customer picked into its current field, DWID.
    void fillCustomerFromPartner();
    // Lists up to 20 earlier orders with the phone or machine number in 超级列表框1.
    void searchOrderHistory(int field, const std::string& key, const std::string& text);
    // A part code or manufacturer number typed into the parts grid adds that part; then the totals.
    void onPartsGridEditEnded();

    // --- repairers, warehouses, the information and picture lists, the other-fees grid
    // (workorderform_staff.cpp, workorderform_infolist.cpp) ---
    void bindStaffHandlers();
    // Enter in 编辑框员工搜索 lists the matching repairers not yet on the order in 超级列表框1.
    int searchRepairers(int keyCode, int shift);
    void onRepairersGridEditStarting();
    // A commission typed by hand unticks the automatic commission.
    void onRepairersGridEditEnded();
    // Delete asks and removes the current repairer; false discards the key.
    bool onRepairersGridKeyDown(int keyCode, int shift);
    void onRepairersGridDoubleClick();
    // 库房组合框 offers the staff stores of the repairers on the grid, the operator's store's goods
    // warehouse and the warehouse chosen, those his rights allow.
    void refreshOrderWarehouses();
    void onOtherFeesGridDoubleClick();
    void onAddOtherFeeLine();
    // A pick in 超级列表框1: a repairer from the staff list, or an earlier order from the history.
    void onInfoListSelect();
    void onOrderPictureListSelect();

private:
    int typeIntoPanel(FieldPanel& panel, forms::EditBox& editor, int keyCode, int pause, bool datesFixed);
    // The brand and category condition of the repair-item list of the current feedback field.
    std::string feedbackItemFilter() const;
    // A staff field of the panel offers the order's store's staff to an operator held to his store.
    std::string orderStaffFilter(const FieldPanel& panel) const;
    void openStaffList();
    std::unique_ptr<EditPauseTimer> editPause_;
    FixedDatesOption sendTimeDates_;
    void showStoredOrderRows();
    void buildWorkOrderToolbars();
    void setupWorkOrderGrids();
    void setupWorkOrderPanels();
    void applyWorkOrderSourceTag();
    bool created_ = false;
};
