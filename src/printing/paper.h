#pragma once
// The papers a template prints on: the paper codes of the print settings and the page sizes and
// layouts they stand for.
#include <QPageLayout>
#include <QPageSize>

#include <string>
#include <vector>

namespace platform {
struct PrintInf;
}

struct PaperEntry {
    std::string name;  // GBK
    int code = 0;
    QPageSize size;
};

// A paper size of the workstation's own (name GBK, lengths in tenths of a millimetre).
struct CustomPaper {
    std::string name;
    int width = 0, height = 0;
};
// The custom papers the workstation has added; they follow the printer's papers in the list.
extern std::vector<CustomPaper> workstationCustomPapers;

// The sixteen standard papers, codes 1 to 16, under their own names.
const std::vector<PaperEntry>& standardPapers();
// The default printer's papers in its order (none: the sixteen), a standard size under its standard
// name and code, any other coded 999 + its position; then the custom papers, coded on likewise.
std::vector<PaperEntry> paperList();
// The page size of the print settings: its paper code, the custom size for -1 (when it has one);
// A4 for 0 and for codes the list does not hold.
QPageSize pageSizeOf(const platform::PrintInf& inf);
// Size, orientation and margins of the print settings.
QPageLayout pageLayoutOf(const platform::PrintInf& inf);
// The printable width and height of the print settings in tenths of a millimetre.
int printableWidth(const platform::PrintInf& inf);
int printableHeight(const platform::PrintInf& inf);
