#pragma once
// Layout tests on a copy of the blank database: its sysinfo and klb rows are the shipped ones.
#include "data/sqltext.h"
#include "data/tables/freshdb.h"

#include <string>
#include <vector>

class LayoutDbTest : public FreshDbTest {
protected:
    void store(const std::string& key, const std::string& text)
    {
        run("insert into sysinfo (BH, MC, SZ, XS) values (" + quoteSql(key) + ", '', " + quoteSql(text) + ", '')");
    }
    std::vector<std::string> messages() const
    {
        std::vector<std::string> texts;
        for (const auto& m : platform::shownMessages()) texts.push_back(m.text);
        return texts;
    }
};
