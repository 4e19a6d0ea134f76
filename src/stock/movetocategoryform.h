#pragma once
// MoveToCategoryForm "移动到...": a small modal window over a category tree (pjlbsj for parts, khlbsj
// for partners). Node mode ("树") moves one category under the current item; row mode gives every
// row to move the categories marked in the tree. Inputs are moveToIds (and moveToRows in row mode), moveToTable and moveToMode
// of common/modules/windowinputs.h, cleared when the window goes.
#include <string>
#include <vector>

#include "stock/goodsrules.h"

#include "platform/forms/bars.h"
#include "platform/forms/controls.h"
#include "platform/forms/lists.h"
#include "platform/forms/window.h"

class MoveToCategoryForm : public forms::Window {
public:
    MoveToCategoryForm();
    ~MoveToCategoryForm() override;

    forms::PageControl& pages;  // 高级选择夹1: 分类信息
    forms::TreeBox& tree;       // 树型框1
    forms::Button& okButton;    // 确定
    forms::Button& cancelButton;

    // The picture of a marked category in row mode, and of an unmarked one.
    static constexpr int kMarked = 1;
    static constexpr int kUnmarked = 0;

    void initMoveToCategoryForm();
    void layoutMoveToCategoryForm();
    void moveToCategory();
    void onMoveTreeDoubleClick();
    bool nodeMode() const;
    // The tree read again, the categories marked before marked again where they still stand so.
    void reloadMarked(const std::vector<MarkedCategory>& marked);
    // The category table the inputs name: "khlbsj", else "pjlbsj".
    static std::string table();
};
