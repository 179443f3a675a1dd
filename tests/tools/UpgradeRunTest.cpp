// upgraderun as a user runs it: the real program on a stand-in installation
// laid out by the standin tool, with copies of the built samples.
#include <gtest/gtest.h>

#include "StandinLayout.h"
#include "support/QStringPrint.h"
#include "support/QtApp.h"
#include "support/SampleFiles.h"
#include "support/TableEdits.h"
#include "support/UnwritableFolder.h"
#include "foundation/InstallationLock.h"
#include "platform/PlatformSettings.h"
#include "wizard/SingleInstance.h"
#include "wizard/frmMain.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

namespace {

const QString kBin = QStringLiteral(PNW_BINARY_DIR "/bin/");

struct RunResult {
    int code = -1;
    QString out;     // standard output
    QString err;     // standard error
    QString output;  // both
};

// Environment changes for one run: a name with a value sets it, with none
// removes it.
using EnvChanges = QList<QPair<QString, QString>>;

class UpgradeRunTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_dir = new QTemporaryDir;
        QProcess standin;
        standin.start(kBin + QStringLiteral("standin"), {s_dir->filePath(QStringLiteral("inst"))});
        ASSERT_TRUE(standin.waitForFinished(120000));
        ASSERT_EQ(standin.exitCode(), 0) << standin.readAllStandardError().toStdString();
    }
    static void TearDownTestSuite() {
        delete s_dir;
        s_dir = nullptr;
    }
    // A copy of a built sample with its workgroup file, in a folder of its own.
    QString sample(const QString &set) {
        const QString copy = CopySample(set, m_dir.filePath(set), true);
        EXPECT_FALSE(copy.isEmpty());
        return copy;
    }
    // The standard sample generated with the questions its usage leaves open
    // (quantity accounts without a unit, business units nothing is booked
    // on), with its workgroup file.
    QString openQuestionsSample() {
        const QString tables = m_dir.filePath(QStringLiteral("open-tables"));
        const QString folder = m_dir.filePath(QStringLiteral("open"));
        const QString ais = folder + QStringLiteral("/open.ais");
        QDir().mkpath(folder);
        EXPECT_EQ(QProcess::execute(kBin + QStringLiteral("samplegen"),
                                    {QStringLiteral("--edition"), QStringLiteral("standard"), QStringLiteral("--size"),
                                     QStringLiteral("small"), QStringLiteral("--open-questions"), tables}),
                  0);
        EXPECT_EQ(QProcess::execute(kBin + QStringLiteral("aisbuild"), {tables, ais}), 0);
        return ais;
    }
    QString writeFile(const QString &name, const QString &text) {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
        return path;
    }
    static RunResult run(const QStringList &arguments, const EnvChanges &env = {}) {
        QProcess p;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const auto &[name, value] : env) {
            if (value.isNull())
                environment.remove(name);
            else
                environment.insert(name, value);
        }
        p.setProcessEnvironment(environment);
        p.start(kBin + QStringLiteral("upgraderun"), arguments);
        RunResult r;
        if (!p.waitForFinished(300000)) return r;
        r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        r.output = r.out + r.err;
        return r;
    }
    static QStringList withInstallation(QStringList arguments) {
        return QStringList{QStringLiteral("--standin"), s_dir->filePath(QStringLiteral("inst"))} + arguments;
    }
    static QStringList upgrade(const QString &source, const QString &number, QStringList more = {}) {
        return withInstallation(QStringList{QStringLiteral("--source"), source, QStringLiteral("--number"), number} +
                                more);
    }
    // One query on an account set of the installation's server, its rows as
    // tab-separated lines after the header.
    static QStringList query(const QString &database, const QString &sql) {
        return queryAt(s_dir->filePath(QStringLiteral("inst")), database, sql);
    }
    // The same on the installation in the folder given.
    static QStringList queryAt(const QString &installation, const QString &database, const QString &sql) {
        QProcess p;
        p.start(kBin + QStringLiteral("localsql"),
                {QStringLiteral("-S"), installation + QStringLiteral("/sql/MSSQLSERVER"), QStringLiteral("-d"),
                 database, QStringLiteral("-Q"), sql});
        if (!p.waitForFinished(60000)) return {QStringLiteral("localsql did not end")};
        QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (!lines.isEmpty()) lines.removeFirst();
        if (!lines.isEmpty() && lines.last().startsWith(QLatin1Char('('))) lines.removeLast();
        return lines;
    }
    QTemporaryDir m_dir;
    static QTemporaryDir *s_dir;
};

QTemporaryDir *UpgradeRunTest::s_dir = nullptr;

TEST_F(UpgradeRunTest, BothSamplesRunThroughWithTheirReports) {
    struct Case {
        QString set, number;
        QString answers;  // the standard set's cashier keeps two bank accounts
    } cases[] = {
        {QStringLiteral("standard"), QStringLiteral("RunStd"),
         QStringLiteral("bank 1002.01 人民币 = 310066\nbank 1002.02 美元 = 310088\n")},
        {QStringLiteral("mini"), QStringLiteral("RunMini"), {}},
    };
    for (const Case &c : cases) {
        const QString source = sample(c.set);
        const QByteArray before = FileHash(source);
        QStringList arguments{QStringLiteral("--source"), source, QStringLiteral("--number"), c.number};
        if (!c.answers.isEmpty())
            arguments << QStringLiteral("--answers") << writeFile(c.set + QStringLiteral(".answers"), c.answers);
        const RunResult r = run(withInstallation(arguments));
        // Warnings: the base-data check always tells that the operators'
        // passwords must be set again after the upgrade.
        EXPECT_EQ(r.code, 1) << r.output.toStdString();
        EXPECT_TRUE(r.output.contains(QStringLiteral("成功\t创建目标账套\t恢复基础账套"))) << r.output.toStdString();
        EXPECT_TRUE(r.output.contains(QStringLiteral("警告\t用户组及用户设置\t升级后需要重新设置操作员密码。")))
            << r.output.toStdString();
        EXPECT_TRUE(r.output.contains(QStringLiteral("成功\t结算方式\t结算方式数目：6"))) << r.output.toStdString();
        for (const QString &which : {QStringLiteral("check report\t"), QStringLiteral("upgrade report\t")}) {
            const qsizetype at = r.output.indexOf(which);
            ASSERT_GE(at, 0) << r.output.toStdString();
            const QString path = r.output.mid(at + which.size()).section(QLatin1Char('\n'), 0, 0);
            EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
        }
        EXPECT_EQ(FileHash(source), before);
    }
}

// Amounts at the money limit through the whole road: a voucher whose
// totals money holds arrives with them as they are, not wrapped to the
// other sign; one whose totals it cannot hold stops the run at the check,
// whose report names the voucher.
TEST_F(UpgradeRunTest, AmountsAtTheMoneyLimitArriveOrStopTheRunNamingTheirVoucher) {
    const QString limit = QStringLiteral("922337203685477.58");
    const auto line = [&](int entry, const char *account, bool debit) {
        return QStringLiteral("9001\t2025-12-20\t12\t记\t9001\t%1\t%2\tRMB\t1\t%3\t%4\t%5\t1\t1\t0\t0\n")
            .arg(entry)
            .arg(QLatin1String(account))
            .arg(limit, debit ? limit : QStringLiteral("0"), debit ? QStringLiteral("0") : limit);
    };
    const QString columns = QStringLiteral(
        "FSerialNum\tFDate\tFPeriod\tFGroup\tFNum\tFEntryID\tFAcctID\tFCyID\tFExchRate\tFFCyAmt\tFDebit\tFCredit\t"
        "FChecked\tFPosted\tFDue\tFDeleted\n");
    const QString answers = writeFile(QStringLiteral("limit.answers"),
                                      QStringLiteral("bank 1002.01 人民币 = 310066\nbank 1002.02 美元 = 310088\n"));
    const auto runWith = [&](const QString &name, const QString &lines) {
        const QString source =
            BuildEditedSample(m_dir.filePath(name), QStringLiteral("standard"),
                              TableEdits({TableEdit::add(QStringLiteral("GLVch"), columns + lines)}));
        return run(upgrade(source, name, {QStringLiteral("--name"), name, QStringLiteral("--answers"), answers}));
    };

    const RunResult fits = runWith(QStringLiteral("RunLimit"), line(0, "1001", true) + line(1, "4001", false));
    EXPECT_EQ(fits.code, 1) << fits.output.toStdString();
    EXPECT_EQ(
        query(QStringLiteral("RunLimit"),
              QStringLiteral("SELECT COUNT(*) AS n FROM t_Voucher V INNER JOIN t_VoucherEntry E ON E.FVoucherID = "
                             "V.FVoucherID WHERE V.FDebitTotal = ") +
                  limit + QStringLiteral(" AND V.FCreditTotal = ") + limit + QStringLiteral(" AND E.FAmount = ") +
                  limit),
        QStringList({QStringLiteral("2")}));

    const RunResult past = runWith(QStringLiteral("RunPast"), line(0, "1001", true) + line(1, "1001", true) +
                                                                  line(2, "4001", false) + line(3, "4001", false));
    EXPECT_EQ(past.code, 2) << past.output.toStdString();
    EXPECT_TRUE(past.out.contains(QStringLiteral("错误\t凭证\t存在借方合计或贷方合计超出金额范围")))
        << past.out.toStdString();
    const qsizetype at = past.out.indexOf(QStringLiteral("check report\t"));
    ASSERT_GE(at, 0) << past.out.toStdString();
    QFile report(past.out.mid(at + 13).section(QLatin1Char('\n'), 0, 0));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly)) << report.fileName().toStdString();
    const QString html = QString::fromLocal8Bit(report.readAll());
    EXPECT_TRUE(html.contains(QStringLiteral("1844674407370955"))) << html.toStdString();
}

TEST_F(UpgradeRunTest, BalancesOnlyIsRefusedWhileTheCurrentPeriodHasMovements) {
    const QString source = sample(QStringLiteral("mini"));
    const RunResult r =
        run(withInstallation({QStringLiteral("--source"), source, QStringLiteral("--number"), QStringLiteral("RunBal"),
                              QStringLiteral("--name"), QStringLiteral("余额"), QStringLiteral("--balances-only")}));
    EXPECT_EQ(r.code, 2) << r.output.toStdString();
    EXPECT_TRUE(r.output.contains(QStringLiteral("科目当期有发生额，不允许只升级余额。"))) << r.output.toStdString();
    EXPECT_FALSE(r.output.contains(QStringLiteral("upgrade report\t"))) << r.output.toStdString();
}

TEST_F(UpgradeRunTest, BalancesOnlyRunsThroughOnASetWithoutCurrentMovements) {
    const QString source = sample(QStringLiteral("mini_open"));
    const RunResult r = run(
        withInstallation({QStringLiteral("--source"), source, QStringLiteral("--number"), QStringLiteral("RunOpen"),
                          QStringLiteral("--name"), QStringLiteral("期初余额"), QStringLiteral("--balances-only")}));
    EXPECT_TRUE(r.code == 0 || r.code == 1) << r.output.toStdString();
    EXPECT_FALSE(r.output.contains(QStringLiteral("科目当期有发生额"))) << r.output.toStdString();
    // The balances are converted; the vouchers' phase does not run.
    EXPECT_TRUE(r.output.contains(QStringLiteral("成功\t科目余额"))) << r.output.toStdString();
    EXPECT_FALSE(r.output.contains(QStringLiteral("\t凭证\t"))) << r.output.toStdString();
    const qsizetype at = r.output.indexOf(QStringLiteral("upgrade report\t"));
    ASSERT_GE(at, 0) << r.output.toStdString();
    const QString path = r.output.mid(at + 15).section(QLatin1Char('\n'), 0, 0);
    EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
}

TEST_F(UpgradeRunTest, RefusalsEndWithStatusTwoAndTheReason) {
    const QString notes = m_dir.filePath(QStringLiteral("notes.ais"));
    QFile f(notes);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not an account set\n");
    f.close();
    const QString answers = m_dir.filePath(QStringLiteral("answers.txt"));
    QFile a(answers);
    ASSERT_TRUE(a.open(QIODevice::WriteOnly));
    a.write("# the first question\nYes\nperhaps\n");
    a.close();
    // "nature 1122 = 客户" saved as GBK, after a comment.
    const QString gbk = m_dir.filePath(QStringLiteral("gbk.txt"));
    QFile g(gbk);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write("# natures\nnature 1122 = \xBF\xCD\xBB\xA7\n");
    g.close();
    const QString utf16 = m_dir.filePath(QStringLiteral("utf16.txt"));
    QFile u(utf16);
    ASSERT_TRUE(u.open(QIODevice::WriteOnly));
    const QString unicode = QStringLiteral("# natures\r\nnature 1122 = 客户\r\n");
    u.write("\xFF\xFE");
    u.write(reinterpret_cast<const char *>(unicode.utf16()), unicode.size() * 2);
    u.close();
    const QString source = sample(QStringLiteral("standard"));
    // A file name that gives no account name.
    const QString unnamed = QFileInfo(source).dir().filePath(QStringLiteral(".ais"));
    ASSERT_TRUE(QFile::copy(source, unnamed));
    struct Case {
        QStringList arguments;
        QString says;
    } cases[] = {
        {{QStringLiteral("--source"), source}, QStringLiteral("--standin, --source and --number are required")},
        {withInstallation({QStringLiteral("--source"), notes, QStringLiteral("--number"), QStringLiteral("N1")}),
         QStringLiteral("不是VEQ标准版(迷你版)账套文件")},
        {withInstallation({QStringLiteral("--source"), source, QStringLiteral("--number"), QStringLiteral("1A")}),
         QStringLiteral("账套号首字符不可为数字")},
        {withInstallation({QStringLiteral("--source"), source, QStringLiteral("--number"), QStringLiteral("N2"),
                           QStringLiteral("--answers"), answers}),
         QStringLiteral("line 3: not a reply: perhaps")},
        {{QStringLiteral("--standin"), m_dir.filePath(QStringLiteral("none")), QStringLiteral("--source"), source,
          QStringLiteral("--number"), QStringLiteral("N3")},
         QStringLiteral("no installation at")},
        {withInstallation({QStringLiteral("--source"), source, QStringLiteral("--number"), QStringLiteral("N4"),
                           QStringLiteral("--answers"),
                           writeFile(QStringLiteral("types.txt"), QStringLiteral("Yes\npayitem 奖金 = 金额\n"))}),
         QStringLiteral("line 2: a data type is one of 逻辑 日期 文本 整数 实数 货币: payitem 奖金 = 金额")},
        {withInstallation({QStringLiteral("--source"), source, QStringLiteral("--number"), QStringLiteral("N5"),
                           QStringLiteral("--answers"),
                           writeFile(QStringLiteral("words.txt"), QStringLiteral("banks 1002 = 1\n"))}),
         QStringLiteral("line 1: not a dialog")},
        {withInstallation({QStringLiteral("--source"), source, QStringLiteral("--number"), QStringLiteral("N7"),
                           QStringLiteral("--answers"),
                           writeFile(QStringLiteral("twice.txt"), QStringLiteral("bank 1002.01 人民币 = 1\n"
                                                                                 "bank  1002.01 人民币 = 2\n"))}),
         QStringLiteral("line 2: answered twice")},
        {withInstallation({QStringLiteral("--source"), source, QStringLiteral("--number"), QStringLiteral("N8"),
                           QStringLiteral("--answers"),
                           writeFile(QStringLiteral("star.txt"), QStringLiteral("unit 14050101 = *\n"))}),
         QStringLiteral("line 1: the unit name \"*\" is reserved")},
        // The dialog's number cell keeps digits only, blanks and dashes
        // dropped: an answer it could not hold is refused before any upgrade
        // step, in the dialog's words, naming what it holds besides digits
        // (by its code where it cannot be seen).
        {withInstallation(
             {QStringLiteral("--source"), source, QStringLiteral("--number"), QStringLiteral("N10"),
              QStringLiteral("--answers"),
              writeFile(QStringLiteral("digits.txt"), QStringLiteral("bank 1002.01 人民币 = 11\n"
                                                                     "bank 1002.02 美元 = 4563 5120\u200B8876\n"))}),
         QStringLiteral("line 2: 银行帐号只能是数字，不能含有U+200B: bank 1002.02 美元 = 4563 5120\u200B8876")},
        // Every line the file cannot take is told, in line order, in one form.
        {withInstallation({QStringLiteral("--source"), source, QStringLiteral("--number"), QStringLiteral("N11"),
                           QStringLiteral("--answers"),
                           writeFile(QStringLiteral("bad.txt"), QStringLiteral("bank 1002.01 人民币 = 11\n"
                                                                               "bank 1002.02 美元 = 4563+5120\n"
                                                                               "bank 1002.03 美元 = 6222.0202\n"
                                                                               "perhaps\n"))}),
         QStringLiteral(
             "bad.txt: line 2: 银行帐号只能是数字，不能含有“+”: bank 1002.02 美元 = 4563+5120\nupgraderun: ") +
             m_dir.filePath(QStringLiteral("bad.txt")) +
             QStringLiteral(": line 3: “6222.0202”不是银行帐号: bank 1002.03 美元 = 6222.0202\nupgraderun: ") +
             m_dir.filePath(QStringLiteral("bad.txt")) + QStringLiteral(": line 4: not a reply: perhaps")},
        // A file saved in another encoding is told so, not read as wrong answers.
        {withInstallation({QStringLiteral("--source"), source, QStringLiteral("--number"), QStringLiteral("N12"),
                           QStringLiteral("--answers"), gbk}),
         QStringLiteral("gbk.txt: line 2: not UTF-8")},
        // Notepad's "Unicode".
        {withInstallation({QStringLiteral("--source"), source, QStringLiteral("--number"), QStringLiteral("N13"),
                           QStringLiteral("--answers"), utf16}),
         QStringLiteral("utf16.txt: the file is UTF-16 (Notepad's \"Unicode\"), not UTF-8")},
        {withInstallation({QStringLiteral("--source"), unnamed, QStringLiteral("--number"), QStringLiteral("N9")}),
         QStringLiteral("(the name \"\" comes from the file name: give one with --name)")},
        {withInstallation({QStringLiteral("--delete"), QStringLiteral("AcctCtl")}),
         QStringLiteral("not an account number: AcctCtl")},
        {{QStringLiteral("--delete"), QStringLiteral("N6")}, QStringLiteral("--delete needs --standin")},
    };
    for (const Case &c : cases) {
        // A run with an answers file gets as far as the check: a name of its
        // own, as the file's name may belong to a set another case left.
        const bool answered = c.arguments.contains(QStringLiteral("--answers"));
        const RunResult r =
            run(c.arguments +
                (answered ? QStringList{QStringLiteral("--name"), QStringLiteral("RunRefusal")} : QStringList{}));
        EXPECT_EQ(r.code, 2) << r.output.toStdString();
        // A failure is told on stderr. A line of the answers file that
        // cannot be taken is told after the check, with every other answer
        // of the file, and no upgrade step runs; a file that cannot be read
        // as text and every other refusal come before anything is done.
        EXPECT_TRUE(r.err.contains(c.says)) << r.output.toStdString();
        if (answered && !c.says.contains(QStringLiteral("UTF-16"))) {
            EXPECT_FALSE(r.out.contains(QStringLiteral("upgrade report\t"))) << r.out.toStdString();
        } else {
            EXPECT_EQ(r.out, QString()) << c.says.toStdString();
        }
        // A UTF-16 file is told once, not line by line.
        if (c.says.contains(QStringLiteral("UTF-16"))) {
            EXPECT_EQ(r.err.count(QStringLiteral("upgraderun: ")), 1) << r.err.toStdString();
        }
    }
}

// An answer the dialog would not keep, or longer than the target's column
// it goes into, is refused before any upgrade step, naming its line, what
// it holds besides digits (by its code where that cannot be seen) or the
// column's length.
TEST_F(UpgradeRunTest, AnAnswerTheTargetCannotHoldIsRefusedBeforeAnyUpgradeStep) {
    const QString source = sample(QStringLiteral("standard"));
    const struct Case {
        QString answers, says;
    } cases[] = {
        {QStringLiteral("bank 1002.01 人民币 = ６２２２\nbank 1002.02 美元 = 4563\u200B5120\n"),
         QStringLiteral("line 2: 银行帐号只能是数字，不能含有U+200B: ")},
        // Blanks are named in the dialogs' words.
        {QStringLiteral("nature 1122 = 客\u3000户\n"),
         QStringLiteral("line 1: an account's nature is 客户 or 供应商 (it holds 全角空格): ")},
        {QStringLiteral("nature 1122 = 客户\u200B\n"),
         QStringLiteral("line 1: an account's nature is 客户 or 供应商 (it holds U+200B): ")},
        // A unit that would look like "条" beside it.
        {QStringLiteral("unit 14050101 = 条\u200B\n"),
         QStringLiteral("line 1: a measure unit name holds no character that cannot be seen (it holds U+200B): ")},
        // The dialog's rule, alike: a name that looks like "条", or like none.
        {QStringLiteral("unit 14050101 = \uFEFF条\n"),
         QStringLiteral("line 1: a measure unit name holds no character that cannot be seen (it holds U+FEFF): ")},
        {QStringLiteral("unit 14050101 = 条\uFE0F\n"),
         QStringLiteral("line 1: a measure unit name holds no character that cannot be seen (it holds U+FE0F): ")},
        {QStringLiteral("unit 14050101 = \u3164\n"),
         QStringLiteral("line 1: a measure unit name holds no character that cannot be seen (it holds U+3164): ")},
        {QStringLiteral("bank 1002.01 人民币 = 1\nbank 1002.02 美元 = ") + QString(300, QLatin1Char('6')),
         QStringLiteral("line 2: a bank account number holds at most 255 digits, this one 300: bank 1002.02 美元 = 6")},
        {QStringLiteral("unit 14050101 = ") + QString(90, QChar(u'件')),
         QStringLiteral("line 1: a measure unit name holds at most 80 characters, this one 90: unit 14050101 = 件")},
    };
    for (const Case &c : cases) {
        const RunResult r =
            run(upgrade(source, QStringLiteral("RunHold"),
                        {QStringLiteral("--name"), QStringLiteral("RunHold"), QStringLiteral("--answers"),
                         writeFile(QStringLiteral("hold.txt"), c.answers)}));
        EXPECT_EQ(r.code, 2) << r.output.toStdString();
        EXPECT_TRUE(r.err.contains(c.says)) << r.output.toStdString();
        EXPECT_FALSE(r.out.contains(QStringLiteral("upgrade report\t"))) << r.out.toStdString();
    }
}

}  // namespace

namespace {

// The lines of a run's output that start with prefix, without it.
QStringList recordsOf(const QString &output, const QString &prefix) {
    QStringList out;
    for (const QString &line : output.split(QLatin1Char('\n')))
        if (line.startsWith(prefix)) out << line.mid(prefix.size());
    return out;
}

}  // namespace

// Every mapping dialog takes its answers from the file, row by row as the
// dialog shows them; the rest keep what the dialog itself gives, and each
// question prints where its answer came from. The target holds what was
// given.
TEST_F(UpgradeRunTest, TheAnswersFileAnswersEveryMappingDialog) {
    const QString source = openQuestionsSample();
    const QString answers = writeFile(
        QStringLiteral("answers.txt"),
        QStringLiteral("# natures: the name says customer, the file says supplier\n"
                       "nature 1122 = 供应商\n"
                       "unit 14050101 = 条\nunit 14050102 = 块\nunit 14050103 = 套\n"
                       "unit 14050201 = 台\nunit 14050202 = 箱\nunit 14050203 = 只   # a unit the target lacks\n"
                       "businessunit 03.0301 = 供应商\n"
                       "payitem 基本工资 = 实数\n"
                       "bank 1002.01 人民币 = 6222020200112233\n"
                       "bank 1002.02  美元 = ４５６３５１００００８８  # blanks collapsed, digits in full width\n"));
    const RunResult r = run(upgrade(source, QStringLiteral("RunAsk"), {QStringLiteral("--answers"), answers}));
    ASSERT_EQ(r.code, 1) << r.output.toStdString();
    const QStringList given = recordsOf(r.out, QStringLiteral("answer\t"));
    for (const QString &expected : {
             QStringLiteral("file\tnature 1122 = 供应商  # 应收账款"),
             QStringLiteral("default\tnature 1123 = 供应商  # 预付账款"),
             QStringLiteral("default\tnature 2203 = 客户  # 预收账款"),
             QStringLiteral("file\tunit 14050203 = 只  # 碎纸机"),
             QStringLiteral("file\tbusinessunit 03.0301 = 供应商  # 临时往来单位"),
             QStringLiteral("default\tbusinessunit 03 = 供应商  # 其他往来"),
             QStringLiteral("file\tpayitem 基本工资 = 实数"),
             QStringLiteral("default\tpayitem 职员姓名 = 文本"),
             QStringLiteral("default\tpayitem 职员代码 = 文本"),
             QStringLiteral("runner\tpayitem 岗位津贴 = 货币"),
             QStringLiteral("file\tbank 1002.01 人民币 = 6222020200112233  # 工商银行浦东支行"),
             QStringLiteral("file\tbank 1002.02 美元 = 456351000088  # 中国银行美元户"),
         })
        EXPECT_TRUE(given.contains(expected)) << expected.toStdString() << "\n" << r.out.toStdString();
    EXPECT_TRUE(recordsOf(r.out, QStringLiteral("unanswered\t")).isEmpty()) << r.out.toStdString();
    EXPECT_TRUE(recordsOf(r.out, QStringLiteral("not reached\t")).isEmpty()) << r.out.toStdString();

    EXPECT_EQ(query(QStringLiteral("RunAsk"), QStringLiteral("select FBB, FYHZH from cn_Account where FKMID <> 1001 "
                                                             "order by FKMID")),
              QStringList({QStringLiteral("人民币\t6222020200112233"), QStringLiteral("美元\t456351000088")}));
    QStringList units = query(QStringLiteral("RunAsk"),
                              QStringLiteral("select FName from t_MeasureUnit where FName in (N'条', N'只')"));
    units.sort();
    EXPECT_EQ(units, QStringList({QStringLiteral("只"), QStringLiteral("条")}));
    // The unit nothing was booked on became a supplier only.
    EXPECT_EQ(query(QStringLiteral("RunAsk"),
                    QStringLiteral("select FItemClassID from t_Item where FName = N'临时往来单位'")),
              QStringList({QStringLiteral("8")}));
}

// A business unit is answered by the code its tree shows, a dot inside its
// own code included (the broad set's top unit 02.0201 beside the supplier
// 0201 under 02), and the record prints it so; pay items named apart only
// by letter case are answered each by its own name.
TEST_F(UpgradeRunTest, ABusinessUnitIsAnsweredByTheCodeItsTreeShows) {
    // Its pay items KPI奖金 and kpi奖金 are two rows of their dialog, each
    // answered by its own line.
    const QString answers =
        writeFile(QStringLiteral("units.txt"), QStringLiteral("businessunit 02.0201 = 客户\n"
                                                              "bank 1002.001 人民币 = 1\nbank 1002.002 美元 = 2\n"
                                                              "payitem KPI奖金 = 货币\npayitem kpi奖金 = 实数\n"));
    const RunResult r =
        run(upgrade(sample(QStringLiteral("broad")), QStringLiteral("RunDot"), {QStringLiteral("--answers"), answers}));
    ASSERT_EQ(r.code, 1) << r.output.toStdString();
    for (const QString &expected :
         {QStringLiteral("file\tbusinessunit 02.0201 = 客户  # 外协加工点（待定）"),
          QStringLiteral("file\tpayitem KPI奖金 = 货币"), QStringLiteral("file\tpayitem kpi奖金 = 实数")})
        EXPECT_TRUE(recordsOf(r.out, QStringLiteral("answer\t")).contains(expected)) << expected.toStdString() << "\n"
                                                                                     << r.out.toStdString();
    EXPECT_TRUE(recordsOf(r.out, QStringLiteral("not reached\t")).isEmpty()) << r.out.toStdString();
    EXPECT_EQ(query(QStringLiteral("RunDot"),
                    QStringLiteral("select FItemClassID from t_Item where FName = N'外协加工点（待定）'")),
              QStringList({QStringLiteral("1")}));
}

// The runner asks ahead exactly the bank accounts the cashier's dialog
// shows: an account under the preferences' bank account is a bank account
// whatever its own flags say, and one under the preferences' cash account a
// cash account, whose number the dialog does not ask.
TEST_F(UpgradeRunTest, TheBankAccountsAskedAheadAreTheOnesTheDialogShows) {
    const QString columns = QStringLiteral(
        "FAcctID\tFAcctName\tFGroup\tFDC\tFForCy\tFRateAdj\tFJrnl\tFDetail\tFIsCash\tFIsBankAc\tFBank\tFTrans\t"
        "FQtyAux\tFUnit\tFClsID\tFLevel\tFMutiCls\tFCustomer\tFDepartment\tFEmployee\n");
    const QString banks = QStringLiteral("bank 1002.01 人民币 = 11\nbank 1002.02 美元 = 12\n");
    const struct Case {
        QString number;
        QList<TableEdit> edits;
        QString answers;
        QStringList numbers;  // cn_Account's FKmdm, FBb and FYHZH of the bank accounts
    } cases[] = {
        {QStringLiteral("RunBankUnder"),
         {TableEdit::add(
             QStringLiteral("GLAcct"),
             columns + QStringLiteral("100203\t建设银行基本户\t101\tD\t\t0\t1\t1\t0\t0\t0\t0\t0\t\t0\t2\t0\t0\t0\t0"))},
         banks + QStringLiteral("bank 1002.03 人民币 = 13\n"),
         {QStringLiteral("1002.01\t人民币\t11"), QStringLiteral("1002.02\t美元\t12"),
          QStringLiteral("1002.03\t人民币\t13")}},
        {QStringLiteral("RunCashUnder"),
         {TableEdit::set(QStringLiteral("GLPref"), QStringLiteral("FCashAc\n1012")),
          TableEdit::add(QStringLiteral("GLAcct"),
                         columns +
                             QStringLiteral("1012\t其他货币资金\t101\tD\t\t0\t0\t0\t0\t0\t0\t0\t0\t\t0\t1\t0\t0\t0\t0\n"
                                            "101201\t外埠存款\t101\tD\t\t0\t1\t1\t0\t1\t1\t0\t0\t\t0\t2\t0\t0\t0\t0"))},
         banks,
         {QStringLiteral("1002.01\t人民币\t11"), QStringLiteral("1002.02\t美元\t12")}},
    };
    for (const Case &c : cases) {
        const QString source =
            BuildEditedSample(m_dir.filePath(c.number), QStringLiteral("standard"), TableEdits(c.edits));
        const QString answers = writeFile(c.number + QStringLiteral(".txt"), c.answers);
        const RunResult r =
            run(upgrade(source, c.number, {QStringLiteral("--name"), c.number, QStringLiteral("--answers"), answers}));
        EXPECT_EQ(r.code, 1) << r.output.toStdString();
        EXPECT_TRUE(recordsOf(r.out, QStringLiteral("unanswered\t")).isEmpty()) << r.out.toStdString();
        EXPECT_TRUE(recordsOf(r.out, QStringLiteral("unmatched\t")).isEmpty()) << r.out.toStdString();
        EXPECT_EQ(query(c.number, QStringLiteral("select FKmdm, FBb, FYHZH from cn_Account where FIsCash = 0 order by "
                                                 "FKmdm, FBbID")),
                  c.numbers);
    }
}

// A question that neither the file nor the dialog answers is never given a
// made-up answer: the run prints every such question the staged source
// tells, all at once, as lines to fill in, and stops before the first
// upgrade step; the lines filled in make the next run pass (the failed run
// left its number free).
TEST_F(UpgradeRunTest, UnansweredQuestionsArePrintedToBeFilledIn) {
    struct Case {
        QString source, number;
        int questions;  // the open set's units and bank accounts alike
        bool whole;     // the records copied whole, "unanswered" and tab included
        // The question of the business-unit dialog, confirmed with its
        // units left open: they become both kinds, and the step goes on.
        QString asked;
    } cases[] = {
        {sample(QStringLiteral("standard")), QStringLiteral("RunBank"), 2, true, QString()},
        {openQuestionsSample(), QStringLiteral("RunUnit"), 8, false,
         QStringLiteral("你还没有进行往来单位转换，系统将把这些往来单位同时升级为客户和供应商，继续吗？")},
    };
    for (const Case &c : cases) {
        RunResult r = run(upgrade(c.source, c.number, {QStringLiteral("--name"), c.number}));
        EXPECT_EQ(r.code, 2) << r.output.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("check report\t"))) << r.out.toStdString();
        EXPECT_FALSE(r.out.contains(QStringLiteral("upgrade report\t"))) << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(QString::number(c.questions) + QStringLiteral(" question(s) have no answer")))
            << r.err.toStdString();
        const QStringList unanswered = recordsOf(r.out, QStringLiteral("unanswered\t"));
        ASSERT_EQ(unanswered.size(), c.questions) << r.out.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("account set\t") + c.number + QStringLiteral("\tdeleted")));

        QString filled;
        int n = 0;
        for (const QString &line : unanswered) {
            // "bank 1002.01 人民币 =  # 工商银行浦东支行": the answer goes before the note.
            const qsizetype note = line.indexOf(QStringLiteral(" # "));
            filled += (c.whole ? QStringLiteral("unanswered\t") : QString()) + line.left(note) + QStringLiteral(" 6") +
                      QString::number(++n) + line.mid(note) + QLatin1Char('\n');
        }
        const QString answers = writeFile(c.number + QStringLiteral(".answers"), filled);
        r = run(
            upgrade(c.source, c.number, {QStringLiteral("--name"), c.number, QStringLiteral("--answers"), answers}));
        EXPECT_EQ(r.code, 1) << filled.toStdString() << r.output.toStdString();
        EXPECT_TRUE(recordsOf(r.out, QStringLiteral("unanswered\t")).isEmpty()) << r.out.toStdString();
        if (c.asked.isEmpty()) continue;
        EXPECT_TRUE(r.out.contains(QLatin1Char('\t') + c.asked + QStringLiteral("\tanswer 6"))) << r.out.toStdString();
        EXPECT_TRUE(
            r.out.contains(QStringLiteral("用户未指定往来单位的性质，因此系统将所有往来单位同时升级为客户和供应商。")))
            << r.out.toStdString();
        // The README tells it so.
        QFile readme(QStringLiteral(PNW_SOURCE_DIR "/README.md"));
        ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
        EXPECT_TRUE(QString::fromUtf8(readme.readAll()).contains(c.asked));
    }
}

// An answer naming a row that its dialog does not show (a mistyped code or
// currency) is never taken for no answer: the run stops, told with the
// answer's line, and leaves nothing behind: the natures stop the check, the
// rows the staged source tells (units, pay items, bank accounts, business
// units) are judged before the first upgrade step. Answers for a dialog
// that never appears do no harm.
TEST_F(UpgradeRunTest, AnAnswerForARowItsDialogDoesNotShowFailsTheRun) {
    const QString source = openQuestionsSample();
    // Everything the set asks, so that only the stray answer is wrong.
    const QString answered = QStringLiteral("unit 14050101 = 条\nunit 14050102 = 块\nunit 14050103 = 套\n"
                                            "unit 14050201 = 台\nunit 14050202 = 箱\nunit 14050203 = 只\n"
                                            "bank 1002.01 人民币 = 11\nbank 1002.02 美元 = 12\n");
    // Where the run stops: the upgrade step that fails, "" for the check.
    const auto stoppedAt = [](const RunResult &r, const QString &step) {
        if (step.isEmpty()) {
            EXPECT_FALSE(r.out.contains(QStringLiteral("upgrade report\t"))) << r.out.toStdString();
            return;
        }
        const QStringList stages = recordsOf(r.out, QStringLiteral("stage\t"));
        ASSERT_FALSE(stages.isEmpty()) << r.out.toStdString();
        EXPECT_TRUE(stages.last().startsWith(step + QStringLiteral("\t2\t"))) << r.out.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("错误\t") + step + QStringLiteral("\t升级过程中出现错误,升级中断。")))
            << r.out.toStdString();
    };
    const struct {
        QString line, step;
    } strays[] = {
        {QStringLiteral("nature 1222 = 供应商"), QString()},
        {QStringLiteral("unit 14050109 = 条"), QString()},
        {QStringLiteral("businessunit 03.0309 = 客户"), QString()},
        {QStringLiteral("payitem 基本工 = 实数"), QString()},
        {QStringLiteral("bank 9999 人民币 = 1"), QString()},
        {QStringLiteral("bank 1002.02 美圆 = 1"), QString()},
    };
    int n = 0;
    for (const auto &[stray, step] : strays) {
        const QString number = QStringLiteral("RunStray") + QString::number(++n);
        const QString answers = writeFile(number + QStringLiteral(".txt"), answered + stray + QLatin1Char('\n'));
        const RunResult r =
            run(upgrade(source, number, {QStringLiteral("--name"), number, QStringLiteral("--answers"), answers}));
        EXPECT_EQ(r.code, 2) << r.output.toStdString();
        EXPECT_EQ(recordsOf(r.out, QStringLiteral("unmatched\t")), QStringList{stray}) << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral(".txt: line 9: the dialog shows no row for the answer ") + stray))
            << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("account set\t") + number + QStringLiteral("\tdeleted")))
            << r.out.toStdString();
        stoppedAt(r, step);
    }

    // A type that cannot hold the item's staged values is refused as the
    // dialog refuses it (the codes' leading zeros), before the first upgrade
    // step, naming the value.
    {
        const QString answers =
            writeFile(QStringLiteral("refused.txt"), answered + QStringLiteral("payitem 职员代码 = 整数\n"));
        const RunResult r = run(
            upgrade(source, QStringLiteral("RunRefused"),
                    {QStringLiteral("--name"), QStringLiteral("RunRefused"), QStringLiteral("--answers"), answers}));
        EXPECT_EQ(r.code, 2) << r.output.toStdString();
        EXPECT_TRUE(r.err.contains(QRegularExpression(
            QStringLiteral("refused.txt: line 9: the dialog refuses the answer payitem 职员代码 = 整数: "
                           "工资项目“职员代码”的数据“0[0-9]+”不能存为“整数”类型"))))
            << r.err.toStdString();
        EXPECT_FALSE(r.out.contains(QStringLiteral("answer\tdefault\tpayitem 职员代码"))) << r.out.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("account set\tRunRefused\tdeleted"))) << r.out.toStdString();
        stoppedAt(r, QString());
    }

    // The same file, pay items typed, on a balances-only run of a set that
    // keeps neither quantity accounts nor a cashier.
    const QString full = writeFile(QStringLiteral("full.txt"), answered + QStringLiteral("payitem 基本工资 = 实数\n"));
    const RunResult r = run(upgrade(sample(QStringLiteral("mini_open")), QStringLiteral("RunHarmless"),
                                    {QStringLiteral("--balances-only"), QStringLiteral("--answers"), full}));
    EXPECT_TRUE(r.code == 0 || r.code == 1) << r.output.toStdString();
    EXPECT_TRUE(recordsOf(r.out, QStringLiteral("unmatched\t")).isEmpty()) << r.out.toStdString();
    EXPECT_TRUE(recordsOf(r.out, QStringLiteral("not reached\t")).contains(QStringLiteral("bank 1002.02 美元 = 12")))
        << r.out.toStdString();
}

// --check-only judges the unit, pay-item and bank answers as the full run
// does and stops where it would: a question left open or a row mistyped
// late in the file is printed and ends the run with status 2; the lines the
// dialogs do not show are told in line order, whatever dialog asks first.
TEST_F(UpgradeRunTest, CheckOnlyJudgesTheAnswersAsTheFullRunDoes) {
    const QString source = sample(QStringLiteral("standard"));
    const struct Case {
        QString answers;  // "" runs without a file
        QStringList unanswered, unmatched, told;
    } cases[] = {
        {QString(),
         {QStringLiteral("bank 1002.01 人民币 =  # 工商银行浦东支行"),
          QStringLiteral("bank 1002.02 美元 =  # 中国银行美元户")},
         {},
         {QStringLiteral("2 question(s) have no answer")}},
        {QStringLiteral("bank 1002.01 人民币 = 1\nbank 1002.02 美圆 = 2\npayitem 基本工 = 实数\n"),
         {QStringLiteral("bank 1002.02 美元 =  # 中国银行美元户")},
         {QStringLiteral("payitem 基本工 = 实数"), QStringLiteral("bank 1002.02 美圆 = 2")},
         {QStringLiteral("check.txt: line 2: the dialog shows no row for the answer bank 1002.02 美圆 = 2\n"
                         "upgraderun: ") +
          m_dir.filePath(QStringLiteral("check.txt")) +
          QStringLiteral(": line 3: the dialog shows no row for the answer payitem 基本工 = 实数")}},
    };
    for (const Case &c : cases) {
        // A name of its own: the file's name may belong to a set another case left.
        QStringList more{QStringLiteral("--check-only"), QStringLiteral("--name"), QStringLiteral("试运行")};
        if (!c.answers.isEmpty())
            more << QStringLiteral("--answers") << writeFile(QStringLiteral("check.txt"), c.answers);
        const RunResult r = run(upgrade(source, QStringLiteral("RunDry"), more));
        EXPECT_EQ(r.code, 2) << r.output.toStdString();
        EXPECT_EQ(recordsOf(r.out, QStringLiteral("unanswered\t")), c.unanswered) << r.out.toStdString();
        EXPECT_EQ(recordsOf(r.out, QStringLiteral("unmatched\t")), c.unmatched) << r.out.toStdString();
        EXPECT_TRUE(recordsOf(r.out, QStringLiteral("not reached\t")).isEmpty()) << r.out.toStdString();
        for (const QString &told : c.told) EXPECT_TRUE(r.err.contains(told)) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("account set\tRunDry\tdeleted"))) << r.out.toStdString();
    }
}

// After the check, the dry run and the full run alike judge every answer of
// the file and tell all that cannot be taken in one run, in line order: a
// line that cannot be read beside a mistyped row, a mistyped nature beside
// later typos, a business unit the tree does not hold, a type that cannot
// hold its item's values. What the check stopped before is said so by name.
TEST_F(UpgradeRunTest, EveryAnswerOfTheFileIsJudgedInOneRun) {
    const QString source = openQuestionsSample();
    const QString answered = QStringLiteral("unit 14050101 = 条\nunit 14050102 = 块\nunit 14050103 = 套\n"
                                            "unit 14050201 = 台\nunit 14050202 = 箱\nunit 14050203 = 只\n"
                                            "bank 1002.01 人民币 = 11\nbank 1002.02 美元 = 12\n");
    const struct Case {
        QString more;      // lines 9 on
        QStringList told;  // on stderr, after "<file>: "
    } cases[] = {
        {QStringLiteral("payitem 基本工资 = 金额\nunit 14050109 = 条\n"),
         {QStringLiteral("line 9: a data type is one of 逻辑 日期 文本 整数 实数 货币: payitem 基本工资 = 金额"),
          QStringLiteral("line 10: the dialog shows no row for the answer unit 14050109 = 条")}},
        {QStringLiteral("nature 1222 = 供应商\nbank 9999 人民币 = 1\nbusinessunit 03.0301 = 客户\n"),
         {QStringLiteral("line 9: the dialog shows no row for the answer nature 1222 = 供应商"),
          QStringLiteral("line 10: the dialog shows no row for the answer bank 9999 人民币 = 1"),
          QStringLiteral("line 11: cannot be judged before the check settles the accounts' natures: "
                         "businessunit 03.0301 = 客户")}},
        {QStringLiteral("businessunit 03.0310 = 客户\npayitem 职员代码 = 整数\n"),
         {QStringLiteral("line 9: the dialog shows no row for the answer businessunit 03.0310 = 客户"),
          QStringLiteral("line 10: the dialog refuses the answer payitem 职员代码 = 整数: 工资项目“职员代码”的数据")}},
    };
    int n = 0;
    for (const Case &c : cases) {
        for (const bool dry : {true, false}) {
            const QString number = QStringLiteral("RunJudged") + QString::number(++n);
            const QString file = writeFile(number + QStringLiteral(".txt"), answered + c.more);
            QStringList more{QStringLiteral("--name"), number, QStringLiteral("--answers"), file};
            if (dry) more << QStringLiteral("--check-only");
            const RunResult r = run(upgrade(source, number, more));
            SCOPED_TRACE((dry ? "check-only: " : "full: ") + c.more.toStdString());
            EXPECT_EQ(r.code, 2) << r.output.toStdString();
            qsizetype at = 0;
            for (const QString &told : c.told) {
                const qsizetype found = r.err.indexOf(file + QStringLiteral(": ") + told, at);
                EXPECT_GE(found, at) << told.toStdString() << "\n" << r.err.toStdString();
                if (found >= at) at = found;
            }
            EXPECT_FALSE(r.out.contains(QStringLiteral("upgrade report\t"))) << r.out.toStdString();
            EXPECT_TRUE(recordsOf(r.out, QStringLiteral("not reached\t")).isEmpty()) << r.out.toStdString();
            EXPECT_TRUE(r.out.contains(QStringLiteral("account set\t") + number + QStringLiteral("\tdeleted")))
                << r.out.toStdString();
        }
    }
}

// The README's first runs run as written, on an installation and samples
// laid out where scripts/run lays them out: each gets through the check
// (its account number taken) and ends as the README says.
TEST_F(UpgradeRunTest, TheReadmesFirstRunsRunAsWritten) {
    QFile readme(QStringLiteral(PNW_SOURCE_DIR "/README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    static const QRegularExpression example(QStringLiteral("(?m)^ +build/bin/upgraderun (.+)$"));
    QList<QStringList> runs;
    for (auto m = example.globalMatch(QString::fromUtf8(readme.readAll())); m.hasNext();)
        runs << m.next().captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    ASSERT_EQ(runs.size(), 2);
    // A fresh installation: the sets the other cases made keep their names.
    const QString root = m_dir.filePath(QStringLiteral("build/run"));
    ASSERT_EQ(QProcess::execute(kBin + QStringLiteral("standin"), {root + QStringLiteral("/installation")}), 0);
    for (const QString &set : {QStringLiteral("mini"), QStringLiteral("standard")})
        CopySample(set, root + QStringLiteral("/samples/") + set, true);
    const struct {
        int code;
        int unanswered;
    } ends[] = {{1, 0}, {2, 2}};
    for (qsizetype i = 0; i < runs.size(); ++i) {
        QStringList arguments = runs.at(i);
        for (QString &a : arguments)
            if (a.startsWith(QStringLiteral("build/"))) a = m_dir.filePath(a);
        const RunResult r = run(arguments);
        EXPECT_EQ(r.code, ends[i].code) << r.output.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("check report\t"))) << r.output.toStdString();
        EXPECT_EQ(recordsOf(r.out, QStringLiteral("unanswered\t")).size(), ends[i].unanswered) << r.out.toStdString();
    }
    // The first run's set leaves free the name the wizard fills in from the
    // same file ("mini"), as a run without a name takes it.
    const RunResult again = run({QStringLiteral("--standin"), root + QStringLiteral("/installation"),
                                 QStringLiteral("--source"), root + QStringLiteral("/samples/mini/mini.ais"),
                                 QStringLiteral("--number"), QStringLiteral("Mini02"), QStringLiteral("--check-only")});
    EXPECT_FALSE(again.err.contains(QStringLiteral("已使用"))) << again.output.toStdString();
    // And it is removed as the README says.
    const RunResult removed = run({QStringLiteral("--standin"), root + QStringLiteral("/installation"),
                                   QStringLiteral("--delete"), QStringLiteral("Mini01")});
    EXPECT_TRUE(removed.out.contains(QStringLiteral("account set\tMini01\tdeleted"))) << removed.output.toStdString();
}

// An upgrade that finished but logged an error entry (pay history of an
// employee the set does not keep) is neither done nor failed: it ends with
// its own status, tells the entry on stderr and keeps the set.
TEST_F(UpgradeRunTest, AFinishedUpgradeThatLoggedAnErrorEndsWithStatusThree) {
    const QString source = BuildEditedSample(
        m_dir.filePath(QStringLiteral("unknown")), QStringLiteral("mini"),
        TableEdits({TableEdit::add(QStringLiteral("PAData"), QStringLiteral("FEmpID\tFPeriod\tFClsID\tFItemID\tFData\n"
                                                                            "999\t1\t1\t5\t100.00"))}));
    const RunResult r =
        run(upgrade(source, QStringLiteral("RunErr"), {QStringLiteral("--name"), QStringLiteral("错误")}));
    EXPECT_EQ(r.code, 3) << r.output.toStdString();
    const QString entry = QStringLiteral("工资管理\t工资历史数据中的职员代码在职员中不存在，未升级的职员数：1");
    EXPECT_TRUE(r.out.contains(QStringLiteral("错误\t") + entry)) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("upgraderun: the upgrade finished with an error entry: ") +
                               QString(entry).replace(QLatin1Char('\t'), QStringLiteral(": "))))
        << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("upgrade report\t"))) << r.out.toStdString();
    EXPECT_FALSE(r.out.contains(QStringLiteral("account set\t"))) << r.out.toStdString();
}

// Two business units whose codes the server calls equal (full width): the
// dry run and the full run both stop at the data check, naming both codes,
// before any upgrade step writes.
TEST_F(UpgradeRunTest, TwinBusinessUnitCodesAreRefusedByTheDryRunAndTheFullRunAlike) {
    const QString source = BuildEditedSample(
        m_dir.filePath(QStringLiteral("twins")), QStringLiteral("mini"),
        TableEdits(
            {TableEdit::add(QStringLiteral("GLObj"),
                            QStringLiteral("FClsID\tFObjID\tFObjName\tFParentID\tFLevel\tFDetail\tFDeleted\tFFullPath\n"
                                           "1\t０１０４\t环宇二号\t01\t2\t1\t0\t1*01０１０４")),
             TableEdit::add(QStringLiteral("GLCust"), QStringLiteral("FObjID\n０１０４"))}));
    const QString named = QStringLiteral("往来单位\t往来单位代码“0104”与“０１０４”只差大小写、全角半角或尾随空格");
    for (const bool dry : {true, false}) {
        SCOPED_TRACE(dry ? "check-only" : "full");
        QStringList more{QStringLiteral("--name"), QStringLiteral("孪生")};
        if (dry) more << QStringLiteral("--check-only");
        const RunResult r = run(upgrade(source, dry ? QStringLiteral("Twin1") : QStringLiteral("Twin2"), more));
        EXPECT_EQ(r.code, 2) << r.output.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("错误\t") + named)) << r.out.toStdString();
        EXPECT_FALSE(r.out.contains(QStringLiteral("PRIMARY KEY"))) << r.out.toStdString();
    }
}

// The log table cannot be made again (an object of its name that is no
// table stands in AcctCtl), so no entry of the run can be written: each is
// told on stderr as it is lost, and the run cannot end as a clean one.
TEST_F(UpgradeRunTest, EntriesTheLogCannotWriteAreToldAndTheRunEndsWithStatusThree) {
    query(QStringLiteral("AcctCtl"), QStringLiteral("CREATE PROCEDURE AIS_UpgradeLog_Main AS SELECT 1 AS x"));
    ASSERT_EQ(query(QStringLiteral("AcctCtl"),
                    QStringLiteral("SELECT xtype FROM sysobjects WHERE name = 'AIS_UpgradeLog_Main'")),
              QStringList({QStringLiteral("P")}));
    const RunResult r =
        run(upgrade(sample(QStringLiteral("mini")), QStringLiteral("RunLost"),
                    {QStringLiteral("--name"), QStringLiteral("RunLost"), QStringLiteral("--check-only")}));
    query(QStringLiteral("AcctCtl"), QStringLiteral("DROP PROCEDURE AIS_UpgradeLog_Main"));
    EXPECT_EQ(r.code, 3) << r.output.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("写入日志出现错误。原因可能是："))) << r.out.toStdString();
    EXPECT_FALSE(r.out.contains(QStringLiteral("警告\t用户组及用户设置\t"))) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral(
        "upgraderun: a log entry could not be written: 警告: 用户组及用户设置: 升级后需要重新设置操作员密码。")))
        << r.err.toStdString();
}

// The report folder refuses the check report: the box names the report
// and the cause, its path is told on stderr instead of printed as a report,
// the run ends with status 3, and the log table stays for the report to be
// made again.
TEST_F(UpgradeRunTest, AReportTheFolderRefusesIsToldAndTheRunEndsWithStatusThree) {
    const QString folder = s_dir->filePath(QStringLiteral("inst/data/AcctUpgradeLog"));
    ASSERT_TRUE(QDir().mkpath(folder));
    RunResult r;
    {
        UnwritableFolder locked(folder);
        if (!locked.refusesWrites()) GTEST_SKIP() << "no folder can be made unwritable here";
        r = run(upgrade(sample(QStringLiteral("mini")), QStringLiteral("RunNoRep"),
                        {QStringLiteral("--name"), QStringLiteral("RunNoRep"), QStringLiteral("--check-only")}));
    }
    EXPECT_EQ(r.code, 3) << r.output.toStdString();
    EXPECT_FALSE(r.out.contains(QStringLiteral("check report\t"))) << r.out.toStdString();
    // A report of the same title written in the same second by an earlier
    // case of the program gives this one a "(2)".
    static const QRegularExpression told(QStringLiteral("upgraderun: check report could not be written whole: (.*"
                                                        "标准版\\(迷你版\\)升级专业版数据检测(?:\\(\\d+\\))?\\.html): "
                                                        "([^\n]+)\n"));
    const QRegularExpressionMatch match = told.match(r.err);
    ASSERT_TRUE(match.hasMatch()) << r.err.toStdString();
    // The cause as the system gives it: no permission, or, where the test
    // runs as root, the folder made immutable.
    const QRegularExpression box(
        QStringLiteral("\nmessage\t[^\t]*\t不能写入报告，可能原因是：(没有(访问|操作)权限)\\\\r\\\\n") +
        QRegularExpression::escape(match.captured(1)) + QStringLiteral("\t"));
    const QRegularExpressionMatch shown = box.match(r.out);
    EXPECT_TRUE(shown.hasMatch()) << r.out.toStdString();
    // stderr carries the cause as the box gives it, not only the path.
    EXPECT_EQ(match.captured(2), shown.captured(1)) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(match.captured(1)));
    EXPECT_EQ(query(QStringLiteral("AcctCtl"),
                    QStringLiteral("SELECT COUNT(*) AS n FROM AIS_UpgradeLog_Main WHERE FDescription LIKE "
                                   "N'升级后需要重新设置操作员密码。%'")),
              QStringList({QStringLiteral("1")}));
}

// Two runs started together on one installation: one holds it for its
// whole length, the other is refused at once, naming the run that holds it,
// before it creates anything. The run that went on keeps a log and a report
// of its own.
TEST_F(UpgradeRunTest, TwoRunsAtOnceOnOneInstallationNeverShareALogOrAReport) {
    const QString numbers[] = {QStringLiteral("RunTwinA"), QStringLiteral("RunTwinB")};
    QProcess runs[2];
    QStringList arguments[2];
    for (int k = 0; k < 2; ++k) {
        const QString source = CopySample(QStringLiteral("mini"), m_dir.filePath(numbers[k]), true);
        ASSERT_FALSE(source.isEmpty());
        arguments[k] =
            upgrade(source, numbers[k], {QStringLiteral("--name"), numbers[k], QStringLiteral("--check-only")});
    }
    for (int k = 0; k < 2; ++k) runs[k].start(kBin + QStringLiteral("upgraderun"), arguments[k]);
    for (QProcess &run : runs) ASSERT_TRUE(run.waitForStarted(60000));
    RunResult r[2];
    const qint64 pids[] = {runs[0].processId(), runs[1].processId()};
    for (int k = 0; k < 2; ++k) {
        ASSERT_TRUE(runs[k].waitForFinished(300000));
        r[k].code = runs[k].exitStatus() == QProcess::NormalExit ? runs[k].exitCode() : -1;
        r[k].out = QString::fromUtf8(runs[k].readAllStandardOutput());
        r[k].err = QString::fromUtf8(runs[k].readAllStandardError());
    }
    const int went = r[0].code == 2 ? 1 : 0, refused = 1 - went;
    EXPECT_EQ(r[went].code, 1) << r[went].out.toStdString() << r[went].err.toStdString();
    EXPECT_TRUE(r[went].out.contains(QStringLiteral("check report\t"))) << r[went].out.toStdString();
    EXPECT_EQ(r[refused].code, 2) << r[refused].out.toStdString() << r[refused].err.toStdString();
    EXPECT_TRUE(
        r[refused].err.startsWith(QStringLiteral("upgraderun: 另一个升级正在这个安装上运行（程序 upgraderun，进程号 ") +
                                  QString::number(pids[went]) + QStringLiteral("，")))
        << r[refused].err.toStdString();
    EXPECT_TRUE(r[refused].err.endsWith(QStringLiteral("），请等它结束后再开始。\n"))) << r[refused].err.toStdString();
    EXPECT_FALSE(r[refused].out.contains(QStringLiteral("check report"))) << r[refused].out.toStdString();
    EXPECT_EQ(query(QStringLiteral("master"), QStringLiteral("SELECT COUNT(*) AS n FROM sysdatabases WHERE name = '") +
                                                  numbers[refused] + QStringLiteral("'")),
              QStringList({QStringLiteral("0")}));
    EXPECT_EQ(query(QStringLiteral("AcctCtl"),
                    QStringLiteral("SELECT COUNT(*) AS n FROM sysobjects WHERE name = 'AIS_UpgradeLog_Main'")),
              QStringList({QStringLiteral("0")}));
}

// A wizard's run holds the installation (here this program, through the
// wizard's own lock): the runner is refused at once, naming it, and creates
// nothing; once the hold ends the installation is free again.
TEST_F(UpgradeRunTest, ARunIsRefusedWhileTheWizardHoldsTheInstallation) {
    PlatformSettings::setDataFolder(s_dir->filePath(QStringLiteral("inst/data")));
    const QStringList arguments =
        upgrade(sample(QStringLiteral("mini")), QStringLiteral("RunHeld"),
                {QStringLiteral("--name"), QStringLiteral("RunHeld"), QStringLiteral("--check-only")});
    RunResult r;
    {
        const InstallationLock wizard;
        ASSERT_TRUE(wizard.held());
        r = run(arguments);
    }
    PlatformSettings::resetToEnvironment();
    EXPECT_EQ(r.code, 2) << r.output.toStdString();
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("upgraderun: 另一个升级正在这个安装上运行（")) &&
                r.err.contains(QStringLiteral("进程号 ") + QString::number(QCoreApplication::applicationPid()) +
                               QStringLiteral("，")))
        << r.err.toStdString();
    EXPECT_EQ(r.out, QString()) << r.out.toStdString();
    EXPECT_EQ(query(QStringLiteral("master"),
                    QStringLiteral("SELECT COUNT(*) AS n FROM sysdatabases WHERE name = 'RunHeld'")),
              QStringList({QStringLiteral("0")}));
    r = run(arguments);
    EXPECT_EQ(r.code, 1) << r.output.toStdString();
}

// A deletion that dropped the set's database but could not remove its
// registry row leaves the row alone: --delete removes it.
TEST_F(UpgradeRunTest, ARegistryRowALostDeletionLeftIsDeleted) {
    query(QStringLiteral("AcctCtl"), QStringLiteral("INSERT INTO t_ad_xrAccount_gl (FAcctNumber, FAcctName, FDBName) "
                                                    "VALUES ('RunRowLeft', N'行', 'RunRowLeft')"));
    const RunResult r = run(withInstallation({QStringLiteral("--delete"), QStringLiteral("RunRowLeft")}));
    EXPECT_EQ(r.code, 0) << r.output.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("account set\tRunRowLeft\tdeleted"))) << r.out.toStdString();
    EXPECT_EQ(query(QStringLiteral("AcctCtl"),
                    QStringLiteral("SELECT COUNT(*) AS n FROM t_ad_xrAccount_gl WHERE FAcctNumber = 'RunRowLeft'")),
              QStringList({QStringLiteral("0")}));
}

// --delete on an installation whose account registry cannot be read (an
// installation of the case's own, its registry table gone): the run fails
// naming the registry, and never says that the set was not found.
TEST_F(UpgradeRunTest, DeleteWhereTheRegistryCannotBeReadFails) {
    const QString installation = m_dir.filePath(QStringLiteral("lost-registry"));
    QProcess standin;
    standin.start(kBin + QStringLiteral("standin"), {installation});
    ASSERT_TRUE(standin.waitForFinished(120000));
    ASSERT_EQ(standin.exitCode(), 0) << standin.readAllStandardError().toStdString();
    queryAt(installation, QStringLiteral("AcctCtl"), QStringLiteral("DROP TABLE t_ad_xrAccount_gl"));
    ASSERT_EQ(queryAt(installation, QStringLiteral("AcctCtl"),
                      QStringLiteral("SELECT COUNT(*) AS n FROM sysobjects WHERE name = 't_ad_xrAccount_gl'")),
              QStringList({QStringLiteral("0")}));
    const RunResult r =
        run({QStringLiteral("--standin"), installation, QStringLiteral("--delete"), QStringLiteral("RunUnread")});
    EXPECT_EQ(r.code, 2) << r.output.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("the account registry could not be read: "))) << r.err.toStdString();
    EXPECT_FALSE(r.out.contains(QStringLiteral("not found"))) << r.out.toStdString();
}

// A text pay value longer than its text column in bytes (41 Chinese
// characters, 82 bytes, for varchar(80)) is kept cut to fit, and the run
// ends with the warning that names it, not with an error entry.
TEST_F(UpgradeRunTest, ATextPayValueTooLongForItsColumnIsCutWithAWarning) {
    const QString note = QString(41, QChar(0x6587));
    const QString source = BuildEditedSample(
        m_dir.filePath(QStringLiteral("longnote")), QStringLiteral("mini"),
        TableEdits(
            {TableEdit::add(QStringLiteral("PAItem"),
                            QStringLiteral("FItemID\tFItemName\tFIsPayrollData\tFSNO\tFEmpField\n"
                                           "14\t备注\t0\t14\tF14")),
             TableEdit::add(QStringLiteral("PAData"),
                            QStringLiteral("FEmpID\tFPeriod\tFClsID\tFItemID\tFData\n001\t1\t1\t14\t") + note)}));
    const RunResult r = run(upgrade(source, QStringLiteral("RunNote"), {}));
    EXPECT_EQ(r.code, 1) << r.output.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("answer\tdefault\tpayitem 备注 = 文本"))) << r.out.toStdString();
    // The values cut are listed in the warning's detail table.
    EXPECT_TRUE(r.out.contains(QStringLiteral("警告\t工资管理\t工资历史数据超过数据列的长度，已截断为数据列所能容纳的长"
                                              "度的数据行数：1")))
        << r.out.toStdString();
}

// A script meets the command line as a person does: --help answers, a file
// name that is no valid account name still gives one, a passing run writes
// nothing to stderr (no notice of the platform either), and every record is
// one line, whatever line breaks its text holds.
TEST_F(UpgradeRunTest, TheCommandLineAsAScriptMeetsIt) {
    const RunResult help = run({QStringLiteral("--help")});
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("usage: upgraderun"))) << help.output.toStdString();
    EXPECT_TRUE(help.out.contains(QStringLiteral("bank <account code> <currency> = <bank account number>")));
    // What a bank answer may hold, as the dialog keeps it.
    EXPECT_TRUE(help.out.contains(QStringLiteral("digits only"))) << help.out.toStdString();
    EXPECT_TRUE(help.out.contains(QStringLiteral("full-width digits are the same digits")));
    EXPECT_FALSE(help.out.contains(QStringLiteral("stored as written")));
    // Where a note begins, a full-width blank and mark included.
    EXPECT_TRUE(help.out.contains(QStringLiteral("A \"#\" or \"＃\" at the start of an answer or after a blank (a "
                                                 "full-width blank too) begins\na note")))
        << help.out.toStdString();
    EXPECT_TRUE(help.out.contains(QStringLiteral("3 done but an error entry was logged")));
    EXPECT_TRUE(help.err.isEmpty()) << help.err.toStdString();

    const QString standard = sample(QStringLiteral("standard"));
    const QString source = QFileInfo(standard).dir().filePath(QStringLiteral("hidden2-bo.ais"));
    ASSERT_TRUE(QFile::rename(standard, source));
    const QString banks =
        writeFile(QStringLiteral("hid.txt"), QStringLiteral("bank 1002.01 人民币 = 1\nbank 1002.02 美元 = 2\n"));
    const RunResult r = run(
        upgrade(source, QStringLiteral("RunHid"), {QStringLiteral("--check-only"), QStringLiteral("--answers"), banks}),
        {{QStringLiteral("XDG_RUNTIME_DIR"), QString()}, {QStringLiteral("TMPDIR"), m_dir.path()}});
    EXPECT_EQ(r.code, 1) << r.output.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("警告\t用户组及用户设置\t升级后需要重新设置操作员密码。\\r\\n\n")))
        << r.out.toStdString();
    // A unit name as long as the target holds is created as answered (the
    // dialog's work row beside the unit takes it too), and the run's
    // records stay one a line.
    const QString longest(80, QChar(u'件'));
    QString units = QStringLiteral("bank 1002.01 人民币 = 1\nbank 1002.02 美元 = 2\n");
    for (const char *account : {"14050101", "14050102", "14050103", "14050201", "14050202", "14050203"})
        units += QStringLiteral("unit %1 = %2\n").arg(QString::fromLatin1(account), longest);
    const RunResult tooLong = run(upgrade(openQuestionsSample(), QStringLiteral("RunLong"),
                                          {QStringLiteral("--name"), QStringLiteral("RunLong"),
                                           QStringLiteral("--answers"), writeFile(QStringLiteral("long.txt"), units)}));
    EXPECT_EQ(tooLong.code, 1) << tooLong.output.toStdString();
    EXPECT_EQ(
        query(QStringLiteral("RunLong"),
              QStringLiteral("select count(*) as n from t_MeasureUnit where FName = N'") + longest + QLatin1Char('\'')),
        QStringList({QStringLiteral("1")}));
    static const QRegularExpression record(
        QStringLiteral("^(成功|警告|错误|stage|message|answer|unanswered|not reached|"
                       "check report|upgrade report|account set|peak memory)\t"));
    for (const QString &line : (r.out + tooLong.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        EXPECT_TRUE(record.match(line).hasMatch()) << line.toStdString();
}

// No ending without a finished upgrade leaves the new account set behind:
// a check-only run frees its number for the full run; a run that was killed
// leaves its set, which --delete removes, registered or not.
TEST_F(UpgradeRunTest, NothingIsLeftBehindAndALeftSetCanBeDeleted) {
    const QString source = sample(QStringLiteral("standard"));
    const QString answers =
        writeFile(QStringLiteral("banks.txt"), QStringLiteral("bank 1002.01 人民币 = 1\nbank 1002.02 美元 = 2\n"));
    const QStringList named = {QStringLiteral("--name"), QStringLiteral("两次"), QStringLiteral("--answers"), answers};
    RunResult r = run(upgrade(source, QStringLiteral("RunTwice"), named + QStringList{QStringLiteral("--check-only")}));
    EXPECT_EQ(r.code, 1) << r.output.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("account set\tRunTwice\tdeleted"))) << r.out.toStdString();
    r = run(upgrade(source, QStringLiteral("RunTwice"), named));
    EXPECT_EQ(r.code, 1) << r.output.toStdString();
    EXPECT_FALSE(r.out.contains(QStringLiteral("account set\t"))) << r.out.toStdString();

    for (const bool registered : {true, false}) {
        const QString number = registered ? QStringLiteral("RunKill") : QStringLiteral("RunKillNoReg");
        const QStringList arguments = upgrade(source, number, {QStringLiteral("--name"), number});
        // Answered, so the run goes on past the check into the upgrade
        // (unanswered questions would end it, deleting the set, right after
        // the check, and the kill could come too late).
        QProcess killed;
        killed.start(kBin + QStringLiteral("upgraderun"),
                     arguments + QStringList{QStringLiteral("--answers"), answers});
        QByteArray seen;
        while (!seen.contains("check report\t") && killed.waitForReadyRead(120000))
            seen += killed.readAllStandardOutput();
        ASSERT_TRUE(seen.contains("check report\t")) << seen.toStdString();
        killed.kill();
        killed.waitForFinished();
        if (!registered)
            query(QStringLiteral("AcctCtl"),
                  QStringLiteral("delete from t_ad_xrAccount_gl where FAcctNumber = '") + number + QLatin1Char('\''));

        r = run(arguments);
        EXPECT_EQ(r.code, 2) << r.output.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("账套号:") + number + QStringLiteral("已使用")))
            << r.err.toStdString();
        r = run(withInstallation({QStringLiteral("--delete"), number}));
        EXPECT_EQ(r.code, 0) << r.output.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("account set\t") + number + QStringLiteral("\tdeleted")))
            << r.out.toStdString();
        r = run(arguments + QStringList{QStringLiteral("--answers"), answers});
        EXPECT_EQ(r.code, 1) << registered << r.output.toStdString();
    }
    r = run(withInstallation({QStringLiteral("--delete"), QStringLiteral("RunNone")}));
    EXPECT_EQ(r.code, 0) << r.output.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("account set\tRunNone\tnot found"))) << r.out.toStdString();
}

// A run killed while it writes the set (its commits not synced yet), its set
// deleted with --delete, then the run again: the set equals a clean run's,
// table for table.
TEST_F(UpgradeRunTest, ARunKilledWhileWritingTheSetThenRetriedEqualsACleanRun) {
    const QString source = sample(QStringLiteral("standard"));
    const QString answers =
        writeFile(QStringLiteral("banks.txt"), QStringLiteral("bank 1002.01 人民币 = 1\nbank 1002.02 美元 = 2\n"));
    const QString number = QStringLiteral("Killed");
    // A name of its own: the file's name may belong to a set another case left.
    const QStringList arguments = upgrade(
        source, number, {QStringLiteral("--name"), QStringLiteral("中断重做"), QStringLiteral("--answers"), answers});
    // The times the run writes into the set are left out.
    auto sums = [&number] {
        QStringList arguments = {QStringLiteral("-S"), s_dir->filePath(QStringLiteral("inst/sql/MSSQLSERVER")),
                                 QStringLiteral("-d"), number};
        for (const char *column : {"t_Item_3001.FModifyTime", "t_FADevice.FDate", "t_FABalDevice.FDate"})
            arguments << QStringLiteral("--ignore") << QString::fromLatin1(column);
        QProcess p;
        p.start(kBin + QStringLiteral("tablesums"), arguments);
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    RunResult r = run(arguments);
    ASSERT_EQ(r.code, 1) << r.output.toStdString();
    const QString clean = sums();
    ASSERT_TRUE(clean.contains(QStringLiteral("\nT_VoucherEntry\t"))) << clean.toStdString();
    ASSERT_EQ(run(withInstallation({QStringLiteral("--delete"), number})).code, 0);

    // Killed in the ledger's stage of the upgrade run, once the base data's has ended.
    QProcess killed;
    killed.start(kBin + QStringLiteral("upgraderun"), arguments);
    QByteArray seen;
    auto upgrading = [&seen] {
        const qsizetype check = seen.indexOf("check report\t");
        return check >= 0 && seen.indexOf("\nstage\t", check) >= 0;
    };
    while (!upgrading() && killed.waitForReadyRead(120000)) seen += killed.readAllStandardOutput();
    ASSERT_TRUE(upgrading()) << seen.toStdString();
    killed.kill();
    killed.waitForFinished();
    ASSERT_FALSE(seen.contains("upgrade report\t")) << seen.toStdString();

    r = run(withInstallation({QStringLiteral("--delete"), number}));
    EXPECT_EQ(r.code, 0) << r.output.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("account set\t") + number + QStringLiteral("\tdeleted")))
        << r.out.toStdString();
    r = run(arguments);
    ASSERT_EQ(r.code, 1) << r.output.toStdString();
    const QStringList want = clean.split(QLatin1Char('\n'));
    QStringList differing;
    for (const QString &line : sums().split(QLatin1Char('\n')))
        if (!want.contains(line)) differing << line;
    EXPECT_TRUE(differing.isEmpty()) << differing.join(QLatin1Char('\n')).toStdString();
}

// The screenshots' real road on the set with open questions pictures every
// mapping dialog as the run shows it, with the set's own rows, also while a
// wizard is open on the same desktop.
TEST_F(UpgradeRunTest, TheScreenshotsRoadPicturesEveryMappingDialogWithTheSetsOwnRows) {
    ensureQtApp();
    SingleInstance openWizard(frmMain::WindowTitle);
    openWizard.acquire();  // or a wizard that really is open holds it
    const QString source = openQuestionsSample();
    const QString installation = s_dir->filePath(QStringLiteral("inst"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const auto &[name, value] : StandinLayout::environmentOf(installation.toStdString()))
        environment.insert(QString::fromStdString(name), QString::fromStdString(value));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess p;
    p.setProcessEnvironment(environment);
    const QString out = m_dir.filePath(QStringLiteral("shots"));
    p.start(kBin + QStringLiteral("wizard_screens"), {QStringLiteral("--real"), out, source, QStringLiteral("Shots")});
    ASSERT_TRUE(p.waitForFinished(300000));
    const QString said = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_EQ(p.exitCode(), 0) << said.toStdString() << p.readAllStandardError().toStdString();
    for (const QString &expected : {
             QStringLiteral("dialog\tsubledgernature\t1122 应收账款 | 1123 预付账款"),
             QStringLiteral("dialog\tunit\t14050101 内存条 | 14050102 固态硬盘"),
             QStringLiteral("dialog\tbussinessunits\t03(其他往来) | 03.0301(临时往来单位)"),
             QStringLiteral("dialog\tpapointdatatype\t职员代码 文本 文本"),
             QStringLiteral("dialog\tdatatype\t逻辑 | 日期 | 文本 | 整数 | 实数 | 货币"),
             QStringLiteral("dialog\tsetbankaccount\t1002.01 工商银行浦东支行 人民币"),
         })
        EXPECT_TRUE(said.contains(expected)) << expected.toStdString() << "\n" << said.toStdString();
    for (const QString &name :
         {QStringLiteral("subledgernature"), QStringLiteral("unit"), QStringLiteral("bussinessunits"),
          QStringLiteral("papointdatatype"), QStringLiteral("datatype"), QStringLiteral("setbankaccount")})
        EXPECT_TRUE(QFile::exists(out + QStringLiteral("/real-dialog-") + name + QStringLiteral(".png")))
            << name.toStdString();
}

namespace {

// The standard sample with its six quantity accounts left without a unit
// (the unit dialog asks each) and four new pay items, two pairs whose names
// differ only by a trailing blank, full-width and plain.
QString twinsAndUnitsSample(const QString &folder) {
    return BuildEditedSample(folder, QStringLiteral("standard"), [](SampleTables &tables) {
        SetSampleCells(SampleTable(tables, QStringLiteral("GLAcct")), QStringLiteral("FUnit"), QString(),
                       QStringLiteral("FAcctID"),
                       {QStringLiteral("14050101"), QStringLiteral("14050102"), QStringLiteral("14050103"),
                        QStringLiteral("14050201"), QStringLiteral("14050202"), QStringLiteral("14050203")});
        TableEdits({TableEdit::add(QStringLiteral("PAItem"),
                                   QStringLiteral("FItemID\tFItemName\tFIsPayrollData\tFSNO\tFEmpField\n"
                                                  "14\t交通补贴\t1\t14\tF14\n"
                                                  "15\t交通补贴\u3000\t1\t15\tF15\n"
                                                  "16\tKPI奖金\t1\t16\tF16\n"
                                                  "17\tKPI奖金 \t1\t17\tF17"))})(tables);
    });
}

}  // namespace

// An answer's note begins at "#" or "＃" at the start of the answer or after
// any blank, a full-width one too; a unit typed with another kind of blank
// inside is the unit with the plain blank. Pay items whose names differ only
// by their blanks print each with its place among them and how its blanks
// differ, and each is answered apart, by that place or by its own name.
TEST_F(UpgradeRunTest, NotesBlanksAndRowsThatPrintAlikeAreAnsweredAsTheDialogShowsThem) {
    const QString source = twinsAndUnitsSample(m_dir.filePath(QStringLiteral("twins")));
    const QString answers =
        writeFile(QStringLiteral("twins.txt"), QStringLiteral("unit 14050101 = 个\u3000#固态硬盘\n"
                                                              "unit 14050102 = 套 ＃ 键鼠\n"
                                                              "unit 14050103 = 条 箱  # plain blank\n"
                                                              "unit 14050201 = 条\u00A0箱\n"
                                                              "unit 14050202 = 条\u2002箱\n"
                                                              "unit 14050203 = 条\u200A箱\n"
                                                              "payitem 交通补贴 = 整数\n"
                                                              "payitem 交通补贴\u3000 = 实数\n"
                                                              "payitem KPI奖金 [2] = 日期\n"
                                                              "bank 1002.01 人民币 = 6222 0202-0011 2233\u3000# 工行\n"
                                                              "bank 1002.02 美元 = ４５６３\n"));
    const RunResult r =
        run(upgrade(source, QStringLiteral("RunTwins"),
                    {QStringLiteral("--name"), QStringLiteral("RunTwins"), QStringLiteral("--answers"), answers}));
    ASSERT_EQ(r.code, 1) << r.output.toStdString();
    const QStringList given = recordsOf(r.out, QStringLiteral("answer\t"));
    for (const QString &expected : {
             QStringLiteral("file\tunit 14050101 = 个  # 内存条"),
             QStringLiteral("file\tunit 14050102 = 套  # 固态硬盘"),
             QStringLiteral("file\tunit 14050201 = 条 箱  # 激光打印机"),
             QStringLiteral("file\tpayitem 交通补贴 [1] = 整数  # 2 rows print as 交通补贴: this one, [1], no blank "
                            "but the ones printed"),
             QStringLiteral("file\tpayitem 交通补贴 [2] = 实数  # 2 rows print as 交通补贴: this one, [2], ends in "
                            "全角空格"),
             QStringLiteral("runner\tpayitem KPI奖金 [1] = 货币  # 2 rows print as KPI奖金: this one, [1], no blank "
                            "but the ones printed"),
             QStringLiteral("file\tpayitem KPI奖金 [2] = 日期  # 2 rows print as KPI奖金: this one, [2], ends in 空格"),
             QStringLiteral("file\tbank 1002.01 人民币 = 6222020200112233  # 工商银行浦东支行"),
         })
        EXPECT_TRUE(given.contains(expected)) << expected.toStdString() << "\n" << r.out.toStdString();
    EXPECT_TRUE(recordsOf(r.out, QStringLiteral("unmatched\t")).isEmpty()) << r.out.toStdString();
    EXPECT_TRUE(recordsOf(r.out, QStringLiteral("not reached\t")).isEmpty()) << r.out.toStdString();

    // Names with a bar after them: their blanks show. No note went into a
    // name, and the blanks of every kind made one unit.
    EXPECT_EQ(query(QStringLiteral("RunTwins"),
                    QStringLiteral("select FName + N'|' AS n from t_MeasureUnit where FName like N'%#%' or "
                                   "FName like N'%＃%' or FName like N'%箱%'")),
              QStringList({QStringLiteral("条 箱|")}));
    // Each of two items that print alike keeps the type answered for it,
    // never its twin's: four answers, four types.
    const QStringList types = query(QStringLiteral("RunTwins"),
                                    QStringLiteral("select FItemName + N'|' + CAST(FDataType AS nvarchar(10)) AS n "
                                                   "from t_PaItem where FItemName like N'交通补贴%' or FItemName like "
                                                   "N'KPI奖金%' order by FItemID"));
    ASSERT_EQ(types.size(), 4) << types.join(QLatin1Char('\n')).toStdString();
    QSet<QString> distinct;
    for (const QString &row : types) distinct.insert(row.section(QLatin1Char('|'), -1).trimmed());
    EXPECT_EQ(distinct.size(), 4) << types.join(QLatin1Char('\n')).toStdString();
}

// A "#" or "＃" that begins no note refuses its line, whatever the answer;
// a row typed in full width is told by the row it differs from only by
// width; a name several rows print as is told by the names that tell them
// apart; a bank number is judged by the dialog's rule: letters or a decimal
// point refuse it whole, a spreadsheet's scientific display said so.
TEST_F(UpgradeRunTest, AnswersThatNameNoRowOrHoldAStrayNoteMarkAreToldInTheDialogsWords) {
    const QString source = twinsAndUnitsSample(m_dir.filePath(QStringLiteral("refused")));
    const QString file = writeFile(QStringLiteral("refused.txt"), QStringLiteral("unit 14050101 = 条#内存\n"
                                                                                 "unit 14050102 = 个＃固态硬盘\n"
                                                                                 "payitem 交通补贴 = 货币#注\n"
                                                                                 "nature 1122 = 客户＃\n"
                                                                                 "businessunit 03 = 客户#x\n"
                                                                                 "bank 1002.01 人民币 = 6.22202E+15\n"
                                                                                 "bank 1002.02 美元 = 6222O202\n"
                                                                                 "unit １４０５０１０３ = 套\n"
                                                                                 "payitem KPI奖金 = 货币\n"
                                                                                 "bank 1002.02 美元 = 4563.12\n"));
    const RunResult r = run(upgrade(source, QStringLiteral("RunMarks"),
                                    {QStringLiteral("--name"), QStringLiteral("RunMarks"), QStringLiteral("--answers"),
                                     file, QStringLiteral("--check-only")}));
    EXPECT_EQ(r.code, 2) << r.output.toStdString();
    const QString mark = QStringLiteral(
        "a \"#\" or \"＃\" begins a note only at the start of the answer or after a blank, and is no part of an "
        "answer: ");
    const QStringList told = {
        QStringLiteral("line 1: ") + mark + QStringLiteral("unit 14050101 = 条#内存"),
        QStringLiteral("line 2: ") + mark + QStringLiteral("unit 14050102 = 个＃固态硬盘"),
        QStringLiteral("line 3: ") + mark + QStringLiteral("payitem 交通补贴 = 货币#注"),
        QStringLiteral("line 4: ") + mark + QStringLiteral("nature 1122 = 客户＃"),
        QStringLiteral("line 5: ") + mark + QStringLiteral("businessunit 03 = 客户#x"),
        QStringLiteral("line 6: “6.22202E+15”不是银行帐号：这是电子表格以科学记数法显示的数，复制出的不是完整的帐号: "
                       "bank 1002.01 人民币 = 6.22202E+15"),
        QStringLiteral("line 7: “6222O202”不是银行帐号: bank 1002.02 美元 = 6222O202"),
        QStringLiteral("line 8: the dialog shows no row for the answer unit １４０５０１０３ = 套: the dialog shows "
                       "14050103, which differs from it only by the width of its characters (全角 and 半角 forms): "
                       "type the row as the dialog shows it"),
        QStringLiteral("line 9: the dialog shows no row for the answer payitem KPI奖金 = 货币: 2 rows print as "
                       "KPI奖金: name one as KPI奖金 [1] or KPI奖金 [2]"),
        QStringLiteral("line 10: “4563.12”不是银行帐号: bank 1002.02 美元 = 4563.12"),
    };
    qsizetype at = 0;
    for (const QString &line : told) {
        const qsizetype found = r.err.indexOf(file + QStringLiteral(": ") + line, at);
        EXPECT_GE(found, at) << line.toStdString() << "\n" << r.err.toStdString();
        if (found >= at) at = found;
    }
}

// A check that stops early (the source damaged, read before anything is
// staged) ends stderr with why it failed, after the answers it could not
// judge: they are not what failed.
TEST_F(UpgradeRunTest, ACheckThatStopsEarlyEndsStderrWithItsCause) {
    const QString source = sample(QStringLiteral("mini"));
    {
        QFile damaged(source);
        ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
        ASSERT_TRUE(damaged.resize(damaged.size() / 3));
    }
    const QString answers = writeFile(QStringLiteral("early.txt"), QStringLiteral("unit 14050101 = 条\n"));
    for (const bool withAnswers : {true, false}) {
        SCOPED_TRACE(withAnswers);
        QStringList more{QStringLiteral("--name"), QStringLiteral("RunEarly"), QStringLiteral("--check-only")};
        if (withAnswers) more << QStringLiteral("--answers") << answers;
        const RunResult r = run(upgrade(source, QStringLiteral("RunEarly"), more));
        EXPECT_EQ(r.code, 2) << r.output.toStdString();
        if (withAnswers) {
            EXPECT_TRUE(r.err.contains(QStringLiteral("early.txt: line 1: cannot be judged before the check stages "
                                                      "the source and reads its chart: unit 14050101 = 条")))
                << r.err.toStdString();
        }
        const QStringList lines = r.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_FALSE(lines.isEmpty()) << r.output.toStdString();
        EXPECT_TRUE(lines.last().startsWith(QStringLiteral("upgraderun: the check failed: 创建目标账套: "
                                                           "获取标准版（迷你版）的账套信息发生错误：源账套文件已损坏")))
            << r.err.toStdString();
    }
}
