"""What a hostile but honest operator types into a purchase, a part, a repair order and the repair
list's search: numbers no column can hold or written with separators, a day the calendar does not
have, characters GBK has no form for and a LIKE wildcard. Each is refused in Chinese or read as the
number it means; what the window shows stays, and sqlite3 finds nothing stored wrongly.
A repair order's 购买时间 keeps its date when 2026-02-30 is typed over it; a complaint's 处理日期
keeps its empty date when 20261301 is typed or 2026 pasted over it; a name of 60 characters pasted
into a purchase's 往来单位 is refused by the caption and the 50 that fit stay in the box.
A company name of 13 characters, wider than a partner's ID, is taken in a repair order's 客户名称 and a
purchase's 往来单位; a new order's 完工日期 typed by keys after one click is stored, and so is a
receipt of 1,000.
A new order's 接机日期 and 发件时间 typed with their times as people write them (2026-12-16 09:30 over
the whole field, 2026/12/17 15:30 over the whole box, the colon by Shift) keep those times (sqlite3).
A reward's 日期 cell refuses 2026-02-30 by its row and caption and takes 2026/1/6 9:05 typed over it
as 2026-01-06 09:05 (sqlite3).
A reward entry with a member picked and -7 typed asks on Escape (取消 keeps it) and on the close box (否
closes it); sqlite3 finds no new reward.
The password change asks before typed passwords go: Escape, 取消 keeps the window, the close box, 否
drops them, and sqlite3 finds the password as it was.
The steps take the Day of day.py."""
import datetime
import re
import sys
import time

from month import SAVE_QUESTION, answer, typed_reward_entry
from orderrange import type_date
from xsession import StepFailed, wait_for

EMOJI_NAME = "王先生😀"
PART_NAME = "压缩机"  # a part of its own, typed with the emoji first
COMPANY = "北京市海淀区华信电器维修部"  # 13 characters, 26 bytes: wider than wxsj.DWID
LONG_NAME = "华" * 60  # 120 bytes: 20 more than 往来单位 holds
TYPED = [EMOJI_NAME, PART_NAME + "😀", COMPANY, LONG_NAME]
MESSAGE = "^(信息|提示|询问|警告|错误)$"
OUTSIDE_GBK = "未被接受：含有无法保存的字符 U+1F600"  # after the box's caption


def day_steps():
    return sys.modules["__main__"]


def told(day, what, wanted):
    """The message box shown now holds wanted; its text is returned once Enter has closed it."""
    box, text = day.message_text()
    day.shot("told-" + what)
    if wanted not in text:
        raise StepFailed("%s: the message %r does not say %r" % (what, text, wanted))
    day.hands.key("Return")
    wait_for("the message about %s to close" % what, lambda: not day.hands.windows(MESSAGE), 10)
    day.settle()
    return text.strip()


def no_message(day, what):
    time.sleep(0.5)
    day.settle()
    if day.hands.windows(MESSAGE):
        day.shot("unwanted-message")
        raise StepFailed("%s: a message box came" % what)


def shown_text(day, win, at):
    """An edit box's text as the operator copies it (click, Ctrl+A, Ctrl+C)."""
    win.click(*at)
    day.settle()
    day.hands.key("ctrl+a", "ctrl+c")
    day.settle()
    return day.hands.connection().selection_text("CLIPBOARD")


def expect_typed_refused(day, win, at, what, caption):
    """王先生😀 typed into a box: the emoji is refused with the box and the code point named, 王先生 stays."""
    win.type_at(at[0], at[1], EMOJI_NAME, clear=True)
    text = told(day, what, caption + OUTSIDE_GBK)
    day.expect("what %s shows after the refusal" % what, shown_text(day, win, at), EMOJI_NAME[:-1])
    return text


DATE_BOX = (337, 60)  # 日期 of the purchase
REMARK_BOX = (417, 574)  # 备注 of the purchase
SAVED = "SELECT ID, BH, RQ, HJJE, typeof(HJJE) FROM wxsj WHERE KID=2 AND ID>%s"


def question_marks(day):
    """Rows of the tables the step writes to that hold a "?" (GBK 3F), which none of its input has."""
    return day.sql("SELECT 'khsj', MC FROM khsj WHERE instr(MC, '?') UNION ALL "
                   "SELECT 'wxsj', KHXM FROM wxsj WHERE instr(KHXM, '?') UNION ALL "
                   "SELECT 'pjsj', MC FROM pjsj WHERE instr(MC, '?')")


def purchase(day, d, notes):
    d.menu(day, "&C 备件业务", "进货单")
    w = day.window("进货单")
    day.settle()
    purchases = day.one("SELECT count(*) FROM wxsj WHERE KID=2")[0]
    last = day.one("SELECT ifnull(max(ID), 0) FROM wxsj")[0]
    notes.append("往来单位 " + expect_typed_refused(day, w, (119, 100), "the purchase's 往来单位", "往来单位"))
    # A name of 60 characters copied from the 备注 box (which holds any length) and pasted into
    # 往来单位: refused by the caption, what fits stays in the box for correction.
    w.type_at(*REMARK_BOX, LONG_NAME, clear=True)
    day.hands.key("ctrl+a", "ctrl+c")
    w.click(119, 100)
    day.settle()
    day.hands.key("ctrl+a", "ctrl+v")
    notes.append(told(day, "a 60-character 往来单位 pasted", "往来单位：过长（最多100字节，汉字占2字节；现有120字节），只放入了前50个字符"))
    day.expect("往来单位 after the refusal", shown_text(day, w, (119, 100)), LONG_NAME[:50])
    w.click(*REMARK_BOX)
    day.hands.key("ctrl+a", "BackSpace")
    w.type_at(119, 100, d.SUPPLIER, clear=True)
    d.pick_from_dropdown(day, w, (185, 129), 1)  # 业务员
    d.pick_from_dropdown(day, w, (370, 129), 1)  # 结算方式: 现金
    d.pick_part(day, w, (207, 206))
    d.type_cell(day, w, (549, 206), "1e308")  # 数量
    notes.append(told(day, "quantity 1e308", "第1行 数量：不是数字，未修改"))
    d.type_cell(day, w, (549, 206), "1,000")
    no_message(day, "a quantity of 1,000")
    d.type_cell(day, w, (629, 206), "80")  # 单价
    w.click(400, 400)
    day.settle()
    day.expect("合计金额 of 1,000 x 80", shown_text(day, w, (724, 512)), "80000")
    # A day February does not have, typed over the date box and taken by Enter: refused, and the
    # box goes back to the date it held.
    held = shown_text(day, w, DATE_BOX)
    type_date(day, DATE_BOX, "2026-02-30", w)
    day.shot("purchase-typed")
    notes.append(told(day, "2026-02-30", "日期：没有这一天（2026-02-30），未修改"))
    day.expect("the date box after the refusal", shown_text(day, w, DATE_BOX), held)
    type_date(day, DATE_BOX, "1899-12-31", w)
    notes.append(told(day, "1899-12-31", "日期：年份须在1900至2100之间（1899-12-31），未修改"))
    day.expect("the date box after the refusal of 1899", shown_text(day, w, DATE_BOX), held)
    day.expect("purchases before 保存", day.one("SELECT count(*) FROM wxsj WHERE KID=2")[0], purchases)
    w.click(246, 21)  # 保存
    # The supplier's name was typed, not picked: the program offers the stored 华信配件, taken by 确定.
    try:
        row = wait_for("the purchase saved", lambda: day.one(SAVED % last), 3)
    except StepFailed:
        day.shot("purchase-partner-question")
        w.click(177, 183)  # the stored partner, the list's one row
        day.settle()
        w.click(745, 465)  # 确定
        row = wait_for("the purchase of 1,000 saved", lambda: day.one(SAVED % last), 15)
    day.shot("purchase-saved")
    lines = day.sql("SELECT SL, typeof(SL), DJ, JE, typeof(JE) FROM wxmx WHERE DJID=%s" % row[0])
    day.expect("the line of 1,000 x 80", lines, [["1000.0", "real", "80.0", "80000.0", "real"]])
    day.expect("the purchase's total (its sign that of the kind)", [row[3].lstrip("-"), row[4]], ["80000.0", "real"])
    day.expect("the purchase's date", row[2][:10], held)
    w.close()
    return row


def part(day, d, notes):
    d.menu(day, "&D 基础数据", "货品物料")
    day.settle()
    m = day.main
    m.click(60, 247)  # the category of the day's part
    day.settle()
    m.click(234, 175)  # 新增
    w = day.window("配件信息编辑")
    day.settle()
    parts = day.one("SELECT count(*) FROM pjsj")[0]
    w.type_at(482, 89, PART_NAME + "😀")  # 货品物料名称
    told(day, "the part's name", OUTSIDE_GBK)
    day.expect("the part's name after the refusal", shown_text(day, w, (482, 89)), PART_NAME)
    w.type_at(360, 244, "1e308")  # 维修价
    w.type_at(603, 244, "1,000")  # 销售价
    w.type_at(360, 275, "-5")     # 最小库存
    day.shot("part-typed")
    for field, want, fixed in (((360, 244), "维修价：不是数字", "150"), ((360, 275), "最小库存：不能为负数", "5")):
        w.click(580, 512)  # 保存
        notes.append(told(day, want, want))
        day.expect("parts after a refused save", day.one("SELECT count(*) FROM pjsj")[0], parts)
        w.type_at(field[0], field[1], fixed, clear=True)
    w.click(580, 512)  # 保存
    day.gone("配件信息编辑")
    row = day.one("SELECT WXJ, typeof(WXJ), XSJ, typeof(XSJ), ZXKC, typeof(ZXKC) FROM pjsj WHERE MC='%s'" % PART_NAME)
    day.expect("the part's prices and lower limit", row, ["150.0", "real", "1000.0", "real", "5.0", "real"])
    return row


PURCHASE_BOX = (1150, 311)  # 购买时间 of the repair order's header
HEADER_SPACE = (1330, 398)  # the header's canvas right of 业务员, where no field lies


def type_over_date(day, win, box, digits):
    """A click into the date field (its caret after the date), the arrow keys back to its first
    digit and the digits over its date; a click on the header's free space takes it, as moving on
    with the mouse does."""
    win.click(*box)
    day.settle()
    day.hands.key(*["Left"] * 16)
    day.hands.type(digits)
    win.click(*HEADER_SPACE)
    day.settle()


def order_purchase_date(day, d, notes):
    """购买时间 of a new repair order: a date typed over it is taken; 2026-02-30 typed next is refused
    by the field's name and the field keeps its date, which the saved order holds (sqlite3)."""
    def typed_dates(m):
        type_over_date(day, m, PURCHASE_BOX, "20250601")
        no_message(day, "购买时间 2025-06-01")
        type_over_date(day, m, PURCHASE_BOX, "20260230")
        day.shot("order-purchase-date-typed")
        notes.append(told(day, "购买时间 2026-02-30", "购买时间：没有这一天（2026-02-30），未修改"))
        day.shot("order-purchase-date-kept")
    # Ctrl+A and Ctrl+C in a date field go to its digit stepping and copy nothing: what the field
    # kept is read from the saved order.
    order = d.enter_repair_order(day, before_save=typed_dates, shot="typed-order")
    day.expect("the saved order's 购买时间, by sqlite3", day.one("SELECT GJRQ FROM wxsj WHERE ID=%s" % order[0]),
               ["2025-06-01"])
    return order


HANDLED_BOX = (502, 417)   # 处理日期 on the complaint's 处理 page
CAUSE_BOX = (490, 189)     # 产生原因
RECEIVER_BOX = (147, 188)  # 受理人
COMPLAINT_SAVE = (624, 544)


def complaint_dates(day, d, notes):
    """投述单's 处理日期: 20261301 typed over its empty date and a partial 2026 pasted over it are
    refused by the box's caption at 保存 and no complaint is stored (sqlite3); with head office's
    own salesman chosen as 受理人 the complaint saved next holds the kept empty 处理日期 and the
    受理日期 it opened with, the program's clock of then (sqlite3)."""
    # The program's clock is read by its timer: a little behind the minute the window opens in.
    opened = (datetime.datetime.now() - datetime.timedelta(minutes=2)).strftime("%Y-%m-%d %H:%M")
    d.menu(day, "&I 维修安装", "客户投诉")
    w = day.window("投述单.*")
    day.settle()
    before = day.one("SELECT count(*) FROM ts")[0]
    last = day.one("SELECT ifnull(max(ID), 0) FROM ts")[0]
    d.choose_in_combo(day, w, (375, 158))  # 投述类别
    w.click(*HANDLED_BOX)
    day.settle()
    day.hands.key("Home")
    day.hands.type("20261301")
    day.settle()
    day.shot("complaint-date-typed")
    w.click(*COMPLAINT_SAVE)
    notes.append(told(day, "处理日期 20261301", "处理日期：没有这一天（2026-13-01 00:00），未修改"))
    # A partial date as the operator pastes it: copied from another box.
    w.type_at(CAUSE_BOX[0], CAUSE_BOX[1], "2026", clear=True)
    day.hands.key("ctrl+a", "ctrl+c", "BackSpace")
    w.click(*HANDLED_BOX)
    day.settle()
    day.hands.key("ctrl+v")
    day.settle()
    day.shot("complaint-date-pasted")
    w.click(*COMPLAINT_SAVE)
    notes.append(told(day, "处理日期 2026", "处理日期：不是日期（应为 年-月-日，如 2026-12-15）（2026），未修改"))
    day.expect("complaints stored after the refusals", day.one("SELECT count(*) FROM ts")[0], before)
    # 受理人: the administrator, who may use every store's staff, is offered the salesmen in the
    # order they were taken on; head office's own is chosen.
    offered = day.sql("SELECT ID, MDID FROM ygsj WHERE YWY='真' AND XS<>'真' ORDER BY ID")
    head = day.one("SELECT MDID FROM ygsj WHERE BH='%s'" % d.ADMIN)[0]
    own = [i for i, (_, store) in enumerate(offered) if store == head]
    if not own:
        raise StepFailed("head office has no salesman of its own to take the complaint: %s" % offered)
    d.choose_in_combo(day, w, RECEIVER_BOX, downs=own[0] + 1)
    day.shot("complaint-receiver")
    w.click(*COMPLAINT_SAVE)
    day.message("complaint saved")
    row = wait_for("the complaint saved", lambda: day.one("SELECT BH, RQ, CLRQ, YGID, MDID FROM ts WHERE ID>%s" % last), 10)
    saved = datetime.datetime.now().strftime("%Y-%m-%d %H:%M")
    if not re.fullmatch(r"\d{4}-\d{2}-\d{2} \d{2}:\d{2}", row[1]) or not opened <= row[1] <= saved:
        raise StepFailed("the complaint's 受理日期 %r is no minute from %s to %s" % (row[1], opened, saved))
    day.expect("the complaint's 处理日期, 受理人 and store, by sqlite3", row[2:],
               ["0000-00-00 00:00", offered[own[0]][0], head])
    notes.append("complaint %s RQ %s CLRQ %s 受理人 ygsj %s" % tuple(row[:4]))
    if day.hands.windows("^投述单.*"):
        w.close()


def order_customer(day, d, notes):
    d.menu(day, "&I 维修安装", "维修录单")
    day.settle()
    notes.append("客户名称 " + expect_typed_refused(day, day.main, (161, 252), "the repair order's 客户名称", "客户名称"))
    day.shot("order-customer-refused")


def list_search(day, d, notes):
    """The repair list searched by 客户名称 "%": an empty name lists the orders, "%" none, as no
    stored name holds a "%"."""
    d.menu(day, "&I 维修安装", "维修检测")
    m = day.main
    day.settle()
    orders = int(day.one("SELECT count(*) FROM wxsj WHERE KID=1")[0])
    with_percent = day.one("SELECT count(*) FROM wxsj WHERE KID=1 AND instr(KHXM, '%')")[0]
    if orders == 0:
        raise StepFailed("no repair order to be listed: the step needs the day's orders")
    day.expect("orders whose customer holds a %", with_percent, "0")

    def rows_after_search(name):
        for f in ((1238, 277), (1000, 277)):  # 电话1, 客户名称
            m.click(*f)
            day.hands.key("ctrl+a", "BackSpace")
        if name:
            m.type_at(1000, 277, name)
        m.click(845, 236)  # 搜索
        day.settle()
        time.sleep(0.5)
        day.settle()
        no_message(day, "the search for %r" % name)
        return day.hands.dark_pixels(m.wid, 60, 404, 900, 18) > 40

    if not rows_after_search(""):
        raise StepFailed("the repair list shows no order without a search")
    if rows_after_search("%"):
        day.shot("list-percent-FAILED")
        raise StepFailed("a search for 客户名称 %% lists orders, none of which holds a %%")
    day.shot("list-percent")
    notes.append("客户名称 %% lists none of %d orders" % orders)


def step_typed_input(day):
    d = day_steps()
    day.stop()
    day.start()
    day.relogin()
    notes = []
    bought = purchase(day, d, notes)
    prices = part(day, d, notes)
    dated = order_purchase_date(day, d, notes)
    complaint_dates(day, d, notes)
    order_customer(day, d, notes)
    list_search(day, d, notes)
    day.expect("stored text with a '?'", question_marks(day), [])
    day.expect("stored dates of 2026-02-03", day.one(
        "SELECT count(*) FROM wxsj WHERE RQ LIKE '2026-02-03%' OR ZDRQ LIKE '2026-02-03%'"), ["0"])
    day.expect("number columns holding text or inf", day.one(
        "SELECT count(*) FROM wxmx WHERE typeof(SL)='text' OR typeof(JE)='text' OR abs(JE)>1e15"), ["0"])
    day.note("typed input: %s; purchase %s stored SL 1000.0 x 80 = 80000.0 (real); part %s WXJ %s XSJ %s ZXKC %s; "
             "repair order %s GJRQ 2025-06-01" % ("; ".join(notes), bought[1], PART_NAME, prices[0], prices[2], prices[4], dated[1]))


FINISHED_BOX = (850, 601)  # 完工日期 of 服务反馈, left of its calendar button


def company_order(day, d, notes):
    """A repair order for the company: its name typed into 客户名称, 完工日期 typed by keys after one
    click into the field, no arrow first; sqlite3 reads both back whole."""
    # The last minute of the day: never before the order's intake, which is now.
    finished = datetime.date.today().strftime("%Y%m%d") + "2359"

    def finished_by_keys(m):
        m.click(36, 562)  # 服务反馈
        day.settle()
        m.click(*FINISHED_BOX)
        day.settle()
        day.hands.type(finished)
        m.click(*HEADER_SPACE)
        day.settle()
        day.shot("order-finished-typed")
        no_message(day, "完工日期 " + finished)
    def opener():
        # The page still holds the order whose name was refused earlier: leaving it asks first.
        d.menu(day, "&I 维修安装", "维修录单")
        day.settle()
        if day.hands.windows(MESSAGE):
            told(day, "the refused order left", "信息已改变")  # 是: the earlier order is let go

    order = d.enter_repair_order(day, customer=(COMPANY, "010-62881234"), finished_today=False,
                                 before_save=finished_by_keys, shot="company-order", opener=opener)
    row = day.one("SELECT KHXM, WGRQ FROM wxsj WHERE ID=%s" % order[0])
    want = "%s-%s-%s 23:59" % (finished[:4], finished[4:6], finished[6:8])
    day.expect("the company's order: its customer and 完工日期, by sqlite3", row, [COMPANY, want])
    notes.append("order %s for %s, 完工日期 %s" % (order[1], COMPANY, want))
    return order


def company_purchase(day, d, notes):
    """A purchase from the company: its name typed into 往来单位 is taken whole."""
    d.menu(day, "&C 备件业务", "进货单")
    w = day.window("进货单")
    day.settle()
    last = day.one("SELECT ifnull(max(ID), 0) FROM wxsj")[0]
    w.type_at(119, 100, COMPANY, clear=True)
    d.pick_from_dropdown(day, w, (185, 129), 1)  # 业务员
    d.pick_from_dropdown(day, w, (370, 129), 1)  # 结算方式: 现金
    d.pick_part(day, w, (207, 206))
    d.type_cell(day, w, (549, 206), "2")  # 数量
    d.type_cell(day, w, (629, 206), "15")  # 单价
    w.click(400, 400)
    day.settle()
    w.click(246, 21)  # 保存
    try:
        row = wait_for("the company's purchase saved", lambda: day.one(SAVED % last), 3)
    except StepFailed:
        # The company the order registered is offered: the list's one row, taken by 确定.
        day.settle()
        day.shot("company-purchase-partner-question")
        w.click(177, 183)
        day.settle()
        w.click(745, 465)
        row = wait_for("the company's purchase saved", lambda: day.one(SAVED % last), 15)
    day.shot("company-purchase-saved")
    partner = day.one("SELECT KHXM FROM wxsj WHERE ID=%s" % row[0])
    day.expect("the purchase's 往来单位, by sqlite3", partner, [COMPANY])
    notes.append("purchase %s from %s" % (row[1], COMPANY))
    w.close()
    return row


def receipt_of_thousand(day, d, notes):
    """A receipt of 1,000 from the walk-in customer: read as 1000 and stored so."""
    d.menu(day, "&B 财务管理", "应收款单")
    w = day.window("应收款单")
    day.settle()
    before = day.one("SELECT ifnull(max(ID), 0) FROM wxsj")[0]
    w.click(734, 50)  # the customer picker
    picker = day.window("请选择.*")
    day.settle()
    picker.click(160, 123, double=True)
    day.gone("请选择.*")
    day.settle()
    d.choose_in_combo(day, w, (155, 80))  # 业务员
    d.choose_in_combo(day, w, (378, 80))  # 方式: 现金
    d.choose_in_combo(day, w, (633, 79))  # 结算帐户: 现金
    w.type_at(154, 110, "1,000")  # 收款金额
    day.hands.key("Tab")
    day.settle()
    day.shot("receipt-of-1,000")
    w.click(636, 16)  # 保存
    row = wait_for("the receipt of 1,000 saved", lambda: day.one(
        "SELECT ID, BH, HJJE, typeof(HJJE) FROM wxsj WHERE KID=4 AND ID>%s" % before), 15)
    day.expect("the receipt's amount, by sqlite3", row[2:], ["1000.0", "real"])
    notes.append("receipt %s of 1,000 stored %s" % (row[1], row[2]))
    if day.hands.windows("^应收款单$"):
        w.close()
    return row


def step_typed_names(day):
    d = day_steps()
    notes = []
    company_order(day, d, notes)
    company_purchase(day, d, notes)
    receipt_of_thousand(day, d, notes)
    day.expect("stored text with a '?'", question_marks(day), [])
    day.note("typed names: " + "; ".join(notes))


INTAKE_BOX = (1150, 369)  # 接机日期 of the repair order's header, left of its calendar button
SEND_PAGE = (384, 562)  # the 发件信息 tab
SEND_BOX = (120, 600)  # 发件时间 on 发件信息


def step_typed_times(day):
    """A new repair order: 接机日期 typed as yyyy-mm-dd hh:mm over the whole field and 发件时间 as
    yyyy/m/d h:mm over the whole box, by keys (the colon with Shift); neither is refused, and
    sqlite3 reads both times back as typed. Yesterday's intake and today's sending, so that the
    order is sent after it came in at any hour."""
    d = day_steps()
    now = datetime.datetime.now()
    yesterday = (now - datetime.timedelta(days=1)).date()
    intake = yesterday.strftime("%Y-%m-%d") + " 09:30"
    sent = "%d/%d/%d 15:30" % (now.year, now.month, now.day)

    def typed_times(m):
        m.click(*INTAKE_BOX)
        day.settle()
        day.hands.key("ctrl+a")
        day.hands.type(intake)
        day.shot("order-intake-typed")
        m.click(*HEADER_SPACE)
        day.settle()
        no_message(day, "接机日期 " + intake)
        m.click(*SEND_PAGE)
        day.settle()
        m.click(*SEND_BOX)
        day.settle()
        day.hands.key("ctrl+a")
        day.hands.type(sent)
        day.settle()
        day.shot("order-send-time-typed")

    order = d.enter_repair_order(day, finished_today=False, before_save=typed_times, shot="timed-order")
    row = day.one("SELECT RQ, FJRQ FROM wxsj WHERE ID=%s" % order[0])
    want = [intake, now.strftime("%Y-%m-%d") + " 15:30"]
    day.expect("the order's 接机日期 and 发件时间 as typed, by sqlite3", row, want)
    day.note("typed times: order %s 接机日期 %s (typed %s), 发件时间 %s (typed %s)" % (order[1], row[0], intake, row[1], sent))


def step_typed_cell_date(day):
    """新增 in 员工奖惩管理: 李师傅 picked, 5 typed into 金额, then into the 日期 cell 2026-02-30 (refused
    naming 第1行 日期, the cell keeping its date) and 2026/1/6 9:05 (taken as 2026-01-06 09:05);
    saved, sqlite3 reads the date and time back."""
    day_steps().menu(day, "&S 员工", "员工奖惩管理")
    w = typed_reward_entry(day, "5")
    before = day.one("SELECT ifnull(max(ID), 0) FROM ygjlcf")[0]
    w.click(375, 64)  # 日期
    day.settle()
    day.hands.type("2026-02-30")
    day.hands.key("Return")
    refusal = told(day, "a reward's 日期 of 2026-02-30", "第1行 日期：没有这一天（2026-02-30），未修改")
    w.click(375, 64)
    day.settle()
    day.hands.type("2026/1/6 9:05")
    day.hands.key("Return")
    day.settle()
    no_message(day, "a reward's 日期 of 2026/1/6 9:05")
    day.shot("reward-date-typed")
    w.click(23, 15)  # 保存
    day.gone("员工奖惩")
    row = wait_for("the reward saved", lambda: day.one("SELECT RQ, JE FROM ygjlcf WHERE ID>%s" % before), 10)
    day.expect("the reward's 日期 and amount, by sqlite3", row, ["2026-01-06 09:05", "5.0"])
    day.note("typed cell date: 2026-02-30 refused (%s); 2026/1/6 9:05 stored %s" % (refusal, row[0]))


def step_close_questions(day):
    """系统管理 > 修改密码, the old and a new password typed: Escape asks "内容已改变，是否保存？", 取消
    keeps the window and what was typed, the close box asks again and 否 closes it; sqlite3 finds
    the administrator's password as it was."""
    before = day.one("SELECT MM FROM ygsj WHERE ID=1")
    day.main.click(38, 11)  # the menu bar's 系统管理, whose first entry is 修改密码
    day.settle()
    day.hands.key("Down", "Return")
    w = day.window("操作员密码修改")
    day.settle()
    day.hands.type("846")  # 旧密码 has the focus
    day.hands.key("Tab")
    day.hands.type("n3w")
    day.settle()
    asked = close_through_question(day, w, "操作员密码修改", "password")
    day.expect("the administrator's password after 否, by sqlite3", day.one("SELECT MM FROM ygsj WHERE ID=1"), before)
    day.note("close questions: 操作员密码修改 typed, asked %d times (%s), 取消 kept it, 否 closed it; MM unchanged"
             % (len(asked), asked[0]))


def step_reward_close_question(day):
    """新增 in 员工奖惩管理: 李师傅 picked and -7 typed into 金额. Escape asks "内容已改变，是否保存？",
    取消 keeps the window with its row; the close box asks again and 否 closes it; sqlite3 finds no
    new reward."""
    before = day.one("SELECT count(*) FROM ygjlcf")
    day_steps().menu(day, "&S 员工", "员工奖惩管理")
    w = typed_reward_entry(day, "-7")
    asked = close_through_question(day, w, "员工奖惩", "reward")
    day.expect("the rewards after 否, by sqlite3", day.one("SELECT count(*) FROM ygjlcf"), before)
    day.note("reward close question: asked %d times (%s), 取消 kept it, 否 closed it; %s rewards stored as before"
             % (len(asked), asked[0], before[0]))


def close_through_question(day, w, title, shot):
    """Escape asks "内容已改变，是否保存？" and 取消 keeps the window titled so; the close box asks again
    and 否 closes it. The questions' texts."""
    asked = []
    for close, button in ((lambda: day.hands.key("Escape"), "取消"), (lambda: day.hands.close_box(w.wid), "否")):
        close()
        box, text = day.message_text()
        day.shot(shot + "-close-asked-" + button)
        if "内容已改变，是否保存" not in text:
            raise StepFailed("closing %s with typing: the message %r is no question" % (title, text))
        asked.append(text.strip())
        answer(day, SAVE_QUESTION, button)
        day.settle()
        if button == "取消":
            time.sleep(0.5)
            if not day.hands.windows("^%s$" % title):
                raise StepFailed("取消 closed %s" % title)
    day.gone(title)
    return asked


STEPS = [("typed_input", step_typed_input), ("typed_names", step_typed_names), ("typed_times", step_typed_times),
         ("typed_cell_date", step_typed_cell_date), ("reward_close_question", step_reward_close_question),
         ("close_questions", step_close_questions)]
