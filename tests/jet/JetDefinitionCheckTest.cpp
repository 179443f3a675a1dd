// A table definition holding what no sound Jet file holds is refused as
// damaged, by the table's name, from the definition alone: one damaged copy
// of a file our writer made per thing a definition cannot hold. The other
// table of the file still reads. An account set's table whose column has a
// type of another kind than the upgrade reads there is refused the same way.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "JetTestUtil.h"
#include "jet/JetError.h"
#include "jet/JetFormat.h"
#include "jet/JetReader.h"
#include "jet/JetWriter.h"
#include "jet/TableText.h"

using namespace jet;
using namespace jettest;

namespace {

constexpr size_t kPage = format::kPageSize;
constexpr size_t kFirstColumn = 63;  // Jet 4, no indexes
constexpr size_t kColumnEntry = 25;

std::string ucs2(const std::string &ascii) {
    std::string out;
    for (char c : ascii) out += std::string{c, '\0'};
    return out;
}

void put16(std::string &b, size_t at, uint32_t v) {
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

// Where the definition of the table naming `column` begins.
size_t definitionOf(const std::string &bytes, const std::string &column) {
    for (size_t at = 0; at < bytes.size(); at += kPage)
        if (bytes[at] == format::kPageTableDef && bytes.substr(at, kPage).find(ucs2(column)) != std::string::npos)
            return at;
    ADD_FAILURE() << "no definition names " << column;
    return 0;
}

// T's columns: 0 FID Long at 0, 1 FFlag (no bytes), 2 FAmt Currency at 4,
// 3 FName slot 0, 4 FNote slot 1, 5 FMemo slot 2.
const char *kTable = "FID:Long!\tFFlag:Boolean\tFAmt:Currency\tFName:Text(20)\tFNote:Text(40)\tFMemo:Memo\n"
                     "1\t1\t2.5\tab\tcd\tef\n2\t0\t\\N\t\\N\tgh\t\\N\n";

struct Damage {
    const char *what;
    const char *says;
    void (*edit)(std::string &bytes, size_t tdef);
};

size_t entry(size_t tdef, int column) { return tdef + kFirstColumn + kColumnEntry * column; }

void rename(std::string &bytes, size_t tdef, const std::string &from, const std::string &to) {
    const size_t at = bytes.find(ucs2(from), tdef);
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, to.size(), to);
}

const Damage kDamages[] = {
    {"two columns share a variable slot", "two columns in one variable slot",
     [](std::string &b, size_t t) { put16(b, entry(t, 4) + 7, 0); }},
    {"two columns share a fixed place", "two columns over one fixed place",
     [](std::string &b, size_t t) { put16(b, entry(t, 2) + 21, 0); }},
    {"a fixed column reaches past the fixed part", "reaching past the fixed part",
     [](std::string &b, size_t t) { put16(b, entry(t, 2) + 21, 8); }},
    {"the variable count disagrees with the entries", "disagree with its column counts",
     [](std::string &b, size_t t) { put16(b, t + 43, 4); }},
    {"every column listed dropped", "disagree with its column counts",
     [](std::string &b, size_t t) { put16(b, t + 45, 0); }},
    {"every column counter and the row count zeroed", "no columns but a definition long enough",
     [](std::string &b, size_t t) {
         for (size_t at : {t + 16, t + 18, t + 41, t + 43, t + 45}) put16(b, at, 0);
     }},
    {"two entries give one column number", "two columns of one number",
     [](std::string &b, size_t t) { put16(b, entry(t, 1) + 5, 0); }},
    {"an empty name", "damaged column name",
     [](std::string &b, size_t t) { put16(b, b.find(ucs2("FNote"), t) - 2, 0); }},
    {"a name twice, in other letter case", "two columns of one name",
     [](std::string &b, size_t t) { rename(b, t, "FNote", ucs2("fname")); }},
    {"a control character in a name", "unreadable column name",
     [](std::string &b, size_t t) { rename(b, t, "FNote", std::string("F\0\x07\0", 4)); }},
    {"a C1 control character in a name", "unreadable column name",
     [](std::string &b, size_t t) { rename(b, t, "FNote", std::string("F\0\x85\0", 4)); }},
    {"a DEL character in a name", "unreadable column name",
     [](std::string &b, size_t t) { rename(b, t, "FNote", std::string("F\0\x7F\0", 4)); }},
    {"a Long of 8 bytes", "size is not its type's", [](std::string &b, size_t t) { put16(b, entry(t, 0) + 23, 8); }},
    {"a Text of an odd byte length", "Text column of impossible size",
     [](std::string &b, size_t t) { put16(b, entry(t, 3) + 23, 41); }},
    {"a Memo kept among the fixed columns", "stored where its type cannot be",
     [](std::string &b, size_t t) {
         b[entry(t, 5) + 15] = static_cast<char>(b[entry(t, 5) + 15] | format::kFlagFixed);
     }},
    {"a Long kept among the variable columns", "stored where its type cannot be",
     [](std::string &b, size_t t) {
         b[entry(t, 0) + 15] = static_cast<char>(b[entry(t, 0) + 15] & ~format::kFlagFixed);
         put16(b, entry(t, 0) + 7, 2);
     }},
};

TEST(JetDefinitionCheck, EachDamageToADefinitionRefusesItsTable) {
    ScratchDir dir;
    const std::string file = dir.file("definition.ais");
    JetWriter::writeFile(file, {parseTableText("T", kTable), parseTableText("Other", "K:Long\tV:Text(10)\n1\tx\n")});
    const std::string sound = readBytes(file);
    {
        JetReader reader(file);
        ASSERT_TRUE(reader.findTable("T")->damage.empty()) << reader.findTable("T")->damage;
    }
    for (const Damage &d : kDamages) {
        SCOPED_TRACE(d.what);
        std::string bytes = sound;
        d.edit(bytes, definitionOf(bytes, "FMemo"));
        writeBytes(file, bytes);
        JetReader reader(file);
        const JetTableInfo *t = reader.findTable("T");
        ASSERT_NE(t, nullptr);
        EXPECT_NE(t->damage.find("table \"T\""), std::string::npos) << t->damage;
        EXPECT_NE(t->damage.find(d.says), std::string::npos) << t->damage;
        EXPECT_THROW(reader.openTable("T"), JetError);
        auto other = reader.openTable("Other");
        std::vector<Value> row;
        EXPECT_TRUE(other->next(row));
    }
}

// The single bit that once gave GLPref's FAddress the variable slot of
// FCashAc in the built mini sample, the company address then reading "1001".
TEST(JetDefinitionCheck, TheMiniSampleWithTwoColumnsInOneSlotIsRefusedByTable) {
    ScratchDir dir;
    const std::string file = dir.file("mini.ais");
    JetWriter::writeFile(file, readTableTextFolder(std::string(PNW_SOURCE_DIR) + "/samples/mini"));
    std::string bytes = readBytes(file);
    const size_t at = 135638;
    const size_t glpref = definitionOf(bytes, "FCashAc");
    ASSERT_GT(at, glpref);
    ASSERT_LT(at, glpref + kPage);
    bytes[at] = static_cast<char>(bytes[at] ^ 0x04);
    writeBytes(file, bytes);
    JetReader reader(file);
    const JetTableInfo *t = reader.findTable("GLPref");
    ASSERT_NE(t, nullptr);
    EXPECT_NE(t->damage.find("table \"GLPref\""), std::string::npos) << t->damage;
    EXPECT_NE(t->damage.find("two columns in one variable slot"), std::string::npos) << t->damage;
    EXPECT_TRUE(reader.findTable("GLAcct")->damage.empty());
}

TEST(JetDefinitionCheck, AnAccountSetColumnOfAnotherKindIsRefused) {
    struct Case {
        const char *table;
        const char *columns;
        bool refused;
    };
    const Case cases[] = {
        {"GLPref", "FCurrYear:Single\tFCompany:Text(80)", true},      // a whole number read as a real one
        {"glpref", "FCurrYear:Long\tFCompany:Text(80)", false},       // any whole number serves
        {"GLPref", "FCurrYear:Integer\tFCompany:Memo", false},        // a long text where a text is read
        {"GLBal", "FAcctID:Text(20)\tFDebit:Double", true},           // an amount
        {"GLVch", "FSerialNum:Long\tFChecked:Integer", true},         // a flag
        {"GLVch", "FSerialNum:Long\tFDate:Text(10)", true},           // a date
        {"PAFormula", "FFormula:Memo", false},                        // a long text where one is read
        {"CSTM_Project", "FClsID:Integer\tFObjID:Long", true},        // the item code
        {"CSTM_Project", "FObjID:Text(20)\tFPrice:Currency", false},  // a property of any type
        {"GLPref", "FCurrYear:Integer\tFSomething:OLE", false},       // a column the steps do not read
        {"Ledger", "FCurrYear:Single", false},                        // a table the steps do not read
        {"GLPref", "FCurrYear:Integer\tF地址:Text(80)", true},        // a name the account set never uses
        {"CSTM_设备", "FObjID:Text(20)\t型号:Text(20)", false},       // a property its user named
        {"GLVch", "FSerialNum:Long\tVDate:DateTime", true},           // a read column's name one letter off
        {"FABal", "FPeriod:Integer\tFAssetIE:Text(40)", true},        // the same, last letter
        {"GLVch", "FDate:DateTime\tVDate:DateTime", false},           // beside the column it resembles
        {"GLVch", "FSerialNum:Long\tVDate:Long", false},              // not of the type that column takes
        {"GLVch", "FSerialNum:Long\tFDates:DateTime", false},         // a longer name: another column
    };
    ScratchDir dir;
    const std::string file = dir.file("types.ais");
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + c.columns);
        JetWriter::writeFile(file, {parseTableText(c.table, std::string(c.columns) + "\n")});
        JetReader reader(file);
        const JetTableInfo *t = reader.findTable(c.table);
        ASSERT_NE(t, nullptr);
        if (!c.refused) {
            EXPECT_TRUE(t->damage.empty()) << t->damage;
            continue;
        }
        EXPECT_NE(t->damage.find(std::string("table \"") + c.table + "\""), std::string::npos) << t->damage;
        EXPECT_THROW(reader.openTable(c.table), JetError);
    }
}

}  // namespace
