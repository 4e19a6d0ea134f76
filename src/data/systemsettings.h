#pragma once
// The business settings in memory: the company settings of sysinfo row 1, the 9997 options and
// the two duplicate-order integers. The run keeps one object in systemSettings; the login and
// the system settings window replace it with a freshly loaded one.
#include <array>
#include <string>
#include <string_view>

class SystemSettings {
public:
    std::string getCompanyName() const { return text(CompanyName); }
    void setCompanyName(std::string_view v) { setText(CompanyName, v); }
    std::string getPhone() const { return text(Phone); }
    void setPhone(std::string_view v) { setText(Phone, v); }
    std::string getAddress() const { return text(Address); }
    void setAddress(std::string_view v) { setText(Address, v); }
    std::string getManager() const { return text(Manager); }
    void setManager(std::string_view v) { setText(Manager, v); }
    std::string getFax() const { return text(Fax); }
    void setFax(std::string_view v) { setText(Fax, v); }
    std::string getCompanyType() const { return text(CompanyType); }
    void setCompanyType(std::string_view v) { setText(CompanyType, v); }
    std::string getSerialLookupDays() const { return text(SerialLookupDays); }
    void setSerialLookupDays(std::string_view v) { setText(SerialLookupDays, v); }
    std::string getVisitOverdueLimit() const { return text(VisitOverdueLimit); }
    void setVisitOverdueLimit(std::string_view v) { setText(VisitOverdueLimit, v); }
    bool getLoginListOff() const { return loginListOff_; }
    void setLoginListOff(bool v) { loginListOff_ = v; }
    bool getNoCustomerNameList() const { return noCustomerNameList_; }
    void setNoCustomerNameList(bool v) { noCustomerNameList_ = v; }
    std::string getServiceTerms() const { return text(ServiceTerms); }
    void setServiceTerms(std::string_view v) { setText(ServiceTerms, v); }
    std::string getPayrollReferenceDate() const { return text(PayrollReferenceDate); }
    void setPayrollReferenceDate(std::string_view v) { setText(PayrollReferenceDate, v); }
    std::string getFontSize() const { return text(FontSize); }
    void setFontSize(std::string_view v) { setText(FontSize, v); }
    std::string getBackupFolder() const { return text(BackupFolder); }
    void setBackupFolder(std::string_view v) { setText(BackupFolder, v); }
    std::string getSettlementOrderState() const { return text(SettlementOrderState); }
    void setSettlementOrderState(std::string_view v) { setText(SettlementOrderState, v); }
    std::string getPageSize() const { return text(PageSize); }
    void setPageSize(std::string_view v) { setText(PageSize, v); }
    bool getAttendanceStaffFixed() const { return attendanceStaffFixed_; }
    void setAttendanceStaffFixed(bool v) { attendanceStaffFixed_ = v; }
    std::string getPayrollDay() const { return text(PayrollDay); }
    void setPayrollDay(std::string_view v) { setText(PayrollDay, v); }
    std::string getCloudAccount() const { return text(CloudAccount); }
    void setCloudAccount(std::string_view v) { setText(CloudAccount, v); }
    // The cloud SMS password: the sending requests need it as stored. getByName never serves it,
    // so no settings list or log shows it.
    std::string getCloudPassword() const { return text(CloudPassword); }
    void setCloudPassword(std::string_view v) { setText(CloudPassword, v); }
    // The cloud password as sysinfo row 1 held it when loaded (sealed, or an older clear text): a
    // save writes it back unchanged while the password is the same.
    std::string getCloudPasswordStored() const { return cloudPasswordStored_; }
    void setCloudPasswordStored(std::string_view v) { cloudPasswordStored_.assign(v); }
    std::string getCloudSignature() const { return text(CloudSignature); }
    void setCloudSignature(std::string_view v) { setText(CloudSignature, v); }
    // Months of operation log to keep. A value that reads as 0 (empty, "0", no leading number)
    // is first replaced by "6".
    std::string getLogCleanupDays();
    void setLogCleanupDays(std::string_view v) { setText(LogCleanupDays, v); }

    // The options, "真" on and anything else off.
    std::string getOptionItemsByBrand() const { return text(Option01); }
    void setOptionItemsByBrand(std::string_view v) { setText(Option01, v); }
    std::string getOptionItemsByCategory() const { return text(Option02); }
    void setOptionItemsByCategory(std::string_view v) { setText(Option02, v); }
    std::string getOptionIntakeClerkFixed() const { return text(Option04); }
    void setOptionIntakeClerkFixed(std::string_view v) { setText(Option04, v); }
    std::string getOptionOrderDateFixed() const { return text(Option05); }
    void setOptionOrderDateFixed(std::string_view v) { setText(Option05, v); }
    std::string getOptionFuzzyHistory() const { return text(Option06); }
    void setOptionFuzzyHistory(std::string_view v) { setText(Option06, v); }
    std::string getOptionAuditNeedsSendDate() const { return text(Option07); }
    void setOptionAuditNeedsSendDate(std::string_view v) { setText(Option07, v); }
    std::string getOptionShowRepairmanLoad() const { return text(Option08); }
    void setOptionShowRepairmanLoad(std::string_view v) { setText(Option08, v); }
    std::string getOptionChargeInFeedback() const { return text(Option09); }
    void setOptionChargeInFeedback(std::string_view v) { setText(Option09, v); }
    // Options 9997_30, 9997_61 and 9997_10 have no caption: stored and read back by key, nothing
    // else reads them, and the option page never shows them.
    std::string getOption30() const { return text(Option30); }
    void setOption30(std::string_view v) { setText(Option30, v); }
    std::string getOptionSingleInstance() const { return text(Option60); }
    void setOptionSingleInstance(std::string_view v) { setText(Option60, v); }
    std::string getOption61() const { return text(Option61); }
    void setOption61(std::string_view v) { setText(Option61, v); }
    std::string getOption10() const { return text(Option10); }
    void setOption10(std::string_view v) { setText(Option10, v); }
    std::string getOptionRemindersOff() const { return text(Option11); }
    void setOptionRemindersOff(std::string_view v) { setText(Option11, v); }
    std::string getOptionWarnIncompleteCustomer() const { return text(Option12); }
    void setOptionWarnIncompleteCustomer(std::string_view v) { setText(Option12, v); }
    std::string getOptionCheckPartCodeUnique() const { return text(Option70); }
    void setOptionCheckPartCodeUnique(std::string_view v) { setText(Option70, v); }

    int getDuplicateOrderRule() const { return duplicateOrderRule_; }
    void setDuplicateOrderRule(int v) { duplicateOrderRule_ = v; }
    int getDuplicateOrderAction() const { return duplicateOrderAction_; }
    void setDuplicateOrderAction(int v) { duplicateOrderAction_ = v; }

    // The setting stored under the key (exact bytes) as text: flags as "真"/"假", integers in
    // decimal; "" for an unknown key and for the three cloud settings.
    std::string getByName(std::string_view key) const;
    // Sets the setting of the key from a text: flags true only for "真", integers read as a
    // decimal number cut toward zero. False, changing nothing, for an unknown key.
    bool setByName(std::string_view key, std::string_view value);

    bool operator==(const SystemSettings&) const = default;

private:
    enum TextSetting {
        CompanyName, Phone, Address, Manager, Fax, CompanyType, SerialLookupDays, VisitOverdueLimit,
        ServiceTerms, PayrollReferenceDate, FontSize, BackupFolder, PageSize, SettlementOrderState, PayrollDay,
        CloudAccount, CloudPassword, CloudSignature, LogCleanupDays,
        Option01, Option02, Option04, Option05, Option06, Option07, Option08, Option09, Option30, Option60,
        Option61, Option10, Option70, Option11, Option12,
        TextSettingCount
    };
    struct Key;
    static const Key* findKey(std::string_view key);
    bool* flag(int which);
    int* integer(int which);

    std::string text(TextSetting s) const { return texts_[s]; }
    void setText(TextSetting s, std::string_view v) { texts_[s].assign(v); }

    std::array<std::string, TextSettingCount> texts_;
    bool loginListOff_ = false;
    bool noCustomerNameList_ = false;
    bool attendanceStaffFixed_ = false;
    int duplicateOrderRule_ = 0;
    int duplicateOrderAction_ = 0;
    std::string cloudPasswordStored_;
};

extern SystemSettings systemSettings;

// Rows per page of the paged lists, from the business setting 页显示数 (the main window sets it
// when it opens); 0 until then.
extern int listPageSize;
