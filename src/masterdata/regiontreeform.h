#pragma once
// RegionTreeForm: the regions (data dictionary category 2040) as a tree through their parent
// column I1, read one level at a time as items open. The operator adds, renames and deletes
// regions in place and chooses one; the chosen path goes back in regionPickerResult.
#include "data/record.h"
#include "platform/forms/controls.h"
#include "platform/forms/lists.h"
#include "platform/forms/menu.h"
#include "platform/forms/superbtn.h"
#include "platform/forms/window.h"

#include <map>
#include <string>

inline constexpr const char* kRegionRootText = "区域地址";
inline constexpr const char* kRegionPlaceholderText = "读取数据中...";
inline constexpr const char* kNewRegionText = "新项目";
inline constexpr int kRegionPlaceholderValue = -2;

class RegionTreeForm : public forms::Window {
public:
    RegionTreeForm();

    forms::TreeBox& tree;         // 树型框区域
    forms::SuperBtn& chooseButton;  // 超级按钮区域确定
    forms::SuperBtn& toggleButton;  // 超级按钮3
    forms::Menu& menu;            // 右键

    void initRegionTreeForm();
    void loadRegionChildren(int item);
    void onRegionTreeSelect();
    void onRegionTreeDoubleClick();
    void onRegionTreeRightClick();
    void saveRegionNode(int item, const std::string& text);
    void addChildRegion();
    void renameRegion();
    void deleteRegionNode();
    void chooseRegion();
    void toggleRegionTree();

private:
    // The root's label is not a region: an edit of it is put back.
    bool restoringLabel_ = false;
    // The regions as the tree read them (ID, MC, I1), or as its own writes left them: a rename is
    // compared with them under the write lock.
    std::map<int, RecordRow> shownRegions_;
    void noteRegion(int id, const std::string& name, const std::string& parent);
    // The region as the tree read it (ID, MC, I1), what a rename or delete relies on.
    RecordRow shownRegion(int id) const;
};
