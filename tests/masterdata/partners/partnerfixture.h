#pragma once
// The partner windows on their own copy of the blank database: categories 3 (客户) and 12 (厂家)
// under the root, 7 (维修站) under 3, and a second connection that reads what the program stored.
#include "data/tables/freshdb.h"
#include "forms/qtapp.h"
#include "support/operatorinput.h"

#include "common/modules/windowinputs.h"
#include "common/session.h"
#include "data/rights.h"
#include "data/systemsettings.h"
#include "masterdata/masterdatawindows.h"
#include "platform/dialogs.h"

#include <QApplication>
#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <vector>
#include "support/testsupport.h"

class PartnerTest : public FreshDbTest {
protected:
    void SetUp() override
    {
        FreshDbTest::SetUp();
        registerMasterDataWindows();
        listPageSize = 100;
        currentStoreId.clear();
        sysIniPath = dir.gbkPath() + "\\sys.ini";
        RecordRow admin;
        admin.setId(1);
        currentOperatorRow = admin;
        partnerEditId.clear();
        partnerEditCategoryId = -1;
        partnerEditRecord.clear();
        partnerEditSaved = 0;
        newPartnerIsManufacturer = 0;
        run("insert into khlbsj (ID, MC, XMBH, FXMBH, PX) values (3, '客户', '3', '-1', '1'), (12, '厂家', '12', '-1', '2'),"
            "(7, '维修站', '7', '3', '1')");
    }

    // A partner row; answers its ID.
    std::string partner(const std::string& id, const std::string& bh, const std::string& mc, const std::string& lbbm,
                        const std::string& extra = std::string())
    {
        run("insert into khsj (ID, BH, MC, LBBM, KFBZ, CJBZ, WLBZ, XS, XT, YE) values (" + id + ", '" + bh + "', '" + mc +
            "', '" + lbbm + "', '真', '假', '假', '假', '假', 0)");
        if (!extra.empty()) run("update khsj set " + extra + " where ID = " + id);
        return id;
    }

    // The expected names in the order the lists are compared in.
    static std::vector<std::string> sortedNames(std::vector<std::string> names)
    {
        std::sort(names.begin(), names.end());
        return names;
    }

    static std::string renderingPath(const std::string& name)
    {
        return testsupport::renderingPath("masterdata", name);
    }
    std::vector<std::string> messages() const
    {
        std::vector<std::string> out;
        for (const auto& m : platform::shownMessages()) out.push_back(m.text);
        return out;
    }
};
