/*
 * Ties 22 fixed captions, numeric codes and field keys together in one constant table, and finds
 * an entry by scanning it for a field key.
 */
#include "common/dictionarycategories.h"

const std::array<DictionaryCategory, 22> dictionaryCategories{{
    {"客户类型", 2010, "DJ"},
    {"信息来源", 2015, "XXLY"},
    {"其它费用", 2030, "QTFY"},
    {"单据类型", 2020, "DJLX"},
    {"服务类型", 3045, "FWLX"},
    {"机器外观", 2075, "JQWG"},
    {"故障出现情况", 3010, "GZCXQK"},
    {"交付方式", 2025, "JFFS"},
    {"附件信息", 2035, "FJ"},
    {"区域信息", 2040, "QY"},
    {"购买商店", 2045, "GMSD"},
    {"支付方式", 3040, "JSFS"},
    {"维修自定义1", 3046, "ZDY1"},
    {"维修自定义2", 3047, "ZDY2"},
    {"维修自定义3", 3048, "ZDY3"},
    {"物品单位", 2050, "JLDW"},
    {"部门设置", 2055, "BMMC"},
    {"职务设置", 2060, "ZW"},
    {"返修类别", 3020, "FXLB"},
    {"投述类别", 3030, "TSLB"},
    {"客户联系分类", 3070, "KHLXK"},
    {"货运方式", 3080, "SFH"},
}};

// The comparison is exact, letter case included: "DJ" finds code 2010, "dj" finds nothing. The
// pointer leads into the constant table.
const DictionaryCategory* findDictionaryCategory(std::string_view fieldKey)
{
    for (const DictionaryCategory& category : dictionaryCategories)
        if (category.fieldKey == fieldKey) return &category;
    return nullptr;
}
