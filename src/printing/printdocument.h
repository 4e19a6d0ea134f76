#pragma once
// Printing one saved document through a print template of its kind: the template's choice, its
// layout loaded into a print grid, the filling and the print preview.
#include <string>

#include "platform/datasrc.h"

struct DocumentPrintRequest;
namespace forms {
class Window;
}

// The print file every print loads a template's grid file through: run folder\RePort\bb.frf.
std::string printFilePath();

// The template's layout into grid. BZ is written to filePath and loaded from there; when it does
// not load as our grid file (a template of an older database) and BBWB holds a template text, the
// grid is built from that text with its page settings. textFirst takes a non-empty BBWB first, as
// batch printing does. False, grid unchanged, when neither gives a grid.
bool loadTemplateLayout(const std::string& bz, const std::string& bbwb, const std::string& filePath,
                        platform::DataSrc& grid, bool textFirst = false);

// The grid of a template text with its page settings; false, grid unchanged, for an empty text or
// one that does not parse.
bool gridFromTemplateText(const std::string& text, platform::DataSrc& grid);

// Prints the document with the template: 1 when the preview opened, 0 when printing stopped
// before it (the operator has been told why).
int printWithTemplate(const std::string& templateId, const std::string& documentId, forms::Window* owner = nullptr);

// The template chosen in the request, else the one remembered under its key in sys.ini
// [打印选中项], else the first of its list; remembered again once it reached the preview.
void printCurrentDocument(const DocumentPrintRequest& request);
