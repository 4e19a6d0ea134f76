/*
 * Shows program and database version in two steps: the constructor lays out the controls with
 * their fixed texts, and the Created handler fills in the build constants and queries the
 * database. Building the window object therefore reads nothing.
 */
#include "shell/aboutform.h"

#include "common/programversion.h"
#include "data/documenttables.h"

namespace {
constexpr const char* kNoDatabaseCaption = "[数据库]";
}

std::string aboutDatabaseVersionText()
{
    // An ID above 0 is the sign that the row was found; XTBB "5" with Build "12" then reads
    // "数据库版本：5.12".
    RecordRow row = documentTables.queryRow(" select ID,XTM,XTBB,Build from xt where ID = '1'");
    if (row.getId() > 0) return "数据库版本：" + row.get("XTBB") + "." + row.get("Build");
    return kNoDatabaseCaption;
}

AboutForm::AboutForm()
    : forms::Window("AboutForm", 406, 258, "关于Korvel 5"),
      画板1(add<forms::DrawPanel>("画板1", 0, 0, 400, 64)),
      标签标题(add<forms::Label>("标签标题", 16, 14, 370, 36)),
      标签名称(add<forms::Label>("标签名称", 24, 80, 360, 20)),
      标签版本(add<forms::Label>("标签版本", 24, 106, 360, 20)),
      标签更新日期(add<forms::Label>("标签更新日期", 24, 132, 360, 20)),
      标签数据版本(add<forms::Label>("标签数据版本", 24, 158, 360, 20)),
      标签版权(add<forms::Label>("标签版权", 24, 196, 240, 20)),
      按钮确定(add<forms::Button>("按钮确定", 306, 192, 80, 26))
{
    画板1.setPanelBackColour(0xCD7907);
    画板1.clear();
    标签标题.setText("Korvel 5");
    标签标题.setFont(std::string(), 26, true);
    标签标题.setTextColour(0xFFFFFF);
    // Repeats the panel's colour so that the title does not stand out as a block on it; change
    // both together.
    标签标题.setBackColour(0xCD7907);
    标签数据版本.setText(kNoDatabaseCaption);
    标签版权.setText("家电维修安装管理");
    标签版权.setTextColour(0x808080);
    按钮确定.setCaption("确定");
    按钮确定.on(forms::ev::Clicked, [this](const forms::Event&) {
        close();
        return 0;
    });
    on(forms::ev::Created, [this](const forms::Event&) {
        onAboutFormCreated();
        return 0;
    });
}

void AboutForm::onAboutFormCreated()
{
    标签版本.setText(std::string("软件版本:") + kProgramVersion + " Build " + kProgramBuild);
    标签名称.setText("软件名称:Korvel家电维修管理系统");
    标签更新日期.setText(std::string("更新日期:") + kProgramUpdateDate);
    标签数据版本.setText(aboutDatabaseVersionText());
}
