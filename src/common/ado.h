#pragma once
// The connection and record set through which windows read the sheets of a workbook. No database
// provider for workbooks exists here and none is needed: a connection opens the workbook named after
// "data source=" in its connection text through the workbook layer, and a record set holds the rows
// of one sheet as text. As with the header-less workbook connection the windows always ask for
// (HDR=NO), the fields are named F1, F2, ... by column and the sheet's first row is the first record.
//
// Like the objects they stand in for, these never show a message and never throw: a refused
// operation gives the empty value, and callers judge success from the state they read back.
#include <memory>
#include <string>
#include <vector>

struct AdoConnectionObject;
struct AdoRecordsetObject;

class AdoRecordset;

class AdoConnection {
public:
    AdoConnection();  // createAdoConnection
    // Copies share the one connection object; destroying any copy closes it.
    AdoConnection(const AdoConnection& other) = default;
    AdoConnection& operator=(const AdoConnection& other) = default;
    AdoConnection(AdoConnection&& other) noexcept = default;
    AdoConnection& operator=(AdoConnection&& other) noexcept = default;
    ~AdoConnection();  // closeOnDestroy

    std::string getConnectionString() const;
    void setConnectionString(const std::string& text);
    // Opens the workbook of the connection text; true when the state is open (1). A provider other
    // than the workbook provider ("Microsoft.ACE.OLEDB..." or "Microsoft.Jet.OLEDB...") or a file that
    // is no readable workbook leaves the state 0.
    bool open();
    bool openFull(const std::string& connectionText, const std::string& user = std::string(),
                  const std::string& password = std::string(), int options = 0);
    int getState() const;
    // Why the workbook or its sheet could not be read last ("" when it could): a damaged file, one
    // past the reader's bounds.
    std::string lastError() const;
    void close();
    std::shared_ptr<AdoConnectionObject> getComObject() const { return connection_; }
    // Runs a query as AdoRecordset.open would; the result is open when the query could be read.
    // Statements that would change the workbook are not carried out (the result stays closed).
    AdoRecordset execute(const std::string& commandText, int options = -1);
    // Query type 20 (the tables): one record per worksheet with the fields TABLE_CATALOG,
    // TABLE_SCHEMA, TABLE_NAME and TABLE_TYPE ("TABLE"). Other types give a closed record set.
    AdoRecordset openSchema(int queryType);

private:
    std::shared_ptr<AdoConnectionObject> connection_;
};

class AdoRecordset {
public:
    AdoRecordset();  // createAdoRecordset
    AdoRecordset(const AdoRecordset& other) = default;
    AdoRecordset& operator=(const AdoRecordset& other) = default;
    AdoRecordset(AdoRecordset&& other) noexcept = default;
    AdoRecordset& operator=(AdoRecordset&& other) noexcept = default;
    ~AdoRecordset();  // closeOnDestroy

    bool setActiveConnection(const std::shared_ptr<AdoConnectionObject>& connection);
    bool setSource(const std::string& text);
    // Reads "Select * From [sheet]" or "Select count(*) From [sheet]" (key words in any letter case;
    // the sheet as listed, or with the "$" the table names of workbooks end with). True when open.
    bool open();
    bool openWith(const std::string& source, const std::shared_ptr<AdoConnectionObject>& connection);
    int getState() const;
    // The record's status; 0 (as for a record set that is not open).
    int getStatus() const;
    void close();

    int getFieldCount() const;
    std::string getFieldName(int position) const;  // positions from 0
    int getRecordCount() const;  // -1 when not open
    // At the end, and also when not open, so that a reading loop always ends.
    bool isEof() const;
    void moveNext();
    void movePrevious();
    void moveFirst();
    void moveLast();
    void move(int rows);

    // Field values of the current record, by field name (letter case ignored) or position.
    // Empty text, or 0, for an unknown field, an empty cell or no current record.
    std::string getValueText(const std::string& fieldName) const;
    std::string getValueTextAt(int position) const;
    // The characters of that field's cell that GBK has no form for ("U+1F600"), each a '?' in its
    // text; "" when the cell's text is what the workbook holds.
    std::string getOutsideGbkAt(int position) const;
    // The value read as a number; integers are truncated toward zero (7.99 gives 7).
    int getValueInteger(const std::string& fieldName) const;
    double getValueNumber(const std::string& fieldName) const;

    std::shared_ptr<AdoRecordsetObject> getComObject() const { return recordSet_; }

private:
    std::shared_ptr<AdoRecordsetObject> recordSet_;
};
