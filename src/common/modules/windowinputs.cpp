#include "common/modules/windowinputs.h"

std::string partEditId;
std::string partnerEditId;
std::string serviceItemEditId;
std::string subjectEditId;
std::string staffEditId;
int newPartnerIsManufacturer = 0;
std::string subjectEditParent;

std::string regionPickerResult;

int applianceCatalogueTab = 1;

std::string documentKindId;
std::string documentId;
