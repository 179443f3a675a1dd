/*
 * Checks the chart of accounts, the items and the vouchers of a sample set, each check returning
 * the problems its Report kept. Each check first builds lookup sets and maps from the reference
 * tables (classes, currencies, users, groups, items). It then walks the rows and records every
 * broken rule. Passes that need a complete set, such as which codes are parents, run after the
 * first walk over the table.
 */
#include <algorithm>
#include <cmath>

#include "CheckSupport.h"

namespace samples {

namespace {

// An empty string fails, so a blank code is never accepted as numeric.
bool digitsOnly(const std::string &s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Used to catch item codes that differ only by dots, such as 01.02 and 0102 in one class.
std::string dotless(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), '.'), s.end());
    return s;
}

// Items by class and code, with their GLObj row.
std::map<std::pair<int64_t, std::string>, size_t> itemRows(const SampleSet &s) {
    // A repeated class and code keeps its last row, so checkItems compares this map's size with
    // GLObj's to detect duplicates.
    std::map<std::pair<int64_t, std::string>, size_t> out;
    const Table &o = s["GLObj"];
    for (size_t r = 0; r < o.size(); ++r) out[{o.integer(r, "FClsID"), o.str(r, "FObjID")}] = r;
    return out;
}

}  // namespace

Problems checkChart(const SampleSet &s) {
    Report r;
    const Options o = readOptions(s);
    const Table &a = s["GLAcct"];
    const auto rows = accountRows(s);
    // accountRows holds one row per code, so any duplicate code makes the map smaller than the
    // table.
    r.expect(rows.size() == a.size(), "account codes not unique");
    std::set<std::string> classes, currencies, parents;
    for (size_t i = 0; i < s["GLCls"].size(); ++i) classes.insert(s["GLCls"].str(i, "FClsID"));
    for (size_t i = 0; i < s["GLCy"].size(); ++i) currencies.insert(s["GLCy"].str(i, "FCyID"));
    std::set<std::pair<std::string, std::string>> siblingNames;
    for (size_t i = 0; i < a.size(); ++i) {
        const std::string code = a.str(i, "FAcctID"), name = a.str(i, "FAcctName");
        // A code's length must be one of the cumulative lengths, and its position gives the level:
        // with lengths {4,6,8}, code 112201 has length 6 at index 1, so its level is 2 and its
        // parent is 1122.
        const auto level = std::find(o.lengths.begin(), o.lengths.end(), code.size());
        r.expect(digitsOnly(code) && code.size() <= 16 && level != o.lengths.end(), "bad account code " + code);
        // Without a level, neither FLevel nor a parent can be derived, so the rest of the row's
        // checks are skipped.
        if (level == o.lengths.end()) continue;
        const int64_t lv = level - o.lengths.begin() + 1;
        r.expect(a.integer(i, "FLevel") == lv, "FLevel of " + code);
        // lengths[lv-2] is the cumulative length one level up; top-level accounts get an empty
        // parent.
        const std::string parent = lv > 1 ? code.substr(0, o.lengths[static_cast<size_t>(lv - 2)]) : "";
        if (!parent.empty()) {
            r.expect(rows.count(parent) != 0, "no parent for " + code);
            parents.insert(parent);
        }
        r.expect(!a.isNull(i, "FAcctName") && !name.empty() && name.find('\'') == std::string::npos,
                 "bad name of " + code);
        // Names must be unique among siblings; all top-level accounts share the empty parent, so
        // their names must differ too.
        r.expect(siblingNames.insert({parent, name}).second, "two accounts named " + name + " under " + parent);
        const std::string cy = a.str(i, "FForCy");
        r.expect(cy.empty() || currencies.count(cy), "unknown currency of " + code);
        if (a.flag(i, "FQtyAux")) {
            const std::string unit = a.str(i, "FUnit");
            r.expect(!unit.empty() && unit != "*" && unit.size() <= 30, "quantity account " + code + " without unit");
        }
        const int64_t cls = a.integer(i, "FClsID");
        // GLCls class IDs are collected as text, so the numeric class is turned into its decimal
        // string for the lookup.
        r.expect(cls == 0 || classes.count(std::to_string(cls)), "unknown class on " + code);
        if (a.flag(i, "FTrans"))
            r.expect(cls == 1 || a.flag(i, "FCustomer"), code + " keeps transactions without business units");
        if (a.flag(i, "FIsBankAc") || a.flag(i, "FBank"))
            r.expect(a.flag(i, "FIsBankAc") && a.flag(i, "FBank") && a.flag(i, "FJrnl"), "bank flags of " + code);
        if (a.flag(i, "FIsCash")) r.expect(a.flag(i, "FJrnl") && !a.flag(i, "FBank"), "cash flags of " + code);
        if (a.flag(i, "FMutiCls")) r.expect(cls > 0, code + " carries several classes without a main one");
    }
    // This pass needs the complete parents set from the first pass, so it cannot be merged into
    // it.
    for (size_t i = 0; i < a.size(); ++i) {
        const std::string code = a.str(i, "FAcctID");
        const bool leaf = !parents.count(code);
        r.expect(a.flag(i, "FDetail") == leaf, "FDetail of " + code);
        if (!leaf) r.expect(a.integer(i, "FClsID") == 0, "parent account " + code + " carries items");
    }
    // The impairment account is demanded only when there is at least one fixed asset card, and its
    // name must match exactly.
    if (s["FACard"].size()) {
        bool impairment = false;
        for (size_t i = 0; i < a.size(); ++i) impairment = impairment || a.str(i, "FAcctName") == "固定资产减值准备";
        r.expect(impairment, "fixed assets without 固定资产减值准备");
    }
    return r.take();
}

Problems checkItems(const SampleSet &s) {
    Report r;
    const Table &o = s["GLObj"];
    const auto items = itemRows(s);
    r.expect(items.size() == o.size(), "item codes not unique per class");
    std::set<std::pair<int64_t, std::string>> dotlessCodes, parents;
    std::set<std::string> employeeNames;
    for (size_t i = 0; i < o.size(); ++i) {
        const int64_t cls = o.integer(i, "FClsID");
        const std::string code = o.str(i, "FObjID");
        // Rows whose code is "*" are exempt from every per-item rule here and from the FDetail
        // pass below.
        if (code == "*") continue;
        r.expect(code.find('*') == std::string::npos && !code.empty(), "bad item code " + code);
        // Dot-insensitive uniqueness is per class, so the same dotless code may occur once in each
        // class.
        r.expect(dotlessCodes.insert({cls, dotless(code)}).second, "item codes equal without dots: " + code);
        r.expect(!o.isNull(i, "FObjName") && !o.str(i, "FObjName").empty(), "item without name " + code);
        r.expect(o.str(i, "FObjName").find('\'') == std::string::npos, "item name with a quote " + code);
        if (cls == 3)
            r.expect(employeeNames.insert(o.str(i, "FObjName")).second, "two employees named " + o.str(i, "FObjName"));
        const std::string parent = o.str(i, "FParentID");
        std::string path = code;
        int64_t level = 1;
        // A top-level item's path is its class, "*" and its code, so class 2 code 01 gives 2*01. A
        // child's path is its parent's stored FFullPath plus its own code, and its level is the
        // parent's stored FLevel plus 1. A wrong parent row therefore shows up on the parent's own
        // check.
        if (!parent.empty() && parent != "*") {
            parents.insert({cls, parent});
            const auto it = items.find({cls, parent});
            r.expect(it != items.end(), "no parent of item " + code);
            // With no parent row, neither level nor path can be derived.
            if (it == items.end()) continue;
            // rfind at position 0 is a prefix test, and the length test rules out a child coded
            // the same as its parent.
            r.expect(code.rfind(parent, 0) == 0 && code.size() > parent.size(),
                     "item " + code + " does not extend its parent");
            level = o.integer(it->second, "FLevel") + 1;
            path = o.str(it->second, "FFullPath") + code;
        } else {
            path = std::to_string(cls) + "*" + code;
        }
        r.expect(o.integer(i, "FLevel") == level, "FLevel of item " + code);
        r.expect(o.str(i, "FFullPath") == path,
                 "FFullPath of item " + code + " is " + o.str(i, "FFullPath") + ", not " + path);
    }
    // FDetail is set exactly when no item of the same class names this code as its parent; parents
    // were only complete after the first pass.
    for (size_t i = 0; i < o.size(); ++i) {
        if (o.str(i, "FObjID") == "*") continue;
        r.expect(o.flag(i, "FDetail") == !parents.count({o.integer(i, "FClsID"), o.str(i, "FObjID")}),
                 "FDetail of item " + o.str(i, "FObjID"));
    }
    // Unknown items count as non-detail.
    auto detail = [&](int64_t cls, const std::string &code) {
        const auto it = items.find({cls, code});
        return it != items.end() && o.flag(it->second, "FDetail");
    };
    std::set<std::string> custRows, empRows;
    for (size_t i = 0; i < s["GLCust"].size(); ++i) custRows.insert(s["GLCust"].str(i, "FObjID"));
    const Table &emp = s["GLEmp"];
    std::set<std::string> duties, degrees, groups;
    for (size_t i = 0; i < s["GLDuty"].size(); ++i) duties.insert(s["GLDuty"].str(i, "FDuty"));
    for (size_t i = 0; i < s["GLDegree"].size(); ++i) degrees.insert(s["GLDegree"].str(i, "FDegree"));
    for (size_t i = 0; i < s["GLEmpGroup"].size(); ++i) groups.insert(s["GLEmpGroup"].str(i, "FEmpGroupID"));
    for (size_t i = 0; i < emp.size(); ++i) {
        empRows.insert(emp.str(i, "FObjID"));
        // The department must exist as a class 2 item; its FDetail flag is not examined here.
        r.expect(items.count({2, emp.str(i, "FDeptObjID")}) != 0,
                 "employee " + emp.str(i, "FObjID") + " in no department");
        r.expect(duties.count(emp.str(i, "FDuty")) && degrees.count(emp.str(i, "FDegree")) &&
                     groups.count(emp.str(i, "FEmpGroup")),
                 "employee " + emp.str(i, "FObjID") + " names an unknown duty, degree or group");
    }
    // Every detail item of class 1 needs a GLCust row, and of class 3 a GLEmp row.
    for (const auto &[key, row] : items) {
        if (key.second == "*" || !o.flag(row, "FDetail")) continue;
        if (key.first == 1) r.expect(custRows.count(key.second) != 0, "no GLCust row for " + key.second);
        if (key.first == 3) r.expect(empRows.count(key.second) != 0, "no GLEmp row for " + key.second);
    }
    // Every detail business unit is used on an account whose name gives it a nature.
    std::set<std::string> used;
    const Table &acct = s["GLAcct"];
    std::set<std::string> natured;
    // An account counts as natured when its name contains any of the four markers, anywhere in the
    // name.
    for (size_t i = 0; i < acct.size(); ++i)
        for (const char *n : {"应收", "预收", "应付", "预付"})
            if (acct.str(i, "FAcctName").find(n) != std::string::npos) natured.insert(acct.str(i, "FAcctID"));
    const Table &v = s["GLVch"];
    // On natured accounts the business unit comes from FObjID when the entry's class is 1, and
    // otherwise from FCustID.
    for (size_t i = 0; i < v.size(); ++i)
        if (natured.count(v.str(i, "FAcctID")))
            used.insert(v.integer(i, "FClsID") == 1 ? v.str(i, "FObjID") : v.str(i, "FCustID"));
    const Table &b = s["GLBal"];
    // Only class 1 balance rows on natured accounts add to the used set.
    for (size_t i = 0; i < b.size(); ++i)
        if (b.integer(i, "FClsID") == 1 && natured.count(b.str(i, "FAcctID"))) used.insert(b.str(i, "FObjID"));
    // A unit left for the operator to decide says so in its name.
    for (const auto &[key, row] : items)
        if (key.first == 1 && key.second != "*" && o.flag(row, "FDetail"))
            r.expect(used.count(key.second) != 0 || o.str(row, "FObjName").find("（待定）") != std::string::npos,
                     "business unit " + key.second + " is used on no customer or supplier account");
    // Balances name detail items only.
    for (size_t i = 0; i < b.size(); ++i)
        if (b.integer(i, "FClsID"))
            r.expect(detail(b.integer(i, "FClsID"), b.str(i, "FObjID")),
                     "balance of non-detail item " + b.str(i, "FObjID"));
    const Table &cls = s["GLCls"];
    for (size_t i = 0; i < cls.size(); ++i) {
        // Classes numbered 3 or below are not required to have a CSTM_ table.
        if (cls.integer(i, "FClsID") <= 3) continue;
        const std::string table = cls.str(i, "FObjTableName");
        r.expect(table.find("CSTM_") != std::string::npos && s.has(table), "custom class without its CSTM_ table");
        // Skipping here avoids indexing a table the set lacks; its absence has already been
        // reported.
        if (!s.has(table)) continue;
        const Table &t = s[table];
        // Every property row must name a detail item of that same class.
        for (size_t k = 0; k < t.size(); ++k)
            r.expect(detail(cls.integer(i, "FClsID"), t.str(k, "FObjID")),
                     "property row of unknown item " + t.str(k, "FObjID"));
    }
    return r.take();
}

Problems checkVouchers(const SampleSet &s) {
    Report r;
    const Options o = readOptions(s);
    const Table &v = s["GLVch"];
    const Table &a = s["GLAcct"];
    const auto accounts = accountRows(s);
    const auto items = itemRows(s);
    std::set<std::string> users, groups, settles, currencies;
    for (size_t i = 0; i < s["SysUsers"].size(); ++i) users.insert(s["SysUsers"].str(i, "FUser"));
    for (size_t i = 0; i < s["GLVchGroup"].size(); ++i) groups.insert(s["GLVchGroup"].str(i, "FGroup"));
    for (size_t i = 0; i < s["GLSettle"].size(); ++i) settles.insert(s["GLSettle"].str(i, "FSettCode"));
    for (size_t i = 0; i < s["GLCy"].size(); ++i) currencies.insert(s["GLCy"].str(i, "FCyID"));
    // Currencies whose rate divides: local amount = currency amount / rate.
    std::set<std::string> dividing;
    // Any FOper value other than "*", including an empty one, puts the currency in the dividing
    // set.
    for (size_t i = 0; i < s["GLCy"].size(); ++i)
        if (s["GLCy"].str(i, "FOper") != "*") dividing.insert(s["GLCy"].str(i, "FCyID"));
    const auto vouchers = groupVouchers(s);
    // Numbers are kept per period and group key, with NULL as "\x01"; serials are kept per period
    // across all groups.
    std::map<std::pair<int, std::string>, std::set<int64_t>> numbers;
    std::map<int, std::set<int64_t>> serials;
    for (const auto &[key, x] : vouchers) {
        const std::string id =
            std::to_string(x.period) + "/" + (x.group ? *x.group : "NULL") + "/" + std::to_string(x.num);
        // The first row stands for the voucher header; every other row's header columns are
        // compared against it.
        const size_t first = x.rows.front();
        numbers[{x.period, std::get<1>(key)}].insert(x.num);
        serials[x.period].insert(v.integer(first, "FSerialNum"));
        // A voucher with a single row is reported, but its other checks still run.
        r.expect(x.rows.size() >= 2, "voucher " + id + " has one entry");
        // NULL, empty and blanks-only groups take the standard group.
        if (x.group && x.group->find_first_not_of(' ') != std::string::npos)
            r.expect(groups.count(*x.group) != 0, "unknown group in " + id);
        r.expect(!x.posted || x.checked, "posted voucher " + id + " not checked");
        r.expect(!x.posted || x.period <= o.period, "voucher " + id + " posted after the current period");
        r.expect(!(x.deleted && x.posted), "deleted voucher " + id + " posted");
        // Periods count on from the current year's period 1, so period 14 gives year+1 and month
        // 2. The FDate text must fall between the first and last day of that month as ISO strings.
        const int year = o.year + (x.period - 1) / 12, month = (x.period - 1) % 12 + 1;
        const std::string day = v.str(first, "FDate");
        r.expect(day >= dateOf(year, month, 1) && day <= dateOf(year, month, monthDays(year, month)),
                 "date of " + id + " outside its period");
        Cents debit = 0, credit = 0;
        for (size_t k = 0; k < x.rows.size(); ++k) {
            const size_t row = x.rows[k];
            // These columns are compared as raw text, so 1 and 1.0 would count as different.
            for (const char *c : {"FSerialNum", "FDate", "FPreparer", "FChecker", "FPoster", "FModule", "FChecked",
                                  "FPosted", "FAttachment", "FDeleted"})
                r.expect(v.text().rows[row][v.index(c)] == v.text().rows[first][v.index(c)],
                         std::string(c) + " differs within " + id);
            // Entries must be numbered 0, 1, 2… in the order their rows appear in GLVch.
            r.expect(v.integer(row, "FEntryID") == static_cast<int64_t>(k),
                     "entries of " + id + " not numbered from 0");
            const Cents d = v.cents(row, "FDebit"), c = v.cents(row, "FCredit");
            // Exactly one of debit and credit is nonzero; both zero or both set is reported.
            r.expect((d != 0) != (c != 0), "entry " + std::to_string(k) + " of " + id + " needs exactly one side");
            debit += d;
            credit += c;
            const std::string acct = v.str(row, "FAcctID");
            const auto ai = accounts.find(acct);
            // An account deleted from the chart after posting keeps its lines.
            r.expect(ai != accounts.end() ? a.flag(ai->second, "FDetail")
                                          : chartRowFor(acct, accounts, o.lengths).has_value(),
                     "entry of " + id + " on unknown or parent account " + acct);
            // The account-based checks below need the entry's own chart row, so entries on codes
            // missing from the chart stop here.
            if (ai == accounts.end()) continue;
            const size_t ar = ai->second;
            // Items match the classes the account carries.
            const int64_t cls = v.integer(row, "FClsID");
            // The entry's class must equal the account's, so an account without items requires
            // class 0.
            r.expect(cls == a.integer(ar, "FClsID"),
                     "class of entry " + std::to_string(k) + " of " + id + " is not the account's");
            if (cls > 0) {
                const auto it = items.find({cls, v.str(row, "FObjID")});
                r.expect(it != items.end() && s["GLObj"].flag(it->second, "FDetail"),
                         "entry of " + id + " without a detail item");
            } else {
                r.expect(v.isNull(row, "FObjID"), "item on an account without items in " + id);
            }
            // The pairs are in class order, and extraCls counts 1, 2, 3 alongside them, so FCustID
            // is looked up in class 1, FDeptID in 2 and FEmplID in 3; reordering the array breaks
            // that mapping.
            const std::pair<const char *, const char *> extras[] = {
                {"FCustID", "FCustomer"}, {"FDeptID", "FDepartment"}, {"FEmplID", "FEmployee"}};
            int64_t extraCls = 1;
            for (const auto &[col, accountFlag] : extras) {
                const bool carried = a.flag(ar, accountFlag);
                if (carried) {
                    const auto it = items.find({extraCls, v.str(row, col)});
                    r.expect(it != items.end() && s["GLObj"].flag(it->second, "FDetail"),
                             std::string(col) + " missing in " + id);
                } else {
                    r.expect(v.isNull(row, col), std::string(col) + " on an account without that class in " + id);
                }
                ++extraCls;
            }
            for (const char *col : {"FObjID", "FCustID", "FDeptID", "FEmplID"})
                r.expect(v.str(row, col) != "*", "\"*\" item in " + id);
            // Currency and quantity.
            const std::string cy = v.str(row, "FCyID"), forCy = a.str(ar, "FForCy");
            const Cents amount = d + c, fcy = v.cents(row, "FFCyAmt");
            const double rate = v.real(row, "FExchRate");
            r.expect(currencies.count(cy) && cy != "*", "entry currency " + cy + " in " + id);
            // A base-currency account needs the base currency, a rate of exactly 1 and a currency
            // amount equal to the amount. A foreign account may carry a zero currency amount only
            // when it has FRateAdj set and the currency is its own.
            if (forCy.empty()) {
                r.expect(cy == o.baseCy && rate == 1 && fcy == amount,
                         "base-currency entry of " + id + " has another currency amount");
            } else if (fcy == 0) {
                r.expect(a.flag(ar, "FRateAdj") && cy == forCy, "foreign entry of " + id + " without currency amount");
            } else {
                // Multiplying, 10000 currency cents at rate 6.5 give 65000 local cents; dividing,
                // at rate 0.2 they give 50000. The result is rounded to whole cents before
                // comparing.
                const double local =
                    dividing.count(cy) ? static_cast<double>(fcy) / rate : static_cast<double>(fcy) * rate;
                r.expect(cy == forCy && static_cast<Cents>(std::llround(local)) == amount,
                         "currency amount at its rate of " + id + " is not its amount");
            }
            if (a.flag(ar, "FQtyAux")) {
                // -1 marks an amount-only entry (no quantity moves).
                const double qty = v.real(row, "FQty");
                // The price is in whole units, so quantity 3 at price 12.5 gives 3750 cents after
                // rounding, which must equal the entry amount.
                r.expect(!v.isNull(row, "FQty") &&
                             (qty == -1 || std::llround(qty * v.real(row, "FPrice") * 100) == amount),
                         "quantity times price of " + id + " is not its amount");
            } else {
                r.expect(v.isNull(row, "FQty"), "quantity on a non-quantity account in " + id);
            }
            if (!v.isNull(row, "FSettleCode"))
                r.expect(settles.count(v.str(row, "FSettleCode")) != 0, "unknown settlement in " + id);
            if (v.flag(row, "FDue")) r.expect(!v.isNull(row, "FTransID"), "due entry without transaction in " + id);
        }
        r.expect(debit == credit, "voucher " + id + " does not balance");
        r.expect(users.count(v.str(first, "FPreparer")) != 0, "unknown preparer of " + id);
        // Checked vouchers must name a known user as checker, and unchecked ones must not; the
        // same holds for posted vouchers and the poster.
        r.expect(x.checked == (users.count(v.str(first, "FChecker")) > 0), "checker of " + id);
        r.expect(x.posted == (users.count(v.str(first, "FPoster")) > 0), "poster of " + id);
    }
    // With unique values, a minimum of 1 and a maximum equal to the count mean the numbers run
    // 1..n without gaps: {1,2,4} has size 3 but maximum 4, so it fails.
    for (const auto &[key, nums] : numbers)
        r.expect(*nums.begin() == 1 && *nums.rbegin() == static_cast<int64_t>(nums.size()),
                 "numbers of period " + std::to_string(key.first) + " group " + key.second + " do not run from 1");
    for (const auto &[period, nums] : serials)
        r.expect(*nums.begin() == 1 && *nums.rbegin() == static_cast<int64_t>(nums.size()),
                 "serial numbers of period " + std::to_string(period) + " do not run from 1");
    return r.take();
}

}  // namespace samples
