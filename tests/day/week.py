"""A new shop's week of goods and money, after the month's rebuild has cleared the documents (the
partners, staff and goods stay): a part of its own bought, returned, sold, taken back, lent to the
repairer and brought back, each document worked through its window at 1366x768 and checked from
outside with sqlite3: the part's stock in each warehouse, the partners' balances, the cash, and
the inventory account (djfygl on 39) against the stock's value, sum(Qty*Price) of pjkc.
The steps take the Day of day.py."""
import sys

import books
import month
from xsession import StepFailed, wait_for

PART_A, A_COST, A_PRICE = "温控器", 30, 60
SUPPLIER, SUPPLIER_PHONE = "宏达电器", "13900000021"
CUSTOMER, CUSTOMER_PHONE = "赵先生", "13900000022"
MAKER, MAKER_PHONE = "华达电器", "13900000023"  # the manufacturer who pays for repairs under warranty
WALK_IN = "临时客户"  # the walk-in customer of a new database, who owes at the start of the week
TYPED = [PART_A, SUPPLIER, CUSTOMER, MAKER, WALK_IN]
OPENING_CASH, OPENING_OWED, OPENING_PAYABLE = 1000, 500, 300

# The week worked by hand, one entry per document: what the part holds in 总仓库 and in the
# repairer's store after it, the partners' balances (khsj.YE: a customer owes plus, the supplier
# is owed minus), the cash (its opening balance and what was taken less paid in the week), and the
# inventory account's total.
#   opening balances: the walk-in customer owes 500, the supplier is owed 300, the cash holds 1000
#   purchase 20 x 30 = 600, 200 paid: the supplier is owed 700, the books hold 600
#   purchase return 2 x 30: 60 off what he is owed (posted on 19 as an outgoing document)
#   sale 3 x 60 = 180, 100 paid: the customer owes 80; 3 x 30 leave the books
#   sales return 1 x 60: the customer owes 60 less; the piece comes back at its cost, 30
#   loan of 2 to the repairer, return of 1: between the shop's own stores, the books stay (39 moves
#   out of head office's 总仓库 into the branch's 李师傅库 and back, at 30)
#   the customer pays his 20, the supplier is paid 340 (his opening 300 stays owed), a daily
#   income of 50 and an expense of 30, each settled in cash at once
#   an installation order of the walk-in customer using 1 piece, charged 60 and left open (he owes
#   560): 30 leave the books
#   an order under warranty using 1 piece, charged 60 to the manufacturer and settled with him
#   through 厂家结算, nothing received: he owes 60; the piece's 30 leave the books with the
#   settlement's audit
#   sale 2 x 60 = 120 to the customer, paid in full: 2 x 30 leave the books, which end at the
#   12 pieces left at 30, 360
WEEK = [
    # what, store, repairer's store, supplier, customer, walk-in customer, manufacturer, cash, inventory account
    ("opening balances", 0, 0, -300, 0, 500, 0, 1000, 0),
    ("purchase", 20, 0, -700, 0, 500, 0, 800, 600),
    ("purchase return", 18, 0, -640, 0, 500, 0, 800, 540),
    ("sale", 15, 0, -640, 80, 500, 0, 900, 450),
    ("sales return", 16, 0, -640, 20, 500, 0, 900, 480),
    ("loan", 14, 2, -640, 20, 500, 0, 900, 480),
    ("return", 15, 1, -640, 20, 500, 0, 900, 480),
    ("receipt", 15, 1, -640, 0, 500, 0, 920, 480),
    ("payment", 15, 1, -300, 0, 500, 0, 580, 480),
    ("daily income", 15, 1, -300, 0, 500, 0, 630, 480),
    ("daily expense", 15, 1, -300, 0, 500, 0, 600, 480),
    ("installation order", 14, 1, -300, 0, 560, 0, 600, 450),
    ("warranty settlement", 13, 1, -300, 0, 560, 60, 600, 420),
    ("second sale", 11, 1, -300, 0, 560, 60, 720, 360),
]
FIGURES = {row[0]: dict(zip(("store", "repairer", "supplier", "customer", "walk_in", "maker", "cash", "inventory"), row[1:]))
           for row in WEEK}
# The week's documents as the reports count them (amounts as typed, positive): each sale with what
# was paid at once, the cost of the goods that went out or came back, and the money documents.
SALES = [(3 * A_PRICE, 100), (2 * A_PRICE, 2 * A_PRICE)]
REPORT_FIGURES = {"purchase": 20 * A_COST, "paid_at_purchase": 200, "purchase_return": 2 * A_COST,
                  "sales": sum(total for total, _ in SALES), "taken_at_sales": sum(paid for _, paid in SALES),
                  "sales_cost": 5 * A_COST, "sales_return": A_PRICE, "return_cost": A_COST, "receipt": 20, "payment": 340,
                  "daily_income": 50, "daily_expense": 30, "installation": A_PRICE, "installation_cost": A_COST,
                  "warranty": A_PRICE, "warranty_cost": A_COST, "settled_now": 0}

# The generic document window (client positions): the header's first row, the lines, the footer.
PARTNER, PHONE = (119, 100), (330, 100)
SALESMAN, SETTLEMENT = (185, 129), (370, 129)
WAREHOUSE = (565, 129)  # the goods kinds' 仓库, last in the header
GOODS_LINE, QUANTITY, PRICE = (207, 206), (549, 206), (629, 206)
STAFF_LINE_Y = 176  # the first line of the staff kinds, whose header has a single row
ACCOUNT, PAID_NOW = (137, 543), (327, 543)
SAVE, AUDIT = (246, 21), (334, 21)
# The main toolbar's 录单 and its list of kinds: 员工借件单 and 员工还件单.
NEW_DOCUMENT = (245, 70)
LOAN_ENTRY, RETURN_ENTRY = (315, 317), (315, 349)


def d():
    """The first day's module (run as the script), for its shared step helpers."""
    return sys.modules["__main__"]


def part_id(day):
    return day.one("SELECT ID FROM pjsj WHERE MC='%s'" % PART_A)[0]


def pick_part_a(day, w, cell):
    """The goods picker from a double-click on a line's goods cell, searched for the part by its
    name (an outgoing kind lists only the parts in stock); a double-click on it picks it."""
    w.click(*cell, double=True)
    picker = day.window("请选择.*")
    day.settle()
    picker.type_at(243, 50, PART_A, clear=True)  # 输入搜索内容
    picker.click(501, 50)  # 搜索
    day.settle()
    picker.click(270, 123, double=True)
    day.gone("请选择.*")


def cash_account(day):
    return day.one("SELECT ID FROM kjkm WHERE MC='现金'")[0]


def cash(day):
    """The cash account's opening balance and its postings."""
    account = cash_account(day)
    return float(day.one("SELECT ifnull((SELECT YE FROM kjkm WHERE ID=%s), 0) + (SELECT total(JE) FROM djfygl WHERE ZHID='%s')"
                         % (account, account))[0])


def check_books(day, what):
    """After each document: the part's stock per warehouse, the partners' balances, the week's
    cash and the inventory account, against the hand-worked figures; and the inventory account
    against the stock's value."""
    f = FIGURES[what]
    pid = part_id(day)
    staff_store = day.one("SELECT ID FROM kfsj WHERE MC='%s库'" % d().STAFF)[0]
    stock = {k: float(v) for k, v in day.sql("SELECT KFID, Qty FROM pjkc WHERE PJID=%s" % pid)}
    day.expect("总仓库's %s after the %s" % (PART_A, what), stock.get("1", 0.0), float(f["store"]))
    day.expect("the repairer's store after the %s" % what, stock.get(staff_store, 0.0), float(f["repairer"]))
    for who, name in (("supplier", SUPPLIER), ("customer", CUSTOMER), ("walk_in", WALK_IN), ("maker", MAKER)):
        row = day.one("SELECT ifnull(YE, 0) FROM khsj WHERE MC='%s'" % name)
        day.expect("the %s's balance after the %s" % (who, what), float(row[0] or 0) if row else 0.0, float(f[who]))
    day.expect("the week's cash after the %s" % what, round(cash(day) - day.week_cash, 2), float(f["cash"]))
    books = float(day.one("SELECT total(JE) FROM djfygl WHERE ZHID='39'")[0])
    value = float(day.one("SELECT total(Qty*Price) FROM pjkc")[0])
    day.expect("the inventory account after the %s" % what, round(books - day.week_books, 2), float(f["inventory"]))
    day.expect("the inventory account against sum(Qty*Price) of pjkc after the %s" % what, round(books, 2), round(value, 2))
    day.note("week %s: 总仓库 %s, repairer %s, supplier %s, customer %s, walk-in %s, manufacturer %s, cash %g, inventory "
             "account moved %g in the week, %g in all = stock value %g" % (
                 what, f["store"], f["repairer"], f["supplier"], f["customer"], f["walk_in"], f["maker"], f["cash"],
                 f["inventory"], books, value))


def step_week_start(day):
    """The administrator at work after the rebuild, and the part the week trades in."""
    day.stop()
    day.start()
    day.relogin()
    day.week_cash = cash(day)
    day.week_books = float(day.one("SELECT total(JE) FROM djfygl WHERE ZHID='39'")[0])
    value = float(day.one("SELECT total(Qty*Price) FROM pjkc")[0])
    day.expect("the inventory account against the stock's value before the week", round(day.week_books, 2), round(value, 2))
    d().menu(day, "&D 基础数据", "货品物料")
    day.settle()
    m = day.main
    m.click(60, 247)  # the category the day made
    day.settle()
    m.click(234, 175)  # 新增
    w = day.window("配件信息编辑")
    day.settle()
    w.type_at(482, 89, PART_A)  # 货品物料名称
    w.type_at(603, 213, str(A_COST))  # 进货价
    w.type_at(603, 244, str(A_PRICE))  # 销售价
    day.shot("week-part")
    w.click(580, 512)  # 保存
    day.gone("配件信息编辑")
    day.expect("the week's part", day.one("SELECT MC, JHJ FROM pjsj WHERE MC='%s'" % PART_A), [PART_A, "30.0"])
    day.note("week: part %s (pjsj %s), cash %g and inventory account %g before it" % (PART_A, part_id(day), day.week_cash,
                                                                                     day.week_books))


# 单位信息's editor (client positions): 单位名称, 电话, 厂家标志 and 保存.
PARTNER_NAME, PARTNER_PHONE, MAKER_MARK, PARTNER_SAVE = (437, 118), (437, 180), (19, 557), (129, 19)


def step_week_partners(day):
    """The supplier, whose opening balance is entered before he has any posting, and the
    manufacturer, made in 单位信息 (新增) as an operator makes them before the first document."""
    d().menu(day, "&D 基础数据", "单位信息")
    day.settle()
    for name, phone, maker in ((SUPPLIER, SUPPLIER_PHONE, False), (MAKER, MAKER_PHONE, True)):
        day.main.click(184, 175)  # 新增
        w = day.window("单位信息编辑")
        day.settle()
        w.type_at(*PARTNER_NAME, name)
        w.type_at(*PARTNER_PHONE, phone)
        if maker:
            w.click(*MAKER_MARK)
            day.settle()
        day.shot("week-partner-" + ("maker" if maker else "supplier"))
        w.click(*PARTNER_SAVE)
        day.gone("单位信息编辑")
        day.expect("the new partner (phone, manufacturer mark)", day.sql("SELECT GDDH, CJBZ FROM khsj WHERE MC='%s'" % name),
                   [[phone, "真" if maker else "假"]])


# 期初设置 (client positions): its tabs, search box and first row; the editor's boxes and 确定.
OPENING_PARTNERS, OPENING_ACCOUNTS = (378, 15), (628, 15)
OPENING_SEARCH, OPENING_FIRST_ROW = (227, 40), (190, 89)
EDITOR_RECEIVABLE, EDITOR_PAYABLE, EDITOR_AMOUNT, EDITOR_OK = (227, 97), (227, 137), (227, 113), (222, 254)
EDITOR_AT = (190, 105)  # the editor's place in the list window
OPENING_STOCK, EDITOR_NEW_PARTS, EDITOR_COST = (128, 15), (227, 117), (227, 181)
# The opening stock of another part in 总仓库 (the month imported it), outside the week's figures.
OPENING_PART, OPENING_PARTS, OPENING_PART_COST = "冷凝器", 4, 45.5


def set_opening(day, lst, tab, search, box, figure, row=0, more=()):
    """One opening balance: the item searched for on its tab, its editor opened by a double-click,
    the figure typed (and more (box, figure) pairs), 确定."""
    lst.click(*tab)
    day.settle()
    lst.type_at(*OPENING_SEARCH, search, clear=True)
    day.hands.key("Return")
    day.settle()
    lst.click(OPENING_FIRST_ROW[0], OPENING_FIRST_ROW[1] + 22 * row, double=True)
    day.settle()
    # The editor opens over the list at a place of its own; the harness does not tell it from the
    # list, whose title it bears: it is clicked at its place over the list.
    for at, text in ((box, figure),) + tuple(more):
        lst.type_at(EDITOR_AT[0] + at[0], EDITOR_AT[1] + at[1], str(text), clear=True)
    day.shot("week-opening-%s" % search)
    lst.click(EDITOR_AT[0] + EDITOR_OK[0], EDITOR_AT[1] + EDITOR_OK[1])
    day.settle()


def step_week_openings(day):
    """期初设置 before the week's first document: the walk-in customer owes 500, the supplier is
    owed 300, the cash account (现金, listed under 库存现金) holds 1000."""
    d().menu(day, "&D 基础数据", "期初设置")
    lst = day.window("期初设置")
    day.settle()
    set_opening(day, lst, OPENING_PARTNERS, WALK_IN, EDITOR_RECEIVABLE, OPENING_OWED)
    set_opening(day, lst, OPENING_PARTNERS, SUPPLIER, EDITOR_PAYABLE, OPENING_PAYABLE)
    set_opening(day, lst, OPENING_ACCOUNTS, "", EDITOR_AMOUNT, OPENING_CASH, row=1)  # 现金, under 库存现金
    # The opening stock enters the books at its cost like any goods coming in; the week's figures
    # count from it.
    code = day.one("SELECT BH FROM pjsj WHERE MC='%s'" % OPENING_PART)[0]
    set_opening(day, lst, OPENING_STOCK, code, EDITOR_NEW_PARTS, OPENING_PARTS, more=[(EDITOR_COST, OPENING_PART_COST)])
    day.shot("week-openings")
    lst.close()
    value = OPENING_PARTS * OPENING_PART_COST
    day.expect("the opening stock (quantity, cost) and its posting on the inventory account",
               day.sql("SELECT k.Qty, k.Price, (SELECT total(JE) FROM djfygl WHERE ZHID='39' AND KID='25' AND KFID='1') "
                       "FROM pjkc k JOIN pjsj p ON p.ID=k.PJID WHERE p.MC='%s' AND k.KFID='1'" % OPENING_PART),
               [["%.1f" % OPENING_PARTS, "%.1f" % OPENING_PART_COST, "%.1f" % value]])
    day.week_books += value
    check_books(day, "opening balances")


def open_kind(day, title, menu_item=None, entry=None):
    if menu_item:
        d().menu(day, "&C 备件业务", menu_item)
    else:
        day.main.click(*NEW_DOCUMENT)
        day.settle()
        day.main.click(*entry)
    w = day.window(title)
    day.settle()
    return w


def fill_lines(day, w, quantity, price, line_y):
    pick_part_a(day, w, (GOODS_LINE[0], line_y))
    d().type_cell(day, w, (QUANTITY[0], line_y), str(quantity))
    d().type_cell(day, w, (PRICE[0], line_y), str(price))


def save_and_audit(day, w, kind, what):
    """保存, then 审核: the document stored and audited; its ID."""
    before = day.one("SELECT ifnull(max(ID), 0) FROM wxsj")[0]
    w.click(*SAVE)
    row = wait_for("the saved " + what, lambda: day.one("SELECT ID, BH FROM wxsj WHERE KID=%s AND ID>%s" % (kind, before)), 15)
    day.shot("week-%s-saved" % what.replace(" ", "-"))
    w.click(*AUDIT)
    wait_for(what + " audited", lambda: day.one("SELECT SH FROM wxsj WHERE ID=%s" % row[0]) == ["3"], 15)
    day.settle()
    day.shot("week-%s-audited" % what.replace(" ", "-"))
    return row


def trade(day, what, title, menu_item, kind, partner, phone, quantity, price, paid=None, check=check_books, warehouse=None):
    """A goods document with a partner (purchase, sale and their returns): the partner typed with his
    phone (new the first time, found by the phone after), the salesman, one line of the part, what
    is paid now in cash; saved and audited; then check(day, what).
    warehouse: the row of the header's warehouse list to choose, when not the default."""
    w = open_kind(day, title, menu_item)
    w.type_at(*PARTNER, partner)
    w.type_at(*PHONE, phone)
    d().pick_from_dropdown(day, w, SALESMAN, 1)
    d().pick_from_dropdown(day, w, SETTLEMENT, 1)  # 现金
    if warehouse is not None:
        d().pick_from_dropdown(day, w, WAREHOUSE, warehouse)
    fill_lines(day, w, quantity, price, GOODS_LINE[1])
    if paid is not None:
        d().choose_in_combo(day, w, ACCOUNT)  # 现金
        w.type_at(*PAID_NOW, str(paid), clear=True)
        day.hands.key("Tab")
        day.settle()
    w.click(400, 400)
    day.shot("week-" + what.replace(" ", "-"))
    row = save_and_audit(day, w, kind, what)
    w.close()
    check(day, what)
    return row


def step_week_purchase(day):
    trade(day, "purchase", "进货单", "进货单", 2, SUPPLIER, SUPPLIER_PHONE, 20, A_COST, paid=200)


def step_week_purchase_return(day):
    trade(day, "purchase return", "进货退货单", "进货退货单", 33, SUPPLIER, SUPPLIER_PHONE, 2, A_COST)


def step_week_sale(day):
    trade(day, "sale", "销售单", "销售单", 3, CUSTOMER, CUSTOMER_PHONE, 3, A_PRICE, paid=SALES[0][1])


def step_week_sales_return(day):
    trade(day, "sales return", "销售退货单", "销售退货单", 34, CUSTOMER, CUSTOMER_PHONE, 1, A_PRICE)


# The staff kinds' header: 到员工仓库 and 业务员 (loan, whose 借出仓库 comes last); 员工仓库, 到仓库 and
# 业务员 (return).
LOAN_STORE, LOAN_SALESMAN = (185, 97), (374, 97)
RETURN_FROM, RETURN_TO, RETURN_SALESMAN = (185, 97), (375, 97), (565, 97)


def lend(day, what, quantity):
    """员工借件单: pieces of the part into the repairer's store out of the warehouse its 借出仓库 starts in
    (the lender's store's own: 总仓库 for head office), saved and audited; its (ID, BH)."""
    w = open_kind(day, "员工借件单", entry=LOAN_ENTRY)
    d().pick_from_dropdown(day, w, LOAN_STORE, 1)  # 李师傅库
    d().pick_from_dropdown(day, w, LOAN_SALESMAN, 1)
    fill_lines(day, w, quantity, A_COST, STAFF_LINE_Y)
    w.click(400, 400)
    day.shot("week-" + what.replace(" ", "-"))
    row = save_and_audit(day, w, 15, what)
    w.close()
    return row


def warehouse_values(day):
    """Each warehouse's stock at cost: {KFID: sum(Qty*Price)}."""
    return {k: float(v) for k, v in day.sql("SELECT KFID, total(Qty*Price) FROM pjkc GROUP BY KFID")}


def expect_goods_postings(day, what, document, before, places):
    """The document's postings are its goods on the inventory account (39) alone, one per warehouse
    they moved in, each in the store of its warehouse: for each (store, warehouse) of places, the
    amount that warehouse's stock at cost moved since before (warehouse_values)."""
    after = warehouse_values(day)
    want = sorted(["39", store, kfid, "%.2f" % round(after.get(kfid, 0.0) - before.get(kfid, 0.0), 2)] for store, kfid in places)
    day.expect("the postings of %s (account, store, warehouse, amount)" % what,
               day.sql("SELECT ZHID, MDID, KFID, printf('%%.2f', JE) FROM djfygl WHERE DJID='%s' ORDER BY 1, 2, 3" % document), want)


def loan_places(day):
    """总仓库 in head office and the repairer's own store in his store: (store, warehouse) pairs."""
    staff_store, his_store = day.one("SELECT k.ID, y.MDID FROM kfsj k JOIN ygsj y ON y.ID = k.SXYGID WHERE k.MC='%s库'" % d().STAFF)
    head_office = day.one("SELECT ID FROM mdxx WHERE ID <> '%s' ORDER BY ID" % his_store)
    return [(head_office[0] if head_office else his_store, "1"), (his_store, staff_store)]


def step_week_loan(day):
    """员工借件单: two pieces into the repairer's store: out of head office's 总仓库 and its inventory
    account, into the account of his store (the branch, where the month moved him), at cost."""
    before = warehouse_values(day)
    row = lend(day, "loan", 2)
    check_books(day, "loan")
    expect_goods_postings(day, "the loan", row[0], before, loan_places(day))


def step_week_return(day):
    """员工还件单: three pieces asked back from a store that holds two are refused with nothing
    written; one comes back out of the repairer's store into 总仓库."""
    w = open_kind(day, "员工还件单", entry=RETURN_ENTRY)
    d().pick_from_dropdown(day, w, RETURN_FROM, 1)  # 李师傅库, the staff stores alone
    d().pick_from_dropdown(day, w, RETURN_TO, 1)  # 总仓库
    d().pick_from_dropdown(day, w, RETURN_SALESMAN, 1)
    fill_lines(day, w, 3, A_COST, STAFF_LINE_Y)
    w.click(400, 400)
    before = day.one("SELECT count(*) FROM wxsj WHERE KID=16")
    w.click(*SAVE)
    box, text = day.message_text()
    day.expect("the return of more than the repairer holds", text.strip(), "第 1 行，库存不足！")
    day.hands.key("Return")
    day.settle()
    day.expect("the returns after the refusal", day.one("SELECT count(*) FROM wxsj WHERE KID=16"), before)
    d().type_cell(day, w, (QUANTITY[0], STAFF_LINE_Y), "1")
    w.click(400, 400)
    day.shot("week-return")
    before = warehouse_values(day)
    row = save_and_audit(day, w, 16, "return")
    w.close()
    staff_store = day.one("SELECT ID FROM kfsj WHERE MC='%s库'" % d().STAFF)[0]
    day.expect("the return's lines (warehouse, quantity)",
               day.sql("SELECT KFID, SL FROM wxmx WHERE DJID=%s ORDER BY KFID" % row[0]),
               sorted([["1", "1.0"], [staff_store, "-1.0"]]))
    check_books(day, "return")
    expect_goods_postings(day, "the return", row[0], before, loan_places(day))


# The money windows (应收款单, 应付款单, 日常收入单, 日常支出单), client positions.
MONEY_PARTNER, MONEY_SALESMAN, MONEY_WAY, MONEY_ACCOUNT = (734, 50), (155, 80), (378, 80), (633, 80)
MONEY_AMOUNT, MONEY_SAVE, MONEY_AUDIT = (154, 110), (636, 16), (686, 16)
FEE_LINE_Y, FEE_NAME_X, FEE_AMOUNT_X = 169, 247, 395  # the first line of the income and expense windows


# The partner picker's category drop-down (自分类's ▼) and the keys that choose in its tree: the
# top item 所有分类 lists every partner outside 维修自分类, the customers registered with repair
# orders, which is the tree's last item. The picker remembers the choice for the next one.
PICKER_CATEGORY_DROP = (268, 77)
CATEGORY_KEYS = {"所有分类": "Home", "维修自分类": "End"}


def pick_from_picker(day, name=None, category=None):
    """The picker window open now: its category chosen when one is given (所有分类 or 维修自分类),
    searched for the name when one is given, its first row chosen."""
    picker = day.window("请选择.*")
    day.settle()
    if category:
        picker.click(*PICKER_CATEGORY_DROP)
        day.settle()
        day.hands.key(CATEGORY_KEYS[category])
        day.settle()
        # Choosing closes the tree; the item already chosen leaves it open until the search box
        # takes the focus.
    if name:
        picker.type_at(249, 49, name, clear=True)  # 输入搜索内容
        picker.click(501, 50)  # 搜索
        day.settle()
    picker.click(160, 123, double=True)
    day.gone("请选择.*")
    day.settle()


def money_document(day, what, title, item, kind, partner, amount, fee_line=False, check=check_books, category=None):
    """A money document of the partner, settled at once in cash: the partner from the picker, the
    salesman, the way and the account chosen, the amount typed (on its line for an income or
    expense, with the same amount settled now); saved, and audited where the save leaves it
    pending."""
    d().menu(day, "&B 财务管理", item)
    w = day.window(title + "( .*)?")  # the income and expense windows name their maker
    day.settle()
    w.click(*MONEY_PARTNER)
    pick_from_picker(day, partner, category)
    for box in (MONEY_SALESMAN, MONEY_WAY, MONEY_ACCOUNT):
        d().choose_in_combo(day, w, box)
    if fee_line:
        w.click(FEE_NAME_X, FEE_LINE_Y, double=True)
        pick_from_picker(day)  # the first income or expense kind
        d().type_cell(day, w, (FEE_AMOUNT_X, FEE_LINE_Y), str(amount))
    w.type_at(*MONEY_AMOUNT, str(amount), clear=True)
    day.hands.key("Tab")
    day.settle()
    day.shot("week-" + what.replace(" ", "-"))
    before = day.one("SELECT ifnull(max(ID), 0) FROM wxsj")[0]
    shown = set(day.hands.windows(""))
    # An income or expense is stored audited by 审核 (保存 keeps a draft); a receipt or payment by 保存.
    w.click(*(MONEY_AUDIT if fee_line else MONEY_SAVE))
    row = wait_for("the stored " + what, lambda: day.one(
        "SELECT ID, BH FROM wxsj WHERE KID=%s AND ID>%s AND ID IN (SELECT DJID FROM djfygl)" % (kind, before)), 15)
    day.settle()
    day.shot("week-%s-saved" % what.replace(" ", "-"))
    if fee_line and set(day.hands.windows("^$")) - shown:
        day.hands.key("Return")  # the box that says it is saved
        day.settle()
    if day.hands.windows("^%s( .*)?$" % title):
        w.close()
    check(day, what)
    return row


def step_week_receipt(day):
    money_document(day, "receipt", "应收款单", "应收款单", 4, CUSTOMER, 20)


def step_week_payment(day):
    money_document(day, "payment", "应付款单", "应付款单", 5, SUPPLIER, 340)


def step_week_income(day):
    money_document(day, "daily income", "日常收入单", "日常收入单", 7, CUSTOMER, 50, fee_line=True)


def step_week_expense(day):
    money_document(day, "daily expense", "日常支出单", "日常支出单", 21, SUPPLIER, 30, fee_line=True)


def open_installation(day):
    """安装管理's list, then its 新增: a new installation order on a page of its own."""
    d().menu(day, "&I 维修安装", "安装管理")
    day.settle()
    day.main.click(40, 177)  # 新增
    day.settle()


def enter_order(day, shot, **kw):
    """A work order of the part from 总仓库, charged at the sale price, finished today, saved; its (ID, BH)."""
    helpers = d()
    pick = helpers.pick_part
    helpers.pick_part = lambda day_, win, cell, row=0: pick_part_a(day_, win, cell)
    try:
        return helpers.enter_repair_order(day, parts=[(0, "1", str(A_PRICE))], shot=shot, **kw)
    finally:
        helpers.pick_part = pick


def step_week_installation(day):
    """An installation order (安装管理, 新增) for the walk-in customer the page starts with, one
    piece from 总仓库 charged at the sale price, finished today, saved and audited: he owes the 60."""
    order = enter_order(day, "week-installation", opener=lambda: open_installation(day))
    day.main.click(334, 179)  # 审核
    wait_for("the order audited", lambda: day.one("SELECT SH FROM wxsj WHERE ID=%s" % order[0]) == ["3"], 15)
    day.settle()
    day.shot("week-installation-audited")
    day.expect("the installation order (kind, mode, customer)",
               day.one("SELECT h.KID, h.ZH, k.MC FROM wxsj h JOIN khsj k ON k.ID=h.DWID WHERE h.ID=%s" % order[0]),
               ["1", "1", WALK_IN])
    day.expect("the order's line", day.sql("SELECT KFID, SL, CBDJ FROM wxmx WHERE DJID=%s" % order[0]), [["1", "-1.0", "30.0"]])
    check_books(day, "installation order")


# The order page's 财务管理 tab and its 厂家结算单位 picker; 厂家结算 (client positions): the
# manufacturer's picker, 业务员, the first line of the orders, 保存 and 审核.
ORDER_FINANCE, ORDER_MAKER_PICKER = (457, 562), (322, 631)
SETTLEMENT_MAKER, SETTLEMENT_SALESMAN, SETTLEMENT_FIRST_LINE = (754, 59), (154, 89), (87, 147)
SETTLEMENT_SAVE, SETTLEMENT_AUDIT = (247, 21), (335, 21)
ORDER_PICKER_SEARCH, ORDER_PICKER_FIRST_TICK, ORDER_PICKER_CHOOSE = (46, 17), (11, 160), (132, 17)


def choose_maker(day, m, maker=MAKER):
    """The order page's 财务管理 tab, its 厂家结算单位 the manufacturer."""
    m.click(*ORDER_FINANCE)
    day.settle()
    m.click(*ORDER_MAKER_PICKER)
    pick_from_picker(day, maker, "所有分类")


def settle_with_maker(day, order, shot, maker=MAKER):
    """厂家结算 for the manufacturer: his orders not yet settled gathered (the order the only one),
    saved and audited with nothing received; the order audited with it, the settlement posting its
    charge and the part's cost. The settlement's ID."""
    d().menu(day, "&B 财务管理", "厂家结算")
    w = day.window("厂家结算")
    day.settle()
    w.click(*SETTLEMENT_MAKER)
    pick_from_picker(day, maker, "所有分类")
    d().choose_in_combo(day, w, SETTLEMENT_SALESMAN)
    w.click(*SETTLEMENT_FIRST_LINE, double=True)  # the orders of the manufacturer not yet settled
    picker = day.window("维修安装工单选择")
    day.settle()
    picker.click(*ORDER_PICKER_SEARCH)
    day.settle()
    picker.click(*ORDER_PICKER_FIRST_TICK)
    day.settle()
    picker.click(*ORDER_PICKER_CHOOSE)
    day.gone("维修安装工单选择")
    day.settle()
    day.shot(shot)
    before = day.one("SELECT ifnull(max(ID), 0) FROM wxsj")[0]
    w.click(*SETTLEMENT_SAVE)
    row = wait_for("the saved settlement", lambda: day.one("SELECT ID FROM wxsj WHERE KID=8 AND ID>%s" % before), 15)
    day.expect("the order's settlement", day.one("SELECT JSBH, JSLB FROM wxsj WHERE ID=%s" % order[0]), [row[0], "厂家结算"])
    w.click(*SETTLEMENT_AUDIT)
    wait_for("the settlement audited", lambda: day.one("SELECT SH FROM wxsj WHERE ID=%s" % row[0]) == ["3"], 15)
    day.settle()
    day.shot(shot + "-audited")
    w.close()
    day.expect("the order audited with its settlement", day.one("SELECT SH FROM wxsj WHERE ID=%s" % order[0]), ["3"])
    day.expect("the settlement's postings (subject, amount)",
               day.sql("SELECT ZHID, JE FROM djfygl WHERE DJID='%s' ORDER BY ZHID" % row[0]),
               [["19", "60.0"], ["212", "60.0"], ["228", "30.0"], ["39", "-30.0"]])
    return row[0]


def step_week_warranty(day):
    """A repair order under warranty (保修 保内, whose part line is settled by the manufacturer,
    厂家结算单位 the manufacturer) using one piece, charged 60, saved; then 厂家结算 for the
    manufacturer gathers it, saved and audited with nothing received: the manufacturer owes 60
    and the piece leaves the books with the settlement."""
    order = enter_order(day, "week-warranty", warranty=1, before_save=lambda m: choose_maker(day, m))
    day.expect("the order under warranty (customer's total, manufacturer's total, manufacturer)",
               day.one("SELECT h.YHHJ, h.CJHJ, k.MC FROM wxsj h JOIN khsj k ON k.ID=h.JSDWID WHERE h.ID=%s" % order[0]),
               ["0.0", "60.0", MAKER])
    day.expect("the order's line (warehouse, quantity, cost, settled by)",
               day.sql("SELECT KFID, SL, CBDJ, ZT FROM wxmx WHERE DJID=%s" % order[0]), [["1", "-1.0", "30.0", "厂家结算"]])
    settle_with_maker(day, order, "week-settlement")
    check_books(day, "warranty settlement")


def step_week_second_sale(day):
    trade(day, "second sale", "销售单", "销售单", 3, CUSTOMER, CUSTOMER_PHONE, 2, A_PRICE, paid=SALES[1][1])


def money(value):
    return "%.2f" % value


def statement_by_hand():
    """经营情况报表 of the month as the week makes it (the rebuild left no other document): the
    orders' charges and the parts they used, the sales net of their return, the daily income and
    expense."""
    f = REPORT_FIGURES
    repairs = f["installation"] + f["warranty"]
    repair_cost = f["installation_cost"] + f["warranty_cost"]
    sales = f["sales"] - f["sales_return"]
    sales_cost = f["sales_cost"] - f["return_cost"]
    income = repairs + sales + f["daily_income"]
    expense = repair_cost + sales_cost + f["daily_expense"]
    return {"收入类": income, "安装维修收入": repairs, "销售收入": sales, "投诉员工罚款": 0, "多次维修员工罚款": 0,
            "日常收入": f["daily_income"], "支出类": expense, "维修配件成本": repair_cost, "维修其它支出": 0,
            "销售配件成本": sales_cost, "员工工资支出": 0, "日常支出": f["daily_expense"], "利润": income - expense}


def cash_documents_by_hand():
    """收付帐汇总报表's figures of each of the week's documents (what, the condition that finds
    its kind, its place among the documents found; due in, received, due out, paid). Due in, each
    document once (the sales, the purchase return, the installation order, the manufacturer's
    settlement in place of the order under warranty, the daily income); received, the money that
    came in (at the sales, the receipt, the income); due out (the purchase, the sales return, the
    expense) and paid out (at the purchase, the payment, the expense). The loan and the return to
    the repairer move goods within the shop: nothing due, yet their day is a day of the report."""
    f = REPORT_FIGURES
    return [
        ("purchase", "KID='2'", 0, 0, 0, -f["purchase"], -f["paid_at_purchase"]),
        ("purchase return", "KID='33'", 0, f["purchase_return"], 0, 0, 0),
        ("sale", "KID='3'", 0, SALES[0][0], SALES[0][1], 0, 0),
        ("sales return", "KID='34'", 0, 0, 0, -f["sales_return"], 0),
        ("loan", "KID='15'", 0, 0, 0, 0, 0),
        ("return", "KID='16'", 0, 0, 0, 0, 0),
        ("receipt", "KID='4'", 0, 0, f["receipt"], 0, 0),
        ("payment", "KID='5'", 0, 0, 0, 0, -f["payment"]),
        ("daily income", "KID='7'", 0, f["daily_income"], f["daily_income"], 0, 0),
        ("daily expense", "KID='21'", 0, 0, 0, -f["daily_expense"], -f["daily_expense"]),
        ("installation order", "KID='1' AND ZH='1'", 0, f["installation"], 0, 0, 0),
        ("order under warranty", "KID='1' AND ifnull(JSBH,'')<>''", 0, 0, 0, 0, 0),
        ("warranty settlement", "KID='8'", 0, f["warranty"], f["settled_now"], 0, 0),
        ("second sale", "KID='3'", 1, SALES[1][0], SALES[1][1], 0, 0),
    ]


def cash_summary_by_hand(day):
    """收付帐统计报表's days and total: the week's documents each under the day it was dated."""
    documents = []
    for what, found_by, place, *figures in cash_documents_by_hand():
        row = day.one("SELECT ID FROM wxsj WHERE %s ORDER BY ID LIMIT 1 OFFSET %d" % (found_by, place))
        if not row:
            raise StepFailed("the week's %s is not stored" % what)
        documents.append((row[0], figures))
    counted = sorted(int(i) for i, _ in documents)
    audited = [int(r[0]) for r in day.sql("SELECT ID FROM wxsj WHERE ifnull(SHRQ,'')>'1900' ORDER BY ID")]
    day.expect("the audited documents the report counts, by sqlite3", audited, counted)
    return books.cash_summary_by_day(day, documents)


def ledger_by_hand(day):
    """明细帐本 of each partner (date, number, remark, increase, decrease, balance): what each
    document left on his balance, the kind deciding the column, and the balance carried from the
    opening (the supplier's payable opening lies before the range, the walk-in customer's
    receivable opening is a row, labelled 期初); each row under the day its posting was stored."""
    f = REPORT_FIGURES

    def document(kind):
        return day.one("SELECT ID, BH FROM wxsj WHERE KID='%s' ORDER BY ID" % kind)

    def rows(name, opening, entries):
        partner = day.one("SELECT ID FROM khsj WHERE MC='%s'" % name)[0]
        out, balance = [], opening
        for (doc_id, no), remark, change in entries:
            balance += change
            out.append([books.posting_day(day, partner, doc_id), no, remark, money(change) if change > 0 else "",
                        money(change) if change < 0 else "", money(balance)])
        return out

    sale_owed = SALES[0][0] - SALES[0][1]  # the second sale was paid in full and leaves nothing owed
    installation = day.one("SELECT ID, BH FROM wxsj WHERE KID='1' AND ZH='1'")
    return {
        CUSTOMER: rows(CUSTOMER, 0, [(document(3), "", sale_owed), (document(34), "", -f["sales_return"]),
                                     (document(4), "", -f["receipt"])]),
        SUPPLIER: rows(SUPPLIER, -OPENING_PAYABLE, [(document(2), "", -(f["purchase"] - f["paid_at_purchase"])),
                                                    (document(33), "", f["purchase_return"]), (document(5), "", f["payment"])]),
        WALK_IN: rows(WALK_IN, 0, [((None, ""), "期初", OPENING_OWED), (installation, "", f["installation"])]),
        MAKER: rows(MAKER, 0, [(document(8), "", f["warranty"] - f["settled_now"])]),
    }


def step_week_reports(day):
    """The week's reports read through the program (经营情况报表 and 收付帐统计报表 printed to PDF,
    each partner's 明细帐本 exported) against the figures worked by hand above; and the credit of
    the sales return and the purchase return taken as open items by the receipt and the payment."""
    f = REPORT_FIGURES
    day.expect("the receipt's and the payment's settled items (kind, amount)",
               day.sql("SELECT w.KID, s.JE FROM sfkmx s JOIN wxsj w ON w.ID=s.SFKDID "
                       "WHERE s.DJID IN (SELECT ID FROM wxsj WHERE KID IN ('4','5')) ORDER BY s.ID"),
               [["3", "%.1f" % (SALES[0][0] - SALES[0][1])], ["34", "%.1f" % -f["sales_return"]],
                ["2", "%.1f" % -(f["purchase"] - f["paid_at_purchase"])], ["33", "%.1f" % f["purchase_return"]]])
    shown, today = books.statement_of_the_month(day)
    day.expect("经营情况报表 of the month against its documents, by sqlite3", shown, month.statement_figures(day, today))
    want = {caption: money(v) for caption, v in statement_by_hand().items()}
    if not books.taken_before_the_month(day, today):  # the whole week lies in the month
        day.expect("经营情况报表 of the week", shown, want)
    rows, total = books.cash_summary(day)
    cash_rows, want_total = cash_summary_by_hand(day)
    day.expect("收付帐统计报表's days (due in, received, open; due out, paid, open)", rows, cash_rows)
    day.expect("收付帐统计报表's total", total, want_total)
    ledgers = ledger_by_hand(day)
    for name, want_rows in ledgers.items():
        partner = day.one("SELECT ID FROM khsj WHERE MC='%s'" % name)[0]
        day.expect("明细帐本 of %s" % name, books.ledger(day, partner), want_rows)
    day.note("week reports: 经营情况报表 %s; 收付帐统计报表 %s; 明细帐本 ends %s" % (
        " ".join("%s %s" % kv for kv in want.items()), " / ".join(" ".join(r) for r in cash_rows),
        ", ".join("%s %s" % (name, r[-1][-1]) for name, r in ledgers.items())))


WEEK_STEPS = [
    ("week_start", step_week_start),
    ("week_partners", step_week_partners),
    ("week_openings", step_week_openings),
    ("week_purchase", step_week_purchase),
    ("week_purchase_return", step_week_purchase_return),
    ("week_sale", step_week_sale),
    ("week_sales_return", step_week_sales_return),
    ("week_loan", step_week_loan),
    ("week_return", step_week_return),
    ("week_receipt", step_week_receipt),
    ("week_payment", step_week_payment),
    ("week_income", step_week_income),
    ("week_expense", step_week_expense),
    ("week_installation", step_week_installation),
    ("week_warranty", step_week_warranty),
    ("week_second_sale", step_week_second_sale),
    ("week_reports", step_week_reports),
]
