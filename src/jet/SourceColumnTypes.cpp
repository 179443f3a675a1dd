/*
 * Checks a source table's definition, as read from the file, against a fixed list of the tables
 * the upgrade stages and the columns and Jet types the steps read from each. tableNamed maps a
 * table name to its entry, with any name holding CSTM_ going to one shared entry for custom
 * classes. namesOf splits an entry's blank-separated column lists, and takes decides whether a
 * column's Jet type code suits the kind it is listed under. sourceColumnTypeDamage runs the checks
 * in a fixed order and returns the first finding as a phrase, or an empty string when none
 * applies. The other public functions answer from the same list which tables and columns the
 * upgrade reads.
 */
#include "jet/SourceColumnTypes.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "jet/JetFormat.h"
#include "jet/NameDamage.h"

namespace jet {

using namespace format;

namespace {

// What a column read by the upgrade holds, and the Jet types that give it.
enum class Kind { Whole, Real, Currency, Date, Flag, Text, LongText };

// Text and LongText accept the same two type codes; Whole accepts any of the three integer widths
// and Real either floating width. The trailing return false is reached only for a value outside
// the enumerators.
bool takes(Kind kind, int code) {
    switch (kind) {
    case Kind::Whole: return code == kByte || code == kInt || code == kLong;
    case Kind::Real: return code == kFloat || code == kDouble;
    case Kind::Currency: return code == kMoney;
    case Kind::Date: return code == kDateTime;
    case Kind::Flag: return code == kBool;
    // A source may hold a text longer than a Text column takes in a Memo.
    case Kind::Text: return code == kText || code == kMemo;
    case Kind::LongText: return code == kText || code == kMemo;
    }
    return false;
}

// Per table, the columns of each kind, separated by blanks.
struct Table {
    // Compared ignoring ASCII case wherever it is looked up; only the sort in tablesByName uses
    // case-sensitive order.
    const char *name;
    // Each pair gives one kind and a string of column names separated by single blanks, which
    // namesOf splits; the kind decides which Jet types takes accepts for every name in that
    // string.
    std::vector<std::pair<Kind, const char *>> columns;
};

// Every table the upgrade stages, in the order account creation copies
// them, with the columns the steps read.
const std::vector<Table> &stagedTables() {
    // Built on the first call and kept for the program's life, so the Table addresses handed out
    // by tableNamed and tablesByName stay valid.
    static const std::vector<Table> tables = {
        {"GLPref",
         {{Kind::Whole,
           "FProgramVersion FDBVersion LastAppWriterID FPeriodsPerYear FStartYear FStartPeriod FCurrYear "
           "FCurrPeriod FDaysPerPeriod FAcctYearBeginMonth FAcctYearBeginDay FCoType FPeriodByMonth FACLevels "
           "FACLen1 FACLen2 FACLen3 FACLen4 FACLen5 FACLen6 FACLen7 FACLen8 FACLen9 FACLen10"},
          {Kind::Date, "FTRClosedDate"},
          {Kind::Flag, "FClosed FICClosed FDeprMade FBankCheck"},
          {Kind::Text, "FBaseCy FCompany FPhone FAddress FTax FBank FAisNo FCashAc FBankAc"}}},
        {"GLPeriod", {{Kind::Whole, "FYear FPeriod"}, {Kind::Date, "FStartDate FEndDate"}}},
        {"GLUserGroup", {{Kind::Whole, "FUserGroupID"}, {Kind::Text, "FUserGroupName"}}},
        {"SysUsers", {{Kind::Whole, "FUID FUserGroupID"}, {Kind::Text, "FUser"}}},
        {"GLCy", {{Kind::Real, "FBegRate"}, {Kind::Text, "FCyID FCyName FOper"}}},
        {"GLRate", {{Kind::Whole, "FPeriod"}, {Kind::Real, "FBegRate"}, {Kind::Text, "FCyID"}}},
        {"GLVchGroup",
         {{Kind::Whole, "FOrder"}, {Kind::Text, "FGroup FDRange FCRange FDCRange FNDRange FNCRange FNDCRange"}}},
        {"GLSettle", {{Kind::Text, "FSettCode"}}},
        {"GLUnit", {{Kind::Real, "FCoef"}, {Kind::Text, "FUnit FUnitAux FOper"}}},
        {"GLAcct",
         {{Kind::Whole, "FGroup FClsID FLevel"},
          {Kind::Flag,
           "FRateAdj FJrnl FDetail FIsCash FIsBankAc FBank FTrans FQtyAux FMutiCls FCustomer FDepartment FEmployee"},
          {Kind::Text, "FAcctID FAcctName FHelperCode FDC FForCy FUnit"}}},
        {"GLEmpGroup", {{Kind::Whole, "FEmpGroupID"}, {Kind::Text, "FEmpGroupName"}}},
        {"GLEmp",
         {{Kind::Whole, "FSex FEmpGroup"},
          {Kind::Date, "FBirthday FHireDate FLeaveDate"},
          {Kind::Text, "FObjID FAddress FBankAccount FDegree FPhone FId FDuty FDeptObjID"}}},
        {"GLDuty", {{Kind::Text, "FDuty FDutyName"}}},
        {"GLDegree", {{Kind::Text, "FDegree FDegreeName"}}},
        {"GLCls", {{Kind::Whole, "FClsID"}, {Kind::Text, "FClsName FObjTableName"}}},
        {"GLObj",
         {{Kind::Whole, "FClsID FLevel"},
          {Kind::Flag, "FDetail FDeleted"},
          {Kind::Text, "FObjID FObjName FParentID FFullPath"}}},
        {"GLCust", {{Kind::Text, "FObjID FAddress FZip FFax FPhone FContact FTax FBank"}}},
        {"GLExpGroup", {{Kind::Whole, "FExpGroupID"}, {Kind::Text, "FExpGroupName"}}},
        {"GLExp", {{Kind::Whole, "FExpID FExpGroupID"}, {Kind::Text, "FExp"}}},
        {"GLRateAdjHist",
         {{Kind::Whole, "FPeriod FClsID"},
          {Kind::Real, "FBegRate FEndRate"},
          {Kind::Currency, "FBalFor FBalBase FBalAdj"},
          {Kind::Text, "FGroup FAcctID FObjID FCyID"}}},
        {"GLVch",
         {{Kind::Whole, "FSerialNum FPeriod FNum FEntryID FClsID FAttachment"},
          {Kind::Real, "FExchRate FPrice FQty"},
          {Kind::Currency, "FFCyAmt FDebit FCredit"},
          {Kind::Date, "FDate"},
          {Kind::Flag, "FChecked FPosted FDue FDeleted"},
          {Kind::Text, "FGroup FAcctID FObjID FCustID FDeptID FEmplID FTransID FCyID FSettleCode FSettleNo FPreparer "
                       "FChecker FPoster FModule FExp"}}},
        {"GLVchDetail", {{Kind::Whole, "FPeriod FNum FEntryID"}, {Kind::Text, "FGroup"}}},
        {"GLVchTemplate", {{Kind::Whole, "FID FTypeID FAttachment"}, {Kind::Text, "FName FVchGroup"}}},
        {"GLVchTemplateType", {{Kind::Whole, "FTypeID"}, {Kind::Text, "FTypeName"}}},
        {"GLVchTemplate1",
         {{Kind::Whole, "FGroupID FIndex FClsID"},
          {Kind::Real, "FExchRate FQty FPrice"},
          {Kind::Currency, "FFCyAmt FDebit FCredit"},
          {Kind::Text, "FAcctID FObjID FCustID FDeptID FEmplID FCyID FSettleCode FSettleNo FExp"}}},
        {"GLRecur", {{Kind::Whole, "FRecurID"}, {Kind::Text, "FRecurName FVchGroup FPeriods"}}},
        {"GLRecurEntry",
         {{Kind::Whole, "FRecurID FEntryID FClsID FTransType"},
          {Kind::Real, "FTransRate"},
          {Kind::Flag, "FIsNew"},
          {Kind::Text, "FExp FAcctID FObjID FDC FCyID FAmountFor FAmount FQty"}}},
        {"GLPnl",
         {{Kind::Whole, "FPeriod FClsID"},
          {Kind::Currency, "FAmt FYtd"},
          {Kind::Flag, "FBase"},
          {Kind::Text, "FAcctID FObjID FCyID"}}},
        {"GLBal",
         {{Kind::Whole, "FClsID FPeriod"},
          {Kind::Currency, "FBegBal FDebit FCredit FYtdDebit FYtdCredit FEndBal"},
          {Kind::Flag, "FBase"},
          {Kind::Text, "FAcctID FObjID FCyID"}}},
        {"GLQtyBal",
         {{Kind::Whole, "FClsID FPeriod"},
          {Kind::Real, "FBegQty FDebit FCredit FYtdDebit FYtdCredit FEndQty"},
          {Kind::Text, "FAcctID FObjID"}}},
        {"GLTrans",
         {{Kind::Whole, "FClsID"},
          {Kind::Real, "FQty"},
          {Kind::Currency, "FBal FDebit FCredit"},
          {Kind::Date, "FDate"},
          {Kind::Flag, "FDue"},
          {Kind::Text, "FAcctID FObjID FCustID FDeptID FEmplID FTransID FCyID"}}},
        {"FACard",
         {{Kind::Whole, "FAlterID FPeriodsBeforeService FFormularyType"},
          {Kind::Currency, "FOrgValService FDeprService FTaxAmount FDevalueService"},
          {Kind::Date, "FServiceDate FBeginUseDate FProduceDate"},
          {Kind::Flag, "FUseBeforeService FDeprAll"},
          {Kind::Text,
           "FAssetID FAssetName FModel FUse FLocation FRemark FJobUnit FAssetAcID FDeprAcID FProduceFactory "
           "FDevalueAcID"}}},
        {"FABal",
         {{Kind::Whole, "FPeriod FGroupID FStatus FDeprMethod FLife FPeriods FPeriodsA FPost FFormularyType"},
          {Kind::Real, "FLifeA"},
          {Kind::Currency,
           "FOrgVal FAccumDepr FDepr FDeprPerPeriod FDebitOrg FCreditOrg FDebitDepr FCreditDepr FYtdDevalue "
           "FAccumDevalue FSalvage FYtdDebitOrg FYtdCreditOrg FYtdDebitDepr FYtdCreditDepr FYtdDepr "
           "FOrgValA FAccumDeprA FTaxAmount FDevalue FDebitDevalue FCreditDevalue FYtdDebitDevalue "
           "FYtdCreditDevalue FYtdDevalue2 FAccumDevalue2 FPreDevalue"},
          {Kind::Flag, "FService"},
          {Kind::Text, "FAssetID"}}},
        {"FABalExpense",
         {{Kind::Whole, "FPeriod FExpenseClsID"},
          {Kind::Real, "FRate"},
          {Kind::Currency, "FDepr"},
          {Kind::Text, "FAssetID FExpenseAcctID FExpenseObjID"}}},
        {"FABalDept",
         {{Kind::Whole, "FPeriod FDeptClsID"},
          {Kind::Real, "FRate FDevalueRate"},
          {Kind::Currency, "FDepr FDevalue"},
          {Kind::Text, "FAssetID FDeptObjID"}}},
        {"FABalDeValue",
         {{Kind::Whole, "FPeriod FDevClsID"},
          {Kind::Real, "FRate"},
          {Kind::Currency, "FDevalue"},
          {Kind::Text, "FAssetID FDevAcctID FDevObjID"}}},
        {"FABalFor",
         {{Kind::Whole, "FPeriod"},
          {Kind::Real, "FExchRate"},
          {Kind::Currency, "FOrgValFor FOrgVal"},
          {Kind::Text, "FAssetID FCyID"}}},
        {"FAExtra",
         {{Kind::Whole, "FRowID"},
          {Kind::Real, "FQty"},
          {Kind::Currency, "FAmount"},
          {Kind::Text, "FAssetID FName FModel FUnit"}}},
        {"FAInitBal",
         {{Kind::Currency, "FDebitOrg FCreditOrg FDebitDepr FCreditDepr FYtdDepr FYtdDevalue"},
          {Kind::Text, "FAssetID"}}},
        {"FAJob", {{Kind::Whole, "FPeriod"}, {Kind::Real, "FJob"}, {Kind::Text, "FAssetID"}}},
        {"FAVch",
         {{Kind::Whole, "FSerial FPeriod FType FTypeNum FNum FGroupID FAlterID FStatus FDeprMethod FLife FAdjType"},
          {Kind::Currency, "FOrgVal FAccumDepr FSalvage FAccumDevalue FAdjAccumDepr FTaxAmount"},
          {Kind::Date, "FDate"},
          {Kind::Flag, "FEnterDeprAlter FPosted"},
          {Kind::Text, "FAssetID FGroup FPreparer FChecker FPoster"}}},
        {"FAVchExpense",
         {{Kind::Whole, "FPeriod FType FTypeNum FExpenseClsID"},
          {Kind::Real, "FRate"},
          {Kind::Text, "FAssetID FExpenseAcctID FExpenseObjID"}}},
        {"FAVchDept",
         {{Kind::Whole, "FPeriod FType FTypeNum FDeptClsID"},
          {Kind::Real, "FRate FDevalueRate"},
          {Kind::Text, "FAssetID FDeptObjID"}}},
        {"FAVchDeValue",
         {{Kind::Whole, "FPeriod FType FTypeNum FDevClsID"},
          {Kind::Real, "FRate"},
          {Kind::Text, "FAssetID FDevAcctID FDevObjID"}}},
        {"FAVchFor",
         {{Kind::Whole, "FPeriod FType FTypeNum"},
          {Kind::Real, "FExchRate"},
          {Kind::Currency, "FOrgValFor FOrgVal"},
          {Kind::Text, "FAssetID FCyID"}}},
        {"FAAlter", {{Kind::Whole, "FAlterID FMode"}, {Kind::Text, "FAlterName FAcctID FVchGroup FExp"}}},
        {"FAGroup", {{Kind::Whole, "FGroupID FDeprMethod FSalvageRate"}, {Kind::Text, "FGroupName"}}},
        {"PAItem",
         {{Kind::Whole, "FItemID FSNO"}, {Kind::Flag, "FIsPayrollData"}, {Kind::Text, "FItemName FEmpField"}}},
        {"PAFormula", {{Kind::LongText, "FFormula"}}},
        {"PAData", {{Kind::Whole, "FPeriod FClsID FItemID"}, {Kind::Text, "FEmpID FData"}}},
        {"TRBankAccount", {{Kind::Text, "FAcctID FCyID FBankName FBankAcctNo"}}},
        {"TRBankJnlBal",
         {{Kind::Whole, "FPeriod"},
          {Kind::Currency, "FBegBal FDebit FCredit FEndBal FYtdDebit FYtdCredit FBegBalBase FDebitBase FCreditBase "
                           "FEndBalBase FYtdDebitBase FYtdCreditBase"},
          {Kind::Text, "FAcctID FCyID"}}},
        {"TRBankJnl",
         {{Kind::Whole, "FOrderID FPeriod FNum FEntryID"},
          {Kind::Real, "FExchRate"},
          {Kind::Currency, "FDebit FCredit FBalance FBalanceBase FDebitBase FCreditBase"},
          {Kind::Date, "FDate"},
          {Kind::Flag, "FChecked FAutoChecked"},
          {Kind::Text, "FAcctID FCyID FGroup FExp FAcctIDSide FSettleCode FSettleNo FPreparer FHandler"}}},
        {"TRCashJnl",
         {{Kind::Whole, "FID FOrderID FPeriod FNum"},
          {Kind::Real, "FExchRate"},
          {Kind::Currency, "FDebit FCredit FBalance FBalanceBase FDebitBase FCreditBase"},
          {Kind::Date, "FDate"},
          {Kind::Text, "FAcctID FCyID FGroup FExp FAcctIDSide FPreparer FHandler"}}},
        {"TRBankChkBal",
         {{Kind::Whole, "FPeriod"},
          {Kind::Currency, "FBegBal FDebit FCredit FEndBal FYtdDebit FYtdCredit"},
          {Kind::Text, "FAcctID FCyID"}}},
        {"TRBankChkNote",
         {{Kind::Whole, "FPeriod FVNum FVPeriod FVEntryID"},
          {Kind::Currency, "FAmount"},
          {Kind::Date, "FDate"},
          {Kind::Flag, "FChecked FAutoChecked"},
          {Kind::Text, "FAcctID FCyID FSettleCode FSettleNo FExp FDC FPreparer FHandler FVGroup"}}},
    };
    return tables;
}

// The same tables in the order of their names: where a table holds only
// columns of several, the first of them names its damage.
const std::vector<const Table *> &tablesByName() {
    // Holds pointers into the static vector of stagedTables, sorted once on the first call; the
    // language runs a function-static initializer once even when several threads make that first
    // call.
    static const std::vector<const Table *> sorted = [] {
        std::vector<const Table *> r;
        for (const Table &t : stagedTables()) r.push_back(&t);
        // strcmp orders by byte value, so a name sorts before any longer name it prefixes ("FABal"
        // before "FABalDept"), and upper-case letters sort before lower-case ones.
        std::sort(r.begin(), r.end(), [](const Table *a, const Table *b) { return std::strcmp(a->name, b->name) < 0; });
        return r;
    }();
    return sorted;
}

// A custom class's property table: its own properties may be of any type.
const Table kCustomTable = {"CSTM_", {{Kind::Whole, "FClsID"}, {Kind::Text, "FObjID"}}};

// Returns the entry for name, or nullptr for a table the upgrade does not stage. The custom test
// comes first, so a name that contains CSTM_ never matches a staged entry.
const Table *tableNamed(const std::string &name) {
    std::string upper = name;
    // Upper-cases only ASCII a to z so the CSTM_ search ignores case, and the search looks
    // anywhere in the name: "MyCstm_Extra" becomes "MYCSTM_EXTRA" and takes the custom entry.
    for (char &c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    if (upper.find("CSTM_") != std::string::npos) return &kCustomTable;
    for (const auto &t : stagedTables())
        if (!strcasecmp(t.name, name.c_str())) return &t;
    return nullptr;
}

// Each name of a blank-separated list.
std::vector<std::string> namesOf(const char *names) {
    std::vector<std::string> out;
    // The loop stops at the terminating NUL, so an empty string yields no names, and two blanks in
    // a row would yield an empty name between them. Tracing "FYear FPeriod": the first blank is
    // five bytes in, giving "FYear" and moving p six bytes; no blank follows, so strlen gives
    // "FPeriod" and p lands on the NUL.
    for (const char *p = names; *p;) {
        const char *end = std::strchr(p, ' ');
        const size_t len = end ? static_cast<size_t>(end - p) : std::strlen(p);
        out.emplace_back(p, len);
        // Steps over the blank only when one was found, so after the last name p rests on the
        // terminating NUL.
        p += len + (end ? 1 : 0);
    }
    return out;
}

// True when any name of the list equals name, ignoring ASCII case; the list is split afresh on
// each call.
bool lists(const char *names, const std::string &name) {
    const std::vector<std::string> all = namesOf(names);
    return std::any_of(all.begin(), all.end(),
                       [&name](const std::string &n) { return !strcasecmp(n.c_str(), name.c_str()); });
}

// Accepts only printable ASCII, space through tilde, so tabs and DEL fail as well as every byte of
// a multibyte character; an empty name passes.
bool plainAscii(const std::string &name) {
    for (char c : name)
        if (c < 0x20 || c > 0x7E) return false;  // char is signed: UTF-8 bytes are negative
    return true;
}

// Widens each byte to one UTF-16 unit. Callers pass only names plainAscii accepts or names from
// the fixed lists, so each character keeps its value.
std::u16string ascii(const std::string &name) { return std::u16string(name.begin(), name.end()); }

// True when any kind of the table lists the name, whatever type it carries.
bool listed(const Table &table, const std::string &name) {
    for (const auto &[kind, names] : table.columns)
        if (lists(names, name)) return true;
    return false;
}

// A column the account set names (`name`, of `kind`) that the table lacks
// while a column of a name one character away, of a type that column takes
// and unknown to the table, stands in its stead: the name is damaged. No
// version of the account set renames a column so.
std::string renamedColumn(const JetTableInfo &table, const Table &known, Kind kind, const std::string &name) {
    // A column already present under the listed name, in any letter case, rules out a rename,
    // whatever else the table holds.
    auto named = [&name](const JetFieldInfo &f) { return !strcasecmp(f.name.c_str(), name.c_str()); };
    if (std::any_of(table.fields.begin(), table.fields.end(), named)) return "";
    // The first field in file order wins that is plain ASCII, one character from the listed name,
    // of a type the listed kind takes, and not itself listed. That last test keeps a present
    // "FACLen2" in GLPref from being reported as a damaged "FACLen1" when FACLen1 is missing.
    for (const auto &f : table.fields)
        if (plainAscii(f.name) && oneCharacterApart(ascii(f.name), ascii(name)) && takes(kind, f.jetType) &&
            !listed(known, f.name))
            return "has column \"" + f.name + "\" where its column \"" + name + "\" belongs";
    return "";
}

}  // namespace

// Gives the names in listing order, kind by kind. For any CSTM_ table that is FClsID then FObjID,
// and for an unstaged table an empty list.
std::vector<std::string> listedColumns(const std::string &table) {
    const Table *known = tableNamed(table);
    std::vector<std::string> out;
    if (!known) return out;
    for (const auto &[kind, names] : known->columns)
        for (std::string &name : namesOf(names)) out.push_back(std::move(name));
    return out;
}

// Unstaged tables and GLVchDetail give an empty list, GLUnit gives only FUnit, and every other
// table gives all its listed columns.
std::vector<std::string> columnsTheStepsRead(const std::string &table) {
    const Table *known = tableNamed(table);
    // Tests the matched entry's name rather than the argument, so any letter case of the argument
    // is handled alike.
    if (!known || !strcasecmp(known->name, "GLVchDetail")) return {};
    std::vector<std::string> out = listedColumns(table);
    if (!strcasecmp(known->name, "GLUnit")) out = {"FUnit"};
    return out;
}

// True for every staged table and for any name containing CSTM_ in any letter case.
bool readByTheUpgrade(const std::string &table) { return tableNamed(table) != nullptr; }

// The staged names in staging order; the custom entry is not among them.
std::vector<std::string> stagedTableNames() {
    std::vector<std::string> names;
    for (const Table &t : stagedTables()) names.push_back(t.name);
    return names;
}

// Returns the first finding as a phrase to follow the table's name, or an empty string for an
// unstaged table or one that passes. The checks run in this order: each field's name and type,
// then listed columns that look renamed, then a table that holds another table's columns.
std::string sourceColumnTypeDamage(const JetTableInfo &table) {
    const Table *known = tableNamed(table.name);
    if (!known) return "";
    // Fields are checked in file order, and the first failing field ends the search; a field the
    // table does not list is not flagged here.
    for (const auto &f : table.fields) {
        // The account set names its own columns in plain ASCII; only a
        // custom class's properties are named by its user.
        if (known != &kCustomTable && !plainAscii(f.name))
            return "has column \"" + f.name + "\", a name the account set does not use";
        // A field listed under a kind whose types exclude the field's type fails. For example,
        // FYear stored as Text in GLPeriod, where it is listed as Whole, yields the "of type"
        // finding with the field's own type name.
        for (const auto &[kind, names] : known->columns) {
            if (!lists(names, f.name)) continue;
            if (!takes(kind, f.jetType))
                return "has column \"" + f.name + "\" of type " + f.typeName +
                       ", which the account set does not use there";
        }
    }
    // Each listed column is tried in listing order, kind by kind, so the first missing column with
    // a one-character neighbour names the finding.
    for (const auto &[kind, names] : known->columns)
        for (const std::string &name : namesOf(names))
            if (std::string why = renamedColumn(table, *known, kind, name); !why.empty()) return why;
    // Two empty tables' definitions exchanged leave no trace in the file but
    // this: each table holds the other's columns, and not only its own. (A
    // custom class's properties may bear any name.)
    auto holdsOnlyColumnsOf = [&table](const Table &t) {
        return std::all_of(table.fields.begin(), table.fields.end(), [&t](const auto &f) { return listed(t, f.name); });
    };
    // A table with no fields, or whose fields are all its own listed columns, is not taken for an
    // exchange; a custom table is never tested.
    if (known == &kCustomTable || table.fields.empty() || holdsOnlyColumnsOf(*known)) return "";
    // The other staged tables are tried in name order, and the first that lists every field is
    // named. A table named GLDuty whose fields are FDegree and FDegreeName does not hold only its
    // own columns, while GLDegree lists both, so the result is: holds the columns of table
    // "GLDegree".
    for (const Table *other : tablesByName())
        if (other != known && holdsOnlyColumnsOf(*other))
            return std::string("holds the columns of table \"") + other->name + "\"";
    return "";
}

}  // namespace jet
