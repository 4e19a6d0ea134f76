// DocumentTables, documents: headers, their staff, lines and services, stock statements of a batch
// and the documents' pictures: the rows of pic and their files in the run folder.
#include "data/documenttables.h"
#include "data/tablepatterns.h"
#include "data/dbconnection.h"
#include "data/picturenames.h"
#include "data/sqltext.h"
#include "data/writeguard.h"
#include "platform/inputbound.h"
#include "platform/files.h"
#include "platform/jpegencode.h"
#include "platform/json/jsonobject.h"
#include "platform/waitwindow.h"

#include <charconv>
#include <cstdio>
#include <cstring>

using namespace tablepattern;

namespace {

std::string pictureFolder() { return platform::runFolder() + "\\pic"; }

}  // namespace

// wxsj: document headers
std::string DocumentTables::insertDocument(RecordRow& r) { return insertRecord("insert into wxsj ", builder_.buildDocumentText(r), r); }
std::string DocumentTables::updateDocument(const RecordRow& r) { return updateRecord("update wxsj set ", builder_.buildDocumentText(r), r); }
std::string DocumentTables::updateDocumentsWhere(std::string_view t) { return execute(withText("update wxsj set ", t)); }
std::string DocumentTables::deleteDocumentRow(std::string_view id) { return deleteById("delete from wxsj where ID =", id); }
RecordRow DocumentTables::getDocument(std::string_view id)
{
    // Read at every save's check and load: kept prepared, as only the ID changes.
    return dbConnection.queryKept(dbConnection.normalizeJoins("select  wxsj.* from wxsj  where wxsj.ID = " + quoteSql(id))).get(1);
}
RecordRow DocumentTables::findDocument(std::string_view t) { return find("select  wxsj.* from wxsj ", t); }
RecordList DocumentTables::listDocumentsBySql(std::string_view sql) { return list(sql, ""); }
RecordList DocumentTables::listDocuments(std::string_view t) { return list("select  * from wxsj ", t); }

namespace {

// A committed batch's reply as the executor writes it, {"code":"200","message":"","data":[{"name":"id",...}]},
// read without the script engine, whose heap cost a save as much as a statement: true with the
// value (or "" for a name not among them) when the reply is of that form, its names and values free
// of escapes; false for any other reply, which is read whole.
bool committedReplyValue(std::string_view reply, std::string_view name, std::string& value)
{
    constexpr std::string_view head = R"({"code":"200","message":"","data":[{)";
    if (reply.substr(0, head.size()) != head) return false;
    std::size_t at = head.size();
    // The text of a string at `at`, which then stands past it.
    const auto text = [&](std::string_view& out) {
        if (at >= reply.size() || reply[at] != '"') return false;
        const std::size_t end = reply.find('"', at + 1);
        if (end == std::string_view::npos) return false;
        out = reply.substr(at + 1, end - at - 1);
        at = end + 1;
        return out.find('\\') == std::string_view::npos;
    };
    std::string_view found;
    // No captures: "data":[{}].
    bool more = reply.substr(at, 1) != "}";
    while (more) {
        std::string_view key, given;
        if (!text(key) || at >= reply.size() || reply[at++] != ':' || !text(given)) return false;
        // The last of a name that comes twice, as the script's object keeps it.
        if (key == name) found = given;
        more = at < reply.size() && reply[at] == ',';
        if (more) ++at;
    }
    if (reply.substr(at) != "}]}") return false;
    value = std::string(found);
    return true;
}

}  // namespace

std::string DocumentTables::replyValue(std::string_view reply, std::string_view name)
{
    if (std::string value; committedReplyValue(reply, name, value)) return value;
    JsonObject json;
    json.parseStrict(std::string(reply));
    return json.getText("data[0]." + std::string(name));
}

std::string DocumentTables::makeStockCommand(std::string_view warehouseId, std::string_view partId, double quantity,
                                             std::string_view unitPrice, std::string_view step1Nature,
                                             std::string_view costPrice)
{
    // The posting reads the field as plain decimal digits, so a quantity that "%g" would write
    // with an exponent (a rounding residue such as 5.55e-17) is written out in full instead.
    char number[400];
    std::snprintf(number, sizeof number, "%.15g", quantity);
    if (std::strpbrk(number, "eE")) *std::to_chars(number, number + sizeof number - 1, quantity, std::chars_format::fixed).ptr = '\0';
    std::string out = "_pjkc,";
    for (std::string_view field : {warehouseId, partId, std::string_view(number), unitPrice, step1Nature})
        out.append(field).append(",");
    return out.append(costPrice);
}
// wxyg, wxmx, pjkc, wxfwxm, wxfw: a document's staff, lines, stock rows and services
RecordList DocumentTables::listDocumentStaffBySql(std::string_view sql) { return list(sql, ""); }
std::string DocumentTables::deleteDocumentStaffWhere(std::string_view c) { return execute(withText("delete from wxyg where ", c)); }
std::string DocumentTables::insertDocumentLine(RecordRow& r) { return insertRecord("insert into wxmx ", builder_.buildDocumentLineText(r), r); }
std::string DocumentTables::updateDocumentLinesWhere(std::string_view t) { return execute(withText("update wxmx set ", t)); }
RecordList DocumentTables::listDocumentLinesBySql(std::string_view sql) { return list(sql, ""); }
std::string DocumentTables::deleteDocumentLinesWhere(std::string_view c) { return execute(withText("delete from wxmx where ", c)); }
RecordList DocumentTables::listStockBySql(std::string_view sql) { return list(sql, ""); }
RecordList DocumentTables::listDocumentServicesBySql(std::string_view sql) { return list(sql, ""); }
std::string DocumentTables::deleteWxfwRowsWhere(std::string_view c) { return execute(withText("delete from wxfw where ", c)); }

std::string DocumentTables::pictureFilePath(std::string_view storedName)
{
    const std::string_view bare = safePictureName(storedName);
    return bare.empty() ? std::string() : pictureFolder() + "\\" + std::string(bare);
}

std::string DocumentTables::fetchPicture(std::string_view storedName, std::string& bytes)
{
    bytes.clear();
    const std::string file = pictureFilePath(storedName);
    if (file.empty()) return invalidPictureName(storedName);
    if (platform::fileExists(file) && platform::readFile(file, bytes) && !bytes.empty()) return std::string();
    bytes = dbConnection.downloadFile(storedName);
    if (bytes.empty()) return "下载图片失败:\r\n\r\n  " + dbConnection.getLastError();
    // A copy that cannot be kept still shows this time.
    if (platform::directoryExists(pictureFolder()) || platform::createDirectory(pictureFolder()))
        platform::writeFileAtomic(file, bytes);
    return std::string();
}

std::string DocumentTables::deletePicture(const RecordRow& shown, std::string_view what)
{
    const std::string pictureId = shown.get("ID");
    ListedRow row("pic", shown, {"DJID", "TYPE"}, {"MC"}, shown.get("MC"), std::string(what));
    std::string file, aside;
    bool moved = false;
    const std::string answer = writeShown(&row, {}, [&]() -> std::string {
        // The file of the row as it stands under the lock; a name that points outside the folder
        // leaves its row to go alone: no file is touched for it.
        const RecordList rows = dbConnection.query("select LJ from pic where ID=" + quoteSql(pictureId));
        if (std::string failed = dbConnection.getLastError(); !failed.empty()) return failed;
        if (rows.count() > 0) file = pictureFilePath(rows.at(1).get("LJ"));
        if (std::string failed = dbConnection.execute("delete from pic where ID=" + quoteSql(pictureId)); !failed.empty())
            return failed;
        // Set aside first, so that a row that cannot be deleted gets its file back.
        aside = file + ".deleting";
        moved = !file.empty() && platform::fileExists(file);
        if (moved && !platform::renameFile(file, aside)) {
            moved = false;
            return "图片文件删除失败：" + file;
        }
        return {};
    });
    // A row that stays gets its file back.
    if (moved && answer.empty())
        platform::removeFile(aside);
    else if (moved)
        platform::renameFile(aside, file);
    return answer;
}

std::string DocumentTables::storePicture(std::string_view path, int kind, std::string_view ownerId)
{
    const platform::WaitWindowScope wait;
    std::string bytes;
    const platform::BoundedRead read = platform::readFileWithin(path, platform::kPictureBound, bytes);
    if (read == platform::BoundedRead::TooLarge) return platform::tooLargeMessage(platform::kPictureBound);
    if (read != platform::BoundedRead::Done || bytes.empty()) return "无图片数据";
    // Kept small as a JPEG of quality 30; a file that cannot be converted is kept as it is.
    std::string jpeg;
    const std::string temp = platform::runFolder() + "\\temp";
    if (platform::encodeAsJpeg(bytes, 30, jpeg) && (platform::directoryExists(temp) || platform::createDirectory(temp)) &&
        platform::writeFileAtomic(temp + "\\b.jpg", jpeg))
        bytes = std::move(jpeg);
    const std::string_view name = bareFileName(path);
    if (name.empty() || name == "." || name == "..") return "图片文件名称无效：" + std::string(path);
    const std::string folder = pictureFolder();
    if (!platform::directoryExists(folder) && !platform::createDirectory(folder)) return "无法建立图片文件夹：" + folder;

    WriteTransaction transaction;
    if (!transaction.error().empty()) return transaction.error();
    const std::string id = dbConnection.execute("insert into pic (DJID,TYPE,MC,LJ) values (" + quoteSql(ownerId) + "," +
                                                quoteSql(std::to_string(kind)) + "," + quoteSql(name) + ",'')");
    if (!isAboveZero(id)) return id.empty() ? std::string("图片记录写入失败") : id;
    // Named by the row, so that two documents' pictures of one name keep their own files; the
    // extension stays that of the given file.
    const std::string_view extension = pictureExtension(name);
    const std::string stored = extension.empty() ? id : id + "." + std::string(extension);
    if (safePictureName(stored) != stored) return invalidPictureName(name);
    if (std::string failed = dbConnection.execute("update pic set LJ=" + quoteSql(stored) + " where ID=" + quoteSql(id));
        !failed.empty())
        return failed;
    const std::string file = folder + "\\" + stored;
    if (!platform::writeFileAtomic(file, bytes)) return "图片文件写入失败：" + file;
    if (std::string failed = transaction.commit(); !failed.empty()) {
        platform::removeFile(file);
        return failed;
    }
    return std::string();
}
