#pragma once
// The batch print of work orders: every ticked order gets its own filled copy of one template, laid
// one after another into one print grid for the preview; and the designer on that template. The
// inputs are batchPrintTemplateId and batchPrintOrderIds (common/modules/windowinputs.h).
#include <string>
#include <vector>

#include "platform/datasrc.h"

// The copies of the template, each filled with its order, one after another, in runs that each fit
// the print grid's rows (a copy is never split); every run has the template's columns and print
// settings (one run of one empty row without orders).
std::vector<platform::DataSrc> assembleBatchPrint(const platform::DataSrc& templateGrid, const std::string& templateId,
                                                  const std::vector<std::string>& orderIds, int bodyRow, const std::string& kind);

void batchPrintOrders();
void designBatchPrintTemplate();
