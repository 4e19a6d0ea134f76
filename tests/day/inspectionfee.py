"""检查费 typed into a new repair order as an operator types it: the keys, then Tab at once to go
on. 用户合计 on the screen follows the fee once the typing pause has passed, without the settlement
box being touched, and ticking and unticking that box shows the same total; the saved order holds
the fee and the total (sqlite3).
The step takes the Day of day.py and the day's repairer."""
import sys
import time

from xsession import StepFailed

FINANCE_TAB = (457, 562)
FEE_BOX = (220, 659)            # 检查费
CUSTOMER_TOTAL = (415, 594, 238, 16)  # inside the box of 用户合计
SETTLED_BY_BOX = (343, 657)     # 用户结算 / 厂家结算 beside 检查费
FEE = "35"
TYPED = []


def total_ink(day):
    """The pixels of 用户合计's text (grey on the read-only box's lighter ground)."""
    x, y, w, h = CUSTOMER_TOTAL
    return day.hands.count_pixels(day.main.wid, x, y, w, h, lambda *p: max(p) < 200)


def step_fee_total(day):
    d = sys.modules["__main__"]
    seen = {}

    def fee_then_tab(m):
        m.click(*FINANCE_TAB)
        day.settle()
        seen["blank"] = total_ink(day)
        day.shot("fee-before")
        m.type_at(FEE_BOX[0], FEE_BOX[1], FEE, clear=True)
        day.hands.key("Tab")  # on at once, within the pause
        day.settle()
        time.sleep(1.5)  # the pause counts from the last key the program took
        day.settle()
        seen["typed"] = total_ink(day)
        day.shot("fee-typed-then-tab")
        m.click(*SETTLED_BY_BOX)
        day.settle()
        m.click(*SETTLED_BY_BOX)
        day.settle()
        seen["ticked"] = total_ink(day)
        day.shot("fee-box-ticked-and-unticked")

    def opener():
        d.menu(day, "&I 维修安装", "维修录单")
        day.settle()
        if day.hands.windows("^(信息|提示|询问|警告|错误)$"):
            day.hands.key("Return")  # 是: an order left open earlier is let go
            day.settle()

    order = d.enter_repair_order(day, before_save=fee_then_tab, shot="fee-order", opener=opener)
    if seen["typed"] == seen["blank"]:
        raise StepFailed("用户合计 did not follow 检查费 %s typed and left by Tab (ink %d before, %d after)"
                         % (FEE, seen["blank"], seen["typed"]))
    if seen["ticked"] != seen["typed"]:
        raise StepFailed("用户合计 changed when the settlement box was ticked and unticked (ink %d, then %d)"
                         % (seen["typed"], seen["ticked"]))
    row = day.one("SELECT JCF, YHHJ, CJHJ FROM wxsj WHERE ID=%s" % order[0])
    day.expect("the order's 检查费, 用户合计 and 厂家合计, by sqlite3", row, ["35.0", "35.0", "0.0"])
    day.note("检查费 %s typed and left by Tab: 用户合计 follows after the pause; order %s stores JCF %s YHHJ %s"
             % (FEE, order[1], row[0], row[1]))


STEPS = [("fee_total", step_fee_total)]
