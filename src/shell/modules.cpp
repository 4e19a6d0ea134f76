/*
 * Turns a module code into a window, a routine or a document. openModule tries the word codes
 * first, then checks the operator's right, then takes out the document codes, and looks up what
 * remains in the dispatch table. A route's prepare function and several word codes hand inputs
 * over through global variables, which have to be set before the window opens. Table routes and
 * most word codes meet in openRouted, which turns the way of opening into a window request or a
 * routine call.
 */
#include "shell/modules.h"

#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "common/pagehost/pagehost.h"
#include "common/session.h"
#include "data/mastertables.h"
#include "data/rights.h"
#include "documents/opendocument.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/forms/app.h"
#include "platform/forms/window.h"
#include "platform/ini.h"
#include "shell/mainform.h"
#include "shell/shellwindows.h"

namespace {

// One catalogue window serves three codes, told apart by this number: 5222 sets 1, 5131 sets 2 and
// 5161 sets 3. It is shared state, so each of these routes sets it anew at every opening.
void catalogueBrands() { applianceCatalogueTab = 1; }
void catalogueCategories() { applianceCatalogueTab = 2; }
void catalogueModels() { applianceCatalogueTab = 3; }
void newComplaint()
{
    // ComplaintForm is opened by two routes that differ in this kind alone: 35 for code 2141, 36
    // for 2151. The ID is cleared with it, so that one left from an earlier opening does not carry
    // over.
    complaintKindId = "35";
    complaintId.clear();
}
void newRepeatRepair()
{
    complaintKindId = "36";
    complaintId.clear();
}

using M = ModuleOpen;

int openRouted(const std::string& name, ModuleOpen how, const std::string& tag = std::string())
{
    WindowRequest request;
    request.tag = tag;
    // Owned windows and routines return from inside the switch, so the tag reaches Page and Modal
    // windows only.
    switch (how) {
    case M::Page:
        request.placement = WindowPlacement::Page;
        break;
    case M::Owned:
        return openOwnedModuleWindow(name);
    // Modal sets nothing: the request keeps the placement it was built with.
    case M::Modal:
        break;
    case M::Routine:
        return runRoutine(name);
    case M::Nothing:
        return 0;
    }
    return openWindow(name, request);
}

}  // namespace

int openOwnedModuleWindow(const std::string& name)
{
    if (forms::Window* open = forms::findLoadedForm(name)) {
        open->showNormal();
        return 0;
    }
    return openWindow(name, {WindowPlacement::Owned, mainForm(), std::string()});
}

const std::vector<ModuleRoute>& moduleRoutes()
{
    // Built once at the first call and constant afterwards, so the pointers findModuleRoute gives
    // out stay valid. Codes and targets are views of string literals, and a target has to match a
    // registered window or routine name exactly.
    static const std::vector<ModuleRoute> routes = {
        {"1101", "backupDatabaseDialog", M::Routine},
        // The toolbar's 系统数据恢复 and 超期信息 buttons do what their menu items do.
        {"1111", "restoreDatabaseDialog", M::Routine},
        {"1131", "SystemRebuildForm", M::Modal},
        {"1121", "SystemSettingsForm", M::Modal},
        {"1141", "ImportWizardForm", M::Modal},
        {"1151", "CommissionSchemeForm", M::Modal},
        {"1171", "OperationLogForm", M::Modal},
        {"2111", "WorkOrderListForm", M::Page},
        {"2112", "InstallationListForm", M::Page},
        {"2131", "FollowUpListForm", M::Page},
        {"2141", "ComplaintForm", M::Modal, newComplaint},
        {"2151", "ComplaintForm", M::Modal, newRepeatRepair},
        {"2171", "", M::Nothing},
        {"2181", "ComplaintListForm", M::Page},
        {"2182", "SalesInstallationForm", M::Modal},
        {"3101", "ClockInForm", M::Page},
        {"3111", "AttendanceSheetForm", M::Page},
        {"3141", "BookStockForm", M::Page},
        {"3151", "", M::Nothing},
        {"4101", "PayrollCalcForm", M::Modal},
        {"4102", "RewardPenaltyListForm", M::Page},
        {"4111", "GoodsMovementSummaryForm", M::Page},
        {"4112", "GoodsMovementDetailForm", M::Page},
        {"4113", "CategoryStatisticsForm", M::Page},
        {"4114", "RepairOrderStatisticsForm", M::Page},
        {"4115", "OrderStateStatisticsForm", M::Page},
        {"4116", "RepairmanPerformanceForm", M::Page},
        {"4117", "PurchaseSummaryForm", M::Page},
        {"4118", "PurchaseDetailForm", M::Page},
        {"4119", "SalesSummaryForm", M::Page},
        {"4120", "SalesDetailForm", M::Page},
        {"4121", "IncomeStatementForm", M::Page},
        {"4122", "OldPartsSummaryForm", M::Page},
        {"4123", "OldPartsDetailForm", M::Page},
        {"4124", "CashFlowSummaryForm", M::Page},
        {"4125", "CashFlowDetailForm", M::Page},
        {"4126", "ServiceItemSummaryForm", M::Page},
        {"4127", "SatisfactionStatsForm", M::Page},
        {"4128", "RepairReceiptsForm", M::Page},
        {"4129", "ClerkAssessmentForm", M::Page},
        {"4130", "RepairmanAssessmentForm", M::Page},
        {"4131", "ReceivablesPayablesForm", M::Page},
        {"4151", "PayrollQueryForm", M::Page},
        {"4161", "DailyIncomeExpenseListForm", M::Page},
        {"4171", "", M::Nothing},
        {"4181", "StocktakingForm", M::Owned},
        {"4231", "StaffStockForm", M::Page},
        {"4232", "FreightListForm", M::Page},
        {"5101", "StaffListForm", M::Modal},
        {"5111", "PermissionsForm", M::Modal},
        {"5121", "DataDictionaryForm", M::Modal},
        {"5131", "ApplianceCatalogueForm", M::Modal, catalogueCategories},
        {"5141", "WarehouseListForm", M::Modal},
        {"5151", "RepairItemListForm", M::Modal},
        {"5152", "FollowUpPointTreeForm", M::Modal},
        {"5153", "ServiceItemListForm", M::Page},
        {"5161", "ApplianceCatalogueForm", M::Modal, catalogueModels},
        {"5171", "GoodsListForm", M::Page},
        {"5181", "PartnerListForm", M::Page},
        {"5182", "ManufacturerListForm", M::Page},
        {"5191", "AccountListForm", M::Modal},
        {"5201", "StoreListForm", M::Modal},
        {"5211", "SubjectTreeForm", M::Modal},
        {"5221", "IncomeExpenseCategoryForm", M::Modal},
        {"5222", "ApplianceCatalogueForm", M::Modal, catalogueBrands},
        {"5224", "OpeningBalanceListForm", M::Modal},
        {"8991", "DocumentQueryForm", M::Page},
        {"超期信息", "OverdueReminderForm", M::Page},
    };
    return routes;
}

const ModuleRoute* findModuleRoute(std::string_view code)
{
    // The first match wins: of two rows with the same code, the lower one would never be reached.
    for (const ModuleRoute& r : moduleRoutes())
        if (r.code == code) return &r;
    return nullptr;
}

std::string makerWebSite() { return platform::getPrivateProfileString("网站", "主页", "", sysIniPath); }
std::string makerProductPage() { return platform::getPrivateProfileString("网站", "产品页", "", sysIniPath); }

std::string documentCodeKindId(const std::string& code)
{
    // Cuts off three characters in front and two behind: 913101 has six, which leaves one from
    // position 3, kind 1, and 9133110 gives 31. Five characters or fewer leave no room for a kind
    // and give an empty text; the test also keeps the unsigned subtraction from wrapping.
    return code.size() > 5 ? code.substr(3, code.size() - 5) : std::string();
}

int documentCodeMode(const std::string& code)
{
    // Only the last two characters count: 913110 gives 1, 913101 gives 0. The length is tested
    // first because compare throws when its start lies beyond the end of the text.
    return code.size() >= 2 && code.compare(code.size() - 2, 2, "10") == 0 ? 1 : 0;
}

namespace {

// The codes that open without a rights check; false when the code is none of them.
bool openWordCode(const std::string& code)
{
    // True means that the code was recognised, not that a window opened: a refused -100 returns
    // true as well, and openModule goes no further.
    if (code == "sms") {
        // Emptied for a new message, since viewing a message from a notice link leaves that
        // message's ID in smsMessageId.
        smsMessageId.clear();
        smsOrderId.clear();
        openRouted("SmsSendForm", M::Modal, "新增");
    } else if (code == "smssearch") {
        openRouted("SmsCenterForm", M::Page);
    } else if (code == "tel") {
        runRoutine("loadRecentCalls");
    } else if (code == "telsearch") {
        openRouted("CallLogForm", M::Page);
    } else if (code == "help") {
        forms::openWithDesktop(platform::runFolder() + "\\help.chm");
    } else if (code == "website") {
        if (MainForm* main = mainForm()) {
            main->超级链接框1.setAddress(makerWebSite());
            main->超级链接框1.open();
        } else {
            forms::openWithDesktop(makerWebSite());
        }
    } else if (code == "about") {
        aboutWindowMode = -1;
        openRouted("AboutForm", M::Modal);
    } else if (code == "-100") {
        // The statement shows what partners owe and are owed: the receivables and payables right.
        if (checkModuleRight("4131")) openRouted("PartnerStatementForm", M::Page);
        else showMessageBox(kModuleRefusedText);
    } else if (code == "-110") {
        openRouted("MissingPartsForm", M::Page);
    } else if (code == "-120") {
        // Kind 31 with an empty ID is set directly here, as this code does not go through
        // openDocument.
        documentKindId = "31";
        documentId.clear();
        openRouted("GenericDocumentForm", M::Modal);
    } else {
        return false;
    }
    return true;
}

}  // namespace

int openModule(const std::string& code)
{
    // Has to come first, or these codes would meet the rights check below.
    if (openWordCode(code)) return 1;
    std::string tested = code;
    std::string rights;
    if (!checkModuleRight(tested, 0, 0, rights, 0)) {
        showMessageBox(kModuleRefusedText);
        return 0;
    }
    // Document codes have no row in the table; their parts say what to open. For 913101 the kind
    // looked up is 1, the document ID is empty and the mode is 0. A code shorter than three
    // characters simply fails to match.
    if (code.compare(0, 3, "913") == 0) {
        const RecordRow kind = masterTables.getDocumentKind(documentCodeKindId(code));
        openDocument(kind.get("ID"), std::string(), documentCodeMode(code), 1);
        return 1;
    }
    if (const ModuleRoute* route = findModuleRoute(code)) {
        // Inputs first, then the window, which would otherwise open with whatever the last user of
        // those globals left in them.
        if (route->prepare) route->prepare();
        openRouted(std::string(route->target), route->how);
    }
    return 1;
}

// The notice pop-up is shown for as long as the main window is, waiting below the screen's edge
// for notices, and holds no work.
int openModuleWindowCount() { return pageHost.openPageCount() + openOwnedWindowCount({"NoticePopupForm"}); }

// The test for open windows stands here and not in openModule, which for 1131 looks only at the
// operator's right.
void openSystemRebuild()
{
    if (openModuleWindowCount() > 0) {
        showMessageBox(kCloseWindowsFirstText);
        return;
    }
    openModule("1131");
}
