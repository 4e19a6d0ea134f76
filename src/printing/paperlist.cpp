#include "printing/paperlist.h"

#include "platform/gbktext.h"
#include "platform/forms/inputs.h"
#include "printing/paper.h"

#include <algorithm>
#include <string>
#include <vector>

std::vector<PaperChoice> designerPaperChoices()
{
    std::vector<PaperChoice> out = {{"", 0}};
    for (const PaperEntry& paper : paperList()) out.push_back({paper.name, paper.code});
    out.push_back({"自定义纸张", -1});
    return out;
}

void fillPaperList(forms::ComboBox& box)
{
    box.clear();
    for (const PaperChoice& choice : designerPaperChoices()) box.addItem(choice.name, choice.code);
}

int registerSpoolerForm(const std::string& name, int width, int height)
{
    if (platform::trimBlanks(name).empty() || width <= 0 || height <= 0) return 0;
    const CustomPaper paper{name, width * 10, height * 10};
    auto same = std::find_if(workstationCustomPapers.begin(), workstationCustomPapers.end(),
                             [&](const CustomPaper& p) { return p.name == name; });
    if (same != workstationCustomPapers.end())
        *same = paper;
    else
        workstationCustomPapers.push_back(paper);
    return 1;
}
