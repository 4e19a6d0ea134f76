#include "workorders/documentpictures.h"

#include "data/mastertables.h"
#include "data/sqltext.h"
#include "data/tablepatterns.h"
#include "platform/forms/app.h"
#include "platform/forms/lists.h"

void listDocumentPictures(forms::ListView& list, forms::DrawPanel& /*canvas*/, const std::string& ownerId, int kind)
{
    forms::showWaitCursor();
    RecordList pictures;
    if (isAboveZero(ownerId))
        pictures = masterTables.listPictures(" where DJID = " + quoteSql(ownerId) + " and TYPE =" +
                                             quoteSql(std::to_string(kind)));
    list.clear();
    for (const RecordRow& picture : pictures) list.addItem(picture.get("MC"), static_cast<int>(picture.getId()));
    list.addItem("新增", kAddPictureItem);
    forms::restoreCursor();
}
