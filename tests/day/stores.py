"""The branch at work after the week: its clerk and repairer 李师傅 (the month moved him to the
branch, the week lent him pieces of the week's part) takes a repair order of a new customer, the
part taken from his own store as the order's 库房 shows, and audits it; given a branch clerk's
rights and a warehouse of the branch's own, he buys from a supplier of his own into that warehouse,
lends pieces out of it to his store through the windows, takes part of
his customer's debt in cash and settles an order under warranty, using a lent piece, with the
branch's manufacturer; then the program starts again, and the branch still has its order, its
customer's debt and its money. After each step the stock per warehouse, the inventory account
against the stock at cost, the partners' balances and each store's cash are checked from outside
with sqlite3.
The steps take the Day of day.py and follow the week's."""
import sys

import month
import week
from xsession import StepFailed, wait_for

CUSTOMER, PHONE = "分店新客", "13700000009"
SUPPLIER, SUPPLIER_PHONE = "分店供货商", "13700000010"  # the branch's own supplier, new with its purchase
# The branch's manufacturer: a branch clerk's pickers list only his store's partners.
MAKER = "分店厂家"
TYPED = [CUSTOMER, SUPPLIER, MAKER, "总仓库"]
BOUGHT, PAID, LENT, RECEIVED, RECEIVED_AFTER = 4, 30, 2, 20, 10
ORDER_AUDIT = (334, 179)  # 审核 of the order page's toolbar
# The order page scrolled down (see enter_repair_order): 材料及备件's 选择仓库.
CHOOSE_WAREHOUSE = (375, 731)


def d():
    """The first day's module (run as the script), for its shared step helpers."""
    return sys.modules["__main__"]


def branch_id(day):
    return day.one("SELECT MDID FROM ygsj WHERE BH='%s'" % d().STAFF_NO)[0]


def staff_store(day):
    return day.one("SELECT ID FROM kfsj WHERE MC='%s库'" % d().STAFF)[0]


def stock(day):
    """The week's part in each warehouse: {warehouse ID: quantity}."""
    return {k: float(v) for k, v in day.sql("SELECT KFID, Qty FROM pjkc WHERE PJID=%s" % week.part_id(day))}


def cash_by_store(day):
    """Each store's money on the accounts, as the cash reports add it up: {store: amount}."""
    return {k: round(float(v), 2) for k, v in day.sql("SELECT ifnull(MDID, ''), total(JE) FROM sfkmx GROUP BY ifnull(MDID, '')")}


def balances(day):
    """Every partner's balance: {khsj ID: YE}."""
    return {k: round(float(v or 0), 2) for k, v in day.sql("SELECT ID, ifnull(YE, 0) FROM khsj")}


def books_and_value(day):
    """The inventory account's total and the stock at cost, sum(Qty*Price) of pjkc."""
    return (round(float(day.one("SELECT total(JE) FROM djfygl WHERE ZHID='39'")[0]), 2),
            round(float(day.one("SELECT total(Qty*Price) FROM pjkc")[0]), 2))


def check(day, what, want_stock, want_balances, want_cash, books_before, move):
    """The part's stock in 总仓库 and 李师傅库, every partner's balance, each store's cash, and the
    inventory account moved as the stock at cost moved (the typed-input step leaves a purchase
    unaudited, whose goods the account takes in only with its audit)."""
    shown = stock(day)
    day.expect("总仓库 and %s库 after %s" % (d().STAFF, what), (shown.get("1", 0.0), shown.get(staff_store(day), 0.0)),
               want_stock)
    day.expect("the partners' balances after %s" % what, balances(day), want_balances)
    day.expect("each store's cash after %s" % what, cash_by_store(day), want_cash)
    books, value = books_and_value(day)
    day.expect("the moves of the inventory account and of sum(Qty*Price) of pjkc with %s" % what,
               (round(books - books_before[0], 2), round(value - books_before[1], 2)), (move, move))
    return books


def from_his_store(day, m):
    """The order page's 选择仓库 (the parts picked from 总仓库 first): 李师傅库."""
    d().scroll_page(day, d().PAGE_SCROLL_NOTCHES)
    m.click(*CHOOSE_WAREHOUSE)
    week.pick_from_picker(day, "%s库" % d().STAFF)
    day.shot("stores-order-warehouse")
    d().scroll_page(day, -d().PAGE_SCROLL_NOTCHES)


def state(day):
    """What the checks compare against: the part's stock, the partners' balances, each store's cash
    and (the inventory account, the stock at cost)."""
    return stock(day), balances(day), cash_by_store(day), books_and_value(day)


def head_office_id(day):
    """Head office: the store that is not the branch."""
    return day.one("SELECT ID FROM mdxx WHERE ID <> %s ORDER BY ID" % branch_id(day))[0]


def expect_branch_document(day, what, document, goods=None):
    """The document, its postings and its money lines are the branch's; but when goods names them,
    [[store, warehouse], ...], its goods postings on the inventory account (39) are the stores'
    of the warehouses the goods moved in, in those warehouses."""
    branch = branch_id(day)
    day.expect("the store of %s" % what, day.one("SELECT MDID FROM wxsj WHERE ID=%s" % document), [branch])
    own = "" if goods is None else " AND ZHID <> '39'"
    day.expect("the stores of %s's postings and money lines" % what,
               day.sql("SELECT DISTINCT MDID FROM djfygl WHERE DJID='%s'%s UNION SELECT DISTINCT MDID FROM sfkmx WHERE DJID='%s'"
                       % (document, own, document)), [[branch]])
    if goods is not None:
        day.expect("the stores and warehouses of %s's goods postings" % what,
                   day.sql("SELECT DISTINCT MDID, KFID FROM djfygl WHERE DJID='%s' AND ZHID='39' ORDER BY 1, 2" % document),
                   sorted(goods))


def partner_named(day, name):
    return day.one("SELECT ID FROM khsj WHERE MC='%s'" % name)[0]


def moved(before, **by):
    """The dict with amounts added to some keys."""
    after = dict(before)
    for key, amount in by.items():
        after[key] = round(after.get(key, 0.0) + amount, 2)
    return after


def grant(day, codes):
    """The clerk's rights with the codes granted, written with sqlite3 while the program is stopped."""
    rights = day.one("SELECT QX FROM ygsj WHERE BH='%s'" % d().STAFF_NO)[0] or "#"
    day.sql("UPDATE ygsj SET QX='%s' WHERE BH='%s'" % (rights.rstrip("#") + "#" + "".join("%s=1#" % c for c in codes),
                                                       d().STAFF_NO))


def make_branch_warehouse(day):
    """The branch's own goods warehouse, kept by the clerk, unless it is there: written with sqlite3
    while the program is stopped."""
    day.sql("INSERT INTO kfsj (BH, MC, XS, SX1, SX2, SXYGID, YGID) SELECT '00009', '%s', '假', '0', '0', '', ID FROM ygsj "
            "WHERE BH='%s' AND NOT EXISTS (SELECT 1 FROM kfsj WHERE MC='%s')" % (BRANCH_WAREHOUSE, d().STAFF_NO, BRANCH_WAREHOUSE))


# What the branch clerk is given beyond his repair orders, as setup: every action of the purchase
# (2), the receipt (4), the manufacturer's settlement (8) and the loan to a repairer (15), his own
# store and the cash account, written into his row as setup before the program starts.
CLERK_KINDS = (2, 4, 8, 15)


def step_stores_branch_purchase(day):
    """As setup, with sqlite3 before the program starts: 李师傅 given the rights of a branch clerk, the
    branch a manufacturer of its own and a goods warehouse of its own, 分店仓库, kept by him. Then his
    purchase of the part from a supplier of his own, part paid in cash: it starts in his store's
    own warehouse, so the goods come into 分店仓库, not head office's 总仓库; the purchase, its payment,
    what it owes and its goods on the inventory account are the branch's."""
    day.stop()
    make_branch_warehouse(day)
    codes = ["911" + staff_store(day), "911" + branch_warehouse(day), "912" + week.cash_account(day)]
    for kind in CLERK_KINDS:
        codes += ["913%d" % kind] + ["913%d0%d" % (kind, action) for action in range(1, 8)]
    grant(day, codes)
    # The branch's manufacturer, a copy of the week's with nothing owed.
    columns = [r[1] for r in day.sql("PRAGMA table_info(khsj)") if r[1] not in ("ID", "BH", "MC", "GDDH", "MDID", "YE", "YSJE")]
    day.sql("INSERT INTO khsj (BH, MC, GDDH, MDID, YE, YSJE, %s) SELECT 'FDCJ-01', '%s', '13700000011', '%s', 0, 0, %s "
            "FROM khsj WHERE MC='%s'" % (", ".join(columns), MAKER, branch_id(day), ", ".join(columns), week.MAKER))
    day.start()
    day.relogin(d().STAFF_NO, d().STAFF_PASSWORD)
    before = state(day)
    row = week.trade(day, "branch purchase", "进货单", "进货单", 2, SUPPLIER, SUPPLIER_PHONE, BOUGHT, week.A_COST, paid=PAID,
                     check=lambda *_: None)
    there = branch_warehouse(day)
    expect_branch_document(day, "the branch's purchase", row[0], goods=[[branch_id(day), there]])
    day.expect("the branch purchase's warehouse", day.one("SELECT KFID FROM wxsj WHERE ID=%s" % row[0]), [there])
    cost = BOUGHT * week.A_COST
    supplier = partner_named(day, SUPPLIER)
    day.expect("the branch supplier's store", day.one("SELECT MDID FROM khsj WHERE ID=%s" % supplier), [branch_id(day)])
    check(day, "the branch's purchase", (before[0].get("1", 0.0), before[0].get(staff_store(day), 0.0)),
          moved(before[1], **{supplier: -(cost - PAID)}), moved(before[2], **{branch_id(day): -PAID}), before[3], cost)
    day.expect("%s after the branch's purchase" % BRANCH_WAREHOUSE, stock(day).get(there, 0.0), before[0].get(there, 0.0) + BOUGHT)
    day.note("stores: the branch clerk's purchase %s of %d at %s from %s (khsj %s, the branch's), %s paid in cash: %s (kfsj %s) "
             "+%d, the supplier owed %s, the branch's cash -%s, the branch's inventory account +%s" % (
                 row[1], BOUGHT, week.A_COST, SUPPLIER, supplier, PAID, BRANCH_WAREHOUSE, there, BOUGHT, cost - PAID, PAID, cost))


def step_stores_branch_loan(day):
    """The branch clerk lends pieces to the repairer's store (员工借件单) through the windows: its 借出仓库
    starts in his store's 分店仓库, which the parts leave. The stock moves between two of the branch's
    warehouses at the same cost, so no balance or cash moves, and each store's inventory account
    and its warehouses' stock at cost stay, to the cent: the goods leave the branch's account in
    分店仓库 and enter it again in 李师傅库; 总仓库 is not touched."""
    before = state(day)
    store, there = staff_store(day), branch_warehouse(day)
    values = week.warehouse_values(day)
    by_store = books_by_store(day)
    row = week.lend(day, "branch loan", LENT)
    day.expect("the branch loan's store and warehouses (from, to)", day.one("SELECT MDID, KFID, TOKFID FROM wxsj WHERE ID=%s" % row[0]),
               [branch_id(day), there, store])
    week.expect_goods_postings(day, "the branch loan", row[0], values, [(branch_id(day), there), (branch_id(day), store)])
    check(day, "the branch's loan", (before[0].get("1", 0.0), before[0].get(store, 0.0) + LENT), before[1], before[2],
          before[3], 0.0)
    day.expect("%s after the branch's loan" % BRANCH_WAREHOUSE, stock(day).get(there, 0.0), before[0].get(there, 0.0) - LENT)
    after = expect_store_moves(day, by_store, "the branch's loan", 0.0)
    day.note("stores: the branch's loan %s: %d pieces out of %s (kfsj %s) into %s库, 39 out of and into the branch's; each "
             "store's (inventory account, stock at cost) %s" % (row[1], LENT, BRANCH_WAREHOUSE, there, d().STAFF, after))


def step_stores_branch_warranty(day):
    """An order under warranty of the walk-in customer the page starts with, one of the lent pieces from 李师傅库, charged
    to the manufacturer; 厂家结算 at the branch gathers it, saved and audited: the piece leaves his
    store, the manufacturer owes the charge, the inventory account moves once with the settlement."""
    before = state(day)
    store = staff_store(day)

    def his_store_and_maker(m):
        from_his_store(day, m)
        week.choose_maker(day, m, MAKER)

    order = week.enter_order(day, "stores-warranty", warranty=1, before_save=his_store_and_maker)
    day.expect("the branch's warranty order (store, warehouse, customer's total, manufacturer's total)",
               day.one("SELECT MDID, KFID, YHHJ, CJHJ FROM wxsj WHERE ID=%s" % order[0]),
               [branch_id(day), store, "0.0", "%.1f" % week.A_PRICE])
    day.expect("the order's line (warehouse, quantity, cost, settled by)", day.sql("SELECT KFID, SL, CBDJ, ZT FROM wxmx WHERE DJID=%s" % order[0]),
               [[store, "-1.0", "%.1f" % week.A_COST, "厂家结算"]])
    settlement = week.settle_with_maker(day, order, "stores-settlement", MAKER)
    expect_branch_document(day, "the branch's settlement", settlement)
    maker = partner_named(day, MAKER)
    check(day, "the branch's settlement", (before[0].get("1", 0.0), before[0].get(store, 0.0) - 1),
          moved(before[1], **{maker: week.A_PRICE}), before[2], before[3], -float(week.A_COST))
    day.note("stores: the branch's warranty order %s used a lent piece from %s库, settled with %s by settlement %s: his "
             "store -1, the manufacturer owes %s more, the inventory account -%s" % (
                 order[1], d().STAFF, MAKER, settlement, week.A_PRICE, week.A_COST))


def branch_receipt(day, what, amount):
    """The branch's customer pays part of his order in cash (应收款单), picked from 维修自分类, where the
    customers registered with repair orders are: his debt falls, the branch's cash rises, no other
    store's. The receipt's (ID, BH)."""
    before = state(day)
    customer = partner_named(day, CUSTOMER)
    row = week.money_document(day, what, "应收款单", "应收款单", 4, CUSTOMER, amount, check=lambda *_: None,
                              category="维修自分类")
    day.expect("the partner of %s" % what, day.one("SELECT DWID FROM wxsj WHERE ID=%s" % row[0]), [customer])
    expect_branch_document(day, what, row[0])
    check(day, what, (before[0].get("1", 0.0), before[0].get(staff_store(day), 0.0)),
          moved(before[1], **{customer: -amount}), moved(before[2], **{branch_id(day): amount}), before[3], 0.0)
    return row


def step_stores_branch_receipt(day):
    row = branch_receipt(day, "the branch's receipt", RECEIVED)
    day.note("stores: the branch's receipt %s: %s paid %s in cash, the branch's cash now %s" % (
        row[1], CUSTOMER, RECEIVED, cash_by_store(day)[branch_id(day)]))


def step_stores_branch_order(day):
    """李师傅 at the branch: a repair order of his new customer (registered with the order, the
    branch's), one piece of the week's part from his own store 李师傅库, which holds the piece the
    week lent him, chosen with 选择仓库 after the part is picked; saved and audited. The piece leaves
    his store, not 总仓库, at his store's cost, and the inventory account follows it. As setup, with
    sqlite3 before the program starts, he may use his store (the branch's; 总仓库, head office's, is
    no warehouse of his without the right to every store's rows)."""
    day.stop()
    grant(day, ["911" + staff_store(day)])
    day.start()
    day.relogin(d().STAFF_NO, d().STAFF_PASSWORD)
    before_stock = stock(day)
    store = staff_store(day)
    if before_stock.get(store, 0.0) < 1:
        raise StepFailed("%s库 holds no piece to use: %r" % (d().STAFF, before_stock))
    cash_before = cash_by_store(day)
    balances_before = balances(day)
    books_before = books_and_value(day)

    order = week.enter_order(day, "stores-order", customer=(CUSTOMER, PHONE), before_save=lambda m: from_his_store(day, m))
    day.main.click(*ORDER_AUDIT)
    wait_for("the order audited", lambda: day.one("SELECT SH FROM wxsj WHERE ID=%s" % order[0]) == ["3"], 15)
    day.settle()
    day.shot("stores-order-audited")
    branch = branch_id(day)
    day.expect("the order (store, warehouse)", day.one("SELECT MDID, KFID FROM wxsj WHERE ID=%s" % order[0]), [branch, store])
    day.expect("the order's line (warehouse, quantity, cost)", day.sql("SELECT KFID, SL, CBDJ FROM wxmx WHERE DJID=%s" % order[0]),
               [[store, "-1.0", "%.1f" % week.A_COST]])
    day.expect("the stores of the order's postings", day.sql("SELECT DISTINCT MDID FROM djfygl WHERE DJID='%s'" % order[0]), [[branch]])
    # The order's partner owes its charge, nothing was paid: no other balance and no store's cash moves.
    partner = day.one("SELECT DWID FROM wxsj WHERE ID=%s" % order[0])[0]
    # Registered with the order: the branch's, filed under 维修自分类, where his pickers find him.
    day.expect("the new customer's store and categories", day.one("SELECT MDID, LBBM FROM khsj WHERE ID=%s" % partner),
               [branch, "0000000-6"])
    want_balances = dict(balances_before)
    want_balances[partner] = round(want_balances.get(partner, 0.0) + week.A_PRICE, 2)
    books = check(day, "the branch order", (before_stock.get("1", 0.0), before_stock[store] - 1), want_balances, cash_before,
                  books_before, -float(week.A_COST))
    day.branch_order = order
    day.note("stores: 李师傅 (store %s) took order %s of %s, one piece from %s库 (kfsj %s) at %s: 总仓库 %g, his store %g; "
             "its partner (khsj %s) owes %s more; inventory account and stock at cost each moved -%s, the account now %g" % (
                 branch, order[1], CUSTOMER, d().STAFF, store, week.A_COST, before_stock.get("1", 0.0),
                 before_stock[store] - 1, partner, week.A_PRICE, week.A_COST, books))


def step_stores_restart(day):
    """The program started again, as the branch and as head office: the branch's customer, order and
    money stay the branch's (nothing is handed to head office at the start), the staff keep their
    stores, the file records the one fill of rows without a store; and 李师傅's repair list, searched
    by his customer's phone, still shows his order."""
    branch = branch_id(day)
    before = day.sql("SELECT 'khsj', ID, ifnull(MDID, '') FROM khsj UNION ALL SELECT 'ygsj', ID, ifnull(MDID, '') FROM ygsj "
                     "UNION ALL SELECT 'wxsj', ID, ifnull(MDID, '') FROM wxsj UNION ALL "
                     "SELECT 'sfkmx', count(*), ifnull(MDID, '') FROM sfkmx GROUP BY ifnull(MDID, '') ORDER BY 1, 2")
    cash = cash_by_store(day)
    owed = balances(day)
    for operator, password in ((d().ADMIN, d().ADMIN_PASSWORD), (d().STAFF_NO, d().STAFF_PASSWORD)):
        day.stop()
        day.start()
        day.relogin(operator, password)
    after = day.sql("SELECT 'khsj', ID, ifnull(MDID, '') FROM khsj UNION ALL SELECT 'ygsj', ID, ifnull(MDID, '') FROM ygsj "
                    "UNION ALL SELECT 'wxsj', ID, ifnull(MDID, '') FROM wxsj UNION ALL "
                    "SELECT 'sfkmx', count(*), ifnull(MDID, '') FROM sfkmx GROUP BY ifnull(MDID, '') ORDER BY 1, 2")
    day.expect("the stores of the partners, staff, documents and money lines after two starts", after, before)
    day.expect("the record of the fill", day.sql("SELECT count(*) FROM sysinfo WHERE BH='mdid_filled'"), [["1"]])
    day.expect("the branch order's store and customer", day.one("SELECT MDID, KHXM FROM wxsj WHERE ID=%s" % day.branch_order[0]),
               [branch, CUSTOMER])
    day.expect("each store's cash after the starts", cash_by_store(day), cash)
    day.expect("the partners' balances after the starts", balances(day), owed)
    month.expect_list(day, "the branch's repair list searched by its customer's phone", month.repair_list(day, PHONE), 1)
    day.shot("stores-branch-list")
    # The branch's picker still lists its customer: he pays once more, into the branch's cash.
    row = branch_receipt(day, "the branch's receipt after the starts", RECEIVED_AFTER)
    day.note("stores: after two starts every partner, staff member, document and money line keeps its store; the branch's "
             "list still shows order %s of %s, who paid %s more by receipt %s, the branch's cash now %s" % (
                 day.branch_order[1], CUSTOMER, RECEIVED_AFTER, row[1], cash_by_store(day)[branch_id(day)]))


STEPS = [
    ("stores_branch_order", step_stores_branch_order),
    ("stores_branch_purchase", step_stores_branch_purchase),
    ("stores_branch_loan", step_stores_branch_loan),
    ("stores_branch_receipt", step_stores_branch_receipt),
    ("stores_branch_warranty", step_stores_branch_warranty),
    ("stores_restart", step_stores_restart),
]


# The branch's own goods warehouse, and what it buys into it and sells out of it with 需发货.
BRANCH_WAREHOUSE = "分店仓库"
BOUGHT_THERE, SHIPPED = 3, 1
SHIP_TICK = (761, week.GOODS_LINE[1])  # 销售单's 需发货 box on the first line
# 货运管理, a page of the main window: its toolbar's 收发货 and the list's first row.
FREIGHT_SHIP, FREIGHT_FIRST_ROW = (35, 175), (300, 316)
# 收发货: 货运单号 and 确  定.
WAYBILL_BOX, SHIP_OK = (145, 47), (515, 77)
WAYBILL = "SF-20261216"


def branch_warehouse(day):
    return day.one("SELECT ID FROM kfsj WHERE MC='%s'" % BRANCH_WAREHOUSE)[0]


def granted(rights, code):
    """Whether the rights text grants the code, as the program reads it: its own item, else 0000's."""
    items = dict(item.split("=", 1) for item in rights.strip("#").split("#") if "=" in item)
    return items.get(code, items.get("0000", "0")) == "1"


def warehouse_store_sql(day):
    """The store a company warehouse counts in: its own where the file keeps one (kfsj.MDID), else its
    keeper's, else the first store's."""
    kept = "y.MDID"
    if "MDID" in [r[1] for r in day.sql("PRAGMA table_info(kfsj)")]:
        kept = "CASE WHEN ifnull(k.MDID, '') NOT IN ('', '0') THEN k.MDID ELSE y.MDID END"
    return "ifnull(nullif(%s, ''), (SELECT min(ID) FROM mdxx WHERE ID > 0))" % kept


def goods_warehouses_offered(day):
    """The 仓库 list of the clerk's goods documents: the goods warehouses his rights allow, of his own
    store (he may not see every store's rows), after the empty entry."""
    rights = day.one("SELECT QX FROM ygsj WHERE BH='%s'" % d().STAFF_NO)[0]
    return [mc for wid, mc, store in day.sql(
        "SELECT k.ID, k.MC, %s FROM kfsj k LEFT JOIN ygsj y ON y.ID = k.YGID WHERE k.XS<>'真' AND k.SX1='0' AND k.SX2='0' "
        "ORDER BY k.ID" % warehouse_store_sql(day))
            if granted(rights, "911" + wid) and store == branch_id(day)]


def books_move(day, before, move, what):
    """The inventory account and the stock at cost moved alike, by move, since before."""
    books, value = books_and_value(day)
    day.expect("the moves of the inventory account and of sum(Qty*Price) of pjkc with %s" % what,
               (round(books - before[0], 2), round(value - before[1], 2)), (move, move))


def step_stores_branch_warehouse_purchase(day):
    """As setup with sqlite3: the branch's goods warehouse of its own, kept by the clerk, which he
    may use, and the rights of sales and of 货运管理. His purchase then names it in its header's 仓库 and the
    goods go there, not into 总仓库; the inventory account takes them in at cost."""
    day.stop()
    # Kept by the clerk: the branch's warehouse (the branch's purchase set it up).
    make_branch_warehouse(day)
    grant(day, ["911" + branch_warehouse(day), "4232", "9133"] + ["91330%d" % action for action in range(1, 8)])
    day.start()
    day.relogin(d().STAFF_NO, d().STAFF_PASSWORD)
    offered = goods_warehouses_offered(day)
    before = state(day)
    there = branch_warehouse(day)
    row = week.trade(day, "branch warehouse purchase", "进货单", "进货单", 2, SUPPLIER, SUPPLIER_PHONE, BOUGHT_THERE, week.A_COST,
                     check=lambda *_: None, warehouse=offered.index(BRANCH_WAREHOUSE) + 1)
    expect_branch_document(day, "the purchase into the branch's warehouse", row[0])
    day.expect("the purchase's warehouse", day.one("SELECT KFID FROM wxsj WHERE ID=%s" % row[0]), [there])
    shown = stock(day)
    day.expect("总仓库, %s库 and %s after the purchase" % (d().STAFF, BRANCH_WAREHOUSE),
               (shown.get("1", 0.0), shown.get(staff_store(day), 0.0), shown.get(there, 0.0)),
               (before[0].get("1", 0.0), before[0].get(staff_store(day), 0.0), before[0].get(there, 0.0) + BOUGHT_THERE))
    books_move(day, before[3], BOUGHT_THERE * week.A_COST, "the purchase into the branch's warehouse")
    day.note("stores: the branch's own warehouse %s (kfsj %s), offered among %s; the clerk's purchase %s put %d pieces there "
             "at %s, 总仓库 unchanged, the inventory account +%s" % (
                 BRANCH_WAREHOUSE, there, offered, row[1], BOUGHT_THERE, week.A_COST, BOUGHT_THERE * week.A_COST))


def ship_into_a_warehouse_retired_meanwhile_is_refused(day, ship, row, there):
    """While 收发货 shows the sale, another workstation retires the branch's warehouse (sqlite3):
    确  定 is refused naming 仓库, nothing ships and the piece stays; back in use, it ships."""
    before = stock(day).get(there, 0.0)
    day.sql("UPDATE kfsj SET XS='真' WHERE ID=%s" % there)
    ship.click(*SHIP_OK)
    refusal = "【仓库】 仓库“%s”已停用，不能再入出库，请重新选择！" % BRANCH_WAREHOUSE
    text = day.message_text()[1]
    day.shot("stores-ship-out-retired-meanwhile")
    if text.strip() != refusal:
        raise StepFailed("the ship-out into a warehouse retired meanwhile said %r, not %r" % (text, refusal))
    day.hands.key("Return")
    day.settle()
    day.expect("the sale after the refused ship-out (HFJG, FJPH, SL)",
               day.sql("SELECT wxsj.HFJG, wxsj.FJPH, wxmx.SL FROM wxsj JOIN wxmx ON wxmx.DJID = wxsj.ID WHERE wxsj.ID=%s" % row[0]),
               [["", "", "0.0"]])
    day.expect("the branch's warehouse after the refused ship-out", stock(day).get(there, 0.0), before)
    day.sql("UPDATE kfsj SET XS='假' WHERE ID=%s" % there)
    day.note("stores: %s retired by another workstation while 收发货 showed the sale: 确  定 refused with %r, nothing "
             "shipped; back in use, the same window ships it" % (BRANCH_WAREHOUSE, refusal))


def step_stores_branch_shipped_sale(day):
    """The branch clerk sells a piece out of its warehouse with 需发货 ticked: the audit moves no goods
    and the inventory account stays; 货运管理's 收发货 then ships it, the piece leaves the branch's
    warehouse and the inventory account moves by its cost with it, as sqlite3 reads."""
    there = branch_warehouse(day)
    before = state(day)
    w = week.open_kind(day, "销售单", "销售单")
    w.type_at(*week.PARTNER, CUSTOMER)
    w.type_at(*week.PHONE, PHONE)
    d().pick_from_dropdown(day, w, week.SALESMAN, 1)
    d().pick_from_dropdown(day, w, week.SETTLEMENT, 1)  # 现金
    d().pick_from_dropdown(day, w, week.WAREHOUSE, goods_warehouses_offered(day).index(BRANCH_WAREHOUSE) + 1)
    week.fill_lines(day, w, SHIPPED, week.A_PRICE, week.GOODS_LINE[1])
    w.click(*SHIP_TICK)
    day.settle()
    w.click(400, 400)
    day.shot("stores-shipped-sale")
    row = week.save_and_audit(day, w, 3, "branch shipped sale")
    w.close()
    day.expect("the sale's line (warehouse, posted, waiting, 需发货)",
               day.sql("SELECT KFID, SL, XSL, XHY FROM wxmx WHERE DJID='%s'" % row[0]), [[there, "0.0", "-%.1f" % SHIPPED, "真"]])
    day.expect("the branch's warehouse before shipping", stock(day).get(there, 0.0), before[0].get(there, 0.0))
    books_move(day, before[3], 0.0, "the audit of a sale waiting to ship")

    d().menu(day, "&C 备件业务", "货运管理")
    day.settle()
    day.shot("stores-freight-list")
    day.main.click(*FREIGHT_FIRST_ROW)
    day.settle()
    day.main.click(*FREIGHT_SHIP)
    ship = day.window("收发货")
    day.shot("stores-ship-out")
    ship.type_at(*WAYBILL_BOX, WAYBILL)
    ship_into_a_warehouse_retired_meanwhile_is_refused(day, ship, row, there)
    ship.click(*SHIP_OK)
    wait_for("the sale shipped", lambda: day.one("SELECT HFJG, FJPH FROM wxsj WHERE ID=%s" % row[0]) == ["2", WAYBILL], 15)
    day.gone("收发货")
    day.settle()
    day.shot("stores-shipped")
    day.expect("the branch's warehouse after shipping", stock(day).get(there, 0.0), before[0].get(there, 0.0) - SHIPPED)
    books_move(day, before[3], -SHIPPED * float(week.A_COST), "the shipment")
    books, value = books_and_value(day)
    day.note("stores: the branch's sale %s of %d piece with 需发货, shipped by 货运管理 with waybill %s: %s -%d, the inventory "
             "account and the stock at cost each -%s (now %s and %s)" % (
                 row[1], SHIPPED, WAYBILL, BRANCH_WAREHOUSE, SHIPPED, week.A_COST, books, value))


STEPS += [("stores_branch_warehouse_purchase", step_stores_branch_warehouse_purchase),
          ("stores_branch_shipped_sale", step_stores_branch_shipped_sale)]


# 货运管理's filter: 状态 and 运单号, and 查询.
FREIGHT_STATE, FREIGHT_WAYBILL, FREIGHT_SEARCH = (435, 237), (642, 237), (871, 267)
SALE_AUDIT_MENU = (371, 21)  # the drop-down beside 审核 of a goods document's toolbar


# The company warehouse the branch clerk makes himself (step_stores_clerk_warehouse).
CLERK_WAREHOUSE = "东城二库"
TYPED += [CLERK_WAREHOUSE]


def store_of_warehouse_sql(day):
    """The store each warehouse is the branch's or head office's by: 分店仓库, the clerk's own
    东城二库 and the staff stores of the branch's staff are the branch's, the others head office's."""
    return ("CASE WHEN k.MC IN ('%s', '%s') OR y.MDID = '%s' THEN 'branch' ELSE 'head office' END"
            % (BRANCH_WAREHOUSE, CLERK_WAREHOUSE, branch_id(day)))


def books_by_store(day):
    """Per store, (the inventory account, the stock at cost of its warehouses): {store: (39, stock)}."""
    branch = branch_id(day)
    books = {k: round(float(v), 2) for k, v in day.sql(
        "SELECT CASE WHEN MDID = '%s' THEN 'branch' ELSE 'head office' END, total(JE) FROM djfygl WHERE ZHID = '39' "
        "GROUP BY 1" % branch)}
    value = {k: round(float(v), 2) for k, v in day.sql(
        "SELECT %s, total(p.Qty * p.Price) FROM pjkc p JOIN kfsj k ON k.ID = p.KFID LEFT JOIN ygsj y ON y.ID = k.SXYGID "
        "GROUP BY 1" % store_of_warehouse_sql(day))}
    return {store: (books.get(store, 0.0), value.get(store, 0.0)) for store in ("branch", "head office")}


def expect_store_moves(day, before, what, branch_move):
    """Each store's inventory account and its warehouses' stock at cost moved alike, to the cent: the
    branch's by branch_move, head office's not at all."""
    after = books_by_store(day)
    moves = {store: (round(after[store][0] - before[store][0], 2), round(after[store][1] - before[store][1], 2))
             for store in after}
    day.expect("each store's moves of the inventory account and of its warehouses' stock at cost with %s" % what, moves,
               {"branch": (branch_move, branch_move), "head office": (0.0, 0.0)})
    return after


def step_stores_branch_shipped_unaudit(day):
    """As setup with sqlite3: the clerk may cancel audits and may no longer use 总仓库. He finds his
    shipped sale on 货运管理 (every state, by its waybill), opens it and tries 取消审核: refused, naming
    the waybill, and nothing moves, neither the goods nor the inventory account nor the desk's state;
    its 审核 stays unavailable, so no save can give the shipped piece back."""
    day.stop()
    day.rights_before_unaudit = day.one("SELECT QX FROM ygsj WHERE BH='%s'" % d().STAFF_NO)[0]
    day.sql("UPDATE ygsj SET QX='%s' WHERE BH='%s'" % (day.rights_before_unaudit.replace("#9111=1#", "#9111=0#").rstrip("#") +
                                                       "#899104=1#", d().STAFF_NO))
    day.start()
    day.relogin(d().STAFF_NO, d().STAFF_PASSWORD)
    sale = day.one("SELECT ID, BH FROM wxsj WHERE FJPH='%s'" % WAYBILL)
    line = "SELECT KFID, SL, XSL FROM wxmx WHERE DJID='%s'" % sale[0]
    shipped = (day.one("SELECT SH, HFJG FROM wxsj WHERE ID=%s" % sale[0]), day.sql(line), stock(day))
    before = books_by_store(day)

    d().menu(day, "&C 备件业务", "货运管理")
    day.settle()
    day.main.click(*FREIGHT_STATE)  # 状态: the blank entry, every state
    day.settle()
    day.hands.key("Up", "Return")
    day.settle()
    day.main.type_at(*FREIGHT_WAYBILL, WAYBILL, clear=True)
    day.main.click(*FREIGHT_SEARCH)
    day.settle()
    day.shot("stores-freight-shipped")
    day.main.click(*FREIGHT_FIRST_ROW, double=True)
    # A stored document's caption names who made it.
    w = day.window("销售单", wid=day.hands.wait_window("^销售单  制单"))
    day.settle()
    w.click(*SALE_AUDIT_MENU)
    day.settle()
    day.shot("stores-unaudit-menu")
    day.hands.key("Down", "Down", "Return")  # 取消审核
    box, text = day.message_text()
    day.shot("stores-unaudit-refused")
    day.hands.key("Return")
    day.settle()
    refusal = "此单已发货（运单号【%s】），不能删除或反审核！" % WAYBILL
    if refusal not in text:
        raise StepFailed("取消审核 of the shipped sale said %r, not %r" % (text, refusal))
    # 审核 again: the sale stays audited, nothing is saved.
    w.click(*week.AUDIT)
    day.settle()
    day.shot("stores-shipped-sale-audit-again")
    w.close()
    day.expect("the shipped sale (audit, desk state), its line and the stock after 取消审核 and 审核",
               (day.one("SELECT SH, HFJG FROM wxsj WHERE ID=%s" % sale[0]), day.sql(line), stock(day)), shipped)
    after = expect_store_moves(day, before, "the refused 取消审核", 0.0)
    day.note("stores: 取消审核 of the shipped sale %s (waybill %s) refused with %r; its line %s, the desk's state %s, "
             "each store's (inventory account, stock at cost) %s unchanged" % (
                 sale[1], WAYBILL, refusal, shipped[1], shipped[0][1], after))


def step_stores_branch_settled_order(day):
    """The clerk, who may no longer use 总仓库, takes in an order under warranty with no repairer and
    chooses no warehouse: the piece leaves his store's 分店仓库, not 总仓库; 厂家结算 with the branch's
    manufacturer audits it, and the branch's inventory account moves with the branch's stock at cost,
    head office's with neither. Then the clerk's rights go back as they were."""
    there = branch_warehouse(day)
    before_stock = stock(day)
    if before_stock.get(there, 0.0) < 1:
        raise StepFailed("%s holds no piece to use: %r" % (BRANCH_WAREHOUSE, before_stock))
    before = books_by_store(day)
    maker = partner_named(day, MAKER)
    owed = balances(day)
    order = week.enter_order(day, "stores-branch-settled-order", warranty=1, repairers=(), choose_store=False,
                             before_save=lambda m: week.choose_maker(day, m, MAKER))
    day.expect("the order (store, warehouse)", day.one("SELECT MDID, KFID FROM wxsj WHERE ID=%s" % order[0]),
               [branch_id(day), there])
    day.expect("the order's line (warehouse, quantity, cost, settled by)",
               day.sql("SELECT KFID, SL, CBDJ, ZT FROM wxmx WHERE DJID=%s" % order[0]),
               [[there, "-1.0", "%.1f" % week.A_COST, "厂家结算"]])
    shown = stock(day)
    day.expect("总仓库 and %s after the order" % BRANCH_WAREHOUSE, (shown.get("1", 0.0), shown.get(there, 0.0)),
               (before_stock.get("1", 0.0), before_stock[there] - 1))
    settlement = week.settle_with_maker(day, order, "stores-branch-order-settlement", MAKER)
    expect_branch_document(day, "the settlement of the branch's order", settlement)
    day.expect("the settlement's goods posting (store, warehouse, amount)",
               day.sql("SELECT MDID, KFID, JE FROM djfygl WHERE DJID='%s' AND ZHID='39'" % settlement),
               [[branch_id(day), there, "-%.1f" % week.A_COST]])
    day.expect("the partners' balances after the settlement", balances(day), moved(owed, **{maker: week.A_PRICE}))
    after = expect_store_moves(day, before, "the branch's settled order", -float(week.A_COST))

    day.stop()
    day.sql("UPDATE ygsj SET QX='%s' WHERE BH='%s'" % (day.rights_before_unaudit, d().STAFF_NO))
    day.start()
    day.relogin(d().STAFF_NO, d().STAFF_PASSWORD)
    day.note("stores: the clerk without 总仓库 took order %s under warranty with no repairer: one piece from %s (kfsj %s) at "
             "%s, 总仓库 %g; settlement %s booked 39 -%s in the branch and %s; each store's (inventory account, stock at "
             "cost) now %s" % (order[1], BRANCH_WAREHOUSE, there, week.A_COST, shown.get("1", 0.0), settlement, week.A_COST,
                               there, after))


STEPS += [("stores_branch_shipped_unaudit", step_stores_branch_shipped_unaudit),
          ("stores_branch_settled_order", step_stores_branch_settled_order)]


# 仓库 (基础数据): its toolbar's 新增; 仓库编辑's 仓库名称 and 保存.
WAREHOUSE_NEW = (30, 15)
EDITOR_NAME, EDITOR_SAVE = (422, 23), (372, 264)
BOUGHT_INTO_CLERKS = 2


def clerk_warehouse(day):
    return day.one("SELECT ID FROM kfsj WHERE MC='%s'" % CLERK_WAREHOUSE)[0]


def grant_clerk(day, codes):
    """As setup with sqlite3 while the program is stopped: the clerk given the rights; he logs in again."""
    day.stop()
    rights = day.one("SELECT QX FROM ygsj WHERE BH='%s'" % d().STAFF_NO)[0] or "#"
    day.sql("UPDATE ygsj SET QX='%s' WHERE BH='%s'" % (rights.rstrip("#") + "#" + "".join("%s=1#" % c for c in codes),
                                                       d().STAFF_NO))
    day.start()
    day.relogin(d().STAFF_NO, d().STAFF_PASSWORD)


def step_stores_clerk_warehouse(day):
    """The branch clerk, given 仓库 of 基础数据 as setup, makes a company warehouse there himself and
    chooses no 管理员: its 门店, which offers his store alone, starts in it, and the warehouse is the
    branch's. Given its use as setup, he buys into it: the goods and the inventory account move in
    the branch alike to the cent, in head office neither."""
    grant_clerk(day, ["5141"])
    d().menu(day, "&D 基础数据", "仓库")
    listing = day.window("仓库")
    day.settle()
    listing.click(*WAREHOUSE_NEW)
    day.settle()
    day.hands.key("Down", "Return")  # 公司新件库
    editor = day.window("仓库编辑")
    day.settle()
    editor.type_at(*EDITOR_NAME, CLERK_WAREHOUSE)
    day.settle()
    day.shot("stores-clerk-warehouse")
    editor.click(*EDITOR_SAVE)
    day.gone("仓库编辑")
    listing.close()
    day.gone("仓库")
    day.expect("the clerk's warehouse (store, keeper)", day.one("SELECT MDID, YGID FROM kfsj WHERE MC='%s'" % CLERK_WAREHOUSE),
               [branch_id(day), ""])
    there = clerk_warehouse(day)
    grant_clerk(day, ["911" + there])
    before = books_by_store(day)
    held = stock(day).get(there, 0.0)
    offered = goods_warehouses_offered(day)
    row = week.trade(day, "purchase into the clerk's warehouse", "进货单", "进货单", 2, SUPPLIER, SUPPLIER_PHONE,
                     BOUGHT_INTO_CLERKS, week.A_COST, check=lambda *_: None, warehouse=offered.index(CLERK_WAREHOUSE) + 1)
    expect_branch_document(day, "the purchase into the clerk's warehouse", row[0], goods=[[branch_id(day), there]])
    day.expect("%s after the purchase" % CLERK_WAREHOUSE, stock(day).get(there, 0.0), held + BOUGHT_INTO_CLERKS)
    after = expect_store_moves(day, before, "the purchase into the clerk's warehouse", BOUGHT_INTO_CLERKS * float(week.A_COST))
    day.note("stores: the branch clerk made %s (kfsj %s) without a keeper, the branch's; his purchase %s put %d pieces there "
             "at %s; each store's (inventory account, stock at cost) now %s" % (
                 CLERK_WAREHOUSE, there, row[1], BOUGHT_INTO_CLERKS, week.A_COST, after))


STEPS += [("stores_clerk_warehouse", step_stores_clerk_warehouse)]

# 仓库's 修改, its 名称 filter and 查询, and its grid's first row (x, y, width, height).
LIST_EDIT, LIST_NAME, LIST_QUERY = (68, 15), (105, 44), (559, 44)
LIST_FIRST_ROW = (4, 87, 600, 16)


def step_stores_clerk_head_office_warehouse(day):
    """The branch clerk, whose rights allow every warehouse and 仓库 of 基础数据, goes for head
    office's 总仓库 there to rename it: his list holds his store's warehouses alone, searched by
    name it finds nothing, and 修改 on the empty list asks him to choose a row. 总仓库 stays as it
    was, read with sqlite3."""
    before = day.one("SELECT MC, XS, MDID FROM kfsj WHERE ID=1")
    d().menu(day, "&D 基础数据", "仓库")
    listing = day.window("仓库")
    day.settle()

    def first_row_shown():
        return day.hands.dark_pixels(listing.wid, *LIST_FIRST_ROW) > 20

    day.expect("a row in the branch clerk's warehouse list", first_row_shown(), True)
    day.shot("stores-clerk-warehouse-list")
    listing.type_at(*LIST_NAME, "总仓库")
    day.settle()
    listing.click(*LIST_QUERY)
    day.settle()
    day.shot("stores-clerk-head-office-searched")
    day.expect("总仓库 found by the branch clerk's search", first_row_shown(), False)
    listing.click(*LIST_EDIT)
    box, text = day.message_text()
    day.expect("修改 with no row of head office's to choose", text, "请选择需要编辑的条目！")
    day.hands.key("Return")
    day.gone("(信息|提示|询问|警告|错误)", 5)
    listing.close()
    day.gone("仓库")
    day.expect("总仓库 (name, 停用, store) after the branch clerk's try", day.one("SELECT MC, XS, MDID FROM kfsj WHERE ID=1"),
               before)
    day.note("stores: the branch clerk's 仓库 list showed his store's warehouses; 总仓库 searched by name found nothing, "
             "修改 said 请选择需要编辑的条目！; 总仓库 stays %s" % (before,))


STEPS += [("stores_clerk_head_office_warehouse", step_stores_clerk_head_office_warehouse)]


def pending_by_store(day):
    """Per store, the goods of documents saved and not yet audited, at cost: their stock moved with
    the save, the inventory account moves with the audit (a purchase's goods at its own price, any
    other line's at its cost, or its price where it has none; old parts carry no cost)."""
    return {k: round(float(v), 2) for k, v in day.sql(
        "SELECT %s, total(m.SL * CASE WHEN ifnull(m.ZT, '') <> 'DB' AND s.KID IN ('2', '14') THEN m.DJ "
        "WHEN ifnull(m.CBDJ, '') = '' THEN m.DJ ELSE m.CBDJ END) FROM wxmx m JOIN wxsj s ON s.ID = m.DJID "
        "JOIN kfsj k ON k.ID = m.KFID LEFT JOIN ygsj y ON y.ID = k.SXYGID WHERE ifnull(s.SH, '') <> '3' AND k.SX2 <> '1' "
        "GROUP BY 1" % store_of_warehouse_sql(day))}


def held_by_store(day):
    """Per store, the pieces its new-part warehouses hold."""
    return {k: float(v) for k, v in day.sql(
        "SELECT %s, total(p.Qty) FROM pjkc p JOIN kfsj k ON k.ID = p.KFID LEFT JOIN ygsj y ON y.ID = k.SXYGID "
        "GROUP BY 1" % store_of_warehouse_sql(day))}


def expect_books_by_store(day, what):
    """Each store's inventory account equals its warehouses' stock at cost to the cent, but for the
    goods of documents not audited yet; and for the rounding of the average cost price to four
    decimals, which a purchase averages in (half a unit of the fourth decimal a piece held: the
    head office's thousand pieces bought by the typed-input step, still unaudited, leave it four
    cents off)."""
    pending, held = pending_by_store(day), held_by_store(day)
    shown = {store: (books, round(value - pending.get(store, 0.0), 2)) for store, (books, value) in books_by_store(day).items()}
    for store, (books, value) in shown.items():
        if abs(books - value) > 0.00005 * held.get(store, 0.0) + 0.005:
            raise StepFailed("%s's inventory account after %s is %.2f, its warehouses' stock at cost less what is not audited "
                             "%.2f (every store: %r)" % (store, what, books, value, shown))
    day.note("stores: after %s each store's (inventory account, stock at cost less what is not audited) %s" % (what, shown))


def checked(name, step):
    def run(day):
        step(day)
        expect_books_by_store(day, name)
    return run


STEPS = [(name, checked(name, step)) for name, step in STEPS]
