// Line editing of GenericDocumentForm: the catalogue picker and the price chooser on the line grid,
// typed codes, the negative-number check, adding and deleting rows, referenced lines and the
// settle-now box.
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "common/picker/pickerform.h"
#include "common/picker/pickersearch.h"
#include "data/mastertables.h"
#include "data/sqltext.h"
#include "documents/documentdisplay.h"
#include "documents/documentgrid.h"
#include "documents/engineparts.h"
#include "documents/genericdocumentform.h"
#include "documents/genericdocumentstate.h"
#include "documents/partlines.h"
#include "documents/unitpricechooser.h"
#include "platform/dialogs.h"

namespace {

const char* const kNoNegativeNumbers = "数量和单价不能输入负数！";
// One row per document line joined to its header and its part; the line's ID comes back as wxmxid,
// so it does not clash with the ID that pjsj.* brings.
const char* const kReferencedLinesQuery =
    " select  wxsj.BH as wxsjbh,wxmx.PJID,wxmx.XSL,wxmx.TYSL,wxmx.ID as wxmxid,pjsj.* from ((wxsj join wxmx on wxsj.id = "
    "wxmx.DJID) join pjsj on pjsj.id=wxmx.pjid)  ";

std::string headerFieldId(const GenericDocumentState& doc, const std::string& key)
{
    return doc.fieldPanel.getFieldId(doc.fieldPanel.findField(key));
}

std::string gridColumnKey(const GenericDocumentState& doc, int col)
{
    // Columns are counted from 1. The grid's last column, which holds the part ID, lies outside
    // the described ones and so has no key, and neither has column 0.
    if (col < 1 || col > doc.gridColumns.count()) return {};
    return doc.gridColumns.at(col).get("LM");
}

PriceContext headerPriceContext(const GenericDocumentState& doc)
{
    return {headerFieldId(doc, "DWID"), headerFieldId(doc, "KFID"), doc.kindId};
}

// The options point at the window's own list of source line IDs instead of copying it, so they
// must not outlive doc. Partner, warehouse and kind are read from the header at the moment of the
// call.
PartLineOptions headerPartLineOptions(GenericDocumentState& doc, std::optional<std::string> warranty, bool keepCurrentRow)
{
    PartLineOptions options;
    options.warranty = std::move(warranty);
    options.sourceLineIds = &doc.rowSourceLineIds;
    options.partnerId = headerFieldId(doc, "DWID");
    options.warehouseId = headerFieldId(doc, "KFID");
    options.kindId = doc.kindId;
    options.keepCurrentRow = keepCurrentRow;
    return options;
}

// The stock figures the picker shows: only an outgoing kind that forbids negative stock gets them,
// of the header's warehouse, or else of every warehouse of the kind the field offers.
void setPickerStockFigures(const GenericDocumentState& doc)
{
    if (doc.rules.getStep1Direction().substr(0, 1) != "o" || doc.rules.getForbidNegativeStock() != "1")
        return;
    const int field = doc.fieldPanel.findField("KFID");
    const std::string x = doc.fieldPanel.getFieldX(field);
    const std::string g = doc.fieldPanel.getFieldG(field);
    pickerExtraColumn = g == "1" ? "旧件库存" : "库存数量";
    const std::string warehouse = doc.fieldPanel.getFieldId(field);
    if (engine::isPositiveAmount(engine::amount(warehouse))) {
        pickerFilter = " and pjkc.KFID =" + quoteSql(warehouse);
        return;
    }
    if (!x.empty()) pickerFilter = " and kfsj.SX1 =" + quoteSql(x);
    if (!g.empty()) pickerFilter += " and kfsj.SX2 =" + quoteSql(g);
}

}  // namespace

void GenericDocumentForm::onPartsGridButton()
{
    forms::EGrid& grid = 高级表格配件;
    // An audited document takes no picks or prices, and row 0 or less is no line.
    if (doc.auditState == "3" || grid.focusRow() <= 0) return;
    const std::string key = gridColumnKey(doc, grid.focusCol());
    if (key == "BH" || key == "MC" || key == "XH" || key == "PJCB") {
        setPickerStockFigures(doc);
        // Lines holding parts 12 and 40 give "|12|40|"; a line without a part adds nothing. The
        // bar on both sides of each ID keeps 12 from being found inside 112.
        pickerPresetIds = "|";
        const int partCol = grid.colCount() - 1;
        for (int row = 1; row < grid.rowCount(); ++row) {
            const std::string id = grid.cellText(row, partCol);
            if (id.find_first_not_of(" \t") != std::string::npos) pickerPresetIds += id + "|";
        }
        openPickerForm("pjsj", this);
        addPickedPartsToLines(pickerResultIds, doc.gridColumns, grid, headerPartLineOptions(doc, "保内", false));
        // The focused cell is treated as if typed: the negative check and the totals run, and a
        // code that matches the part ID in its own row adds no second line.
        onPartsGridCellChanged();
    } else if (key == "DJ") {
        std::string priceName;
        // No price is set here: the entry clicked in the balloon comes back later through
        // onDocumentBalloonMenu to onPriceChooserEntry.
        choosePartUnitPrice(doc.layout, priceName, &气球提示框1, 1, {}, {}, doc.kindId, {});
    }
}

void GenericDocumentForm::onPartsGridCellChanged()
{
    onPartsGridCellChanged(高级表格配件.focusRow(), 高级表格配件.focusCol());
}

void GenericDocumentForm::onPartsGridCellChanged(int row, int col)
{
    forms::EGrid& grid = 高级表格配件;
    // Row 0 or less gets an empty key, which skips the checks below and leaves only the
    // recomputing of the totals.
    const std::string key = row > 0 ? gridColumnKey(doc, col) : std::string();
    if (key == "BH" || key == "PJCB") {
        // The code exactly as typed, as one quoted literal.
        const RecordRow part = masterTables.findPart(" where " + key + " =" + quoteSql(grid.cellText(row, col)));
        // The code of the row's own part (the cell after a pick, or retyped) changes nothing.
        if (part.getId() > 0 && grid.cellText(row, grid.colCount() - 1) != std::to_string(part.getId())) {
            // The typed row is the one the part goes into, even when the cursor has left it.
            if (grid.focusRow() != row) grid.setFocusCell(row, col);
            // Unlike a pick from the catalogue, which passes 保内, a typed code takes its warranty
            // text from the header's BX field, and it fills the current row.
            addPickedPartsToLines(std::to_string(part.getId()), doc.gridColumns, grid,
                                  headerPartLineOptions(doc, doc.fieldPanel.getFieldText(doc.fieldPanel.findField("BX")),
                                                        true));
        }
    } else if ((key == "SL" || key == "DJ") && engine::amount(grid.cellText(row, col)) < -engine::kTolerance &&
               !acceptsNegativeLines(doc.kind.view("KMC"))) {
        showMessageBox(kNoNegativeNumbers);
        // Emptied before the totals are recomputed, so the refused figure never counts in them.
        grid.setCellText(row, col, std::string());
    }
    recomputeDocumentTotals();
}

void GenericDocumentForm::onAddLineButton() { insertDocumentGridRow(高级表格配件, &doc.rowSourceLineIds, 0); }

void GenericDocumentForm::onDeleteLineButton()
{
    forms::EGrid& grid = 高级表格配件;
    const int row = grid.focusRow();
    if (row <= 0) return;
    grid.deleteRow(row);
    // Grid row 1 belongs to entry 0, so deleting row 3 erases entry 2. The list may be shorter
    // than the grid, hence the check; without the erase, later lines would carry the source ID of
    // their neighbour.
    if (row - 1 < static_cast<int>(doc.rowSourceLineIds.size()))
        doc.rowSourceLineIds.erase(doc.rowSourceLineIds.begin() + (row - 1));
}

void GenericDocumentForm::onReferenceDocumentsMenu() { pickReferencedLines(); }

void GenericDocumentForm::pickReferencedLines()
{
    // A purchase (and kind 14) takes over only the lines of missing-parts requests.
    std::string filter;
    if (doc.kindId == "2" || doc.kindId == "14") filter = "wxsj.KID ='31'";
    // For kind 2 this gives " and (wxsj.KID ='31')"; for kinds other than 2 and 14 it is empty and
    // narrows nothing.
    referencedLinesFilter = filter.empty() ? std::string() : " and (" + filter + ")";
    // Emptied first, so that closing the window without a choice cannot add the lines chosen last
    // time.
    referencedLineIds.clear();
    openWindow("ReferencedLinesForm", {WindowPlacement::Modal, this, {}});
    std::string query = kReferencedLinesQuery;
    // Built by hand, not from the header: partner, warehouse and kind stay at their defaults, and
    // the warranty is set but empty. baseQuery points at the local query, which must live until
    // the call below returns.
    PartLineOptions options;
    options.warranty = std::string();
    options.baseQuery = &query;
    options.sourceLineIds = &doc.rowSourceLineIds;
    addPickedPartsToLines(referencedLineIds, doc.gridColumns, 高级表格配件, options);
    onPartsGridCellChanged();
}

// Only these two entries are turned into figures: the first copies the amount due as a plain
// number, the second puts 0. Any other choice leaves the box as it is.
void GenericDocumentForm::onSettleNowMenu()
{
    const std::string chosen = 本次结算编辑框.itemText(本次结算编辑框.currentIndex());
    if (chosen == "＝货款合计")
        本次结算编辑框.setText(engine::plainNumber(engine::amount(应付金额编辑框.text())));
    else if (chosen == "＝零")
        本次结算编辑框.setText("0");
}

void GenericDocumentForm::onPriceChooserEntry(const std::string& entry)
{
    if (entry == kRefreshAllPricesEntry)
        refreshAllUnitPrices(高级表格配件, doc.gridColumns, headerPriceContext(doc));
    else
        applyChosenUnitPrice(高级表格配件, doc.gridColumns, entry, headerPriceContext(doc));
    // New prices change the totals, and this call recomputes them; it also checks the focused cell
    // for a negative price.
    onPartsGridCellChanged();
}
