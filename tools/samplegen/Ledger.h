// The in-memory account set the generator builds before writing tables:
// chart, items, vouchers and openings. Amounts in cents, quantities whole.
#pragma once

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Format.h"
#include "Profile.h"

namespace samplegen {

struct Account {
    std::string code, name;
    int level = 1;
    int group = 101;
    bool debitSide = true;
    bool detail = true;
    std::string forCy;  // "" base currency only
    bool rateAdj = false, journal = false, cash = false, bank = false, trans = false;
    bool qty = false;
    std::string unit;
    int cls = 0;  // main item class
    bool multi = false, extraCust = false, extraDept = false, extraEmpl = false;
    Cents stdCost = 0;  // unit cost of a stock account
    // Deleted from the chart after lines were posted on it: its vouchers
    // and balances stay, its chart row is gone.
    bool deleted = false;
    // A quantity account in the chart that nothing is booked on: no
    // opening, no business.
    bool idle = false;
};

struct Item {
    int cls = 0;
    std::string code, name, parent;
    int level = 1;
    bool detail = true;
};

struct Entry {
    std::string acct;
    int cls = 0;
    std::string obj, cust, dept, empl;  // "" when none
    std::string transId;
    bool due = false;
    std::string cy = "RMB";
    double rate = 1;
    Cents fcy = 0;
    Cents debit = 0, credit = 0;
    std::optional<long> qty;
    Cents price = 0;
    std::string settle, settleNo;
    std::string exp;
    std::string handler;  // employee who handled cash or bank, for the cashier journals
};

struct Voucher {
    int period = 1;
    int day = 1;
    std::optional<std::string> group = std::string("记");
    long num = 0;
    long serial = 0;
    std::string preparer;
    std::string module;
    bool checked = false, posted = false, deleted = false;
    int attachments = 1;
    std::vector<Entry> entries;
    bool closing = false;  // the transfer of profit and loss
    // Takes the number of the voucher of its group before it (a number
    // given twice in one group and period).
    bool repeatsNumber = false;
    std::string tag;  // what made it, for the modules that link back to it
    // Its own date where none of its period's days (a date no period of
    // the set's table holds); else the day-th day of its period.
    std::string date;
};

struct Employee {
    std::string code, name, dept;
    Cents baseSalary = 0, allowance = 0;
};

// Opening balance of one account, item combination and currency.
struct Opening {
    std::string acct;
    int cls = 0;
    std::string obj;
    std::string cy = "RMB";
    Cents fcy = 0;   // in the currency (signed, debit positive)
    Cents base = 0;  // in base currency
    long qty = 0;
};

struct OpenItem {
    std::string acct, obj, transId, date;
    Cents bal = 0;  // signed, debit positive
};

struct RateAdjustment {
    int period = 0;
    // The adjusted account, item and currency, and the group of the voucher.
    std::string acct = "100202";
    int cls = 0;
    std::string obj = "*";
    std::string cy = "USD";
    std::string group = "记";
    Cents balFor = 0, balBase = 0, balAdj = 0;
    double begRate = 0, endRate = 0;
};

struct Ledger {
    Profile profile;
    std::vector<Account> accounts;
    std::map<std::string, size_t> accountIndex;
    std::vector<Item> items;
    std::vector<Employee> employees;
    std::vector<Voucher> vouchers;
    std::vector<Opening> openings;
    std::vector<OpenItem> openItems;
    std::vector<double> usdRate;  // book rate of each period 1..13 (13: after period 12); [0] unused
    std::vector<RateAdjustment> adjustments;

    const Account &account(const std::string &code) const { return accounts.at(accountIndex.at(code)); }
    bool hasAccount(const std::string &code) const { return accountIndex.count(code) != 0; }
    void addAccount(Account a) {
        accountIndex[a.code] = accounts.size();
        accounts.push_back(std::move(a));
    }
    std::vector<const Item *> detailItems(int cls, const std::string &under = "") const {
        std::vector<const Item *> out;
        for (const auto &i : items)
            if (i.cls == cls && i.detail && i.code.rfind(under, 0) == 0) out.push_back(&i);
        return out;
    }
    std::map<std::pair<int, std::string>, size_t> itemIndex;
    void addItem(Item i) {
        itemIndex[{i.cls, i.code}] = items.size();
        items.push_back(std::move(i));
    }
    const Item *item(int cls, const std::string &code) const {
        const auto it = itemIndex.find({cls, code});
        return it == itemIndex.end() ? nullptr : &items[it->second];
    }
    int year() const { return profile.year; }
    // Calendar year and month of a source period (periods past 12 belong to later years).
    int yearOf(int period) const { return profile.year + (period - 1) / 12; }
    int monthOf(int period) const { return (period - 1) % 12 + 1; }
    // First and last day (dayNumber) of a period of the business. With
    // thirteen periods to the year the business's period 13 is the year's
    // own thirteenth.
    long periodStart(int period) const {
        const long yearStart = dayNumber(profile.year - 1, 12, 26);
        switch (profile.periods) {
        case PeriodKind::OwnTable13:
            if (period == 13) return dayNumber(profile.year, 12, 25);
            return period == 1 ? yearStart : dayNumber(profile.year, period - 1, 26);
        case PeriodKind::FixedDays: return yearStart + static_cast<long>(period - 1) * profile.daysPerPeriod();
        case PeriodKind::CalendarMonths: break;
        }
        return dayNumber(yearOf(period), monthOf(period), 1);
    }
    long periodEnd(int period) const {
        switch (profile.periods) {
        case PeriodKind::OwnTable13:
            if (period >= 12) return dayNumber(profile.year, 12, period == 12 ? 24 : 25);
            return dayNumber(profile.year, period, 25);
        case PeriodKind::FixedDays: return periodStart(period) + profile.daysPerPeriod() - 1;
        case PeriodKind::CalendarMonths: break;
        }
        return dayNumber(yearOf(period), monthOf(period), daysInMonth(yearOf(period), monthOf(period)));
    }
    // The number of days of a period: its last day as dateOf counts it.
    int daysIn(int period) const { return static_cast<int>(periodEnd(period) - periodStart(period) + 1); }
    // The date of the day-th day of a period (its last day when it is
    // shorter): the day of the month for calendar months.
    std::string dateOf(const Voucher &v) const { return v.date.empty() ? dateOf(v.period, v.day) : v.date; }
    std::string dateOf(int period, int day) const {
        if (profile.calendarMonths()) return date(yearOf(period), monthOf(period), day);
        return dateOfDay(std::min(periodStart(period) + day - 1, periodEnd(period)));
    }
};

// The broad set's yen: 20 a yuan, until the loan's rate adjustment at the
// end of period kYenRisePeriod finds it at 19.8 (dividing rates).
constexpr int kYenRisePeriod = 10;
inline double yenRate(int period) { return period > kYenRisePeriod ? 19.8 : 20; }

// The project the broad set's yen loan is kept under.
inline std::string yenProject(const Ledger &l) { return l.detailItems(4).front()->code; }

// The broad set's twins of 王芳 and 电汇 (an ideographic space appended):
// each has vouchers of its own.
inline constexpr const char *kTwinPreparer = "王芳\u3000";
inline constexpr const char *kTwinSettlement = "电汇\u3000";
// And an employee named as the cashier's usual handler with an ideographic
// space appended (code kTwinHandlerCode): every second journal line that
// handler keeps is the twin's.
inline constexpr const char *kTwinHandler = "李娜\u3000";
inline constexpr const char *kTwinHandlerCode = "098";

}  // namespace samplegen
