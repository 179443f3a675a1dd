// The ADO stand-in's recordset and command: a fetched snapshot that outlives
// its connection, navigation, field metadata, values by type, filters, and
// long binary parameters.
#include <gtest/gtest.h>

#include <QDateTime>

#include <cstdlib>
#include <ctime>

#include "kit/TestServer.h"
#include "platform/ado/AdoError.h"
#include "platform/ado/Command.h"
#include "platform/ado/Connection.h"

namespace {

// Each test gets its own server and connection. SetUp leaves three rows: '001' fills every column,
// while '002' and '003' set only number and name, so their money, bit, date and rate columns are
// NULL.
class AdoRecordsetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The connection must be open before the batch runs; the CREATE and the three INSERTs go
        // as one text, separated by CRLF.
        cn.Open(srv.connectionString());
        cn.Execute(QStringLiteral(
            "create table t_ad_xrAccount_gl(FAcctID int identity, FAcctNumber varchar(20), FAcctName nvarchar(80), "
            "FAmt money, FOn bit, FDate datetime, FRate float)\r\n"
            "insert into t_ad_xrAccount_gl(FAcctNumber,FAcctName,FAmt,FOn,FDate,FRate) values ('001', N'甲', 12.34, 1, "
            "'2018/3/7 10:05:00', 0.5)\r\n"
            "insert into t_ad_xrAccount_gl(FAcctNumber,FAcctName) values ('002', N'乙')\r\n"
            "insert into t_ad_xrAccount_gl(FAcctNumber,FAcctName) values ('003', N'Abc')"));
    }
    // srv is declared before cn, so it is constructed first, which SetUp needs to read its
    // connection string, and it is destroyed after cn.
    TestServer srv{{"Acct"}, TestServer::Reach::AsDefaultInstance};
    ado::Connection cn;
};

TEST_F(AdoRecordsetTest, NavigatesAFetchedSnapshot) {
    ado::Recordset rs;
    rs.Open(QStringLiteral("select FAcctNumber from t_ad_xrAccount_gl order by FAcctNumber"), cn);
    // The connection is closed before any row is read, so the rows must already have been fetched
    // when Open returned.
    cn.Close();  // the rows stay readable
    EXPECT_EQ(rs.RecordCount(), 3);
    EXPECT_FALSE(rs.Eof());
    EXPECT_FALSE(rs.BOF());
    QStringList seen;
    while (!rs.Eof()) {
        // The name is spelled in mixed case on purpose: lookup must ignore case.
        seen << rs.value(QStringLiteral("fAcctNUMBER")).toString();
        rs.MoveNext();
    }
    EXPECT_EQ(seen, (QStringList{"001", "002", "003"}));
    // After the third MoveNext the cursor is at Eof, and a further move is expected to throw
    // rather than stay put.
    EXPECT_THROW(rs.MoveNext(), ado::AdoError);
    rs.MoveLast();
    EXPECT_EQ(rs.Fields(0).Value.toString(), QStringLiteral("003"));
    // From the last row '003', two steps reach '002' and '001'. The third step goes before the
    // first row, where BOF is true and no field can be read.
    rs.MovePrevious();
    rs.MovePrevious();
    rs.MovePrevious();
    EXPECT_TRUE(rs.BOF());
    EXPECT_THROW(rs.Fields(0), ado::AdoError);
    rs.MoveFirst();
    EXPECT_EQ(rs.Fields(0).Value.toString(), QStringLiteral("001"));
    rs.Close();
    EXPECT_EQ(rs.State(), ado::adStateClosed);
}

// A query with no rows still yields an open recordset with both ends reached at once. MoveFirst is
// expected to raise error number 3021, not to leave the cursor quietly at Eof.
TEST_F(AdoRecordsetTest, EmptyResultIsAtBothEnds) {
    ado::Recordset rs = cn.Execute(QStringLiteral("select FAcctNumber from t_ad_xrAccount_gl where 1 > 1"));
    EXPECT_EQ(rs.State(), ado::adStateOpen);
    EXPECT_EQ(rs.RecordCount(), 0);
    EXPECT_TRUE(rs.Eof());
    EXPECT_TRUE(rs.BOF());
    try {
        rs.MoveFirst();
        ADD_FAILURE();
    } catch (const ado::AdoError &e) {
        EXPECT_EQ(e.number(), 3021);
    }
}

// Each entry gives a column's expected type constant and DefinedSize: nvarchar(80) reports 80,
// money, datetime and float report 8, and bit reports 1.
TEST_F(AdoRecordsetTest, FieldsCarryTypesSizesAndValues) {
    ado::Recordset rs = cn.Execute(QStringLiteral("select * from t_ad_xrAccount_gl where FAcctNumber = '001'"));
    struct Row {
        const char *name;
        int type;
        int size;
    } rows[] = {
        {"FAcctID", ado::adInteger, 4}, {"FAcctNumber", ado::adVarChar, 20}, {"FAcctName", ado::adVarWChar, 80},
        {"FAmt", ado::adCurrency, 8},   {"FOn", ado::adBoolean, 1},          {"FDate", ado::adDBTimeStamp, 8},
        {"FRate", ado::adDouble, 8},
    };
    for (const auto &r : rows) {
        ado::Field f = rs.Fields(QString::fromUtf8(r.name));
        EXPECT_EQ(f.Name, QString::fromUtf8(r.name));
        EXPECT_EQ(f.Type, r.type) << r.name;
        EXPECT_EQ(f.DefinedSize, r.size) << r.name;
    }
    EXPECT_EQ(rs.value(QStringLiteral("FAcctName")).toString(), QStringLiteral("甲"));
    EXPECT_DOUBLE_EQ(rs.value(QStringLiteral("FAmt")).toDouble(), 12.34);
    // A bit column must come back as a bool QVariant, not as the integer 1.
    EXPECT_EQ(rs.value(QStringLiteral("FOn")).typeId(), QMetaType::Bool);
    EXPECT_TRUE(rs.value(QStringLiteral("FOn")).toBool());
    EXPECT_EQ(rs.value(QStringLiteral("FDate")).toDateTime(), QDateTime(QDate(2018, 3, 7), QTime(10, 5)));
    EXPECT_THROW(rs.Fields(QStringLiteral("FNope")), ado::AdoError);

    // Row '002' has no FAmt, so that value is an invalid QVariant, while the name in the same row
    // still reads.
    ado::Recordset nulls =
        cn.Execute(QStringLiteral("select FAmt, FAcctName from t_ad_xrAccount_gl where FAcctNumber = '002'"));
    EXPECT_FALSE(nulls.Fields(0).Value.isValid());
    EXPECT_EQ(nulls.Fields(1).Value.toString(), QStringLiteral("乙"));
}

// Names are found without regard to case (non-ASCII letters too); of two
// columns of one name the first is found; a recordset opened again finds
// the columns of its new query only.
TEST_F(AdoRecordsetTest, FieldsFoundByName) {
    ado::Recordset rs;
    // Two columns fold to "dup": asking in any case gives the first one, 2, and the field keeps
    // its own spelling "dup". 'σum' finds 'ΣUM' only if Greek letters fold too.
    rs.Open(QStringLiteral("select 1 as [Äpfel], 2 as dup, 3 as DUP, N'x' as 科目名称, 5 as [ΣUM] "
                           "from t_ad_xrAccount_gl where FAcctNumber = '001'"),
            cn);
    struct Case {
        const char *name;
        QVariant value;
    } cases[] = {{"äPFEL", 1}, {"Dup", 2}, {"dUP", 2}, {"科目名称", QStringLiteral("x")}, {"σum", 5}};
    for (const auto &c : cases) EXPECT_EQ(rs.value(QString::fromUtf8(c.name)), c.value) << c.name;
    EXPECT_EQ(rs.Fields(QStringLiteral("DUP")).Name, QStringLiteral("dup"));
    rs.Close();
    // After Close and a second Open, only the new query's single column is known, so 'Äpfel' from
    // the first query must throw.
    rs.Open(QStringLiteral("select FAcctName as dup from t_ad_xrAccount_gl where FAcctNumber = '002'"), cn);
    EXPECT_EQ(rs.value(QStringLiteral("DUP")).toString(), QStringLiteral("乙"));
    EXPECT_THROW(rs.Fields(QStringLiteral("Äpfel")), ado::AdoError);
}

TEST_F(AdoRecordsetTest, DatesAreReadToTheMillisecond) {
    const struct {
        const char *stored;
        QDateTime read;
    } cases[] = {
        {"2018/3/7 10:05:00", QDateTime(QDate(2018, 3, 7), QTime(10, 5))},
        {"2024-02-29 23:59:59.997", QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 997))},
        {"1900-01-01", QDateTime(QDate(1900, 1, 1), QTime(0, 0))},
        {"9999-12-31 08:07:06.030", QDateTime(QDate(9999, 12, 31), QTime(8, 7, 6, 30))},
    };
    for (const auto &c : cases) {
        ado::Recordset rs =
            cn.Execute(QStringLiteral("select cast('%1' as datetime) as d").arg(QLatin1String(c.stored)));
        const QVariant value = rs.value(QStringLiteral("d"));
        EXPECT_EQ(value.typeId(), QMetaType::QDateTime) << c.stored;
        EXPECT_EQ(value.toDateTime(), c.read) << c.stored;
    }
}

// Names given as literals, QLatin1String or a QString changed in place find
// the column their text names, each time they are asked: a name spelled as
// a later column of the same folded name still finds the first.
TEST_F(AdoRecordsetTest, NamesFoundAgainRowAfterRow) {
    ado::Recordset rs;
    rs.Open(QStringLiteral("select 1 as ab, 2 as cd, 3 as dup, 4 as DUP, 5 as 科目名称 "
                           "from t_ad_xrAccount_gl order by FAcctNumber"),
            cn);
    // detach gives the string a buffer of its own, so the writes below change the text in place.
    // The ASSERT on constData proves the address stayed the same while the text changed.
    QString changing = QStringLiteral("ab");
    changing.detach();
    // Row 0 writes "cd" and expects 2, row 1 writes "ab" and expects 1, and row 2 writes "cd"
    // again. The same buffer thus names a different column each time.
    for (int row = 0; row < 3; ++row, rs.MoveNext()) {
        EXPECT_EQ(rs.value("ab").toInt(), 1);
        EXPECT_EQ(rs.value(QLatin1String("cd")).toInt(), 2);
        EXPECT_EQ(rs.value("DUP").toInt(), 3);
        EXPECT_EQ(rs.value("dup").toInt(), 3);
        EXPECT_EQ(rs.value("科目名称").toInt(), 5);
        // "abc" shares a prefix with "ab" but names no column, so it must throw.
        EXPECT_THROW(rs.value("abc"), ado::AdoError);
        const QChar *before = changing.constData();
        changing[0] = QLatin1Char(row % 2 ? 'a' : 'c');
        changing[1] = QLatin1Char(row % 2 ? 'b' : 'd');
        ASSERT_EQ(changing.constData(), before);
        EXPECT_EQ(rs.value(changing).toInt(), row % 2 ? 1 : 2) << row;
    }
    rs.Close();
    // More names than are kept: each still finds its own column.
    QStringList names, columns;
    // The 80 columns c0 to c79 each hold their own index, so every name must map to its own value
    // on every row.
    for (int i = 0; i < 80; ++i) {
        names << QStringLiteral("c%1").arg(i);
        columns << QStringLiteral("%1 as c%1").arg(i);
    }
    rs.Open(QStringLiteral("select %1 from t_ad_xrAccount_gl").arg(columns.join(QStringLiteral(", "))), cn);
    for (int row = 0; row < 3; ++row, rs.MoveNext())
        for (int i = 0; i < 80; ++i) EXPECT_EQ(rs.value(names[i]).toInt(), i) << row;
    rs.Close();
    // The same names come in swapped order, with ab now the second column holding 8, so positions
    // found for the earlier query must not be reused.
    rs.Open(QStringLiteral("select 7 as cd, 8 as ab from t_ad_xrAccount_gl where FAcctNumber = '001'"), cn);
    EXPECT_EQ(rs.value("ab").toInt(), 8);
    EXPECT_EQ(rs.value(QLatin1String("cd")).toInt(), 7);
}

// Dates are local times: read again, or after TZ changed, they are what a
// QDateTime made then in that zone is (summer time's gap and overlap, leap
// days, the ends of the datetime range).
TEST_F(AdoRecordsetTest, DatesFollowTheZoneInForce) {
    // TZ is copied before it is changed, since the pointer getenv returns is not guaranteed to
    // stay valid after qputenv; the copy is restored at the end.
    const char *before = std::getenv("TZ");
    const QByteArray kept = before ? QByteArray(before) : QByteArray();
    const char *texts[] = {"2021-03-28 00:00:00.000", "2021-03-28 02:30:00.000", "2021-10-31 02:30:00.000",
                           "2024-02-29 00:00:00.000", "1753-01-01 00:00:00.000", "9999-12-31 23:59:59.997"};
    // Berlin comes twice, the second time after New York, to check that a zone switched back to is
    // followed again.
    for (const char *zone : {"UTC", "Europe/Berlin", "America/New_York", "Europe/Berlin"}) {
        qputenv("TZ", zone);
        // tzset makes the C library reread TZ; without it the process could keep the zone it had.
        tzset();
        for (const char *text : texts) {
            const QString written = QLatin1String(text);
            // The expected value is made from the same text in the zone now in force: left(10) is
            // the date and mid(11) the time. For example, "2021-03-28 02:30:00.000" gives
            // 2021-03-28 and 02:30:00.000, a time Berlin skips that night.
            const QDateTime expected(QDate::fromString(written.left(10), Qt::ISODate),
                                     QTime::fromString(written.mid(11), QStringLiteral("HH:mm:ss.zzz")));
            // Each text is read twice, so a second read must agree with the first.
            for (int again = 0; again < 2; ++again) {
                ado::Recordset rs =
                    cn.Execute(QStringLiteral("select cast('%1' as datetime) as d").arg(QLatin1String(text)));
                const QDateTime read = rs.value("d").toDateTime();
                EXPECT_EQ(read, expected) << zone << " " << text;
                EXPECT_EQ(read.offsetFromUtc(), expected.offsetFromUtc()) << zone << " " << text;
                EXPECT_EQ(read.toString(Qt::ISODateWithMs), expected.toString(Qt::ISODateWithMs))
                    << zone << " " << text;
            }
        }
    }
    if (before)
        qputenv("TZ", kept);
    else
        qunsetenv("TZ");
    tzset();
}

// An empty filter brings back all three rows. 'abc' matches 'Abc', so the filter compares without
// regard to case, and a filter matching nothing leaves the recordset at Eof.
TEST_F(AdoRecordsetTest, FilterOfTheSettingsPage) {
    ado::Recordset rs = cn.Execute(QStringLiteral("select * from t_ad_xrAccount_gl"));
    rs.setFilter(QStringLiteral("FAcctNumber='002'"));
    EXPECT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.value(QStringLiteral("FAcctName")).toString(), QStringLiteral("乙"));
    rs.setFilter(QString());
    EXPECT_EQ(rs.RecordCount(), 3);
    rs.setFilter(QStringLiteral("FAcctName='abc'"));
    EXPECT_EQ(rs.RecordCount(), 1);
    rs.setFilter(QStringLiteral("FAcctName='nobody'"));
    EXPECT_EQ(rs.RecordCount(), 0);
    EXPECT_TRUE(rs.Eof());
}

TEST_F(AdoRecordsetTest, FirstResultSetWithColumnsAndFailures) {
    // The batch's CREATE yields no columns, so the recordset is the SELECT's; an INSERT alone
    // gives a closed recordset.
    ado::Recordset rs = cn.Execute(QStringLiteral("create table x(a int) select 1 as exits"));
    EXPECT_EQ(rs.value(QStringLiteral("exits")).toInt(), 1);
    ado::Recordset none = cn.Execute(QStringLiteral("insert into x values (1)"));
    EXPECT_EQ(none.State(), ado::adStateClosed);
}

TEST_F(AdoRecordsetTest, CommandBindsLongBinaryAndText) {
    cn.Execute(QStringLiteral("create table files(k nvarchar(10), data image)"));
    // The length 6 is passed because the text starts with a zero byte, where the one-argument
    // constructor would stop. Both the zero and the 0xff byte must survive the round trip.
    QByteArray bytes("\x00\x01\x02zz\xff", 6);
    ado::Command cmd;
    cmd.ActiveConnection = &cn;
    cmd.CommandTimeout = 0;
    cmd.CommandText = QStringLiteral("insert into files(k, data) values(?, ?)");
    cmd.Parameters.push_back(ado::Command::CreateParameter(QStringLiteral("k"), ado::adVarWChar, ado::adParamInput, 10,
                                                           QStringLiteral("名")));
    cmd.Parameters.push_back(ado::Command::CreateParameter(QStringLiteral("FileName1"), ado::adLongVarBinary,
                                                           ado::adParamInput, bytes.size(), bytes));
    qint64 n = 0;
    // Execute writes the number of affected rows into n: one insert, so 1.
    cmd.Execute(&n);
    EXPECT_EQ(n, 1);
    ado::Recordset rs = cn.Execute(QStringLiteral("select k, data from files"));
    EXPECT_EQ(rs.value(QStringLiteral("k")).toString(), QStringLiteral("名"));
    EXPECT_EQ(rs.value(QStringLiteral("data")).toByteArray(), bytes);
    // The image column reports adLongVarBinary, the type the parameter was bound as.
    EXPECT_EQ(rs.Fields(1).Type, ado::adLongVarBinary);
}

}  // namespace
