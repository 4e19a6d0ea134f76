-- Tables of kv_data.wdb, columns in their stored order.
--
-- Types come from the upgrade program's vocabulary: INTEGER PRIMARY KEY, INTEGER, DOUBLE, CHAR(n), TEXT.
-- Every value is written as a quoted text literal, so affinity alone decides how it compares and reads back:
--   DOUBLE   money, quantities, prices: sums and comparisons with '0' must be numeric (a whole amount reads "100.0");
--   INTEGER  running numbers, positions, counters, colours: MAX(NO), order by PX, NO=NO+1;
--   CHAR(n)  references, flags, codes, dates, names: compared as exact text ('019' stays '019', '' never > '0');
--   TEXT     remarks, JSON and layout texts, blank-separated lists, tree paths ('7.10' must not become 7.1).
-- The key is INTEGER PRIMARY KEY without AUTOINCREMENT; a deleted row's ID is never handed out again (platform/retiredids.h).
-- Mixed-case names (pjkc.Qty, hfxx.isgroup, xt.Build, ...) are read back by those exact names.

-- Document header: every document kind, work orders included.
CREATE TABLE wxsj (
  ID INTEGER PRIMARY KEY,
  BH CHAR(50), DWID CHAR(20), KHXM CHAR(100), GDDH CHAR(50), YDDH CHAR(50), YZBM CHAR(100), LXDZ TEXT,
  LBID CHAR(20), PPID CHAR(20), XHID CHAR(20), DQLB CHAR(100), DQPP CHAR(100), DQXH CHAR(100),
  LBBH CHAR(50), PPBH CHAR(50), XHBH CHAR(50), JH1 CHAR(50), JH2 CHAR(50), JH3 CHAR(50),
  BXGZ TEXT, FJ CHAR(100), XXLY CHAR(100), YSFY DOUBLE, DJLX CHAR(100), GJRQ CHAR(20), GMSD CHAR(100),
  FPHM CHAR(50), FWLX CHAR(100), BX CHAR(100), YGID CHAR(20), RQ CHAR(20), YYRQ CHAR(20),
  GZCXQK CHAR(100), JQWG CHAR(100), QJRQ CHAR(20), PGRQ CHAR(20),
  WXYID TEXT, WXYGH CHAR(20), WXYXM TEXT, WXYTC TEXT, WXYQTTC TEXT,
  GZYYBH CHAR(20), GZYY TEXT, BXKH CHAR(50), WXCSBH TEXT, WXCS TEXT, CQYYBH CHAR(50), CQYY TEXT,
  CLJGBH CHAR(50), CLJG TEXT, JCF DOUBLE, YYWH TEXT, SYPJ TEXT, KHLX CHAR(100), WGRQ CHAR(20),
  WXF DOUBLE, CLF DOUBLE, QTF DOUBLE, HJJE DOUBLE, BCJS DOUBLE, HJFXX TEXT, JFFS CHAR(100), JFSM TEXT,
  FJRQ CHAR(20), FJPH CHAR(50), HHZT CHAR(100), CPBH CHAR(50), ZH CHAR(10), ZHID CHAR(20), KF TEXT,
  KFID CHAR(20), YJYGID CHAR(20), HFSJ CHAR(20), HFRY CHAR(100), HFJG CHAR(10), HFXS CHAR(100), HFNR TEXT,
  BFHR CHAR(100), YHYJ TEXT, BHFR CHAR(100), HFSM TEXT, JSBH CHAR(20), JSLB CHAR(10), SH CHAR(10),
  SFTS CHAR(10), SFFX CHAR(10), WXBX CHAR(100), BZ TEXT, YE DOUBLE, JSDWID CHAR(20), JSID CHAR(20),
  ZDYGID CHAR(20), MDID CHAR(20), PDBMID CHAR(20), PDRQ CHAR(20), JDRQ CHAR(20), JDYID CHAR(20),
  DQCS TEXT, ZDSX CHAR(10), JSFS CHAR(100), ZDYG CHAR(100), ZDRQ CHAR(20), SHYG CHAR(100), SHRQ CHAR(20),
  KID CHAR(20), GDID CHAR(20), GDBH CHAR(50), BY1 CHAR(10), BY2 CHAR(10),
  ZDY1 CHAR(100), ZDY2 CHAR(100), ZDY3 CHAR(100), YHJS DOUBLE, TOKFID CHAR(20), FPKFID CHAR(20), YHJE DOUBLE,
  NO INTEGER, DYCS INTEGER, FDXCS INTEGER, TPSL INTEGER, YHHJ DOUBLE, CJHJ DOUBLE, JCFJSLX CHAR(10),
  XXFDWID CHAR(20), XXFJE DOUBLE, S1 CHAR(20)
);

-- Goods and part lines: every stock movement.
CREATE TABLE wxmx (
  ID INTEGER PRIMARY KEY,
  DJID CHAR(20), BH CHAR(50), YGID CHAR(20), RQ CHAR(20), DWID CHAR(20), ZHID CHAR(20), PJID CHAR(20),
  JE DOUBLE, SL DOUBLE, DJ DOUBLE, KFID CHAR(20), SH CHAR(10), YE DOUBLE, JJRK CHAR(10), ZDYGID CHAR(20),
  MDID CHAR(20), XSL DOUBLE, ZDYG CHAR(100), ZDRQ CHAR(20), SHRQ CHAR(20), SHYG CHAR(100),
  GDID CHAR(20), GDBH CHAR(50), KID CHAR(20), CBDJ DOUBLE, ZT CHAR(20), TDWID INTEGER, TYGID CHAR(20),
  TPPID CHAR(50), TDWJSID CHAR(20), SM TEXT, XHY CHAR(10), XAZ CHAR(10), TYSL DOUBLE, TYDID CHAR(20)
);

-- Repairers of a work order with their commissions.
CREATE TABLE wxyg (
  ID INTEGER PRIMARY KEY,
  DJID CHAR(20), YGID CHAR(20), WXYTC DOUBLE, WXYQTTC DOUBLE, RQ CHAR(20),
  S1 CHAR(100), S2 CHAR(100), D1 DOUBLE, D2 DOUBLE, I1 INTEGER, I2 INTEGER
);

-- Service lines of a work order.
CREATE TABLE wxfwxm (
  ID INTEGER PRIMARY KEY,
  DJID CHAR(20), FWID CHAR(20), FWJE DOUBLE, JSLX CHAR(20), RQ CHAR(20), BZ TEXT
);

-- Postings on accounts; cg_djfygl holds those of documents not yet audited.
CREATE TABLE djfygl (
  ID INTEGER PRIMARY KEY,
  DJID CHAR(20), ZHID CHAR(20), DWID CHAR(20), YGID CHAR(20), KFID CHAR(20), RQ CHAR(20), JE DOUBLE,
  KID CHAR(20), MDID CHAR(20), BZ TEXT, FYLX CHAR(10)
);
CREATE TABLE cg_djfygl (
  ID INTEGER PRIMARY KEY,
  DJID CHAR(20), ZHID CHAR(20), DWID CHAR(20), YGID CHAR(20), KFID CHAR(20), RQ CHAR(20), JE DOUBLE,
  KID CHAR(20), MDID CHAR(20), BZ TEXT, FYLX CHAR(10)
);

-- Receipts and payments that settle documents; cg_sfkmx holds those of documents not yet audited.
CREATE TABLE sfkmx (
  ID INTEGER PRIMARY KEY,
  DWID CHAR(20), DJID CHAR(20), RQ CHAR(20), SFKDID CHAR(20), SFKDKID CHAR(20), JE DOUBLE, BZ TEXT,
  MDID CHAR(20), TYPE CHAR(10), KID CHAR(20), JSLB CHAR(10), XJE DOUBLE, ZHID CHAR(20)
);
CREATE TABLE cg_sfkmx (
  ID INTEGER PRIMARY KEY,
  DWID CHAR(20), DJID CHAR(20), RQ CHAR(20), SFKDID CHAR(20), SFKDKID CHAR(20), JE DOUBLE, BZ TEXT,
  MDID CHAR(20), TYPE CHAR(10), KID CHAR(20)
);

-- Reminders and notices about a document or a contact card.
CREATE TABLE tctx (
  ID INTEGER PRIMARY KEY,
  BH CHAR(50), DJID CHAR(20), KID CHAR(20), RQ CHAR(20), TXSZ TEXT, NR TEXT, TXRQ CHAR(20), SJ CHAR(100),
  LB CHAR(20), YDBZ CHAR(10), S1 CHAR(100)
);

-- Business partners: customers, manufacturers, logistics companies.
CREATE TABLE khsj (
  ID INTEGER PRIMARY KEY,
  BH CHAR(50), MC CHAR(100), GDDH CHAR(50), YDDH CHAR(50), LXDZ CHAR(200), CZ CHAR(50), LXR CHAR(100),
  DJ CHAR(50), YZBM CHAR(50), DZYJ CHAR(100), PYBM CHAR(50), BZ TEXT, LBBM TEXT, LBMC TEXT,
  YE DOUBLE, YSJE DOUBLE, KHYH CHAR(100), YHZH CHAR(50), WZ CHAR(100), QQ CHAR(50), DWLX CHAR(100),
  JDRQ CHAR(20), GXRQ CHAR(20), ZH CHAR(100), SC CHAR(100), XT CHAR(10), MDID CHAR(20), CSJE DOUBLE,
  XS CHAR(10), ZMP CHAR(20), CJBZ CHAR(10), KFBZ CHAR(10), WLBZ CHAR(10)
);

-- Category trees of partners and of parts.
CREATE TABLE khlbsj (
  ID INTEGER PRIMARY KEY,
  MC CHAR(100), XMBH CHAR(20), FXMBH CHAR(20), BZ TEXT, PX INTEGER
);
CREATE TABLE pjlbsj (
  ID INTEGER PRIMARY KEY,
  MC CHAR(100), XMBH CHAR(20), FXMBH CHAR(20), BZ TEXT, PX INTEGER
);

-- Appliance catalogue: brands, categories, models.
CREATE TABLE dqpp (
  ID INTEGER PRIMARY KEY,
  BH CHAR(50), MC CHAR(100), MDBH CHAR(50), SPYM CHAR(50), SH CHAR(10), DWID CHAR(20), BZ TEXT
);
CREATE TABLE dqlb (
  ID INTEGER PRIMARY KEY,
  BH CHAR(50), MC CHAR(100), SPYM CHAR(50), PPID CHAR(20), BZ TEXT, DQCS TEXT
);
CREATE TABLE dqxh (
  ID INTEGER PRIMARY KEY,
  BH CHAR(50), PPID CHAR(20), LBID CHAR(20), MC CHAR(100), JCF DOUBLE, JH CHAR(100), CPU CHAR(100),
  NC CHAR(100), YP CHAR(100), CDROM CHAR(100), XSP CHAR(100), RQ CHAR(20), DC CHAR(100), ACDY CHAR(100),
  QT CHAR(100), BZ TEXT
);

-- Data dictionary; a region keeps its parent region's ID in I1.
CREATE TABLE jcxx (
  ID INTEGER PRIMARY KEY,
  BH CHAR(50), MC CHAR(100), PPID CHAR(20), BZ TEXT, LBBM CHAR(20), I1 INTEGER
);

-- Repair items and service items.
CREATE TABLE wxxm (
  ID INTEGER PRIMARY KEY,
  BH CHAR(50), MC CHAR(200), PPID CHAR(20), LBID CHAR(20), LBBM CHAR(20), BZ TEXT, APP CHAR(10)
);
CREATE TABLE fwxm (
  ID INTEGER PRIMARY KEY,
  BH CHAR(50), MC CHAR(100), JE DOUBLE, FWTC DOUBLE, LBID CHAR(20), PPID CHAR(20), BZ TEXT, XS CHAR(10)
);

-- Stores.
CREATE TABLE mdxx (
  ID INTEGER PRIMARY KEY,
  BH CHAR(50), MC CHAR(100), CSJE DOUBLE, YE DOUBLE, BZ TEXT, XS CHAR(10)
);

-- Work-order states, read "order by I1,ID".
CREATE TABLE ztk (
  ID INTEGER PRIMARY KEY,
  MC CHAR(100), YS INTEGER, BJSJ INTEGER, XZ CHAR(10), XT CHAR(10), ZHSJ CHAR(50), BZ TEXT, APP CHAR(10),
  I1 INTEGER
);

-- Repair knowledge base.
CREATE TABLE wxzl (
  ID INTEGER PRIMARY KEY,
  BH CHAR(50), MC CHAR(200), XH CHAR(100), BZ TEXT, LBBM CHAR(20), YJ TEXT, FJ CHAR(200),
  S1 CHAR(100), S2 CHAR(100), I1 INTEGER
);

-- Parts and goods; quantities live in pjkc.
CREATE TABLE pjsj (
  ID INTEGER PRIMARY KEY,
  BH CHAR(50), PJCB CHAR(50), MC CHAR(100), XH CHAR(100), GG CHAR(100), JLDW CHAR(50), SYJX CHAR(200),
  PJDJ CHAR(50), BXQ CHAR(50), JHJ DOUBLE, WXJ DOUBLE, XSJ DOUBLE, XJHJ DOUBLE, XWXJ DOUBLE, XXSJ DOUBLE,
  ZDKC DOUBLE, ZXKC DOUBLE, BZ TEXT, LBBM TEXT, LBMC TEXT, PJFL CHAR(10), KC DOUBLE, KFID CHAR(20),
  KFMC CHAR(100), PPID CHAR(100), LBID CHAR(100), QC DOUBLE, XS CHAR(10), WJ CHAR(100), HW CHAR(50)
);

-- Warehouses: company, staff and old-part warehouses told apart by SX1/SX2; MDID the store whose
-- books their goods are in.
CREATE TABLE kfsj (
  ID INTEGER PRIMARY KEY,
  BH CHAR(50), MC CHAR(100), KFDZ CHAR(200), DH CHAR(50), YGID CHAR(20), LXR CHAR(100), BZ TEXT,
  XS CHAR(10), SX1 CHAR(10), SX2 CHAR(10), SXYGID CHAR(20), MDID CHAR(20)
);

-- Stock per part and warehouse.
CREATE TABLE pjkc (
  ID INTEGER PRIMARY KEY,
  PJID CHAR(20), KFID CHAR(20), Qty DOUBLE, JJSL DOUBLE, JCSL DOUBLE, JRSL DOUBLE, Price DOUBLE, Total DOUBLE
);

-- Stocktaking sheets and their counted lines.
CREATE TABLE kctz (
  ID INTEGER PRIMARY KEY,
  BH CHAR(50), RQ CHAR(20), DWID CHAR(20), YGID CHAR(20), ZHID CHAR(20), KFID CHAR(20), HJJE DOUBLE,
  BCJS DOUBLE, YZBM CHAR(50), YE DOUBLE, JSFS CHAR(50), BZ TEXT, ZDYGID CHAR(10), MDID CHAR(20),
  PJID CHAR(20), SL DOUBLE, ZDYG CHAR(100), ZDRQ CHAR(20), SHYG CHAR(100), SHRQ CHAR(20)
);
CREATE TABLE kctzmx (
  ID INTEGER PRIMARY KEY,
  RQ CHAR(20), KFID CHAR(20), PJID CHAR(20), DJ DOUBLE, SL DOUBLE, JE DOUBLE, MDID CHAR(20), ZDYGID CHAR(10),
  BH CHAR(50), DWID CHAR(20)
);

-- Stock held by employees: only looked into by the reference check and emptied by the rebuild,
-- so it carries every reference column the check may ask for.
CREATE TABLE ygpjkc (
  ID INTEGER PRIMARY KEY,
  YGID CHAR(20), PJID CHAR(20), ZHID CHAR(20), KFID CHAR(20), DWID CHAR(20), JSDWID CHAR(20), MDID CHAR(20),
  Qty DOUBLE, JJSL DOUBLE, Price DOUBLE
);

-- Chart of accounts; BH stays text so that "like '1001%'" and text order hold.
CREATE TABLE kjkm (
  ID INTEGER PRIMARY KEY,
  BH CHAR(50), MC CHAR(100), XMBH CHAR(20), FXMBH CHAR(20), FX CHAR(10), PX INTEGER, YE DOUBLE,
  QC CHAR(100), BZ TEXT, XT CHAR(10), XS CHAR(10), CSJE DOUBLE
);

-- Opening balances.
CREATE TABLE qc (
  ID INTEGER PRIMARY KEY,
  DJID CHAR(20), BH CHAR(50), YGID CHAR(20), RQ CHAR(20), DWID CHAR(20), ZHID CHAR(20), PJID CHAR(20),
  JE DOUBLE, SL DOUBLE, DJ DOUBLE, KFID CHAR(20), SH CHAR(10), ZDYGID CHAR(20), MDID CHAR(20)
);

-- Employees and operators; QX (the rights text) lies outside the editor's column list.
CREATE TABLE ygsj (
  ID INTEGER PRIMARY KEY,
  BH CHAR(50), MC CHAR(100), MM CHAR(50), LB CHAR(20), DH CHAR(50), SJ CHAR(50), DZ CHAR(200),
  EMAIL CHAR(100), XL CHAR(50), ZW CHAR(50), CSRQ CHAR(20), DZRQ CHAR(20), BMid CHAR(20), BMMC CHAR(50),
  JBGZ DOUBLE, BZ TEXT, XS CHAR(10), CZY CHAR(10), ZCRQ CHAR(20), DLCS INTEGER, SCDLRQ CHAR(20),
  QXZID CHAR(10), XT CHAR(10), YWY CHAR(10), TCID CHAR(20), MDID CHAR(20),
  S1 CHAR(100), S2 CHAR(100), S3 CHAR(100), D1 DOUBLE, D2 DOUBLE, I1 INTEGER, I2 INTEGER, SPYM CHAR(50),
  QX TEXT
);

-- Attendance: shifts and deduction rules (LX "0"/"1"), and clock records.
-- Deduction bands are read in the order of RQ, so minutes must sort as numbers; shift times ("08:30") stay text.
CREATE TABLE kqsz (
  ID INTEGER PRIMARY KEY,
  MC CHAR(100), RQ INTEGER, RQ1 INTEGER, YCSJ INTEGER, LX CHAR(10)
);
CREATE TABLE kqdk (
  ID INTEGER PRIMARY KEY,
  YGID CHAR(20), RQ CHAR(20), LX CHAR(20), BC CHAR(100), SJ CHAR(20), JE DOUBLE, S1 CHAR(100), S2 CHAR(100)
);

-- Commission formulas, payroll lines, rewards and penalties.
CREATE TABLE tcgs (
  ID INTEGER PRIMARY KEY,
  BH CHAR(50), MC CHAR(100), GSMX TEXT, S1 CHAR(100), S2 CHAR(100)
);
CREATE TABLE gzmx (
  ID INTEGER PRIMARY KEY,
  DJID CHAR(20), YGID CHAR(20), GH CHAR(50), YF CHAR(20), XM CHAR(100), JBGZ DOUBLE, TC DOUBLE,
  QTTC DOUBLE, GZBZ DOUBLE, JL DOUBLE, KC DOUBLE, HJ DOUBLE, WTCHJ DOUBLE, BZ TEXT, JSLX CHAR(20), KQKK DOUBLE
);
CREATE TABLE ygjlcf (
  ID INTEGER PRIMARY KEY,
  DJID CHAR(20), RQ CHAR(20), YGID CHAR(20), TYPE CHAR(10), JE DOUBLE, BZ TEXT, WXID CHAR(20)
);

-- Customer care: contact cards, complaints and repeat repairs, follow-up points and answers.
CREATE TABLE khlx (
  ID INTEGER PRIMARY KEY,
  RQ CHAR(20), TZRQ CHAR(20), TZNR TEXT, HFRQ CHAR(20), HFNR TEXT, LB CHAR(50), DJID CHAR(20),
  YGID CHAR(20), ZDYG CHAR(100), ZDRQ CHAR(20), TXSZ TEXT
);
CREATE TABLE ts (
  ID INTEGER PRIMARY KEY,
  BH CHAR(50), RQ CHAR(20), DJID CHAR(20), WXID CHAR(20), YGID CHAR(20), CHYGID TEXT, CHMX TEXT,
  CHHJ DOUBLE, CSYY TEXT, FYNR TEXT, CLYJ TEXT, CLRQ CHAR(20), CLYGID CHAR(20), LB CHAR(50), BZ TEXT,
  CLFF TEXT, LSID CHAR(20), XID CHAR(20), KID CHAR(20), ZDYG CHAR(100), ZDRQ CHAR(20), SHYG CHAR(100),
  SHRQ CHAR(20), MDID CHAR(20), S1 CHAR(100),
  NO INTEGER
);
CREATE TABLE hfxx (
  ID INTEGER PRIMARY KEY,
  isgroup CHAR(10), nodeid TEXT, BH CHAR(50), MC CHAR(100), JE DOUBLE, XS CHAR(10), SPYM CHAR(50), BZ TEXT
);
CREATE TABLE hfmx (
  ID INTEGER PRIMARY KEY,
  DJID CHAR(20), HFID CHAR(20), RQ CHAR(20)
);

-- SMS messages and the call log.
CREATE TABLE dxsj (
  ID INTEGER PRIMARY KEY,
  HM TEXT, MC CHAR(100), RQ CHAR(20), ZT CHAR(50), DQ CHAR(100), SF CHAR(10), ZDYG CHAR(100),
  ZDRQ CHAR(20), NR TEXT, YDBZ CHAR(10), S1 CHAR(100), S2 CHAR(100)
);
CREATE TABLE ldrz (
  ID INTEGER PRIMARY KEY,
  LDHM CHAR(50), RQ CHAR(20), SJ CHAR(20), LY TEXT, XL CHAR(10), LYWJ CHAR(200), FX CHAR(10),
  YDBZ CHAR(10), S1 CHAR(100), S2 CHAR(100)
);

-- Print templates. BZ holds the template file's bytes and is declared without a type, as the upgrade adds it.
CREATE TABLE dylb (
  ID INTEGER PRIMARY KEY,
  MC CHAR(100), KID CHAR(20), LBBM CHAR(20), WJM CHAR(100), HLX CHAR(100), XT CHAR(10), FKID CHAR(50), BZ,
  S1 CHAR(100), S2 CHAR(100), D1 DOUBLE, I1 INTEGER, BBWB TEXT
);

-- Custom captions of the fields of each document kind.
CREATE TABLE zdylm (
  ID INTEGER PRIMARY KEY,
  KID CHAR(20), LM CHAR(50), YMC CHAR(100), SZMC CHAR(100), LK INTEGER, XS CHAR(10), LPZXS CHAR(10),
  DYXS CHAR(10), PX INTEGER, XSBJ CHAR(10), XT CHAR(10), FZ CHAR(100)
);

-- Settings rows, the version row, the operation log, internal messages, pictures.
CREATE TABLE sysinfo (
  ID INTEGER PRIMARY KEY,
  BH CHAR(50), MC CHAR(100), SZ TEXT, XS CHAR(10)
);
CREATE TABLE xt (
  ID INTEGER PRIMARY KEY,
  XTM CHAR(100), XTBB CHAR(20), Build CHAR(100), XTRQ CHAR(20), YXRQ CHAR(20)
);
CREATE TABLE czjl (
  ID INTEGER PRIMARY KEY,
  BH CHAR(50), MC CHAR(100), RQ CHAR(20), SZ TEXT, DJID CHAR(20)
);
CREATE TABLE xx (
  ID INTEGER PRIMARY KEY,
  BH CHAR(50), MC CHAR(100), RQ CHAR(20), YGID CHAR(20), SYGID TEXT, SYGMC TEXT, YDBZ TEXT, BZ TEXT, XS CHAR(10)
);
CREATE TABLE pic (
  ID INTEGER PRIMARY KEY,
  DJID CHAR(20), TYPE CHAR(10), MC CHAR(100), LJ CHAR(200), BZ TEXT
);

-- Document kinds and the coding counters of master data.
CREATE TABLE klb (
  ID INTEGER PRIMARY KEY,
  MC CHAR(100), DM CHAR(20), CD CHAR(10), BMFS CHAR(50), FGF CHAR(50), KMC CHAR(20), XT CHAR(10),
  XS CHAR(10), NO INTEGER, RQ CHAR(20), PX INTEGER, SHWL TEXT, FX CHAR(10)
);

-- Named by the table objects and the rebuild only; nothing shows their other columns.
CREATE TABLE jggl (
  ID INTEGER PRIMARY KEY,
  BH CHAR(50), MC CHAR(100), BZ TEXT
);
CREATE TABLE wxfw (
  ID INTEGER PRIMARY KEY,
  DJID CHAR(20), BZ TEXT
);

-- The four indexes of an upgraded database. The upgrade that made them creates them unconditionally,
-- so no other index may take one of these names. The program drops wxmx_sy and wxsj_sy at its first
-- opening: the narrower wxmx_djid_cost and wxsj_dwid below serve their statements.
CREATE INDEX wxmx_sy ON wxmx(DJID,DWID,KFID,RQ);
CREATE INDEX wxsj_sy ON wxsj(DWID,KFID,RQ,WGRQ,SHRQ,YGID,ZHID);
CREATE INDEX pjkc_sy ON pjkc(KFID,PJID);
CREATE INDEX wxyg_sy ON wxyg(DJID,YGID);
-- A document's lines, and the business-status report's cost of its lines from the index alone.
CREATE INDEX wxmx_djid_cost ON wxmx(DJID,CBDJ,SL);
-- A partner's documents.
CREATE INDEX wxsj_dwid ON wxsj(DWID);

-- The indexes of the list pages and their counts over the big tables. An existing database that lacks
-- any of them gains it when the program opens it (data/listindexes.cpp holds the same statements).
-- The lookups of every document save: the number's duplicate test (BH), the day's highest number
-- of a kind (KID, ZDRQ) and a work order's old-parts receipt (ZDYGID). Without them each save
-- reads the whole header table three times.
CREATE INDEX wxsj_bh ON wxsj(BH);
CREATE INDEX wxsj_kid_zdrq ON wxsj(KID,ZDRQ);
CREATE INDEX wxsj_zdygid ON wxsj(ZDYGID) WHERE ZDYGID IS NOT NULL;
-- The work-order count seeks the ticked states.
CREATE INDEX wxsj_kid_hhzt ON wxsj(KID,HHZT,ZH);
-- Documents of a kind over a date range or by date (of every kind: wxsj_rq_sums below). The repair
-- list's states, list and store with them, so that a ticked range of years is counted from the index alone.
CREATE INDEX wxsj_kid_rq ON wxsj(KID,RQ,ID,HHZT,ZH,MDID);
-- The repair list, its statistics and assessments over a range of the other order dates.
CREATE INDEX wxsj_kid_gjrq ON wxsj(KID,GJRQ) WHERE KID='1' AND GJRQ IS NOT NULL;
CREATE INDEX wxsj_kid_yyrq ON wxsj(KID,YYRQ) WHERE KID='1' AND YYRQ IS NOT NULL;
CREATE INDEX wxsj_kid_qjrq ON wxsj(KID,QJRQ) WHERE KID='1' AND QJRQ IS NOT NULL;
-- The dates of every kind, the kind after the date: the follow-up list (store and follow-up result read
-- from the index, so a page's IDs and the count need no row), the statistics, the payroll period, the
-- cash-flow reports. A statement on the work orders over the date's range writes the kind so that the
-- engine does not seek by it (datedkind.h). Only the documents that hold the date.
CREATE INDEX wxsj_wgrq ON wxsj(WGRQ,KID,MDID,HFJG) WHERE WGRQ IS NOT NULL;
CREATE INDEX wxsj_shrq ON wxsj(SHRQ,KID) WHERE SHRQ IS NOT NULL;
CREATE INDEX wxsj_fjrq ON wxsj(FJRQ,KID,MDID,HFJG) WHERE FJRQ IS NOT NULL;
CREATE INDEX wxsj_pgrq ON wxsj(PGRQ,KID) WHERE PGRQ IS NOT NULL;
-- The payroll period's parts lines of a kind and the goods reports' lines of a period, of some kinds or all.
CREATE INDEX wxmx_kid_rq ON wxmx(KID,RQ);
-- A partner's statement through its settling partner.
CREATE INDEX wxsj_jsdwid ON wxsj(JSDWID) WHERE JSDWID IS NOT NULL;
-- The orders a payroll counted, released when the month is saved again.
CREATE INDEX wxsj_jsid ON wxsj(JSID) WHERE JSID IS NOT NULL;
-- The installation orders made from a sales line.
CREATE INDEX wxsj_s1 ON wxsj(S1) WHERE S1 IS NOT NULL;
-- The app's confirmation time, led by the date as the dates above.
CREATE INDEX wxsj_wxygh ON wxsj(WXYGH,KID) WHERE WXYGH IS NOT NULL;
-- The orders dispatched to a store and not yet received there.
CREATE INDEX wxsj_waiting ON wxsj(PDBMID) WHERE PDBMID > 0 AND (JDYID is null or JDYID='');
-- The rows an older file holds without a store, which the program gives the first store when it opens
-- the file: found at once, so that a file with none left is not read through at every open.
CREATE INDEX wxsj_nostore ON wxsj(MDID) WHERE ifnull(MDID,'') IN ('','0');
CREATE INDEX djfygl_nostore ON djfygl(MDID) WHERE ifnull(MDID,'') IN ('','0');
CREATE INDEX sfkmx_nostore ON sfkmx(MDID) WHERE ifnull(MDID,'') IN ('','0');
CREATE INDEX ts_nostore ON ts(MDID) WHERE ifnull(MDID,'') IN ('','0');
CREATE INDEX khsj_nostore ON khsj(MDID) WHERE ifnull(MDID,'') IN ('','0');
CREATE INDEX ygsj_nostore ON ygsj(MDID) WHERE ifnull(MDID,'') IN ('','0');
-- The deletes' questions whether a row still names a warehouse, a member or a partner: one seek each
-- (the lines' three in one index, sought per warehouse, or per warehouse and member). Each holds a
-- condition only those questions name, so no other statement's plan changes.
CREATE INDEX wxmx_kfid_ygid_dwid ON wxmx(KFID,YGID,DWID) WHERE coalesce(KFID,YGID,DWID) IS NOT NULL;
CREATE INDEX wxsj_kfid_ygid ON wxsj(KFID,YGID) WHERE coalesce(KFID,YGID) IS NOT NULL;
CREATE INDEX wxsj_tokfid ON wxsj(TOKFID) WHERE TOKFID <> '';
CREATE INDEX wxsj_fpkfid ON wxsj(FPKFID) WHERE FPKFID <> '';
CREATE INDEX wxyg_ygid ON wxyg(YGID) WHERE YGID <> '';
CREATE INDEX sfkmx_dwid ON sfkmx(DWID) WHERE DWID <> '';
CREATE INDEX khsj_zmp ON khsj(ZMP) WHERE ZMP <> '';
-- The business-status report's month sums from the index alone; also every statement over a range of RQ.
CREATE INDEX wxsj_rq_sums ON wxsj(RQ,KID,MDID,HJJE,QTF,JCF,CLF,JSLB);
-- The search area's boxes of few values: each column over the work orders, its values walked one by one
-- for the ones a typed fragment matches; but for the amounts and the repairers' names, with the list,
-- state and store of each order, so that the list's count of a common value reads the index alone.
CREATE INDEX wxsj_value_djlx ON wxsj(DJLX,ZH,HHZT,MDID) WHERE KID='1' AND DJLX IS NOT NULL;
CREATE INDEX wxsj_value_xxly ON wxsj(XXLY,ZH,HHZT,MDID) WHERE KID='1' AND XXLY IS NOT NULL;
CREATE INDEX wxsj_value_fwlx ON wxsj(FWLX,ZH,HHZT,MDID) WHERE KID='1' AND FWLX IS NOT NULL;
CREATE INDEX wxsj_value_dqpp ON wxsj(DQPP,ZH,HHZT,MDID) WHERE KID='1' AND DQPP IS NOT NULL;
CREATE INDEX wxsj_value_gmsd ON wxsj(GMSD,ZH,HHZT,MDID) WHERE KID='1' AND GMSD IS NOT NULL;
CREATE INDEX wxsj_value_bx ON wxsj(BX,ZH,HHZT,MDID) WHERE KID='1' AND BX IS NOT NULL;
CREATE INDEX wxsj_value_wxcs ON wxsj(WXCS,ZH,HHZT,MDID) WHERE KID='1' AND WXCS IS NOT NULL;
CREATE INDEX wxsj_value_hjje ON wxsj(HJJE) WHERE KID='1' AND HJJE IS NOT NULL;
CREATE INDEX wxsj_value_jcf ON wxsj(JCF,ZH,HHZT,MDID) WHERE KID='1' AND JCF IS NOT NULL;
CREATE INDEX wxsj_value_kf ON wxsj(KF,ZH,HHZT,MDID) WHERE KID='1' AND KF IS NOT NULL;
CREATE INDEX wxsj_value_wxyxm ON wxsj(WXYXM) WHERE KID='1' AND WXYXM IS NOT NULL;
-- Work-order list: a page of a kind newest or oldest first, state ticks and repair or installation read
-- from the index. Made after the other kind indexes: where they serve a statement no better, the engine
-- takes the one made last, and this one reads the orders of a kind in the table's own order.
CREATE INDEX wxsj_kid_id ON wxsj(KID,ID,HHZT,ZH);
-- A part's ledger and its last price: one part over a date range, in the ledger's own order (date,
-- newest line first), so that a late page needs no sort.
CREATE INDEX wxmx_pjid_rq_id ON wxmx(PJID,RQ,ID DESC);
-- The parts applied for on a work order.
CREATE INDEX wxmx_gdid ON wxmx(GDID) WHERE GDID IS NOT NULL;
-- The sold goods marked for installing.
CREATE INDEX wxmx_xaz ON wxmx(DJID) WHERE XAZ='真';
-- The stock lists: each part's stock rows in a row, so the sums per part need no sort.
CREATE INDEX pjkc_pjid ON pjkc(PJID,KFID,Qty,JJSL,Price);
-- Service lines of a document; the list of orders that can be deleted.
CREATE INDEX wxfwxm_djid ON wxfwxm(DJID);
-- Settlement lines of a document, and the documents a settlement settles.
CREATE INDEX sfkmx_djid ON sfkmx(DJID);
CREATE INDEX sfkmx_sfkdid ON sfkmx(SFKDID);
-- Postings of a document, and a partner's postings.
CREATE INDEX djfygl_djid ON djfygl(DJID);
CREATE INDEX djfygl_dwid ON djfygl(DWID,ZHID);
-- A partner's postings in date order: the pages of its ledger and the sums before them.
CREATE INDEX djfygl_dwid_rq ON djfygl(DWID,RQ);
-- The call log names its callers by telephone number.
CREATE INDEX khsj_gddh ON khsj(GDDH);
CREATE INDEX khsj_yddh ON khsj(YDDH);
-- Operation log of one work order, and of a date range.
CREATE INDEX czjl_djid ON czjl(DJID);
CREATE INDEX czjl_rq ON czjl(RQ);
CREATE INDEX kctzmx_kfid_pjid ON kctzmx(KFID,PJID);
-- The attendance sheet's clock records of one day (in record order) and of a period; the rewards and
-- penalties of a date range in date order, and of the payroll's period.
CREATE INDEX kqdk_rq ON kqdk(RQ);
CREATE INDEX ygjlcf_rq ON ygjlcf(RQ);
-- The penalties of a period by kind (a document's lines by their text key: wxmx_djid_cost).
CREATE INDEX ts_rq ON ts(RQ,KID,CHHJ);
-- The opening amount of the accounts summed from the index alone.
CREATE INDEX sfkmx_kid_zhid ON sfkmx(KID,ZHID,JE);
-- The service reports: the lines of a period.
CREATE INDEX wxfwxm_rq ON wxfwxm(RQ);
-- A document's keys another program stored as a real ('123.0'), found at once by the opening
-- (src/data/documentkeys.h): empty while every key is in its one form.
CREATE INDEX wxmx_djid_odd ON wxmx(DJID) WHERE DJID GLOB '*.*';
CREATE INDEX wxyg_djid_odd ON wxyg(DJID) WHERE DJID GLOB '*.*';
CREATE INDEX wxfwxm_djid_odd ON wxfwxm(DJID) WHERE DJID GLOB '*.*';
CREATE INDEX djfygl_djid_odd ON djfygl(DJID) WHERE DJID GLOB '*.*';
CREATE INDEX cg_djfygl_djid_odd ON cg_djfygl(DJID) WHERE DJID GLOB '*.*';
CREATE INDEX sfkmx_djid_odd ON sfkmx(DJID) WHERE DJID GLOB '*.*';
CREATE INDEX sfkmx_sfkdid_odd ON sfkmx(SFKDID) WHERE SFKDID GLOB '*.*';
CREATE INDEX cg_sfkmx_djid_odd ON cg_sfkmx(DJID) WHERE DJID GLOB '*.*';
CREATE INDEX cg_sfkmx_sfkdid_odd ON cg_sfkmx(SFKDID) WHERE SFKDID GLOB '*.*';
CREATE INDEX gzmx_djid_odd ON gzmx(DJID) WHERE DJID GLOB '*.*';
CREATE INDEX hfmx_djid_odd ON hfmx(DJID) WHERE DJID GLOB '*.*';
CREATE INDEX tctx_djid_odd ON tctx(DJID) WHERE DJID GLOB '*.*';
CREATE INDEX pic_djid_odd ON pic(DJID) WHERE DJID GLOB '*.*';
CREATE INDEX czjl_djid_odd ON czjl(DJID) WHERE DJID GLOB '*.*';
CREATE INDEX wxfw_djid_odd ON wxfw(DJID) WHERE DJID GLOB '*.*';
CREATE INDEX ygjlcf_wxid_odd ON ygjlcf(WXID) WHERE WXID GLOB '*.*';
CREATE INDEX ts_wxid_odd ON ts(WXID) WHERE WXID GLOB '*.*';
