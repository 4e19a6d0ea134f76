// Reading legacy .xls workbooks (BIFF in an OLE2 compound file), the files shops kept from the
// program's earlier exports and from older spreadsheet programs.
#include <freexl.h>

#include "platform/codepage.h"
#include "platform/inputbound.h"
#include "platform/workbook/sources.h"

namespace platform::workbook {
namespace {


// Keeps one FreeXL handle open from load() until destruction. readSheet() selects the active
// worksheet on that handle, so each read changes state shared with the others.
class XlsSource : public WorkbookReader::Source {
public:
    ~XlsSource() override
    {
        if (handle_) freexl_close(handle_);
    }

    bool load(const std::string& nativePath, std::string& error)
    {
        // The library gives every cell a sheet states its slot as it opens the file: a small file
        // stating 65536 rows of 256 columns in each sheet would take gigabytes.
        std::string bytes;
        // Must come before freexl_open, which is what allocates the slots. A file that could not
        // be read here is not refused yet: freexl_open meets it next and its failure gives the
        // message.
        if (readNativeFileWithin(nativePath, kWorkbookFileBound, bytes) == BoundedRead::Done &&
            !withinBound(statedXlsCells(bytes), kWorkbookCellsBound)) {
            error = tooLargeMessage(kWorkbookCellsBound);
            return false;
        }
        if (freexl_open(nativePath.c_str(), &handle_) != FREEXL_OK) {
            // A failed open may still leave a handle. It is closed and cleared here so that the
            // destructor does not close it again.
            if (handle_) freexl_close(handle_);
            handle_ = nullptr;
            error = "EXCEL文件已损坏、已加密或格式太旧，无法读取";
            return false;
        }
        unsigned int count = 0;
        freexl_get_info(handle_, FREEXL_BIFF_SHEET_COUNT, &count);
        for (unsigned int i = 0; i < count; ++i) {
            const char* name = nullptr;
            freexl_get_worksheet_name(handle_, static_cast<unsigned short>(i), &name);
            // A sheet without a name still gets an entry, because a position in names_ is also the
            // library's worksheet index.
            names_.push_back(utf8ToGbk(name ? name : ""));
        }
        return true;
    }

    std::vector<std::string> sheetNames() override { return names_; }

    // The index must be one of sheetNames(); it is not checked here. Dimensions and cell values
    // refer to the active worksheet, so the selection has to come first.
    bool readSheet(int index, SheetText& out, std::string& error) override
    {
        unsigned int rows = 0;
        unsigned short cols = 0;
        if (freexl_select_active_worksheet(handle_, static_cast<unsigned short>(index)) != FREEXL_OK ||
            freexl_worksheet_dimensions(handle_, &rows, &cols) != FREEXL_OK) {
            error = "无法读取工作表：" + names_[index];
            return false;
        }
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < cols; ++c) {
                FreeXL_CellValue cell;
                // A cell the library cannot deliver is left out and the rest of the sheet is still
                // read.
                if (freexl_get_cell_value(handle_, r, c, &cell) != FREEXL_OK) continue;
                std::string text, outside;
                // FreeXL hands dates and times over as text already, so they share the branch of
                // the strings. Types not listed, such as empty cells, go on with an empty text.
                switch (cell.type) {
                case FREEXL_CELL_INT: text = std::to_string(cell.value.int_value); break;
                case FREEXL_CELL_DOUBLE: text = numberText(cell.value.double_value); break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME: text = utf8ToGbk(cell.value.text_value ? cell.value.text_value : "", outside); break;
                default: break;
                }
                // Stops at the first cell past the bound; the cells put before it remain in out.
                if (!putCell(out, static_cast<int>(r), c, std::move(text), std::move(outside))) {
                    error = tooLargeMessage(kWorkbookCellsBound) + "：" + names_[index];
                    return false;
                }
            }
        }
        return true;
    }

private:
    const void* handle_ = nullptr;
    std::vector<std::string> names_;
};

}  // namespace

// Null with error set when load() fails; the source's destructor then finds no open handle.
std::unique_ptr<WorkbookReader::Source> openXls(const std::string& nativePath, std::string& error)
{
    auto source = std::make_unique<XlsSource>();
    if (!source->load(nativePath, error)) return nullptr;
    return source;
}

}  // namespace platform::workbook
