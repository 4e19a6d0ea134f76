#pragma once
// The inputs of module windows: set by the opener just before it opens the window through the
// registry, read by the window when it is created (and, for results, by the opener after a modal
// window has closed). They live here, below every subsystem, so that an opener need not know the
// subsystem of the window it opens. Window thread only.
#include <string>

// Editors: the ID of the row to edit; the empty text opens a new record.
extern std::string partEditId;
extern std::string partnerEditId;
extern std::string serviceItemEditId;
extern std::string subjectEditId;
extern std::string staffEditId;
// 1: the partner editor makes a manufacturer, 0 a customer.
extern int newPartnerIsManufacturer;
// Minus the ID of the parent kjkm row of a new subject.
extern std::string subjectEditParent;

// The region path RegionTreeForm returns; empty when nothing was chosen.
extern std::string regionPickerResult;

// The tab ApplianceCatalogueForm opens on: 1 brands, 2 categories, 3 models.
extern int applianceCatalogueTab;

// GenericDocumentForm: the klb ID of the kind, and the document's ID (empty for a new one).
extern std::string documentKindId;
extern std::string documentId;
