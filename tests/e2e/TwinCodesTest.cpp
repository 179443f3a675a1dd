// Two item codes of the source that the server calls equal (they differ
// only by a trailing blank, an ideographic space, full-width forms or letter
// case). Where the target keeps both apart, each staged item gets its own
// target item and every row naming it follows that item, never its twin;
// where it cannot, the data check refuses before anything is written and
// names both codes.
#include "UpgradeRunFixture.h"

#include <algorithm>
#include <functional>

#include "support/SampleTables.h"

namespace {

struct Twin {
    const char *how;
    QString (*spell)(const QString &);
};

QString fullWidth(const QString &code) {
    QString wide;
    for (const QChar c : code) wide += (c.unicode() > 0x20 && c.unicode() < 0x7F) ? QChar(c.unicode() + 0xFEE0) : c;
    return wide;
}

const Twin kTwins[] = {
    {"trailing blank", [](const QString &code) { return code + QLatin1Char(' '); }},
    {"ideographic space", [](const QString &code) { return code + QChar(0x3000); }},
    {"full width", fullWidth},
    {"letter case", [](const QString &code) { return code.toLower(); }},
};

int columnOf(const jet::TableText &table, const char *name) {
    for (size_t i = 0; i < table.columns.size(); ++i)
        if (table.columns[i].name == name) return static_cast<int>(i);
    ADD_FAILURE() << "no column " << name << " in " << table.name;
    return -1;
}

// Sets column to value in the rows whose cells equal every pair of where;
// returns how many rows it changed.
int setWhere(jet::TableText &table, const QList<QPair<const char *, QString>> &where, const char *column,
             const QString &value) {
    const int target = columnOf(table, column);
    int changed = 0;
    for (jet::Row &row : table.rows) {
        bool match = target >= 0;
        for (const auto &[name, cell] : where) {
            const int key = columnOf(table, name);
            match = match && key >= 0 && row[key] && QString::fromStdString(*row[key]) == cell;
        }
        if (!match) continue;
        row[target] = jet::Cell(value.toStdString());
        ++changed;
    }
    return changed;
}

// The text of a row of table text: cells joined by tabs.
QString row(const QStringList &cells) { return cells.join(QLatin1Char('\t')); }

// Appends a row of the first cells given, the others NULL.
void add(SampleTables &tables, const QString &name, QStringList cells) {
    jet::TableText &table = SampleTable(tables, name);
    while (cells.size() < static_cast<qsizetype>(table.columns.size())) cells << QStringLiteral("\\N");
    AppendSampleRows(table, row(cells));
}

class TwinCodesTest : public UpgradeRunFixture {
protected:
    // Runs the check and upgrade on a sample (mini unless named) with the
    // edit; the log when the outcome is not the expected one.
    void runOn(const SampleEdit &edit, RunOutcome expected, const QString &sample = QStringLiteral("mini")) {
        const QString ais = BuildEditedSample(server.path() + QStringLiteral("/twins"), sample, edit);
        ASSERT_FALSE(ais.isEmpty());
        useSource(ais);
        ASSERT_EQ(checkAndUpgrade(), expected) << lines.join(QLatin1Char('\n')).toStdString();
    }

    // One error entry of project names both codes (and says `also`).
    void expectRefused(const QString &project, const QString &code, const QString &other,
                       const QString &also = QString()) const {
        const QString named = QStringLiteral("“") + code + QStringLiteral("”与“") + other + QStringLiteral("”");
        EXPECT_EQ(
            lines.filter(QStringLiteral("错误\t") + project + QLatin1Char('\t')).filter(named).filter(also).size(), 1)
            << named.toStdString() << "\n"
            << lines.join(QLatin1Char('\n')).toStdString();
    }

    // A refused check wrote no item; the target goes for the next case.
    void expectNothingWritten() {
        EXPECT_EQ(targetValue(QStringLiteral("SELECT COUNT(*) FROM t_Item WHERE FItemClassID IN (1, 2, 3, 8)")),
                  QStringLiteral("0"));
        dropTarget();
        lines.clear();
    }

    // The exact spellings of the target items of a class the server finds
    // for a code, each with its item.
    QMap<QString, QString> itemsSpelled(int itemClass, const QString &code) const {
        QMap<QString, QString> items;
        for (const QString &line : target(QStringLiteral("SELECT FShortNumber, FItemID FROM t_Item WHERE "
                                                         "FItemClassID = %1 AND FShortNumber = N'%2'")
                                              .arg(itemClass)
                                              .arg(code)))
            items.insert(line.section(QLatin1Char('\t'), 0, 0), line.section(QLatin1Char('\t'), 1));
        return items;
    }
};

// Business units and employees: the target's units and the payroll's
// employees are found by their code alone, so two codes the server calls
// equal cannot both arrive.
TEST_F(TwinCodesTest, TheCheckRefusesTwinBusinessUnitsAndEmployeesNamingBoth) {
    for (const Twin &twin : kTwins) {
        SCOPED_TRACE(twin.how);
        const QString unit = QStringLiteral("K7"), unitTwin = twin.spell(unit);
        const QString employee = QStringLiteral("E7"), employeeTwin = twin.spell(employee);
        runOn(
            [&](SampleTables &tables) {
                for (const QString &code : {unit, unitTwin}) {
                    add(tables, QStringLiteral("GLObj"),
                        {QStringLiteral("1"), code, QStringLiteral("单位") + code, QStringLiteral("02"),
                         QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1*02") + code});
                    add(tables, QStringLiteral("GLCust"), {code});
                }
                for (const QString &code : {employee, employeeTwin}) {
                    add(tables, QStringLiteral("GLObj"),
                        {QStringLiteral("3"), code, QStringLiteral("职员") + code, QStringLiteral("\\N"),
                         QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("3*") + code});
                    add(tables, QStringLiteral("GLEmp"), {code});
                    add(tables, QStringLiteral("PAData"),
                        {code, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("5"),
                         code == employee ? QStringLiteral("1000") : QStringLiteral("2000")});
                }
            },
            RunOutcome::Failed);
        expectRefused(QStringLiteral("往来单位"), unit, unitTwin);
        expectRefused(QStringLiteral("职员"), employee, employeeTwin);
        expectNothingWritten();
    }
}

// A department whose code has a twin and whose code the balances name: the
// balances join on the code, so the check refuses, naming both, before
// anything is written.
TEST_F(TwinCodesTest, TwinItemsTheBalancesNameAreRefusedNamingBoth) {
    for (const Twin &twin : kTwins) {
        SCOPED_TRACE(twin.how);
        // Department 01 has balances in mini; its twin has none of its own.
        const QString dept = QStringLiteral("01"), deptTwin = twin.spell(dept);
        if (deptTwin == dept) continue;  // digits have no letter case
        runOn(
            [&](SampleTables &tables) {
                add(tables, QStringLiteral("GLObj"),
                    {QStringLiteral("2"), deptTwin, QStringLiteral("部门") + deptTwin, QStringLiteral("\\N"),
                     QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("2*") + deptTwin});
            },
            RunOutcome::Failed);
        expectRefused(QStringLiteral("核算项目"), dept, deptTwin, QStringLiteral("GLBal"));
        expectNothingWritten();
    }
}

// A department whose code has a twin and which has a child: the child finds
// its parent by code, so the check refuses, naming both.
TEST_F(TwinCodesTest, TwinParentsAreRefusedNamingBoth) {
    const QString dept = QStringLiteral("A1"), deptTwin = dept.toLower();
    runOn(
        [&](SampleTables &tables) {
            for (const QString &code : {dept, deptTwin})
                add(tables, QStringLiteral("GLObj"),
                    {QStringLiteral("2"), code, QStringLiteral("部门") + code, QStringLiteral("\\N"),
                     QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("2*") + code});
            add(tables, QStringLiteral("GLObj"),
                {QStringLiteral("2"), QStringLiteral("a1.01"), QStringLiteral("部门a1.01"), deptTwin,
                 QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("2*a1*a1.01")});
        },
        RunOutcome::Failed);
    expectRefused(QStringLiteral("核算项目"), dept, deptTwin, QStringLiteral("GLObj（上级代码）"));
    expectNothingWritten();
}

// Departments and duties: the target keeps both apart; each keeps its own
// item, and the employees and voucher lines naming one stay with it.
TEST_F(TwinCodesTest, TwinDepartmentsAndDutiesKeepTheirOwnRows) {
    for (const Twin &twin : kTwins) {
        SCOPED_TRACE(twin.how);
        const QString dept = QStringLiteral("A1"), deptTwin = twin.spell(dept);
        const QString duty = QStringLiteral("Q9"), dutyTwin = twin.spell(duty);
        int linesOfDept = 0, linesOfTwin = 0;
        runOn(
            [&](SampleTables &tables) {
                for (const QString &code : {dept, deptTwin})
                    add(tables, QStringLiteral("GLObj"),
                        {QStringLiteral("2"), code, QStringLiteral("部门") + code, QStringLiteral("\\N"),
                         QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("2*") + code});
                add(tables, QStringLiteral("GLDuty"), {duty, QStringLiteral("职务甲")});
                add(tables, QStringLiteral("GLDuty"), {dutyTwin, QStringLiteral("职务乙")});
                jet::TableText &employees = SampleTable(tables, QStringLiteral("GLEmp"));
                setWhere(employees, {{"FObjID", QStringLiteral("005")}}, "FDeptObjID", deptTwin);
                setWhere(employees, {{"FObjID", QStringLiteral("006")}}, "FDeptObjID", dept);
                setWhere(employees, {{"FObjID", QStringLiteral("005")}}, "FDuty", dutyTwin);
                setWhere(employees, {{"FObjID", QStringLiteral("006")}}, "FDuty", duty);
                // The lines of department 01 move: period 1's to the one,
                // period 2's to its twin.
                jet::TableText &vouchers = SampleTable(tables, QStringLiteral("GLVch"));
                linesOfDept = setWhere(vouchers,
                                       {{"FClsID", QStringLiteral("2")},
                                        {"FObjID", QStringLiteral("01")},
                                        {"FPeriod", QStringLiteral("1")}},
                                       "FObjID", dept);
                linesOfTwin = setWhere(vouchers,
                                       {{"FClsID", QStringLiteral("2")},
                                        {"FObjID", QStringLiteral("01")},
                                        {"FPeriod", QStringLiteral("2")}},
                                       "FObjID", deptTwin);
            },
            RunOutcome::Passed);
        ASSERT_GT(linesOfDept, 0);
        ASSERT_GT(linesOfTwin, 0);

        const QMap<QString, QString> items = itemsSpelled(2, dept);
        ASSERT_EQ(items.size(), 2) << items.keys().join(QLatin1Char('|')).toStdString();
        ASSERT_TRUE(items.contains(dept) && items.contains(deptTwin));
        EXPECT_EQ(targetValue(QStringLiteral("SELECT COUNT(*) FROM t_Department WHERE FShortNumber = N'%1'").arg(dept)),
                  QStringLiteral("2"));
        EXPECT_EQ(
            target(QStringLiteral("SELECT e.FNumber, e.FDepartmentID, s.FName FROM t_Emp e LEFT JOIN T_SubMessage s "
                                  "ON s.FInterID = e.FDuty WHERE e.FNumber IN ('005', '006') ORDER BY e.FNumber")),
            (QStringList{row({QStringLiteral("005"), items.value(deptTwin), QStringLiteral("职务乙")}),
                         row({QStringLiteral("006"), items.value(dept), QStringLiteral("职务甲")})}));
        // Each line once, on its own department.
        EXPECT_EQ(target(QStringLiteral("SELECT v.FPeriod, d.F2, COUNT(*) FROM T_VoucherEntry e "
                                        "INNER JOIN T_Voucher v ON v.FVoucherID = e.FVoucherID "
                                        "INNER JOIN T_ItemDetail d ON d.FDetailID = e.FDetailID "
                                        "WHERE d.F2 IN (%1, %2) GROUP BY v.FPeriod, d.F2 ORDER BY v.FPeriod")
                             .arg(items.value(dept), items.value(deptTwin))),
                  (QStringList{row({QStringLiteral("1"), items.value(dept), QString::number(linesOfDept)}),
                               row({QStringLiteral("2"), items.value(deptTwin), QString::number(linesOfTwin)})}));
        dropTarget();
        lines.clear();
    }
}

// Employees whose names the server calls equal: a cash or bank journal line
// names as its handler the employee spelled exactly as its handler text.
TEST_F(TwinCodesTest, HandlersAreTheEmployeesSpelledAsThem) {
    const QString sampled = QStringLiteral("李娜"), name = QStringLiteral("Li Na"), marker = QStringLiteral("（乙）");
    for (const Twin &twin : kTwins) {
        SCOPED_TRACE(twin.how);
        const QString twinName = twin.spell(name);
        runOn(
            [&](SampleTables &tables) {
                jet::TableText &items = SampleTable(tables, QStringLiteral("GLObj"));
                ASSERT_EQ(setWhere(items, {{"FClsID", QStringLiteral("3")}, {"FObjID", QStringLiteral("004")}},
                                   "FObjName", name),
                          1);
                add(tables, QStringLiteral("GLObj"),
                    {QStringLiteral("3"), QStringLiteral("099"), twinName, QStringLiteral("\\N"), QStringLiteral("1"),
                     QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("3*099")});
                add(tables, QStringLiteral("GLEmp"), {QStringLiteral("099")});
                // The employee's lines take the new name, and every other
                // one the twin's, marked in its explanation.
                for (const QString &journal : {QStringLiteral("TRCashJnl"), QStringLiteral("TRBankJnl")}) {
                    jet::TableText &rows = SampleTable(tables, journal);
                    const int handler = columnOf(rows, "FHandler"), explanation = columnOf(rows, "FExp");
                    int n = 0;
                    for (jet::Row &line : rows.rows)
                        if (line[handler] && QString::fromStdString(*line[handler]) == sampled) {
                            const bool toTwin = n++ % 2 == 1;
                            line[handler] = jet::Cell((toTwin ? twinName : name).toStdString());
                            if (!toTwin) continue;
                            line[explanation] =
                                jet::Cell((QString::fromStdString(line[explanation].value_or(std::string())) + marker)
                                              .toStdString());
                        }
                }
            },
            RunOutcome::Passed, QStringLiteral("standard"));
        const QString own = targetValue(QStringLiteral("SELECT FItemID FROM t_Emp WHERE FNumber = '004'"));
        const QString twins = targetValue(QStringLiteral("SELECT FItemID FROM t_Emp WHERE FNumber = '099'"));
        ASSERT_NE(own, twins);
        for (const QString &journal : {QStringLiteral("CN_XJRJZ"), QStringLiteral("CN_YHRJZ")}) {
            const QString count = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ").arg(journal);
            const QString marked = QStringLiteral("FExp LIKE N'%") + marker + QStringLiteral("'");
            EXPECT_NE(targetValue(count + marked), QStringLiteral("0")) << journal.toStdString();
            EXPECT_EQ(targetValue(count + marked + QStringLiteral(" AND ISNULL(FHandlerID, 0) <> ") + twins),
                      QStringLiteral("0"))
                << journal.toStdString();
            EXPECT_EQ(
                targetValue(count + QStringLiteral("NOT ") + marked + QStringLiteral(" AND FHandlerID = ") + twins),
                QStringLiteral("0"))
                << journal.toStdString();
            EXPECT_NE(targetValue(count + QStringLiteral("FHandlerID = ") + own), QStringLiteral("0"))
                << journal.toStdString();
        }
        dropTarget();
        lines.clear();
    }
}

// Custom items whose codes the server calls equal: each keeps its own
// property row and its own parent.
TEST_F(TwinCodesTest, TwinCustomItemsKeepTheirOwnPropertiesAndParents) {
    for (const Twin &twin : kTwins) {
        SCOPED_TRACE(twin.how);
        const QString code = QStringLiteral("Ab"), twinCode = twin.spell(code);
        runOn(
            [&](SampleTables &tables) {
                add(tables, QStringLiteral("GLObj"),
                    {QStringLiteral("4"), code, QStringLiteral("项目甲"), QStringLiteral("01"), QStringLiteral("2"),
                     QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("4*01") + code});
                add(tables, QStringLiteral("GLObj"),
                    {QStringLiteral("4"), twinCode, QStringLiteral("项目乙"), QStringLiteral("\\N"),
                     QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("4*") + twinCode});
                add(tables, QStringLiteral("CSTM_Project"), {QStringLiteral("4"), code, QStringLiteral("经理甲")});
                add(tables, QStringLiteral("CSTM_Project"), {QStringLiteral("4"), twinCode, QStringLiteral("经理乙")});
            },
            RunOutcome::Passed, QStringLiteral("standard"));
        const QString classID =
            targetValue(QStringLiteral("SELECT FItemClassID FROM t_ItemClass WHERE FName = N'销售项目'"));
        const QString group = targetValue(
            QStringLiteral("SELECT FItemID FROM T_Item WHERE FItemClassID = %1 AND FNumber = '01'").arg(classID));
        const QString manager = targetValue(
            QStringLiteral("SELECT FSQLColumnName FROM t_ItemPropDesc WHERE FItemClassID = %1 AND FName = 'FManager'")
                .arg(classID));
        EXPECT_EQ(target(QStringLiteral("SELECT i.FName, i.FParentID, p.%2 FROM T_Item i LEFT JOIN t_Item_%1 p "
                                        "ON p.FItemID = i.FItemID WHERE i.FItemClassID = %1 AND i.FName LIKE N'项目%' "
                                        "ORDER BY i.FName")
                             .arg(classID, manager)),
                  (QStringList{row({QStringLiteral("项目甲"), group, QStringLiteral("经理甲")}),
                               row({QStringLiteral("项目乙"), QStringLiteral("0"), QStringLiteral("经理乙")})}));
        dropTarget();
        lines.clear();
    }
}

// Every table of the fixed assets names its card by the asset code: a twin
// card would take the other's balances, departments and devices, so the
// check refuses, naming both.
TEST_F(TwinCodesTest, TwinAssetCodesAreRefusedNamingBoth) {
    for (const Twin &twin : kTwins) {
        SCOPED_TRACE(twin.how);
        const QString code = QStringLiteral("FA003"), twinCode = twin.spell(code);
        // The twin card with rows of its own in every table that names one.
        runOn(
            [&](SampleTables &tables) {
                for (jet::TableText &table : tables) {
                    if (table.name.rfind("FA", 0) != 0) continue;
                    const auto column = std::find_if(table.columns.begin(), table.columns.end(),
                                                     [](const jet::ColumnSpec &c) { return c.name == "FAssetID"; });
                    if (column == table.columns.end()) continue;
                    const size_t i = size_t(column - table.columns.begin());
                    std::vector<jet::Row> copies;
                    for (const jet::Row &row : table.rows)
                        if (row[i] && QString::fromStdString(*row[i]) == code) {
                            copies.push_back(row);
                            copies.back()[i] = jet::Cell(twinCode.toStdString());
                        }
                    table.rows.insert(table.rows.end(), copies.begin(), copies.end());
                }
            },
            RunOutcome::Failed, QStringLiteral("standard"));
        expectRefused(QStringLiteral("固定资产编码检测"), code, twinCode, QStringLiteral("固定资产卡片（FACard）"));
        EXPECT_EQ(targetValue(QStringLiteral("SELECT COUNT(*) FROM t_FACard")), QStringLiteral("0"));
        dropTarget();
        lines.clear();
    }
}

}  // namespace
