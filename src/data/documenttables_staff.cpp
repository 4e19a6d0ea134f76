// DocumentTables, staff: rewards and penalties, attendance shifts and clock-ins, commission formulas
// and payroll lines.
#include "data/documenttables.h"
#include "data/tablepatterns.h"

using namespace tablepattern;

// ygjlcf: rewards and penalties
std::string DocumentTables::insertRewardPenalty(RecordRow& r) { return insertRecord("insert into ygjlcf ", builder_.buildRewardPenaltyText(r), r); }
std::string DocumentTables::updateRewardPenalty(const RecordRow& r) { return updateRecord("update ygjlcf set ", builder_.buildRewardPenaltyText(r), r); }
std::string DocumentTables::deleteRewardPenaltiesWhere(std::string_view c) { return execute(withText("delete from ygjlcf where ", c)); }
RecordRow DocumentTables::findRewardPenalty(std::string_view t) { return find("select  * from ygjlcf ", t); }
RecordRow DocumentTables::getRewardPenalty(std::string_view id) { return findRewardPenalty(idCondition(id)); }
RecordList DocumentTables::listRewardPenalties(std::string_view t) { return list("select  * from ygjlcf ", t); }
// kqsz: attendance shifts
std::string DocumentTables::insertAttendanceSetting(RecordRow& r)
{
    return insertRecord("insert into kqsz ", builder_.buildAttendanceSettingText(r), r);
}
std::string DocumentTables::insertAttendanceSettingFields(std::string_view f) { return insertFields("insert into kqsz ", builder_, f); }
std::string DocumentTables::updateAttendanceSetting(const RecordRow& r)
{
    return updateRecord("update kqsz set ", builder_.buildAttendanceSettingText(r), r);
}
std::string DocumentTables::updateAttendanceSettingsWhere(std::string_view t) { return execute(withText("update kqsz set ", t)); }
std::string DocumentTables::deleteAttendanceSettingsWhere(std::string_view c) { return execute(withText("delete from kqsz where ", c)); }
RecordRow DocumentTables::findAttendanceSetting(std::string_view t) { return find("select  * from Kqsz ", t); }
RecordRow DocumentTables::getAttendanceSetting(std::string_view id) { return findAttendanceSetting(idCondition(id)); }
RecordList DocumentTables::listAttendanceSettings(std::string_view t) { return list("select  * from Kqsz ", t); }
// kqdk: clock-ins
std::string DocumentTables::insertClockRecord(RecordRow& r) { return insertRecord("insert into kqdk ", builder_.buildClockRecordText(r), r); }
std::string DocumentTables::updateClockRecord(const RecordRow& r) { return updateRecord("update kqdk set ", builder_.buildClockRecordText(r), r); }
RecordRow DocumentTables::findClockRecord(std::string_view t) { return find("select  * from Kqdk ", t); }
RecordRow DocumentTables::getClockRecord(std::string_view id) { return findClockRecord(idCondition(id)); }
RecordList DocumentTables::listClockRecords(std::string_view t) { return list("select  * from Kqdk ", t); }
// tcgs: commission formulas
std::string DocumentTables::insertCommissionFormula(RecordRow& r)
{
    return insertRecord("insert into tcgs ", builder_.buildCommissionFormulaText(r), r);
}
std::string DocumentTables::updateCommissionFormula(const RecordRow& r)
{
    return updateRecord("update tcgs set ", builder_.buildCommissionFormulaText(r), r);
}
std::string DocumentTables::deleteCommissionFormulasWhere(std::string_view c) { return execute(withText("delete from tcgs where ", c)); }
RecordRow DocumentTables::findCommissionFormula(std::string_view t) { return find("select  * from Tcgs ", t); }
RecordRow DocumentTables::getCommissionFormula(std::string_view id) { return findCommissionFormula(idCondition(id)); }
RecordList DocumentTables::listCommissionFormulas(std::string_view t) { return list("select  * from Tcgs ", t); }
// gzmx: payroll lines
std::string DocumentTables::insertPayrollLine(RecordRow& r) { return insertRecord("insert into gzmx ", builder_.buildPayrollLineText(r), r); }
std::string DocumentTables::insertPayrollLineFields(std::string_view f) { return insertFields("insert into gzmx ", builder_, f); }
std::string DocumentTables::updatePayrollLine(const RecordRow& r) { return updateRecord("update gzmx set ", builder_.buildPayrollLineText(r), r); }
std::string DocumentTables::updatePayrollLinesWhere(std::string_view t) { return execute(withText("update gzmx set ", t)); }
std::string DocumentTables::deletePayrollLinesWhere(std::string_view c) { return execute(withText("delete from gzmx where ", c)); }
RecordList DocumentTables::listPayrollLines(std::string_view t) { return list("select * from gzmx ", t); }
RecordRow DocumentTables::findPayrollLine(std::string_view t) { return find("select * from gzmx ", t); }
