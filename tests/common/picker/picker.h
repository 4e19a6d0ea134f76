/*
 * Opens a picker form against a fresh database and drives its grid, header and search box through
 * the Qt widgets underneath. SetUp resets the globals through which an opener and the picker
 * exchange filter, presets and results, since they outlive a single test. A test sets those it
 * needs, calls open, acts through the static helpers, then reads the grid or the globals. Grid
 * rows count the caption line as row 0, so data starts at row 1. The input helpers pump events
 * before returning, so their effects can be checked at once.
 */
#pragma once
// The picker on its own copy of the blank database, with a sys.ini of its own, the picker's globals
// cleared, and real mouse and key events for the grid.
#include "data/tables/freshdb.h"
#include "forms/qtapp.h"
#include "support/operatorinput.h"

#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "common/picker/pickerform.h"
#include "common/session.h"
#include "platform/forms/app.h"
#include "platform/forms/qtbridge.h"
#include "platform/ini.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableView>

#include <memory>
#include <string>
#include <vector>

class PickerTest : public FreshDbTest {
protected:
    void SetUp() override
    {
        FreshDbTest::SetUp();
        sysIniPath = dir.gbkPath() + "\\sys.ini";
        currentStoreId.clear();
        currentOperatorRow.clear();
        currentOperatorRow.set("ID", "1");
        pickerFilter.clear();
        pickerExtraColumn.clear();
        pickerPresetIds.clear();
        pickerResultIds.clear();
        pickerResultNames.clear();
        // From 0 the first header click sorts descending and leaves 1 here; the value carries over
        // to the next picker opened.
        pickerSortAscending = 0;
    }
    void TearDown() override
    {
        // Factories registered by a test may capture the fixture or its locals, so they are
        // replaced by empty ones before the fixture goes away.
        for (const char* name : {"PartEditForm", "PartnerEditForm", "ServiceItemEditForm", "SubjectEditForm", "StaffEditForm",
                                 "RegionTreeForm"})
            registerWindow(name, {});
        forms::pumpEvents();
        FreshDbTest::TearDown();
    }

    // Loads the picker as its modal opening does, without waiting for it to close.
    std::unique_ptr<PickerForm> open(const std::string& mode)
    {
        auto form = std::make_unique<PickerForm>(mode);
        form->load();
        // Focus changes reach the search box only in an active window, and its hint handling
        // depends on them.
        QApplication::setActiveWindow(form->widget());
        forms::pumpEvents();
        return form;
    }

    // The texts of a column over the data rows.
    static std::vector<std::string> column(const PickerForm& form, int c)
    {
        std::vector<std::string> out;
        for (int r = 1; r < form.grid.rowCount(); ++r) out.push_back(form.grid.cellText(r, c));
        return out;
    }
    static std::vector<std::string> captions(const PickerForm& form)
    {
        std::vector<std::string> out;
        for (int c = 0; c < form.grid.colCount(); ++c) out.push_back(form.grid.cellText(0, c));
        return out;
    }
    static std::vector<int> widths(const PickerForm& form)
    {
        std::vector<int> out;
        for (int c = 0; c < form.grid.colCount(); ++c) out.push_back(form.grid.columnWidth(c));
        return out;
    }
    static std::vector<std::string> row(const PickerForm& form, int r)
    {
        std::vector<std::string> out;
        for (int c = 0; c < form.grid.colCount(); ++c) out.push_back(form.grid.cellText(r, c));
        return out;
    }
    static int rowOf(const PickerForm& form, const std::string& code)
    {
        // The first match wins. The -1 for an unknown code is no usable row for the click helpers.
        for (int r = 1; r < form.grid.rowCount(); ++r)
            if (form.grid.cellText(r, 1) == code) return r;
        return -1;
    }

    static QTableView* view(const PickerForm& form) { return static_cast<QTableView*>(form.grid.widget()); }
    static QRect cellRect(const PickerForm& form, int r, int c)
    {
        // The Qt model has no caption row: grid row 1 is model row 0. The rectangle is in viewport
        // coordinates.
        return view(form)->visualRect(view(form)->model()->index(r - 1, c));
    }
    // A click on the tick box of a data row.
    static void tick(const PickerForm& form, int r)
    {
        // Scrolling comes first because the cell's rectangle depends on the scroll position.
        view(form)->scrollTo(view(form)->model()->index(r - 1, 0));
        const QRect cell = cellRect(form, r, 0);
        QTest::mouseClick(view(form)->viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 10, cell.center().y()));
        forms::pumpEvents();
    }
    static void doubleClickRow(const PickerForm& form, int r)
    {
        // Column 2 keeps the clicks off the tick box in column 0.
        view(form)->scrollTo(view(form)->model()->index(r - 1, 2));
        const QPoint at = cellRect(form, r, 2).center();
        QTest::mouseClick(view(form)->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view(form)->viewport(), Qt::LeftButton, {}, at);
        forms::pumpEvents();
    }
    static void clickHeader(const PickerForm& form, int c)
    {
        QHeaderView* header = view(form)->horizontalHeader();
        const int x = header->sectionViewportPosition(c) + header->sectionSize(c) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
        forms::pumpEvents();
    }
    static void typeSearch(const PickerForm& form, const std::string& text)
    {
        // Focus must arrive before the typing, as it empties the hint. With an empty text only
        // Enter is sent, which searches by what the box already holds.
        form.searchBox.widget()->setFocus();
        forms::pumpEvents();
        for (QChar c : forms::toQ(text))
            QTest::sendKeyEvent(QTest::Click, testsupport::windowOf(form.searchBox.widget()), Qt::Key_unknown, QString(c),
                                Qt::NoModifier);
        testsupport::key(form.searchBox.widget(), Qt::Key_Return);
        forms::pumpEvents();
    }

    std::string ini(const std::string& key)
    {
        // The default tells a key that was never written from one holding an index such as "0".
        return platform::getPrivateProfileString("选择", key, "<none>", sysIniPath);
    }
};
