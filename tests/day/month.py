"""The days after the first: the administration steps of the shop's month (an upgrade package
applied through the program's own upgrade window, the system rebuild), each worked through the
program's windows and checked from outside. The steps take the Day of day.py."""
import calendar
import copy
import datetime
import json
import os
import re
import subprocess
import sys
import time
import zipfile

import books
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
SCHEME_NAME, SECOND_STAFF = "过保分成", "王师傅"
# The branch operator's own customer, whose order he enters at the second workstation.
BRANCH_OWN_CUSTOMER, BRANCH_OWN_PHONE = "李客户", "13700000003"
TYPED = [UPGRADE_STORE, UPGRADE_COLUMN_VALUE, HEAD_STORE, BRANCH_STORE, BRANCH_CUSTOMER, SMS_TEXT, SCHEME_NAME, SECOND_STAFF,
         BRANCH_OWN_CUSTOMER]


def day_steps():
    """The first day's module (run as the script), for its shared step helpers."""
    return sys.modules["__main__"]


class Process:
    """A program that the upgrade program started, known by its process id only."""

    def __init__(self, pid):
        self.pid = pid

    def poll(self):
        # A program that has ended may stay a zombie until its parent reaps it.
        try:
            with open("/proc/%d/stat" % self.pid) as f:
                return 0 if f.read().split(") ")[-1].startswith("Z") else None
        except OSError:
            return 0

    def kill(self):
        try:
            os.kill(self.pid, 9)
        except ProcessLookupError:
            pass

    def wait(self, timeout=None):
        wait_for("process %d to end" % self.pid, lambda: self.poll() is not None, timeout or 10)


def program_pids(day):
    """The main programs running from the day's run folder."""
    exe = os.path.join(day.run_dir, day_steps().PROGRAM)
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


BASE_PAY = "3000"
COMMISSION, OTHER_COMMISSION = "45", "5"
REWARD, PENALTY = "100", "-30"
SECOND_STAFF_NO, SECOND_BASE_PAY = "002", "2000"
# Past warranty, 20 % of the charge for a repairer alone on the order, 10 % each for two.
SCHEME_FORMULA = "<过保>*<人员类别:维修员>*(<协作人员:1>*<收费金额>*0.2+<协作人员:2>*<收费金额>*0.1)"
SCHEME_FEE, SHARED_FEE = "200", "300"
SHIFT_GRACE = 5


def shift_times(now):
    """The shift's on- and off-duty times, both away from a clock-in a little after now, so that the
    window preselects no shift: on duty at midnight, so that a clock-in after its grace is late, off
    duty half a day away. Near midnight the clock-in may fall within a midnight shift's grace: there
    the shift runs from six to six, and a clock-in after midnight comes before it, not late."""
    minutes = now.hour * 60 + now.minute
    if minutes >= 23 * 60 + 40 or minutes < 60:
        return "06:00", "18:00"
    return "00:00", "11:59" if now.hour >= 12 else "23:59"


LATE_RULES = [(1, 30, 10), (31, 1440, 25)]  # 迟到: from, to (minutes), deduction (yuan)


def late_deduction(clocked, on):
    """The deduction for an on-duty entry at clocked (hh:mm) worked by hand: the whole minutes past
    the on-duty time and its grace; the first rule whose range holds them, or the last one passed."""
    h, m = map(int, clocked.split(":"))
    on_h, on_m = map(int, on.split(":"))
    minutes = h * 60 + m - (on_h * 60 + on_m) - SHIFT_GRACE
    charged = 0
    for low, high, amount in LATE_RULES:
        if minutes <= 0:
            return 0
        if low <= minutes <= high:
            return amount
        if minutes > high:
            charged = amount
    return charged


KEYPAD = {key: (689 + 30 * col, 89 + 30 * row)
          for row, keys in enumerate(["789/(", "456*)", "123->", "0.←+<"]) for col, key in enumerate(keys)}


def write_commission_scheme(day):
    """提成方案设置: the scheme composed from the token tree, the staff-kind and co-worker lists, the
    amount button and the keypad, checked, and saved under its name."""
    day_steps().menu(day, "&S 员工", "提成方案设置")
    w = day.window("提成方案")
    day.settle()

    def keys(text):
        for key in text:
            w.click(*KEYPAD[key])
            day.settle()

    def from_list(button, downs):  # the list the button drops open over itself
        w.click(*button)
        day.settle()
        day.hands.key(*(["Down"] * downs), "Return")
        day.settle()

    def coworkers(n):  # the co-worker list keeps the count chosen last
        from_list((256, 96), 1 if n == 2 else 0)

    def charge():
        w.click(256, 132)  # 收费金额
        day.settle()

    w.click(59, 112, double=True)  # 过保 in the tree
    day.settle()
    keys("*")
    from_list((351, 96), 0)  # 人员类别: 维修员, appended at the end
    keys("*(")
    coworkers(1)
    keys("*")
    charge()
    keys("*0.2+")
    coworkers(2)
    keys("*")
    charge()
    keys("*0.1)")
    day.shot("scheme")
    w.click(256, 229)  # 检测公式
    box, text = day.message_text()
    day.hands.key("Return")
    # By hand: the check drops the brackets and sets every token to 1: 1*1*1*1*0.2+1*1*0.1.
    day.expect("the formula check", text, "您的公式检测正常：0.3")
    w.click(418, 47)  # 另存为: the name asked for
    day.settle()
    day.hands.type(SCHEME_NAME)
    day.hands.key("Return")
    box, text = day.message_text()
    day.hands.key("Return")
    day.expect("the scheme's save", text, " 保存成功！ ")
    w.close()
    scheme = day.one("SELECT ID, BH, MC, GSMX FROM tcgs")
    day.expect("the stored scheme (kind, name, formula)", scheme and scheme[1:],
               ["commission_formula", SCHEME_NAME, SCHEME_FORMULA])
    return scheme[0]


def fill_staff_editor(day, w, base_pay):
    """员工编辑: the base pay typed, the commission scheme chosen (the list's one scheme), saved."""
    w.type_at(161, 210, base_pay, clear=True)  # 基本工资
    day_steps().pick_from_dropdown(day, w, (256, 242), 1)  # 提成方案
    day.shot("staff-pay")
    w.click(390, 410)  # 保存
    day.gone("员工编辑")


def clock_in_late(day):
    """员工打卡: the shift and the late rules set in 考勤设置, then 李师傅 clocks on duty, late (but
    just after midnight)."""
    d = day_steps()
    d.menu(day, "&S 员工", "员工打卡")  # a page of the main window
    m = day.main
    day.settle()
    m.click(750, 184)  # 考勤设置
    on, off = shift_times(datetime.datetime.now())
    w = day.window("考勤设置")
    day.settle()
    # The shift tab shows 正常班: its times typed over from the first digit, with the colon (Shift
    # held, as X sends it) and as four digits alike.
    w.click(72, 113)
    day.hands.type(on)
    w.click(172, 113)
    day.hands.type(off.replace(":", ""))
    day.settle()
    w.click(72, 47)  # 保存
    day.settle()
    w.click(308, 19)  # 考勤-扣款设置
    day.settle()
    for low, high, amount in LATE_RULES:
        w.click(30, 47)  # 新增
        day.settle()
        d.choose_in_combo(day, w, (144, 81), 0)  # 名称: 迟到, the first reason
        w.type_at(103, 113, str(low), clear=True)
        w.type_at(204, 113, str(high), clear=True)
        w.type_at(344, 113, str(amount), clear=True)
        w.click(72, 47)  # 保存
        day.settle()
    day.shot("attendance-settings")
    w.click(157, 47)  # 关闭
    day.gone("考勤设置")
    day.expect("the attendance settings (name, from, to, grace or deduction, kind)",
               day.sql("SELECT MC, RQ, RQ1, YCSJ, LX FROM kqsz ORDER BY ID"),
               [["正常班", on, off, str(SHIFT_GRACE), "0"]] +
               [["迟到", str(low), str(high), str(amount), "1"] for low, high, amount in LATE_RULES])
    # Late, no shift is preselected and 补签 stands ticked: the staff member and the shift chosen.
    m.click(230, 332)  # 下拉选择员工
    day.settle()
    m.click(176, 357)  # 李师傅, the list's second name
    day.settle()
    d.choose_in_combo(day, m, (620, 332), 0)  # 班次: 正常班, the list's one shift
    day.shot("clock-in")
    m.click(750, 332)  # 确定
    day.settle()
    entry = wait_for("the clock entry", lambda: day.one(
        "SELECT k.ID, y.BH, k.LX, k.BC, k.SJ, k.JE FROM kqdk k JOIN ygsj y ON y.ID=k.YGID"), 10)
    day.shot("clocked-in")
    late = late_deduction(entry[4], on)
    day.expect("the clock entry (staff, kind, shift, deduction) at %s" % entry[4], entry[1:4] + entry[5:],
               [d.STAFF_NO, "上班", "正常班", "%.1f" % -late if late else ""])
    deductions = day.sql("SELECT y.BH, j.DJID, j.JE FROM ygjlcf j JOIN ygsj y ON y.ID=j.YGID WHERE j.TYPE='5'")
    day.expect("the attendance deduction (staff, clock entry, amount)", deductions,
               [[d.STAFF_NO, entry[0], "%.1f" % -late]] if late else [])
    return entry, late


def reward_entry(day, amount):
    """新增 in 员工奖惩管理: 李师傅 picked by a double-click on the entry's staff cell, the signed
    amount typed, saved."""
    w = typed_reward_entry(day, amount)
    day.shot("reward-penalty")
    w.click(23, 15)  # 保存
    day.gone("员工奖惩")


def typed_reward_entry(day, amount):
    """新增 in 员工奖惩管理 (the list on show): 李师傅 picked by a double-click on the entry's staff
    cell and the signed amount typed, not saved; the entry window."""
    day.main.click(30, 174)  # 新增
    w = day.window("员工奖惩")
    day.settle()
    w.click(100, 60, double=True)  # the entry row's staff cell: the picker
    picker = day.window("请选择")
    day.settle()
    picker.click(145, 146, double=True)  # 李师傅, the picker's second row
    day.gone("请选择")
    day.settle()
    w.click(487, 64)  # 金额
    day.settle()
    day.hands.type(amount)
    day.hands.key("Return")
    day.settle()
    return w


def commission_order(day, commission, other, customer=None, audit=False):
    """A repair order of the month done today by 李师傅 with his commission typed in the repairers'
    grid, for the walk-in customer unless a customer is named (customer, phone); saved, and audited
    when asked."""
    d = day_steps()
    m = day.main
    order = d.enter_repair_order(day, customer, repairers=[(0, commission, other)], shot="commission-order")
    day.settle()
    staff = day.sql("SELECT y.BH, s.WXYTC, s.WXYQTTC FROM wxyg s JOIN ygsj y ON y.ID=s.YGID WHERE s.DJID='%s'" % order[0])
    day.expect("the order's repairer and commissions", staff,
               [[d.STAFF_NO, "%.1f" % float(commission), "%.1f" % float(other)]])
    if audit:
        m.click(334, 179)  # 审核
        wait_for("the order audited", lambda: day.one("SELECT SH FROM wxsj WHERE ID=%s" % order[0]) == ["3"], 15)
        day.settle()
        day.shot("commission-order-audited")
    return order


def scheme_order(day, repairers, fee):
    """A repair order of the month, past warranty, done today by the repairers named (each the first
    the staff area still offers), its charge the inspection fee typed; the commissions come from the
    repairers' scheme through 自动刷新员工提成. Saved, not audited: its (ID, BH, HJJE, ZDSX)."""
    order = day_steps().enter_repair_order(day, repairers=[(0, None, None)] * repairers, shot="scheme-order",
                                           inspection_fee=fee, auto_commission=True)
    day.settle()
    return day.one("SELECT ID, BH, HJJE, ZDSX FROM wxsj WHERE ID=%s" % order[0])


def step_payroll(day):
    """The month's payroll: a commission scheme written and checked in the formula editor; the base
    pay and the scheme set in the staff editor for 李师傅 and for a second repairer added there;
    orders with typed commissions, with the scheme's and one shared by the two; a reward, a penalty
    and a late clock-in; the month calculated in 员工工资结算 and paid from the cash account. Each line
    and the postings as worked by hand. A second workstation audits an order of the month after the
    calculation: the save is refused until 加入."""
    d = day_steps()
    write_commission_scheme(day)
    scheme_id = day.one("SELECT ID FROM tcgs WHERE MC='%s'" % SCHEME_NAME)[0]
    d.menu(day, "&D 基础数据", "员工信息")
    lst = day.window("员工信息")
    day.settle()
    lst.click(145, 114)  # 李师傅, the list's second row
    lst.click(68, 15)  # 修改
    w = day.window("员工编辑")
    day.settle()
    fill_staff_editor(day, w, BASE_PAY)
    lst.click(29, 15)  # 新增: the second repairer (维修员 is ticked for a new member)
    w = day.window("员工编辑")
    day.settle()
    w.type_at(427, 25, SECOND_STAFF)  # 姓名
    fill_staff_editor(day, w, SECOND_BASE_PAY)
    lst.click(278, 15)  # 关闭
    day.gone("员工信息")
    staff = day.sql("SELECT BH, MC, JBGZ, TCID, QXZID, YWY, MDID FROM ygsj WHERE BH<>'000' ORDER BY BH")
    # Both are taken on by head office, the store 员工编辑 offers a new member: the second stays its
    # own salesman when the first moves to the branch.
    head = day.one("SELECT ID FROM mdxx WHERE MC='%s'" % HEAD_STORE)[0]
    day.expect("the repairers' base pay and scheme (code, name, base, scheme, repairer, salesman, store)", staff,
               [[d.STAFF_NO, d.STAFF, "3000.0", scheme_id, "真", "真", head],
                [SECOND_STAFF_NO, SECOND_STAFF, "2000.0", scheme_id, "真", "真", head]])

    order = commission_order(day, COMMISSION, OTHER_COMMISSION)
    # The scheme by hand: past warranty, alone on the order, 20 % of 200 is 40; two on an order of
    # 300, 10 % each, 30 apiece.
    alone = scheme_order(day, 1, SCHEME_FEE)
    shared = scheme_order(day, 2, SHARED_FEE)
    commissions = day.sql("SELECT w.ID, y.BH, s.WXYTC, s.WXYQTTC FROM wxyg s JOIN ygsj y ON y.ID=s.YGID "
                          "JOIN wxsj w ON w.ID=s.DJID WHERE w.ID IN (%s, %s) ORDER BY w.ID, y.BH" % (alone[0], shared[0]))
    day.expect("the orders' charge and automatic-commission mark", [alone[2:], shared[2:]],
               [["200.0", "真"], ["300.0", "真"]])
    day.expect("the commissions from the scheme (order, code, commission, other)", commissions,
               [[alone[0], d.STAFF_NO, "40.0", ""], [shared[0], d.STAFF_NO, "30.0", ""],
                [shared[0], SECOND_STAFF_NO, "30.0", ""]])

    day_steps().menu(day, "&S 员工", "员工奖惩管理")
    for amount in (REWARD, PENALTY):
        reward_entry(day, amount)
    entries = day.sql("SELECT y.BH, j.TYPE, j.JE FROM ygjlcf j JOIN ygsj y ON y.ID=j.YGID WHERE j.TYPE='1' ORDER BY j.ID")
    day.expect("the reward and the penalty (code, type, amount)", entries,
               [["001", "1", "100.0"], ["001", "1", "-30.0"]])
    clocked, late = clock_in_late(day)

    # The month the window calculates is the program's at its opening: one of the two read around it.
    months = {datetime.date.today().strftime("%Y%m")}
    day_steps().menu(day, "&S 员工", "员工工资结算")
    p = day.window("员工工资核算")
    day.settle()
    months.add(datetime.date.today().strftime("%Y%m"))
    day_steps().choose_in_combo(day, p, (510, 504))  # 操作帐户: 现金
    day.shot("payroll")
    # Meanwhile a second workstation audits another order of the month with a commission for him:
    # the lines calculated here no longer hold, and the save says so instead of linking an order it
    # never paid.
    second = audited_at_second_workstation(day)
    p.click(686, 16)  # 保存
    box, text = day.message_text()
    day.expect("the question before the payroll is saved", text, "工资保存后相关维修工单将不能再修改[完工日期],是否继续保存？")
    day.hands.key("Return")  # 是
    box, text = day.message_text()
    day.shot("payroll-refused")
    if not text.startswith("计算后以下员工的工资数据已改变") or d.STAFF not in text:
        raise StepFailed("the save over a changed month was not refused naming %s: %r" % (d.STAFF, text))
    day.hands.key("Return")
    day.expect("the payrolls after the refused save", day.sql("SELECT ID FROM wxsj WHERE KID=39"), [])
    day.expect("the second order's payroll link after the refused save",
               day.one("SELECT ifnull(JSID,'') FROM wxsj WHERE ID=%s" % second[0]), [""])
    p.click(535, 16)  # 加入: the month worked again
    day.settle()
    day.shot("payroll-recalculated")
    p.click(686, 16)  # 保存
    box, text = day.message_text()
    day.expect("the question before the payroll is saved again", text, "工资保存后相关维修工单将不能再修改[完工日期],是否继续保存？")
    day.hands.key("Return")  # 是
    box, text = day.message_text()
    day.shot("payroll-saved")
    day.expect("the payroll's answer", text, "保存成功！")
    day.hands.key("Return")
    # Worked by hand. The administrator has no base pay and nothing else.
    # 李师傅: base pay 3000; commission 45 typed, 40 and 30 from the scheme, 30 typed at the second
    # workstation (the first day's order carries none): 145; other commission 5 + 6 = 11; reward 100;
    # the attendance deduction L of the late clock-in, counted once, with the penalty 30 under 扣除:
    # 3000 + 145 + 11 + 100 - 30 - L = 3226 - L, of which 3000 + 100 - 30 - L = 3070 - L without
    # commission.
    # 王师傅: base pay 2000 and his 30 from the shared order: 2030, of which 2000 without commission.
    li = [3000 + 145 + 11 + 100 - 30 - late, 3000 + 100 - 30 - late]
    wang = [2000 + 30, 2000]
    total, own = li[0] + wang[0], li[1] + wang[1]
    header = day.one("SELECT ID, BH, HJJE, BCJS, WXF, ZHID, JSFS FROM wxsj WHERE KID=39")
    if not header:
        raise StepFailed("no payroll document was stored")
    month = header[1] if header[1] in months else min(months)
    day.expect("the payroll document", header[1:], [month, "%.1f" % total, "%.1f" % total, "%.1f" % own, "2", "WGRQ"])
    lines = day.sql("SELECT y.BH, g.JBGZ, g.TC, g.QTTC, g.KQKK, g.GZBZ, g.JL, g.KC, g.HJ, g.WTCHJ FROM gzmx g "
                    "JOIN ygsj y ON y.ID=g.YGID WHERE g.DJID=%s ORDER BY y.BH" % header[0])
    day.expect("the payroll lines (code, base, commission, other, attendance, allowance, reward, deduction, total, "
               "without commission)", lines,
               [["000", "0.0", "0.0", "0.0", "0.0", "", "", "", "0.0", "0.0"],
                ["001", "3000.0", "145.0", "11.0", "%.1f" % late, "", "100.0", "%.1f" % (30 + late), "%.1f" % li[0],
                 "%.1f" % li[1]],
                ["002", "2000.0", "30.0", "0.0", "0.0", "", "", "", "%.1f" % wang[0], "%.1f" % wang[1]]])
    postings = day.sql("SELECT ZHID, JE FROM djfygl WHERE DJID=%s ORDER BY ID" % header[0])
    day.expect("the payroll's postings (cash out, wages payable in)", postings,
               [["2", "%.1f" % -total], ["257", "%.1f" % total]])
    cash = day.sql("SELECT ZHID, JE, TYPE FROM sfkmx WHERE DJID=%s" % header[0])
    day.expect("the payroll's cash line", cash, [["2", "%.1f" % -total, "出"]])
    settled = sorted([day.order_id, order[0], alone[0], shared[0], second[0]], key=int)
    day.expect("the orders the payroll settles", day.sql("SELECT ID FROM wxsj WHERE KID=1 AND JSID='%s' ORDER BY ID"
                                                         % header[0]), [[i] for i in settled])
    day.payroll_total = float(total)

    # 员工工资统计 lists the saved month as stored: its detail printed to PDF.
    day_steps().menu(day, "&S 员工", "员工工资统计")
    day.main.click(440, 223)  # 搜索单据: the month shown, all members, the detail
    day.settle()
    day.shot("payroll-query")
    day.main.click(603, 223)  # 打印
    text = day_steps().print_to_pdf(day, "the payroll query", "%.2f" % li[0], "payroll.pdf")
    queried = [line.split()[1:] for line in text.splitlines() if line.split()[:1] == [month]]
    day.expect("the payroll query as printed (code, name, base, commission, other, attendance, allowance, reward, "
               "deduction, total, without commission)", queried,
               [["000", "系统管理员", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00"],
                ["001", d.STAFF, "3000.00", "145.00", "11.00", "%.2f" % late, "0.00", "100.00", "%.2f" % (30 + late),
                 "%.2f" % li[0], "%.2f" % li[1]],
                ["002", SECOND_STAFF, "2000.00", "30.00", "0.00", "0.00", "0.00", "0.00", "0.00", "%.2f" % wang[0],
                 "%.2f" % wang[1]]])
    day.note("payroll: tcgs %s %s %s, TCID of 001 and %s; order %s with 李师傅's commission 45 and other 5 typed; "
             "orders %s (HJJE %s) and %s (HJJE %s, shared) with wxyg from the scheme %s; ygjlcf %s; late clock-in "
             "kqdk %s at %s, deduction %s; order %s audited at a second workstation with commission %s and other %s "
             "after the month was calculated: the save refused naming %s, nothing written; after 加入 wxsj %s KID 39 "
             "HJJE %s BCJS %s WXF %s ZHID %s JSFS %s; gzmx %s; djfygl %s; sfkmx %s; orders %s linked"
             % (scheme_id, SCHEME_NAME, SCHEME_FORMULA, SECOND_STAFF_NO, order[1], alone[1], alone[2], shared[1],
                shared[2], commissions, entries, clocked[0], clocked[4], late, second[1], BRANCH_COMMISSION,
                BRANCH_OTHER_COMMISSION, d.STAFF, header[1], *header[2:], lines, postings, cash, settled))


def statement_figures(day, today):
    """The month's business statement worked from the stored documents with sqlite3: income and
    expense as the shop counts them, by the date each document was taken, for today's month."""
    start = today.strftime("%Y-%m-01")
    end = today.replace(day=calendar.monthrange(today.year, today.month)[1]).strftime("%Y-%m-%d 23:59")
    within = "w.RQ>='%s' AND w.RQ<='%s'" % (start, end)

    def total(query):
        return abs(float(day.one(query)[0]))
    by_kind = {k: total("SELECT total(HJJE) FROM wxsj w WHERE KID='%s' AND %s" % (k, within))
               for k in ("1", "3", "34", "7", "21", "39")}
    cost_of = {k: total("SELECT total(m.CBDJ*m.SL) FROM wxmx m JOIN wxsj w ON m.DJID=w.ID||'' WHERE w.KID='%s' AND %s"
                        % (k, within)) for k in ("1", "3", "34")}
    # Sales returns count against the sales and their cost.
    by_kind["3"] -= by_kind["34"]
    cost_of["3"] -= cost_of["34"]
    other = total("SELECT total(QTF) FROM wxsj w WHERE KID='1' AND %s" % within)
    penalty = {k: total("SELECT total(CHHJ) FROM ts w WHERE KID='%s' AND %s" % (k, within)) for k in ("35", "36")}
    f = {"安装维修收入": by_kind["1"], "销售收入": by_kind["3"], "投诉员工罚款": penalty["35"],
         "多次维修员工罚款": penalty["36"], "日常收入": by_kind["7"], "维修配件成本": cost_of["1"], "维修其它支出": other,
         "销售配件成本": cost_of["3"], "员工工资支出": by_kind["39"] + penalty["35"] + penalty["36"], "日常支出": by_kind["21"]}
    f["收入类"] = sum(f[k] for k in ("安装维修收入", "销售收入", "投诉员工罚款", "多次维修员工罚款", "日常收入"))
    f["支出类"] = sum(f[k] for k in ("维修配件成本", "维修其它支出", "销售配件成本", "员工工资支出", "日常支出"))
    f["利润"] = f["收入类"] - f["支出类"]
    return {k: "%.2f" % v for k, v in f.items()}


def step_reports(day):
    """经营情况报表 for the month, printed to PDF: every figure read back with pdftotext equals the
    sum worked from the documents with sqlite3, and the day's own figures as worked by hand."""
    m = day.main
    shown, today = books.statement_of_the_month(day)
    want = statement_figures(day, today)
    day.expect("the month's business statement as printed", shown, want)
    # The day's own figures: the repair order's 300 and the charges 200 and 300 of the orders paid by
    # the commission scheme, the first order's two parts at 80, the payroll's wages.
    wages = "%.2f" % getattr(day, "payroll_total", float(want["员工工资支出"]))
    if not books.taken_before_the_month(day, today):
        day.expect("the statement's figures worked by hand", [want["安装维修收入"], want["维修配件成本"], want["员工工资支出"]],
                   ["800.00", "160.00", wages])
    else:
        day.note("reports: documents taken before midnight lie outside the month of %s" % today)
    day.note("reports: 经营情况报表 of the month printed to PDF equals the sums from the documents: %s"
             % ", ".join("%s %s" % kv for kv in shown.items()))

    # 分类统计分析 by brand over its default range (orders taken today): each order's material is
    # its typed fee or else its parts' cost, the profit the charges less material and other costs.
    # Its range is the program's today when the page opens: read around the opening, again if a day
    # ended meanwhile.
    today = None
    while today != datetime.date.today():
        today = datetime.date.today()
        day_steps().menu(day, "&T 统计查询", "维修统计分析", "分类统计分析")
        m.click(787, 208)  # 统计, grouped 按品牌
        day.settle()
    day.shot("brand-statistics")
    m.click(916, 208)  # 打印
    text = day_steps().print_to_pdf(day, "the repair statistics by brand", "去提成利润", "brands.pdf")
    printed = []
    for line in text.splitlines():
        cells = line.split()
        if len(cells) >= 10 and cells[0].isdigit():
            brand = cells[1] if len(cells) == 11 else ""
            printed.append([brand, cells[-9]] + ["%.2f" % float(c) for c in cells[-8:]])
    printed_brands = printed
    today = today.isoformat()
    groups = {}
    for oid, brand, cjhj, yhhj, hjje, clf, qtf in day.sql(
            "SELECT ID, ifnull(DQPP,''), total(CJHJ), total(YHHJ), total(HJJE), ifnull(CLF,''), total(QTF) FROM wxsj "
            "WHERE KID='1' AND RQ>='%s' AND RQ<='%s 23:59' AND EXISTS (SELECT 1 FROM wxyg WHERE wxyg.DJID=wxsj.ID||'') "
            "GROUP BY ID" % (today, today)):
        cost = day.one("SELECT total(CBDJ*SL) FROM wxmx WHERE DJID='%s'" % oid)[0]
        material = float(clf) if clf and float(clf) != 0 else abs(float(cost))
        paid = float(day.one("SELECT total(WXYTC)+total(WXYQTTC) FROM wxyg WHERE DJID='%s'" % oid)[0])
        g = groups.setdefault(brand, [0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0])
        for i, v in enumerate((1, float(cjhj), float(yhhj), float(hjje), material, float(qtf), paid)):
            g[i] += v
    want = []
    for brand in sorted(groups, reverse=True):
        n, cjhj, yhhj, hjje, material, other, paid = groups[brand]
        profit = hjje - material - other
        want.append([brand, str(n)] + ["%.2f" % v for v in (cjhj, yhhj, hjje, material, other, paid, profit,
                                                             profit - paid)])
    day.expect("the repair statistics by brand as printed (brand, orders, in warranty, out of it, charges, material, "
               "other, commission, profit, less commission)", printed_brands, want)
    # By hand: the month's five orders, no brand typed: 300, 200 and 300 charged to the customer, 2
    # parts at 80, commission 45 + 5, 40, 30 + 30 and 30 + 6: profit 800 - 160, less 186 commission.
    # A day begun before midnight took some of them yesterday, outside the range: the sums above hold.
    earlier = day.one("SELECT count(*) FROM wxsj WHERE KID='1' AND RQ<'%s' AND EXISTS (SELECT 1 FROM wxyg "
                      "WHERE wxyg.DJID=wxsj.ID||'')" % today)[0]
    if earlier == "0":
        day.expect("the brand statistics worked by hand", printed_brands,
                   [["", "5", "0.00", "800.00", "800.00", "160.00", "0.00", "186.00", "640.00", "454.00"]])
    else:
        day.note("reports: %s orders taken before midnight lie outside 分类统计分析's range of %s" % (earlier, today))
    day.note("reports: 分类统计分析 by brand printed to PDF equals the orders' sums: %s" % printed_brands)

    # 收付帐明细报表 over its default range (the month up to today): every cash line of the day.
    day_steps().menu(day, "&T 统计查询", "财务统计", "收付帐明细报表")
    m.click(751, 207)  # 统计
    day.settle()
    day.shot("cash-flow-detail")
    m.click(863, 207)  # 打印
    text = day_steps().print_to_pdf(day, "the cash-flow detail", "合计", "cashflow.pdf")
    rows, printed_total = [], None
    for line in text.splitlines():
        cells = line.split()
        if len(cells) >= 5 and cells[0].isdigit():
            rows.append([cells[2], "%.2f" % float(cells[-2]), cells[-1]])
        elif cells[:1] == ["合计"]:
            printed_total = cells[-1]
    since = (datetime.date.today() - datetime.timedelta(days=31)).isoformat()
    stored = [[bh, "%.2f" % float(je), account] for bh, je, account in day.sql(
        "SELECT w.BH, s.JE, k.MC FROM sfkmx s JOIN wxsj w ON w.ID=s.DJID JOIN kjkm k ON k.ID=s.ZHID "
        "WHERE s.RQ>='%s' ORDER BY s.RQ, s.ID" % since)]
    day.expect("the cash-flow detail as printed (number, amount, account)", rows, stored)
    day.expect("the cash-flow detail's total", printed_total, "%.2f" % sum(float(r[1]) for r in stored))
    day.note("reports: 收付帐明细报表 printed to PDF lists the cash lines of sfkmx: %s, total %s" % (rows, printed_total))


def openpyxl_python():
    """A python that has openpyxl: this one, or the system's (a python of its own on the PATH may
    lack the system's packages)."""
    try:
        import openpyxl  # noqa: F401
        return sys.executable
    except ImportError:
        return "/usr/bin/python3"


def make_sheet(path, sheet, rows):
    """An xlsx of one sheet, written by openpyxl as an office program's user would save it."""
    script = ("import json, sys, openpyxl\n"
              "wb = openpyxl.Workbook(); ws = wb.active; ws.title = %r\n"
              "for row in json.load(sys.stdin): ws.append(row)\n"
              "wb.save(%r)\n" % (sheet, path))
    r = subprocess.run([openpyxl_python(), "-c", script], input=json.dumps(rows).encode(), capture_output=True,
                       timeout=60)
    if r.returncode != 0:
        raise StepFailed("the xlsx was not written by openpyxl: " + r.stderr.decode(errors="replace").strip())
    return path


IMPORT_HEADER = ["货品物料名称", "型号", "进货价", "最小库存"]
# Row 3 of the sheet (the header is row 1) has a price in words.
IMPORT_ROWS = [["冷凝器", "LN-1", 45.5, 3], ["膨胀阀", "PZ-2", "十五元", 2], ["毛细管", "MX-3", 6.8, 10]]
IMPORT_REFUSAL = "导入文件中有1处错误，没有导入任何数据，请改正后再导入：\n第3行 C列(进货价)：“十五元”不是数字"


def step_import(day):
    """数据导入(EXCEL) of goods from an xlsx: a sheet with a price in words is refused naming its row
    and column, with nothing written; the same file mended goes in, its rows under the chosen
    category."""
    path = os.path.join(day.tmp, "goods.xlsx")
    make_sheet(path, "goods", [IMPORT_HEADER] + IMPORT_ROWS)
    category = day.one("SELECT LBBM FROM pjsj WHERE ID=1")[0]
    last = day.one("SELECT max(ID) FROM pjsj")[0]
    day.main.click(38, 11)  # the menu bar's 系统管理
    day.settle()
    day.hands.key("Down", "Down", "Down", "Return")  # 数据导入(EXCEL)
    w = day.window("导入操作向导")
    day.settle()
    w.type_at(292, 63, path)  # 文件名
    w.click(99, 140)  # 货品物料
    day.settle()
    w.click(560, 414)  # 下一步: the sheet's columns are read
    day.settle()
    w.click(68, 363)  # 同名自动对应
    day.message("the pairing question")  # 是: the pairs set so far go
    day.settle()
    day_steps().choose_in_combo(day, w, (500, 108), 2)  # 配件类别: 货品, kind 2
    w.click(458, 201)  # the category of the day's part, under 所有配件
    day.settle()
    day.shot("import-paired")
    before = day.snapshot()
    w.click(560, 414)  # 导入
    box, text = day.message_text()
    day.shot("import-refused")
    day.hands.key("Return")
    day.gone("(信息|提示|询问|警告|错误)")
    day.expect("the refusal of the bad sheet", text, IMPORT_REFUSAL)
    if day.snapshot() != before:
        raise StepFailed("the refused sheet wrote to the database")
    # The operator mends the price in the same file and imports again from where he stands.
    rows = [list(r) for r in IMPORT_ROWS]
    rows[1][2] = 15
    make_sheet(path, "goods", [IMPORT_HEADER] + rows)
    w.click(560, 414)  # 导入
    box, text = day.message_text()
    day.shot("import-done")
    day.hands.key("Return")
    day.expect("the message after the import", text, "导入完成")
    day.gone("导入操作向导")
    stored = day.sql("SELECT MC, XH, LBBM, JHJ, ZXKC, PJFL FROM pjsj WHERE ID>%s ORDER BY ID" % last)
    day.expect("the imported goods", stored, [["冷凝器", "LN-1", category, "45.5", "3.0", "2"],
                                              ["膨胀阀", "PZ-2", category, "15.0", "2.0", "2"],
                                              ["毛细管", "MX-3", category, "6.8", "10.0", "2"]])
    day.note("import: the sheet with 十五元 in C3 refused (%s), no table changed; mended, pjsj %s"
             % (IMPORT_REFUSAL.replace("\n", " "), "; ".join("|".join(r) for r in stored)))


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


def step_sms(day):
    """SMS over a modem: the port chosen in the modem settings window, an SMS in Chinese sent from
    it and decoded here from the PDU the modem took, and a customer's reply that the modem holds
    stored and listed in the SMS centre's inbox."""
    modem = GsmModem()
    link = modem_device_link(modem)
    try:
        day.main.click(917, 38)  # 辅助功能
        day.settle()
        entries = ["来电显示", "来电管理", "短信收发", "短信管理", "短信设备"]
        day.hands.key(*(["Down"] * (entries.index("短信设备") + 1)), "Return")
        w = day.window(" 短信")
        day.settle()
        w.click(55, 21)  # the port list, open: the device is found by typing its name
        day.settle()
        day.hands.type(os.path.basename(link))
        day.hands.key("Return")
        day.settle()
        day.shot("modem-port")
        w.click(485, 20)  # 打开串口: the chosen device becomes the first port
        day.settle()
        modem.receive(SMS_FROM, SMS_REPLY)
        w.click(635, 20)  # 启用iniocx: the modem search finds it there and starts listing
        wait_for("the modem's messages listed by the program", lambda: modem.commands("AT+CMGL="), 30)
        w.type_at(126, 175, SMS_TO, clear=True)  # 号码
        w.type_at(386, 175, SMS_TEXT, clear=True)  # 内容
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
        day.main.click(917, 38)
        day.settle()
        day.hands.key(*(["Down"] * (entries.index("短信管理") + 1)), "Return")
        day.settle()  # 短信中心, a page of the main window
        day.main.click(64, 188)  # 收信箱
        day.settle()
        time.sleep(0.3)
        day.settle()
        day.shot("sms-inbox")
        if day.hands.dark_pixels(day.main.wid, 240, 215, 800, 16) < 40:
            raise StepFailed("the SMS centre's inbox lists no message")
        if day.hands.dark_pixels(day.main.wid, 240, 234, 800, 16) > 40:
            raise StepFailed("the SMS centre's inbox lists more than the one message received")
        day.main.click(173, 146)  # the page's close box
        day.settle()
        day.note("sms: port %s chosen (sys.ini [串口] com1); submitted PDU to %s, UCS2 %r, %d octets (AT+CMGS=%d); "
                 "received from %s kept in dxsj (SF 1) before AT+CMGD" % (link, number, text, tpdu_length, length,
                                                                         SMS_FROM))
    finally:
        modem.close()
        if os.path.lexists(link):
            os.remove(link)


SMS_TEMPLATE = "催款通知"
SMS_ENTRIES = ["来电显示", "来电管理", "短信收发", "短信管理", "短信设备"]  # the menu of 辅助功能


def step_sms_template(day):
    """短信收发's template page: a template that another program deletes while it is listed. Its
    delete is told with the template's name, leaves the list, and writes nothing; a template saved
    meanwhile by the other program is left alone."""
    day.sql("INSERT INTO jcxx (MC, BZ, LBBM) VALUES ('%s', '请尽快付款', '3060')" % SMS_TEMPLATE)
    day.main.click(917, 38)  # 辅助功能
    day.settle()
    day.hands.key(*(["Down"] * (SMS_ENTRIES.index("短信收发") + 1)), "Return")
    w = day.window("短信收发")
    day.settle()
    w.click(570, 320)  # 短信模板设置
    day.settle()
    day.shot("sms-templates")
    if day.hands.dark_pixels(w.wid, 4, 100, 300, 16) < 20:
        raise StepFailed("the template page lists no second template")
    # Another program deletes the template while it is listed.
    day.sql("DELETE FROM jcxx WHERE MC = '%s' AND LBBM = '3060'" % SMS_TEMPLATE)
    w.click(27, 108)  # the template's row
    day.settle()
    w.click(27, 108, button=3)  # its menu: 删除
    day.settle()
    day.hands.key("Down", "Return")
    day.window("(信息|提示|询问|警告|错误)")
    day.settle()
    day.hands.key("Return")  # 是: 确定要删除选择的模板【…】吗？
    day.settle()
    _, text = day.message_text()
    day.shot("sms-template-gone")
    day.expect("the delete of a template deleted elsewhere", text.replace("\n", ""),
               "短信模板【%s】已被其他工作站删除，本次没有写入任何数据。" % SMS_TEMPLATE)
    day.hands.key("Return")
    day.settle()
    day.shot("sms-templates-after")
    if day.hands.dark_pixels(w.wid, 4, 100, 300, 16) > 20:
        raise StepFailed("the template deleted elsewhere stays listed")
    day.expect("the templates stored", day.sql("SELECT MC FROM jcxx WHERE LBBM = '3060'"), [["取机通知"]])
    w.close()
    day.note("sms templates: %s deleted by another program while listed; 删除 told %r and left the list" %
             (SMS_TEMPLATE, text))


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


PERMISSIONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src", "admin", "permissions.cpp")


def rights_tree(day):
    """The top rows of the rights window's tree, each with the captions of the rows right under it, in
    the order the program builds them: the fixed rows from its own table, the warehouses and the
    document kinds from the database."""
    with open(PERMISSIONS, encoding="utf-8") as f:
        text = f.read()
    fixed = text[text.index("fixedRootsBeforeScope()"):text.index("otherRightsRoot()")]
    roots = [(caption, [c for c, under in re.findall(r'\{\d+, "([^"]+)", (\d+)\}', body) if under == "0"])
             for caption, body in re.findall(r'\{\d+, "([^"]+)",\s*\{(\{.*?\})\}\}', fixed, re.S)]
    if not roots:
        raise StepFailed("the rights tree's rows are not found in " + PERMISSIONS)
    warehouses = [r[0] for r in day.sql("SELECT MC FROM kfsj ORDER BY ID")]
    kinds = [r[0] for r in day.sql("SELECT MC FROM klb WHERE XT='1' AND SHWL LIKE '%{启用单据:真}%' ORDER BY PX")]
    return roots + [("仓库权限", warehouses), ("帐户权限", []), ("单据操作权限", kinds), ("配件分类", []), ("其它权限", [])]


def tick_rights(day, rights, wanted):
    """Ticks rows of the rights tree (each with everything under it) by keys, as an operator who
    knows the tree walks it: for each (top row, row under it or None) the top row opened, the row
    ticked with Space, the top row closed again. The tree shows its top rows closed."""
    tree = rights_tree(day)
    names = [r[0] for r in tree]
    # One click for the whole walk: a second one on the same row would be taken as a double-click,
    # which opens the row.
    rights.click(340, 75)  # the first top row's caption: the tree has the keys
    day.settle()
    for root, row in wanted:
        if root not in names:
            raise StepFailed("no top row %s in the rights tree" % root)
        under = tree[names.index(root)][1]
        if row is not None and row not in under:
            raise StepFailed("no row %s under %s in the rights tree" % (row, root))
        keys = ["Home"] + ["Down"] * names.index(root)
        if row is not None:
            keys += ["Right"] + ["Down"] * (under.index(row) + 1)
        keys.append("space")
        if row is not None:
            keys.append("Left")  # back to the top row
        keys.append("Left")  # closed
        day.hands.key(*keys)
        day.settle()


def list_row_shown(day, row):
    """Whether a row of the repair list's grid shows text (its 维修单号 to 电话1 part)."""
    return day.hands.dark_pixels(day.main.wid, 60, 404 + day_steps().ROW_PITCH * row, 900, 18) > 40


def repair_list(day, phone=""):
    """The repair list (维修检测) searched, by 电话1 when a phone is given; whether each of its first
    rows shows an order, one row more than the orders expected at most being of interest."""
    d = day_steps()
    d.menu(day, "&I 维修安装", "维修检测")
    day.settle()
    day.main.type_at(1000, 277, "", clear=True)  # 客户名称, left from an earlier search
    day.main.type_at(1238, 277, phone, clear=True)  # 电话1
    day.main.click(845, 236)  # 搜索
    day.settle()
    time.sleep(0.5)
    day.settle()
    if not list_row_shown(day, -1):
        raise StepFailed("the repair list's grid is not shown")
    return [list_row_shown(day, r) for r in range(8)]


def expect_list(day, what, shown, rows):
    """The list shows exactly rows orders, from its first row on."""
    if shown[:rows + 1] != [True] * rows + [False]:
        raise StepFailed("%s: expected %d order(s) listed, the grid shows rows %s" % (what, rows, shown))


# What the administrator gives the branch operator in 权限设置: the repair work and the repair
# order's document rights; the count of head office's warehouse and its adjustment document; never
# 查看所有数据.
BRANCH_RIGHTS = [("维修业务", None), ("单据操作权限", "维修单"), ("统计查询", "盘点"), ("仓库权限", "总仓库"),
                 ("单据操作权限", "盘点调整单")]


def step_two_workstations(day):
    """Two stores on one database and a branch operator without the right to see every store,
    working at a second workstation: the order he enters is his store's, and his repair list holds
    his store's orders only, while head office's lists them all."""
    d = day_steps()
    # Head office ships with the database; the administrator makes the branch and moves 李师傅 to it.
    d.menu(day, "&D 基础数据", "门店信息")
    stores = day.window("门店")
    day.settle()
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
    # His rights, given in 权限设置 from the staff list.
    staff.click(150, 114)
    staff.click(238, 15)  # 权限
    rights = day.window("权限设置")
    day.settle()
    day.shot("rights-before")
    tick_rights(day, rights, BRANCH_RIGHTS)
    day.shot("rights")
    rights.click(220, 20)  # 保存数据
    day.message("rights saved")
    rights.click(306, 20)  # 关闭
    day.gone("权限设置")
    staff.click(284, 15)  # 关闭
    day.gone("员工信息")
    granted = day.one("SELECT QX FROM ygsj WHERE BH='%s'" % d.STAFF_NO)[0]
    # 维修检测 and 接机登记 with 维修业务; 新增 and 审核 with each document kind; 盘点 alone of 统计查询;
    # 总仓库 alone of the warehouses; no other store's data.
    for code, held in (("2111", 1), ("2109", 1), ("9131", 1), ("913101", 1), ("913104", 1), ("4181", 1),
                       ("9111", 1), ("9136", 1), ("913601", 1), ("90012", 0), ("1121", 0), ("9132", 0),
                       ("4121", 0), ("9112", 0)):
        if "#%s=%d#" % (code, held) not in granted:
            raise StepFailed("the branch operator's right %s is not %s: %s" % (code, "given" if held else "withheld",
                                                                              granted))
    orders = day.sql("SELECT ID FROM wxsj WHERE KID=1 AND (ZH IS NULL OR ZH<>'1')")

    # The second workstation: the branch operator enters an order, then looks at his repair list.
    ws = Workstation(day)
    try:
        w2 = ws.day
        w2.start()
        w2.relogin(d.STAFF_NO, d.STAFF_PASSWORD)
        w2.shot("main")
        order = d.enter_repair_order(w2, (BRANCH_OWN_CUSTOMER, BRANCH_OWN_PHONE), finished_today=False,
                                     shot="branch-order")
        w2.shot("branch-order-saved")
        browse_within_store(w2)
        day.expect("the branch order (store, customer, phone)",
                   day.one("SELECT MDID, KHXM, GDDH FROM wxsj WHERE ID=%s" % order[0]),
                   [branch_id, BRANCH_OWN_CUSTOMER, BRANCH_OWN_PHONE])
        day.expect("the orders of the branch", day.sql("SELECT ID FROM wxsj WHERE KID=1 AND MDID='%s'" % branch_id),
                   [[order[0]]])
        expect_list(w2, "the branch operator's repair list", repair_list(w2), 1)
        w2.shot("list")
        expect_list(w2, "the branch operator's repair list searched by his customer's phone",
                    repair_list(w2, BRANCH_OWN_PHONE), 1)
        expect_list(w2, "the branch operator's repair list searched by a head office customer's phone",
                    repair_list(w2, d.CUSTOMER_PHONE), 0)
        w2.shot("list-head-office-phone")
        # Head office's list, with the right to see every store, shows its orders and the branch's.
        expect_list(day, "head office's repair list", repair_list(day), len(orders) + 1)
        day.shot("list")
        expect_list(day, "head office's repair list searched by its customer's phone",
                    repair_list(day, d.CUSTOMER_PHONE), 1)
        day.note("two workstations: stores %s; 李师傅 (001) in store %s given %s and not 90012; "
                 "his order wxsj %s stored with MDID %s; his repair list on the second workstation shows it alone "
                 "(none by head office's phone) while head office's shows its %d order(s) and his"
                 % (", ".join("|".join(r) for r in rows), branch_id,
                    ", ".join(root if row is None else root + ">" + row for root, row in BRANCH_RIGHTS),
                    order[1], branch_id, len(orders)))
    except StepFailed:
        ws.day.shot("FAILED")
        raise
    finally:
        ws.close()


def browse_within_store(day):
    """上一单 and 下一单 on the branch operator's newest order: his store holds no other order, so
    each tells him so instead of showing one of head office's."""
    for what, x, said in (("上一单", 91, "已是第一条数据了！"), ("下一单", 131, "已是最后一条数据了！")):
        day.main.click(x, 179)
        box, text = day.message_text()
        day.shot("branch-" + ("pre" if x == 91 else "next"))
        day.hands.key("Return")
        day.settle()
        if said not in text:
            raise StepFailed("%s on the branch operator's order: expected %s, the box says %r" % (what, said, text))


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


def refusal(day, fault, *names):
    """The message box that refuses what was just done, its text naming each of names; the fault
    named when none comes."""
    try:
        day.window("(信息|提示|询问|警告|错误)", 10)
    except StepFailed:
        raise StepFailed(fault)
    box, text = day.message_text()
    missing = [n for n in names if n not in text]
    if missing:
        raise StepFailed("%s: the refusal %r does not name %s" % (fault, text, ", ".join(missing)))
    return box


def step_count_on_two(day):
    """One count of 总仓库 carried on at two workstations, the branch operator at the second: the
    part he counts carries his store; counted again at head office it still gives one counted line;
    both generate the adjustment, head office saves it and the branch's save is refused. 总仓库 is
    head office's: for this count the branch operator holds the right to every store's rows (90012),
    without which his count offers his own store's warehouses alone; it is taken back after."""
    d = day_steps()
    adjustments = day.sql("SELECT ID FROM wxsj WHERE KID=6")
    book = day.one("SELECT Qty FROM pjkc WHERE KFID=1 AND PJID=1")[0]
    branch_store = day.one("SELECT MDID FROM ygsj WHERE BH='%s'" % d.STAFF_NO)[0]
    part = day.one("SELECT BH FROM pjsj WHERE ID=1")[0]
    rights = day.one("SELECT QX FROM ygsj WHERE BH='%s'" % d.STAFF_NO)[0]
    day.sql("UPDATE ygsj SET QX='%s' WHERE BH='%s'" % (rights.replace("#90012=0#", "#90012=1#"), d.STAFF_NO))
    ws = Workstation(day)
    try:
        w2 = ws.day
        w2.start()
        w2.relogin(d.STAFF_NO, d.STAFF_PASSWORD)
        s1 = open_count(day, "ws1-", True)
        s2 = open_count(w2, "", False)
        count_part(w2, s2, "")
        counted = wait_for("the counted line", lambda: day.sql(
            "SELECT KFID, PJID, DJ, SL, JE, MDID FROM kctzmx WHERE ZDYGID='0'"), 10)
        count_part(day, s1, "ws1-")
        refusal(day, "head office's count of the part counted at the branch's workstation is not refused",
                "其他工作站", part)
        day.shot("ws1-counted-elsewhere")
        day.hands.key("Return")
        day.expect("the counted lines after counting on both", day.sql(
            "SELECT KFID, PJID, DJ, SL, JE, MDID FROM kctzmx WHERE ZDYGID='0'"), counted)
        difference = float(COUNTED_ON_BOTH) - float(book)
        day.expect("the counted line (warehouse, part, book, counted, difference, store)", counted,
                   [["1", "1", book, "%.1f" % float(COUNTED_ON_BOTH), "%.1f" % difference, branch_store]])
        a1 = open_adjustment(day, s1)
        a2 = open_adjustment(w2, s2)
        day.shot("ws1-adjustment")
        w2.shot("adjustment")
        a1.click(246, 21)  # 保存
        made = wait_for("the saved adjustment", lambda: day.sql(
            "SELECT ID, BH FROM wxsj WHERE KID=6 AND ID NOT IN (%s)" % ",".join(["0"] + [r[0] for r in adjustments])), 15)
        a2.click(246, 21)  # 保存 on the second workstation
        refusal(w2, "the second save of an adjustment from the same counted line is not refused", made[0][1],
                "不能重复生成")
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
        day.note("count on two workstations: one open kctzmx line (warehouse 1 part 1 book %s counted %s difference %s, "
                 "store %s) counted by the branch operator, head office's count of it refused; one adjustment wxsj %s "
                 "KID 6 of %s, the branch's save refused; pjkc qty %s"
                 % (book, COUNTED_ON_BOTH, difference, branch_store, made[0][1], difference, stock[0][1]))
    except StepFailed:
        ws.day.shot("FAILED")
        raise
    finally:
        ws.close()
        day.sql("UPDATE ygsj SET QX='%s' WHERE BH='%s'" % (rights, d.STAFF_NO))


BRANCH_COMMISSION, BRANCH_OTHER_COMMISSION = "30", "6"


def audited_at_second_workstation(day):
    """A repair order with 李师傅's commission, saved and audited by the administrator at a second
    workstation on the same database."""
    ws = Workstation(day)
    try:
        w2 = ws.day
        w2.start()
        w2.relogin()
        return commission_order(w2, BRANCH_COMMISSION, BRANCH_OTHER_COMMISSION, (BRANCH_CUSTOMER, BRANCH_PHONE),
                                audit=True)
    except StepFailed:
        w2.shot("FAILED")
        raise
    finally:
        ws.close()


MONTH_STEPS = [
    ("admin_again", step_admin_again),
    ("payroll", step_payroll),
    ("reports", step_reports),
    ("two_workstations", step_two_workstations),
    ("count_on_two", step_count_on_two),
    ("modal_clicks", lambda day: step_modal_clicks(day)),  # defined at the end of this file
    ("sms", step_sms),
    ("sms_template", step_sms_template),
    ("import", step_import),
    ("upgrade", step_upgrade),
    ("rebuild", step_rebuild),
]


# The question's buttons in the message box: three of "内容已改变，是否保存?", two of
# "信息已改变，是否继续退出？".
SAVE_QUESTION = {"是": (222, 118), "否": (320, 118), "取消": (418, 118)}
LEAVE_QUESTION = {"是": (320, 118), "否": (418, 118)}


def strip_menu_pops_up(day, top, after):
    """One click on the strip's area for the top menu, where menu() clicks it: the menu pops up at
    once, however the window before it was closed."""
    # The main window has the input back before the operator clicks: a click that only activated it
    # lost the menu it opened.
    focus = lambda: int(day.hands.run("getwindowfocus", check=False).strip() or 0)
    try:
        wait_for("the main window's input", lambda: focus() == day.main.wid, 2)
    except StepFailed:
        day.shot("input-lost")
        raise StepFailed("after %s the input went to window %s, not the main window %s" % (after, focus(), day.main.wid))
    before = set(day.hands.windows("^$"))
    day.main.click(day_steps().STRIP_TABS[top], 38)
    try:
        wait_for("the menu", lambda: [p for p in day.hands.windows("^$") if p not in before], 3)
    except StepFailed:
        day.shot("menu-lost")
        raise StepFailed("one click on %s after %s did not pop up its menu" % (top.split()[-1], after))
    day.hands.key("Escape")
    day.settle()


def answer(day, question, button, by_key=False):
    box = day.window("(信息|提示|询问|警告|错误)")
    day.settle()
    if by_key:
        day.hands.key("Return")
    else:
        box.click(*question[button])


def step_modal_clicks(day):
    """Documents closed through their question (close box, Escape, the toolbar's 关闭; answered by a
    click or by Return; a picker closed by a double-click before): the first click on the strip
    afterwards pops up its menu, and nothing the questions discarded was stored."""
    d = day_steps()
    stored = day.one("SELECT count(*) FROM wxsj")

    def receipt(how, answers, pick=False):
        d.menu(day, "&B 财务管理", "应收款单")
        w = day.window("应收款单")
        day.settle()
        if pick:
            w.click(734, 50)  # the customer picker
            day.window("请选择.*")
            day.settle()
            day.window("请选择.*").click(160, 123, double=True)
            day.gone("请选择.*")
        w.type_at(154, 110, "12")  # 收款金额
        for button in answers:
            how(w)
            answer(day, SAVE_QUESTION, button)
        day.gone("应收款单")

    def purchase(how, by_key):
        d.menu(day, "&C 备件业务", "进货单")
        w = day.window("进货单")
        day.settle()
        w.type_at(319, 100, "12")  # 电话1
        how(w)
        answer(day, LEAVE_QUESTION, "是", by_key)
        day.gone("进货单")

    close_box = lambda w: day.hands.close_box(w.wid)
    escape = lambda w: day.hands.key("Escape")
    cases = [
        ("应收款单 closed by its close box, 否", lambda: receipt(close_box, ["否"])),
        ("应收款单 by the toolbar's 关闭 after a picker's double-click, 取消 then 否",
         lambda: receipt(lambda w: w.click(196, 16), ["取消", "否"], pick=True)),
        ("进货单 closed by Escape, 是", lambda: purchase(escape, False)),
        ("进货单 closed by its close box, 是 by Return", lambda: purchase(close_box, True)),
    ]
    for what, close in cases:
        close()
        strip_menu_pops_up(day, "&B 财务管理", what)
    day.expect("the documents after closing without saving", day.one("SELECT count(*) FROM wxsj"), stored)
    day.note("modal clicks: %d documents closed through their question, each followed by one click on the strip "
             "that popped up its menu; wxsj count stays %s" % (len(cases), stored[0]))
