// The pay history and the formulas: values that must arrive intact, rows
// that cannot be written and are named in the log, and the rows' year,
// category and attributes.
#include "PayrollFixture.h"

#include <QLabel>
#include <QListWidget>
#include <QTest>

#include "controls/zqbutton.h"
#include "dialogs/DialogScript.h"
#include "dialogs/frmDataType.h"
#include "dialogs/frmPApointDataType.h"

namespace {

// The history row of an employee and period, with one column.
QString valueSql(const QString &column, const QString &employee, int period) {
    return QStringLiteral("select a.%1 from t_PANewData a inner join t_PA_Item b on b.FItemID=a.FEmpID and "
                          "b.FItemClassID=3 where b.FNumber=N'%2' and a.FPeriod=%3")
        .arg(column, QString(employee).replace(QLatin1Char('\''), QStringLiteral("''")))
        .arg(period);
}

}  // namespace

class PayrollHistoryTest : public PayrollFixture {
protected:
    void SetUp() override {
        PayrollFixture::SetUp();
        createSeeded(QStringLiteral("standard"));
    }
    QString yearsLeftAtZero() { return targetValue(QStringLiteral("select count(*) from t_PANewData where FYear=0")); }
};

// Quotes in a value and in an employee number are stored as they stand.
TEST_F(PayrollHistoryTest, QuotesInValuesAndNumbersArriveIntact) {
    run(QStringLiteral(
        "update AIS_PAData set FData=N'O''Brien -- ;]' where FEmpID='001' and FPeriod=1 and FItemID=2\r\n"
        "insert into t_Item(FItemClassID,FNumber,FName) values(3,N'0''11',N'欧阳')\r\n"
        "insert into AIS_PAData(FEmpID,FPeriod,FClsID,FItemID,FData) values(N'0''11',3,1,5,'4321.5')"));
    EXPECT_EQ(upgradePayroll(), 0);
    EXPECT_EQ(targetValue(valueSql(QStringLiteral("FPA1007"), QStringLiteral("001"), 1)),
              QStringLiteral("O'Brien -- ;]"));
    EXPECT_EQ(targetValue(valueSql(QStringLiteral("FPA1007"), QStringLiteral("001"), 2)), QStringLiteral("张伟"));
    EXPECT_EQ(targetValue(valueSql(QStringLiteral("FPA1010"), QStringLiteral("0'11"), 3)), QStringLiteral("4321.5"));
}

// A number no payroll employee carries gets no row (and none with a NULL
// employee); it is logged with its row count, and the rest goes on. That
// holds as well for a number only a department carries (01).
TEST_F(PayrollHistoryTest, UnknownEmployeeNumberIsLoggedNotInserted) {
    run(QStringLiteral("insert into AIS_PAData(FEmpID,FPeriod,FClsID,FItemID,FData) values('999',1,1,5,'100')\r\n"
                       "insert into AIS_PAData(FEmpID,FPeriod,FClsID,FItemID,FData) values('999',2,1,5,'100')\r\n"
                       "insert into AIS_PAData(FEmpID,FPeriod,FClsID,FItemID,FData) values('01',1,1,5,'100')"));
    EXPECT_EQ(upgradePayroll(), 1);
    EXPECT_EQ(newLogRows(),
              (QStringList{
                  QStringLiteral("成功\t工资项目升级\t升级成功数目：11"),
                  QStringLiteral("错误\t工资管理\t工资历史数据中的职员代码在职员中不存在，未升级的职员数：2"),
              }));
    EXPECT_EQ(lastDetail(2), (QStringList{"职员代码\t工资数据行数", "01\t1", "999\t2"}));
    EXPECT_EQ(targetValue(QStringLiteral("select count(*) from t_PANewData where FEmpID is null")),
              QStringLiteral("0"));
    EXPECT_EQ(targetValue(QStringLiteral("select count(*) from t_PANewData")), QStringLiteral("120"));
    EXPECT_EQ(yearsLeftAtZero(), QStringLiteral("0"));
}

// Values of an item without a column and a value its column cannot take
// are left out and named; every other value, the attributes and the year
// still arrive.
TEST_F(PayrollHistoryTest, ValuesThatCannotBeWrittenAreNamedAndTheRestArrives) {
    run(QStringLiteral("insert into t_PAItem(FItemName,FIsPayRollData,FSNO,FFieldType) values(N'年终奖',1,9,1)\r\n"
                       "insert into AIS_PAItem(FItemID,FItemName,FIsPayrollData,FSNO,FEmpField) "
                       "values(14,N'年终奖',1,14,'F14')\r\n"
                       "insert into AIS_PAData(FEmpID,FPeriod,FClsID,FItemID,FData) values('001',12,1,14,'5000')\r\n"
                       "update AIS_PAData set FData='abc' where FEmpID='002' and FPeriod=1 and FItemID=5"));
    EXPECT_EQ(upgradePayroll(), 1);
    const QStringList rows = newLogRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(1), QStringLiteral("错误\t工资管理\t工资历史数据未能写入的数据行数：2"));
    const QStringList detail = lastDetail(5);
    ASSERT_EQ(detail.size(), 3);
    EXPECT_EQ(detail.at(0), QStringLiteral("职员代码\t会计期间\t工资项目列\t数据\t原因"));
    EXPECT_TRUE(detail.contains(QStringLiteral("001\t12\t\t5000\t工资项目没有数据列")));
    EXPECT_TRUE(detail.filter(QStringLiteral("002\t1\tFPA1010\tabc\t")).size() == 1) << detail.join('\n').toStdString();
    EXPECT_EQ(targetValue(valueSql(QStringLiteral("FPA1010"), QStringLiteral("002"), 1)), QString());
    // The column that refused one value still takes the others.
    EXPECT_EQ(targetValue(valueSql(QStringLiteral("FPA1010"), QStringLiteral("002"), 2)),
              targetValue(QStringLiteral("select FData from AIS_PAData where FEmpID='002' and FPeriod=2 and FItemID=5"))
                  .remove(QStringLiteral(".00")));
    EXPECT_EQ(targetValue(valueSql(QStringLiteral("FPA1011"), QStringLiteral("002"), 1)),
              targetValue(QStringLiteral("select FData from AIS_PAData where FEmpID='002' and FPeriod=1 and FItemID=6"))
                  .remove(QStringLiteral(".00")));
    EXPECT_EQ(targetValue(valueSql(QStringLiteral("FPA1001"), QStringLiteral("001"), 12)), QStringLiteral("22200"));
    EXPECT_EQ(yearsLeftAtZero(), QStringLiteral("0"));
    EXPECT_EQ(targetValue(QStringLiteral("select count(*) from t_PANewData where FDuty is null")), QStringLiteral("0"));
}

// Two values for one cell (a second source item under the name of the
// first, so both fill its column): the later value row stays, as when every
// value is written by itself; the column's other cells keep their own. The
// two items are named in a warning.
TEST_F(PayrollHistoryTest, ACellWithTwoValuesKeepsTheLaterOne) {
    run(QStringLiteral("insert into AIS_PAItem(FItemID,FItemName,FIsPayrollData,FSNO,FEmpField) select 15,FItemName,"
                       "FIsPayrollData,15,FEmpField from AIS_PAItem where FItemID=5\r\n"
                       "insert into AIS_PAData(FEmpID,FPeriod,FClsID,FItemID,FData) values('001',1,1,15,'777')"));
    EXPECT_EQ(upgradePayroll(), 1);
    const QString name = targetValue(QStringLiteral("select FItemName from AIS_PAItem where FItemID=5"));
    EXPECT_EQ(newLogRows().filter(QStringLiteral("都写入")),
              QStringList{QStringLiteral("警告\t工资管理\t工资项目“%1”（项目号 5）、“%1”（项目号 15）的工资历史数据都"
                                         "写入工资项目“%1”，同一职员同一期间各有数据时只保留其中一项。")
                              .arg(name)});
    EXPECT_EQ(targetValue(valueSql(QStringLiteral("FPA1010"), QStringLiteral("001"), 1)), QStringLiteral("777"));
    EXPECT_EQ(targetValue(valueSql(QStringLiteral("FPA1010"), QStringLiteral("001"), 2)), QStringLiteral("18000"));
    EXPECT_EQ(targetValue(valueSql(QStringLiteral("FPA1011"), QStringLiteral("001"), 1)),
              targetValue(QStringLiteral("select FData from AIS_PAData where FEmpID='001' and FPeriod=1 and FItemID=6"))
                  .remove(QStringLiteral(".00")));
}

// Names compare without regard to case on the server: each value still
// stands in its own item's column only. Two new items that differ only in
// case are each their own (Ab, AB); a source item the target held before
// under another case (CD for Cd) fills that item's column.
TEST_F(PayrollHistoryTest, EachValueStandsInItsOwnItemsColumnWhateverTheCase) {
    run(QStringLiteral(
        "insert into t_PAItem(FItemName,FIsPayRollData,FSNO,FFieldType,FEmpField,FDataType) "
        "values(N'Cd',1,30,1,'FPA1030',6)\r\n"
        "alter table t_PANewData add FPA1030 money\r\n"
        "insert into AIS_PAItem(FItemID,FItemName,FIsPayrollData,FSNO,FEmpField) values(14,N'Ab',1,14,'F14')\r\n"
        "insert into AIS_PAItem(FItemID,FItemName,FIsPayrollData,FSNO,FEmpField) values(15,N'AB',1,15,'F15')\r\n"
        "insert into AIS_PAItem(FItemID,FItemName,FIsPayrollData,FSNO,FEmpField) values(16,N'CD',1,16,'F16')\r\n"
        "insert into AIS_PAData(FEmpID,FPeriod,FClsID,FItemID,FData) values('001',1,1,14,'1.00')\r\n"
        "insert into AIS_PAData(FEmpID,FPeriod,FClsID,FItemID,FData) values('001',1,1,15,'2.00')\r\n"
        "insert into AIS_PAData(FEmpID,FPeriod,FClsID,FItemID,FData) values('001',1,1,16,'3.00')"));
    EXPECT_EQ(upgradePayroll(), 0);
    QStringList values;
    for (const QString &item : target(QStringLiteral(
             "select FItemName, FEmpField from t_PAItem where FItemName in (N'ab', N'cd') order by FItemID"))) {
        const QString column = item.section(QLatin1Char('\t'), 1);
        values << item.section(QLatin1Char('\t'), 0, 0) + QLatin1Char('=') +
                      targetValue(valueSql(column, QStringLiteral("001"), 1));
    }
    EXPECT_EQ(values, (QStringList{"Cd=3", "Ab=1", "AB=2"}));
}

// Two source items that differ only in case, where the target holds the
// name in a third spelling (Kpi): both fill that one item's column, so one
// value of a cell overwrites the other. Told, naming both.
TEST_F(PayrollHistoryTest, TwoSourceItemsFillingOneTargetItemAreTold) {
    run(QStringLiteral(
        "insert into t_PAItem(FItemName,FIsPayRollData,FSNO,FFieldType,FEmpField,FDataType) "
        "values(N'Kpi奖金',1,30,1,'FPA1030',6)\r\n"
        "alter table t_PANewData add FPA1030 money\r\n"
        "insert into AIS_PAItem(FItemID,FItemName,FIsPayrollData,FSNO,FEmpField) values(14,N'KPI奖金',1,14,'F14')\r\n"
        "insert into AIS_PAItem(FItemID,FItemName,FIsPayrollData,FSNO,FEmpField) values(15,N'kpi奖金',1,15,'F15')\r\n"
        "insert into AIS_PAData(FEmpID,FPeriod,FClsID,FItemID,FData) values('001',1,1,14,'1.00')\r\n"
        "insert into AIS_PAData(FEmpID,FPeriod,FClsID,FItemID,FData) values('001',1,1,15,'2.00')"));
    EXPECT_EQ(upgradePayroll(), 1);
    EXPECT_EQ(
        newLogRows().filter(QStringLiteral("Kpi奖金")),
        QStringList{QStringLiteral("警告\t工资管理\t工资项目“KPI奖金”（项目号 14）、“kpi奖金”（项目号 15）的工资历史"
                                   "数据都写入工资项目“Kpi奖金”，同一职员同一期间各有数据时只保留其中一项。")});
}

// A text value longer than its text column (counted in bytes of the code
// page, two for a Chinese character, as the server counts) is cut on a
// character boundary to fit and named in a warning; the others arrive
// whole.
TEST_F(PayrollHistoryTest, ATextTooLongForItsColumnIsCutToFitAndNamed) {
    const QString note = QString(41, QChar(0x6587));  // 41 × 文: 82 bytes
    run(QStringLiteral("insert into AIS_PAItem(FItemID,FItemName,FIsPayrollData,FSNO,FEmpField) "
                       "values(14,N'备注',0,14,'F14')\r\n"
                       "insert into AIS_PAData(FEmpID,FPeriod,FClsID,FItemID,FData) values('001',3,1,14,N'") +
        note +
        QStringLiteral("')\r\n"
                       "insert into AIS_PAData(FEmpID,FPeriod,FClsID,FItemID,FData) values('002',3,1,14,N'短')"));
    EXPECT_EQ(upgradePayroll(), 1);
    const QString column = targetValue(QStringLiteral("select FEmpField from t_PAItem where FItemName=N'备注'"));
    EXPECT_EQ(targetValue(valueSql(column, QStringLiteral("001"), 3)), note.left(40));
    EXPECT_EQ(targetValue(valueSql(column, QStringLiteral("002"), 3)), QStringLiteral("短"));
    const QStringList rows = newLogRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(1), QStringLiteral("警告\t工资管理\t工资历史数据超过数据列的长度，已截断为数据列所能容纳的长度"
                                         "的数据行数：1"));
    EXPECT_EQ(lastDetail(6), (QStringList{"职员代码\t会计期间\t工资项目\t工资项目列\t原长度\t升级后长度",
                                          "001\t3\t备注\t" + column + "\t82字节\t80字节"}));
}

// However many values are cut, the warning's description is one sentence
// with their count; the values are the rows of its detail table.
TEST_F(PayrollHistoryTest, ManyCutValuesAreCountedAndListedInTheDetail) {
    const QString note = QString(41, QChar(0x6587));
    QString sql = QStringLiteral("insert into AIS_PAItem(FItemID,FItemName,FIsPayrollData,FSNO,FEmpField) "
                                 "values(14,N'备注',0,14,'F14')");
    const int periods = 150;
    for (int period = 1; period <= periods; ++period)
        sql += QStringLiteral("\r\ninsert into AIS_PAData(FEmpID,FPeriod,FClsID,FItemID,FData) values('001',%1,1,14,N'")
                   .arg(period) +
               note + QStringLiteral("')");
    run(sql);
    EXPECT_EQ(upgradePayroll(), 1);
    const QStringList rows = newLogRows().filter(QStringLiteral("截断"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.at(0), QStringLiteral("警告\t工资管理\t工资历史数据超过数据列的长度，已截断为数据列所能容纳的长度"
                                         "的数据行数：150"));
    EXPECT_EQ(lastDetail(6).size(), periods + 1);
}

// Two source categories of one employee and period give two rows, both of
// category 1, each with the values of its own category only, whichever
// order the values come in.
TEST_F(PayrollHistoryTest, TwoCategoriesGiveARowEachWithItsOwnValues) {
    run(QStringLiteral("insert into AIS_PAData(FEmpID,FPeriod,FClsID,FItemID,FData) values('001',1,2,1,'001')\r\n"
                       "insert into AIS_PAData(FEmpID,FPeriod,FClsID,FItemID,FData) values('001',1,2,5,'500')\r\n"
                       "insert into AIS_PAData(FEmpID,FPeriod,FClsID,FItemID,FData) values('001',1,0,5,'70')"));
    EXPECT_EQ(upgradePayroll(), 0);
    QStringList rows = target(valueSql(QStringLiteral("FClsID, a.FPA1006, a.FPA1010, a.FPA1007, a.FPA1003, a.FYear"),
                                       QStringLiteral("001"), 1));
    rows.sort();
    EXPECT_EQ(rows, (QStringList{"1\t\t70\t\t\t2025", "1\t001\t18000\t张伟\t17514\t2025", "1\t001\t500\t\t\t2025"}));
    EXPECT_EQ(targetValue(QStringLiteral("select count(*) from t_PANewData")), QStringLiteral("122"));
}

// Every item typed 实数 at once in the dialog: the text items (codes,
// names, departments, bank accounts, whose digits would read as a number)
// keep their text type, so no value is lost or changed.
TEST_F(PayrollHistoryTest, TheBatchEditLeavesTextItemsTheirType) {
    SetPayrollDataTypeAsker(AskPayrollDataTypesInDialog);
    DialogScript script;
    TypeEveryItemAtOnce(script, 4);
    EXPECT_EQ(upgradePayroll(), 0);
    EXPECT_FALSE(script.shown()[0].leftOpen);
    EXPECT_EQ(target(QStringLiteral("select FItemName, FDataType from t_PAItem where FItemID between 4 and 9 order by "
                                    "FItemID")),
              (QStringList{"职员代码\t200", "职员姓名\t200", "部门代码\t200", "银行账号\t200", "基本工资\t5",
                           "岗位津贴\t5"}));
    EXPECT_EQ(target(valueSql(QStringLiteral("FPA1006, a.FPA1007, a.FPA1010"), QStringLiteral("001"), 1)),
              QStringList{"001\t张伟\t18000"});
}

// The caption counts the value rows; without any it stays at 0 of 0.
TEST_F(PayrollHistoryTest, CaptionCountsTheValueRows) {
    EXPECT_EQ(upgradePayroll(), 0);
    EXPECT_EQ(label->text(), QStringLiteral("正在升级工资管理- 工资历史数据（ 1560/1560）"));
    run(QStringLiteral("delete from AIS_PAData"));
    EXPECT_EQ(upgradePayroll(), 2);  // the category exists now: logged, failed
    EXPECT_EQ(label->text(), QStringLiteral("正在升级工资管理- 工资历史数据（ 0/0）"));
}

// Every formula gets its own identifier after those present.
TEST_F(PayrollHistoryTest, FormulasGetIdentifiersOfTheirOwn) {
    run(QStringLiteral("insert into t_PAFormula values(5,N'已有',1,0,N'甲=乙')\r\n"
                       "insert into AIS_PAFormula(FFormula) values(N'个人所得税=应发合计*0.03')"));
    EXPECT_EQ(upgradePayroll(), 0);
    EXPECT_EQ(target(QStringLiteral("select FForID, FName, left(FFormula,5) from t_PAFormula order by FForID")),
              (QStringList{"5\t已有\t甲=乙", "6\t标准版\t应发合计=", "7\t标准版\t个人所得税"}));
}
