// Two source keys that the server calls equal (they differ only by a trailing
// blank, an ideographic space, width or letter case) stay two keys: the whole
// road runs on the mini sample with a twin added beside a key, and every
// staged voucher entry must arrive once, naming the target record its own
// staged row was given (its own, or the one the step merges it into by
// name), never its twin's. Currencies, which every step joins by code and
// the cashier finds by name, and account codes, which every step joins by,
// are refused by the check, naming both.
#include "UpgradeRunFixture.h"

#include <algorithm>

#include <QHash>
#include <QSet>

#include "support/SampleTables.h"

namespace {

enum class Key { User, Settlement, VoucherGroup, Explanation, Unit, CurrencyCode, CurrencyName, Account };

struct Twin {
    const char *name;
    Key key;
    const char *original;  // a key of the sample, or a new one added with its twin
    const char *twin;
    // The target record the twin's rows must name, where the step merges it
    // into a record the target holds (empty: the twin's own).
    const char *mergedInto = "";
};

int columnOf(const jet::TableText &table, const char *name) {
    for (size_t i = 0; i < table.columns.size(); ++i)
        if (table.columns[i].name == name) return int(i);
    ADD_FAILURE() << "no column " << name << " in " << table.name;
    return 0;
}

QString cellText(const jet::Row &row, int column) {
    return row[column] ? QString::fromStdString(*row[column]) : QString();
}

void setCell(jet::Row &row, int column, const QString &text) { row[column] = text.toStdString(); }

// The staged voucher rows the target must hold: those of vouchers not
// deleted.
QList<const jet::Row *> liveEntries(const jet::TableText &vouchers) {
    const int deleted = columnOf(vouchers, "FDeleted");
    QList<const jet::Row *> rows;
    for (const jet::Row &row : vouchers.rows)
        if (cellText(row, deleted) != QStringLiteral("1")) rows << &row;
    return rows;
}

class TwinKeysTest : public UpgradeRunFixture, public ::testing::WithParamInterface<Twin> {
protected:
    // Builds the case's source: the twin (and a new original) added, and the
    // rows that name the key shared between the two.
    void edit(SampleTables &tables) {
        const Twin &c = GetParam();
        const QString original = QString::fromUtf8(c.original);
        const QString twin = QString::fromUtf8(c.twin);
        jet::TableText &vouchers = SampleTable(tables, QStringLiteral("GLVch"));
        switch (c.key) {
        case Key::User: {
            jet::TableText &users = SampleTable(tables, QStringLiteral("SysUsers"));
            if (!hasCell(users, "FUser", original)) AppendSampleRows(users, original + QStringLiteral("\t330\t2"));
            AppendSampleRows(users, twin + QStringLiteral("\t331\t2"));
            // Voucher by voucher (serial numbers run per period) the roles
            // go round the two names.
            const int serial = columnOf(vouchers, "FSerialNum");
            const int roles[] = {columnOf(vouchers, "FPreparer"), columnOf(vouchers, "FChecker"),
                                 columnOf(vouchers, "FPoster")};
            for (jet::Row &row : vouchers.rows) {
                const int n = cellText(row, serial).toInt();
                for (int r = 0; r < 3; ++r)
                    if (row[roles[r]]) setCell(row, roles[r], (n + r) % 3 == 0 ? twin : original);
            }
            break;
        }
        case Key::Settlement: {
            jet::TableText &methods = SampleTable(tables, QStringLiteral("GLSettle"));
            const bool added = !hasCell(methods, "FSettCode", original);
            if (added) AppendSampleRows(methods, original);
            AppendSampleRows(methods, twin);
            // Half the lines of 电汇 (all of them for a new original) take
            // the original, the others the twin.
            const int code = columnOf(vouchers, "FSettleCode");
            int n = 0;
            for (jet::Row &row : vouchers.rows)
                if (cellText(row, code) == QStringLiteral("电汇") || cellText(row, code) == original)
                    setCell(row, code, n++ % 2 ? twin : original);
            break;
        }
        case Key::VoucherGroup:
            AppendSampleRows(SampleTable(tables, QStringLiteral("GLVchGroup")),
                             (hasCell(SampleTable(tables, QStringLiteral("GLVchGroup")), "FGroup", original)
                                  ? QString()
                                  : original + QStringLiteral("\t\t\t\t\t\t\t5\n")) +
                                 twin + QStringLiteral("\t\t\t\t\t\t\t6"));
            break;
        case Key::Explanation:
            // A twin explanation in its original's category, and a twin of
            // that category with an explanation of its own.
            AppendSampleRows(SampleTable(tables, QStringLiteral("GLExpGroup")), QStringLiteral("9\t") + twinCategory());
            AppendSampleRows(SampleTable(tables, QStringLiteral("GLExp")),
                             QStringLiteral("90\t") + twin + QStringLiteral("\t1\n91\t月末盘点\t9"));
            break;
        case Key::Unit:
            AppendSampleRows(SampleTable(tables, QStringLiteral("GLUnit")), twin + QStringLiteral("\t个\t*\t12"));
            break;
        case Key::CurrencyCode:
            AppendSampleRows(SampleTable(tables, QStringLiteral("GLCy")), twin + QStringLiteral("\t港币\t*\t0.9"));
            break;
        case Key::CurrencyName:
            AppendSampleRows(SampleTable(tables, QStringLiteral("GLCy")),
                             QStringLiteral("HKD\t") + twin + QStringLiteral("\t*\t0.9"));
            break;
        case Key::Account: {
            // A copy of the account under the twin code, and the lines of
            // periods 3 and 4 moved to it.
            jet::TableText &accounts = SampleTable(tables, QStringLiteral("GLAcct"));
            const int code = columnOf(accounts, "FAcctID");
            for (const jet::Row &row : accounts.rows)
                if (cellText(row, code) == original) {
                    jet::Row copy = row;
                    setCell(copy, code, twin);
                    accounts.rows.push_back(copy);
                    break;
                }
            const int account = columnOf(vouchers, "FAcctID"), period = columnOf(vouchers, "FPeriod");
            for (jet::Row &row : vouchers.rows)
                if (cellText(row, account) == original &&
                    (cellText(row, period) == QStringLiteral("3") || cellText(row, period) == QStringLiteral("4")))
                    setCell(row, account, twin);
            break;
        }
        }
        m_entries.clear();
        for (const jet::Row *row : liveEntries(vouchers)) m_entries << *row;
        m_columns = vouchers;
        m_columns.rows.clear();
        m_templateEntries = int(SampleTable(tables, QStringLiteral("GLVchTemplate1")).rows.size());
        m_templates = int(SampleTable(tables, QStringLiteral("GLVchTemplate")).rows.size());
    }

    // The category 常用摘要 with the twin's difference.
    static QString twinCategory() {
        return QStringLiteral("常用摘要") +
               QString::fromUtf8(GetParam().twin).mid(QString::fromUtf8(GetParam().original).size());
    }

    static bool hasCell(const jet::TableText &table, const char *column, const QString &text) {
        const int i = columnOf(table, column);
        return std::any_of(table.rows.begin(), table.rows.end(),
                           [&](const jet::Row &row) { return cellText(row, i) == text; });
    }

    // How many live staged entries carry each exact text of a column.
    QHash<QString, int> stagedCount(const char *column) const {
        const int i = columnOf(m_columns, column);
        QHash<QString, int> counts;
        for (const jet::Row &row : m_entries) counts[cellText(row, i)] += 1;
        return counts;
    }

    // The same over the vouchers (one count a voucher), by period and serial.
    QHash<QString, int> stagedVouchers(const char *column) const {
        const int i = columnOf(m_columns, column);
        const int period = columnOf(m_columns, "FPeriod");
        const int serial = columnOf(m_columns, "FSerialNum");
        QSet<QString> seen;
        QHash<QString, int> counts;
        for (const jet::Row &row : m_entries)
            if (!seen.contains(cellText(row, period) + QLatin1Char('/') + cellText(row, serial))) {
                seen.insert(cellText(row, period) + QLatin1Char('/') + cellText(row, serial));
                counts[cellText(row, i)] += 1;
            }
        return counts;
    }

    // The target's ids and names of a table, by exact name.
    QHash<QString, QString> targetIds(const QString &sql) const {
        QHash<QString, QString> ids;
        for (const QString &row : target(sql))
            ids.insert(row.section(QLatin1Char('\t'), 1), row.section(QLatin1Char('\t'), 0, 0));
        return ids;
    }

    // Count by id of a grouped target query.
    QHash<QString, int> targetCounts(const QString &sql) const {
        QHash<QString, int> counts;
        for (const QString &row : target(sql))
            counts.insert(row.section(QLatin1Char('\t'), 0, 0), row.section(QLatin1Char('\t'), 1).toInt());
        return counts;
    }

    QList<jet::Row> m_entries;
    jet::TableText m_columns;
    int m_templates = 0;
    int m_templateEntries = 0;
};

TEST_P(TwinKeysTest, EveryStagedRowLandsOnceWithItsOwnTarget) {
    const Twin &c = GetParam();
    const QString original = QString::fromUtf8(c.original);
    const QString twin = QString::fromUtf8(c.twin);
    const QString ais = BuildEditedSample(server.path() + QStringLiteral("/twin"), QStringLiteral("mini"),
                                          [this](SampleTables &tables) { edit(tables); });
    ASSERT_FALSE(ais.isEmpty());
    useSource(ais);
    if (c.key == Key::Account) {
        EXPECT_EQ(checkAndUpgrade(), RunOutcome::Failed);
        const QString refusal = QStringLiteral(
            "错误\t会计科目设置\t会计科目代码“%1”与“%2”只差大小写、全角半角或尾随空格，凭证、余额、模式凭证、"
            "固定资产和出纳按科目代码找科目时视为同一代码，无法分别升级。请在源账套的会计科目（GLAcct）中"
            "修改其中一个代码，使两者不再只差这些，然后重新升级。");
        EXPECT_TRUE(lines.contains(refusal.arg(original, twin)) || lines.contains(refusal.arg(twin, original)))
            << lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(targetValue(QStringLiteral("SELECT COUNT(*) FROM t_Voucher")), QStringLiteral("0"));
        return;
    }
    if (c.key == Key::CurrencyCode || c.key == Key::CurrencyName) {
        // Joined by code and found by name everywhere: the check refuses,
        // naming both, before anything is written.
        EXPECT_EQ(checkAndUpgrade(), RunOutcome::Failed);
        const QString refusal =
            QStringLiteral("错误\t币种\t源账套货币表（GLCy）中的币别%1“%2”、“%3”只有大小写、全角半角或尾部空格不同，"
                           "升级后无法区分。请在源账套中修改其中的%1，使之各不相同，然后再升级。")
                .arg(c.key == Key::CurrencyCode ? QStringLiteral("代码") : QStringLiteral("名称"), original, twin);
        const QString swapped =
            QString(refusal).replace(QStringLiteral("“") + original + QStringLiteral("”、“") + twin,
                                     QStringLiteral("“") + twin + QStringLiteral("”、“") + original);
        EXPECT_TRUE(lines.contains(refusal) || lines.contains(swapped)) << lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(targetValue(QStringLiteral("SELECT COUNT(*) FROM T_Currency")), QStringLiteral("2"));
        return;
    }
    ASSERT_EQ(checkAndUpgrade(), RunOutcome::Passed) << lines.join(QLatin1Char('\n')).toStdString();

    EXPECT_EQ(targetValue(QStringLiteral("SELECT COUNT(*) FROM t_VoucherEntry")), QString::number(m_entries.size()));
    EXPECT_EQ(targetValue(QStringLiteral("SELECT COUNT(*) FROM t_VoucherTemplate")), QString::number(m_templates));
    EXPECT_EQ(targetValue(QStringLiteral("SELECT COUNT(*) FROM t_VoucherEntryTemplate")),
              QString::number(m_templateEntries));

    switch (c.key) {
    case Key::User: {
        // Every role of every voucher names the target user of its own name.
        const QHash<QString, QString> users = targetIds(QStringLiteral("SELECT FUserID, FName FROM T_User"));
        const QString twinTarget = *c.mergedInto ? QString::fromUtf8(c.mergedInto) : twin;
        ASSERT_TRUE(users.contains(original));
        ASSERT_TRUE(users.contains(twinTarget));
        for (const char *role : {"FPreparer", "FChecker", "FPoster"}) {
            const QHash<QString, int> staged = stagedVouchers(role);
            const QHash<QString, int> landed = targetCounts(
                QStringLiteral("SELECT %1ID, COUNT(*) FROM t_Voucher GROUP BY %1ID").arg(QString::fromLatin1(role)));
            EXPECT_EQ(landed.value(users[original]), staged.value(original)) << role;
            EXPECT_EQ(landed.value(users[twinTarget]), staged.value(twin)) << role;
        }
        if (*c.mergedInto) {
            EXPECT_TRUE(lines.contains(QStringLiteral("警告\t用户资料\t目标账套已有用户“") + twin +
                                       QStringLiteral("”，源账套的同名用户并入该用户。")))
                << lines.join(QLatin1Char('\n')).toStdString();
        }
        break;
    }
    case Key::Settlement: {
        // Each method has a target method of its own (a name the target
        // holds already takes the edition), and its lines carry it.
        const QHash<QString, QString> methods = targetIds(QStringLiteral("SELECT FItemID, FName FROM T_Settle"));
        const auto own = [&](const QString &code) {
            for (auto it = methods.begin(); it != methods.end(); ++it)
                if (it.key() == code) return it.value();
            for (auto it = methods.begin(); it != methods.end(); ++it)
                if (it.key().startsWith(code + QLatin1Char('_'))) return it.value();
            return QString();
        };
        ASSERT_FALSE(own(original).isEmpty());
        ASSERT_FALSE(own(twin).isEmpty());
        EXPECT_NE(own(original), own(twin));
        const QHash<QString, int> staged = stagedCount("FSettleCode");
        const QHash<QString, int> landed =
            targetCounts(QStringLiteral("SELECT FSettleTypeID, COUNT(*) FROM t_VoucherEntry GROUP BY FSettleTypeID"));
        EXPECT_EQ(landed.value(own(original)), staged.value(original));
        EXPECT_EQ(landed.value(own(twin)), staged.value(twin));
        break;
    }
    case Key::VoucherGroup:
        // Merged by name: one target group for both.
        EXPECT_EQ(target(QStringLiteral("SELECT FName FROM T_VoucherGroup WHERE FName = N'%1'").arg(twin)).size(), 1);
        break;
    case Key::Explanation:
        EXPECT_EQ(
            target(QStringLiteral("SELECT FExplanation FROM T_VoucherExp WHERE FExplanation = N'%1'").arg(twin)).size(),
            1);
        EXPECT_EQ(target(QStringLiteral("SELECT FName FROM T_VoucherExpGroup WHERE FName = N'%1'").arg(twinCategory()))
                      .size(),
                  1);
        break;
    case Key::Unit:
    case Key::CurrencyCode:
    case Key::CurrencyName:
    case Key::Account: break;
    }
}

// The twins of each key, by trailing blank, ideographic space, full-width
// form and letter case (where the key can take them).
const Twin kCases[] = {
    {"UserTrailingBlank", Key::User, "王芳", "王芳 "},
    {"UserIdeographicSpace", Key::User, "王芳", "王芳\u3000"},
    {"UserCase", Key::User, "Chen Jing", "CHEN JING"},
    {"UserFullWidth", Key::User, "Chen Jing", "Ｃｈｅｎ Ｊｉｎｇ"},
    {"UserTheTargetHolds", Key::User, "王芳", "ADMINISTRATOR", "Administrator"},
    {"SettlementTrailingBlank", Key::Settlement, "电汇", "电汇 "},
    {"SettlementIdeographicSpace", Key::Settlement, "电汇", "电汇\u3000"},
    {"SettlementCase", Key::Settlement, "Wire", "WIRE"},
    {"SettlementFullWidth", Key::Settlement, "Wire", "Ｗｉｒｅ"},
    {"VoucherGroupTrailingBlank", Key::VoucherGroup, "收", "收 "},
    {"VoucherGroupIdeographicSpace", Key::VoucherGroup, "转", "转\u3000"},
    {"VoucherGroupCase", Key::VoucherGroup, "Pz", "PZ"},
    {"VoucherGroupFullWidth", Key::VoucherGroup, "Pz", "Ｐｚ"},
    {"ExplanationTrailingBlank", Key::Explanation, "采购商品", "采购商品 "},
    {"ExplanationIdeographicSpace", Key::Explanation, "采购商品", "采购商品\u3000"},
    {"UnitTrailingBlank", Key::Unit, "打", "打 "},
    {"UnitCase", Key::Unit, "Doz", "DOZ"},
    {"CurrencyCodeCase", Key::CurrencyCode, "RMB", "rmb"},
    {"CurrencyCodeTrailingBlank", Key::CurrencyCode, "RMB", "RMB "},
    {"CurrencyCodeFullWidth", Key::CurrencyCode, "RMB", "ＲＭＢ"},
    {"CurrencyNameIdeographicSpace", Key::CurrencyName, "人民币", "人民币\u3000"},
    {"AccountFullWidth", Key::Account, "100201", "１００２０１"},
    {"AccountTrailingBlank", Key::Account, "660201", "660201 "},
};

INSTANTIATE_TEST_SUITE_P(Keys, TwinKeysTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Twin> &info) { return std::string(info.param.name); });

}  // namespace
