// The ADO stand-in's connection: connection strings, the instance folder,
// login and database failures, transactions and errors.
#include <gtest/gtest.h>

#include <QDir>

#include "kit/TestServer.h"
#include "platform/ado/AdoError.h"
#include "platform/ado/Connection.h"
#include "platform/ado/ConnectionString.h"
#include "platform/ado/InstanceLocator.h"

namespace {

// Keys match in any case, and both keys and values are trimmed, but a space inside a value stays
// ("p w"). integratedSecurity is false when the key is absent and true for SSPI.
TEST(AdoConnectionString, KeysAreCaseInsensitiveAndTrimmed) {
    ado::ConnectionString cs(QStringLiteral(" provider = SQLOLEDB.1 ;DATA SOURCE=.; initial catalog = AcctCtl ;"
                                            "User ID= sa ;Password= p w ;Persist Security Info=True"));
    EXPECT_EQ(cs.provider(), QStringLiteral("SQLOLEDB.1"));
    EXPECT_EQ(cs.dataSource(), QStringLiteral("."));
    EXPECT_EQ(cs.initialCatalog(), QStringLiteral("AcctCtl"));
    EXPECT_EQ(cs.userId(), QStringLiteral("sa"));
    EXPECT_EQ(cs.password(), QStringLiteral("p w"));
    EXPECT_FALSE(cs.integratedSecurity());
    EXPECT_TRUE(ado::ConnectionString(QStringLiteral("Integrated Security=SSPI;Persist Security Info=False"))
                    .integratedSecurity());
}

// "." and "(local)" name the variable's folder itself, and .\SQL2008 names a sibling folder called
// after the instance. Another host, or a name that climbs out with "..", gives an empty string.
// The variable is restored at the end.
TEST(AdoInstanceLocator, DefaultAndNamedInstances) {
    QByteArray old = qgetenv(ado::kInstanceDirVariable);
    qputenv(ado::kInstanceDirVariable, "/srv/sql/MSSQLSERVER");
    EXPECT_EQ(ado::instanceFolder(QStringLiteral(".")), QStringLiteral("/srv/sql/MSSQLSERVER"));
    EXPECT_EQ(ado::instanceFolder(QStringLiteral("(local)")), QStringLiteral("/srv/sql/MSSQLSERVER"));
    EXPECT_EQ(ado::instanceFolder(QStringLiteral(".\\SQL2008")), QStringLiteral("/srv/sql/SQL2008"));
    EXPECT_EQ(ado::instanceFolder(QStringLiteral("otherhost")), QString());
    EXPECT_EQ(ado::instanceFolder(QStringLiteral(".\\..")), QString());
    qputenv(ado::kInstanceDirVariable, old);
}

TEST(AdoConnection, OpensAndRunsBatches) {
    TestServer srv{{"Acct"}, TestServer::Reach::AsDefaultInstance};
    ado::Connection cn;
    cn.CursorLocation = ado::adUseClient;
    cn.Open(srv.connectionString());
    EXPECT_EQ(cn.State(), ado::adStateOpen);
    EXPECT_EQ(cn.database(), QStringLiteral("Acct"));
    qint64 affected = 0;
    // Two statements split by CRLF run in one batch; the affected count expected is the insert's
    // single row.
    cn.Execute(QStringLiteral("create table t(a int)\r\ninsert into t values (1)"), &affected);
    EXPECT_EQ(affected, 1);
    ado::Recordset rs = cn.Execute(QStringLiteral("select count(*) from t"));
    EXPECT_EQ(rs.Fields(0).Value.toInt(), 1);
    cn.Close();
    EXPECT_EQ(cn.State(), ado::adStateClosed);
}

// Each row fails at Open with its own number: an unknown catalog, a wrong password, and a Data
// Source other than ".". After the throw the connection is still closed.
TEST(AdoConnection, FailuresCarryServerNumbersAndCreateNothing) {
    TestServer srv{{"Acct"}, TestServer::Reach::AsDefaultInstance};
    QStringList before = QDir(QString::fromStdString(srv.folder())).entryList(QDir::Files);
    struct Row {
        QString cs;
        int number;
    } rows[] = {
        {srv.connectionString(QStringLiteral("NoSuchDb")), 4060},
        {QStringLiteral("Provider=SQLOLEDB.1;Data Source=.;Initial Catalog=Acct;User ID=sa;Password=bad"), 18456},
        {QStringLiteral("Provider=SQLOLEDB.1;Data Source=elsewhere;Initial Catalog=Acct;User ID=sa;Password=pw"), 17},
    };
    for (const auto &r : rows) {
        ado::Connection cn;
        try {
            cn.Open(r.cs);
            // Reached only when Open did not throw, which the test counts as a failure.
            ADD_FAILURE() << r.cs.toStdString();
        } catch (const ado::AdoError &e) {
            EXPECT_EQ(e.number(), r.number) << r.cs.toStdString();
            EXPECT_FALSE(e.description().isEmpty());
        }
        EXPECT_EQ(cn.State(), ado::adStateClosed);
    }
    // The file list matches the one from before, so no failed open, including the one naming
    // NoSuchDb, left a file in the instance folder.
    EXPECT_EQ(QDir(QString::fromStdString(srv.folder())).entryList(QDir::Files), before);
}

// Opening works out the folder, login and database from the texts once and
// keeps them: every open after a change of the text, the login or the
// instance folder must see the change.
TEST(AdoConnection, OpenFollowsChangesOfTextLoginAndFolder) {
    TestServer srv{{"Acct"}, TestServer::Reach::AsDefaultInstance};
    TestServer other{{"Other"}};  // a second instance without Acct
    const QByteArray folder = QByteArray::fromStdString(srv.folder());
    const QString cs = srv.connectionString();
    // A user and password, when given, override the ones in the string, as the bad-password row
    // shows. An empty instanceDir sets the variable to empty. Good opens placed between the
    // failures show that nothing from a failed open is kept for later.
    struct Row {
        QString cs;
        QString user, password;
        QByteArray instanceDir;
        int number;  // 0: opens
    } rows[] = {
        {cs, {}, {}, folder, 0},
        {cs, QStringLiteral("sa"), QStringLiteral("bad"), folder, 18456},
        {cs, {}, {}, folder, 0},
        {cs, {}, {}, QByteArray::fromStdString(other.folder()), 4060},
        {cs, {}, {}, folder + "-gone", 17},
        {cs, {}, {}, QByteArray(), 17},
        {cs, {}, {}, folder, 0},
        {srv.connectionString(QStringLiteral("NoSuchDb")), {}, {}, folder, 4060},
        {QString(cs).replace(QStringLiteral("SQLOLEDB"), QStringLiteral("Other")), {}, {}, folder, 3706},
        {cs, {}, {}, folder, 0},
    };
    int step = 0;
    for (const auto &r : rows) {
        ++step;
        qputenv(ado::kInstanceDirVariable, r.instanceDir);
        ado::Connection cn;
        try {
            cn.Open(r.cs, r.user, r.password);
            // A row that expects a failure but opens anyway fails here, since its number is not 0;
            // a good open must land on Acct.
            EXPECT_EQ(r.number, 0) << "step " << step;
            EXPECT_EQ(cn.database(), QStringLiteral("Acct")) << "step " << step;
        } catch (const ado::AdoError &e) {
            EXPECT_EQ(e.number(), r.number) << "step " << step;
        }
    }
    // Leaves the variable on srv's folder before the destructors of other and srv run.
    qputenv(ado::kInstanceDirVariable, folder);
}

// Each statement must throw an AdoError carrying the row's number and provider code, a description
// that contains the row's UTF-8 fragment, and a non-empty source.
TEST(AdoConnection, ErrorsHaveNumberSourceAndProviderCode) {
    TestServer srv{{"Acct"}, TestServer::Reach::AsDefaultInstance};
    ado::Connection cn;
    cn.Open(srv.connectionString());
    struct Row {
        const char *sql;
        int number;
        quint32 code;
        const char *text;
    } rows[] = {
        {"select from", 156, 0x80040E14u, "语法错误"},
        {"select * from t_missing", 208, 0x80040E14u, "t_missing"},
        {"select 1/0", 8134, 0x80040E57u, "除数"},
    };
    for (const auto &r : rows) {
        try {
            cn.Execute(QString::fromUtf8(r.sql));
            // Reached only when the statement did not throw.
            ADD_FAILURE() << r.sql;
        } catch (const ado::AdoError &e) {
            EXPECT_EQ(e.number(), r.number) << r.sql;
            EXPECT_EQ(e.providerCode(), r.code) << r.sql;
            EXPECT_TRUE(e.description().contains(QString::fromUtf8(r.text))) << e.description().toStdString();
            EXPECT_FALSE(e.source().isEmpty());
        }
    }
}

// Rollback drops 1, commit keeps 2, and Close with the third transaction still open drops 3, so
// only the row holding 2 is left.
TEST(AdoConnection, TransactionsRollBackAndCloseRollsBack) {
    TestServer srv{{"Acct"}, TestServer::Reach::AsDefaultInstance};
    ado::Connection cn;
    cn.Open(srv.connectionString());
    cn.Execute(QStringLiteral("create table t(a int)"));
    cn.BeginTrans();
    cn.Execute(QStringLiteral("insert into t values (1)"));
    cn.RollbackTrans();
    cn.BeginTrans();
    cn.Execute(QStringLiteral("insert into t values (2)"));
    cn.CommitTrans();
    cn.BeginTrans();
    cn.Execute(QStringLiteral("insert into t values (3)"));
    cn.Close();
    // With no arguments, the connection reopens with the connection string of the earlier Open.
    cn.Open();
    ado::Recordset rs = cn.Execute(QStringLiteral("select a from t"));
    ASSERT_EQ(rs.RecordCount(), 1);
    // The field is found as "A" even though the column was created as "a".
    EXPECT_EQ(rs.Fields(QStringLiteral("A")).Value.toInt(), 2);
}

}  // namespace
