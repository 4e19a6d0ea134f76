#pragma once
// The About window: program name, version and build, update date and the open database's version.
#include "platform/forms/controls.h"
#include "platform/forms/drawpanel.h"
#include "platform/forms/window.h"

class AboutForm : public forms::Window {
public:
    AboutForm();

    forms::DrawPanel& 画板1;
    forms::Label& 标签标题;
    forms::Label& 标签名称;
    forms::Label& 标签版本;
    forms::Label& 标签更新日期;
    forms::Label& 标签数据版本;
    forms::Label& 标签版权;
    forms::Button& 按钮确定;

    void onAboutFormCreated();
};

// The text of 标签数据版本 for the database open now; the design caption "[数据库]" without row 1.
std::string aboutDatabaseVersionText();
