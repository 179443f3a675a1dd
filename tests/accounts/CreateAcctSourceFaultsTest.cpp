// What account creation tells of a source it cannot read, by cause: a
// damaged options table is damage in the file, naming GLpref; a catalogue
// row pointing at another table's definition names its own table; a read
// the system fails is a read error with the system's cause, the file and
// the table, wherever it comes, never damage, a changed file or a missing
// engine. Sound copies of the samples, damaged by bytes or read through
// faults injected into the system calls on them.
#include <cerrno>
#include <functional>

#include <QFile>

#include "accounts/CXRAc.h"
#include "accounts/clsCreateAcct.h"
#include "foundation/Globals.h"
#include "kit/CreateAcctFixture.h"
#include "kit/SystemCallFaults.h"

namespace {

const QString kNumber = QStringLiteral("A01");
constexpr qsizetype kPage = 4096;

int u16(const QByteArray &b, qsizetype at) { return int(uchar(b[at])) | int(uchar(b[at + 1])) << 8; }
quint32 u32(const QByteArray &b, qsizetype at) { return quint32(u16(b, at)) | quint32(u16(b, at + 2)) << 16; }

QByteArray ucs2(const QString &ascii) {
    QByteArray out;
    for (QChar c : ascii) out.append(char(c.unicode())).append('\0');
    return out;
}

// The definition page of the table that has a column of that name.
qsizetype definitionPage(const QByteArray &bytes, const QString &column) {
    const QByteArray name = QByteArray(1, char(2 * column.size())) + QByteArray(1, '\0') + ucs2(column);
    for (qsizetype page = 1; (page + 1) * kPage <= bytes.size(); ++page)
        if (bytes[page * kPage] == 0x02 && bytes.mid(page * kPage, kPage).contains(name)) return page;
    ADD_FAILURE() << "no definition names " << column.toStdString();
    return 0;
}

// The first data page of the table whose definition is at tdef.
qsizetype dataPage(const QByteArray &bytes, qsizetype tdef) {
    for (qsizetype page = 1; (page + 1) * kPage <= bytes.size(); ++page)
        if (bytes[page * kPage] == 0x01 && u32(bytes, page * kPage + 4) == quint32(tdef)) return page;
    ADD_FAILURE() << "no data page of the table at page " << tdef;
    return 0;
}

// Where the catalogue row of a table starts (its Id follows the column count).
qsizetype catalogueRow(const QByteArray &bytes, const QString &table) {
    const QByteArray name = QByteArray("\xFF\xFE", 2) + table.toLatin1();
    for (qsizetype at = bytes.indexOf(name); at >= 0; at = bytes.indexOf(name, at + 1)) {
        const qsizetype page = at / kPage * kPage;
        if (bytes[page] != 0x01 || u32(bytes, page + 4) != 2) continue;
        int rowEnd = int(kPage);
        for (int row = 0; row < u16(bytes, page + 12); ++row) {
            const int start = u16(bytes, page + 14 + 2 * row) & 0x1FFF;
            if (page + start <= at && at < page + rowEnd) return page + start;
            rowEnd = start;
        }
    }
    ADD_FAILURE() << "no catalogue row of " << table.toStdString();
    return 0;
}

// The type code of a column in a Jet 4 definition held on one page.
qsizetype columnType(const QByteArray &bytes, qsizetype tdef, const QString &column) {
    const qsizetype t = tdef * kPage;
    const int columns = u16(bytes, t + 45);
    const qsizetype entries = t + 63 + qsizetype(u32(bytes, t + 51)) * 12;
    qsizetype name = entries + qsizetype(columns) * 25;
    for (int i = 0; i < columns; ++i) {
        const int length = u16(bytes, name);
        if (bytes.mid(name + 2, length) == ucs2(column)) return entries + qsizetype(i) * 25;
        name += 2 + length;
    }
    ADD_FAILURE() << "no column " << column.toStdString();
    return 0;
}

}  // namespace

class CreateAcctSourceFaults : public CreateAcctFixture {
protected:
    void SetUp() override {
        CreateAcctFixture::SetUp();
        const QString why = layOutBase();
        ASSERT_TRUE(why.isEmpty()) << why.toStdString();
    }
    void TearDown() override {
        syscall_faults::Reset();
        CreateAcctFixture::TearDown();
    }

    // A copy of the sample with its bytes changed.
    QString damagedCopy(const QString &sample, const std::function<void(QByteArray &)> &damage) {
        const QString ais = copySample(sample, true);
        QFile f(ais);
        EXPECT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        damage(bytes);
        f.seek(0);
        f.write(bytes);
        f.close();
        sourceHash = FileHash(ais);
        return ais;
    }

    // The creation from the source fails; its last log entry. The set it
    // may have left is deleted again, as a retry does.
    QString refusedEntry(const QString &ais) {
        useSettings(ais, kNumber);
        EXPECT_EQ(runCreation(), 2);
        const QStringList log = logRows();
        auto admin = ServerAdmin();
        if (admin->ExistAcct(kNumber)) {
            EXPECT_TRUE(admin->DeleteAcct(kNumber));
        }
        server.run(QStringLiteral("AcctCtl"), QStringLiteral("delete from AIS_UpgradeLog_Main"));
        return log.isEmpty() ? QString() : log.last();
    }
};

TEST_F(CreateAcctSourceFaults, ADamagedOptionsTableIsToldAsDamagedNamingIt) {
    struct Case {
        const char *what;
        std::function<void(QByteArray &)> damage;
    };
    const auto options = [](const QByteArray &b) { return definitionPage(b, QStringLiteral("FProgramVersion")); };
    const Case cases[] = {
        {"its data page zeroed",
         [&](QByteArray &b) { b.replace(dataPage(b, options(b)) * kPage, kPage, QByteArray(kPage, '\0')); }},
        {"its data page's row count zeroed",
         [&](QByteArray &b) {
             const qsizetype page = dataPage(b, options(b)) * kPage;
             b[page + 12] = 0;
             b[page + 13] = 0;
         }},
        {"a column retyped as Memo",
         [&](QByteArray &b) { b[columnType(b, options(b), QStringLiteral("FCurrYear"))] = 0x0C; }},
    };
    for (const QString &sample : {QStringLiteral("mini"), QStringLiteral("standard")})
        for (const Case &c : cases) {
            SCOPED_TRACE(sample.toStdString() + ": " + c.what);
            const QString ais = damagedCopy(sample, c.damage);
            const QString entry = refusedEntry(ais);
            EXPECT_TRUE(entry.contains(QStringLiteral("源账套文件已损坏，无法读取表GLpref。文件：") + ais))
                << entry.toStdString();
            EXPECT_FALSE(entry.contains(QStringLiteral("Access数据引擎"))) << entry.toStdString();
        }
}

// The ledger periods' catalogue row pointing at the options table's
// definition: the periods cannot be read, the options can.
TEST_F(CreateAcctSourceFaults, ACatalogueRowPointingAtAnotherTablesDefinitionNamesItsOwnTable) {
    const QString ais = damagedCopy(QStringLiteral("standard"), [](QByteArray &b) {
        const qsizetype periods = catalogueRow(b, QStringLiteral("GLPeriod")) + 2;
        const qsizetype options = catalogueRow(b, QStringLiteral("GLPref")) + 2;
        b.replace(periods, 4, b.mid(options, 4));
    });
    const QString entry = refusedEntry(ais);
    EXPECT_TRUE(entry.endsWith(QStringLiteral("源账套文件已损坏，无法读取表GLPeriod。文件：") + ais))
        << entry.toStdString();
}

// The options table's definition page copied over the ledger periods': the
// two share the options' usage maps, but only the periods lost their own
// definition, and only they are named.
TEST_F(CreateAcctSourceFaults, ADefinitionCopiedOverAnotherNamesTheTableWhosePageItOverwrote) {
    const QString ais = damagedCopy(QStringLiteral("standard"), [](QByteArray &b) {
        const auto page = [&b](const QString &table) {
            return qsizetype(u32(b, catalogueRow(b, table) + 2) & 0xFFFFFF) * kPage;
        };
        b.replace(page(QStringLiteral("GLPeriod")), kPage, b.mid(page(QStringLiteral("GLPref")), kPage));
    });
    const QString entry = refusedEntry(ais);
    EXPECT_TRUE(entry.endsWith(QStringLiteral("源账套文件已损坏，无法读取表GLPeriod。文件：") + ais))
        << entry.toStdString();
}

// A workgroup file beside the source that the system refuses to open (a
// file of mode 000 for any user but root): told with the system's cause and
// the workgroup file's path, not as a missing workgroup.
TEST_F(CreateAcctSourceFaults, AWorkgroupFileTheSystemRefusesIsToldWithItsCauseAndPath) {
    const QString ais = copySample(QStringLiteral("mini"), true);
    const QString workgroup = clsCreateAcct::WorkgroupFile(ais);
    ASSERT_TRUE(QFile::exists(workgroup));
    syscall_faults::FailOpens(workgroup.toStdString(), EACCES);
    const QString entry = refusedEntry(ais);
    EXPECT_TRUE(entry.contains(QStringLiteral("读取源账套文件时出错（没有访问权限）。文件：") + workgroup))
        << entry.toStdString();
    EXPECT_FALSE(entry.contains(QStringLiteral("工作组信息文件丢失"))) << entry.toStdString();
}

// A read of the source that the system fails (EIO), or an open it refuses,
// or a read that comes back short:
// at the creation's first look at the file, when the provider is probed,
// when the options row is read, when the staging opens the file, looks
// whether it changed or copies a table; through both providers, or Jet
// alone, where the probe's retry through the missing ACE must not hide
// Jet's failure. Each is told as the read error it is, with the cause, the
// file and the table read, or none where the whole file was being read.
TEST_F(CreateAcctSourceFaults, AReadTheSystemFailsIsToldAsAReadErrorWithItsCause) {
    const QString both = QStringLiteral("Microsoft.Jet.OLEDB.4.0;Microsoft.ACE.OLEDB.12.0");
    const QString jetOnly = QStringLiteral("Microsoft.Jet.OLEDB.4.0");
    const QString eio = QStringLiteral("磁盘读写错误（I/O 错误）");
    struct Case {
        const char *what;
        QString sample, providers;
        QString phase;      // of the entry
        QString cause;      // told in the entry
        const char *table;  // named in the entry; "" for the one being staged, none for the whole file
        // Arms the fault for the creation about to run.
        std::function<QMetaObject::Connection(const QString &ais)> arm;
    };
    // Armed while the scripts move the bar, the last moves before the
    // staging opens the file: its first read fails, or with `opens` the
    // open itself.
    const auto beforeStaging = [this](bool opens) {
        return [this, opens](const QString &ais) {
            return QObject::connect(bar, &ProgressBar::propertyChanged, bar, [this, ais, opens](const QString &) {
                if (label->text() != QStringLiteral("正在执行升级脚本...") || syscall_faults::Failed() != 0) return;
                if (opens)
                    syscall_faults::FailOpens(ais.toStdString(), EACCES);
                else
                    syscall_faults::FailReads(ais.toStdString(), EIO);
            });
        };
    };
    // The staging under way (its first table looked at); with `cutShort`
    // the reads come back with nothing read instead.
    const auto whileStaging = [this](int passing, bool cutShort = false) {
        return [this, passing, cutShort](const QString &ais) {
            return QObject::connect(bar, &ProgressBar::propertyChanged, bar,
                                    [this, ais, passing, cutShort](const QString &) {
                                        if (label->text() != QStringLiteral("正在创建临时表...") || bar->Value() <= 5 ||
                                            syscall_faults::Failed() != 0)
                                            return;
                                        if (cutShort)
                                            syscall_faults::ShortReads(ais.toStdString(), passing);
                                        else
                                            syscall_faults::FailReads(ais.toStdString(), EIO, passing);
                                    });
        };
    };
    // The options table's page fails once it was read: the provider opens
    // the file and then cannot fetch the row.
    const auto optionsPageFailing = [](const QString &ais) {
        QFile f(ais);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        const qsizetype page = dataPage(bytes, definitionPage(bytes, QStringLiteral("FProgramVersion")));
        syscall_faults::FailReadsAt(ais.toStdString(), EIO, page * kPage, kPage, 1);
        return QMetaObject::Connection();
    };
    const QString options = QStringLiteral("获取标准版（迷你版）的账套信息"), staging = QStringLiteral("创建临时表");
    const Case cases[] = {
        {"at the first look at the file", QStringLiteral("mini"), both, QString(), eio, nullptr,
         [](const QString &ais) {
             syscall_faults::FailReads(ais.toStdString(), EIO);
             return QMetaObject::Connection();
         }},
        // The creation's own first look at the file passes.
        {"when the provider is probed", QStringLiteral("mini"), both, options, eio, "GLpref",
         [](const QString &ais) {
             syscall_faults::FailReads(ais.toStdString(), EIO, 1);
             return QMetaObject::Connection();
         }},
        {"when the provider is probed, Jet alone", QStringLiteral("mini"), jetOnly, options, eio, "GLpref",
         [](const QString &ais) {
             syscall_faults::FailReads(ais.toStdString(), EIO, 1);
             return QMetaObject::Connection();
         }},
        {"when the options row is fetched", QStringLiteral("standard"), both, options, eio, "GLpref",
         optionsPageFailing},
        {"when the options row is fetched, Jet alone", QStringLiteral("standard"), jetOnly, options, eio, "GLpref",
         optionsPageFailing},
        {"when the staging opens the file", QStringLiteral("mini"), both, staging, eio, nullptr, beforeStaging(false)},
        {"when the staging may not open the file", QStringLiteral("mini"), both, staging,
         QStringLiteral("没有访问权限"), nullptr, beforeStaging(true)},
        {"when the staging looks whether the file changed", QStringLiteral("mini"), both, staging, eio, "",
         whileStaging(0)},
        {"when the staging copies a table", QStringLiteral("standard"), both, staging, eio, "", whileStaging(1)},
        {"when a page of a table the staging copies comes back short", QStringLiteral("standard"), both, staging,
         QStringLiteral("未能完整读取"), "", whileStaging(1, true)},
        {"when the staging's look whether the file changed comes back short", QStringLiteral("mini"), both, staging,
         QStringLiteral("未能完整读取"), "", whileStaging(0, true)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        server.setServerSetting(QStringLiteral("providers"), c.providers);
        const QString ais = copySample(c.sample, true);
        const QMetaObject::Connection hook = c.arm(ais);
        const QString entry = refusedEntry(ais);
        QObject::disconnect(hook);
        EXPECT_GT(syscall_faults::Reset(), 0);
        const QString told = QStringLiteral("读取源账套文件时出错（") + c.cause + QStringLiteral("）") +
                             (c.table ? QStringLiteral("，无法读取表") + QString::fromLatin1(c.table)
                                      : QStringLiteral("。文件：") + ais);
        EXPECT_TRUE(entry.contains(QLatin1Char('\t') + c.phase + QStringLiteral("发生错误："))) << entry.toStdString();
        EXPECT_TRUE(entry.contains(told)) << entry.toStdString();
        EXPECT_TRUE(entry.contains(QStringLiteral("。文件：") + ais)) << entry.toStdString();
        for (const char *wrong : {"已损坏", "被替换或改动", "Access数据引擎", "Access2007"})
            EXPECT_FALSE(entry.contains(QString::fromUtf8(wrong))) << entry.toStdString();
    }
}
