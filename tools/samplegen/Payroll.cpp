/*
 * Computes each employee's pay for period 0 through the current period, turns it into three
 * vouchers per period, and writes the payroll module's items, formula and data rows. The
 * constructor draws every bonus from rng and fixes all the amounts at that point; total, vouchers
 * and write only read the stored lines. Period 0 stands for the period before the first. Its
 * withholdings are the opening balances, and period 1's first voucher pays them. The broad profile
 * adds a grade item, two bonus items whose names differ only in case, and a year-end bonus
 * category.
 */
#include "Payroll.h"

#include <map>
#include <string_view>
#include <utility>

#include "Items.h"

namespace samplegen {

namespace {

// Progressive tax with quick deductions. A taxable 1000000 cents falls in the second band: 10% is
// 100000, less 21000 gives 79000. Nothing is due when the taxable amount is zero or less.
Cents incomeTax(Cents taxable) {
    if (taxable <= 0) return 0;
    struct Band {
        Cents upTo;
        int percent;
        Cents quick;
    };
    static const Band bands[] = {{300000, 3, 0}, {1200000, 10, 21000}, {2500000, 20, 141000}, {INT64_MAX, 25, 266000}};
    for (const auto &b : bands)
        if (taxable <= b.upTo) return percentOf(taxable, b.percent) - b.quick;
    return 0;
}

const char *const kItems[] = {"职员代码", "职员姓名", "部门代码", "银行账号",   "基本工资",   "岗位津贴", "绩效奖金",
                              "应发合计", "养老保险", "医疗保险", "住房公积金", "个人所得税", "实发合计"};

// The number of a pay item of kItems.
int64_t itemId(std::string_view name) {
    for (size_t i = 0; i < std::size(kItems); ++i)
        if (name == kItems[i]) return static_cast<int64_t>(i + 1);
    return 0;
}

// Returns the fourth employee, or the first when there are no more than three; the bank lines
// carry this name as their handler.
const std::string &cashierName(const Ledger &l) {
    return l.employees.size() > 3 ? l.employees[3].name : l.employees[0].name;
}

}  // namespace

Payroll::Payroll(const Ledger &ledger, Rng &rng) : ledger_(ledger) {
    const int periods = ledger.profile.currPeriod;
    for (const auto &e : ledger.employees) {
        std::vector<PayLine> v;
        // Index 0 is the period before the first, so each employee has currPeriod + 1 lines, and
        // total reads period p at index p.
        for (int p = 0; p <= periods; ++p) {
            PayLine l;
            l.base = e.baseSalary;
            l.allowance = e.allowance;
            // One draw per employee and period, taken employee by employee, so changing the
            // employee count or currPeriod shifts every later draw.
            l.bonus = rng.range(0, 40) * 5000;
            l.gross = l.base + l.allowance + l.bonus;
            // Insurance and the housing fund are charged on base pay and allowance only, not on
            // the bonus: an insured 900000 gives 72000, 18000 and 63000.
            const Cents insured = l.base + l.allowance;
            l.pension = percentOf(insured, 8);
            l.medical = percentOf(insured, 2);
            l.housing = percentOf(insured, 7);
            // 500000 is deducted before the bands apply.
            l.tax = incomeTax(l.gross - l.withheld() - 500000);
            l.net = l.gross - l.withheld() - l.tax;
            v.push_back(l);
        }
        lines_.push_back(std::move(v));
    }
}

Cents Payroll::total(int period, Cents PayLine::*field) const {
    Cents sum = 0;
    for (const auto &v : lines_) sum += v[static_cast<size_t>(period)].*field;
    return sum;
}

std::vector<Voucher> Payroll::vouchers(int period) const {
    std::vector<Voucher> out;
    const int lastDay = ledger_.daysIn(period);
    const std::string cashier = cashierName(ledger_);
    // Only one of debit and credit is non-zero, so fcy equals the line's amount.
    auto entry = [](const std::string &acct, Cents debit, Cents credit, const std::string &exp) {
        Entry e;
        e.acct = acct;
        e.debit = debit;
        e.credit = credit;
        e.fcy = debit + credit;
        e.exp = exp;
        return e;
    };
    {  // last month's withholdings
        Voucher v;
        v.period = period;
        // Day 10 pays the previous period's withholdings; in period 1 these are period 0's
        // amounts, the ones opened in 2241 and 222103.
        v.day = 10;
        v.group = "付";
        v.tag = "pay-withheld";
        const Cents social = total(period - 1, &PayLine::pension) + total(period - 1, &PayLine::medical) +
                             total(period - 1, &PayLine::housing);
        const Cents tax = total(period - 1, &PayLine::tax);
        v.entries.push_back(entry("2241", social, 0, "缴纳上月社会保险及住房公积金"));
        // A tax of zero gets no line, and the bank credit still equals the debits.
        if (tax) v.entries.push_back(entry("222103", tax, 0, "缴纳上月代扣个人所得税"));
        Entry bank = entry("100201", 0, social + tax, "缴纳上月社保公积金及个税");
        bank.settle = "网上银行";
        bank.handler = cashier;
        v.entries.push_back(bank);
        out.push_back(v);
    }
    {  // accrual by department
        Voucher v;
        v.period = period;
        v.day = lastDay;
        v.group = "转";
        v.tag = "pay-accrual";
        std::map<std::string, Cents> byDept;
        // Sums gross pay per department, and the map orders the lines by department code.
        for (size_t i = 0; i < ledger_.employees.size(); ++i)
            byDept[ledger_.employees[i].dept] += line(i, period).gross;
        Cents sum = 0;
        for (const auto &[dept, gross] : byDept) {
            // Sales departments, with codes under 03, go to one expense account and all other
            // departments to the other; each line carries its department as a class-2 item.
            Entry e = entry(isSalesDept(dept) ? "660101" : "660201", gross, 0, "计提本月工资");
            e.cls = 2;
            e.obj = dept;
            v.entries.push_back(e);
            sum += gross;
        }
        // Credits the accrued total, so the voucher balances.
        v.entries.push_back(entry("221101", 0, sum, "计提本月工资"));
        out.push_back(v);
    }
    {  // payment
        Voucher v;
        v.period = period;
        v.day = lastDay;
        v.group = "付";
        v.tag = "pay-payment";
        const Cents gross = total(period, &PayLine::gross);
        const Cents withheld =
            total(period, &PayLine::pension) + total(period, &PayLine::medical) + total(period, &PayLine::housing);
        const Cents tax = total(period, &PayLine::tax);
        v.entries.push_back(entry("221101", gross, 0, "发放本月工资"));
        v.entries.push_back(entry("2241", 0, withheld, "代扣社会保险及住房公积金"));
        if (tax) v.entries.push_back(entry("222103", 0, tax, "代扣个人所得税"));
        // Pays out the net amount, gross less withholdings less tax, so the two or three credits
        // together equal the 221101 debit.
        Entry bank = entry("100201", 0, gross - withheld - tax, "发放本月工资");
        bank.settle = "网上银行";
        bank.handler = cashier;
        v.entries.push_back(bank);
        out.push_back(v);
    }
    return out;
}

void Payroll::write(TableSet &set) const {
    // Item ids start at 1 and follow kItems order; the first four items are employee fields, not
    // payroll data.
    for (size_t i = 0; i < std::size(kItems); ++i)
        set.add("PAItem")("FItemID", integer(static_cast<int64_t>(i + 1)))("FItemName", kItems[i])("FIsPayrollData",
                                                                                                   i >= 4 ? "1" : "0")(
            "FSNO", integer(static_cast<int64_t>(i + 1)))("FEmpField", "F" + integer(static_cast<int64_t>(i + 1)));
    // The broad set: an item named like 绩效奖金 but for the edition's
    // prefix, a text (the grade the bonus was paid for), not an amount.
    const bool grades = ledger_.profile.broad;
    // The extra items follow the fixed ones: the grade item is 14 and the two case twins are 15
    // and 16.
    const int64_t gradeItem = static_cast<int64_t>(std::size(kItems)) + 1;
    if (grades)
        set.add("PAItem")("FItemID", integer(gradeItem))("FItemName", "VEQ绩效奖金")("FIsPayrollData", "0")(
            "FSNO", integer(gradeItem))("FEmpField", "F" + integer(gradeItem));
    // The broad set: two amount items whose names differ only in letter
    // case (a KPI bonus and a bonus for a KPI of the team), each paid to
    // every employee every period, each with its own amount.
    struct CaseTwin {
        int64_t item;
        const char *name;
        double percent;
    };
    const CaseTwin twins[] = {{gradeItem + 1, "KPI奖金", 10}, {gradeItem + 2, "kpi奖金", 5}};
    if (grades)
        for (const CaseTwin &t : twins)
            set.add("PAItem")("FItemID", integer(t.item))("FItemName", t.name)("FIsPayrollData", "1")(
                "FSNO", integer(t.item))("FEmpField", "F" + integer(t.item));
    set.add("PAFormula")("FFormula", "应发合计=基本工资+岗位津贴+绩效奖金\r\n"
                                     "养老保险=(基本工资+岗位津贴)*0.08\r\n"
                                     "医疗保险=(基本工资+岗位津贴)*0.02\r\n"
                                     "住房公积金=(基本工资+岗位津贴)*0.07\r\n"
                                     "实发合计=应发合计-养老保险-医疗保险-住房公积金-个人所得税");
    for (int p = 1; p <= ledger_.profile.currPeriod; ++p) {
        for (size_t i = 0; i < ledger_.employees.size(); ++i) {
            const Employee &e = ledger_.employees[i];
            const PayLine &l = line(i, p);
            // The values follow kItems order, so value k is written under item id k+1.
            const std::string values[] = {e.code,           e.name,
                                          e.dept,           "6222021001" + e.code,
                                          money(l.base),    money(l.allowance),
                                          money(l.bonus),   money(l.gross),
                                          money(l.pension), money(l.medical),
                                          money(l.housing), money(l.tax),
                                          money(l.net)};
            for (size_t k = 0; k < std::size(values); ++k)
                set.add("PAData")("FEmpID", e.code)("FPeriod", integer(p))("FClsID", "1")(
                    "FItemID", integer(static_cast<int64_t>(k + 1)))("FData", values[k]);
            // The grade comes from the bonus: 150000 cents or more is A, 50000 or more is B, and
            // anything less is C.
            if (grades)
                set.add("PAData")("FEmpID", e.code)("FPeriod", integer(p))("FClsID", "1")(
                    "FItemID", integer(gradeItem))("FData", l.bonus >= 150000  ? "A"
                                                            : l.bonus >= 50000 ? "B"
                                                                               : "C");
            if (grades)
                for (const CaseTwin &t : twins)
                    set.add("PAData")("FEmpID", e.code)("FPeriod", integer(p))("FClsID", "1")(
                        "FItemID", integer(t.item))("FData", money(percentOf(e.baseSalary, t.percent)));
        }
    }
    // The broad set: a year-end bonus of one month's base pay, paid in a
    // category of its own in the current period beside the monthly pay
    // (the employee's fields and the bonus item only; it is not part of
    // the monthly gross pay the ledger accrues).
    if (!ledger_.profile.broad) return;
    const int yearEnd = ledger_.profile.currPeriod;
    for (const Employee &e : ledger_.employees) {
        const std::pair<int64_t, std::string> values[] = {{itemId("职员代码"), e.code},
                                                          {itemId("职员姓名"), e.name},
                                                          {itemId("部门代码"), e.dept},
                                                          {itemId("银行账号"), "6222021001" + e.code},
                                                          {itemId("绩效奖金"), money(e.baseSalary)}};
        // Category 2 in the current period holds only these five items, and the bonus item carries
        // one month's base pay.
        for (const auto &[item, value] : values)
            set.add("PAData")("FEmpID", e.code)("FPeriod", integer(yearEnd))("FClsID", "2")("FItemID", integer(item))(
                "FData", value);
    }
}

}  // namespace samplegen
