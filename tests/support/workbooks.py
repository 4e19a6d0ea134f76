"""Independent reader and fixture maker for the workbook tests.

dump FILE        prints every sheet of an .xlsx as JSON: {"sheets": [{"name", "rows": [[[type, value], ...]]}]}
xls FILE         writes a small legacy .xls (BIFF8) fixture
xlsx FILE        writes an .xlsx fixture with texts, numbers, dates, booleans and two sheets
xlsx-raw FILE    writes an .xlsx by hand: inline strings, rich runs with phonetic guides, _x000D_
                 escapes, prefixed element names, rows and cells without references, a chart sheet
book FILE        writes the workbook that FILE.json describes, .xls (BIFF8) or .xlsx by FILE's ending:
                 {"sheets": [{"name": ..., "rows": [[cell, ...], ...]}]}, a cell a text, a number,
                 null, or {"date": "yyyy-mm-dd"}
damaged-KIND FILE writes a damaged .xlsx: huge-row (a row numbered 1999999999), huge-column (a cell
                 beyond column XFD), missing-string (a shared text that is not there), truncated
                 (the archive cut short), wrong-type (the sheet's part is no worksheet)
oversized-KIND FILE writes a workbook of a few hundred KB that asks for far more when read:
                 blank-sheet and blank-strings (the sheet's or the shared texts' part inflating to
                 200 MB of blanks), many-elements (a sheet of 5 million empty rows, 40 MB),
                 far-cells (600 rows each with a cell in column XFD), xls-wide (a legacy .xls whose
                 four sheets each hold a cell at row 65536 and column IV)
"""
import datetime
import json
import sys
import zipfile

TEXTS = ["名称", "型号", "数量", "日期"]


def dump(path):
    import openpyxl
    book = openpyxl.load_workbook(path)
    out = {"sheets": []}
    for sheet in book.worksheets:
        rows = []
        for row in sheet.iter_rows():
            cells = []
            for cell in row:
                value = cell.value
                if isinstance(value, (datetime.datetime, datetime.date)):
                    value = value.isoformat()
                cells.append([cell.data_type, value])
            rows.append(cells)
        out["sheets"].append({"name": sheet.title, "rows": rows})
    print(json.dumps(out, ensure_ascii=True))


def make_xls(path):
    import xlwt
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("配件清单")
    for c, text in enumerate(TEXTS):
        sheet.write(0, c, text)
    date_style = xlwt.easyxf(num_format_str="yyyy-mm-dd")
    sheet.write(1, 0, "压缩机")
    sheet.write(1, 1, "QXW-45")
    sheet.write(1, 2, 12)
    sheet.write(1, 3, datetime.date(2019, 6, 8), date_style)
    sheet.write(2, 0, "冷凝器")
    sheet.write(2, 2, 2.5)
    book.add_sheet("Sheet2")
    book.save(path)


def make_xlsx(path):
    import openpyxl
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "客户"
    sheet.append(TEXTS)
    sheet.append(["张三", None, 3, datetime.datetime(2019, 6, 8)])
    sheet.append(["李四", "K-1", 0.1, datetime.datetime(2019, 6, 8, 14, 5)])
    sheet["F3"] = True
    sheet["D2"].number_format = "yyyy-mm-dd"
    sheet["D3"].number_format = "yyyy-mm-dd hh:mm:ss"
    book.create_sheet("Sheet2")["A1"] = 1e20
    book.save(path)


RAW = {
    "[Content_Types].xml": """<?xml version="1.0" encoding="UTF-8"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="xml" ContentType="application/xml"/>
</Types>""",
    "_rels/.rels": """<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="book/main.xml"/>
</Relationships>""",
    "book/main.xml": """<?xml version="1.0" encoding="UTF-8"?>
<x:workbook xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<x:sheets><x:sheet name="图表" sheetId="2" r:id="rId9"/><x:sheet name="数据" sheetId="1" r:id="rId1"/></x:sheets>
</x:workbook>""",
    "book/_rels/main.xml.rels": """<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/book/sheets/one.xml"/>
<Relationship Id="rId9" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/chartsheet" Target="charts/c.xml"/>
<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="../book/strings.xml"/>
</Relationships>""",
    "book/strings.xml": """<?xml version="1.0" encoding="UTF-8"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<si><r><t>空调</t></r><r><rPr><b/></rPr><t xml:space="preserve"> 维修</t></r><rPh sb="0" eb="1"><t>kongtiao</t></rPh></si>
<si><t>一行_x000D_
两行</t></si>
</sst>""",
    "book/sheets/one.xml": """<?xml version="1.0" encoding="UTF-8"?>
<x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><x:sheetData>
<x:row><x:c t="s"><x:v>0</x:v></x:c><x:c t="inlineStr"><x:is><x:t>内联</x:t></x:is></x:c></x:row>
<x:row r="3"><x:c r="C3" t="s"><x:v>1</x:v></x:c><x:c t="str"><x:f>A1</x:f><x:v>空调 维修</x:v></x:c><x:c t="e"><x:v>#DIV/0!</x:v></x:c></x:row>
</x:sheetData></x:worksheet>""",
}


def make_raw(path):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, text in RAW.items():
            z.writestr(name, text.encode("utf-8"))


def damaged_parts(sheet_data, root="worksheet"):
    parts = dict(RAW)
    parts["book/sheets/one.xml"] = ('<?xml version="1.0" encoding="UTF-8"?>\n<x:%s xmlns:x='
                                    '"http://schemas.openxmlformats.org/spreadsheetml/2006/main"><x:sheetData>%s'
                                    '</x:sheetData></x:%s>' % (root, sheet_data, root))
    return parts


def make_damaged(kind, path):
    good = '<x:row r="1"><x:c r="A1" t="s"><x:v>0</x:v></x:c></x:row>'
    parts = {
        "huge-row": damaged_parts(good + '<x:row r="1999999999"><x:c t="inlineStr"><x:is><x:t>x</x:t></x:is></x:c></x:row>'),
        "huge-column": damaged_parts(good + '<x:row r="2"><x:c r="XFE2" t="inlineStr"><x:is><x:t>x</x:t></x:is></x:c></x:row>'),
        "missing-string": damaged_parts(good + '<x:row r="2"><x:c r="B2" t="s"><x:v>7</x:v></x:c></x:row>'),
        "wrong-type": damaged_parts(good, "chartsheet"),
        "truncated": RAW,
    }[kind]
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, text in parts.items():
            z.writestr(name, text.encode("utf-8"))
    if kind == "truncated":
        with open(path, "rb") as f:
            data = f.read()
        with open(path, "wb") as f:
            f.write(data[: len(data) * 2 // 3])


BLANK_MEBIBYTES = 200


def make_oversized(kind, path):
    if kind == "xls-wide":
        import xlwt
        book = xlwt.Workbook(encoding="utf-8")
        for n in range(4):
            sheet = book.add_sheet("表%d" % (n + 1))
            sheet.write(0, 0, "名称")
            sheet.write(65535, 255, "末格")
        book.save(path)
        return
    head = ('<?xml version="1.0" encoding="UTF-8"?>\n<x:worksheet xmlns:x='
            '"http://schemas.openxmlformats.org/spreadsheetml/2006/main"><x:sheetData>')
    tail = "</x:sheetData></x:worksheet>"
    blank = ' ' * (1 << 20)
    parts = dict(RAW)
    streamed = {}
    if kind == "blank-sheet":
        streamed["book/sheets/one.xml"] = (head, blank, BLANK_MEBIBYTES, tail)
    elif kind == "blank-strings":
        streamed["book/strings.xml"] = ('<?xml version="1.0" encoding="UTF-8"?>\n<sst xmlns="http://schemas.'
                                        'openxmlformats.org/spreadsheetml/2006/main">', blank, BLANK_MEBIBYTES, "</sst>")
    elif kind == "many-elements":
        streamed["book/sheets/one.xml"] = (head, "<x:row/>" * (1 << 17), 40, tail)
    elif kind == "far-cells":
        rows = "".join('<x:row r="%d"><x:c r="XFD%d" t="inlineStr"><x:is><x:t>x</x:t></x:is></x:c></x:row>' % (r, r)
                       for r in range(1, 601))
        parts["book/sheets/one.xml"] = head + rows + tail
    else:
        raise SystemExit("no such kind: " + kind)
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, text in parts.items():
            if name in streamed:
                first, block, count, last = streamed[name]
                with z.open(name, "w") as f:
                    f.write(first.encode("utf-8"))
                    data = block.encode("utf-8")
                    for _ in range(count):
                        f.write(data)
                    f.write(last.encode("utf-8"))
            else:
                z.writestr(name, text.encode("utf-8"))


def make_book(path):
    with open(path + ".json", encoding="utf-8") as f:
        description = json.load(f)

    def cell(value):
        if isinstance(value, dict) and "date" in value:
            return datetime.datetime.strptime(value["date"], "%Y-%m-%d")
        return value

    if path.lower().endswith(".xls"):
        import xlwt
        book = xlwt.Workbook(encoding="utf-8")
        date_style = xlwt.easyxf(num_format_str="yyyy-mm-dd")
        for s in description["sheets"]:
            sheet = book.add_sheet(s["name"])
            for r, row in enumerate(s["rows"]):
                for c, value in enumerate(row):
                    value = cell(value)
                    if isinstance(value, datetime.datetime):
                        sheet.write(r, c, value, date_style)
                    elif value is not None:
                        sheet.write(r, c, value)
        book.save(path)
        return
    import openpyxl
    book = openpyxl.Workbook()
    book.remove(book.active)
    for s in description["sheets"]:
        sheet = book.create_sheet(s["name"])
        for r, row in enumerate(s["rows"]):
            for c, value in enumerate(row):
                value = cell(value)
                if value is None:
                    continue
                target = sheet.cell(row=r + 1, column=c + 1, value=value)
                if isinstance(value, datetime.datetime):
                    target.number_format = "yyyy-mm-dd"
    book.save(path)


if __name__ == "__main__":
    if sys.argv[1].startswith("damaged-"):
        make_damaged(sys.argv[1][len("damaged-"):], sys.argv[2])
    elif sys.argv[1].startswith("oversized-"):
        make_oversized(sys.argv[1][len("oversized-"):], sys.argv[2])
    else:
        {"dump": dump, "book": make_book, "xls": make_xls, "xlsx": make_xlsx, "xlsx-raw": make_raw}[sys.argv[1]](sys.argv[2])
