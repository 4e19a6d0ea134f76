#pragma once
// The designer's paper list (an empty entry, the printer's papers with their codes, "自定义纸张")
// and the custom papers a workstation adds to it.
#include <string>
#include <vector>

namespace forms {
class ComboBox;
}

struct PaperChoice {
    std::string name;
    int code = 0;
    bool operator==(const PaperChoice&) const = default;
};

// The entries of 组合框纸张类型 in order.
std::vector<PaperChoice> designerPaperChoices();
void fillPaperList(forms::ComboBox& box);

// Keeps a paper of the name (GBK) and size (whole millimetres) among the workstation's papers and
// in sys.ini, replacing one of that name in one step; 1 when kept, 0 (the old papers kept) for an
// empty name, a size that is not above 0 or a sys.ini that cannot be written.
int registerSpoolerForm(const std::string& name, int width, int height);
// The workstation's papers as sys.ini keeps them, read at start.
void loadWorkstationCustomPapers();
