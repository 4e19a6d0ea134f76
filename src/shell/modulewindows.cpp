#include "shell/modulewindows.h"

#include "documents/documentwindows.h"
#include "masterdata/masterdatawindows.h"

void registerModuleWindows()
{
    registerDocumentWindows();
    registerMasterDataWindows();
}
