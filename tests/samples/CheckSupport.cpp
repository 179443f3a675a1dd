/*
 * Turns the sample tables into lookups that the checks share: options from the first GLPref row,
 * GLVch rows grouped into vouchers, and GLAcct codes mapped to their rows. It also does the code,
 * date and month arithmetic. Dates come out as zero-padded year-month-day text, so the checks
 * compare them as strings.
 */
#include "CheckSupport.h"

#include <climits>
#include <cstdio>

namespace samples {

Options readOptions(const SampleSet &s) {
    Options o;
    const Table &p = s["GLPref"];
    // With no GLPref row every option keeps its default, including an empty lengths list, so no
    // account code then finds a level.
    if (p.size() == 0) return o;
    o.programVersion = static_cast<int>(p.integer(0, "FProgramVersion"));
    o.year = static_cast<int>(p.integer(0, "FCurrYear"));
    o.period = static_cast<int>(p.integer(0, "FCurrPeriod"));
    o.startYear = static_cast<int>(p.integer(0, "FStartYear"));
    o.startPeriod = static_cast<int>(p.integer(0, "FStartPeriod"));
    o.baseCy = p.str(0, "FBaseCy");
    const int64_t levels = p.integer(0, "FACLevels");
    // Reads FACLen1 through FACLen<FACLevels>, never more than ten, in level order.
    for (int i = 1; i <= levels && i <= 10; ++i)
        o.lengths.push_back(static_cast<size_t>(p.integer(0, "FACLen" + std::to_string(i))));
    o.deprMade = p.flag(0, "FDeprMade");
    o.bankCheck = p.flag(0, "FBankCheck");
    return o;
}

std::map<VoucherKey, Voucher> groupVouchers(const SampleSet &s) {
    std::map<VoucherKey, Voucher> out;
    const Table &v = s["GLVch"];
    for (size_t r = 0; r < v.size(); ++r) {
        const int period = static_cast<int>(v.integer(r, "FPeriod"));
        const std::string group = v.isNull(r, "FGroup") ? std::string("\x01") : v.str(r, "FGroup");
        // A NULL group keys as "\x01", so it never merges with an empty-string group.
        Voucher &x = out[{period, group, v.integer(r, "FNum"), v.integer(r, "FSerialNum")}];
        x.period = period;
        if (!v.isNull(r, "FGroup")) x.group = v.str(r, "FGroup");
        x.num = v.integer(r, "FNum");
        x.rows.push_back(r);
        // Each row overwrites the flags, so the last row's values stand; checkVouchers requires
        // them to be equal across rows.
        x.posted = v.flag(r, "FPosted");
        x.checked = v.flag(r, "FChecked");
        x.deleted = v.flag(r, "FDeleted");
        if (v.str(r, "FAcctID") == "4103") x.transfersProfit = true;
    }
    return out;
}

std::map<VoucherKey, Voucher>::const_iterator findVoucher(const std::map<VoucherKey, Voucher> &vouchers, int period,
                                                          const std::string &group, int64_t num) {
    // INT64_MIN as the serial makes lower_bound land on the lowest serial of that number, so only
    // the first three key parts need comparing.
    const auto it = vouchers.lower_bound({period, group, num, INT64_MIN});
    if (it == vouchers.end() || std::get<0>(it->first) != period || std::get<1>(it->first) != group ||
        std::get<2>(it->first) != num)
        return vouchers.end();
    return it;
}

std::map<std::string, size_t> accountRows(const SampleSet &s) {
    std::map<std::string, size_t> out;
    const Table &a = s["GLAcct"];
    // A repeated code keeps its last row, so the map can be smaller than the table.
    for (size_t r = 0; r < a.size(); ++r) out[a.str(r, "FAcctID")] = r;
    return out;
}

std::vector<std::string> ancestors(const std::string &code, const std::vector<size_t> &lengths) {
    std::vector<std::string> out;
    // Walking the ascending lengths backwards gives nearest parents first, and lengths not shorter
    // than the code are skipped; lengths {4,6,8} and code 11220101 give 112201, then 1122.
    for (auto it = lengths.rbegin(); it != lengths.rend(); ++it)
        if (*it < code.size()) out.push_back(code.substr(0, *it));
    return out;
}

std::optional<size_t> chartRowFor(const std::string &code, const std::map<std::string, size_t> &accounts,
                                  const std::vector<size_t> &lengths) {
    if (const auto it = accounts.find(code); it != accounts.end()) return it->second;
    const auto up = ancestors(code, lengths);
    if (up.empty()) return std::nullopt;
    // Only the nearest ancestor is tried; a code whose direct parent is also absent gets no row.
    const auto parent = accounts.find(up.front());
    if (parent == accounts.end()) return std::nullopt;
    return parent->second;
}

std::string dateOf(int year, int month, int day) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
    return buf;
}

int monthDays(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

}  // namespace samples
