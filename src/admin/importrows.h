#pragma once
// Bringing the rows of one worksheet into work orders or a master-data table: the targets the
// import wizard offers, each target's field catalogue with the pairing marks, and the importer
// that reads the sheet and writes every row in one batch, all rows or none.
#include <functional>
#include <string>
#include <vector>

// The targets in the order the wizard lists them.
struct ImportTarget {
    const char* table;
    const char* caption;
    const char* note;
};
const std::vector<ImportTarget>& importTargets();

// A field the sheet's columns can be paired with. Its width doubles as the pairing mark: -1 while
// a column is paired with it, 0 or more while it is free.
struct ImportField {
    std::string key;
    std::string caption;
    double width = 0;
};

// The fields of the chosen target in catalogue order; a field number counts from 1.
class ImportCatalogue {
public:
    int count() const { return static_cast<int>(fields_.size()); }
    bool isField(int number) const { return number >= 1 && number <= count(); }
    const ImportField& field(int number) const { return fields_[number - 1]; }
    // Free for pairing: the width is not below 0.
    bool offered(int number) const;
    void markPaired(int number);
    // Free again, with the width 80.
    void markFree(int number);
    void clear() { fields_.clear(); }
    void add(ImportField field) { fields_.push_back(std::move(field)); }

private:
    std::vector<ImportField> fields_;
};

// The target's catalogue: the work orders' search columns as laid out, the other tables' fields of
// the built-in catalogue, without the fields the importer fills itself. Only keys that can name a
// column (letters, digits and "_") are taken.
ImportCatalogue buildImportCatalogue(const std::string& table);

// A ticked item of the wizard's tree, in tree order: its root's caption ("" for a root) and its
// item data.
struct ImportTreeTick {
    std::string rootCaption;
    int value = 0;
};

// One ticked row of the pairing list: the sheet column (from 0), the paired field's key and its
// caption (named in the refusal of a bad value).
struct ImportColumn {
    int sheetColumn = 0;
    std::string key;
    std::string caption;
};

// What the wizard hands over when 导入 is pressed; read once, so that a box changed while the rows
// are read changes nothing.
struct ImportRequest {
    std::string table;
    std::string connectionText;
    std::string query;
    int headerRow = 1;
    std::vector<ImportColumn> columns;
    // The selected item of 组合框类别: position (-1 none), text and item data.
    int categoryPosition = -1;
    std::string categoryText;
    int categoryData = 0;
    // The selected position of 组合框单据分类 (work orders).
    int orderClass = -1;
    bool treeVisible = false;
    std::vector<ImportTreeTick> ticks;
};

enum class ImportOutcome {
    Written,
    Failed,      // a message has been shown
    NoCategory,  // goods or partners without a ticked category: the wizard points at its tree
};

// Called after every record read: position and the record count of the sheet.
using ImportProgress = std::function<void(int position, int maximum)>;

ImportOutcome importRows(const ImportRequest& request, const ImportProgress& progress = {});

// The code of the next imported row: the newest code's shape (read into the cache on the first
// call) with the number n + 1, or prefix + "-0001" when the table has no code yet.
std::string nextImportCode(const std::string& table, std::string& cache, long long n, const std::string& prefix);

// The ticked categories as LBBM holds them, the last ticked first: 00000005#00000012#.
std::string importCategoryCodes(const std::vector<int>& categories);

// A sheet with no row below the header that holds a value: said before anything is written.
inline constexpr const char* kImportNothingText = "导入文件中没有可导入的数据";

// The refusal of a sheet with bad values lists this many of them.
constexpr int kImportFaultsListed = 20;

// Whether a cell can go into a number column: a decimal number, blanks around it allowed; whole
// for an integer column.
bool isImportNumber(const std::string& text, bool whole);

// The sheet's column letters of a column counted from 0: A, B, … Z, AA.
std::string importColumnLetters(int column);

// The most rows one insert statement carries; a longer sheet takes several statements of one batch.
constexpr int kImportRowsPerStatement = 500;

// An import cut short (the program killed, the power gone) takes nothing: its rows go in one
// transaction, which the engine takes back. So that this is said, a note lies in the run folder while
// the rows are written (kImportNoteName); at the start, one no program holds is taken away and
// answered as the text to tell when its rows are not there, else "".
inline constexpr const char* kImportNoteName = "import.note";
std::string unfinishedImportText();
