/*
 * Enters the finance windows into the window registry, each under its class name, as a factory
 * that builds a new form when it is called, so registering creates no window and has to come
 * before the first opening by name.
 */
#include "finance/financewindows.h"

#include "common/modules/windowregistry.h"
#include "finance/accountlistform.h"
#include "finance/categoryform.h"
#include "finance/dailyincomeexpenseform.h"
#include "finance/freightsettlementform.h"
#include "finance/incomeexpenseform.h"
#include "finance/manufacturersettlementform.h"
#include "finance/openingbalanceeditform.h"
#include "finance/openingbalancelistform.h"
#include "finance/paymentdocumentform.h"
#include "finance/receivablespayablesform.h"
#include "finance/subjectforms.h"
#include "finance/transferdocumentform.h"

#include <memory>

namespace {

template <class W>
void registerForm(const char* name)
{
    // The request is ignored, so W needs a default constructor and must get its input some other
    // way.
    registerWindow(name, [](const WindowRequest&) { return std::make_unique<W>(); });
}

}  // namespace

void registerFinanceWindows()
{
    // The name is separate text: renaming a class changes the template argument but not the string
    // that callers open the window by.
    registerForm<SubjectTreeForm>("SubjectTreeForm");
    registerForm<SubjectEditForm>("SubjectEditForm");
    registerForm<AccountListForm>("AccountListForm");
    registerForm<IncomeExpenseCategoryForm>("IncomeExpenseCategoryForm");
    registerForm<PaymentDocumentForm>("PaymentDocumentForm");
    registerForm<IncomeExpenseForm>("IncomeExpenseForm");
    registerForm<TransferDocumentForm>("TransferDocumentForm");
    registerForm<OpeningBalanceListForm>("OpeningBalanceListForm");
    registerForm<OpeningBalanceEditForm>("OpeningBalanceEditForm");
    registerForm<ReceivablesPayablesForm>("ReceivablesPayablesForm");
    registerForm<DailyIncomeExpenseListForm>("DailyIncomeExpenseListForm");
    registerForm<FreightSettlementForm>("FreightSettlementForm");
    registerForm<ManufacturerSettlementForm>("ManufacturerSettlementForm");
}
