#pragma once
// The look that the finance document windows share: the audit stamp and the saving notice.
#include "platform/forms/picture.h"

namespace forms {
class TransLabel;
}

// The picture of the audit stamp: a red oval reading 审核, 73 x 31 pixels.
forms::Picture financeAuditStamp();

// The full-window notice "数据正在保存，请稍候......", hidden until a save shows it.
void setupSavingNotice(forms::TransLabel& notice);
