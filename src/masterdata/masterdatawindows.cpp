#include "masterdata/masterdatawindows.h"

#include "common/modules/windowregistry.h"

void registerMasterDataWindows()
{
}
