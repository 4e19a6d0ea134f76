"""The days after the first: the administration steps of the shop's month (an upgrade package
applied through the program's own upgrade window, the system rebuild), each worked through the
program's windows and checked from outside. The steps take the Day of day.py."""
import copy
import os
import subprocess
import sys
import time
import zipfile

from gsmmodem import GsmModem, decode_submit
from xsession import Hands, StepFailed, XServer, wait_for

SEP = "⊕"  # the list separator of an upgrade package's step table
# A step is pending when its date is later than the installed build's; the data version stays the one
# the program expects.
UPGRADE_BUILD, UPGRADE_VERSION, UPGRADE_DATE = "26.0101", "5.02", "2026.01.01"
HOSTILE_BUILD, HOSTILE_DATE = "26.0201", "2026.02.01"
UPGRADE_STORE, UPGRADE_COLUMN_VALUE = "升级仓库", "新列"
HEAD_STORE, BRANCH_STORE = "总店", "分店"
BRANCH_CUSTOMER, BRANCH_PHONE = "分店客户", "13700000002"
SMS_TO, SMS_TEXT = "13812345678", "师傅明天上午到"
SMS_FROM, SMS_REPLY = "8613912345678", "收到，明天在家等"
TYPED = [UPGRADE_STORE, UPGRADE_COLUMN_VALUE, HEAD_STORE, BRANCH_STORE, BRANCH_CUSTOMER, SMS_TEXT]


def day_steps():
    """The first day's module (run as the script), for its shared step helpers."""
    return sys.modules["__main__"]


class Process:
    """A program that the upgrade program started, known by its process id only."""

    def __init__(self, pid):
        self.pid = pid

    def poll(self):
        try:
            os.kill(self.pid, 0)
        except ProcessLookupError:
            return 0
        # A child of ours that has ended stays a zombie until it is reaped.
        with open("/proc/%d/stat" % self.pid) as f:
            return 0 if f.read().split(") ")[-1].startswith("Z") else None

    def kill(self):
        try:
            os.kill(self.pid, 9)
        except ProcessLookupError:
            pass

    def wait(self, timeout=None):
        wait_for("process %d to end" % self.pid, lambda: self.poll() is not None, timeout or 10)


def program_pids(day):
    """The main programs running from the day's run folder."""
    exe = os.path.join(day.run_dir, day.program_name)
    pids = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                if os.readlink("/proc/%s/exe" % entry) == exe:
                    pids.append(int(entry))
            except OSError:
                pass
    return pids


def system_menu(day, *downs_after):
    """系统管理 > 系统 and an entry of its submenu, by the keyboard: the submenu opens on its first
    entry, and each further Down steps past a separator."""
    day.main.click(38, 11)  # the menu bar's 系统管理
    day.settle()
    day.hands.key(*(["Down"] * 6), "Right", *downs_after, "Return")
    day.settle()


def make_package(path, steps, files=(), xtbb=UPGRADE_VERSION, build=UPGRADE_BUILD):
    """An upgrade package as the maker's tools make one: the step table an SQLite file written by the
    sqlite3 program from GBK text, the version file a GBK ini text, all in a ZIP archive. A step is
    (ID, MC, RQ, LBBM, ZDM, ZDLX, FJNR, NR, GXID)."""
    work = path + ".parts"
    os.makedirs(work, exist_ok=True)
    table = os.path.join(work, "update.upd")
    if os.path.exists(table):
        os.remove(table)

    def q(s):
        return "'" + s.replace("'", "''") + "'"
    sql = ("CREATE TABLE updata (ID INTEGER, MC TEXT, VER TEXT, RQ TEXT, README TEXT, SIZE TEXT, LBBM TEXT, ZDM TEXT,"
           " LX TEXT, ZDLX TEXT, FJNR TEXT, FJLXXX TEXT, ZZLBJ TEXT, LNRWK TEXT, NR TEXT, GXID TEXT);\n")
    for i, mc, rq, lbbm, zdm, zdlx, fjnr, nr, gxid in steps:
        sql += "INSERT INTO updata VALUES (%s,%s,'1',%s,'day','1K',%s,%s,'',%s,%s,'','','',%s,%s);\n" % (
            i, q(mc), q(rq), q(lbbm), q(zdm), q(zdlx), q(fjnr), q(nr), q(gxid))
    subprocess.run(["sqlite3", table], input=sql.encode("gbk"), check=True, capture_output=True)
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("bb.ini", ("[kvjdwxglxt]\r\nXtBB=%s\r\nBuild=%s\r\n" % (xtbb, build)).encode("gbk"))
        z.write(table, "update.upd")
        for name, data in files:
            z.writestr(name, data)
    return path


def open_upgrade_window(day, package):
    """系统升级: the operator's password, then the package chosen in the file dialog."""
    system_menu(day, "Down")
    w = day.window("系统升级\\(先升主机\\)")
    day.settle()
    day.hands.type(day.password)
    w.click(165, 130)  # 确认
    day.settle()
    w.click(406, 241)  # 浏览
    dialog = day.window("打开")
    day.settle()
    day.hands.key("ctrl+a")
    day.hands.type(package)
    day.hands.key("Return")
    day.gone("打开")
    day.settle()
    day.shot("upgrade-window")
    return w


def hand_over(day, package):
    """The package chosen and 立即升级 confirmed: the main program hands over to the upgrade program
    and ends."""
    old = day.program
    w = open_upgrade_window(day, package)
    w.click(234, 305)  # 立即升级
    day.window("警告")
    day.shot("upgrade-question")
    day.hands.key("Return")  # 是
    wait_for("the main program to hand over and end", lambda: old.poll() is not None, 40)


def restart(day):
    """The main program that the upgrade program starts when it is done: its login, then its main
    window."""
    pids = wait_for("the main program started again by the upgrade", lambda: program_pids(day), 60)
    day.program = Process(pids[0])
    day.main = None
    day.relogin()


def files_of(folder):
    return sorted(os.listdir(folder)) if os.path.isdir(folder) else []


def step_upgrade(day):
    """A package that adds a column, a row and a program file, applied from 系统升级: the main
    program hands over to the upgrade program, which applies it and starts the main program again.
    Then a package whose file step aims outside the run folder is refused with nothing changed."""
    package = make_package(os.path.join(day.tmp, "day.nnk"), [
        ("1", "kfsj", UPGRADE_DATE, "2", "DAYCOL", "10", "50", "", ""),
        ("2", "kfsj", UPGRADE_DATE, "4", SEP.join(["BH", "MC", "DAYCOL"]), "", "",
         SEP.join(["090", UPGRADE_STORE, UPGRADE_COLUMN_VALUE]), ""),
        ("3", "daynote.txt", UPGRADE_DATE, "0", "daynote.txt", "", "", "daynote.txt", ""),
    ], files=[("daynote.~sk", b"brought by the upgrade\n")])
    backups_before = files_of(os.path.join(day.run_dir, "backup"))
    hand_over(day, package)
    restart(day)
    stamp = day.one("SELECT XTBB, Build FROM xt")
    day.expect("the version stamped by the upgrade", stamp, [UPGRADE_VERSION, UPGRADE_BUILD])
    day.expect("the row the upgrade added", day.one("SELECT MC, DAYCOL FROM kfsj WHERE BH='090'"),
               [UPGRADE_STORE, UPGRADE_COLUMN_VALUE])
    with open(os.path.join(day.run_dir, "daynote.txt"), "rb") as f:
        day.expect("the file the upgrade installed", f.read(), b"brought by the upgrade\n")
    new_backups = [b for b in files_of(os.path.join(day.run_dir, "backup")) if b not in backups_before]
    if not new_backups:
        raise StepFailed("no backup was made before the upgrade")
    for b in new_backups:
        path = os.path.join(day.run_dir, "backup", b)
        day.expect("the integrity of the pre-upgrade backup " + b, day.sql("PRAGMA integrity_check", db=path), [["ok"]])
        day.expect("the pre-upgrade backup's build " + b, day.sql("SELECT Build FROM xt", db=path), [["19.0618"]])
    day.note("upgrade: xt XTBB %s Build %s; kfsj 090 %s DAYCOL %s; daynote.txt installed; backups before it: %s, "
             "integrity ok, build 19.0618" % (*stamp, UPGRADE_STORE, UPGRADE_COLUMN_VALUE, ", ".join(new_backups)))

    # A hostile package: its file step aims at the folder above the run folder.
    hostile = make_package(os.path.join(day.tmp, "hostile.nnk"), [
        ("1", "evil.txt", HOSTILE_DATE, "0", "evil.txt", "", "", "..\\evil.txt", ""),
        ("2", "kfsj", HOSTILE_DATE, "4", SEP.join(["BH", "MC"]), "", "", SEP.join(["091", UPGRADE_STORE]), ""),
    ], files=[("evil.~sk", b"must not land\n")], build=HOSTILE_BUILD)
    before = day.snapshot()
    files_before = files_of(day.run_dir)
    hand_over(day, hostile)
    # The upgrade program checks the whole package before it applies anything.
    refused = day.window("升级失败.*", 30)
    day.shot("upgrade-refused")
    refused.click(406, 108)  # 确认
    restart(day)
    if os.path.exists(os.path.join(os.path.dirname(day.run_dir), "evil.txt")):
        raise StepFailed("the hostile package wrote outside the run folder")
    day.expect("the stamp after the hostile package", day.one("SELECT XTBB, Build FROM xt"),
               [UPGRADE_VERSION, UPGRADE_BUILD])
    if day.snapshot() != before:
        raise StepFailed("the hostile package changed the database")
    added = [f for f in files_of(day.run_dir) if f not in files_before and f not in ("UpdateMsg.ini", "updatemsg.ini")]
    if added:
        raise StepFailed("the hostile package left files in the run folder: %r" % added)
    if day.hands.windows("^系统升级"):
        day.window("系统升级.*").close()
    day.note("hostile upgrade package (file step ..\\evil.txt) refused with a message; database and stamp unchanged")


# 往来单位, 员工资料, 货品物料 are left unticked: their rows stay (the balances the deleted documents
# left go with them).
REBUILD_KEEPS = ("khsj", "ygsj", "pjsj")


def step_rebuild(day):
    """系统重建 with 删除单据 ticked only: a backup of its own is made first; the documents go, the
    partners, staff and goods stay."""
    kept = {t: day.sql("SELECT ID, BH, MC FROM %s ORDER BY ID" % t) for t in REBUILD_KEEPS}
    documents = len(day.sql("SELECT ID FROM wxsj"))
    if not documents:
        raise StepFailed("the month left no documents for the rebuild to delete")
    backups_before = files_of(os.path.join(day.run_dir, "backup"))
    system_menu(day)
    w = day.window("系统重建")
    day.settle()
    day.shot("rebuild")
    w.click(120, 201)  # 删除单据
    day.settle()
    w.click(361, 399)  # 确定
    day.window("小心从事")  # the question before anything is deleted
    day.shot("rebuild-question")
    day.hands.key("Return")  # 是
    done = day.window("提醒", 60)  # done: restart the program now?
    day.shot("rebuild-done")
    done.click(408, 117)  # 否: the day reads the database itself
    day.gone("提醒")
    day.expect("the documents after the rebuild", day.sql("SELECT ID FROM wxsj"), [])
    new_backups = [b for b in files_of(os.path.join(day.run_dir, "backup")) if b not in backups_before]
    if len(new_backups) != 1:
        raise StepFailed("expected one backup made by the rebuild, found %r" % new_backups)
    backup = os.path.join(day.run_dir, "backup", new_backups[0])
    day.expect("the rebuild backup's integrity", day.sql("PRAGMA integrity_check", db=backup), [["ok"]])
    day.expect("the documents in the rebuild backup", len(day.sql("SELECT ID FROM wxsj", db=backup)), documents)
    for t, rows in kept.items():
        day.expect("the rows of %s after the rebuild" % t, day.sql("SELECT ID, BH, MC FROM %s ORDER BY ID" % t), rows)
    if day.hands.windows("^系统重建$"):
        w.close()
    day.note("system rebuild (删除单据): backup/%s first, integrity ok with the %d documents; wxsj now empty; "
             "%s unchanged" % (new_backups[0], documents, ", ".join(REBUILD_KEEPS)))


def step_admin_again(day):
    """The administrator back at work: the program started anew and logged in."""
    day.stop()
    day.start()
    day.relogin()
    day.shot("admin-main")


def modem_device_link(modem):
    """The modem's pseudo-terminal under a name the modem settings window offers among the
    system's serial devices, numbered by this run so that runs side by side keep apart."""
    link = "/dev/ttyUSB%d" % (900 + os.getpid() % 1000)
    if os.path.lexists(link):
        os.remove(link)
    try:
        os.symlink(modem.device, link)
    except OSError as e:
        raise StepFailed("the modem's device link %s cannot be made (the day runs as root): %s" % (link, e))
    return link


def usb_position(link):
    """Where the link stands in the window's port list: com1 to com6, then the system's devices
    with the USB ones first, by number."""
    numbers = sorted(int(n[6:]) for n in os.listdir("/dev") if n.startswith("ttyUSB") and n[6:].isdigit())
    return 6 + numbers.index(int(link[len("/dev/ttyUSB"):]))


def step_sms(day):
    """SMS over a modem: the port chosen in the modem settings window, an SMS in Chinese sent from
    it and decoded here from the PDU the modem took, and a customer's reply that the modem holds
    stored and listed in the SMS centre's inbox."""
    modem = GsmModem()
    link = modem_device_link(modem)
    try:
        day.main.click(958, 38)  # 辅助功能
        day.settle()
        entries = ["来电显示", "来电管理", "短信收发", "短信管理", "短信设备"]
        day.hands.key(*(["Down"] * (entries.index("短信设备") + 1)), "Return")
        w = day.window(" 短信")
        day.settle()
        w.click(55, 21)  # the port list
        day.settle()
        day.hands.key(*(["Down"] * usb_position(link)), "Return")
        day.settle()
        day.shot("modem-port")
        w.click(485, 20)  # 打开串口
        wait_for("the modem set up by the program", lambda: modem.commands("AT+CMGF=0"), 20)
        modem.receive(SMS_FROM, SMS_REPLY)
        w.type_at(126, 175, SMS_TO)  # 号码
        w.type_at(386, 175, SMS_TEXT)  # 内容
        w.click(660, 175)  # 发送
        submitted = wait_for("the SMS submitted to the modem", lambda: modem.submitted, 30)
        length, pdu = submitted[0]
        number, text, tpdu_length, udl = decode_submit(pdu)
        day.expect("the SMS's destination", number.lstrip("86") if number.startswith("86") and len(number) == 13 else number,
                   SMS_TO)
        day.expect("the SMS's text (UCS2)", text, SMS_TEXT)
        day.expect("the AT+CMGS length against the PDU", length, tpdu_length)
        day.expect("the user data length", udl, 2 * len(SMS_TEXT))
        ini = open(os.path.join(day.run_dir, "sys.ini"), "rb").read().decode("gbk", "replace")
        if link not in ini:
            raise StepFailed("the chosen device is not kept in sys.ini")
        stored = wait_for("the received SMS stored", lambda: day.sql(
            "SELECT HM, NR, SF FROM dxsj WHERE SF='1'"), 30)
        day.expect("the received SMS", stored, [[SMS_FROM, SMS_REPLY, "1"]])
        wait_for("the received SMS deleted from the modem once stored", lambda: modem.commands("AT+CMGD="), 20)
        day.settle()
        day.shot("modem-log")
        w.close()
        # 短信中心: the reply in the inbox.
        day.main.click(958, 38)
        day.settle()
        day.hands.key(*(["Down"] * (entries.index("短信管理") + 1)), "Return")
        centre = day.window("短信中心")
        day.settle()
        day.shot("sms-centre")
        centre.close()
        day.note("sms: port %s chosen (sys.ini [串口] com1); submitted PDU to %s, UCS2 %r, %d octets (AT+CMGS=%d); "
                 "received from %s kept in dxsj (SF 1) before AT+CMGD" % (link, number, text, tpdu_length, length,
                                                                         SMS_FROM))
    finally:
        modem.close()
        if os.path.lexists(link):
            os.remove(link)


class Workstation:
    """A second workstation: the same run folder and database, its own X server and program."""

    def __init__(self, day):
        self.day = copy.copy(day)
        w = self.day
        w.x = XServer(day.x.width, day.x.height)
        w.hands = Hands(w.x)
        w.hands.map_characters(day_steps().TYPED + TYPED)
        w.program, w.main = None, None
        w.shot = lambda what: type(day).shot(w, "ws2-" + what)

    def close(self):
        self.day.stop()
        self.day.hands.finish()
        self.day.x.stop()


def new_store(day, stores, name):
    stores.click(30, 15)  # 新增
    w = day.window("门店编辑")
    day.settle()
    w.type_at(408, 33, name)  # 门店名称
    w.click(370, 146)  # 保存
    day.gone("门店编辑")


def list_row_shown(day, row):
    """Whether a row of the repair list's grid shows text (its 维修单号 to 电话1 part)."""
    return day.hands.dark_pixels(day.main.wid, 60, 404 + 19 * row, 900, 18) > 40


def repair_list(day):
    d = day_steps()
    d.menu(day, "&I 维修安装", "维修检测")
    day.settle()
    day.main.click(845, 236)  # 搜索
    day.settle()
    time.sleep(0.5)
    day.settle()
    if not list_row_shown(day, -1):
        raise StepFailed("the repair list's grid is not shown")
    return [list_row_shown(day, r) for r in range(3)]


def step_two_workstations(day):
    """Two stores on one database and a branch operator without the right to see every store,
    working at a second workstation: his repair list holds only his store's orders."""
    d = day_steps()
    # The administrator makes the stores and moves 李师傅 to the branch.
    d.menu(day, "&D 基础数据", "门店信息")
    stores = day.window("门店")
    day.settle()
    new_store(day, stores, HEAD_STORE)
    new_store(day, stores, BRANCH_STORE)
    day.shot("stores")
    stores.click(238, 15)  # 关闭
    day.gone("门店")
    rows = day.sql("SELECT ID, MC FROM mdxx ORDER BY ID")
    day.expect("the stores", [r[1] for r in rows], [HEAD_STORE, BRANCH_STORE])
    branch_id = rows[1][0]
    d.menu(day, "&D 基础数据", "员工信息")
    staff = day.window("员工信息")
    day.settle()
    staff.click(150, 114)  # 李师傅
    staff.click(68, 15)  # 修改
    w = day.window("员工编辑")
    day.settle()
    d.pick_from_dropdown(day, w, (523, 242), 2)  # 门店: the branch
    day.shot("staff-store")
    w.click(390, 410)  # 保存
    day.gone("员工编辑")
    day.expect("李师傅's store", day.one("SELECT MDID FROM ygsj WHERE BH='%s'" % d.STAFF_NO), [branch_id])
    # His rights: the repair work, and not 查看所有数据.
    staff.click(150, 114)
    staff.click(238, 15)  # 权限
    rights = day.window("权限设置")
    day.settle()
    rights.click(292, 93)  # 维修业务, with everything under it
    day.shot("rights")
    rights.click(220, 20)  # 保存数据
    day.message("rights saved")
    rights.click(306, 20)  # 关闭
    day.gone("权限设置")
    staff.click(284, 15)  # 关闭
    day.gone("员工信息")
    granted = day.one("SELECT QX FROM ygsj WHERE BH='%s'" % d.STAFF_NO)[0]
    if "#2111=1" not in granted or "#90012=1" in granted:
        raise StepFailed("the branch operator's rights: %s" % granted)
    head_orders = len(day.sql("SELECT ID FROM wxsj WHERE KID=1"))

    # The second workstation: the branch operator's repair list.
    ws = Workstation(day)
    try:
        w2 = ws.day
        w2.start()
        w2.relogin(d.STAFF_NO, d.STAFF_PASSWORD)
        w2.shot("main")
        shown = repair_list(w2)
        w2.shot("list")
        if shown[0]:
            raise StepFailed("the branch operator's repair list shows head office's orders")
        # Head office's own list still shows its order.
        shown = repair_list(day)
        day.shot("list")
        if not shown[0]:
            raise StepFailed("head office's repair list shows no order")
        day.note("two workstations: stores %s; 李师傅 (001) in store %s with 维修业务 and without 90012; his repair list "
                 "on the second workstation empty while head office's shows its %d order(s)"
                 % (", ".join("|".join(r) for r in rows), branch_id, head_orders))
    finally:
        ws.close()


COUNTED_ON_BOTH = "5"


def open_count(day, screen, restart):
    """统计查询 > 盘  点 on a workstation: a new count of 总仓库 (重新盘点 clears the last one's
    lines, which keep its parts off the uncounted list), or the one open continued."""
    d = day_steps()
    d.menu(day, "&T 统计查询", "盘  点")
    s = day.window("库存盘点")
    s.click(40, 18)  # 选 项: the company's store chosen
    day.settle()
    if restart:
        s.click(56, 156)  # 重新盘点
        day.window("(信息|提示|询问|警告|错误)")  # 请确认是否清除以前的盘点数据…
        day.shot(screen + "restart")
        day.hands.key("Return")  # 是
        day.settle()
        s.click(190, 78)  # 盘点仓库, left empty by the restart
        day.settle()
        day.hands.key("Down", "Return")  # 总仓库
        day.settle()
    s.click(164, 156)  # 确定
    if not restart:
        day.window("(信息|提示|询问|警告|错误)")  # 您是要继续上次盘点吗？
        day.shot(screen + "continue")
        day.hands.key("Return")  # 是: the count already open goes on
    s = day.window("库存调整 - - 已盘点表")
    s.click(38, 52)  # the tab 未盘点表
    return day.window("库存调整 - - 未盘点表")


def count_part(day, s, screen):
    s.click(616, 100, double=True)  # 盘点数量 of the part
    day.settle()
    day.hands.type(COUNTED_ON_BOTH)
    day.hands.key("Return")
    day.settle()
    s.click(684, 19)  # 未盘转已盘
    question = day.window("(信息|提示|询问|警告|错误)")
    day.shot(screen + "count-question")
    question.click(309, 117)  # 是: 确定进行盘点吗？


def open_adjustment(day, s):
    """已盘点表, then 生成盘点调整单: the adjustment document filled from the counted lines."""
    d = day_steps()
    s.click(117, 52)  # the tab 已盘点表
    day.window("库存调整 - - 已盘点表")
    s.click(465, 513)  # 生成盘点调整单
    w = day.window("盘点调整单")
    day.settle()
    d.pick_from_dropdown(day, w, (185, 100), 1)  # 业务员
    return w


def refusal(day, fault):
    """The message box that refuses what was just done, or the fault named when none comes."""
    try:
        return day.window("(信息|提示|询问|警告|错误)", 10)
    except StepFailed:
        raise StepFailed(fault)


def step_count_on_two(day):
    """One count of 总仓库 carried on at two workstations: the part counted on both gives one counted
    line; both generate the adjustment, the first saves it and the second is refused."""
    adjustments = day.sql("SELECT ID FROM wxsj WHERE KID=6")
    book = day.one("SELECT Qty FROM pjkc WHERE KFID=1 AND PJID=1")[0]
    ws = Workstation(day)
    try:
        w2 = ws.day
        w2.start()
        w2.relogin()
        s1 = open_count(day, "ws1-", True)
        s2 = open_count(w2, "", False)
        count_part(day, s1, "ws1-")
        counted = wait_for("the counted line", lambda: day.sql(
            "SELECT KFID, PJID, DJ, SL, JE FROM kctzmx WHERE ZDYGID='0'"), 10)
        count_part(w2, s2, "")
        refusal(w2, "the second workstation's count of the part counted at the first is not refused")
        w2.shot("counted-elsewhere")
        w2.hands.key("Return")
        day.expect("the counted lines after counting on both", day.sql(
            "SELECT KFID, PJID, DJ, SL, JE FROM kctzmx WHERE ZDYGID='0'"), counted)
        difference = float(COUNTED_ON_BOTH) - float(book)
        day.expect("the counted line (warehouse, part, book, counted, difference)", counted,
                   [["1", "1", book, "%.1f" % float(COUNTED_ON_BOTH), "%.1f" % difference]])
        a1 = open_adjustment(day, s1)
        a2 = open_adjustment(w2, s2)
        day.shot("ws1-adjustment")
        w2.shot("adjustment")
        a1.click(246, 21)  # 保存
        made = wait_for("the saved adjustment", lambda: day.sql(
            "SELECT ID, BH FROM wxsj WHERE KID=6 AND ID NOT IN (%s)" % ",".join(["0"] + [r[0] for r in adjustments])), 15)
        a2.click(246, 21)  # 保存 on the second workstation
        # 盘点盈亏已生成盘点调整单[…]，不能重复生成！
        refusal(w2, "the second save of an adjustment from the same counted line is not refused")
        w2.shot("adjustment-refused")
        w2.hands.key("Return")
        time.sleep(0.5)
        day.expect("the adjustments after both saves", day.sql(
            "SELECT ID, BH FROM wxsj WHERE KID=6 AND ID NOT IN (%s)" % ",".join(["0"] + [r[0] for r in adjustments])), made)
        day.expect("the adjustment's line", day.sql("SELECT PJID, SL FROM wxmx WHERE DJID=%s" % made[0][0]),
                   [["1", "%.1f" % difference]])
        a1.click(334, 21)  # 审核
        wait_for("the adjustment audited", lambda: day.one("SELECT SH FROM wxsj WHERE ID=%s" % made[0][0]) == ["3"], 15)
        day.settle()
        day.shot("count-on-two-audited")
        stock = day.sql("SELECT KFID, Qty FROM pjkc WHERE PJID=1")
        day.expect("the stock after the count", stock, [["1", "%.1f" % float(COUNTED_ON_BOTH)]])
        a1.close()
        s1.click(796, 19)  # 关闭
        day.gone("库存调整.*")
        day.note("count on two workstations: one open kctzmx line (warehouse 1 part 1 book %s counted %s difference %s) "
                 "after counting on both; one adjustment wxsj %s KID 6 of %s, the second save refused; pjkc qty %s"
                 % (book, COUNTED_ON_BOTH, difference, made[0][1], difference, stock[0][1]))
    finally:
        ws.close()


BRANCH_COMMISSION, BRANCH_OTHER_COMMISSION = "30", "6"


def commission_order_audited(day):
    """A repair order done today by 李师傅 with his commission typed in the repairers' grid, saved
    and audited."""
    d = day_steps()
    d.menu(day, "&I 维修安装", "维修录单")
    m = day.main
    day.settle()
    m.type_at(161, 252, BRANCH_CUSTOMER, clear=True)  # 客户名称
    m.type_at(446, 252, BRANCH_PHONE)  # 电话1
    d.pick_from_dropdown(day, m, (824, 339), 2)  # 保修: 过保
    m.click(140, 500, double=True)  # the staff area offers the repairers
    day.settle()
    m.click(492, 453, double=True)  # 李师傅
    day.settle()
    for x, amount in ((153, BRANCH_COMMISSION), (234, BRANCH_OTHER_COMMISSION)):  # 提成, 其它提成 of his row
        m.click(x, 480)
        day.settle()
        day.hands.type(amount)
        day.hands.key("Return")
        day.settle()
    m.click(36, 562)  # 服务反馈
    day.settle()
    d.pick_today(day, m, (915, 601))  # 完工日期
    d.pick_from_dropdown(day, m, (1377, 223), 5)  # 工单状态: 已完工
    day.shot("commission-order")
    before = day.one("SELECT max(ID) FROM wxsj")[0]
    m.click(249, 179)  # 保存
    order = wait_for("the saved order with the commission", lambda: day.one(
        "SELECT ID, BH FROM wxsj WHERE KID=1 AND ID>%s" % before), 15)
    day.settle()
    m.click(334, 179)  # 审核
    wait_for("the order audited", lambda: day.one("SELECT SH FROM wxsj WHERE ID=%s" % order[0]) == ["3"], 15)
    day.settle()
    day.shot("commission-order-audited")
    return order


def payroll_answer(day, what):
    day.window("(信息|提示|询问|警告|错误)")
    day.shot(what)
    day.hands.key("Return")
    day.settle()


def step_payroll_on_two(day):
    """员工工资结算 calculated at the first workstation while the second audits an order of the month
    with a commission: the save is refused naming the member whose lines changed, and 加入 then
    保存 pays the order."""
    d = day_steps()
    d.STRIP_TABS.setdefault("&S 员工", 644)
    payrolls = day.sql("SELECT ID FROM wxsj WHERE KID=39")
    d.menu(day, "&S 员工", "员工工资结算")
    p = day.window("员工工资核算")
    day.settle()
    d.choose_in_combo(day, p, (510, 504))  # 操作帐户: 现金
    day.shot("payroll-calculated")
    ws = Workstation(day)
    try:
        w2 = ws.day
        w2.start()
        w2.relogin()
        order = commission_order_audited(w2)
    except StepFailed:
        w2.shot("FAILED")
        raise
    finally:
        ws.close()
    p.click(687, 16)  # 保存
    payroll_answer(day, "payroll-question")  # 是: 工资保存后相关维修工单将不能再修改[完工日期]…
    refusal(day, "no message after the payroll's save")
    day.shot("payroll-refused")  # 计算后以下员工的工资数据已改变…：李师傅…
    day.hands.key("Return")
    day.settle()
    if day.sql("SELECT ID FROM wxsj WHERE KID=39") != payrolls:
        raise StepFailed("the payroll was saved although an order of the month changed 李师傅's commission after "
                         "it was calculated")
    day.expect("the order's payroll link after the refused save", day.one(
        "SELECT ifnull(JSID,'') FROM wxsj WHERE ID=%s" % order[0]), [""])
    p.click(535, 16)  # 加入: the month worked again
    day.settle()
    day.shot("payroll-recalculated")
    p.click(687, 16)  # 保存
    payroll_answer(day, "payroll-question-again")
    payroll_answer(day, "payroll-saved")  # 保存成功！
    header = wait_for("the saved payroll", lambda: day.one(
        "SELECT ID, BH FROM wxsj WHERE KID=39 AND ID NOT IN (%s)" % ",".join(["0"] + [r[0] for r in payrolls])), 10)
    line = day.one("SELECT g.TC, g.QTTC FROM gzmx g JOIN ygsj y ON y.ID=g.YGID WHERE g.DJID=%s AND y.BH='%s'"
                   % (header[0], d.STAFF_NO))
    day.expect("李师傅's commissions in the payroll", line,
               ["%.1f" % float(BRANCH_COMMISSION), "%.1f" % float(BRANCH_OTHER_COMMISSION)])
    day.expect("the order's payroll link", day.one("SELECT JSID FROM wxsj WHERE ID=%s" % order[0]), [header[0]])
    day.note("payroll on two workstations: order %s audited at the second with 李师傅's commission %s and other %s "
             "after the month was calculated; the first save refused and nothing written; after 加入 payroll wxsj %s "
             "KID 39, gzmx 001 TC %s QTTC %s, order's JSID %s"
             % (order[1], BRANCH_COMMISSION, BRANCH_OTHER_COMMISSION, header[1], line[0], line[1], header[0]))
    if day.hands.windows("^员工工资核算$"):
        p.close()


MONTH_STEPS = [
    ("admin_again", step_admin_again),
    ("two_workstations", step_two_workstations),
    ("count_on_two", step_count_on_two),
    ("payroll_on_two", step_payroll_on_two),
    ("sms", step_sms),
    ("upgrade", step_upgrade),
    ("rebuild", step_rebuild),
]
