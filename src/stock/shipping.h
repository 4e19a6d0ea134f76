#pragma once
// The shipping desk's rules, apart from its windows: the shipment list's search statement, its
// state texts and processing hours, the toolbar state a stored document allows, and the writes of
// the ship-out, the appointment and the sign-off.
#include "data/record.h"
#include "platform/datetime.h"

#include <optional>
#include <string>
#include <string_view>

namespace shipping {

// What the shipment list's filter tab holds when the search runs.
struct ShipmentFilter {
    platform::DateTime start = 0;
    platform::DateTime end = 0;
    // The state entry chosen (0 the blank one, 1 等待发货, 2 and 3 by their item value) and its value.
    int stateIndex = 0;
    int stateValue = 0;
    int partnerId = 0;
    int companyId = 0;
    std::string waybill;
    std::string plate;
    std::string remark;
};

// The list's statement: every audited document of the range with a line marked for shipping,
// once each; the typed texts enter it quoted.
std::string shipmentSearchSql(const ShipmentFilter& filter);

// "已发货" for "2", "已签收" for "3", "等待发货" for anything else.
std::string shippingStateText(std::string_view state);

// The whole hours from the document date to the sign-off, or to now (to the minute) when the
// sign-off time is no date, followed by "小时".
std::string processingHoursText(std::string_view documentDate, std::string_view signOffTime, platform::DateTime now);

// What the toolbar offers for the stored document: button 1's caption when it is to change (unset
// leaves the caption as it is) and which of buttons 1 and 4 are enabled.
struct FreightButtons {
    std::optional<std::string> firstCaption;
    bool firstEnabled = false;
    bool appointmentEnabled = false;
};
FreightButtons freightButtons(const RecordRow& document);

inline constexpr const char* kShipCaption = "收发货";
inline constexpr const char* kSignOffCaption = "回单签收";

// The document's lines marked for shipping, each with its part's columns, pjid, XSL, TYDID,
// mxkfid and mxid.
std::string shipmentLinesSql(std::string_view documentId);

// What the ship-out writes into the header.
struct ShipmentFields {
    std::string freightMode;
    std::string remark;
    std::string waybill;
    std::string companyId;
    std::string shipTime;
    std::string plate;
};
std::string shipmentHeaderStatement(std::string_view documentId, const ShipmentFields& fields);

inline constexpr const char* kWaybillMissingText = "货运单号必须输入";
inline constexpr const char* kAlreadyShippedText = "此单已发货！";

// Ships the document in one transaction: the stock postings of what its marked lines have not
// posted yet, their SL and the returned quantities they book, then the header. shown is the
// document's header and marked lines (shipmentLinesSql) as the window showed them: when another
// workstation changed, deleted, marked or unmarked a line or cancelled the document's audit since,
// the ship-out writes nothing and answers the guard's message naming the document. Refused with
// kAlreadyShippedText, writing nothing, when the stored document no longer waits to ship (another
// workstation shipped it). A warehouse a line still moves goods in that is gone, retired or not
// one the operator may use (warehousesRefusal, read under the lock) refuses it by the document's
// 仓库, writing nothing. "" when done.
struct ShownDocument {
    RecordRow header;
    RecordList lines;
};
std::string shipDocument(std::string_view documentId, const ShipmentFields& fields, const ShownDocument& shown);

// "" when the appointment may be set now; else "预约时间必须大于当前时间：" with today's date.
std::string appointmentRefusal(platform::DateTime appointment, platform::DateTime now);
// Sets the appointed date (its day) of the document. shownHeader is the header as the window read
// it: when its appointment or shipping state changed since, or the document went, nothing is written
// and the refusal names it by its number. "" or the message.
std::string setAppointment(std::string_view documentId, platform::DateTime appointment, const RecordRow& shownHeader);

inline constexpr const char* kNoSignerText = "请选择签收员工！";
inline constexpr const char* kBadSignTimeText = "请输入正确的签收时间！";
inline constexpr const char* kNotShippedText = "此单尚未发货，不能签收！";
// Signs the document off: the signer's name, the sign time's date with the hours and minutes of
// the clock now, state "3". shownHeader is the header as the window read it: when its shipping
// state changed since, or the document went, nothing is written and the guard's message names it;
// a document that was never shipped is refused with kNotShippedText. "" or the message.
std::string signOffDocument(std::string_view documentId, std::string_view signerName, platform::DateTime signTime,
                            const RecordRow& shownHeader);

}  // namespace shipping
