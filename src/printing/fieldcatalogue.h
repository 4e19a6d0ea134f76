#pragma once
// The print field catalogue of the template designer: per document kind, the header fields, the
// body (line) fields and the information placeholders a cell may be given.
#include <string>
#include <vector>

namespace forms {
class ListView;
}

struct PrintField {
    std::string caption;
    std::string reference;  // "wxsj.KHXM"; empty for an information item
    bool operator==(const PrintField&) const = default;
};

struct PrintFieldCatalogue {
    std::vector<PrintField> header, body, info;
};

// The catalogue of a kind (the text of its klb ID). A kind without a row shows "无此类单据" and
// gives three empty lists.
PrintFieldCatalogue printFieldCatalogue(const std::string& kind);

// Fills the designer's three lists (caption in column 0, reference in column 1) for
// currentPrintTemplateKind, and answers what it filled in.
PrintFieldCatalogue buildPrintFieldCatalogue(forms::ListView& header, forms::ListView& body, forms::ListView& info);
