/*
 * Turns a generated ledger into rows of voucher and balance tables. writeVouchers emits one GLVch
 * row per entry. writeBalances first aggregates openings and posted movements into keyed series
 * with one slot per period. Only then does it write running figures for GLBal, GLQtyBal and GLPnl,
 * followed by open items and rate adjustment history. Every amount booked on an account is also
 * added to each of its ancestor codes, so parent accounts carry their children's totals.
 */
#include "Balances.h"

#include <map>
#include <set>
#include <tuple>

namespace samplegen {

namespace {

const char *flag(bool b) { return b ? "1" : "0"; }

jet::Cell textOrNull(const std::string &s) { return s.empty() ? std::nullopt : jet::Cell(s); }

using Key = std::tuple<std::string, int, std::string, std::string, bool>;  // account, class, item, currency, base

// One key's money figures: the opening balance and, per period, the debit and credit totals. Slot
// 0 stays unused, so a period number indexes the vectors directly.
struct Series {
    Cents open = 0;
    std::vector<Cents> debit, credit;
};

struct QtySeries {
    long open = 0;
    std::vector<long> debit, credit;
};

// Parent codes are prefixes of length 8, 6 and 4, longest first, taken only when shorter than the
// code. "1002010101" gives "10020101", "100201" and "1002"; "1002" gives none.
std::vector<std::string> ancestors(const std::string &code) {
    std::vector<std::string> out;
    if (code.size() > 8) out.push_back(code.substr(0, 8));
    if (code.size() > 6) out.push_back(code.substr(0, 6));
    if (code.size() > 4) out.push_back(code.substr(0, 4));
    return out;
}

// The items of an entry per class: the main class and the extra ones.
std::vector<std::pair<int, std::string>> itemsOf(const Entry &e) {
    std::vector<std::pair<int, std::string>> out;
    // A class of 0 or an empty item leaves the main class out. The extra customer, department and
    // employee items go into classes 1, 2 and 3.
    if (e.cls && !e.obj.empty()) out.push_back({e.cls, e.obj});
    if (!e.cust.empty()) out.push_back({1, e.cust});
    if (!e.dept.empty()) out.push_back({2, e.dept});
    if (!e.empl.empty()) out.push_back({3, e.empl});
    return out;
}

}  // namespace

void writeVouchers(TableSet &set, const Ledger &l) {
    for (const auto &v : l.vouchers) {
        // Entry numbers restart at 0 in each voucher.
        int entryId = 0;
        const std::string day = l.dateOf(v);
        for (const auto &e : v.entries) {
            // The price is held in cents and written with two decimals, so 12345 becomes 123.45.
            // Checker and poster stay null until the voucher is checked or posted.
            set.add("GLVch")("FSerialNum", integer(v.serial))("FDate", day)("FPeriod", integer(v.period))(
                "FGroup", v.group ? jet::Cell(*v.group) : std::nullopt)("FNum", integer(v.num))(
                "FEntryID", integer(entryId++))("FAcctID", e.acct)("FClsID", integer(e.cls))(
                "FObjID", textOrNull(e.obj))("FCustID", textOrNull(e.cust))("FDeptID", textOrNull(e.dept))(
                "FEmplID", textOrNull(e.empl))("FTransID", textOrNull(e.transId))("FCyID", e.cy)(
                "FExchRate", number(e.rate, 4))("FFCyAmt", money(e.fcy))(
                "FPrice", number(static_cast<double>(e.price) / 100.0, 2))("FDebit", money(e.debit))(
                "FCredit", money(e.credit))("FQty", e.qty ? jet::Cell(integer(*e.qty)) : std::nullopt)(
                "FSettleCode", textOrNull(e.settle))("FSettleNo", textOrNull(e.settleNo))("FPreparer", v.preparer)(
                "FChecker", v.checked ? jet::Cell("陈静") : std::nullopt)("FPoster",
                                                                          v.posted ? jet::Cell("陈静") : std::nullopt)(
                "FModule", v.module)("FChecked", flag(v.checked))("FPosted", flag(v.posted))("FExp", e.exp)(
                "FAttachment", integer(v.attachments))("FDue", flag(e.due))("FDeleted", flag(v.deleted));
        }
    }
}

void writeBalances(TableSet &set, const Ledger &l) {
    // Only periods up to the current one are kept. Vectors are sized periods + 1 so that index p
    // is period p.
    const int periods = l.profile.currPeriod;
    std::map<Key, Series> bal;
    std::map<std::tuple<std::string, int, std::string>, QtySeries> qty;
    // Creates the series on first use with zeroed slots. The empty-debit test tells a fresh map
    // entry from one already sized.
    auto series = [&](const Key &k) -> Series & {
        Series &s = bal[k];
        if (s.debit.empty())
            s.debit.assign(static_cast<size_t>(periods + 1), 0), s.credit.assign(static_cast<size_t>(periods + 1), 0);
        return s;
    };
    auto qtySeries = [&](const std::tuple<std::string, int, std::string> &k) -> QtySeries & {
        QtySeries &s = qty[k];
        if (s.debit.empty())
            s.debit.assign(static_cast<size_t>(periods + 1), 0), s.credit.assign(static_cast<size_t>(periods + 1), 0);
        return s;
    };
    // Every account has rows in each currency it (or a child) is kept in.
    for (const auto &a : l.accounts) {
        // Series are registered before any amount is added, so each detail account and its
        // ancestors get rows even without openings or movements. A foreign-currency account also
        // gets a base series, and only the detail account itself gets a quantity series.
        if (!a.detail) continue;
        const std::string cy = a.forCy.empty() ? "RMB" : a.forCy;
        std::vector<std::string> codes = ancestors(a.code);
        codes.push_back(a.code);
        for (const auto &c : codes) {
            series({c, 0, "*", cy, false});
            if (cy != "RMB") series({c, 0, "*", cy, true});
            if (a.qty && c == a.code) qtySeries({c, 0, "*"});
        }
    }
    auto addOpen = [&](const std::string &acct, int cls, const std::string &obj, const std::string &cy, Cents fcy,
                       Cents base) {
        // For RMB the base amount goes to the non-base series alone. For a foreign currency, the
        // non-base series holds the foreign amount and the base series the RMB amount.
        if (cy == "RMB") {
            series({acct, cls, obj, cy, false}).open += base;
        } else {
            series({acct, cls, obj, cy, false}).open += fcy;
            series({acct, cls, obj, cy, true}).open += base;
        }
    };
    for (const auto &o : l.openings) {
        for (const auto &c : ancestors(o.acct)) addOpen(c, 0, "*", o.cy, o.fcy, o.base);
        addOpen(o.acct, 0, "*", o.cy, o.fcy, o.base);
        // The item-level row is added only on the account itself, never on its ancestors.
        if (o.cls) addOpen(o.acct, o.cls, o.obj, o.cy, o.fcy, o.base);
        if (o.qty) qtySeries({o.acct, 0, "*"}).open += o.qty;
    }
    auto addMove = [&](const std::string &acct, int cls, const std::string &obj, const Entry &e, size_t p) {
        // The side is chosen by whether debit is non-zero. An entry with both sides zero lands on
        // the credit side and adds nothing.
        const bool debit = e.debit != 0;
        const Cents local = debit ? e.debit : e.credit;
        Series &s = series({acct, cls, obj, e.cy, false});
        (debit ? s.debit : s.credit)[p] += e.cy == "RMB" ? local : e.fcy;
        if (e.cy != "RMB") {
            Series &b = series({acct, cls, obj, e.cy, true});
            (debit ? b.debit : b.credit)[p] += local;
        }
    };
    // Actual profit and loss, without the period-end transfer; natural side positive.
    std::map<std::tuple<std::string, int, std::string>, std::vector<Cents>> pnl;
    for (const auto &v : l.vouchers) {
        // Unposted and deleted vouchers, and those past the current period, never reach any
        // balance.
        if (!v.posted || v.deleted || v.period > periods) continue;
        const size_t p = static_cast<size_t>(v.period);
        for (const auto &e : v.entries) {
            for (const auto &c : ancestors(e.acct)) addMove(c, 0, "*", e, p);
            addMove(e.acct, 0, "*", e, p);
            for (const auto &[cls, obj] : itemsOf(e)) addMove(e.acct, cls, obj, e, p);
            // -1 is the source's "no quantity" mark: its own quantity
            // balances leave it out.
            if (e.qty && *e.qty != -1) {
                QtySeries &q = qtySeries({e.acct, 0, "*"});
                (e.debit ? q.debit : q.credit)[p] += *e.qty;
            }
            // Only accounts whose code starts with 6 collect profit and loss, and closing vouchers
            // are left out.
            if (e.acct[0] != '6' || v.closing) continue;
            std::vector<std::tuple<std::string, int, std::string>> keys = {{e.acct, 0, "*"}};
            for (const auto &c : ancestors(e.acct)) keys.push_back({c, 0, "*"});
            for (const auto &[cls, obj] : itemsOf(e)) keys.push_back({e.acct, cls, obj});
            // The account's normal side counts as positive. A debit-side account debited 500 adds
            // 500, a credit-side account credited 800 adds 800, and a reversal on either adds a
            // negative amount.
            const Cents natural = l.account(e.acct).debitSide ? e.debit - e.credit : e.credit - e.debit;
            for (const auto &k : keys) {
                auto &amounts = pnl[k];
                if (amounts.empty()) amounts.assign(static_cast<size_t>(periods + 1), 0);
                amounts[p] += natural;
            }
        }
    }
    for (const auto &[k, s] : bal) {
        // Running balance per period: opening 1000 with period 1 debit 300 and credit 100 ends at
        // 1200, which becomes period 2's beginning. The year-to-date sums keep accumulating.
        Cents beg = s.open, ytdD = 0, ytdC = 0;
        for (int p = 1; p <= periods; ++p) {
            const Cents d = s.debit[static_cast<size_t>(p)], c = s.credit[static_cast<size_t>(p)];
            ytdD += d;
            ytdC += c;
            set.add("GLBal")("FAcctID", std::get<0>(k))("FClsID", integer(std::get<1>(k)))("FObjID", std::get<2>(k))(
                "FCyID", std::get<3>(k))("FPeriod", integer(p))("FBase", flag(std::get<4>(k)))("FBegBal", money(beg))(
                "FDebit", money(d))("FCredit", money(c))("FYtdDebit", money(ytdD))("FYtdCredit", money(ytdC))(
                "FEndBal", money(beg + d - c));
            beg += d - c;
        }
    }
    for (const auto &[k, s] : qty) {
        long beg = s.open, ytdD = 0, ytdC = 0;
        for (int p = 1; p <= periods; ++p) {
            const long d = s.debit[static_cast<size_t>(p)], c = s.credit[static_cast<size_t>(p)];
            ytdD += d;
            ytdC += c;
            set.add("GLQtyBal")("FAcctID", std::get<0>(k))("FClsID", integer(std::get<1>(k)))("FObjID", std::get<2>(k))(
                "FPeriod", integer(p))("FBegQty", integer(beg))("FDebit", integer(d))("FCredit", integer(c))(
                "FYtdDebit", integer(ytdD))("FYtdCredit", integer(ytdC))("FEndQty", integer(beg + d - c));
            beg += d - c;
        }
    }
    // Rows go out period by period, and each year-to-date sum is rebuilt from period 1. Amounts of
    // 100 and 50 in periods 1 and 2 give 150 for period 2. All these rows are RMB with base flag
    // 0.
    for (int p = 1; p <= periods; ++p)
        for (const auto &[k, amounts] : pnl) {
            Cents ytd = 0;
            for (int q = 1; q <= p; ++q) ytd += amounts[static_cast<size_t>(q)];
            set.add("GLPnl")("FPeriod", integer(p))("FAcctID", std::get<0>(k))("FClsID", integer(std::get<1>(k)))(
                "FObjID", std::get<2>(k))("FCyID", "RMB")("FBase", "0")("FAmt", money(amounts[static_cast<size_t>(p)]))(
                "FYtd", money(ytd));
        }
    // Open items are all written under class 1 with zero movements and only their balance.
    for (const auto &i : l.openItems)
        set.add("GLTrans")("FAcctID", i.acct)("FClsID", "1")("FObjID", i.obj)("FTransID", i.transId)("FDate", i.date)(
            "FCyID", "RMB")("FBal", money(i.bal))("FQty", "0")("FDebit", "0.00")("FCredit", "0.00")("FDue", "1");
    // The yen loan's rate adjustment of period 6, per project: the rate
    // stayed, so nothing is booked.
    if (l.profile.broad && !l.profile.large && l.hasAccount("2001") && periods >= 6) {
        // Gives the balance of the 2001 JPY series at the end of period 6. bal.at throws
        // std::out_of_range unless that series was created above. The adjusted base equals the
        // base balance, and both rates are 20.
        const auto end = [&](bool base) {
            const Series &s = bal.at({"2001", 0, "*", "JPY", base});
            Cents e = s.open;
            for (size_t p = 1; p <= 6; ++p) e += s.debit[p] - s.credit[p];
            return e;
        };
        set.add("GLRateAdjHist")("FPeriod", "6")("FGroup", "转")("FAcctID", "2001")("FClsID", "4")(
            "FObjID", yenProject(l))("FCyID", "JPY")("FBalFor", money(end(false)))("FBalBase", money(end(true)))(
            "FBalAdj", money(end(true)))("FBegRate", "20")("FEndRate", "20");
    }
    for (const auto &a : l.adjustments)
        set.add("GLRateAdjHist")("FPeriod", integer(a.period))("FGroup", a.group)("FAcctID", a.acct)(
            "FClsID", integer(a.cls))("FObjID", a.obj)("FCyID", a.cy)("FBalFor", money(a.balFor))("FBalBase",
                                                                                                  money(a.balBase))(
            "FBalAdj", money(a.balAdj))("FBegRate", number(a.begRate, 4))("FEndRate", number(a.endRate, 4));
}

}  // namespace samplegen
