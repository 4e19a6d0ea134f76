"""A repair order whose customer is typed over the walk-in customer the order starts with: the
customer is registered with the order in the operator's store (khsj, read with sqlite3), the
order's DWID points at him, and a second order by his phone finds him instead of registering him
again. The first order carries a service line; printed to PDF, pdftotext finds the line and its
amount beside the part-less order's charge.
The service item is put into the catalogue with sqlite3 before the program starts: the step is
about the order, not the catalogue's editor.
The step takes the Day of day.py."""
import sys

from xsession import StepFailed

CUSTOMER, PHONE = "赵明亮", "13712345678"
SERVICE, SERVICE_CODE, SERVICE_FEE = "上门检测", "FW-0901", "50"
TYPED = [CUSTOMER]
SERVICES_TAB = (108, 562)  # 维修服务项目 of the order's lower tabs
SERVICE_NAME_CELL = (259, 509)  # the first line's name, the page scrolled down


def day_steps():
    return sys.modules["__main__"]


def add_service(day, d, m):
    """The service picked into the first line of 维修服务项目: a double-click on its name opens the
    picker of the catalogue, a double-click on the item takes it with its fee."""
    m.click(*SERVICES_TAB)
    day.settle()
    d.scroll_page(day, d.PAGE_SCROLL_NOTCHES)
    m.click(*SERVICE_NAME_CELL, double=True)
    picker = day.window("请选择.*")
    day.settle()
    day.shot("customers-service-picker")
    picker.click(270, 123, double=True)
    day.gone("请选择.*")
    day.settle()
    day.shot("customers-service")
    d.scroll_page(day, -d.PAGE_SCROLL_NOTCHES)


def printed_line(text, word):
    for line in text.splitlines():
        if word in line:
            return line
    return None


def step_customers(day):
    d = day_steps()
    day.stop()
    day.sql("INSERT INTO fwxm (BH, MC, JE, FWTC, XS) VALUES ('%s', '%s', %s, 0, '假')" % (SERVICE_CODE, SERVICE, SERVICE_FEE))
    day.start()
    day.relogin()
    partners = int(day.one("SELECT count(*) FROM khsj")[0])
    store = day.one("SELECT MDID FROM ygsj WHERE BH='%s'" % d.ADMIN)[0]

    first = d.enter_repair_order(day, customer=(CUSTOMER, PHONE), repairers=(), finished_today=False,
                                 before_save=lambda m: add_service(day, d, m), shot="customers-first")
    registered = day.sql("SELECT ID, MDID, LBBM, GDDH FROM khsj WHERE MC='%s'" % CUSTOMER)
    if len(registered) != 1:
        raise StepFailed("the typed customer is registered %d times, not once" % len(registered))
    customer = registered[0]
    day.expect("the registered customer's store, category and phone", customer[1:], [store, "0000000-6", PHONE])
    day.expect("the first order's customer", day.one("SELECT DWID, KHXM FROM wxsj WHERE ID=%s" % first[0]),
               [customer[0], CUSTOMER])
    day.expect("the first order's service line", day.one("SELECT f.MC, w.FWJE FROM wxfwxm w JOIN fwxm f ON f.ID=w.FWID "
                                                         "WHERE w.DJID='%s'" % first[0]), [SERVICE, SERVICE_FEE + ".0"])

    day.main.click(173, 179)  # 打印
    text = d.print_to_pdf(day, "the order of a typed customer", first[1], "customer-order.pdf")
    line = printed_line(text, SERVICE)
    if line is None or "50.00" not in line:
        raise StepFailed("the printed order shows no line %s 50.00: %r" % (SERVICE, line))

    second = d.enter_repair_order(day, customer=(CUSTOMER, PHONE), repairers=(), finished_today=False,
                                  shot="customers-second")
    day.expect("the second order's customer, found by the phone", day.one("SELECT DWID FROM wxsj WHERE ID=%s" % second[0]),
               [customer[0]])
    day.expect("partners after the two orders", int(day.one("SELECT count(*) FROM khsj")[0]), partners + 1)
    day.note("typed customer: %s (%s) registered as khsj %s in store %s with order %s; order %s by the same phone "
             "points at him; the printed order shows %s" % (CUSTOMER, PHONE, customer[0], store, first[1], second[1],
                                                          line.strip()))


STEPS = [("customers", step_customers)]
