// Voucher templates and auto-transfers of the standard sample, with the base
// data seeded by the fixture.
#include "LedgerFixture.h"

namespace {

// Each test starts from a fresh target built from the standard sample with the fixture's base data
// seeded. The identifiers the tests expect (templates 1001 to 1004, types 101 and 102,
// auto-transfers 1 and 2) are therefore that sample's.
class LedgerTemplateTest : public LedgerFixture {
protected:
    // Order matters: the base SetUp runs first, then the sample is created, then the base data is
    // seeded into it. The global source edition is set last, before any phase runs.
    void SetUp() override {
        LedgerFixture::SetUp();
        createFrom(QStringLiteral("standard"));
        seedBaseData();
        g_SourceEdition = QStringLiteral("标准版");
    }

    // Reads back, as text, the target identifier written into the staging voucher-group row of the
    // given group name. Expected rows can then name a group's target id without hard-coding it.
    QString groupID(const QString &name) {
        return targetValue(QStringLiteral("SELECT FZ8InterID FROM AIS_GLVchGroup WHERE FGroup = N'%1'").arg(name));
    }
};

TEST_F(LedgerTemplateTest, TemplatesTypesAndEntriesAreCarriedWithTheirIdentifiers) {
    // Template 1003 loses its voucher group, so the phase must fall back to the default group. The
    // detail row's remark and the literal FGroupID 1 below check that fallback.
    run(QStringLiteral("UPDATE AIS_GLVchTemplate SET FVchGroup = NULL WHERE FID = 1003"));
    // A probe result of 0 means success without warnings; elsewhere 1 comes with a warning row and
    // 2 with a failure.
    EXPECT_EQ(LedgerPhaseProbe::run(LedgerPhaseProbe::voucherTemplate), 0);
    const QStringList log = logOf(QStringLiteral("模式凭证"));
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(description(log.first()), QStringLiteral("模式凭证数目：4"));
    // Detail rows follow type before template: 1004 (type 101) is listed before 1003 (type 102),
    // so the order is 1001, 1002, 1004, 1003.
    EXPECT_EQ(detailOf(QStringLiteral("模式凭证")),
              QStringList({QStringLiteral("类别\t名称\t凭证字\t备注"), QStringLiteral("日常业务\t提取现金\t付\t"),
                           QStringLiteral("日常业务\t赊销商品\t转\t"), QStringLiteral("日常业务\t采购复印纸\t转\t"),
                           QStringLiteral("费用报销\t报销差旅费\t记\t凭证字为空，因此使用默认凭证字")}));
    EXPECT_EQ(target(QStringLiteral("SELECT FTypeID, FName FROM T_VoucherTemplateType ORDER BY FTypeID")),
              QStringList({QStringLiteral("101\t日常业务"), QStringLiteral("102\t费用报销")}));
    // Template 1003 gets group 1, the default, because its staging group was nulled above.
    EXPECT_EQ(target(QStringLiteral("SELECT FVoucherTempID, FName, FTypeID, FGroupID, FAttachments FROM "
                                    "T_VoucherTemplate ORDER BY FVoucherTempID")),
              QStringList({QStringLiteral("1001\t提取现金\t101\t") + groupID(QStringLiteral("付")) + "\t1",
                           QStringLiteral("1002\t赊销商品\t101\t") + groupID(QStringLiteral("转")) + "\t3",
                           QStringLiteral("1003\t报销差旅费\t102\t1\t5"),
                           QStringLiteral("1004\t采购复印纸\t101\t") + groupID(QStringLiteral("转")) + "\t2"}));
    // All four staging templates carry their own FID as the written-back identifier, so source
    // identifiers are kept unchanged in the target.
    EXPECT_EQ(targetValue(QStringLiteral("SELECT COUNT(*) FROM AIS_GLVchTemplate WHERE FZ8InterID = FID")),
              QStringLiteral("4"));
    EXPECT_EQ(targetValue(QStringLiteral("SELECT COUNT(*) FROM AIS_GLVchTemplateType WHERE FZ8InterID = FTypeID")),
              QStringLiteral("2"));
    // Entries: the staged count, a quote kept, a quantity, none as 0.
    EXPECT_EQ(targetValue(QStringLiteral("SELECT COUNT(*) FROM T_VoucherEntryTemplate")),
              targetValue(QStringLiteral("SELECT COUNT(*) FROM AIS_GLVchTemplate1")));
    // The single quotes inside the explanation arrive intact, so the insert statement must carry
    // quotes in values without breaking.
    EXPECT_EQ(targetValue(QStringLiteral(
                  "SELECT FExplanation FROM T_VoucherEntryTemplate WHERE FVoucherTempID = 1002 AND FEntryID = 0")),
              QStringLiteral("销售'办公设备'应收款"));
    // Entries are numbered from 0. The first line's amount is its quantity times its unit price
    // (50 × 120 = 6000), and the lines without amounts or quantities hold 0 rather than NULL.
    EXPECT_EQ(target(QStringLiteral("SELECT FEntryID, FAccountID, FDC, FAmount, FQuantity, FUnitPrice FROM "
                                    "T_VoucherEntryTemplate WHERE FVoucherTempID = 1004 ORDER BY FEntryID")),
              QStringList({QStringLiteral("0\t%1\t1\t6000\t50\t120").arg(accountID(QStringLiteral("14050202"))),
                           QStringLiteral("1\t%1\t0\t0\t0\t0").arg(accountID(QStringLiteral("22210101"))),
                           QStringLiteral("2\t%1\t0\t0\t0\t0").arg(accountID(QStringLiteral("2202")))}));
}

TEST_F(LedgerTemplateTest, TemplatesOfAMissingTypeBringTheirTypeOnce) {
    // Type 101 is removed from staging while three templates still use it, and template 1003 is
    // pointed at type 100, which was never staged.
    run(QStringLiteral("DELETE FROM AIS_GLVchTemplateType WHERE FTypeID = 101 "
                       "UPDATE AIS_GLVchTemplate SET FTypeID = 100 WHERE FID = 1003"));
    EXPECT_EQ(LedgerPhaseProbe::run(LedgerPhaseProbe::voucherTemplate), 0);
    // ISNULL would print 'NULL' for a null name, so the empty second column shows each type made
    // for its templates gets an empty, non-null name. Each appears once, although type 101 serves
    // three templates.
    EXPECT_EQ(target(QStringLiteral("SELECT FTypeID, ISNULL(FName, 'NULL') FROM T_VoucherTemplateType ORDER BY "
                                    "FTypeID")),
              QStringList({QStringLiteral("100\t"), QStringLiteral("101\t")}));
    EXPECT_EQ(targetValue(QStringLiteral("SELECT COUNT(*) FROM T_VoucherTemplate")), QStringLiteral("4"));
}

TEST_F(LedgerTemplateTest, AFailedTemplateStopsThePhaseAndKeepsWhatWasWritten) {
    // A target row already holding key 1003 makes that template's insert violate the primary key.
    run(QStringLiteral("INSERT INTO T_VoucherTemplate (FVoucherTempID, FName) VALUES (1003, N'taken')"));
    EXPECT_EQ(LedgerPhaseProbe::run(LedgerPhaseProbe::voucherTemplate), 2);
    const QStringList log = logOf(QStringLiteral("模式凭证"));
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(description(log.first())
                    .startsWith(QStringLiteral("错误：（插入模式凭证的SQL语句错误）违反了 PRIMARY KEY 约束")))
        << description(log.first()).toStdString();
    // 1001 and 1002 and 1004 (type 101) came first; 1003 failed whole.
    EXPECT_EQ(
        target(QStringLiteral("SELECT FVoucherTempID FROM T_VoucherTemplate ORDER BY FVoucherTempID")),
        QStringList({QStringLiteral("1001"), QStringLiteral("1002"), QStringLiteral("1003"), QStringLiteral("1004")}));
    // Only type 101 is in the target: type 102, whose only template is 1003, was not kept.
    EXPECT_EQ(targetValue(QStringLiteral("SELECT COUNT(*) FROM T_VoucherTemplateType")), QStringLiteral("1"));
    EXPECT_EQ(targetValue(QStringLiteral("SELECT COUNT(*) FROM T_VoucherEntryTemplate WHERE FVoucherTempID = 1003")),
              QStringLiteral("0"));
}

TEST_F(LedgerTemplateTest, AutoTransfersGetNewIdentifiersFreeNamesAndTheirEntryKinds) {
    // Names 7 and 8 are taken in the target, so new transfers need identifiers above 8, and a free
    // name for transfer 1. Transfer 1 gets percentage rates; transfer 2 gets an item-class entry
    // without an amount, a different entry kind and an empty voucher group.
    run(QStringLiteral(
        "INSERT INTO T_AutoTransfer (FTransferID, FName) VALUES (7, N'计提城建税及教育费附加') "
        "INSERT INTO T_AutoTransfer (FTransferID, FName) VALUES (8, N'计提城建税及教育费附加_标准版') "
        "UPDATE AIS_GLRecurEntry SET FTransRate = 12.5, FTransType = 2 WHERE FRecurID = 1 AND FEntryID = 0 "
        "UPDATE AIS_GLRecurEntry SET FTransRate = 33.333, FTransType = 2 WHERE FRecurID = 1 AND FEntryID = 1 "
        "UPDATE AIS_GLRecurEntry SET FTransType = 3, FIsNew = 1, FClsID = 2, FObjID = '01', FAmount = NULL "
        "WHERE FRecurID = 2 AND FEntryID = 0 "
        "UPDATE AIS_GLRecurEntry SET FTransType = 5 WHERE FRecurID = 2 AND FEntryID = 1 "
        "UPDATE AIS_GLRecur SET FVchGroup = '' WHERE FRecurID = 2"));
    EXPECT_EQ(LedgerPhaseProbe::run(LedgerPhaseProbe::autoTransfer), 0);
    const QStringList log = logOf(QStringLiteral("自动转账"));
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(description(log.first()), QStringLiteral("自动转账凭证数目：2"));
    EXPECT_EQ(detailOf(QStringLiteral("自动转账")),
              QStringList({QStringLiteral("凭证名称\t转账期间\t凭证字\t备注"),
                           QStringLiteral("计提城建税及教育费附加\t1-12\t转\t"),
                           QStringLiteral("结转未交增值税\t1-12\t记\t凭证字为空，因此使用默认凭证字")}));
    // Rows 7 and 8 are the pre-inserted ones and are filtered out. Transfer 1 becomes 9, and
    // because both its plain name and the name with the _标准版 suffix are taken, it ends in 2.
    // Transfer 2 becomes 10 with default group 1.
    EXPECT_EQ(target(QStringLiteral("SELECT FTransferID, FName, FPeriodRange, FGroupID, FTransferType FROM "
                                    "T_AutoTransfer WHERE FTransferID > 8 ORDER BY FTransferID")),
              QStringList(
                  {QStringLiteral("9\t计提城建税及教育费附加_标准版2\t1-12\t") + groupID(QStringLiteral("转")) + "\t1",
                   QStringLiteral("10\t结转未交增值税\t1-12\t1\t1")}));
    // Rates arrive divided by 100 at two decimals: 12.5 shows as 0.12 and 33.333 as 0.33. Transfer
    // 2's first entry, with no amount, has an empty formula, formula type 0 and the posted flag.
    EXPECT_EQ(
        target(
            QStringLiteral("SELECT FTransferID, FEntryID, FTransRate, FType, FDC, FFormulaType, CAST(FPosted AS INT), "
                           "FAmountFormula FROM T_AutoTransferEntry ORDER BY FTransferID, FEntryID")),
        QStringList({QStringLiteral("9\t0\t0.12\t2\t1\t1\t0\tACCT(222102,C)*0.12"),
                     QStringLiteral("9\t1\t0.33\t3\t2\t1\t0\tACCT(222102,C)*0.12"),
                     QStringLiteral("10\t0\t1\t4\t1\t0\t1\t"), QStringLiteral("10\t1\t1\t6\t2\t1\t0\tACCT(22210101,D)"),
                     QStringLiteral("10\t2\t1\t0\t2\t1\t0\tACCT(22210102,C)-ACCT(22210101,D)")}));
    // Only transfer 10's first entry names an item: class 2 with object 01 as both the start and
    // end of its range.
    EXPECT_EQ(target(QStringLiteral("SELECT FTransferID, FEntryID, FItemClassID, FItemNumber, FEndItemNumber FROM "
                                    "T_AutoTransferEntryItem")),
              QStringList({QStringLiteral("10\t0\t2\t01\t01")}));
}

TEST_F(LedgerTemplateTest, LinesOnAMissingAccountOrCurrencyAreToldAndWrittenAsBefore) {
    // Beside lines on accounts of the chart, one template line and one
    // auto-transfer line on 9999, which the chart no longer holds, and two
    // auto-transfer lines whose currency is not staged (EUR, none).
    run(QStringLiteral("UPDATE AIS_GLVchTemplate1 SET FAcctID = '9999' WHERE FGroupID = 1004 AND FIndex = 1 "
                       "UPDATE AIS_GLRecurEntry SET FAcctID = '9999' WHERE FRecurID = 1 AND FEntryID = 1 "
                       "UPDATE AIS_GLRecurEntry SET FCyID = 'EUR' WHERE FRecurID = 2 AND FEntryID = 1 "
                       "UPDATE AIS_GLRecurEntry SET FCyID = NULL WHERE FRecurID = 2 AND FEntryID = 2"));
    // Both phases still finish, returning 1 for the warning instead of 2.
    EXPECT_EQ(LedgerPhaseProbe::run(LedgerPhaseProbe::voucherTemplate), 1);
    EXPECT_EQ(LedgerPhaseProbe::run(LedgerPhaseProbe::autoTransfer), 1);
    // Pairs a project with the expected rows of its warning table, each row without its first
    // column.
    struct Told {
        QString project;
        QStringList rows;
    };
    const Told told[] = {
        {QStringLiteral("模式凭证"),
         {QStringLiteral("模式凭证\t分录号\t科目代码"), QStringLiteral("采购复印纸\t1\t9999")}},
        {QStringLiteral("自动转账"),
         {QStringLiteral("自动转账凭证\t分录号\t科目代码\t币别\t原因"),
          QStringLiteral("计提城建税及教育费附加\t1\t9999\tRMB\t科目在科目表中不存在"),
          QStringLiteral("结转未交增值税\t1\t22210101\tEUR\t币别在币别表中不存在"),
          QStringLiteral("结转未交增值税\t2\t222102\t\t币别在币别表中不存在")}},
    };
    // Each project logs exactly two rows, the warning first and then the success row.
    for (const Told &t : told) {
        const QStringList log = logOf(t.project);
        ASSERT_EQ(log.size(), 2) << t.project.toStdString();
        EXPECT_EQ(status(log.first()), QStringLiteral("警告"));
        EXPECT_EQ(status(log.at(1)), QStringLiteral("成功"));
    }
    // The warning's table is the entry before the phase's own.
    const QStringList warningTables = server.rows(
        QStringLiteral("AcctCtl"),
        QStringLiteral(
            "select FLink from AIS_UpgradeLog_Main where len(FLink) > 0 and FStatus = N'警告' order by FID"));
    // Ordered by FID, the template phase's warning table comes first because that phase ran first,
    // matching the order of told.
    ASSERT_EQ(warningTables.size(), 2);
    for (int i = 0; i < 2; ++i) {
        // section(…, 1) drops each row's first column (FID), so only the reported content is
        // compared.
        QStringList rows;
        for (const QString &row : server.rows(
                 QStringLiteral("AcctCtl"), QStringLiteral("select * from [%1] order by FID").arg(warningTables.at(i))))
            rows << row.section(QLatin1Char('\t'), 1);
        EXPECT_EQ(rows, told[i].rows);
    }
    // What is written stays: the template line without an account, the
    // auto-transfers without those lines.
    EXPECT_EQ(targetValue(QStringLiteral(
                  "SELECT FAccountID FROM T_VoucherEntryTemplate WHERE FVoucherTempID = 1004 AND FEntryID = 1")),
              QStringLiteral("0"));
    // Transfer 1 keeps only entry 0 (its entry 1 was on 9999), and transfer 2 keeps only entry 0
    // (entries 1 and 2 had unstaged currencies). No names collide here, so both names arrive
    // unsuffixed.
    EXPECT_EQ(target(QStringLiteral("SELECT T.FName, E.FEntryID FROM T_AutoTransferEntry E INNER JOIN T_AutoTransfer "
                                    "T ON T.FTransferID = E.FTransferID ORDER BY T.FTransferID, E.FEntryID")),
              QStringList({QStringLiteral("计提城建税及教育费附加\t0"), QStringLiteral("结转未交增值税\t0")}));
}

}  // namespace
