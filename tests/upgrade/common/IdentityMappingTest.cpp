// The mapping columns on real staging copies of the standard sample: add,
// write and read, with the sentinels for rows not converted, keys that
// match nothing and writes the server refuses. Rows of AIS_GLObj and AIS_GLVch are seeded here so each
// case knows its keys.
#include <functional>

#include <QStringList>

#include "foundation/Globals.h"
#include "foundation/clsDataInfo.h"
#include "kit/UpgradeStepFixture.h"
#include "platform/PnwError.h"
#include "upgrade/common/IdentityMapping.h"

namespace {

// The description of the error the call raises; "" when it raises none.
QString raised(const std::function<void()> &call) {
    try {
        call();
    } catch (const PnwError &e) {
        return e.description();
    }
    return QString();
}

class IdentityMappingTest : public UpgradeStepFixture {
protected:
    void SetUp() override {
        UpgradeStepFixture::SetUp();
        createFrom(QStringLiteral("standard"));
        cs = g_TargetConnectString;
    }
    clsDataInfo data;
    QString cs;
};

TEST_F(IdentityMappingTest, AddsTheColumnOnceAndFailsOnAMissingTable) {
    EXPECT_NO_THROW(AddInterIDColumn(data, cs, QStringLiteral("AIS_GLObj"), QStringLiteral("FZ8InterID_2")));
    EXPECT_EQ(targetValue("SELECT COUNT(*) FROM AIS_GLObj WHERE FZ8InterID_2 IS NULL"),
              targetValue("SELECT COUNT(*) FROM AIS_GLObj"));
    ASSERT_EQ(targetRun("UPDATE AIS_GLObj SET FZ8InterID_2 = 7"), QString());
    EXPECT_NO_THROW(AddInterIDColumn(data, cs, QStringLiteral("AIS_GLObj"), QStringLiteral("FZ8InterID_2")));
    EXPECT_EQ(targetValue("SELECT COUNT(*) FROM AIS_GLObj WHERE FZ8InterID_2 <> 7"), "0");
    EXPECT_EQ(
        raised([&] { AddInterIDColumn(data, cs, QStringLiteral("AIS_NoSuchTable"), QStringLiteral("FZ8InterID")); }),
        QStringLiteral("为AIS_NoSuchTable增加列FZ8InterID时发生错误：找不到对象 \"AIS_NoSuchTable\"，因为它不存在或者您"
                       "没有所需的权限。"));
}

TEST_F(IdentityMappingTest, WritesAndReadsByNameAndByNumber) {
    const QString name = QStringLiteral("转账支票");
    EXPECT_EQ(GetZ8InterIDByName(data, cs, "AIS_GLSettle", "FSettCode", name, false), "0");  // NULL
    EXPECT_NO_THROW(NameWriteBack(data, cs, "AIS_GLSettle", "FSettCode").set(name, 42, false));
    EXPECT_EQ(GetZ8InterIDByName(data, cs, "AIS_GLSettle", "FSettCode", name, false), "42");
    EXPECT_EQ(targetValue("SELECT COUNT(*) FROM AIS_GLSettle WHERE FZ8InterID IS NOT NULL"), "1");
    EXPECT_EQ(GetZ8InterIDByName(data, cs, "AIS_GLSettle", "FSettCode", "无此方式", false), "0");
    // A setter with no matching row still ran.
    EXPECT_NO_THROW(NameWriteBack(data, cs, "AIS_GLSettle", "FSettCode").set("无此方式", 9, false));

    EXPECT_NO_THROW(SetZ8InterIDByID(data, cs, "AIS_GLExp", "FExpID", 3, 1003, false));
    EXPECT_EQ(GetZ8InterIDByID(data, cs, "AIS_GLExp", "FExpID", 3, false), "1003");
    EXPECT_EQ(targetValue("SELECT FZ8InterID FROM AIS_GLExp WHERE FExpID = 3"), "1003");
    EXPECT_EQ(GetZ8InterIDByID(data, cs, "AIS_GLExp", "FExpID", 999, false), "0");
    // A column that is not there is a failure, read or written: an error
    // naming the table, the key and the server's cause.
    EXPECT_EQ(raised([&] { GetZ8InterIDByID(data, cs, "AIS_GLExp", "FExpID", 3, true); }),
              QStringLiteral("读取AIS_GLExp的FZ8InterID_2（FExpID = 3）时发生错误，原因：列名 'FZ8InterID_2' 无效。"));
    EXPECT_EQ(raised([&] { SetZ8InterIDByID(data, cs, "AIS_GLExp", "FExpID", 3, 5, true); }),
              QStringLiteral("写入AIS_GLExp的FZ8InterID_2（FExpID = 3）时发生错误：列名 'FZ8InterID_2' 无效。"));
}

// Texts the server calls equal (trailing blanks, case, width) each keep the
// mapping written for their own spelling; a spelling no row has finds the
// first row; a merge reaches them all.
TEST_F(IdentityMappingTest, TwinKeysKeepTheirOwnMapping) {
    ASSERT_EQ(targetRun(QStringLiteral("INSERT INTO AIS_GLSettle (FSettCode) VALUES (N'转账支票 ')\r\n"
                                       "INSERT INTO AIS_GLSettle (FSettCode) VALUES (N'转账支票\u3000')\r\n"
                                       "INSERT INTO AIS_GLSettle (FSettCode) VALUES (N'Wire')\r\n"
                                       "INSERT INTO AIS_GLSettle (FSettCode) VALUES (N'WIRE')")),
              QString());
    const QList<QPair<QString, int>> keys = {{QStringLiteral("转账支票"), 1},
                                             {QStringLiteral("转账支票 "), 2},
                                             {QStringLiteral("转账支票\u3000"), 3},
                                             {QStringLiteral("WIRE"), 4},
                                             {QStringLiteral("Wire"), 5}};
    NameWriteBack settlements(data, cs, "AIS_GLSettle", "FSettCode");
    for (const auto &[key, id] : keys) EXPECT_NO_THROW(settlements.set(key, id, false));
    for (const auto &[key, id] : keys)
        EXPECT_EQ(GetZ8InterIDByName(data, cs, "AIS_GLSettle", "FSettCode", key, false), QString::number(id))
            << key.toStdString();
    const QString first = targetValue(QStringLiteral("SELECT FZ8InterID FROM AIS_GLSettle WHERE FSettCode = N'wire'"));
    EXPECT_EQ(GetZ8InterIDByName(data, cs, "AIS_GLSettle", "FSettCode", QStringLiteral("ｗｉｒｅ"), false), first);
    EXPECT_NO_THROW(MergeZ8InterIDByName(data, cs, "AIS_GLSettle", "FSettCode", QStringLiteral("wire"), 9, false));
    EXPECT_EQ(targetValue("SELECT COUNT(*) FROM AIS_GLSettle WHERE FZ8InterID = 9"), "2");
}

TEST_F(IdentityMappingTest, KeysWithQuotesAndBracketsAreStoredIntact) {
    const QString odd = QStringLiteral("O'Brien]; --x");
    ASSERT_EQ(targetRun("INSERT INTO AIS_GLSettle (FSettCode) VALUES (N'O''Brien]; --x')"), QString());
    EXPECT_NO_THROW(NameWriteBack(data, cs, "AIS_GLSettle", "FSettCode").set(odd, 77, false));
    EXPECT_EQ(GetZ8InterIDByName(data, cs, "AIS_GLSettle", "FSettCode", odd, false), "77");
    EXPECT_EQ(targetValue("SELECT COUNT(*) FROM AIS_GLSettle WHERE FZ8InterID = 77"), "1");
}

// Items are looked up by their codes without dots, through the indexed code
// column once the staged items have it, by the code worked out of every
// row before; both cases run every check.
class ItemLookupTest : public IdentityMappingTest, public ::testing::WithParamInterface<bool> {
protected:
    // Seeds the rows (a batch), then indexes the codes when the case says.
    void seed(const QString &batch) {
        ASSERT_EQ(targetRun(batch), QString());
        if (!GetParam()) return;
        QString error;
        ASSERT_TRUE(IndexItemCodes(data, cs, error)) << error.toStdString();
    }
};

INSTANTIATE_TEST_SUITE_P(IndexedOrNot, ItemLookupTest, ::testing::Bool());

TEST_P(ItemLookupTest, ItemsMatchWithoutDotsAndBusinessUnitsUseClassOne) {
    ASSERT_NO_THROW(AddInterIDColumn(data, cs, "AIS_GLObj", "FZ8InterID_2"));
    // Seeded items: the same code written three ways in three classes.
    seed(QStringLiteral("INSERT INTO AIS_GLObj (FClsID, FObjID, FObjName, FParentID, FLevel, FDetail, FDeleted) "
                        "VALUES (1, 'T01.02', N'单位', '*', 1, 1, 0); "
                        "INSERT INTO AIS_GLObj (FClsID, FObjID, FObjName, FParentID, FLevel, FDetail, FDeleted) "
                        "VALUES (2, 'T0102', N'部门', '*', 1, 1, 0); "
                        "INSERT INTO AIS_GLObj (FClsID, FObjID, FObjName, FParentID, FLevel, FDetail, FDeleted) "
                        "VALUES (8, 'T0.102', N'八类', '*', 1, 1, 0); "
                        // Rows inserted now get the column's default 0: make
                        // them unconverted like the copied rows.
                        "UPDATE AIS_GLObj SET FZ8InterID = NULL WHERE FObjID LIKE 'T%'"));
    // Not converted yet: -2; no such code: 0.
    EXPECT_EQ(GetObjZ8InterID(data, cs, 2, "T01.02", 0, false), -2);
    EXPECT_EQ(GetObjZ8InterID(data, cs, 2, "T99", 0, false), 0);

    EXPECT_NO_THROW(SetObjZ8InterID(data, cs, 2, "T.0102", 500, 0));
    EXPECT_EQ(GetObjZ8InterID(data, cs, 2, "T01.02", 0, false), 500);
    // Class 8 writes the business unit (class 1), its supplier column with 1.
    EXPECT_NO_THROW(SetObjZ8InterID(data, cs, 8, "T0102", 601, 1));
    EXPECT_NO_THROW(SetObjZ8InterID(data, cs, 1, "T0102", 600, 0));
    EXPECT_EQ(targetValue("SELECT FZ8InterID FROM AIS_GLObj WHERE FClsID = 8 AND FObjID = 'T0.102'"), "");
    EXPECT_EQ(targetValue("SELECT CAST(FZ8InterID AS varchar(10)) + '/' + CAST(FZ8InterID_2 AS varchar(10)) "
                          "FROM AIS_GLObj WHERE FClsID = 1 AND FObjID = 'T01.02'"),
              "600/601");
    EXPECT_EQ(GetObjZ8InterID(data, cs, 5, "T0102", 1, true), 601);
    EXPECT_EQ(GetObjZ8InterID(data, cs, 5, "T0102", 2, true), 600);   // only 1 picks the supplier
    EXPECT_EQ(GetObjZ8InterID(data, cs, 2, "T0102", 1, false), 500);  // which counts only for business units
}

// Several items of a class with one code (dots or case apart): the first in
// the table's order is the one found, whatever order their codes sort in.
TEST_P(ItemLookupTest, OfSeveralItemsWithOneCodeTheFirstInTheTableIsFound) {
    QString batch;
    const QStringList codes{"T10.1", "T1.01", "T101", "tx.1", "TX1"};
    for (int i = 0; i < codes.size(); ++i)
        batch +=
            QStringLiteral("INSERT INTO AIS_GLObj (FClsID, FObjID, FObjName, FParentID, FLevel, FDetail, FDeleted, "
                           "FZ8InterID) VALUES (2, '%1', N'部门', '*', 1, 1, 0, %2)\r\n")
                .arg(codes.at(i))
                .arg(701 + i);
    seed(batch);
    EXPECT_EQ(GetObjZ8InterID(data, cs, 2, "T101", 0, false), 701);
    EXPECT_EQ(GetObjZ8InterID(data, cs, 2, "T.1.0.1", 0, false), 701);
    // Codes that differ only by case are twins: each finds the row spelled
    // as asked, the first of the table only among those.
    EXPECT_EQ(GetObjZ8InterID(data, cs, 2, "TX1", 0, false), 705);
    EXPECT_EQ(GetObjZ8InterID(data, cs, 2, "tx1", 0, false), 704);
    EXPECT_EQ(GetObjZ8InterID(data, cs, 2, "Tx1", 0, false), 704);
    EXPECT_EQ(GetObjZ8InterID(data, cs, 3, "T101", 0, false), 0);
}

TEST_F(IdentityMappingTest, VoucherMappingsReachEveryEntryOrOne) {
    ASSERT_NO_THROW(AddInterIDColumn(data, cs, "AIS_GLVch", "FZ8InterID_2"));
    const QString first = targetValue("SELECT TOP 1 CAST(FPeriod AS varchar(5)) + '|' + FGroup + '|' + "
                                      "CAST(FNum AS varchar(10)) FROM AIS_GLVch ORDER BY FPeriod, FNum");
    const QStringList key = first.split(QLatin1Char('|'));
    ASSERT_EQ(key.size(), 3);
    const int period = key[0].toInt(), number = key[2].toInt();
    const QString where =
        QStringLiteral(" WHERE FPeriod = %1 AND FGroup = N'%2' AND FNum = %3").arg(period).arg(key[1]).arg(number);
    const QString entries = targetValue("SELECT COUNT(*) FROM AIS_GLVch" + where);
    ASSERT_GT(entries.toInt(), 1);
    EXPECT_NO_THROW(SetVoucherZ8InterID(data, cs, period, key[1], number, 3001));
    EXPECT_EQ(targetValue("SELECT COUNT(*) FROM AIS_GLVch WHERE FZ8InterID = 3001"), entries);
    EXPECT_EQ(targetValue("SELECT COUNT(*) FROM AIS_GLVch" + where + " AND FZ8InterID = 3001"), entries);
    EXPECT_NO_THROW(SetVoucherEntryZ8InterID(data, cs, period, key[1], number, 1, 9001));
    EXPECT_EQ(targetValue("SELECT FEntryID FROM AIS_GLVch WHERE FZ8InterID_2 = 9001"), "1");
    EXPECT_EQ(targetValue("SELECT COUNT(*) FROM AIS_GLVch WHERE FZ8InterID_2 IS NOT NULL"), "1");
}

}  // namespace
