#pragma once
// Commission formulas (tcgs rows) apart from their editor window: the stored form of a formula,
// the check that runs before every save, the help tip's examples, and the writes of the editor.
// A formula is arithmetic with tokens in angle brackets; it reaches the database engine only as
// plain arithmetic, through evalExpression.
#include <string>
#include <string_view>

#include "data/record.h"

// BH of every formula the editor writes; its formula list shows only those.
inline constexpr std::string_view kCommissionFormulaKind = "commission_formula";

inline constexpr std::string_view kFormulaMissingOperatorText = "公式错误\r\n\r\n 缺少运算符！";
inline constexpr std::string_view kFormulaNotComputableText = "公式错误\r\n\r\n 不能正常运算！";

// The text without any space (the ASCII one and the double-byte one, each taken only where a
// character begins) and with "（" and "）" as "(" and ")": the form a formula is checked and
// stored in.
std::string normalizeCommissionFormula(std::string_view text);

// The check of a normalised formula: its test value (brackets left out, every token counted as
// 1) when it passes, else "" after a message box has said why.
std::string validateCommissionFormula(const std::string& formula);

// The help tip: three example formulas, each with a link whose code is the escaped formula.
std::string commissionFormulaHelpText();
// The formula a help link's code stands for.
std::string formulaOfHelpLink(std::string_view code);

// The writes of the editor; each answers "" when done, else the text to show. Nothing is shown
// here, and every check runs again under the write lock with its write.
// Saves the record's text over the formula of its ID, only while the stored text still is the one
// loaded (a formula deleted or changed meanwhile is refused and said so).
std::string updateCommissionFormulaText(const RecordRow& record, const std::string& loadedText);
// Stores the record as a new formula under the name as typed, refused when the name is blank or
// some formula already has it (both tested on the name without its leading and trailing
// spaces); the new ID is then in the record.
std::string insertNamedCommissionFormula(RecordRow& record, const std::string& typedName);
// The refusal of a delete while a staff member, one who has left included, has the formula.
std::string commissionFormulaInUse(const std::string& id);
// The delete of the formula listed by that name and shown with that formula: one deleted, renamed or
// rewritten elsewhere since is refused by name, one in use is kept. "" when deleted.
std::string deleteCommissionFormula(const std::string& id, const std::string& name, const std::string& shownFormula);

inline constexpr std::string_view kFormulaInUseText = "此提成公式还有员工在使用，不能删除！";
inline constexpr std::string_view kFormulaNameEmptyText = "公式名称不能空！";
inline constexpr std::string_view kFormulaGoneText = "保存失败，此提成公式已被其他用户删除！";
inline constexpr std::string_view kFormulaChangedText = "保存失败，此提成公式已被其他用户修改，请核对后再保存！";
