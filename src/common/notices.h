#pragma once
// Internal notices as their readers see them: the notices addressed to an operator (his ID between
// bars in SYGID), which of them he has not read (no "|" + ID + "-@" mark in YDBZ), and the mode in
// which one opens for him (修改 for its publisher, 查看 for anyone else).
#include <string>

#include "data/record.h"

// Notices addressed to the operator.
std::string addressedNoticeCondition(const std::string& operatorId);
// Those he has not read yet; a notice he published himself counts as read.
std::string unreadNoticeCondition(const std::string& operatorId);
// The notices addressed to him or published by him, his unread ones first, then the newest.
std::string noticeListStatement(const std::string& operatorId);
// The newest unread notice addressed to him (no row when none).
std::string newestUnreadNoticeStatement(const std::string& operatorId);
// "修改" for the notice's publisher, else "查看".
std::string noticeOpenMode(const RecordRow& notice, const std::string& operatorId);
// Whether the operator has read the notice (its publisher always has).
bool noticeRead(const RecordRow& notice, const std::string& operatorId);
