#pragma once
// The follow-up list without its window: the search's where clause and order, the page read by
// its IDs first, and the sys.ini keys the window keeps.
#include <optional>
#include <string>
#include <vector>

#include "data/paging.h"
#include "platform/datetime.h"

// sys.ini sections and keys.
inline constexpr const char* kSpanSection = "日期";
inline constexpr const char* kSpanKey = "回访日期";
inline constexpr const char* kDateFieldSection = "查询日期";
inline constexpr const char* kDateFieldKey = "回访查询日期";
inline constexpr const char* kOrderSection = "排序";
inline constexpr const char* kOrderKey = "回访";
inline constexpr const char* kStateSection = "回访状态";
// The five follow-up states, in box order; the last one also stands for an empty HFJG.
extern const std::vector<std::string> kFollowUpStates;

struct FollowUpSearch {
    // The ten text conditions, as the boxes hold them.
    std::string customerName, phone, mobile, brand, model, orderNumber, repairer, warranty, serial, category;
    // The custom column's LM (used only when it names a column of wxsj) and its text.
    std::string customColumn;
    std::string customText;
    bool customSelected = false;
    bool dateRange = true;
    // The stored date-field choice: FJRQ in any letter case is the sending date, else the completion date.
    std::string dateChoice;
    platform::DateTime start;
    platform::DateTime end;
    // The store the list keeps to, as listedStore gives it: nullopt for all stores.
    std::optional<std::string> store;
    // The ticked state captions; none ticked lists every state.
    std::vector<std::string> states;
};

// " where KID ='1'" and the conditions the search asks for; every typed value enters quoted.
std::string followUpWhere(const FollowUpSearch& search);
// " ORDER BY ID DESC " for [排序] 回访 "真", else " ORDER BY ID".
std::string followUpOrder(const std::string& storedOrder);

// The page's statement: the page's IDs taken from the matching IDs first, then only their rows.
std::string followUpPageStatement(const std::string& where, const std::string& order, int offset, int size);
// The count's statement over the same rows.
std::string followUpCountStatement(const std::string& where);
// One page of the list with its total; a failed read leaves its message as the last error and no rows.
Pager loadFollowUpPage(const std::string& where, const std::string& order, int page, int pageSize);

// The cell of 回访结果: HFJG, or "未回访" when it is empty.
std::string followUpResultCell(const std::string& hfjg);
// True when the name is a column of wxsj (letter case ignored).
bool isOrderColumn(const std::string& name);
