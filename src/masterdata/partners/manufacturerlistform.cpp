/*
 * Shows a paged, searchable list of manufacturers and opens the partner editor in its manufacturer
 * mode. A search builds a statement from the search box and the retired tick, stores it in the
 * page query and shows a page; the page links then reuse that query without reading the boxes
 * again. Toolbar buttons and double clicks share one handler, which passes its choices to the
 * editor through globals set just before the window opens. The editor reports a saved record back
 * through the free function at the end, which finds the list by its static pointer.
 */
#include "masterdata/partners/manufacturerlistform.h"

#include "common/layouts/gridcolumnlayout.h"
#include "common/listwindow/listedrecord.h"
#include "common/listwindow/listwindow.h"
#include "common/listwindow/storefilter.h"
#include "common/modules/windowinputs.h"
#include "common/modules/windowregistry.h"
#include "common/pagerbar.h"
#include "data/systemsettings.h"
#include "data/tablepatterns.h"
#include "masterdata/partners/partnereditform.h"
#include "masterdata/partners/partnerlistform.h"
#include "masterdata/partners/partnerrules.h"

ManufacturerListForm* ManufacturerListForm::open = nullptr;

ManufacturerListForm::ManufacturerListForm()
    : forms::Window("ManufacturerListForm", 900, 600, "厂家商家"),
      toolbar(add<forms::ToolBar>("工具条1", 0, 0, 900, 30)),
      searchPanel(add<forms::ShapeBox>("外形框搜索底", 0, 30, 900, 32)),
      searchLabel(add<forms::Label>("标签搜索", 6, 8, 44, 20)),
      searchBox(add<forms::EditBox>("编辑框查找", 50, 5, 200, 22)),
      retiredBox(add<forms::CheckBox>("选择框_停用", 260, 5, 130, 22)),
      searchButton(add<forms::SuperBtn>("厂商查找", 396, 4, 60, 24)),
      grid(add<forms::EGrid>("高级表格1", 0, 62, 900, 480)),
      pagerBar(add<forms::SimpleHtml>("简单超文本框1", 0, 538, 900, listwindow::kPagerHeight)),
      openMark(this)
{
    // The layout moves only the panel, so these controls keep their offsets inside it.
    for (forms::Control* c : std::initializer_list<forms::Control*>{&searchLabel, &searchBox, &retiredBox, &searchButton})
        c->placeIn(searchPanel);
    searchPanel.setBackColour(0xF0F0F0);
    searchLabel.setText("搜索：");
    retiredBox.setCaption("包含已停用状态");
    searchButton.setCaption("查找");
    listwindow::addListToolbarButtons(toolbar);
    grid.setEditable(false);

    on(forms::ev::Created, [this](const forms::Event&) { initManufacturerListForm(); return 0; });
    on(forms::ev::Resized, [this](const forms::Event&) { layoutManufacturerListForm(); return 0; });
    searchButton.on(forms::ev::Clicked, [this](const forms::Event&) { searchManufacturers(); return 0; });
    toolbar.on(forms::ev::ButtonClicked, [this](const forms::Event& e) { handleManufacturerListToolbar(e.a); return 0; });
    grid.on(forms::ev::DoubleClick, [this](const forms::Event&) {
        handleManufacturerListToolbar(listwindow::kEditButton);
        return 0;
    });
    // Every page of a search is reachable, as in the partner list.
    listwindow::bindPageLinks(pagerBar, [this](int page) { fillManufacturerList(page); });
}

void ManufacturerListForm::initManufacturerListForm()
{
    // The columns have to be known before the first search, because filling a page maps records to
    // the grid through them.
    manufacturerListColumns = applyPartnerColumns(grid);
    layoutManufacturerListForm();
    searchManufacturers();
}

void ManufacturerListForm::searchManufacturers()
{
    // The boxes are read here and not when a page is turned, so text typed after a search has no
    // effect until the next search.
    listwindow::runListQuery(manufacturerListPageQuery,
                             manufacturerSearchStatement(searchBox.text(), retiredBox.checked(), partnersHeldToOwnStore(), currentStoreId),
                             listPageSize,
                             [this](int page) { fillManufacturerList(page); });
}

void ManufacturerListForm::fillManufacturerList(int page)
{
    listwindow::fillFittedPage(nullptr, grid, pagerBar, manufacturerListPageQuery, page, manufacturerListColumns,
                               [this] { layoutManufacturerListForm(); });
}

void ManufacturerListForm::handleManufacturerListToolbar(int index)
{
    // The flag is set again for each opening because the editor puts it back to 0 when it is
    // destroyed. Category -1 means that no category is preselected. An empty id opens the editor
    // for a new record.
    const auto edit = [this](const std::string& id) {
        partnerEditId = id;
        newPartnerIsManufacturer = 1;
        partnerEditCategoryId = -1;
        openWindow("PartnerEditForm", {WindowPlacement::Modal, this, std::string()});
    };
    // Evaluated at each call, so it describes the row that is current at that moment.
    const auto listed = [this] { return currentListedRecord(grid, manufacturerListColumns, "khsj", "往来单位", "MC"); };
    const auto recount = [this] { listwindow::recountPagerBar(pagerBar, manufacturerListPageQuery, grid); };
    listwindow::runListButton(grid, index,
                              {[edit] { edit(std::string()); },
                               [this, edit, listed, recount] {
                                   editListedRecord(listed(), [this, edit] { edit(listwindow::currentIdText(grid)); }, [this, listed, recount] {
                                       dropGoneRow(grid, listed());
                                       recount();
                                   });
                               },
                               [this, listed](const std::string& id) {
                                   // The row is captured before the question is asked: its name
                                   // goes into the question, and the same row is needed afterwards
                                   // if the deletion is refused.
                                   const ListedRecord row = listed();
                                   Refusal refusal = Refusal::None;
                                   if (deletePartnerAsked(id, row.name, &refusal)) return true;
                                   // Changed elsewhere: the page as stored.
                                   if (refusal == Refusal::Changed) fillManufacturerList(manufacturerListPageQuery.getPage());
                                   else dropGoneRow(grid, row);
                                   return false;
                               },
                               recount});
}

void ManufacturerListForm::layoutManufacturerListForm()
{
    // The panel hangs below the toolbar, and the grid and pager share what is left. At a client
    // height of 600, the toolbar's 30 and the panel's 32 leave 538, from which the pager's height
    // is taken to get the grid's.
    searchPanel.move(0, toolbar.top() + toolbar.height(), clientWidth(), searchPanel.height());
    listwindow::placeGridAndPager(grid, pagerBar, 0, searchPanel.top() + searchPanel.height(), clientWidth(),
                                  clientHeight() - toolbar.height() - searchPanel.height() - pagerBar.height());
}

void refreshManufacturerListRow(const std::string& editId, const RecordRow& record)
{
    // The partner editor calls this after a successful save whichever list opened it, so a closed
    // manufacturer list is a normal case. An id that does not read as a number above zero marks
    // the record as new.
    if (!ManufacturerListForm::open) return;
    listwindow::showSavedRecord(ManufacturerListForm::open->grid, ManufacturerListForm::open->manufacturerListColumns, record,
                                readNumber(editId) <= 0);
}
