/*
 * Tests SettingsValidator against injected lookups instead of a real server or disk. World holds
 * fixed answers and builds a Lookups whose lambdas read its fields, and good() builds an input
 * that passes every rule. Most tests change one field and check the verdict's kind, message and
 * focus field. The rule table shows which check wins when several fail, and World.calls shows that
 * the folder is checked only after every text rule passes. Later tests swap in the real file
 * lookups from defaultLookups() for FIFOs, folders and unreadable files, and check that PnwError
 * from a rule or a lookup reaches the caller.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "foundation/Globals.h"
#include "platform/PnwError.h"
#include "support/UnreadableFile.h"
#include "wizard/SettingsValidator.h"

namespace {

// Lookups over a fixed world: one registered account set, one further
// database, a source file that exists, a folder with a given free space.
struct World {
    // fileExists reports only these two paths as present. isJetDatabase refuses only notJet, so
    // existingFile, which good() uses as the source, passes both file rules.
    QString existingFile = QStringLiteral("/data/demo.ais");
    QString notJet = QStringLiteral("/data/notes.ais");
    // Each entry pairs a number with a name. The table shows a registered name is still matched in
    // other case and in full-width forms ("nk01", "ＮＫ０１" against "NK01").
    QList<RegisteredAccount> registry{{QStringLiteral("AIS2017"), QStringLiteral("旧账套")},
                                      {QStringLiteral("AIS2019"), QStringLiteral("NK01")}};
    // These are names on the server beyond the registered sets. "Payroll2019" is refused as a
    // number even though no account set carries it.
    QStringList databases{QStringLiteral("AIS2017"), QStringLiteral("Payroll2019")};
    bool folderExists = true;
    qint64 freeMb = 1000;
    // An empty text means the folder is writable. A non-empty text is the cause the validator
    // quotes in its refusal.
    QString writeFailure;
    // Each checkFolder call is recorded as "label:path", so a test can tell whether the folder was
    // checked, and with what label.
    QStringList calls;

    // Every lambda captures this and reads the field when it is called. The World must therefore
    // outlive the Lookups and any validator built from them.
    SettingsValidator::Lookups lookups() {
        SettingsValidator::Lookups l;
        l.fileExists = [this](const QString &p) { return p == existingFile || p == notJet; };
        l.isJetDatabase = [this](const QString &p) { return p != notJet; };
        // This always returns an engaged optional. ErrorsOfChecksAndLookupsPassThrough replaces it
        // with an empty one to stand for a registry that cannot be read.
        l.accounts = [this] { return std::optional<QList<RegisteredAccount>>(registry); };
        l.databases = [this] { return databases; };
        l.checkFolder = [this](const QString &p, const QString &label) {
            calls << label + QLatin1Char(':') + p;
            return folderExists;
        };
        l.freeMegabytes = [this](const QString &) { return freeMb; };
        l.writeFailure = [this](const QString &) { return writeFailure; };
        return l;
    }
};

// This input passes every rule under World's defaults. The number has the page's default form,
// starts with a letter and holds only letters and digits. dbDir is never touched, since World
// answers all folder lookups.
SettingsInput good() {
    SettingsInput in;
    in.source = QStringLiteral("/data/demo.ais");
    in.acctNumber = QStringLiteral("AIS20180327153045");
    in.acctName = QStringLiteral("演示账套");
    in.dbDir = QStringLiteral("/srv/sql");
    return in;
}

// Each case breaks one or two fields and expects the message and focus of the first rule that
// fails. "no source, no number" shows the source rule runs before the number rules. "digit before
// underscore" shows the first-character rule runs before the letters-and-digits rule. "registered
// number" also reuses a registered name, showing a number conflict is reported before a name
// conflict.
TEST(SettingsValidatorTest, RulesFailInOrderWithTheirMessages) {
    using F = SettingsField;
    const struct {
        const char *name;
        std::function<void(SettingsInput &)> change;
        const char *message;
        SettingsField focus;
    } cases[] = {
        {"no source", [](SettingsInput &i) { i.source.clear(); }, "请选择需要升级的VEQ标准版/迷你版账套！", F::Source},
        {"no source, no number",
         [](SettingsInput &i) {
             i.source.clear();
             i.acctNumber.clear();
         },
         "请选择需要升级的VEQ标准版/迷你版账套！", F::Source},
        {"no number", [](SettingsInput &i) { i.acctNumber.clear(); }, "账套号不可为空，请输入内容！", F::AcctNumber},
        {"no name", [](SettingsInput &i) { i.acctName.clear(); }, "账套名称不可为空，请输入内容！", F::AcctName},
        {"no folder", [](SettingsInput &i) { i.dbDir.clear(); }, "账套文件保存路径不可为空，请设置路径！", F::DBDir},
        {"missing file", [](SettingsInput &i) { i.source = QStringLiteral("/data/gone.ais"); },
         "你填写的VEQ标准版(迷你版)账套文件不存在！", F::Source},
        {"not a Jet file", [](SettingsInput &i) { i.source = QStringLiteral("/data/notes.ais"); },
         "文件“/data/notes.ais”不是VEQ标准版(迷你版)账套文件（Access数据库），请重新选择。", F::Source},
        {"number starts with a digit", [](SettingsInput &i) { i.acctNumber = QStringLiteral("2018AIS"); },
         "账套号首字符不可为数字，请重新输入。", F::AcctNumber},
        {"digit before underscore", [](SettingsInput &i) { i.acctNumber = QStringLiteral("1_A"); },
         "账套号首字符不可为数字，请重新输入。", F::AcctNumber},
        {"underscore", [](SettingsInput &i) { i.acctNumber = QStringLiteral("AIS_1"); },
         "账套号项输入内容不符合规范，账套号只允许英文字母和数字！", F::AcctNumber},
        {"81 characters", [](SettingsInput &i) { i.acctNumber = QStringLiteral("A").repeated(81); },
         "账套号项输入内容不符合规范，账套号只允许英文字母和数字！", F::AcctNumber},
        {"name with a dot", [](SettingsInput &i) { i.acctName = QStringLiteral("演示.账套"); },
         "账套名称项输入内容不不符合规范，请不要使用“.”、空格等特殊符号。", F::AcctName},
        {"name with a quote", [](SettingsInput &i) { i.acctName = QStringLiteral("演示'账套"); },
         "账套名称项输入内容不不符合规范，请不要使用“.”、空格等特殊符号。", F::AcctName},
        {"registered number",
         [](SettingsInput &i) {
             i.acctNumber = QStringLiteral("AIS2017");
             i.acctName = QStringLiteral("旧账套");
         },
         "账套号:AIS2017已使用，请重新输入。", F::AcctNumber},
        {"registered number in other case", [](SettingsInput &i) { i.acctNumber = QStringLiteral("ais2017"); },
         "账套号:ais2017已使用，请重新输入。", F::AcctNumber},
        {"a database of that name", [](SettingsInput &i) { i.acctNumber = QStringLiteral("Payroll2019"); },
         "账套号:Payroll2019已使用，请重新输入。", F::AcctNumber},
        {"reserved master", [](SettingsInput &i) { i.acctNumber = QStringLiteral("master"); },
         "账套号:master已使用，请重新输入。", F::AcctNumber},
        {"reserved AcctCtl", [](SettingsInput &i) { i.acctNumber = QStringLiteral("ACCTCTL"); },
         "账套号:ACCTCTL已使用，请重新输入。", F::AcctNumber},
        {"registered name", [](SettingsInput &i) { i.acctName = QStringLiteral("旧账套"); },
         "账套名称:旧账套已使用，请重新输入。", F::AcctName},
        // A name the server takes for a registered one is taken: in other
        // case, in full-width forms, with blanks after it.
        {"registered name in other case", [](SettingsInput &i) { i.acctName = QStringLiteral("nk01"); },
         "账套名称:nk01已使用，请重新输入。", F::AcctName},
        {"registered name in full-width forms", [](SettingsInput &i) { i.acctName = QStringLiteral("ＮＫ０１"); },
         "账套名称:ＮＫ０１已使用，请重新输入。", F::AcctName},
        {"registered name, a full-width blank after it",
         [](SettingsInput &i) { i.acctName = QStringLiteral("Nk０1\u3000"); },
         "账套名称:Nk０1\u3000已使用，请重新输入。", F::AcctName},
        // A full-width blank inside a name is a blank.
        {"name with a blank", [](SettingsInput &i) { i.acctName = QStringLiteral("演示 账套"); },
         "账套名称项输入内容不不符合规范，请不要使用“.”、空格等特殊符号。", F::AcctName},
        {"name with a full-width blank", [](SettingsInput &i) { i.acctName = QStringLiteral("演示\u3000账套"); },
         "账套名称项输入内容不不符合规范，请不要使用“.”、空格等特殊符号。", F::AcctName},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh World per case starts with an empty calls list. The check after validation then
        // sees only this case's folder lookups.
        World world;
        SettingsInput in = good();
        c.change(in);
        const SettingsVerdict v = SettingsValidator(world.lookups()).validate(in);
        EXPECT_EQ(v.kind, SettingsVerdict::Rejected);
        EXPECT_EQ(v.message, QString::fromUtf8(c.message));
        EXPECT_EQ(v.focus, c.focus);
        EXPECT_TRUE(world.calls.isEmpty());  // the folder is looked at last
    }
}

// A missing folder gives FolderRejected, a kind apart from Rejected. checkFolder is called exactly
// once, with the label and the dbDir from good().
TEST(SettingsValidatorTest, FolderAndSpace) {
    World world;
    world.folderExists = false;
    SettingsVerdict v = SettingsValidator(world.lookups()).validate(good());
    EXPECT_EQ(v.kind, SettingsVerdict::FolderRejected);
    EXPECT_EQ(v.focus, SettingsField::DBDir);
    EXPECT_EQ(world.calls, QStringList{QStringLiteral("数据库文件:/srv/sql")});

    const struct {
        qint64 mb;
        bool passes;
    } spaces[] = {{300, true}, {299, false}, {1000, true}, {0, false}};
    for (const auto &s : spaces) {
        World w;
        w.freeMb = s.mb;
        v = SettingsValidator(w.lookups()).validate(good());
        EXPECT_EQ(v.kind == SettingsVerdict::Accepted, s.passes) << s.mb;
        if (!s.passes) {
            EXPECT_EQ(v.message, QStringLiteral("磁盘空间小于300M，请选择另外的磁盘。"));
        }
    }

    // Space is judged first; a folder the server cannot write is refused
    // after it, saying why.
    World readOnly;
    // The refusal embeds the folder path and puts this cause in parentheses, as the expected text
    // shows.
    readOnly.writeFailure = QStringLiteral("文件系统是只读的");
    v = SettingsValidator(readOnly.lookups()).validate(good());
    EXPECT_EQ(v.kind, SettingsVerdict::Rejected);
    EXPECT_EQ(v.focus, SettingsField::DBDir);
    EXPECT_EQ(v.message,
              QStringLiteral("数据库服务器无法在文件夹“/srv/sql”中写入文件（文件系统是只读的），请选择另外的文件夹。"));
    // With both too little space and an unwritable folder, the space message comes back, so space
    // is checked before writability.
    readOnly.freeMb = 10;
    EXPECT_EQ(SettingsValidator(readOnly.lookups()).validate(good()).message,
              QStringLiteral("磁盘空间小于300M，请选择另外的磁盘。"));
}

// In these cases validate throws PnwError instead of returning a verdict, keeping the error
// number.
TEST(SettingsValidatorTest, ErrorsOfChecksAndLookupsPassThrough) {
    World world;
    SettingsInput blanks = good();
    // The number is all blanks. The first-character rule then has nothing to look at, and validate
    // throws PnwError with number 5 instead of returning Rejected.
    blanks.acctNumber = QStringLiteral("   ");
    try {
        SettingsValidator(world.lookups()).validate(blanks);
        FAIL() << "a number of blanks has no first character";
    } catch (const PnwError &e) {
        EXPECT_EQ(e.number(), 5);
    }

    SettingsValidator::Lookups noRegistry = world.lookups();
    // An empty optional from accounts makes validate throw 91. The description ends with "\r\n",
    // the install hint and g_MinServerVersion.
    noRegistry.accounts = [] { return std::optional<QList<RegisteredAccount>>(); };
    try {
        SettingsValidator(noRegistry).validate(good());
        FAIL() << "a missing registry must raise";
    } catch (const PnwError &e) {
        EXPECT_EQ(e.number(), 91);
        EXPECT_TRUE(e.description().endsWith(QStringLiteral("\r\n请检查是否正确安装VEQ专业版") + g_MinServerVersion +
                                             QStringLiteral("。")));
    }

    // No server component for the free-space rule: the same hint.
    SettingsValidator::Lookups noComponent = world.lookups();
    // An error thrown by the lookup itself keeps its number. Its description gets the same hint
    // appended after "\r\n", so the full text is the original description plus the hint.
    noComponent.freeMegabytes = [](const QString &) -> qint64 {
        throw PnwError(91, QStringLiteral("ctlSetting.ValidateSettings"),
                       QStringLiteral("对象变量或 With 块变量未设置"));
    };
    try {
        SettingsValidator(noComponent).validate(good());
        FAIL() << "a missing component must raise";
    } catch (const PnwError &e) {
        EXPECT_EQ(e.number(), 91);
        EXPECT_EQ(e.description(), QStringLiteral("对象变量或 With 块变量未设置\r\n请检查是否正确安装VEQ专业版") +
                                       g_MinServerVersion + QStringLiteral("。"));
    }
}

// HasJetHeader is true only for a file whose start is a Jet header. Plain text and a missing path
// both give false.
TEST(SettingsValidatorTest, OnlyAJetHeaderMakesASourceFile) {
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("notes.ais"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("just some notes, renamed to .ais\n");
    f.close();
    EXPECT_FALSE(SettingsValidator::HasJetHeader(text));
    EXPECT_FALSE(SettingsValidator::HasJetHeader(dir.filePath(QStringLiteral("missing.ais"))));
    // A FIFO named like a source: refused at once, never waited on.
    const QString fifo = dir.filePath(QStringLiteral("pipe.ais"));
    // mkfifo returns 0 on success. No writer ever opens this pipe, so a blocking read of it would
    // hang the test.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(SettingsValidator::HasJetHeader(fifo));
    // This is the sample account file produced by the build, which starts with a real header.
    EXPECT_TRUE(SettingsValidator::HasJetHeader(QStringLiteral(PNW_BINARY_DIR "/samples/standard/standard.ais")));
}

// What the program's own lookups make of a FIFO or a folder chosen as the
// source: no account-set file, with what it is, not a missing file.
TEST(SettingsValidatorTest, AFifoOrFolderSourceIsToldWhatItIs) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe.ais"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = dir.filePath(QStringLiteral("folder.ais"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const struct {
        QString path;
        const char *what;
    } cases[] = {{fifo, "命名管道（FIFO）"}, {folder, "文件夹"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        SettingsValidator::Lookups lookups = world.lookups();
        // Only fileExists and isJetDatabase come from the real lookups. The other lookups still
        // answer from World, so every rule after the source passes.
        const SettingsValidator::Lookups real = SettingsValidator::defaultLookups();
        lookups.fileExists = real.fileExists;
        lookups.isJetDatabase = real.isJetDatabase;
        SettingsInput in = good();
        in.source = c.path;
        const SettingsVerdict verdict = SettingsValidator(lookups).validate(in);
        EXPECT_EQ(verdict.kind, SettingsVerdict::Rejected);
        // The message is the not-an-account-file text, then "\r\n", then a reason naming what the
        // path is: a FIFO or a folder.
        EXPECT_EQ(verdict.message, QStringLiteral("文件“") + c.path +
                                       QStringLiteral("”不是VEQ标准版(迷你版)账套文件（Access数据库），请重新选择。"
                                                      "\r\n原因：它是") +
                                       QString::fromUtf8(c.what) + QStringLiteral("，不是普通文件。"));
        EXPECT_EQ(verdict.focus, SettingsField::Source);
    }
}

// A source the program may not read is told with the cause and the path,
// not as a file of the wrong kind: the operator looks at its permissions,
// not for another file.
TEST(SettingsValidatorTest, ASourceThatMayNotBeReadIsToldWithTheCause) {
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("locked.ais"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(PNW_BINARY_DIR "/samples/standard/standard.ais"), source));
    World world;
    SettingsValidator::Lookups lookups = world.lookups();
    const SettingsValidator::Lookups real = SettingsValidator::defaultLookups();
    lookups.fileExists = real.fileExists;
    // readFailure also comes from the real lookups. It supplies the parenthesised cause in the
    // expected message.
    lookups.readFailure = real.readFailure;
    lookups.isJetDatabase = real.isJetDatabase;
    SettingsInput in = good();
    in.source = source;
    SettingsVerdict verdict;
    {
        // The verdict must be computed inside this block, while reads are refused. Leaving the
        // block restores access, which the final Accepted check relies on. The test is skipped
        // where permissions cannot refuse reads.
        UnreadableFile locked(source);
        if (!locked.refusesReads()) GTEST_SKIP() << "no file can be made unreadable here";
        verdict = SettingsValidator(lookups).validate(in);
    }
    EXPECT_EQ(verdict.kind, SettingsVerdict::Rejected);
    EXPECT_EQ(verdict.message, QStringLiteral("无法读取VEQ标准版(迷你版)账套文件“") + source +
                                   QStringLiteral("”（没有访问权限），请排除后重试，或重新选择。"));
    EXPECT_EQ(verdict.focus, SettingsField::Source);
    // Readable again, it is accepted.
    EXPECT_EQ(SettingsValidator(lookups).validate(in).kind, SettingsVerdict::Accepted);
}

// Blanks around the number and the name are ignored: "  AIS1  " and " 演示账套 " are accepted.
// IsValidAccountNumber refuses a blank inside. IsReservedDatabaseName ignores surrounding blanks
// and case (" TempDB "), but matches whole names only ("masters" is not reserved).
TEST(SettingsValidatorTest, DefaultNumberAndBlanksAroundTexts) {
    World world;
    SettingsInput in = good();
    in.acctNumber = QStringLiteral("  AIS1  ");
    in.acctName = QStringLiteral(" 演示账套 ");
    EXPECT_EQ(SettingsValidator(world.lookups()).validate(in).kind, SettingsVerdict::Accepted);
    EXPECT_TRUE(SettingsValidator::IsValidAccountNumber(QStringLiteral("AIS20180327153045")));
    EXPECT_FALSE(SettingsValidator::IsValidAccountNumber(QStringLiteral("AIS 1")));
    EXPECT_TRUE(SettingsValidator::IsReservedDatabaseName(QStringLiteral(" TempDB ")));
    EXPECT_FALSE(SettingsValidator::IsReservedDatabaseName(QStringLiteral("masters")));
}

}  // namespace
