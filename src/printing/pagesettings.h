#pragma once
// The page-settings literal ("{paper:'2',...,marginRight:'15mm'};"): built from the designer's page
// panel, read key by key, and applied to a grid's print settings.
#include <string>
#include <string_view>

namespace platform {
class DataSrc;
struct PrintInf;
}

// The value of a key: after its first occurrence (anywhere in the text, case-sensitive), bare up
// to the next separator or between double quotes; "" when the key does not occur or its value
// is not closed.
std::string readPageSettingValue(std::string_view text, std::string_view key);

// Applies the paper (when above 0), the orientation (1 landscape, anything else portrait) and the
// four margins ("12.5mm" -> 125 tenths; absent -> 0; negative -> unchanged) of a literal, or of a
// whole template text holding one, to the grid's print settings.
void pageSettingsText(std::string_view text, platform::DataSrc& grid);

// What the designer's page panel holds when its OK button is pressed.
struct PagePanelValues {
    std::string paperCode;  // item value of the selected paper entry
    std::string paperName, width, height;  // the custom paper boxes, as typed
    int orientation = -1;  // 0 portrait chosen, 1 landscape chosen, -1 neither
    std::string marginTop, marginLeft, marginBottom, marginRight;  // as typed
};

// The literal last built from the page panel; the designer's preview applies it.
extern std::string designerPageSettings;
// Builds the literal from the panel's values into designerPageSettings and answers it.
const std::string& applyPaperSettings(const PagePanelValues& panel);
