// GenericDocumentForm: saving, auditing and cancelling the audit, the toolbar and its menus, the
// balloon-tip options, printing, browsing and the window's layout.
#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "common/dates.h"
#include "common/dialogs/balloon.h"
#include "common/dialogs/messagebox.h"
#include "common/dialogs/waitform.h"
#include "common/fieldpanel/fieldpanel.h"
#include "common/fieldpanel/panelvalues.h"
#include "common/listwindow/storefilter.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "common/session.h"
#include "data/dbconnection.h"
#include "data/documenttables.h"
#include "data/rights.h"
#include "documents/documentbrowse.h"
#include "documents/documentengine.h"
#include "documents/loadeddocument.h"
#include "documents/documentfields.h"
#include "documents/documentdisplay.h"
#include "documents/documentgrid.h"
#include "documents/documentsave.h"
#include "documents/engineparts.h"
#include "documents/genericdocumentform.h"
#include "documents/genericdocumentstate.h"
#include "documents/headercheck.h"
#include "documents/savehabit.h"
#include "platform/datetime.h"
#include "platform/dialogs.h"
#include "platform/forms/app.h"
#include "platform/forms/controls.h"
#include "platform/ini.h"
#include "platform/json/scriptvalue.h"

using engine::amount;
using engine::plainNumber;

namespace {

const char* const kNoAuditRight = "对不起，你无权审核/取消单据！";
const char* const kSaved = "   数据保存成功！   ";
const char* const kAudited = "  数据审核成功！  ";
const char* const kHabitNew = "习惯:保存后新建";
const char* const kHabitClose = "习惯:保存后关闭";

bool hasRight(const GenericDocumentState& doc, const std::string& action)
{
    return checkModuleRight("913" + doc.kindId + action);
}

// The sys.ini key of the print choices of the open kind.
std::string printKey(const GenericDocumentState& doc) { return "进销" + std::to_string(doc.kind.getId()); }

bool printSavesFirst(const GenericDocumentState& doc)
{
    return platform::getPrivateProfileString("打印自动保存", printKey(doc), "", sysIniPath) == "真";
}

const char* const kNoGoodsWarehouse = "您没有可以使用的本门店新件仓库，货品无处入出库：请系统管理员在权限设置中给您本门店仓库的权限！";

// A kind whose lines move stock (缺件申请单 only asks for parts: it moves none).
bool movesGoods(const DocumentKindRules& rules) { return rules.getTracksStockQuantity() == "1"; }

// The warehouse the goods of a kind without a warehouse field post to: the one the document holds
// while the operator may use it, else his store's default; "" when he may use none.
std::string goodsWarehouseWithoutField(const std::string& held)
{
    if (engine::isPositiveId(held) && mayUseWarehouse(held)) return held;
    return operatorGoodsWarehouse();
}

// The header's warehouses a save or an audit checks under its write lock, by their fields' captions:
// the one the goods move in (the field's, or for a kind that moves none the field's pick), and the
// one a loan moves them to.
std::vector<std::pair<std::string, std::string>> checkedWarehouses(const GenericDocumentState& doc, const RecordRow& header)
{
    std::vector<std::pair<std::string, std::string>> warehouses;
    const int field = doc.fieldPanel.findField("KFID");
    const std::string caption = field > 0 ? doc.fieldPanel.getFieldCaption(field) : "仓库";
    if (movesGoods(doc.rules))
        warehouses.push_back({caption, header.get("KFID")});
    else if (field > 0)
        warehouses.push_back({caption, doc.fieldPanel.getFieldId(field)});
    if (const int toField = doc.fieldPanel.findField("TOKFID"); toField > 0)
        warehouses.push_back({doc.fieldPanel.getFieldCaption(toField), header.get("TOKFID")});
    return warehouses;
}

// The negated amount as text, for the header totals of an incoming kind.
std::string negated(const std::string& text) { return plainNumber(-amount(text)); }

}  // namespace

void GenericDocumentForm::tell(const std::string& text) { showMessageBox(text, 0); }

void GenericDocumentForm::tellRefusal(const std::string& result)
{
    if (result.empty() || result == "取消") return;
    if (!doc.loadedRows.changed()) return tell(result);
    if (showMessageBox(result + "\n" + kOpenStoredQuestion, 4, "提示") == kMessageYes) loadDocumentIntoForm();
}

std::string GenericDocumentForm::saveGenericDocument()
{
    const bool stored = engine::isPositiveAmount(amount(doc.id));
    if (!hasRight(doc, stored ? "02" : "01")) return stored ? "对不起，你无权修改单据！" : "对不起，你无权新增单据！";

    if (doc.auditState == "3") {
        if (showMessageBox("此单已审核，只能修改[摘要]栏，是否继续保存？", 4, "提示") != kMessageYes) return "取消";
        std::string written = documentEngine.writeRemark(doc.id, 备注编辑框.text(), doc.loadedRows);
        // A log entry that cannot be written leaves the save as it is: only the name of who saved is lost.
        if (written.empty()) noteDocumentSave(doc.loadedRows, doc.id, true);
        return written;
    }

    // The field still open counts as typed (a hidden editor may hold an earlier document's text).
    if (const forms::EditBox* editor = doc.fieldPanel.editor(); editor && editor->visible())
        if (std::string typed = doc.fieldPanel.commitOpenField(); !typed.empty()) return typed;
    if (std::string refused = readFigureBox(本次结算编辑框, "结算", platform::moneyFigure); !refused.empty()) return refused;
    if (std::string refused = readFigureBox(优惠编辑框, "优惠", platform::moneyFigure); !refused.empty()) return refused;

    RecordRow& header = doc.header;
    // A save that fails leaves the header as it was before it, the shown values being copied in as
    // it goes.
    const RecordRow unsaved = header;
    auto refused = [&](std::string result) {
        header = unsaved;
        return result;
    };
    WindowSave window{&doc.loadedHeader, {}, doc.sourceMarks, &doc.loadedRows};
    std::string result;
    {
        // A check whose read failed (another workstation's lock, a damaged file) ends the save with
        // that failure rather than waiting again for the write.
        QuietReads reads;
        result = validateHeaderAndResolveCustomer(doc.fieldPanel, header, 0, window.firstStatements);
        if (!reads.failure().empty()) return refused(reads.failure());
    }
    if (!result.empty()) return refused(result);

    const bool incoming = doc.rules.getStep1Direction().substr(0, 1) == "i";
    const platform::DateTimeParts day = platform::splitDateTime(日期框.value());
    const platform::DateTimeParts now = platform::splitDateTime(getCurrentDateTime());
    const int warehouseField = doc.fieldPanel.findField("KFID");
    std::string warehouse = warehouseField > 0 ? doc.fieldPanel.getFieldId(warehouseField) : std::string();
    if (!engine::isPositiveId(warehouse) && movesGoods(doc.rules)) {
        warehouse = goodsWarehouseWithoutField(unsaved.get("KFID"));
        if (warehouse.empty()) return refused(kNoGoodsWarehouse);
    }
    // A kind that moves no goods keeps the warehouse 1 it always had: nothing posts to it.
    header.set("KFID", engine::isPositiveId(warehouse) ? warehouse : "1");
    header.set("BH", 单号编辑框.text());
    header.set("RQ", formatDate(platform::makeDateTime(day.year, day.month, day.day, now.hour, now.minute), 2));
    header.set("ZHID", std::to_string(帐户组合框.itemData(帐户组合框.currentIndex())));
    header.set("HJJE", incoming ? negated(应付金额编辑框.text()) : plainNumber(amount(应付金额编辑框.text())));
    header.set("BCJS", incoming ? negated(本次结算编辑框.text()) : 本次结算编辑框.text());
    header.set("BZ", 备注编辑框.text());
    header.set("YHJE", 优惠编辑框.text());
    if (header.getId() == 0) {
        header.set("ZDYG", currentOperatorName);
        header.set("ZDRQ", formatDate(getCurrentDateTime(), 2));
        header.set("KID", doc.kindId);
    }

    const bool oldPartStock = warehouseField > 0 && doc.fieldPanel.getFieldG(warehouseField) == "1";
    forms::EGrid& grid = 高级表格配件;
    DocumentGridView view{grid.rowCount(), grid.colCount() - 1, [&](int row, int column) {
                              if (column <= doc.gridColumns.count() &&
                                  isDocumentTickColumn(doc.gridColumns.at(column).get("LM")))
                                  return std::string(grid.cellChecked(row, column) ? "真" : "假");
                              return grid.cellText(row, column);
                          }};
    DocumentSaveContext context{header, doc.gridColumns, doc.rules, doc.lines,
                                doc.rowSourceLineIds, doc.id, doc.kindId, oldPartStock};
    // Read again under the write lock: a warehouse may have gone to another store since the check.
    context.warehouses = checkedWarehouses(doc, header);
    RecordList lines;
    result = writeDocumentFromGrid(context, view, header, lines, window);
    if (!result.empty()) return refused(result);
    noteDocumentSave(doc.loadedRows, std::to_string(header.getId()), stored);
    // The rows it was filled from are marked now: a later save of it is an ordinary one.
    doc.sourceMarks = nullptr;
    doc.loadedHeader = header;
    showRegisteredCustomer(doc.fieldPanel, header);
    doc.lines = lines;
    doc.id = std::to_string(header.getId());
    return {};
}

std::string GenericDocumentForm::auditGenericDocument()
{
    if (!hasRight(doc, "04")) return kNoAuditRight;
    const int account = 帐户组合框.itemData(帐户组合框.currentIndex());
    if (account <= 0 && engine::isPositiveAmount(std::fabs(amount(本次结算编辑框.text())))) return "请选择帐户！";

    const bool auditedBefore = doc.auditState == "3";
    std::string result = saveGenericDocument();
    if (!result.empty() || auditedBefore) return result;

    const RecordRow& header = doc.header;
    // The audit posts the lines the save left: another workstation's save since refuses it, and so
    // does a warehouse moved to another store, retired or no longer his since the save.
    return runUnderWriteLock([&] {
        if (std::string changed = doc.loadedRows.check(); !changed.empty()) return changed;
        if (std::string refused = warehousesRefusal(checkedWarehouses(doc, header)); !refused.empty()) return refused;
        return documentEngine.auditDocument(doc.lines, doc.id, formatDate(getCurrentDateTime(), 2), header.get("KID"),
                                            header.get("DWID"), header.get("YGID"), std::to_string(account), header.get("KFID"),
                                            应付金额编辑框.text(), 本次结算编辑框.text(), 优惠编辑框.text(), doc.rules);
    });
}

void GenericDocumentForm::unauditGenericDocument()
{
    if (!checkModuleRight("899104")) {
        tell(kNoAuditRight);
        return;
    }
    const std::string result = documentEngine.unauditDocument(doc.id, false, &doc.loadedRows);
    if (result.empty())
        loadDocumentIntoForm();
    else
        tellRefusal(result);
}

void GenericDocumentForm::startNewDocument()
{
    doc.id.clear();
    doc.header = RecordRow();
    loadDocumentIntoForm();
}

void GenericDocumentForm::onDocumentToolbar(const std::string& tag)
{
    if (tag == "xz") {
        startNewDocument();
    } else if (tag == "pre") {
        browseDocument(-1);
    } else if (tag == "next") {
        browseDocument(1);
    } else if (tag == "print") {
        printGenericDocument(std::string());
    } else if (tag == "xl2") {
        showPrintOptions();
    } else if (tag == "save") {
        showWaitWindow(nullptr);
        // Without the audit right an automatic audit is left undone: the document is saved and
        // the operator told why it is not audited.
        const bool autoAudit = doc.rules.getAutoApprove() == "1";
        const bool mayAudit = autoAudit && hasRight(doc, "04");
        const std::string result = mayAudit ? auditGenericDocument() : saveGenericDocument();
        hideWaitWindow();
        if (!result.empty()) return tellRefusal(result);
        if (autoAudit && !mayAudit) showMessageBox(kNoAuditRight, 0, std::string());
        afterToolbarSave();
    } else if (tag == "xl3") {
        菜单保存.popup();
    } else if (tag == "sh") {
        showWaitWindow(nullptr);
        const std::string result = auditGenericDocument();
        if (!result.empty()) {
            tellRefusal(result);
        } else {
            showBalloonTip(高级表格配件, 气球提示框1, kAudited);
            loadDocumentIntoForm();
        }
        hideWaitWindow();
    } else if (tag == "xl4") {
        菜单审核.popup();
    } else if (tag == "sz") {
        if (doc.kindId != "2" && doc.kindId != "14") 菜单单据.setItemEnabled(kReferenceItem, false);
        菜单单据.popup();
    } else if (tag == "tpgl") {
        if (engine::isPositiveAmount(amount(doc.id))) {
            pictureDocumentId = doc.id;
            pictureType = 5;
            openWindow("OrderPicturesForm", {WindowPlacement::Owned, this, std::string()});
        } else {
            气球提示框1.showAt(forms::cursorX(), forms::cursorY(), "必须先保存数据，才能上传图片！");
        }
    }
}

void GenericDocumentForm::afterToolbarSave()
{
    showBalloonTip(高级表格配件, 气球提示框1, kSaved);
    if (菜单保存.checked(kHabitNew))
        startNewDocument();
    else if (菜单保存.checked(kHabitClose))
        close();
    else
        loadDocumentIntoForm();
}

void GenericDocumentForm::saveAndNewDocument()
{
    showWaitWindow(nullptr);
    const std::string result = saveGenericDocument();
    tellRefusal(result);
    if (result.empty()) {
        showBalloonTip(高级表格配件, 气球提示框1, kSaved);
        startNewDocument();
    }
    hideWaitWindow();
}

void GenericDocumentForm::onSaveHabitNewMenu() { setSaveHabit(菜单保存, kHabitNew, 菜单保存, kHabitClose, doc.kindId); }

void GenericDocumentForm::onSaveHabitCloseMenu()
{
    setSaveHabit(菜单保存, kHabitClose, 菜单保存, kHabitNew, doc.kindId);
}

void GenericDocumentForm::showPrintOptions()
{
    const std::vector<std::string> items = printOptionItems(
        doc.printTemplates, platform::getPrivateProfileString("打印选中项", printKey(doc), "", sysIniPath), printSavesFirst(doc));
    renderIconButtonPanel(气球提示框1, items, 0, 0, &画板菜单, 1);
}

void GenericDocumentForm::onDocumentBalloonMenu(const std::string& event)
{
    气球提示框1.hide();
    if (event == "打印时保存") {
        platform::writePrivateProfileString("打印自动保存", printKey(doc), printSavesFirst(doc) ? "" : "真", sysIniPath);
    } else if (event == "样式设计") {
        if (!checkModuleRight("913" + doc.kindId + "07", 1)) return;
        currentPrintTemplateId = platform::getPrivateProfileString("打印选中项", printKey(doc), "", sysIniPath);
        currentPrintTemplateKind = std::to_string(doc.kind.getId());
        openWindow("PrintTemplateForm", {WindowPlacement::Modal, this, std::string()});
    } else if (engine::isPositiveAmount(amount(event))) {
        printGenericDocument(event);
    } else {
        // "刷新全部单价" and the price names of the chooser.
        onPriceChooserEntry(event);
    }
}

void GenericDocumentForm::printGenericDocument(const std::string& templateId)
{
    if (!checkModuleRight("913" + doc.kindId + "06", 1)) return;
    if (printSavesFirst(doc) && doc.auditState != "3") {
        const std::string result = saveGenericDocument();
        if (!result.empty()) return tellRefusal(result);
    } else if (std::string changed = doc.loadedRows.check(); !changed.empty()) {
        // What the window shows is no longer what is stored: printed, it would show neither.
        return tellRefusal(changed);
    }
    documentPrintRequest = DocumentPrintRequest{templateId, printKey(doc), doc.id, doc.printTemplates, this, &气球提示框1};
    runRoutine("printCurrentDocument");
}

void GenericDocumentForm::browseDocument(int direction)
{
    const RecordRow row = documentTables.findDocument(browseDocumentSql(doc.browseFilter, doc.id, direction));
    if (row.getId() == 0) {
        showMessageBox(browseEndMessage(direction));
        return;
    }
    doc.header = row;
    doc.id = std::to_string(row.getId());
    loadDocumentIntoForm();
}

void GenericDocumentForm::setDocumentHeaderColumns()
{
    const int columns = askHeaderColumns("进销" + doc.kindId);
    if (columns < 0) return;
    doc.fieldPanel.setOptionMode(columns);
    layoutGenericDocumentForm();
}

void GenericDocumentForm::onColumnSettingsMenu()
{
    // The kind's definition is stored under its code; the editor shows its line columns.
    columnLayoutKey = doc.kind.get("KMC");
    columnLayoutArgument.clear();
    openWindow("ColumnLayoutForm", {WindowPlacement::Modal, this, std::string()});
}

// Each step takes the sizes the steps before it have set: the header canvas fits its fields, the
// tab control takes what the toolbar, the strip, the header and the footer leave over.
void GenericDocumentForm::layoutGenericDocumentForm()
{
    const int w = clientWidth(), h = clientHeight();
    画板导航.move(0, 0, w, 画板导航.height());
    画板3.move(0, 41, w, 画板3.height());
    画板1.move(0, 画板3.top() + 画板3.height(), w, h);
    if (doc.fieldPanel.canvas() == &画板1) doc.fieldPanel.arrange();
    高级选择夹1.move(0, 画板1.top() + 画板1.height(), w,
                     h - 外形框2.height() - 画板1.height() - 画板导航.height() - 画板3.height() - 10);
    const int pageTop = 高级选择夹1.pageTop();
    const int pageWidth = 高级选择夹1.width(), pageHeight = 高级选择夹1.height() - pageTop;
    画板2.move(0, pageTop + 2, pageWidth, pageHeight);
    高级表格服务.move(0, pageTop + 1, pageWidth, pageHeight);
    高级表格配件.move(0, pageTop, pageWidth, pageHeight - 3);
    外形框2.move(0, 高级选择夹1.top() + 高级选择夹1.height(), w, 外形框2.height());
}
