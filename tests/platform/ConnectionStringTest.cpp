// Connection-string parsing: plain and quoted values.
#include <gtest/gtest.h>

#include "platform/ado/ConnectionString.h"

// Each row gives a text with the password and user expected from it. Quoted values keep
// semicolons, a doubled quote inside quotes stands for one, and spaces around keys and values are
// trimmed. A part with no '=' is skipped, and an unterminated quote takes the rest of the string,
// so no user is found after it.
TEST(ConnectionString, QuotedValuesKeepSemicolonsAndDoubledQuotes) {
    struct Row {
        const char *text;
        const char *password;
        const char *user;
    };
    const Row rows[] = {
        {"Provider=SQLOLEDB;User ID=sa;Password=plain;Data Source=.", "plain", "sa"},
        {"User ID=sa;Password=\"a;b\";Data Source=.", "a;b", "sa"},
        {"Password='it''s;x';User ID=u", "it's;x", "u"},
        {"Password=\"say \"\"hi\"\"\" ;User ID=u", "say \"hi\"", "u"},
        {"Password= \"q\" ; User ID = u2 ", "q", "u2"},
        {"Password=;User ID=u", "", "u"},
        {"junk;Password=p", "p", ""},
        {"Password=\"unterminated;User ID=u", "unterminated;User ID=u", ""},
    };
    for (const Row &r : rows) {
        ado::ConnectionString cs(QString::fromUtf8(r.text));
        EXPECT_EQ(cs.password().toStdString(), r.password) << r.text;
        EXPECT_EQ(cs.userId().toStdString(), r.user) << r.text;
    }
    // SSPI counts as integrated security.
    ado::ConnectionString cs(QStringLiteral("Initial Catalog=A001;Data Source=.;Integrated Security=SSPI"));
    EXPECT_EQ(cs.initialCatalog(), QStringLiteral("A001"));
    EXPECT_EQ(cs.dataSource(), QStringLiteral("."));
    EXPECT_TRUE(cs.integratedSecurity());
}

// Where a part has a long key and a short one (Data Source/Server, Initial Catalog/Database, User
// ID/UID, Password/PWD), the long one wins whichever comes first and in any case. Integrated
// security is true for True and yes, and Trusted_Connection=yes does not override an explicit
// false.
TEST(ConnectionString, EachPartByEitherOfItsKeysTheLongOneFirst) {
    struct Row {
        const char *text;
        const char *source, *catalog, *user, *password, *provider;
        bool integrated;
    };
    const Row rows[] = {
        {"Server=s;Database=d;UID=u;PWD=p", "s", "d", "u", "p", "", false},
        {"server=s;Data Source=ds;database=d;INITIAL CATALOG=ic;uid=u;User Id=ui;pwd=p;Password=pw;Provider=SQLOLEDB",
         "ds", "ic", "ui", "pw", "SQLOLEDB", false},
        // The long key given empty still wins over the short one.
        {"Data Source=;Server=s;Initial Catalog=;Database=d;User ID=;UID=u;Password=;PWD=p", "", "", "", "", "", false},
        {"Integrated Security=True", "", "", "", "", "", true},
        {"integrated security=yes", "", "", "", "", "", true},
        {"Integrated Security=false;Trusted_Connection=yes", "", "", "", "", "", false},
        {"", "", "", "", "", "", false},
    };
    for (const Row &r : rows) {
        ado::ConnectionString cs(QString::fromUtf8(r.text));
        EXPECT_EQ(cs.dataSource().toStdString(), r.source) << r.text;
        EXPECT_EQ(cs.initialCatalog().toStdString(), r.catalog) << r.text;
        EXPECT_EQ(cs.userId().toStdString(), r.user) << r.text;
        EXPECT_EQ(cs.password().toStdString(), r.password) << r.text;
        EXPECT_EQ(cs.provider().toStdString(), r.provider) << r.text;
        EXPECT_EQ(cs.integratedSecurity(), r.integrated) << r.text;
    }
}
