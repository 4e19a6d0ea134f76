#pragma once
// The tab pages the work-order window and its details window share: the captions of the totals
// under the fee grids and of the warehouse and delivery fields.
#include <initializer_list>

namespace forms {
class Label;
}

// Each total reads "合计:" to the right; the fields, in this order, 仓库, 旧件仓库, 发件时间, 维修保修,
// 交付方式 and 交付说明.
void captionOrderPageLabels(std::initializer_list<forms::Label*> totals, std::initializer_list<forms::Label*> fields);
