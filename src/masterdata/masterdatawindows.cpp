/*
 * Fills the window registry with a factory for each master-data form, under a name spelled like
 * its class. Registering creates no window; a form is built when its factory is called. Windows
 * are opened by this name as text, so renaming one here also means changing the places that open
 * it.
 */
#include "masterdata/masterdatawindows.h"

#include "common/modules/windowregistry.h"
#include "masterdata/appliancecatalogueform.h"
#include "masterdata/catalogueeditors.h"
#include "masterdata/datadictionaryform.h"
#include "masterdata/regiontreeform.h"
#include "masterdata/repairitemforms.h"
#include "masterdata/serviceitemforms.h"
#include "masterdata/storeforms.h"
#include "masterdata/partners/manufacturerlistform.h"
#include "masterdata/partners/partnereditform.h"
#include "masterdata/partners/partnerlistform.h"

namespace {

// The factory ignores the WindowRequest and default-constructs W, so W needs a constructor without
// arguments. Each call makes a new form and hands its ownership to the caller.
template <class W>
void registerForm(const char* name)
{
    registerWindow(name, [](const WindowRequest&) { return std::make_unique<W>(); });
}

}  // namespace

void registerMasterDataWindows()
{
    registerForm<ApplianceCatalogueForm>("ApplianceCatalogueForm");
    registerForm<BrandEditForm>("BrandEditForm");
    registerForm<ApplianceCategoryEditForm>("ApplianceCategoryEditForm");
    registerForm<ModelEditForm>("ModelEditForm");
    registerForm<RepairItemListForm>("RepairItemListForm");
    registerForm<RepairItemEditForm>("RepairItemEditForm");
    registerForm<DataDictionaryForm>("DataDictionaryForm");
    registerForm<StoreListForm>("StoreListForm");
    registerForm<StoreEditForm>("StoreEditForm");
    registerForm<RegionTreeForm>("RegionTreeForm");
    registerForm<ServiceItemListForm>("ServiceItemListForm");
    registerForm<ServiceItemEditForm>("ServiceItemEditForm");
    registerForm<PartnerEditForm>("PartnerEditForm");
    registerForm<PartnerListForm>("PartnerListForm");
    registerForm<ManufacturerListForm>("ManufacturerListForm");
}
