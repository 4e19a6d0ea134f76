/*
 * Recomputes an order's charges straight from the grids and writes the results back into boxes and
 * panels. The helpers each sum one grid and sort every amount they count into a shared Split, by
 * who settles it. recomputeWorkOrderFigures runs them in turn, derives the inspection fee or the
 * charge amount from the other, stores the two settlement sums, and then hands the same view to
 * the commission routine.
 */
#include "workorders/workorderfees.h"

#include "common/fieldpanel/fieldpanel.h"
#include "common/money.h"
#include "data/tablepatterns.h"
#include "documents/documentgrid.h"
#include "documents/engineparts.h"
#include "platform/forms/egrid.h"
#include "platform/forms/inputs.h"
#include "workorders/commissions.h"
#include "data/tolerance.h"

#include <cmath>
#include <cstdio>

namespace {

// Customer and manufacturer sums of one recompute.
struct Split {
    // Receives every amount whose settlement text is not exactly kMakerSettles, an empty text
    // included.
    double customer = 0;
    double maker = 0;
    void add(double value, std::string_view settlement)
    {
        (settlement == kMakerSettles ? maker : customer) += value;
    }
};

// The service and parts grids keep the item ID in this column; an empty cell there marks a row
// that is no line.
int lastColumn(const forms::EGrid& grid) { return grid.colCount() - 1; }

// Row 0 holds the headings, so lines start at 1. Rows without an ID count neither in the total nor
// in the split.
double serviceFees(const forms::EGrid& grid, Split& split)
{
    double total = 0;
    const int id = lastColumn(grid);
    for (int r = 1; r < grid.rowCount(); ++r) {
        if (grid.cellText(r, id).empty()) continue;
        const double fee = readNumber(grid.cellText(r, 4));
        split.add(fee, grid.cellText(r, 3));
        total += fee;
    }
    return total;
}

// Besides summing, this rewrites each line's amount when both quantity and price have a column: 3
// at 12.5 puts 37.50 in the cell. The amount is then read back from the cell, so the total adds
// what the grid shows. Without those columns the amount already in the cell counts.
double partAmounts(forms::EGrid& grid, const RecordList& columns, Split& split)
{
    // A result of 0 means that the definition has no such column, as column 0 is the row number.
    const int amountCol = documentGridColumn(columns, "JE");
    const int quantityCol = documentGridColumn(columns, "SL");
    const int priceCol = documentGridColumn(columns, "DJ");
    const int settlementCol = documentGridColumn(columns, "ZT");
    const int id = lastColumn(grid);
    double total = 0;
    for (int r = 1; r < grid.rowCount(); ++r) {
        if (grid.cellText(r, id).empty()) continue;
        // Without an amount column there is nowhere to put the line's amount, and column 0 is the
        // row number: the line then adds nothing.
        if (amountCol == 0) continue;
        if (quantityCol > 0 && priceCol > 0)
            grid.setCellText(r, amountCol,
                             twoDecimalText(readNumber(grid.cellText(r, quantityCol)) *
                                            readNumber(grid.cellText(r, priceCol))));
        const double amount = readNumber(grid.cellText(r, amountCol));
        // With no settlement column the text is empty, and the amount falls to the customer.
        split.add(amount, settlementCol > 0 ? grid.cellText(r, settlementCol) : std::string());
        total += amount;
    }
    return total;
}

// This grid is filtered by name and amount instead of by ID: a row without a name, or with an
// amount not above kTolerance, is left out, negative amounts included.
double otherFees(const forms::EGrid& grid, Split& split)
{
    double total = 0;
    for (int r = 1; r < grid.rowCount(); ++r) {
        const double amount = readNumber(grid.cellText(r, 2));
        if (grid.cellText(r, 1).empty() || amount <= kTolerance) continue;
        split.add(amount, grid.cellText(r, 3));
        total += amount;
    }
    return total;
}

// Applies no filter, so its result can differ from that of otherFees.
double allOtherFeeAmounts(const forms::EGrid& grid)
{
    double total = 0;
    for (int r = 1; r < grid.rowCount(); ++r) total += readNumber(grid.cellText(r, 2));
    return total;
}

std::string fieldText(const FieldPanel& panel, const char* key) { return panel.getFieldText(panel.findField(key)); }

}  // namespace

void recomputeWorkOrderFigures(const WorkOrderFigureView& view)
{
    if (view.auditState == "3") return;
    Split split;

    view.servicesTotal.setText(twoDecimalText(serviceFees(view.services, split)));
    view.partsTotal.setText(twoDecimalText(partAmounts(view.parts, view.partColumns, split)));
    view.otherFeesTotal.setText(twoDecimalText(otherFees(view.otherFees, split)));

    // Read back from the boxes, so that the figures derived below rest on the two-decimal amounts
    // on display.
    const double s = readNumber(view.servicesTotal.text());
    const double p = readNumber(view.partsTotal.text());
    const double o = readNumber(view.otherFeesTotal.text());
    FieldPanel& charges = view.chargesInFeedbackPanel == 1 ? view.feedback : view.finance;
    // When the panel has no JCF field, HJJE, YHHJ and CJHJ all keep their values.
    const int inspectionField = charges.findField("JCF");
    if (inspectionField > 0) {
        double inspection = 0;
        if (view.chargesInFeedbackPanel == 1) {
            // The operator enters the charge amount; the inspection fee is what is left of it.
            inspection = readNumber(fieldText(charges, "HJJE")) - s - p - o;
            charges.setFieldText(inspectionField, engine::plainNumber(inspection));
        } else {
            // The other direction: with an inspection fee of 80 and subtotals of 120, 80 and 20,
            // HJJE becomes 300. In the branch above, an entered 300 with the same subtotals gives
            // a JCF of 80.
            inspection = readNumber(charges.getFieldText(inspectionField));
            charges.setFieldText(charges.findField("HJJE"), engine::plainNumber(inspection + s + p + o));
        }
        (view.inspectionFeeMode.checked() ? split.maker : split.customer) += inspection;
        // Both sums go to the finance panel even when the charges are edited in the feedback
        // panel. Together they make up HJJE: if the manufacturer settles the parts of 80 and the
        // inspection of 80, CJHJ is 160 and YHHJ is 140.
        view.finance.setFieldText(view.finance.findField("YHHJ"), twoDecimalText(split.customer));
        view.finance.setFieldText(view.finance.findField("CJHJ"), twoDecimalText(split.maker));
    }

    // Called after the settlement sums are stored and while the other-fees box still holds the
    // filtered total, which the last statement replaces.
    applyAutoCommission(view);

    // The box shows every amount of the grid, named or not, while the totals above count only
    // named fees above zero.
    view.otherFeesTotal.setText(twoDecimalText(allOtherFeeAmounts(view.otherFees)));
}
