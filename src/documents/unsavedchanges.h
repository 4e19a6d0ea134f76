#pragma once
// The question a document window asks before it closes over changes that were not saved.
inline constexpr const char* kUnsavedChangesQuestion = "信息已改变，是否继续退出？";
