#include "shell/modulewindows.h"

#include "common/modules/windowregistry.h"
#include "documents/documentwindows.h"
#include "masterdata/masterdatawindows.h"
#include "shell/aboutform.h"
#include "shell/noticeform.h"

void registerModuleWindows()
{
    registerDocumentWindows();
    registerMasterDataWindows();
    registerWindow("AboutForm", [](const WindowRequest&) { return std::make_unique<AboutForm>(); });
    registerWindow("NoticePopupForm", [](const WindowRequest&) { return std::make_unique<NoticePopupForm>(); });
}
