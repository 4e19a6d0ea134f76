/*
 * Fixed choice lists and text rules that work on plain values and a grid, so they can run without
 * a window. A picked field becomes a marker between percent signs, and the column search
 * recognises a field by the end of such a marker.
 */
#include "printing/templatedesignerrules.h"

#include "data/tablepatterns.h"
#include "platform/datasrc.h"

#include <cmath>
#include <string>
#include <vector>

const std::vector<std::string>& designerFontSizes()
{
    // Built on the first call and kept, so the returned reference stays valid. The order matters,
    // because fontSizeEntry returns positions in it.
    static const std::vector<std::string> sizes = {"16", "18", "20", "22", "24", "26", "28", "30", "32", "34", "36", "38",
                                                   "40", "42", "44", "46", "48", "50", "60", "72", "80", "90", "100", "110",
                                                   "120", "130", "140", "150", "160", "180", "200", "300", "400", "500", "700"};
    return sizes;
}

const std::vector<std::string>& designerZoomSteps()
{
    static const std::vector<std::string> steps = {"25%", "50%", "75%", "100%", "125%", "150%", "175%", "200%"};
    return steps;
}

int fontSizeEntry(int size)
{
    const std::vector<std::string>& sizes = designerFontSizes();
    for (std::size_t i = 0; i < sizes.size(); ++i)
        if (sizes[i] == std::to_string(size)) return static_cast<int>(i);
    return 0;
}

int zoomOfEntry(const std::string& text)
{
    // With an empty text, size() - 1 would wrap round, so it is answered first.
    if (text.empty()) return 0;
    return static_cast<int>(std::trunc(readNumber(text.substr(0, text.size() - 1))));
}

std::string pickedFieldText(const PrintField& field)
{
    std::string reference = field.reference;
    if (!reference.empty()) {
        if (const std::size_t at = reference.find("wxsj.YGID"); at != std::string::npos) reference.replace(at, 9, "ygsj.MC");
        reference = "_" + reference;
    }
    // Caption "A" with reference "wxsj.YGID" gives "%A_ygsj.MC%"; without a reference it gives
    // "%A%".
    return "%" + field.caption + reference + "%";
}

// The "%" after the reference keeps x.B from matching a cell that holds x.BC%.
int firstColumnWithField(const platform::DataSrc& grid, int row, const std::vector<PrintField>& fields)
{
    for (int col = 1; col <= grid.colCount(); ++col)
        for (const PrintField& field : fields)
            if (grid.text(row, col).find(field.reference + "%") != std::string::npos) return col;
    return 0;
}
