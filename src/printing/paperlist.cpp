/*
 * Offers the designer its choice of papers and keeps the workstation's own sizes in sys.ini.
 * loadWorkstationCustomPapers fills the shared workstationCustomPapers, registerSpoolerForm
 * changes that list and writes it back, and designerPaperChoices picks the entries up through
 * paperList. Loading has to come before registering, because a save writes the list as it stands
 * in memory, together with its count.
 */
#include "printing/paperlist.h"

#include "common/session.h"
#include "data/tablepatterns.h"
#include "platform/gbktext.h"
#include "platform/forms/inputs.h"
#include "platform/ini.h"
#include "printing/paper.h"

#include <algorithm>
#include <cmath>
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
    // Emptied first, so that filling the box again after a paper was added does not double the
    // entries.
    box.clear();
    for (const PaperChoice& choice : designerPaperChoices()) box.addItem(choice.name, choice.code);
}

namespace {

// The workstation's custom papers in sys.ini: their count, then name, width and height (tenths of
// a millimetre) under numbered keys, so that any name a paper has is kept as typed.
constexpr const char* kPaperSection = "自定义纸张";

int iniNumber(const std::string& key)
{
    return static_cast<int>(std::trunc(readNumber(platform::getPrivateProfileString(kPaperSection, key, "", sysIniPath))));
}

bool saveWorkstationCustomPapers()
{
    bool ok = true;
    for (std::size_t i = 0; i < workstationCustomPapers.size(); ++i) {
        const CustomPaper& p = workstationCustomPapers[i];
        const std::string n = std::to_string(i + 1);
        // ok stands last so that a failure with one paper does not stop the attempt to write the
        // next ones, yet still makes the whole save fail.
        ok = platform::writePrivateProfileString(kPaperSection, "名称" + n, p.name, sysIniPath) &&
             platform::writePrivateProfileString(kPaperSection, "宽" + n, std::to_string(p.width), sysIniPath) &&
             platform::writePrivateProfileString(kPaperSection, "高" + n, std::to_string(p.height), sysIniPath) && ok;
    }
    // The count is what limits reading: higher numbered keys left by a longer list are not looked
    // at.
    return platform::writePrivateProfileString(kPaperSection, "数量", std::to_string(workstationCustomPapers.size()), sysIniPath) && ok;
}

}  // namespace

void loadWorkstationCustomPapers()
{
    workstationCustomPapers.clear();
    const int count = iniNumber("数量");
    // The second bound keeps a wildly large count in the file from running the loop on.
    for (int i = 1; i <= count && i <= 999; ++i) {
        const std::string n = std::to_string(i);
        CustomPaper p{platform::getPrivateProfileString(kPaperSection, "名称" + n, "", sysIniPath), iniNumber("宽" + n), iniNumber("高" + n)};
        // Incomplete entries are passed over, and the rest close up; the next save numbers them
        // afresh.
        if (!platform::trimBlanks(p.name).empty() && p.width > 0 && p.height > 0) workstationCustomPapers.push_back(std::move(p));
    }
}

int registerSpoolerForm(const std::string& name, int width, int height)
{
    if (platform::trimBlanks(name).empty() || width <= 0 || height <= 0) return 0;
    // Copied before any change, so that a failed write can be undone.
    const std::vector<CustomPaper> before = workstationCustomPapers;
    // Millimetres come in and tenths are kept: 210 becomes 2100.
    const CustomPaper paper{name, width * 10, height * 10};
    auto same = std::find_if(workstationCustomPapers.begin(), workstationCustomPapers.end(),
                             [&](const CustomPaper& p) { return p.name == name; });
    // Replacing in place keeps the paper's position, and with it the codes paperList derives from
    // positions; a new paper goes last for the same reason.
    if (same != workstationCustomPapers.end())
        *same = paper;
    else
        workstationCustomPapers.push_back(paper);
    // Kept for the next start too; a paper that could not be written is not offered at all.
    if (!saveWorkstationCustomPapers()) {
        // The failed save may have written some keys already, so the old list is written over
        // them; the answer is 0 whether or not that succeeds.
        workstationCustomPapers = before;
        saveWorkstationCustomPapers();
        return 0;
    }
    return 1;
}
