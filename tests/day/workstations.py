"""Two workstations on one repair order and one purchase: both programs (the same run folder, the
second on an X server of its own) show the same open order and the same purchase; the first adds a
part line to each and saves, the second then adds its own line and saves: refused with the message
that another workstation changed it, and sqlite3 shows the first save whole, the stock moved once.
Then the purchase audited: the first stores its remark, the second's remark over it is refused. And
an order of a registered customer: the first edits the customer through 客户编辑 and saves the order
with a typed change (its own write is no other workstation's), the second's 客户编辑 from the order
loaded before is refused. The step takes the Day of day.py and follows the stores' steps."""
import sys
import time

import month
import week
from xsession import StepFailed, wait_for

TYPED = []
ORDER_PREVIOUS, ORDER_SAVE = (91, 179), (249, 179)  # 上一单, 保存 of the order page's toolbar
CUSTOMER_EDIT = (1157, 179)  # 客户编辑, second of the page's side group
ORDER_NUMBER = (66, 216, 190, 16)  # inside 维修单号: "[自动]" on a new order, the number on one shown
ORDER_FAULT = (800, 369)  # 报修故障
PURCHASE_PREVIOUS, PURCHASE_SAVE = (90, 21), (246, 21)  # 上一单, 保存 of the purchase's toolbar
PURCHASE_REMARK = (426, 572)  # 备注 of the purchase's footer
FIRST, SECOND = "1", "2"  # the quantities each workstation types
# The customer of the order edited through 客户编辑, his phone as typed there, the typed fault, and
# the remarks of the audited purchase.
CUSTOMER, CUSTOMER_PHONE, NEW_PHONE = "Zhou WS", "13900002222", "057188886666"
FAULT = "door seal"
FIRST_REMARK, SECOND_REMARK = "HQ invoice 88", "branch note"
BOXES = "^(信息|提示|询问|警告|错误)$"


def d():
    """The first day's module (run as the script), for its shared step helpers."""
    return sys.modules["__main__"]


def open_order(day):
    """The newest repair order on the 维修录单 page, by 上一单 from a new one."""
    d().menu(day, "&I 维修安装", "维修录单")
    day.settle()
    if day.hands.windows("^(信息|提示|询问|警告|错误)$"):
        day.hands.key("Return")  # 是: an order left open earlier is let go
        day.settle()
    # A click that a busy machine lost (the page still new, its number box unchanged) is made again
    # only after a wait far past a slow answer, so that it never steps past the newest order.
    shown = day.hands.dark_pixels(day.main.wid, *ORDER_NUMBER)
    for attempt in (1, 2):
        day.main.click(*ORDER_PREVIOUS)
        try:
            wait_for("the newest order shown", lambda: day.hands.dark_pixels(day.main.wid, *ORDER_NUMBER) != shown, 15, 0.1)
            break
        except StepFailed:
            if attempt == 2:
                raise
    day.settle()


def open_purchase(day):
    """The newest purchase, by 上一单 from a new one; its window."""
    d().menu(day, "&C 备件业务", "进货单")
    w = day.window("进货单")
    day.settle()
    w.click(*PURCHASE_PREVIOUS)
    wait_for("the purchase shown", lambda: day.hands.windows("^进货单.*制单.*"), 10)
    day.settle()
    return day.window("进货单.*制单.*")


def order_line(day, quantity):
    """A line of the week's part from 总仓库 on the order page, as enter_repair_order adds one; saved."""
    m = day.main
    m.click(187, 562)  # 材料及备件
    day.settle()
    d().scroll_page(day, d().PAGE_SCROLL_NOTCHES)
    m.click(375, 731)  # 选择仓库
    store = day.window("请选择")
    day.settle()
    store.click(138, 123, double=True)  # 总仓库
    day.gone("请选择")
    week.pick_part_a(day, m, (259, 509))
    d().type_cell(day, m, (575, 509), quantity)  # 数量
    d().type_cell(day, m, (655, 509), d().PART_REPAIR_PRICE)  # 单价
    m.click(600, 680)
    d().scroll_page(day, -d().PAGE_SCROLL_NOTCHES)
    day.shot("order-line-" + quantity)
    m.click(*ORDER_SAVE)


def refused(day, what, number):
    """The refusal of the stale save, naming the document and the other workstation; its question
    left with Esc, so that what was typed stays on screen. Its text on one line."""
    box = month.refusal(day, "the second workstation's save of %s is not refused" % what, number, "其他工作站", "没有写入")
    day.shot(what + "-refused")
    _, text = day.message_text()
    day.hands.key("Escape")
    day.gone(box.title)
    day.settle()
    return text.replace("\n", " ")


def lines_and_stock(day, document, part):
    return (day.sql("SELECT PJID, SL FROM wxmx WHERE DJID='%s' ORDER BY ID" % document),
            day.one("SELECT Qty FROM pjkc WHERE KFID='1' AND PJID='%s'" % part))


def purchase_line(day, w, quantity):
    """A second line of the purchase: the day's first part (a line of the same part would be left out
    as a repeat), searched by its name in the goods picker, with the quantity and its cost."""
    w.click(week.GOODS_LINE[0], week.GOODS_LINE[1] + d().ROW_PITCH, double=True)
    picker = day.window("请选择.*")
    day.settle()
    picker.type_at(243, 50, d().PART, clear=True)  # 输入搜索内容
    picker.click(501, 50)  # 搜索
    day.settle()
    picker.click(270, 123, double=True)
    day.gone("请选择.*")
    d().type_cell(day, w, (week.QUANTITY[0], week.QUANTITY[1] + d().ROW_PITCH), quantity)
    d().type_cell(day, w, (week.PRICE[0], week.PRICE[1] + d().ROW_PITCH), d().PART_COST)
    w.click(400, 400)
    day.shot("purchase-line-" + quantity)
    w.click(*PURCHASE_SAVE)


def newest(day, kind):
    """The newest documents of the kind, for the failure's message: what 上一单 should have shown."""
    return day.sql("SELECT ID, BH, ifnull(MDID, ''), ifnull(ZH, ''), ifnull(SH, '') FROM wxsj WHERE KID=%d ORDER BY ID DESC LIMIT 3"
                   % kind)


def new_purchase(day):
    """A purchase of the week's supplier with one line, saved (not audited) at the first workstation;
    its (ID, BH). Its window is closed."""
    w = week.open_kind(day, "进货单", "进货单")
    w.type_at(*week.PARTNER, week.SUPPLIER)
    w.type_at(*week.PHONE, week.SUPPLIER_PHONE)
    d().pick_from_dropdown(day, w, week.SALESMAN, 1)
    d().pick_from_dropdown(day, w, week.SETTLEMENT, 1)  # 现金
    week.fill_lines(day, w, FIRST, week.A_COST, week.GOODS_LINE[1])
    w.click(400, 400)
    before = day.one("SELECT ifnull(max(ID), 0) FROM wxsj")[0]
    w.click(*PURCHASE_SAVE)
    row = wait_for("the new purchase", lambda: day.one("SELECT ID, BH FROM wxsj WHERE KID=2 AND ID>%s" % before), 15)
    day.settle()
    if day.hands.windows("^进货单.*"):
        w.close()
    return row


def close_answering(day, w):
    """The window closed by its close box; the question about what was typed answered 是."""
    day.hands.close_box(w.wid)
    day.settle()
    if day.hands.windows(BOXES):
        day.hands.key("Return")
    wait_for("window %s to close" % w.title, lambda: w.wid not in day.hands.windows("."), 15)
    day.settle()


def audited_remark(day, w, remark):
    """The remark typed into the audited purchase and saved: the question that only the remark is
    taken is answered 是."""
    w.type_at(*PURCHASE_REMARK, remark, clear=True)
    w.click(*PURCHASE_SAVE)
    box = day.window("(信息|提示|询问|警告|错误)", 10)
    day.settle()
    day.hands.key("Return")  # 是, the box's first button
    # That box, by its window: a refusal that follows bears the same title.
    wait_for("the question to close", lambda: box.wid not in day.hands.windows("."), 10)


def remark_cases(day, w2, p1, p2, purchase, purchase_no):
    """The purchase audited at the first; both show it audited; the first stores its remark, the
    second's remark over it is refused and nothing of it written."""
    p1.click(*week.AUDIT)
    wait_for("the purchase audited", lambda: day.one("SELECT SH FROM wxsj WHERE ID=%s" % purchase) == ["3"], 15)
    day.settle()
    close_answering(w2, p2)
    p2 = open_purchase(w2)
    w2.shot("second-shows-the-audited-purchase")
    audited_remark(day, p1, FIRST_REMARK)
    wait_for("the first workstation's remark", lambda: day.one("SELECT BZ FROM wxsj WHERE ID=%s" % purchase) == [FIRST_REMARK], 15)
    day.settle()
    audited_remark(w2, p2, SECOND_REMARK)
    told = refused(w2, "remark", purchase_no)
    time.sleep(0.5)
    day.expect("purchase %s after the second workstation's remark (remark, audit)" % purchase_no,
               day.one("SELECT BZ, SH FROM wxsj WHERE ID=%s" % purchase), [FIRST_REMARK, "3"])
    close_answering(w2, p2)
    return told


def customer_edit_cases(day, w2):
    """A new order of a registered customer saved at the first and shown at the second; at the first
    客户编辑 changes the customer's phone, then the order's fault is typed and saved: no refusal, the
    phone and the fault both stored; the second's 客户编辑 from its page loaded before is refused
    before the editor opens, and the order stays as the first left it."""
    order, order_no = d().enter_repair_order(day, customer=(CUSTOMER, CUSTOMER_PHONE), finished_today=False,
                                             shot="workstations-customer-order")
    customer = wait_for("the order's registered customer", lambda: day.one(
        "SELECT DWID FROM wxsj WHERE ID=%s AND DWID+0>0 AND GDDH='%s'" % (order, CUSTOMER_PHONE)), 15)[0]
    day.settle()
    open_order(w2)
    w2.shot("second-shows-the-customer-order")
    m = day.main
    m.click(*CUSTOMER_EDIT)
    editor = day.window("单位信息编辑")
    day.settle()
    editor.type_at(*week.PARTNER_PHONE, NEW_PHONE, clear=True)
    day.shot("customer-edit")
    editor.click(*week.PARTNER_SAVE)
    day.gone("单位信息编辑")
    day.settle()
    if day.hands.windows(BOXES):
        _, text = day.message_text()
        raise StepFailed("客户编辑 of order %s was answered %r" % (order_no, text))
    day.expect("order %s after 客户编辑 (partner's phone, order's phone)" % order_no,
               [day.one("SELECT GDDH FROM khsj WHERE ID=%s" % customer)[0], day.one("SELECT GDDH FROM wxsj WHERE ID=%s" % order)[0]],
               [NEW_PHONE, NEW_PHONE])
    m.type_at(*ORDER_FAULT, FAULT, clear=True)
    day.hands.key("Return")
    day.settle()
    m.click(*ORDER_SAVE)
    try:
        stored = wait_for("the order saved after its own 客户编辑", lambda: day.one(
            "SELECT GDDH, BXGZ FROM wxsj WHERE ID=%s AND BXGZ='%s'" % (order, FAULT)), 10)
    except StepFailed:
        told = day.message_text()[1] if day.hands.windows(BOXES) else "no message"
        raise StepFailed("order %s was not saved after its own 客户编辑: %s" % (order_no, told))
    day.shot("customer-edit-saved")
    if day.hands.windows(BOXES):
        _, text = day.message_text()
        raise StepFailed("the save of order %s after its own 客户编辑 was answered %r" % (order_no, text))
    day.expect("order %s saved after its own 客户编辑 (phone, fault)" % order_no, stored, [NEW_PHONE, FAULT])

    w2.main.click(*CUSTOMER_EDIT)
    box = month.refusal(w2, "the second workstation's 客户编辑 of order %s is not refused" % order_no, order_no, "其他工作站",
                        "没有写入")
    w2.shot("customer-edit-refused")
    _, text = w2.message_text()
    w2.hands.key("Escape")
    w2.gone(box.title)
    w2.settle()
    if w2.hands.windows("^单位信息编辑$"):
        raise StepFailed("the partner editor opened for order %s, which another workstation changed" % order_no)
    time.sleep(0.5)
    day.expect("order %s after the second workstation's 客户编辑 (phone, fault)" % order_no,
               day.one("SELECT GDDH, BXGZ FROM wxsj WHERE ID=%s" % order), [NEW_PHONE, FAULT])
    return order_no, text.replace("\n", " ")


def step_workstations(day):
    """Head office at both workstations (the administrator logged in at each)."""
    day.stop()
    day.start()
    day.relogin(d().ADMIN, d().ADMIN_PASSWORD)
    ws = month.Workstation(day)
    try:
        w2 = ws.day
        w2.hands.map_characters(d().TYPED + month.TYPED + week.TYPED)  # with the week's part, searched in the picker
        w2.start()
        w2.relogin(d().ADMIN, d().ADMIN_PASSWORD)
        # A new order of the walk-in customer saved at the first, shown by 上一单 at the second.
        order, order_no = d().enter_repair_order(day, finished_today=False, shot="workstations-order")
        open_order(w2)
        day.shot("first-shows-the-order")
        w2.shot("second-shows-the-order")
        # The first adds a line of the week's part and saves.
        part = week.part_id(day)
        stock_before = float(day.one("SELECT Qty FROM pjkc WHERE KFID='1' AND PJID='%s'" % part)[0])
        order_line(day, FIRST)
        wait_for("the first workstation's order line", lambda: day.sql("SELECT PJID FROM wxmx WHERE DJID='%s'" % order), 15)
        first = lines_and_stock(day, order, part)
        day.expect("the first save of order %s (line, stock)" % order_no, (first[0], float(first[1][0])),
                   ([[part, "-%.1f" % float(FIRST)]], stock_before - float(FIRST)))
        # The second, from its page loaded before that save.
        try:
            order_line(w2, SECOND)
            told = refused(w2, "order", order_no)
        except StepFailed as e:
            raise StepFailed("%s (the newest orders: %r)" % (e, newest(day, 1)))
        time.sleep(0.5)
        day.expect("order %s after the second workstation's save (line, stock)" % order_no,
                   lines_and_stock(day, order, part), first)

        # A purchase saved at the first; both show it; the first adds a line and saves, the second's
        # save is refused. (Its window is modal, so it opens after the order's saves.)
        purchase, purchase_no = new_purchase(day)
        p1 = open_purchase(day)
        p2 = open_purchase(w2)
        other = day.one("SELECT ID FROM pjsj WHERE MC='%s'" % d().PART)[0]
        other_before = float(day.one("SELECT Qty FROM pjkc WHERE KFID='1' AND PJID='%s'" % other)[0])
        purchase_line(day, p1, FIRST)
        wait_for("the first workstation's purchase line", lambda: len(day.sql(
            "SELECT PJID FROM wxmx WHERE DJID='%s'" % purchase)) == 2, 15)
        bought = lines_and_stock(day, purchase, other)
        day.expect("the first save of purchase %s (lines, stock of the added part)" % purchase_no,
                   (bought[0], float(bought[1][0])),
                   ([[part, "%.1f" % float(FIRST)], [other, "%.1f" % float(FIRST)]], other_before + float(FIRST)))
        try:
            purchase_line(w2, p2, SECOND)
            refused(w2, "purchase", purchase_no)
        except StepFailed as e:
            raise StepFailed("%s (the newest purchases: %r)" % (e, newest(day, 2)))
        time.sleep(0.5)
        day.expect("purchase %s after the second workstation's save (lines, stock of the added part)" % purchase_no,
                   lines_and_stock(day, purchase, other), bought)
        remark_told = remark_cases(day, w2, p1, p2, purchase, purchase_no)
        day.note("two workstations on order %s and purchase %s: the first saved a line of %s of part %s to the order "
                 "(stock %s -> %s) and a line of %s of part %s to the purchase (stock %s -> %s); the second's later saves "
                 "from the windows loaded before were refused (%s); wxmx and pjkc read by sqlite3 show the first saves "
                 "whole" % (order_no, purchase_no, FIRST, part, stock_before, first[1][0], FIRST, other, other_before,
                            bought[1][0], told))
        if p1.wid in day.hands.windows("."):
            p1.close()
        day.note("purchase %s audited: the first workstation's remark %r stored, the second's from the window opened before "
                 "refused (%s)" % (purchase_no, FIRST_REMARK, remark_told))
        edited_no, edit_told = customer_edit_cases(day, w2)
        day.note("order %s of customer %s: the first workstation's 客户编辑 (phone %s) and its save with the fault %r went "
                 "through without a message, both stored; the second's 客户编辑 from the order loaded before was refused "
                 "before the editor opened (%s)" % (edited_no, CUSTOMER, NEW_PHONE, FAULT, edit_told))
    except StepFailed:
        ws.day.shot("FAILED")
        raise
    finally:
        ws.close()
    # The day goes on as the stores' steps left it: the branch's repairer at the first workstation.
    day.stop()
    day.start()
    day.relogin(d().STAFF_NO, d().STAFF_PASSWORD)


STEPS = [("workstations", step_workstations)]
