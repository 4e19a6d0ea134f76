#include "documents/genericdocumentstate.h"

#include "platform/forms/superbtn.h"

RecordRow currentDocumentKind;
std::string currentDocumentKindId;
std::string documentLayout;
DocumentKindRules documentKindRules;
std::string documentBrowseFilter;
RecordList documentPrintTemplates;
std::vector<forms::ControlRef<forms::SuperBtn>> documentToolbarButtons;
FieldPanel documentFieldPanel;
RecordList documentGridColumns;
GenericDocumentForm* currentDocumentWindow = nullptr;
RecordRow currentDocumentHeader;
RecordRow loadedDocumentHeader;
RecordList documentLineList;
std::string documentAuditState;
std::string documentPrefill;
std::vector<std::string> documentRowSourceLineIds;
SourceMarks documentSourceMarks;

void resetGenericDocumentState()
{
    currentDocumentKind.clear();
    currentDocumentKindId.clear();
    documentLayout.clear();
    documentKindRules = DocumentKindRules();
    documentBrowseFilter.clear();
    documentPrintTemplates.clear();
    documentToolbarButtons.clear();
    documentFieldPanel = FieldPanel();
    documentGridColumns.clear();
    currentDocumentWindow = nullptr;
    currentDocumentHeader.clear();
    loadedDocumentHeader.clear();
    documentLineList.clear();
    documentAuditState.clear();
    documentPrefill.clear();
    documentRowSourceLineIds.clear();
    documentSourceMarks = nullptr;
}
