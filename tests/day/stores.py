"""The branch at work after the week: its clerk and repairer 李师傅 (the month moved him to the
branch, the week lent him pieces of the week's part) takes a repair order of a new customer, the
part taken from his own store as the order's 库房 shows, and audits it; then the program starts
again, and the branch still has its order, its customer's debt and its money. After each step the
stock per warehouse, the inventory account against the stock at cost, the partners' balances and
each store's cash are checked from outside with sqlite3.
The steps take the Day of day.py and follow the week's."""
import sys

import month
import week
from xsession import StepFailed, wait_for

CUSTOMER, PHONE = "分店新客", "13700000009"
TYPED = [CUSTOMER]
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


def step_stores_branch_order(day):
    """李师傅 at the branch: a repair order of his new customer (registered with the order, the
    branch's), one piece of the week's part from his own store 李师傅库, which holds the piece the
    week lent him, chosen with 选择仓库 after the part is picked; saved and audited. The piece leaves
    his store, not 总仓库, at his store's cost, and the inventory account follows it."""
    day.stop()
    day.start()
    day.relogin(d().STAFF_NO, d().STAFF_PASSWORD)
    before_stock = stock(day)
    store = staff_store(day)
    if before_stock.get(store, 0.0) < 1:
        raise StepFailed("%s库 holds no piece to use: %r" % (d().STAFF, before_stock))
    cash_before = cash_by_store(day)
    balances_before = balances(day)
    books_before = books_and_value(day)

    def from_his_store(m):
        d().scroll_page(day, d().PAGE_SCROLL_NOTCHES)
        m.click(*CHOOSE_WAREHOUSE)
        week.pick_from_picker(day, "%s库" % d().STAFF)
        day.shot("stores-order-warehouse")
        d().scroll_page(day, -d().PAGE_SCROLL_NOTCHES)

    order = week.enter_order(day, "stores-order", customer=(CUSTOMER, PHONE), before_save=from_his_store)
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
    day.note("stores: after two starts every partner, staff member, document and money line keeps its store; the branch's "
             "list still shows order %s of %s" % (day.branch_order[1], CUSTOMER))


STEPS = [
    ("stores_branch_order", step_stores_branch_order),
    ("stores_restart", step_stores_restart),
]
