/*
 * Writes fixed captions onto labels the caller passes in, pairing fields with captions by
 * position.
 */
#include "workorders/orderpagelabels.h"

#include "platform/forms/controls.h"

void captionOrderPageLabels(std::initializer_list<forms::Label*> totals, std::initializer_list<forms::Label*> fields)
{
    for (forms::Label* total : totals) {
        total->setText("合计:");
        total->setAlignment(3);
    }
    const char* const captions[] = {"仓库:", "旧件仓库:", "发件时间:", "维修保修:", "交付方式:", "交付说明:"};
    int i = 0;
    // At most six fields fit the caption table.
    for (forms::Label* field : fields) field->setText(captions[i++]);
}
