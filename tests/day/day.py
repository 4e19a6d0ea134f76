#!/usr/bin/env python3
"""The operator's day on a fresh database: the main program started as its own process under a
virtual X server with no window manager, driven by X keys, typed text and clicks, and every step
checked from outside (sqlite3, iconv, pdftotext). Screenshots of each step go to the renderings
folder; a failing step names itself and leaves its screenshot."""
import argparse
import datetime
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import Hands, StepFailed, XServer, wait_for  # noqa: E402
import books  # noqa: E402
import customers  # noqa: E402
import month  # noqa: E402
import orderrange  # noqa: E402
import refusedsave  # noqa: E402
import stores  # noqa: E402
import typedinput  # noqa: E402
import week  # noqa: E402
import workstations  # noqa: E402
import inspectionfee  # noqa: E402
import restore  # noqa: E402

# Steps whose failure is reported while the day goes on, for a run that has to look past a known
# fault: DAY_KNOWN_FAILING, names separated by commas. A listed step that passes says so.
KNOWN_FAILING = set(filter(None, os.environ.get("DAY_KNOWN_FAILING", "").split(",")))

PROGRAM = "Korvel家电维修管理系统"
ADMIN, ADMIN_PASSWORD = "000", "846"
COMPANY = "Korvel测试家电维修部"
STAFF, STAFF_NO, STAFF_PHONE, STAFF_PASSWORD = "李师傅", "001", "13900000001", "123"
CATEGORY, PART, PART_COST, PART_REPAIR_PRICE, PART_SALE_PRICE = "压缩机", "变频压缩机", "80", "150", "120"
SUPPLIER = "华信配件"
CUSTOMER, CUSTOMER_PHONE, FAULT = "王先生", "13812345678", "不制冷"
VISIT_NOTE, COMPLAINT, CARD_NOTE = "客户满意", "上门迟到", "下周回访"
# Every text the operator types, so that each character has its key before the program starts.
TYPED = [COMPANY, STAFF, CATEGORY, PART, SUPPLIER, CUSTOMER, FAULT, VISIT_NOTE, COMPLAINT, CARD_NOTE]


def assemble_run_folder(run_source, run_dir, database, db):
    """The day's own run folder: the programs the build put in run_source, and a database only the
    build wrote (build/db beside it), never what an operator left in run_source (his kv_data.wdb,
    sys.ini, backups, pictures). A driver's big shop (database) is linked rather than copied."""
    os.makedirs(run_dir)
    for name in os.listdir(run_source):
        path = os.path.join(run_source, name)
        if name.startswith("kv_data.wdb") or os.path.islink(path) or not os.path.isfile(path):
            continue
        if os.access(path, os.X_OK) or name.endswith(".so"):
            shutil.copy2(path, os.path.join(run_dir, name))
    if database:
        os.symlink(os.path.abspath(database), db)
    else:
        blank = os.path.join(os.path.dirname(os.path.abspath(run_source)), "db", "kv_data.wdb")
        if not os.path.isfile(blank):
            raise SystemExit("the build's blank database is missing: " + blank)
        shutil.copyfile(blank, db)


class Day:
    def __init__(self, run_source, renderings, database=None):
        self.renderings = renderings
        os.makedirs(renderings, exist_ok=True)
        for old in os.listdir(renderings):
            if old.endswith((".png", ".log")):
                os.remove(os.path.join(renderings, old))
        self.tmp = tempfile.mkdtemp(prefix="korvel-day-")
        self.run_dir = os.path.join(self.tmp, "run")
        self.db = os.path.join(self.run_dir, "kv_data.wdb")
        assemble_run_folder(run_source, self.run_dir, database, self.db)
        # DAY_SCREEN=1440x900 runs the day on another screen size (the steps' positions are those of
        # the default one, 1366x768).
        size = os.environ.get("DAY_SCREEN")
        self.x = XServer(*map(int, size.split("x"))) if size else XServer()
        self.hands = Hands(self.x)
        self.hands.map_characters(TYPED + month.TYPED + week.TYPED + typedinput.TYPED + customers.TYPED + stores.TYPED
                                 + inspectionfee.TYPED + orderrange.TYPED)
        self.program = None
        self.log = None
        self.password = ADMIN_PASSWORD
        self.main = None
        self.step_no = 0
        self.stored = []  # what each step stored, read back

    # --- the program ---
    def start(self):
        self.main = None
        env = self.x.env()
        env["QT_QPA_PLATFORM"] = "xcb"
        env["LANG"] = env.get("LANG", "C.UTF-8")
        self.log = open(os.path.join(self.tmp, "program.log"), "ab")
        self.program = subprocess.Popen([os.path.join(self.run_dir, PROGRAM)], cwd=self.run_dir, env=env,
                                        stdout=self.log, stderr=self.log)

    def settle(self):
        """Until the program has handled the input sent so far (see Hands.settle)."""
        self.hands.settle(self.main.wid if self.main else self.login_window()[0])

    def type_backup_target(self, target):
        """系统管理 > 系统数据备份, the target typed into the file dialog (not yet taken)."""
        self.main.click(38, 11)  # the menu bar's 系统管理
        self.settle()
        self.hands.key("Down", "Down", "Down", "Down", "Return")  # 系统数据备份
        time.sleep(1)
        self.hands.type(target)

    def open_restore_dialog(self):
        """系统管理 > 系统数据恢复 and its access code: the file dialog up, nothing typed into it."""
        self.main.click(38, 11)  # the menu bar's 系统管理
        self.settle()
        self.hands.key("Down", "Down", "Down", "Down", "Down", "Return")  # 系统数据恢复
        self.window("恢复数据")
        self.settle()
        self.hands.type("846")
        self.hands.key("Return")
        self.gone("恢复数据")
        time.sleep(1)

    def login_window(self):
        """The login window (its id and geometry): titled with the program's name, as the main
        window is, and smaller."""
        return wait_for("the login window", lambda: self.program_windows(lambda w, h: w <= 1000 and h >= 300), 30)[-1]

    def program_windows(self, size):
        """The visible windows titled with the program's name whose size (width, height) passes."""
        found = []
        for wid in self.hands.windows("^%s$" % PROGRAM):
            g = self.hands.geometry(wid)
            if g and size(g[2], g[3]):
                found.append((wid, g))
        return found

    def relogin(self, operator=ADMIN, password=ADMIN_PASSWORD):
        """The login window of a started program, then its main window."""
        login(self, operator, password)
        self.password = password
        wid, geometry = wait_for("the main window", lambda: self.program_windows(lambda w, h: w > 1000), 30)[0]
        self.main = Win(self, wid, geometry, PROGRAM)
        self.settle()

    def snapshot(self):
        return snapshot(self)

    def stop(self):
        if self.program and self.program.poll() is None:
            self.program.kill()
            self.program.wait(5)
            # Until the X server has let the ended program's windows go: the search for the next
            # program's login window could take the old main window, which then goes under its ping.
            wait_for("the ended program's windows to go", lambda: not self.hands.windows("^%s$" % PROGRAM), 10)

    def close(self):
        self.stop()
        self.hands.finish()
        self.x.stop()
        shutil.rmtree(self.tmp, ignore_errors=True)

    # --- reading from outside ---
    def sql(self, query, db=None):
        # The database holds GBK text: the query goes in as GBK, the rows come out through iconv.
        # The program may hold the write lock for a moment: wait for it as another workstation would.
        r = subprocess.run(["sqlite3", "-cmd", ".timeout 10000", "-separator", "|", db or self.db],
                           input=query.encode("gbk"),
                           capture_output=True, timeout=30)
        if r.returncode != 0:
            raise StepFailed("sqlite3: " + r.stderr.decode(errors="replace").strip())
        text = subprocess.run(["iconv", "-f", "GBK", "-t", "UTF-8"], input=r.stdout, capture_output=True).stdout
        return [line.split("|") for line in text.decode().splitlines()]

    def one(self, query):
        rows = self.sql(query)
        return rows[0] if rows else None

    def expect(self, what, got, want):
        if got != want:
            raise StepFailed("%s: expected %r, got %r" % (what, want, got))

    def note(self, text):
        self.stored.append("%02d %s" % (self.step_no, text))

    # --- windows and input ---
    def window(self, title, timeout=20.0, wid=None):
        """A visible window whose title is exactly title (the one given, when wid is), and its geometry."""
        wid = wid or self.hands.wait_window("^%s$" % title, timeout)
        # Its place once the program has shown and placed it: a busy machine maps a window a while
        # before the program moves it over its owner and lays it out.
        self.hands.settle(wid)
        geometry = wait_for("the geometry of " + title, lambda: self.hands.geometry(wid), 5)
        return Win(self, wid, geometry, title)

    def gone(self, title, timeout=20.0):
        wait_for("window %s to close" % title, lambda: not self.hands.windows("^%s$" % title), timeout)

    def message(self, text_hint, button=None, timeout=15.0):
        """A message box: its screenshot, then Enter (or its default button)."""
        box = self.window("(信息|提示|询问|警告|错误)", timeout)
        self.shot("message")
        if button:
            box.click(*button)
        else:
            self.hands.key("Return")
        return box

    def message_text(self, timeout=15.0):
        """The text of the message box shown now, read as the operator copies it (a click into the
        text, Ctrl+A, Ctrl+C) and taken from the clipboard; the box stays open."""
        box = self.window("(信息|提示|询问|警告|错误)", timeout)
        self.settle()
        box.click(300, 22)  # the text's first line, right of the icon
        self.hands.key("ctrl+a", "ctrl+c")
        self.settle()
        text = self.hands.connection().selection_text("CLIPBOARD")
        if text is None:
            raise StepFailed("the message box's text could not be copied")
        return box, text.replace("\r\n", "\n").replace("\u2029", "\n")

    def keep_log(self, what):
        """The program's log so far, beside the step's screenshot in the build folder."""
        name = "%02d-%s.log" % (self.step_no, what)
        try:
            if self.log:
                self.log.flush()
            shutil.copyfile(os.path.join(self.tmp, "program.log"), os.path.join(self.renderings, name))
        except Exception as e:  # keeping the log never decides a step
            print("log %s not kept: %s" % (name, e))

    def shot(self, what):
        name = "%02d-%s.png" % (self.step_no, what)
        try:
            self.hands.screenshot(os.path.join(self.renderings, name))
        except Exception as e:  # a screenshot never decides a step
            print("screenshot %s not written: %s" % (name, e))


class Win:
    def __init__(self, day, wid, geometry, title):
        self.day, self.wid, self.title = day, wid, title
        self.left, self.top, self.width, self.height = geometry

    def click(self, x, y, **kw):
        self.day.hands.click(self.left + x, self.top + y, **kw)

    def close(self):
        """The close box of the window's frame."""
        self.day.hands.close_box(self.wid)
        wait_for("window %s to close" % self.title, lambda: self.wid not in self.day.hands.windows("."), 15)

    def type_at(self, x, y, text, clear=False):
        # As a hand's mouse does, the pointer reaches the field before it presses: a click that
        # comes with the pointer's jump onto a field panel now and then opens no editor, and the
        # typing that follows reaches no field.
        self.day.hands.hover(self.left + x, self.top + y)
        self.day.settle()
        self.click(x, y)
        self.day.settle()
        if clear:
            self.day.hands.key("ctrl+a", "BackSpace")
        self.day.hands.type(text)


# ----------------------------------------------------------------------------------------------
# The steps. Positions are client positions in each window as its design places the controls.

def login(day, operator=ADMIN, password=ADMIN_PASSWORD):
    w = day.window(PROGRAM, wid=day.login_window()[0])
    # The login button is grey while the database opens and blue once it is usable.
    wait_for("the login button to be usable", lambda: day.hands.pixels_near(
        w.wid, 170, 210, 150, 20, (7, 121, 205)) > 500, 30)
    w.type_at(246, 129, operator, clear=True)
    w.type_at(246, 158, password)
    day.shot("login")
    w.click(255, 222)  # 登  录


def step_login(day):
    day.start()
    day.relogin()
    day.shot("main")
    row = day.one("SELECT CZY, DLCS FROM ygsj WHERE BH='000'")
    day.note("login: ygsj 000 DLCS %s" % (row[1] if row else "?"))


def step_company(day):
    day.main.click(332, 70)  # 系统设置
    w = day.window("系统设置")
    day.settle()
    w.type_at(480, 65, COMPANY)  # 单位名称
    day.shot("settings")
    w.click(580, 440)  # 确定
    day.message("保存完毕")
    row = day.one("SELECT SZ FROM sysinfo WHERE BH='dwsz'")
    if not row or '"单位名称":"%s"' % COMPANY not in "|".join(row):
        raise StepFailed("the company name is not in the settings row: %r" % (row,))
    day.note("company: sysinfo dwsz 单位名称 = %s" % COMPANY)


# Where the navigation strip shows the area that pops up each top menu.
STRIP_TABS = {"&I 维修安装": 317, "&C 备件业务": 417, "&B 财务管理": 517, "&S 员工": 617, "&T 统计查询": 717,
              "&D 基础数据": 817}
MAIN_MENU = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src", "shell", "mainmenu.cpp")


def menu_entries(top, parent=None):
    """The entries of a top menu (or of its submenu parent) that its keyboard walks through, in
    order, from the program's own menu table: separators, hidden entries and the sub-items of a
    submenu are stepped over."""
    entries, current, under = [], None, None
    with open(MAIN_MENU, encoding="utf-8") as f:
        for level, caption, hidden in re.findall(r'\{(\d), ("[^"]*"|\w+), (true|false), Act::', f.read()):
            caption = caption.strip('"')
            if level == "0":
                current = caption
            elif level == "1":
                under = caption
            if current != top or caption == "-" or hidden != "false":
                continue
            if (parent is None and level == "1") or (parent is not None and level == "2" and under == parent):
                entries.append(caption)
    return entries


def menu(day, top, item, sub=None):
    """A main area of the navigation strip, then one item of its menu (or the entry sub of its
    submenu item), chosen by the keyboard by its place in the menu, so that entries added further
    down leave the step alone."""
    entries = menu_entries(top)
    if item not in entries:
        raise StepFailed("no entry %s in the menu %s" % (item, top))
    keys = ["Down"] * (entries.index(item) + 1)
    if sub is not None:
        subs = menu_entries(top, item)
        if sub not in subs:
            raise StepFailed("no entry %s in the submenu %s" % (sub, item))
        keys += ["Right"] + ["Down"] * subs.index(sub)  # a submenu opens on its first entry
    day.main.click(STRIP_TABS[top], 38)
    day.settle()
    day.hands.key(*keys, "Return")
    day.settle()


def step_staff(day):
    menu(day, "&D 基础数据", "员工信息")
    lst = day.window("员工信息")
    lst.click(29, 15)  # 新增
    w = day.window("员工编辑")
    day.settle()
    w.type_at(427, 25, STAFF)      # 姓名
    w.type_at(161, 56, STAFF_PHONE)  # 电话
    w.click(19, 320)  # 系统操作员标志 (业务员 and 维修员 are ticked for a new member)
    day.settle()
    w.type_at(176, 350, STAFF_PASSWORD)  # 初始登录密码
    w.type_at(385, 350, STAFF_PASSWORD)  # 确认密码
    day.shot("staff")
    w.click(390, 410)  # 保存
    day.gone("员工编辑")
    row = day.one("SELECT BH, MC, DH, CZY, YWY, QXZID FROM ygsj WHERE MC='%s'" % STAFF)
    if not row:
        raise StepFailed("no staff row named " + STAFF)
    day.expect("the operator and salesman marks", row[3:5], ["真", "真"])
    store = day.one("SELECT BH, MC FROM kfsj WHERE MC='%s库'" % STAFF)
    day.note("staff: ygsj BH %s MC %s DH %s CZY %s YWY %s QXZID %s; own warehouse kfsj %s"
             % (*row, "|".join(store) if store else "none"))
    lst.click(284, 15)  # 关闭


def step_goods(day):
    menu(day, "&D 基础数据", "货品物料")
    day.settle()
    m = day.main
    m.click(62, 228)  # 配件资料中心
    m.click(62, 228, button=3)
    day.settle()
    day.hands.click(125, 265)  # 新增下级分类
    day.settle()
    day.hands.type(CATEGORY)
    day.hands.key("Return")
    day.settle()
    m.click(60, 247)  # the new category
    day.settle()
    m.click(234, 175)  # 新增
    w = day.window("配件信息编辑")
    day.settle()
    w.type_at(482, 89, PART)               # 货品物料名称
    w.type_at(603, 213, PART_COST)          # 进货价
    w.type_at(360, 244, PART_REPAIR_PRICE)  # 维修价
    w.type_at(603, 244, PART_SALE_PRICE)    # 销售价
    day.shot("part")
    w.click(580, 512)  # 保存
    day.gone("配件信息编辑")
    cat = day.one("SELECT ID, MC, XMBH FROM pjlbsj")
    day.expect("the goods category", cat and cat[1], CATEGORY)
    part = day.one("SELECT BH, MC, LBBM, JHJ, WXJ, XSJ FROM pjsj")
    day.expect("the part", part and part[1], PART)
    day.note("goods: pjlbsj %s; pjsj %s" % ("|".join(cat), "|".join(part)))


def pick_from_dropdown(day, win, button, row):
    """Opens a field's drop-down by its button and clicks a row of the list under the field (row 0
    is the empty choice)."""
    left, top, _, _ = open_popup(day, win, button)
    day.shot("dropdown")
    day.hands.click(left + 30, top + int(9 + row * 17.5))
    day.settle()


def popup_geometry(day):
    """The field panel's pop-up (calendar or list): a nameless window 219 wide."""
    def find():
        for p in day.hands.windows("^$"):
            g = day.hands.geometry(p)
            if g and g[2] >= 219 and g[3] == 233:
                return g
        return None
    return wait_for("the field's pop-up", find, 5)


def open_popup(day, win, button):
    """Clicks a field's button and returns its pop-up's geometry. The pointer reaches the button
    before it presses, as type_at's does; and the click is handled before the pop-up is looked for.
    A pop-up that did not come is clicked for once more, as an operator would, and said in the
    day's output with a screenshot: twice in some ten runs the first click opened nothing, the
    cause not found."""
    for attempt in (1, 2):
        day.hands.hover(win.left + button[0], win.top + button[1])
        day.settle()
        win.click(*button)
        day.settle()
        try:
            return popup_geometry(day)
        except StepFailed:
            if attempt == 2:
                raise
            day.shot("popup-missed")
            print("  the field's pop-up did not open at the first click on (%d, %d); clicked once more" % button)


def pick_today(day, win, button):
    """Opens a date field's calendar by its button and clicks today's day: the program's today, read
    around the opening, again if a day ended meanwhile."""
    today = None
    while today != datetime.date.today():
        if today is not None:
            day.hands.key("Escape")
            day.settle()
        today = datetime.date.today()
        left, top, _, _ = open_popup(day, win, button)
    index = (today.replace(day=1).weekday() + 1) % 7 + today.day - 1  # weeks start on Sunday
    row, col = 2 + index // 7, index % 7
    day.shot("calendar")
    day.hands.click(left + col * 30 + 15, top + row * 29 + 10)
    day.settle()


def pick_part(day, win, cell, row=0):
    """Double-click on a line's goods cell opens the goods picker; a double-click on the part (the
    picker's row) picks it."""
    win.click(*cell, double=True)
    picker = day.window("请选择.*")
    day.settle()
    picker.click(270, 123 + ROW_PITCH * row, double=True)
    day.gone("请选择.*")


def type_cell(day, win, cell, text):
    win.click(*cell)
    day.settle()
    day.hands.type(text)
    day.hands.key("Return")
    day.settle()


def expect_books(day, what, doc_id, postings, balance):
    """What the audit of a document booked: its postings by account, and its partner's balance after it."""
    got = day.sql("SELECT k.MC, d.JE FROM djfygl d JOIN kjkm k ON k.ID=d.ZHID WHERE d.DJID=%s ORDER BY d.ID" % doc_id)
    day.expect("the postings of " + what, got, postings)
    owed = day.one("SELECT YE FROM khsj WHERE ID=(SELECT DWID FROM wxsj WHERE ID=%s)" % doc_id)
    day.expect("the partner's balance after " + what, owed, [balance])
    return got


def step_purchase(day):
    menu(day, "&C 备件业务", "进货单")
    w = day.window("进货单")
    day.settle()
    w.type_at(119, 100, SUPPLIER)  # 往来单位: a new one
    # 业务员 and 结算方式: drop-downs of the field panel inside the modal document window.
    pick_from_dropdown(day, w, (185, 129), 1)  # the one salesman
    pick_from_dropdown(day, w, (370, 129), 1)  # 现金
    pick_part(day, w, (207, 206))
    type_cell(day, w, (549, 206), "10")  # 数量
    type_cell(day, w, (629, 206), PART_COST)  # 单价
    w.click(400, 400)
    day.shot("purchase")
    w.click(246, 21)  # 保存
    row = wait_for("the saved purchase", lambda: day.one(
        "SELECT ID, BH, KHXM, YGID, JSFS, HJJE, SH FROM wxsj WHERE KID=2"), 15)
    staff_id = day.one("SELECT ID FROM ygsj WHERE MC='%s'" % STAFF)[0]
    day.expect("the purchase's salesman", row[3], staff_id)
    day.expect("the purchase's settlement", row[4], "现金")
    day.expect("the purchase's supplier", row[2], SUPPLIER)
    supplier = day.one("SELECT BH, MC FROM khsj WHERE MC='%s'" % SUPPLIER)
    if not supplier:
        raise StepFailed("the new supplier was not registered")
    lines = day.sql("SELECT SL, DJ, JE FROM wxmx WHERE DJID=%s" % row[0])
    day.expect("the purchase lines", lines, [["10.0", "80.0", "800.0"]])
    day.shot("purchase-saved")
    w.click(334, 21)  # 审核
    wait_for("the purchase audited", lambda: day.one("SELECT SH FROM wxsj WHERE ID=%s" % row[0]) == ["3"], 15)
    stock = day.sql("SELECT KFID, Qty, Price FROM pjkc")
    day.expect("the stock after the purchase", stock, [["1", "10.0", "80.0"]])
    # Nothing paid at the counter: the whole purchase is owed to the supplier.
    books = expect_books(day, "the purchase", row[0], [["库存商品", "800.0"], ["应付账款", "800.0"]], "-800.0")
    day.shot("purchase-audited")
    day.purchase_no = row[1]
    day.note("purchase: wxsj %s KID 2 supplier %s (khsj %s) YGID %s JSFS %s HJJE %s SH 3; wxmx 10 x 80 = 800; "
             "pjkc warehouse 1 qty 10 price 80; djfygl %s; supplier balance -800" % (row[1], SUPPLIER, supplier[0], row[3],
                                                                                  row[4], row[5], books))
    w.close()


# The repair-order page on the 1366x768 screen: taller than its area, it scrolls. Its scroll bar
# takes the wheel; 20 notches reach either end from anywhere.
PAGE_SCROLL_NOTCHES = 20
ROW_PITCH = 20  # the grids' row height


def scroll_page(day, notches):
    """The main window's page scrolled by the wheel over its right-hand scroll bar."""
    day.hands.wheel(day.main.left + day.main.width - 8, day.main.top + 400, notches)
    day.settle()


def enter_repair_order(day, customer=None, repairers=((0, None, None),), parts=(), finished_today=True,
                       shot="order", inspection_fee=None, auto_commission=False, opener=None, warranty=2,
                       before_save=None, choose_store=True):
    """A new repair order on the 维修录单 page, saved; its (ID, BH).
    opener: opens the page instead (an installation order's, from 安装管理's 新增).
    warranty: the row of 保修 (2 过保).
    before_save: called with the page's window once the parts and charges are in.
    customer: (name, phone), or None for the walk-in customer the page starts with.
    repairers: (row, commission, other commission) each: the row of the repairer in the list the
    staff area offers at that moment (a repairer taken leaves it), his commissions typed into his
    line of the repairers' grid unless None.
    parts: (picker row, quantity, price) each, a line of 材料及备件 from 总仓库 (chosen with 选择仓库
    unless not choose_store: then from the warehouse the order takes when none is chosen).
    finished_today: 完工日期 today and 工单状态 已完工.
    inspection_fee: typed into 检查费 of 财务管理 unless None; the charge follows it.
    auto_commission: 自动刷新员工提成 ticked, so that the repairers' schemes give their commissions."""
    (opener or (lambda: menu(day, "&I 维修安装", "维修录单")))()  # a page of the main window
    m = day.main
    day.settle()
    if customer:
        m.type_at(161, 252, customer[0], clear=True)  # 客户名称
        m.type_at(446, 252, customer[1])  # 电话1
    pick_from_dropdown(day, m, (776, 339), warranty)  # 保修
    m.click(140, 500, double=True)  # the staff area offers the repairers
    day.settle()
    for line, (row, commission, other) in enumerate(repairers):
        m.click(492, 453 + ROW_PITCH * row, double=True)
        day.settle()
        for x, amount in ((153, commission), (234, other)):  # 提成, 其它提成 of his line
            if amount is None:
                continue
            m.click(x, 480 + ROW_PITCH * line)
            day.settle()
            day.hands.type(amount)
            day.hands.key("Return")
            day.settle()
    if parts:
        m.click(187, 562)  # 材料及备件
        day.settle()
        scroll_page(day, PAGE_SCROLL_NOTCHES)  # the grid's buttons lie under the page's lower edge
        if choose_store:
            m.click(375, 731)  # 选择仓库: the parts come from the company's store
            store = day.window("请选择")
            day.settle()
            store.click(138, 123, double=True)  # 总仓库
            day.gone("请选择")
        for line, (row, quantity, price) in enumerate(parts):
            y = 509 + ROW_PITCH * line
            pick_part(day, m, (259, y), row)
            type_cell(day, m, (575, y), quantity)  # 数量
            type_cell(day, m, (655, y), price)  # 单价
        price_chooser_within_screen(day, (655, y))
        m.click(600, 680)
        day.shot(shot + "-parts")
        scroll_page(day, -PAGE_SCROLL_NOTCHES)  # back up to the toolbar
    if inspection_fee is not None:
        m.click(457, 562)  # 财务管理
        day.settle()
        m.type_at(FEE_BOX[0], FEE_BOX[1], inspection_fee, clear=True)  # 检查费
        # The charges are worked out once typing has paused for a second: the second counts from
        # the last key the program took, which a busy machine hands over late.
        day.settle()
        time.sleep(1.3)
        day.settle()
    if before_save:
        before_save(m)
    m.click(36, 562)  # 服务反馈
    day.settle()
    if finished_today:
        pick_today(day, m, (915, 601))  # 完工日期
        pick_from_dropdown(day, m, (1297, 223), 5)  # 工单状态: 已完工
    if auto_commission:
        scroll_page(day, PAGE_SCROLL_NOTCHES)  # the box lies under the feedback panel
        m.click(*AUTO_COMMISSION_BOX)
        day.settle()
        day.shot(shot + "-commission")
        scroll_page(day, -PAGE_SCROLL_NOTCHES)
    day.shot(shot)
    before = day.one("SELECT ifnull(max(ID), 0) FROM wxsj")[0]
    m.click(249, 179)  # 保存
    return wait_for("the saved repair order", lambda: day.one(
        "SELECT ID, BH FROM wxsj WHERE KID=1 AND ID>%s" % before), 15)


FEE_BOX = (220, 659)  # 检查费 of 财务管理
AUTO_COMMISSION_BOX = (717, 704)  # 自动刷新员工提成 of 服务反馈, the page scrolled down


def price_chooser_within_screen(day, cell):
    """A double-click on a low 单价 cell: the chooser of the part's prices opens whole within the
    screen (above the cell where it does not fit below); Escape closes it."""
    before = set(day.hands.windows("^$"))
    # From another cell of the line: a double-click on the current cell opens its editor instead.
    day.main.click(965, cell[1])  # 说明
    day.settle()
    day.main.click(*cell, double=True)
    day.settle()
    chooser = wait_for("the price chooser", lambda: [p for p in day.hands.windows("^$") if p not in before], 5)[0]
    left, top, width, height = day.hands.geometry(chooser)
    day.shot("price-chooser")
    if top < 0 or left < 0 or top + height > day.x.height or left + width > day.x.width:
        raise StepFailed("the price chooser lies past the screen: %r" % ((left, top, width, height),))
    if height < 400:
        raise StepFailed("the price chooser is cut to %d pixels" % height)
    day.hands.key("Escape")
    wait_for("the price chooser to close", lambda: chooser not in day.hands.windows("^$"), 5)
    day.settle()


# The lower tabs of the repair-order page, and where each is clicked. 财务管理 proposes the
# customer as the settlement unit: the program's exit at the end of the day shows that looking at
# it is no change to ask about.
ORDER_TABS = (("feedback", 36), ("services", 108), ("parts", 187), ("other-costs", 265), ("parameters", 325),
              ("shipping", 385), ("finance", 457), ("pictures", 529))


def shoot_order_tabs(day):
    """The saved order as the laptop shows it: the page's top, then each lower tab with the page
    scrolled down, the feedback tab down to its remark and its commission box."""
    m = day.main
    day.shot("order-tab-top")
    scroll_page(day, PAGE_SCROLL_NOTCHES)
    for name, x in ORDER_TABS:
        m.click(x, 462)
        day.settle()
        day.shot("order-tab-" + name)
    m.click(36, 462)  # 服务反馈
    day.settle()
    # 自动刷新员工提成 and 备注 lie under the feedback panel, within reach once the page is scrolled
    # (on an audited order the box's caption is grey).
    for what, area in (("自动刷新员工提成", (730, 696, 96, 16)), ("备注", (2, 664, 30, 16))):
        if day.hands.dark_pixels(m.wid, *area, level=200) < 15:
            raise StepFailed("the feedback tab's %s is not shown with the page scrolled down" % what)
    scroll_page(day, -PAGE_SCROLL_NOTCHES)


def step_repair_order(day):
    order = enter_repair_order(day, (CUSTOMER, CUSTOMER_PHONE), parts=[(0, "2", PART_REPAIR_PRICE)])
    m = day.main
    row = day.one("SELECT ID, BH, KHXM, GDDH, WXYXM, HJJE, HHZT, WGRQ FROM wxsj WHERE ID=%s" % order[0])
    lines = day.sql("SELECT PJID, SL, DJ, JE, KFID FROM wxmx WHERE DJID=%s" % row[0])
    day.expect("the order's customer", row[2:4], [CUSTOMER, CUSTOMER_PHONE])
    day.expect("the order's repairer", row[4].strip(), STAFF)
    day.expect("the order's parts", lines, [["1", "-2.0", "150.0", "-300.0", "1"]])
    day.shot("order-saved")
    m.click(334, 179)  # 审核
    wait_for("the order audited", lambda: day.one("SELECT SH FROM wxsj WHERE ID=%s" % row[0]) == ["3"], 15)
    audited = day.one("SELECT HHZT, SHYG FROM wxsj WHERE ID=%s" % row[0])
    stock = day.sql("SELECT KFID, Qty FROM pjkc")
    day.expect("the stock after the order", stock, [["1", "8.0"]])
    books = expect_books(day, "the order", row[0], [["库存商品", "-160.0"], ["应收账款", "300.0"]], "300.0")
    day.shot("order-audited")
    shoot_order_tabs(day)
    day.order_id, day.order_no = row[0], row[1]
    day.note("repair order: wxsj %s KID 1 KHXM %s GDDH %s WXYXM %s HJJE %s WGRQ %s, after audit HHZT %s SH 3 "
             "by %s; wxmx PJID 1 SL -2 DJ 150 JE -300 from warehouse 1; pjkc qty 8; djfygl %s; customer owes 300"
             % (row[1], row[2], row[3], row[4].strip(), row[5], row[7], audited[0], audited[1], books))


def step_order_list(day):
    menu(day, "&I 维修安装", "维修检测")  # the repair list, a page of the main window
    m = day.main
    day.settle()

    def search(field, text, shows, what):
        for f in ((1238, 277), (1000, 277)):  # 电话1, 客户名称
            m.click(*f)
            day.hands.key("ctrl+a", "BackSpace")
        m.type_at(field[0], field[1], text)
        m.click(845, 236)  # 搜索
        day.settle()

        def row_shown():
            # The first row of the grid (维修单号 to 电话1) shows text when an order was found.
            return day.hands.dark_pixels(m.wid, 60, 404, 900, 18) > 40
        # The grid is painted after the search has run: what it shows is awaited, then looked at
        # once more a moment later, so that a grid between being emptied and filled decides nothing.
        try:
            wait_for(what, lambda: row_shown() == shows, 10)
            time.sleep(0.3)
            day.settle()
            if row_shown() != shows:
                raise StepFailed(what)
        except StepFailed:
            raise StepFailed(what)

    search((1238, 277), CUSTOMER_PHONE, True, "the order is not found by its phone")
    day.shot("list-by-phone")
    search((1238, 277), "13800000000", False, "another phone still shows the order")
    search((1000, 277), CUSTOMER, True, "the order is not found by its customer's name")
    day.shot("list-by-name")
    day.note("order list: %s found by 电话1 %s and by 客户名称 %s; another phone finds none"
             % (day.order_no, CUSTOMER_PHONE, CUSTOMER))


def choose_in_combo(day, win, at, downs=1):
    """A plain drop-down box: opened by a click, the entry chosen by keys."""
    win.click(*at)
    day.settle()
    day.hands.key(*(["Down"] * downs), "Return")
    day.settle()


def tip_goes_with_a_click_on_its_box(day, w, save, box):
    """保存 with the box empty: the note points at the box and stands over it; one click into the
    box's middle is not kept by the note, which goes, and opens the box's list at once; the list
    chooses the first entry by keys."""
    before = set(day.hands.windows("^$"))
    w.click(*save)
    day.settle()
    tip = wait_for("the note at the empty box", lambda: [p for p in day.hands.windows("^$") if p not in before], 5)[0]
    day.shot("tip")
    before = set(day.hands.windows("^$"))
    w.click(*box)
    day.settle()
    wait_for("the note to go with the click on its box", lambda: tip not in day.hands.windows("^$"), 5)
    wait_for("the box's list to open with the first click", lambda: [p for p in day.hands.windows("^$") if p not in before], 5)
    day.shot("tip-clicked")
    day.hands.key("Down", "Return")
    day.settle()


def step_receipt(day):
    menu(day, "&B 财务管理", "应收款单")
    w = day.window("应收款单")
    day.settle()
    w.click(734, 50)  # the customer picker
    picker = day.window("请选择.*")
    day.settle()
    # The order's customer, registered with the order: listed under 维修自分类, in order of entry.
    customer = day.one("SELECT DWID FROM wxsj WHERE ID=%s" % day.order_id)[0]
    place = int(day.one("SELECT count(*) FROM khsj WHERE XS<>'真' AND LBBM LIKE '%%000000-6%%' AND ID<=%s" % customer)[0])
    choose_in_combo(day, picker, (266, 76))  # 自分类, by its arrow: 维修自分类
    day.shot("receipt-customer-picker")
    picker.click(160, 123 + ROW_PITCH * (place - 1), double=True)
    day.gone("请选择.*")
    # The picker keeps the category chosen last: the day's later pickers start from 所有分类 again,
    # and closing it without a choice leaves the receipt's customer.
    w.click(734, 50)
    picker = day.window("请选择.*")
    day.settle()
    picker.click(266, 76)
    day.settle()
    day.hands.key("Up", "Return")
    day.settle()
    picker.click(121, 21)  # 关闭
    day.gone("请选择.*")
    day.settle()
    day.settle()
    tip_goes_with_a_click_on_its_box(day, w, (636, 16), (155, 80))  # 保存 without a 业务员; 李师傅
    choose_in_combo(day, w, (378, 80))  # 方式: 现金
    choose_in_combo(day, w, (633, 79))  # 结算帐户: 现金
    w.type_at(154, 110, "300")  # 收款金额, allocated to the open order
    day.hands.key("Tab")
    day.settle()
    day.shot("receipt")
    w.click(636, 16)  # 保存
    row = wait_for("the saved receipt", lambda: day.one(
        "SELECT ID, BH, HJJE, BCJS, ZHID, SH, JSFS FROM wxsj WHERE KID=4"), 15)
    day.expect("the receipt's amount", row[2], "300.0")
    postings = day.sql("SELECT k.MC, d.JE FROM djfygl d JOIN kjkm k ON k.ID=d.ZHID WHERE d.DJID=%s ORDER BY d.ID" % row[0])
    day.expect("the receipt's postings", postings, [["现金", "300.0"], ["应收账款", "-300.0"]])
    settled = day.sql("SELECT SFKDID, JE FROM sfkmx WHERE DJID=%s" % row[0])
    day.expect("the order the receipt settles", settled, [[day.order_id, "300.0"]])
    balances = day.sql("SELECT k.MC, sum(d.JE) FROM djfygl d JOIN kjkm k ON k.ID=d.ZHID GROUP BY k.MC ORDER BY k.MC")
    # The order's 300 is collected: the customer owes nothing, the supplier is still owed the purchase;
    # the goods are on the books at cost, 800 bought less 160 used: the 8 pieces left at 80.
    day.expect("the ledger after the receipt", balances,
               [["库存商品", "640.0"], ["现金", "300.0"], ["应付账款", "800.0"], ["应收账款", "0.0"]])
    day.expect("the customer's balance after the receipt", day.one("SELECT YE FROM khsj WHERE ID=(SELECT DWID FROM wxsj "
                                                                   "WHERE ID=%s)" % day.order_id), ["0.0"])
    day.shot("receipt-saved")
    day.note("receipt: wxsj %s KID 4 HJJE %s BCJS %s SH %s JSFS %s; djfygl %s; sfkmx settles order %s with 300; "
             "balances from the postings: %s (kjkm.YE stays 0)"
             % (row[1], row[2], row[3], row[5], row[6], postings, day.order_no, balances))
    if day.hands.windows("^应收款单$"):
        w.close()


# The kinds whose posting the day turns off and on: their row in 系统设置's kind list, their code in
# sysinfo, and the row of 单据行为 under 单据设置 in the kind editor's tree.
POSTING_KINDS = (("进货单", 93, "jh", 9), ("维修单", 71, "wxsj", 10))
TREE_FIRST_ROW, TREE_LAST_ROW = 169, 333  # the first and the last whole row of the kind editor's tree


def stored_posting(day, code):
    """The kind's stored 是否核算财务 (B.ip), read with sqlite3 and json; None without a stored definition."""
    row = day.one("SELECT SZ FROM sysinfo WHERE BH='%s'" % code)
    if not row:
        return None
    try:
        return json.loads("|".join(row)).get("B", {}).get("ip")
    except ValueError:
        raise StepFailed("the stored definition of %s is no JSON: %r" % (code, row))


def set_posting(day, settings, kind, key):
    """The kind editor of one kind from 系统设置's kind list: 单据行为 opened, 是否核算财务's value
    editor opened, the key pressed on it (None: the value left as shown), then 确定."""
    name, grid_y, code, behaviour_row = kind
    settings.click(238, grid_y, double=True)
    w = day.window("单据类型设置")
    day.settle()
    # By the keyboard from the tree's first row, so that the tree scrolls each row reached into its
    # last line: 单据行为, opened, then its fifth rule (after the two 提示方式 and the two 库存 rules).
    w.click(57, TREE_FIRST_ROW)
    day.hands.key(*["Down"] * behaviour_row)
    day.settle()
    w.click(57, TREE_LAST_ROW, double=True)
    day.settle()
    day.hands.key(*["Down"] * 5)
    day.settle()
    w.click(280, TREE_LAST_ROW, double=True)  # the value column of 是否核算财务
    day.settle()
    if key:
        day.hands.key(key)
        day.settle()
    day.shot("posting-%s-%s" % (code, key or "shown"))
    w.click(582, 377)  # 确定
    day.message("保存成功")
    day.gone("单据类型设置")
    return stored_posting(day, code)


def step_kind_settings(day):
    """是否核算财务 of the purchase and the repair order as 系统设置's kind editor shows it on a new
    database, then turned off and on again; each save read back from the stored definition."""
    day.main.click(332, 70)  # 系统设置
    settings = day.window("系统设置")
    day.settle()
    settings.click(31, 140)  # 单据设置 in the list of pages
    day.settle()
    day.shot("kind-list")
    purchase, order = POSTING_KINDS
    for kind in POSTING_KINDS:
        day.expect("the stored definition of %s before the editor" % kind[0], stored_posting(day, kind[2]), None)
    # Left as shown: what is saved is what the editor showed.
    day.expect("是否核算财务 of 进货单 as shown on a new database", set_posting(day, settings, purchase, None), 1)
    seen = []
    for kind in POSTING_KINDS:
        day.expect("是否核算财务 of %s turned off" % kind[0], set_posting(day, settings, kind, "Up"), 0)
        day.expect("是否核算财务 of %s turned on again" % kind[0], set_posting(day, settings, kind, "Down"), 1)
        seen.append("%s (%s) B.ip 0 then 1" % (kind[0], kind[2]))
    settings.close()
    day.note("kind settings: 是否核算财务 shown 是 for 进货单 on a new database; %s; stored in sysinfo" % "; ".join(seen))


def step_payables(day):
    """应收应付管理 after the purchase, the order and the receipt: only the supplier owes or is owed,
    his payable the purchase's 800; the figures worked by hand agree with khsj.YE, sfkmx and djfygl."""
    supplier = day.one("SELECT ID, YE FROM khsj WHERE MC='%s'" % SUPPLIER)
    customer = day.one("SELECT ID, YE FROM khsj WHERE ID=(SELECT DWID FROM wxsj WHERE ID=%s)" % day.order_id)
    purchase = day.one("SELECT ID, HJJE FROM wxsj WHERE KID=2")
    # By hand: the purchase 10 x 80 bought on credit, nothing paid; the order 2 x 150 collected whole.
    owed_supplier, owed_by_customer = 10 * float(PART_COST), 2 * float(PART_REPAIR_PRICE) - 300
    day.expect("the supplier's balance", float(supplier[1]), -owed_supplier)
    day.expect("the customer's balance", float(customer[1]), owed_by_customer)
    day.expect("what settles the purchase", day.sql("SELECT JE FROM sfkmx WHERE SFKDID=%s" % purchase[0]), [])
    day.expect("the order's open rest", day.one("SELECT h.HJJE - ifnull((SELECT sum(JE) FROM sfkmx WHERE SFKDID=h.ID), 0) "
                                                "FROM wxsj h WHERE h.ID=%s" % day.order_id), ["0.0"])
    # Each partner's balance is what his documents posted to 应收账款 less 应付账款.
    for who, (pid, balance) in (("supplier", supplier), ("customer", customer)):
        posted = day.one("SELECT ifnull(sum(CASE k.MC WHEN '应收账款' THEN d.JE ELSE -d.JE END), 0) FROM djfygl d "
                         "JOIN kjkm k ON k.ID=d.ZHID JOIN wxsj h ON h.ID=d.DJID WHERE h.DWID=%s "
                         "AND k.MC IN ('应收账款', '应付账款')" % pid)
        day.expect("the %s's postings against his balance" % who, float(posted[0]), float(balance))
    menu(day, "&B 财务管理", "应收应付管理")
    m = day.main
    day.settle()
    time.sleep(0.3)
    day.settle()
    day.shot("payables")

    def dark(left, top, width):
        return day.hands.dark_pixels(m.wid, left, top, width, 16)
    # Under 应收或应付不为零: the supplier's row with its payable and no receivable, then the totals
    # (red), then nothing: the customer, who owes nothing, is not listed.
    shown = {"name": dark(104, 218, 190), "receivable": dark(306, 218, 84), "payable": dark(396, 218, 84),
             "a row after the totals": dark(6, 262, 950)}
    if not shown["name"] or not shown["payable"] or shown["receivable"] or shown["a row after the totals"]:
        raise StepFailed("应收应付管理 does not show the supplier alone with a payable (dark pixels %r)" % shown)
    # His 应付款明细 for the month: the purchase alone, under 减少金额 (the ledger runs receivable less
    # payable), its balance -800.
    m.click(200, 226)  # the supplier's row
    day.settle()
    m.click(762, 512)  # 应付款明细
    m.click(381, 512)  # 查询明细
    day.settle()
    day.shot("payables-ledger")
    ledger = {"number": dark(104, 556, 110), "increase": dark(586, 556, 74), "decrease": dark(666, 556, 74),
              "a second line": dark(6, 577, 790)}
    if not ledger["number"] or ledger["increase"] or not ledger["decrease"] or ledger["a second line"]:
        raise StepFailed("the supplier's 应付款明细 does not show the purchase alone as a payable (dark pixels %r)" % ledger)
    day.note("payables: khsj %s YE %s (purchase 800 on credit, no sfkmx), customer khsj %s YE %s (order 300 less the "
             "receipt 300, open rest 0); both equal their 应收/应付账款 postings in djfygl; 应收应付管理 lists the "
             "supplier alone with 累计应付款, and his 应付款明细 the purchase alone" % (SUPPLIER, supplier[1], customer[0], customer[1]))


def step_follow_up(day):
    menu(day, "&I 维修安装", "客户回访")  # the orders due a visit, a page of the main window
    m = day.main
    day.settle()
    m.click(47, 318)  # the order
    day.settle()
    m.click(30, 174)  # 回访
    w = day.window("信息回访")
    day.settle()
    choose_in_combo(day, w, (539, 41))   # 回访形式
    choose_in_combo(day, w, (539, 75))   # 回访人员
    w.type_at(539, 143, CUSTOMER)        # 被回访人
    choose_in_combo(day, w, (539, 177))  # 回访结果
    w.type_at(539, 259, VISIT_NOTE)      # 回访说明
    day.shot("follow-up")
    w.click(484, 364)  # 保存
    day.message("数据已保存")
    row = day.one("SELECT HFXS, HFJG, HFSM, HFSJ FROM wxsj WHERE ID=%s" % day.order_id)
    day.expect("the visit's remark", row[2], VISIT_NOTE)
    if not row[1]:
        raise StepFailed("the visit's result is not stored")
    day.note("follow-up: wxsj %s HFXS %s HFJG %s HFSM %s HFSJ %s" % (day.order_no, *row))
    if day.hands.windows("^信息回访$"):
        w.close()


def step_complaint(day):
    menu(day, "&I 维修安装", "客户投诉")
    w = day.window("投述单.*")
    day.settle()
    w.click(243, 20)  # the order picker of 维修单号
    picker = day.window("维修安装工单选择")
    day.settle()
    picker.click(46, 18)  # 搜索
    day.settle()
    picker.click(89, 161)  # the order
    day.settle()
    picker.click(131, 18)  # 选择
    day.gone("维修安装工单选择")
    day.settle()
    choose_in_combo(day, w, (375, 158))  # 投述类别
    w.type_at(376, 229, COMPLAINT)       # 反映内容
    day.shot("complaint")
    w.click(624, 544)  # 保存
    day.message("complaint saved")
    row = wait_for("the saved complaint", lambda: day.one("SELECT BH, WXID, LB, FYNR, YGID, BZ FROM ts"), 10)
    day.expect("the complaint's order", row[1], day.order_id)
    day.expect("the complaint's text", row[3], COMPLAINT)
    day.note("complaint: ts %s WXID %s LB %s FYNR %s YGID %s BZ %s" % tuple(row))
    if day.hands.windows("^投述单.*"):
        day.shot("complaint-after-save")
        w.close()


def step_contact_card(day):
    menu(day, "&I 维修安装", "维修检测")  # back to the repair list
    m = day.main
    day.settle()
    m.click(100, 413)  # the order
    day.settle()
    m.click(431, 176)  # 客户联系卡
    cards = day.window("客户联系卡")
    day.settle()
    cards.click(29, 14)  # 新增
    w = day.window("客户联系卡 - 新增")
    day.settle()
    choose_in_combo(day, w, (145, 76))  # 经手人
    choose_in_combo(day, w, (425, 76))  # 类别
    w.type_at(142, 234, CARD_NOTE)      # 通知内容
    day.shot("contact-card")
    w.click(412, 408)  # 保存
    row = wait_for("the saved contact card", lambda: day.one("SELECT DJID, LB, TZNR, YGID, TZRQ FROM khlx"), 10)
    day.expect("the card's order", row[0], day.order_id)
    day.expect("the card's text", row[2], CARD_NOTE)
    day.note("contact card: khlx DJID %s LB %s TZNR %s YGID %s TZRQ %s" % tuple(row))
    if day.hands.windows("^客户联系卡 - 新增$"):
        w.close()
    cards.click(238, 14)  # 关闭
    day.gone("客户联系卡")


def step_stocktaking(day):
    """The count as an operator takes it: the stocktaking window on the company's store, the part
    counted 7 against a book stock of 8, the counted line, the adjustment generated from it, saved
    and audited."""
    menu(day, "&T 统计查询", "盘  点")
    s = day.window("库存盘点")
    s.click(40, 18)  # 选 项: the options panel, the company's store chosen
    day.settle()
    day.shot("stocktaking-options")
    s.click(164, 156)  # 确定: the count starts
    sheet = wait_for("the stocktaking sheet", lambda: day.one("SELECT BH, KFID, ZDYGID FROM kctz"), 10)
    day.expect("the counted warehouse and the sheet's state", sheet[1:], ["1", "0"])
    s = day.window("库存调整 - - 已盘点表")
    s.click(38, 52)  # the tab 未盘点表
    s = day.window("库存调整 - - 未盘点表")
    s.click(616, 100, double=True)  # 盘点数量 of the part, the list's one row
    day.settle()
    day.hands.type("7")
    day.hands.key("Return")
    day.settle()
    day.shot("stocktaking-counted")
    s.click(684, 19)  # 未盘转已盘
    question = day.window("(信息|提示|询问|警告|错误)")
    day.shot("stocktaking-question")
    question.click(309, 117)  # 是: 确定进行盘点吗？
    counted = wait_for("the counted line", lambda: day.one("SELECT KFID, PJID, DJ, SL, JE FROM kctzmx"), 10)
    day.expect("the counted line (warehouse, part, book, counted, difference)", counted,
               ["1", "1", "8.0", "7.0", "-1.0"])
    s.click(117, 52)  # the tab 已盘点表
    day.window("库存调整 - - 已盘点表")
    s.click(465, 513)  # 生成盘点调整单, of the kind 盘点调整单 the window offers
    w = day.window("盘点调整单")
    day.settle()
    day.shot("stocktaking-adjustment")
    pick_from_dropdown(day, w, (185, 100), 1)  # 业务员
    w.click(246, 21)  # 保存
    row = wait_for("the saved adjustment", lambda: day.one("SELECT ID, BH, KFID FROM wxsj WHERE KID=6"), 15)
    day.expect("the adjustment's warehouse", row[2], "1")
    day.expect("the adjustment line after saving", day.sql("SELECT PJID, SL FROM wxmx WHERE DJID=%s" % row[0]),
               [["1", "-1.0"]])
    day.settle()
    day.shot("stocktaking-saved")
    w.click(334, 21)  # 审核
    wait_for("the adjustment audited", lambda: day.one("SELECT SH FROM wxsj WHERE ID=%s" % row[0]) == ["3"], 15)
    day.settle()
    day.shot("stocktaking-audited")
    line = day.sql("SELECT PJID, SL FROM wxmx WHERE DJID=%s" % row[0])
    stock = day.sql("SELECT KFID, Qty FROM pjkc")
    w.close()
    day.expect("the adjustment line after the audit", line, [["1", "-1.0"]])
    day.expect("the stock after the count", stock, [["1", "7.0"]])
    # The piece lost leaves the books at its cost: 7 pieces at 80.
    day.expect("the inventory account after the count", day.one("SELECT total(JE) FROM djfygl WHERE ZHID='39'"), ["560.0"])
    generate_again_is_refused(day, s, row)
    start_on_a_warehouse_retired_meanwhile_is_refused(day, s)
    s.click(796, 19)  # 关闭
    day.gone("库存调整.*")
    day.note("stocktaking: kctz sheet %s warehouse 1 open; kctzmx book 8 counted 7 difference -1; adjustment wxsj %s "
             "KID 6 from the counted list, SH 3; wxmx SL -1 after save and audit; pjkc qty 7" % (sheet[0], row[1]))


def start_on_a_warehouse_retired_meanwhile_is_refused(day, s):
    """确定 again on 总仓库, whose count of today is open: while 您是要继续上次盘点吗？ waits, another
    workstation retires 总仓库 (sqlite3). 是 is refused naming 盘点仓库 and the sheets stay as they
    were; once it is in use again, 确定 and 是 go on with the same count."""
    sheets = day.sql("SELECT ID, BH, KFID, ZDYGID FROM kctz ORDER BY ID")
    s.click(40, 18)  # 选 项
    day.settle()
    s.click(164, 156)  # 确定
    day.window("(信息|提示|询问|警告|错误)")  # 您是要继续上次盘点吗？
    day.sql("UPDATE kfsj SET XS='真' WHERE ID=1")
    day.hands.key("Return")  # 是
    refusal = "【盘点仓库】 仓库“总仓库”已停用，不能再入出库，请重新选择！"
    def refusal_shown():
        # The question's box may still be closing: the refusal's is the one naming the field.
        text = day.message_text()[1]
        return text if "盘点仓库" in text else None
    text = wait_for("the refusal of the start", refusal_shown, 15)
    day.shot("stocktaking-retired-meanwhile")
    if text.strip() != refusal:
        raise StepFailed("the start on a warehouse retired meanwhile said %r, not %r" % (text, refusal))
    day.hands.key("Return")
    day.settle()
    day.expect("the sheets after the refused start", day.sql("SELECT ID, BH, KFID, ZDYGID FROM kctz ORDER BY ID"), sheets)
    day.sql("UPDATE kfsj SET XS='假' WHERE ID=1")
    s.click(164, 156)  # 确定, the panel still open
    day.window("(信息|提示|询问|警告|错误)")  # 您是要继续上次盘点吗？
    day.hands.key("Return")  # 是
    day.window("库存调整 - - 已盘点表")
    day.expect("the sheets after the count went on", day.sql("SELECT ID, BH, KFID, ZDYGID FROM kctz ORDER BY ID"), sheets)
    day.note("stocktaking: 总仓库 retired by another workstation while the continue question waited: 是 refused with "
             "%r, kctz unchanged %s; back in use, the count went on" % (refusal, sheets))


def generate_again_is_refused(day, s, adjustment):
    """A count becomes stock once: 生成盘点调整单 again names the adjustment made and makes none."""
    s.click(465, 513)  # 生成盘点调整单
    day.message("已生成盘点调整单")
    day.settle()
    day.expect("the adjustments after a second generation", day.one("SELECT count(*) FROM wxsj WHERE KID=6"), ["1"])
    day.expect("the counted line, adjusted by it", day.sql("SELECT ZDYGID, DWID FROM kctzmx"), [["1", adjustment[0]]])


def close_strays(day):
    """After a step that failed: every window but the main one goes by its close box, the topmost
    first (a message box blocks the window under it), a few rounds at most."""
    main = getattr(day, "main", None)
    for _ in range(5):
        strays = [w for w in day.hands.windows(".") if main is None or w != main.wid]
        if not strays:
            return
        try:
            day.hands.close_box(strays[-1])
        except StepFailed:
            pass
        time.sleep(0.5)


def print_to_pdf(day, what, number, name):
    """From the document's print button: the preview, its 导出PDF, a file name typed into the save
    dialog; the PDF is read back with pdftotext, and its text returned."""
    def seen():
        for title in ("打印预览", "(信息|提示|警告|错误)"):
            if day.hands.windows("^%s$" % title):
                return title
        return None
    try:
        title = wait_for("the print preview of " + what, seen, 10)
    except StepFailed:
        raise StepFailed("no print preview and no message for %s: its print button does nothing" % what)
    day.shot("print")
    if title != "打印预览":
        raise StepFailed("a message came instead of the print preview of %s (see the screenshot; on a fresh run "
                         "folder it is the template folder's case: '读取文件出错')" % what)
    preview = day.window("打印预览")
    day.settle()
    preview.click(70, 15)  # 导出PDF, the second button of the preview's toolbar
    dialog = day.window("导出PDF", 15)
    day.settle()
    day.shot("pdf-dialog")
    path = os.path.join(day.tmp, name)
    if os.path.exists(path):
        os.remove(path)  # an earlier print of the same report: its file would pass for this one
    day.hands.key("ctrl+a")
    day.hands.type(path)
    day.hands.key("Return")
    try:
        wait_for("the PDF of " + what, lambda: os.path.exists(path) and os.path.getsize(path) > 0, 20)
    except StepFailed:
        raise StepFailed("the PDF of %s was not written (the export from the preview freezes?)" % what)
    day.settle()
    text = subprocess.run(["pdftotext", "-layout", path, "-"], capture_output=True, timeout=30).stdout.decode()
    if number not in text:
        raise StepFailed("the PDF of %s does not show its number %s" % (what, number))
    shutil.copy(path, os.path.join(day.renderings, "%02d-%s" % (day.step_no, name)))
    day.hands.key("Escape")  # closes the preview
    day.gone("打印预览")
    lines = [l.strip() for l in text.splitlines() if l.strip()]
    day.note("%s printed to PDF (%d lines, shows %s): %s" % (what, len(lines), number, " / ".join(lines[:6])))
    return text


def step_print_order(day):
    m = day.main
    m.click(230, 149)  # the page of the repair order
    day.settle()
    m.click(173, 179)  # 打印
    print_to_pdf(day, "the repair order", day.order_no, "order.pdf")


def step_print_purchase(day):
    menu(day, "&C 备件业务", "进货单")
    w = day.window("进货单")
    day.settle()
    w.click(90, 21)  # back to the last purchase
    wait_for("the purchase shown", lambda: day.hands.windows("^进货单.*制单.*"), 10)
    w.click(172, 21)  # 打印
    print_to_pdf(day, "the purchase", day.purchase_no, "purchase.pdf")
    w.close()


def step_exit_backup(day):
    day.hands.close_box(day.main.wid)
    w = day.window("退出系统")
    day.shot("exit")
    w.click(335, 28)  # 备份后退出
    wait_for("the program to end", lambda: day.program.poll() is not None, 40)
    backups = [f for f in os.listdir(os.path.join(day.run_dir, "backup"))] if os.path.isdir(
        os.path.join(day.run_dir, "backup")) else []
    if len(backups) != 1:
        raise StepFailed("expected one backup file, found %r" % backups)
    backup = os.path.join(day.run_dir, "backup", backups[0])
    day.expect("the backup's integrity", day.sql("PRAGMA integrity_check", db=backup), [["ok"]])
    day.expect("the documents in the backup", day.sql("SELECT BH FROM wxsj ORDER BY ID", db=backup),
               day.sql("SELECT BH FROM wxsj ORDER BY ID"))
    day.note("exit with backup: backup/%s, integrity ok, the same %d documents"
             % (backups[0], len(day.sql("SELECT ID FROM wxsj"))))


def snapshot(day):
    """Every business table as text; the login's own bookkeeping (the operator's row, the logs) aside."""
    # A full-text table without content reads through its own tables alone, which are listed.
    tables = [r[0] for r in day.sql("SELECT name FROM sqlite_master WHERE type='table' "
                                    "AND name NOT IN ('ygsj','czjl','ldrz') AND sql NOT LIKE 'CREATE VIRTUAL TABLE%' "
                                    "ORDER BY name")]
    # One sqlite3 for all of them: each table's name, then its rows.
    return day.sql(";".join("SELECT '== %s'; SELECT * FROM %s" % (t, t) for t in tables) + ";")


def step_limited_operator(day):
    day.start()
    day.relogin(STAFF_NO, STAFF_PASSWORD)
    day.shot("limited-main")
    before = snapshot(day)
    refused = []
    for what, open_it, title in (("系统设置", lambda: day.main.click(332, 70), "系统设置"),
                                 ("进货单", lambda: menu(day, "&C 备件业务", "进货单"), "进货单")):
        open_it()
        try:
            box = day.window("信息", 10)
        except StepFailed:
            raise StepFailed("%s opened for an operator without the right" % what)
        day.shot("refused")
        day.hands.key("Return")
        day.gone("信息")
        if day.hands.windows("^%s$" % title):
            raise StepFailed("%s opened after the refusal" % what)
        refused.append(what)
    if snapshot(day) != before:
        raise StepFailed("the refused operator's session wrote to the business tables")
    day.note("limited operator %s: %s refused with a message; no business table changed" % (STAFF_NO, ", ".join(refused)))


NOTICE = "下周回访客户"  # typed from keys the day has already


def click_message_line(day):
    """The main window's message line, in the status bar right of the clock and the operator."""
    height = day.hands.geometry(day.main.wid)[3]
    day.main.click(150 + 260 + 200, height - 11)


def step_notice_write(day):
    """The administrator writes a notice to the repairer from the message line."""
    click_message_line(day)
    w = day.window("消息编辑")
    day.settle()
    w.type_at(274, 61, NOTICE)  # 主 题
    w.click(560, 68)  # the repairer, second of the employees
    day.hands.key("space")
    day.settle()
    day.shot("notice-write")
    w.click(485, 400)  # 保存
    day.gone("消息编辑")
    staff_id = day.one("SELECT ID FROM ygsj WHERE MC='%s'" % STAFF)[0]
    # The driver splits rows at "|": the bars of SYGID and YDBZ are read as commas.
    row = wait_for("the saved notice", lambda: day.one(
        "SELECT ID, MC, YGID, replace(SYGID,'|',','), replace(ifnull(YDBZ,''),'|',',') FROM xx"), 10)
    day.expect("the notice written", row[1:], [NOTICE, "1", ",%s," % staff_id, ""])
    day.notice_id = row[0]
    day.note("notice: xx %s MC %s from YGID 1 to SYGID |%s|, unread" % (row[0], NOTICE, staff_id))


def step_notice_read(day):
    """The repairer, logged in after it was written, opens the notice from his message line."""
    day.shot("notice-line")
    click_message_line(day)
    w = day.window("消息编辑")
    day.settle()
    day.shot("notice-read")
    w.click(589, 400)  # 关闭
    day.gone("消息编辑")
    staff_id = day.one("SELECT ID FROM ygsj WHERE MC='%s'" % STAFF)[0]
    day.expect("the notice's read mark", day.one("SELECT replace(YDBZ,'|',',') FROM xx WHERE ID=%s" % day.notice_id),
               [",%s-@" % staff_id])
    day.note("notice read by %s: YDBZ |%s-@" % (STAFF, staff_id))


STEPS = [
    ("login", step_login),
    ("company", step_company),
    ("staff", step_staff),
    ("goods", step_goods),
    ("kind_settings", step_kind_settings),
    ("purchase", step_purchase),
    ("repair_order", step_repair_order),
    ("order_list", step_order_list),
    *orderrange.STEPS,
    ("print_order", step_print_order),
    ("print_purchase", step_print_purchase),
    ("receipt", step_receipt),
    ("payables", step_payables),
    ("books", books.step_books),
    ("follow_up", step_follow_up),
    ("complaint", step_complaint),
    ("contact_card", step_contact_card),
    ("stocktaking", step_stocktaking),
    ("notice_write", step_notice_write),
    ("exit_backup", step_exit_backup),
    ("limited_operator", step_limited_operator),
    ("notice_read", step_notice_read),
] + month.MONTH_STEPS + refusedsave.STEPS + week.WEEK_STEPS + typedinput.STEPS + customers.STEPS + stores.STEPS
STEPS += workstations.STEPS
STEPS += inspectionfee.STEPS
STEPS += restore.STEPS


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--run", required=True, help="the build's run folder: its programs are copied, never its data")
    ap.add_argument("--renderings", required=True)
    ap.add_argument("--until", help="stop after this step (and leave the program running)")
    ap.add_argument("--only", help="run only these steps, named with commas (a developer's run of a few steps)")
    args = ap.parse_args()
    began = time.monotonic()
    day = Day(args.run, args.renderings)
    failed, expected = [], []
    try:
        only = set(args.only.split(",")) if args.only else None
        for no, (name, step) in enumerate(STEPS, 1):
            if only is not None and name not in only:
                continue
            day.step_no = no
            t = time.monotonic()
            try:
                step(day)
                print("day step %02d %-12s passed (%.1f s)" % (no, name, time.monotonic() - t))
                if name in KNOWN_FAILING:
                    print("  step %s is listed as known-failing but passed: take it off the list" % name)
            except (StepFailed, subprocess.SubprocessError, OSError) as e:
                day.shot(name + "-FAILED")
                day.keep_log(name + "-FAILED")
                known = name in KNOWN_FAILING
                print("day step %02d %-12s FAILED%s: %s" % (no, name, " (known fault)" if known else "", e))
                (expected if known else failed).append(name)
                if not known:
                    break
                close_strays(day)
            if args.until == name:
                break
        print("what the day stored:")
        for line in day.stored:
            print("  " + line)
    finally:
        if args.until:
            print("left running: DISPLAY=%s, run folder %s" % (day.x.display, day.run_dir))
        else:
            day.close()
    print("day: %.0f s" % (time.monotonic() - began))
    if failed:
        print("day FAILED at step %s; screenshots in %s" % (failed[0], args.renderings))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
