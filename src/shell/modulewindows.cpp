#include "shell/modulewindows.h"

#include "masterdata/masterdatawindows.h"

void registerModuleWindows()
{
    registerMasterDataWindows();
}
