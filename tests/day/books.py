"""The reports that must agree with the books, read through their own windows as printed or
exported files (pdftotext, openpyxl): 收付帐统计报表 (the cash-flow summary), 经营情况报表 (the
business statement) and a partner's ledger in 应收应付管理; and the day's step that compares them
with the day's figures worked by hand."""
import datetime
import json
import os
import re
import subprocess
import sys

from xsession import StepFailed, wait_for

NUMBER = r"(-?\d+(?:\.\d+)?)"
CASH_ROW = re.compile(r"^\s*\d+\s+(\d{4}-\d\d-\d\d)(?:\s+\d\d:\d\d)?" + r"\s+" + (r"\s+".join([NUMBER] * 6)) + r"\s*$")
CASH_TOTAL = re.compile(r"^\s*0\.00" + r"\s+" + (r"\s+".join([NUMBER] * 6)) + r"\s*$")
STATEMENT_LINE = re.compile(r"^\s*\d+\s+(【[^】]+】|\[[^\]]+\])\s+(-?[\d.]+)\s*$")
PAYABLES_FIRST_ROW, LEDGER_FIRST_ROW, ROW_HEIGHT = 227, 563, 22


def day_steps():
    """The first day's module (run as the script), for its shared step helpers."""
    return sys.modules["__main__"]


def printed_report(day, entry, clicks, print_at, what, shown_text, name):
    """The report of the 财务统计 menu entry after the clicks (client points of the main window),
    printed from its 打印 at print_at to PDF: the text pdftotext reads (see print_to_pdf)."""
    d = day_steps()
    d.menu(day, "&T 统计查询", "财务统计", entry)
    day.settle()
    for at in clicks:
        day.main.click(*at)
        day.settle()
    day.shot(name)
    day.main.click(*print_at)
    return d.print_to_pdf(day, what, shown_text, name + ".pdf")


def cash_summary(day):
    """收付帐统计报表 over its default range (audited in the last 30 days), printed to PDF: its day rows
    as [day, 应收, 实收, 收余额, 应付, 实付, 付余额] and its red total row, figures with two decimals."""
    text = printed_report(day, "收付帐统计报表", [(751, 208)], (863, 208), "the cash-flow summary", "应收金额", "cash-summary")
    rows, total = [], None
    for line in text.splitlines():
        found = CASH_ROW.match(line)
        if found:
            rows.append([found.group(1)] + ["%.2f" % float(v) for v in found.groups()[1:]])
            continue
        found = CASH_TOTAL.match(line)
        if found:
            total = ["%.2f" % float(v) for v in found.groups()]
    if total is None:
        raise StepFailed("the printed cash-flow summary has no total row")
    return rows, total


def cash_summary_by_day(day, documents):
    """收付帐统计报表's day rows and total as worked by hand: each document's (due in, received, due
    out, paid), worked by hand, added up under the day the program dated it (its stored RQ, read with
    sqlite3), so that a day that ran past midnight splits as the report does; a day's open rests are
    the differences. documents: (wxsj ID, figures) each."""
    days = {}
    for doc_id, figures in documents:
        date = day.one("SELECT substr(RQ, 1, 10) FROM wxsj WHERE ID=%s" % doc_id)[0]
        days[date] = [a + b for a, b in zip(days.get(date, [0, 0, 0, 0]), figures)]

    def cells(due_in, received, due_out, paid):
        return ["%.2f" % v for v in (due_in, received, due_in - received, due_out, paid, due_out - paid)]
    total = [sum(f[i] for f in days.values()) for i in range(4)]
    return [[date] + cells(*days[date]) for date in sorted(days)], cells(*total)


def posting_day(day, partner_id, doc_id=None):
    """The day of the partner's posting on 应收账款 or 应付账款 from the document (his opening
    balance without one), as stored: the day his ledger lists it under."""
    which = "DJID='%s'" % doc_id if doc_id is not None else "KID='25'"
    row = day.one("SELECT substr(RQ, 1, 10) FROM djfygl WHERE DWID='%s' AND ZHID IN ('19','101') AND %s ORDER BY ID"
                  % (partner_id, which))
    if not row:
        raise StepFailed("no posting of partner %s from %s" % (partner_id, doc_id or "his opening balance"))
    return row[0]


def statement(day):
    """经营情况报表 of this month (月经营状态, 刷新), printed to PDF: {caption: amount} of its thirteen lines."""
    text = printed_report(day, "经营情况报表", [(248, 217), (357, 329)], (441, 329), "the business statement", "员工工资支出",
                          "statement")
    shown = {}
    for line in text.splitlines():
        found = STATEMENT_LINE.match(line)
        if found:
            shown[found.group(1).strip("【】[]")] = found.group(2)
    return shown


def statement_of_the_month(day):
    """经营情况报表 of the month the program has when the page opens, read around the opening and
    again when a day ended meanwhile: its lines, and that day."""
    today = None
    while today != datetime.date.today():
        today = datetime.date.today()
        shown = statement(day)
    return shown, today


def taken_before_the_month(day, today):
    """How many documents were dated before today's month (a day begun on a month's last evening):
    figures worked by hand for the whole day no longer hold for the month's reports."""
    return int(day.one("SELECT count(*) FROM wxsj WHERE RQ>'1900' AND RQ<'%s'" % today.strftime("%Y-%m-01"))[0])


def openpyxl_python():
    """A python that has openpyxl: this one, or the system's."""
    try:
        import openpyxl  # noqa: F401
        return sys.executable
    except ImportError:
        return "/usr/bin/python3"


def read_xlsx(path):
    script = ("import json, sys, openpyxl\n"
              "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
              "print(json.dumps([['' if c is None else str(c) for c in r] for r in ws.iter_rows(values_only=True)]))\n")
    r = subprocess.run([openpyxl_python(), "-c", script, path], capture_output=True, timeout=60)
    if r.returncode != 0:
        raise StepFailed("openpyxl could not read %s: %s" % (path, r.stderr.decode(errors="replace").strip()))
    return json.loads(r.stdout.decode())


def ledger(day, partner_id):
    """The partner's ledger in 应收应付管理 over the month so far, exported from its 导出明细 to an
    xlsx: its rows as [日期, 单据编号, 说明, 增加金额, 减少金额, 余额], and its 此前余额 read from the
    database as the window computes it."""
    d = day_steps()
    d.menu(day, "&B 财务管理", "应收应付管理")
    m = day.main
    day.settle()
    m.click(1280, 177)  # the balance filter: 显示全部单位, so that a partner who owes nothing is listed
    day.settle()
    day.hands.key("Down", "Down", "Down", "Return")
    day.settle()
    m.click(462, 177)  # 查询
    day.settle()
    # The list is in the partners' order of entry; the partner's row is his place among them.
    place = int(day.one("SELECT count(*) FROM khsj WHERE XS<>'真' AND ID<=%s" % partner_id)[0])
    m.click(200, PAYABLES_FIRST_ROW + ROW_HEIGHT * (place - 1))
    day.settle()
    m.click(381, 512)  # 查询明细
    day.settle()
    day.shot("ledger")
    path = os.path.join(day.tmp, "ledger-%s.xlsx" % partner_id)
    if os.path.exists(path):
        os.remove(path)  # an earlier export of the same ledger would pass for this one
    before = set(day.hands.windows("."))
    m.click(200, LEDGER_FIRST_ROW, button=3)  # the ledger's menu: 导出明细
    day.settle()
    day.hands.key("Down", "Return")
    dialog = wait_for("the export's file dialog", lambda: [w for w in day.hands.windows(".") if w not in before
                                                           and (day.hands.geometry(w) or (0, 0, 0, 0))[2] > 300], 15)[0]
    day.hands.settle(dialog)
    day.shot("ledger-export")
    day.hands.key("ctrl+a")
    day.hands.type(path)
    day.hands.key("Return")
    wait_for("the exported ledger", lambda: os.path.exists(path) and os.path.getsize(path) > 0, 20)
    day.message("导出已完成")
    rows = read_xlsx(path)
    if not rows or rows[0][:7] != ["日期", "单据编号", "说明", "业务员", "增加金额", "减少金额", "余额"]:
        raise StepFailed("the exported ledger has other columns: %r" % (rows[:1],))
    return [[r[0], r[1], r[2], r[4], r[5], r[6]] for r in rows[1:] if any(r)]


def step_books(day):
    """After the purchase, the repair order and its receipt: the customer's ledger lists the order
    as an increase and the receipt as a decrease, ending at what he owes, nothing; the cash-flow
    summary counts the order due and the receipt's money once each, the purchase payable unpaid."""
    order_no, customer = day.one("SELECT BH, DWID FROM wxsj WHERE ID=%s" % day.order_id)
    receipt_id, receipt_no = day.one("SELECT ID, BH FROM wxsj WHERE KID='4'")
    purchase_id = day.one("SELECT ID FROM wxsj WHERE KID='2'")[0]
    # By hand: the order's two parts at the repair price, collected whole by the receipt; ten parts
    # bought at cost on credit.
    charged = 2 * float(day_steps().PART_REPAIR_PRICE)
    bought = 10 * float(day_steps().PART_COST)
    day.expect("the customer's ledger (date, number, remark, increase, decrease, balance)", ledger(day, customer),
               [[posting_day(day, customer, day.order_id), order_no, "", "%.2f" % charged, "", "%.2f" % charged],
                [posting_day(day, customer, receipt_id), receipt_no, "", "", "%.2f" % -charged, "0.00"]])
    rows, total = cash_summary(day)
    want_rows, want = cash_summary_by_day(day, [(purchase_id, (0, 0, -bought, 0)), (day.order_id, (charged, 0, 0, 0)),
                                                (receipt_id, (0, charged, 0, 0))])
    day.expect("the cash-flow summary's days (due, received, open; payable, paid, open)", rows, want_rows)
    day.expect("the cash-flow summary's total", total, want)
    day.note("books: the customer's ledger lists order %s under 增加金额 and receipt %s under 减少金额, ending at 0.00; "
             "收付帐统计报表 shows %s" % (order_no, receipt_no, " ".join(want)))
