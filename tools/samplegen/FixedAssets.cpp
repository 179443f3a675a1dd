/*
 * Builds the year's fixed-asset cards, steps each card through the periods, and turns the
 * resulting states into ledger vouchers and asset tables. The constructor makes either eight fixed
 * cards or `p.assets` random ones, adds the broad-set cards if the profile asks for them, and
 * rewrites department codes into the ledger's form. It then calls `simulate`, which fills each
 * card's `states`, one per period from its entry period on. `vouchers(period)` reads those states
 * to book additions, increases, clearings and one depreciation voucher. `write` emits the tables
 * and links each alteration to its voucher by tag, so `FGroup` and `FNum` are only filled once the
 * vouchers sit in `ledger.vouchers`.
 */
#include "FixedAssets.h"

#include <algorithm>
#include <map>

namespace samplegen {

namespace {

// The day of a value increase in its period: the 15th; where periods are
// not calendar months, period 1's first day (in the calendar year before).
int increaseDay(const Ledger &l, int period) { return !l.profile.calendarMonths() && period == 1 ? 1 : 15; }

// One row of the FAAlter table, copied field by field by `write`. Cards and alterations reach
// these rows through `FAlterID`: the card's `alterId` (1 or 2), 4 for an increase, 6 for a
// clearing and 8 for a transfer.
struct Mode {
    int id;
    const char *name;
    int mode;
    const char *acct;
    const char *exp;
};

// An empty account string is written as an empty `FAcctID`. Every mode-1 row books to 6711.
const Mode kModes[] = {
    {1, "购入", 0, "100201", "购入固定资产"},       {2, "投资者投入", 0, "4001", "投资者投入固定资产"},
    {3, "接受捐赠", 0, "", "接受捐赠固定资产"},     {4, "原值调增", 0, "100201", "固定资产原值调增"},
    {5, "出售", 1, "6711", "出售固定资产"},         {6, "报废", 1, "6711", "固定资产报废"},
    {7, "其他减少", 1, "6711", "其他减少固定资产"}, {8, "内部调拨", 0, "", "固定资产内部调拨"},
};

// An asset class; `AssetCard::group` and `FGroupID` hold its id. `write` gives every class the
// same depreciation method "1" and salvage rate "500".
struct Group {
    int id;
    const char *name;
};
const Group kGroups[] = {{1, "房屋及建筑物"}, {2, "运输设备"}, {3, "电子设备"}, {4, "办公家具"}};

// Salvage is 5 percent of the value. It is worked out again whenever the value changes. For the
// office building, 5 percent of 120000000 is 6000000, which leaves 114000000 to spread over 240
// months, 475000 a month.
Cents salvageOf(Cents org) { return percentOf(org, 5); }

// Splits an amount by percent shares; the last share takes the rounding.
std::vector<Cents> split(Cents amount, const std::vector<std::pair<std::string, double>> &shares) {
    // No shares give an empty result. The last part is the amount minus the earlier parts,
    // whatever percent it names, so the parts always sum to the amount. With shares of 50 and 50
    // on 1000, the first part is `percentOf(1000, 50)` and the last takes what is left.
    std::vector<Cents> out;
    Cents used = 0;
    for (size_t i = 0; i < shares.size(); ++i) {
        const Cents c = i + 1 == shares.size() ? amount - used : percentOf(amount, shares[i].second);
        out.push_back(c);
        used += c;
    }
    return out;
}

// Gives tags such as "fa:FA009:2"; type 0 is an addition, 2 an increase and 10 a clearing.
// `vouchers` stamps the tag and `write` looks up the same string, so both must build it the same
// way.
std::string tagOf(const std::string &id, int type) { return "fa:" + id + ":" + std::to_string(type); }

// The department's code as the items write it: the same code, or the same
// digits with points between the levels.
std::string deptCode(const Ledger &ledger, const std::string &digits) {
    // Takes the points out of each level-2 item's code before comparing, so "0601" finds "06.01".
    // Input that already has points never equals a stripped code, and neither does an unknown
    // code, so both come back unchanged.
    for (const auto *d : ledger.detailItems(2)) {
        std::string plain;
        for (char ch : d->code)
            if (ch != '.') plain += ch;
        if (plain == digits) return d->code;
    }
    return digits;
}

}  // namespace

// `deprMade` says whether depreciation of the current period counts as done; `simulate`
// depreciates the current period only when it is set.
FixedAssets::FixedAssets(const Ledger &ledger, Rng &rng, bool deprMade) : ledger_(ledger), deprMade_(deprMade) {
    const Profile &p = ledger.profile;
    // Fields not set here keep the `AssetCard` defaults: group 3, expense account "660204" and
    // expense class 2, which splits the expense by department.
    auto card = [](const char *id, const char *name, const char *model, const char *location, int group, int y, int m,
                   int d, Cents org, int life) {
        AssetCard c;
        c.id = id;
        c.name = name;
        c.model = model;
        c.location = location;
        c.group = group;
        c.serviceYear = y;
        c.serviceMonth = m;
        c.serviceDay = d;
        c.org = org;
        c.life = life;
        c.factory = "";
        return c;
    };
    // The small set has one card for each shape: FA004 is cleared in period 10, FA005 increased,
    // FA006 moved in period 9, FA007 added in dollars in period 3, and FA008 added with input tax
    // in period 7.
    if (!p.large) {
        AssetCard c = card("FA001", "办公楼", "框架结构 1200平方米", "浦东张江", 1, 2019, 6, 15, 120000000, 240);
        c.alterId = 2;
        c.depts = {{"01", 40}, {"02", 30}, {"04", 30}};
        c.factory = "上海建工集团";
        cards_.push_back(c);
        c = card("FA002", "东风厢式货车", "EQ5040XXY 4.2米", "仓库", 2, 2022, 3, 10, 16800000, 96);
        c.depts = {{"05", 100}};
        c.expenseAcct = "660104";
        c.expenseCls = 0;
        c.factory = "东风汽车股份有限公司";
        cards_.push_back(c);
        c = card("FA003", "联想服务器", "ThinkSystem SR650", "机房", 3, 2023, 8, 20, 3600000, 60);
        c.depts = {{"02", 100}};
        c.factory = "联想(北京)有限公司";
        cards_.push_back(c);
        c = card("FA004", "惠普'激光'打印机", "LaserJet M405d \"双面\"", "总经理办公室", 3, 2023, 11, 5, 850000, 36);
        c.depts = {{"01", 100}};
        c.clearPeriod = 10;
        cards_.push_back(c);
        c = card("FA005", "办公桌椅一套", "1.6米主管桌含椅", "销售部", 4, 2024, 2, 18, 1200000, 60);
        c.depts = {{"0301", 50}, {"0302", 50}};
        c.expenseAcct = "660104";
        c.expenseCls = 0;
        // Where periods are not calendar months, on the first day of period 1
        // (26 December, in the calendar year before).
        c.increasePeriod = p.calendarMonths() ? 5 : 1;
        c.increase = 150000;
        cards_.push_back(c);
        c = card("FA006", "ThinkPad笔记本电脑", "X1 Carbon 14寸", "销售部", 3, 2024, 9, 9, 980000, 36);
        c.depts = {{"0301", 100}};
        c.expenseAcct = "660104";
        c.expenseCls = 0;
        c.transferPeriod = 9;
        c.transferTo = "0302";
        cards_.push_back(c);
        c = card("FA007", "进口文件扫描仪", "Fujitsu fi-7160", "财务部", 3, p.year, 3, 12, 0, 60);
        c.depts = {{"02", 100}};
        c.addedPeriod = 3;
        c.usd = 200000;
        // The yuan value is the dollar price at period 3's rate, since `usdRate` is indexed by
        // period.
        c.org = convert(c.usd, ledger.usdRate[3]);
        cards_.push_back(c);
        c = card("FA008", "电动叉车", "杭叉 CPD15 1.5吨", "仓库", 2, p.year, 7, 8, 4500000, 96);
        c.depts = {{"05", 100}};
        c.expenseAcct = "660104";
        c.expenseCls = 0;
        c.addedPeriod = 7;
        c.tax = 585000;
        cards_.push_back(c);
    } else {
        // Departments are drawn from the ledger's level-2 items, so there must be at least one for
        // the random pick below.
        std::vector<std::string> depts;
        for (const auto *d : ledger.detailItems(2)) depts.push_back(d->code);
        static const char *const kNames[] = {"台式电脑", "笔记本电脑", "打印机", "空调",   "货架",
                                             "叉车",     "办公桌",     "服务器", "投影仪", "复印机"};
        for (int i = 1; i <= p.assets; ++i) {
            const int kind = static_cast<int>(rng.range(0, 9));
            AssetCard c;
            // The number is padded to four digits: 7 gives "ZC0007", 123 gives "ZC0123", and 10000
            // or more is used as it stands.
            c.id = "ZC" + std::string(i < 10 ? "000" : i < 100 ? "00" : i < 1000 ? "0" : "") + std::to_string(i);
            c.name = std::string(kNames[kind]) + std::to_string(i);
            c.model = "型号" + std::to_string(rng.range(100, 999));
            c.location = "库位" + std::to_string(rng.range(1, 20));
            // Kind 5 goes to class 2, kinds 4 and 6 to class 4, and the rest to class 3. The life
            // is then 96, 60 or 36 months.
            c.group = kind == 5 ? 2 : kind == 4 || kind == 6 ? 4 : 3;
            c.life = c.group == 2 ? 96 : c.group == 4 ? 60 : 36;
            c.org = rng.range(20, 3000) * 10000;
            c.depts = {{depts[static_cast<size_t>(rng.range(0, static_cast<int64_t>(depts.size()) - 1))], 100}};
            if (rng.chance(20)) {
                c.expenseAcct = "660104";
                c.expenseCls = 0;
            }
            // Every 40th card is an addition of this year, once the current period is past 1. It
            // enters service on the 8th of its addition month and carries 13 percent tax.
            if (i % 40 == 0 && p.currPeriod > 1) {
                c.addedPeriod = static_cast<int>(rng.range(1, p.currPeriod));
                c.serviceYear = p.year;
                c.serviceMonth = c.addedPeriod;
                c.serviceDay = 8;
                c.tax = percentOf(c.org, 13);
            } else {
                c.serviceYear = static_cast<int>(rng.range(p.year - 8, p.year - 1));
                c.serviceMonth = static_cast<int>(rng.range(1, 12));
                c.serviceDay = static_cast<int>(rng.range(1, 28));
                // Only carried-in cards get these shapes: i of 57 gives a clearing and i of 63 an
                // increase.
                if (i % 50 == 7)
                    c.clearPeriod = static_cast<int>(rng.range(1, p.currPeriod));
                else if (i % 50 == 13) {
                    c.increasePeriod = static_cast<int>(rng.range(1, p.currPeriod));
                    c.increase = rng.range(1, 50) * 10000;
                }
            }
            cards_.push_back(c);
        }
    }
    // The broad cards are added before the department codes are rewritten, so their codes are
    // rewritten too.
    if (p.broad) addBroadCards();
    // This must run before `simulate`, because `simulate` copies `c.depts` into every state.
    for (auto &c : cards_)
        for (auto &d : c.depts) d.first = deptCode(ledger, d.first);
    for (auto &c : cards_) {
        if (!c.transferTo.empty()) c.transferTo = deptCode(ledger, c.transferTo);
        simulate(c);
    }
}

// Cards with the shapes the other small sets lack: two departments of one
// class-2 allocation altered twice in one period, an allocation over two
// expense accounts, a workload card, a fully depreciated card, a card
// altered in its own addition period, a card cleared in an earlier year, a
// card of a dotted department on an account without items, and two cards
// changed in period 1 (a dollar card's increase, a move between
// departments).
void FixedAssets::addBroadCards() {
    const int year = ledger_.profile.year;
    // Unlike the constructor's helper, this one takes the departments as an argument and leaves
    // the factory at its default.
    auto card = [&](const char *id, const char *name, const char *model, const char *location, int group, int y, int m,
                    int d, Cents org, int life, std::vector<std::pair<std::string, double>> depts) {
        AssetCard c;
        c.id = id, c.name = name, c.model = model, c.location = location, c.group = group;
        c.serviceYear = y, c.serviceMonth = m, c.serviceDay = d;
        c.org = org, c.life = life;
        c.depts = std::move(depts);
        return c;
    };
    AssetCard c = card("FA009", "数控车床", "CK6150 数控", "一号车间", 1, year - 4, 4, 10, 36000000, 120,
                       {{"0301", 50}, {"0302", 50}});
    // In period 6 the value rises by 1200000 plus 800000. `vouchers` books these as two vouchers,
    // tagged "fa:FA009:2" and "fa:FA009:2:1".
    c.increasePeriod = 6, c.increase = 1200000;
    c.sameIncreases = {800000};
    cards_.push_back(c);
    c = card("FA010", "柴油发电机组", "玉柴 YC200GF", "配电房", 2, year - 3, 9, 3, 22363200, 96, {{"05", 100}});
    c.expenseAcct = "660104", c.expenseCls = 0;
    // A non-empty `accounts` takes precedence over the single expense account when depreciation is
    // split.
    c.accounts = {{"660104", 60}, {"660103", 40}};
    cards_.push_back(c);
    // FA011 and FA012 stand on the base data's departments written with
    // points (06.01, 06.02 under 06).
    c = card("FA011", "注塑成型机", "海天 MA1600", "二号车间", 2, year - 2, 5, 20, 18000000, 96, {{"06.01", 100}});
    c.totalWork = 40000;
    // The hours are indexed by period, and index 0 is unused, so periods 1 to 13 are covered.
    // Period 1: value 18000000, salvage 900000, so 17100000 × 310 / 40000 gives 132525.
    c.work = {0, 310, 280, 335, 298, 320, 305, 290, 315, 300, 325, 310, 305, 300};
    cards_.push_back(c);
    // Entering service in January six years back with a 36-month life, the card is fully
    // depreciated by the year start.
    cards_.push_back(card("FA012", "旧式复印机", "理光 MP2014", "总经理办公室", 3, year - 6, 1, 5, 1260000, 36,
                          {{"06.02", 60}, {"06.01", 40}}));
    c = card("FA013", "三坐标测量仪", "海克斯康 Global S", "质检室", 3, year, 2, 16, 980000, 60, {{"02", 100}});
    // Added and increased in the same period, so `simulate` counts the increase in its starting
    // value.
    c.addedPeriod = 2;
    c.increasePeriod = 2, c.increase = 120000;
    cards_.push_back(c);
    c = card("FA014", "旧货车", "解放 J6F", "仓库", 2, year - 7, 6, 1, 0, 96, {{"05", 100}});
    c.expenseAcct = "660104", c.expenseCls = 0;
    // With a value of 0 the card has no amount to depreciate, and `write` marks its rows with
    // `FPost` "2".
    c.clearedYear = year - 1;
    cards_.push_back(c);
    // FA015 depreciates to an account without items from a department
    // written with points.
    c = card("FA015", "激光切割机", "大族 G3015", "二号车间", 2, year - 1, 3, 12, 8640000, 96, {{"06.02", 100}});
    c.expenseAcct = "660104", c.expenseCls = 0;
    cards_.push_back(c);
    // FA016, bought in dollars two years ago, rises by USD 8,000 in period
    // 1, paid from the yuan account: its year start is its own value.
    c = card("FA016", "进口五轴加工中心", "DMG MORI DMU 50", "一号车间", 1, year - 2, 7, 18, 0, 120, {{"02", 100}});
    c.usd = 12000000, c.entryRate = 7.1798;
    c.org = convert(c.usd, c.entryRate);
    c.increasePeriod = 1, c.usdIncrease = 800000;
    // The increase is converted at period 1's rate, while the original price uses the card's own
    // entry rate.
    c.increase = convert(c.usdIncrease, ledger_.usdRate[1]);
    cards_.push_back(c);
    // FA017 moves from 0301 to 0302 in period 1 (no voucher): its year
    // start is in 0301.
    c = card("FA017", "立式加工中心", "VMC850", "一号车间", 2, year - 2, 11, 6, 26400000, 120, {{"0301", 100}});
    // With no `increasePeriod` in period 1, this alteration is written as a transfer with no tag,
    // so it links to no voucher.
    c.transferPeriod = 1, c.transferTo = "0302";
    cards_.push_back(c);
}

void FixedAssets::simulate(AssetCard &c) const {
    const int curr = ledger_.profile.currPeriod;
    AssetState s;
    // The first state is the entry period: period 0, the year start, for a carried-in card, or the
    // addition period.
    s.period = c.addedPeriod;
    s.org = c.org;
    s.salvage = salvageOf(c.org);
    s.monthly = (s.org - s.salvage) / c.life;
    s.depts = c.depts;
    s.usd = c.usd;
    if (c.addedPeriod == 0) {
        // Counts the months already depreciated at the year start. For a ledger year of 2025,
        // FA001 (June 2019) has (2025 − 2019) × 12 − 6 = 66 months.
        const int months = (ledger_.year() - c.serviceYear) * 12 - c.serviceMonth;  // depreciated from the next month
        // The count is held between 0 and the life; it is negative when service begins in the
        // ledger year or later.
        s.periodsDone = std::min(std::max(months, 0), c.life);
        s.accum = std::min(s.monthly * s.periodsDone, s.org - s.salvage);
    } else {
        // An addition's whole value counts as this year's debit.
        s.ytdDebitOrg = c.org;
        // An increase of the addition period is part of the value from the start.
        if (c.increasePeriod == c.addedPeriod) {
            s.org += c.increase;
            s.ytdDebitOrg += c.increase;
            s.salvage = salvageOf(s.org);
            s.monthly = (s.org - s.salvage) / c.life;
        }
    }
    c.states.push_back(s);
    // The states run up to the clearing period if there is one, otherwise up to the current
    // period.
    const int last = c.clearPeriod ? c.clearPeriod : curr;
    // The loop pushes one state per period, so `states[k]` is period `addedPeriod + k`. `write`
    // and `vouchers` depend on this layout to find the state before an alteration.
    for (int p = c.addedPeriod + 1; p <= last; ++p) {
        s.period = p;
        s.depr = 0;
        // A clearing moves the value and accumulated depreciation into the year's credits and
        // zeroes them. The clearing period gets no depreciation, and the loop stops there, so this
        // state is always last.
        if (p == c.clearPeriod) {
            s.ytdCreditOrg += s.org;
            s.ytdCreditDepr += s.accum;
            s.org = 0;
            s.accum = 0;
            s.salvage = 0;
            s.monthly = 0;
            c.states.push_back(s);
            break;
        }
        // Earlier periods always depreciate, the current one only when `deprMade_` is set. It
        // stops once the life is used or the depreciable amount is reached.
        if ((p < curr || deprMade_) && s.periodsDone < c.life && s.accum < s.org - s.salvage) {
            // A workload card depreciates by the period's hours.
            const Cents due =
                c.totalWork ? (s.org - s.salvage) * c.work[static_cast<size_t>(p)] / c.totalWork : s.monthly;
            // The cap keeps accumulated depreciation from going past the value less salvage.
            s.depr = std::min(due, s.org - s.salvage - s.accum);
            s.accum += s.depr;
            s.ytdDepr += s.depr;
            ++s.periodsDone;
        }
        // Alterations of the period take effect after its depreciation.
        if (p == c.increasePeriod) {
            Cents more = c.increase;
            for (Cents x : c.sameIncreases) more += x;
            s.org += more;
            s.ytdDebitOrg += more;
            s.usd += c.usdIncrease;
            s.salvage = salvageOf(s.org);
            s.monthly = (s.org - s.salvage) / c.life;
        }
        // A transfer moves the whole allocation to the new department from this period's state on.
        if (p == c.transferPeriod) s.depts = {{c.transferTo, 100}};
        c.states.push_back(s);
    }
}

Cents FixedAssets::openingOrg() const {
    Cents sum = 0;
    // `front()` is the year-start state. Cards added this year are skipped, and a card cleared in
    // an earlier year adds 0.
    for (const auto &c : cards_)
        if (c.addedPeriod == 0) sum += c.states.front().org;
    return sum;
}

Cents FixedAssets::openingAccum() const {
    Cents sum = 0;
    for (const auto &c : cards_)
        if (c.addedPeriod == 0) sum += c.states.front().accum;
    return sum;
}

std::vector<Voucher> FixedAssets::vouchers(int period) const {
    std::vector<Voucher> out;
    // `fcy` defaults to the yuan amount; the dollar bank entry overwrites it.
    auto entry = [](const std::string &acct, Cents debit, Cents credit, const std::string &exp) {
        Entry e;
        e.acct = acct;
        e.debit = debit;
        e.credit = credit;
        e.fcy = debit + credit;
        e.exp = exp;
        return e;
    };
    // The cashier is the fourth employee when there are more than three, otherwise the first, so
    // the ledger needs at least one employee.
    const std::string cashier = ledger_.employees.size() > 3 ? ledger_.employees[3].name : ledger_.employees[0].name;
    // Keyed by account, class and department, so equal keys across cards merge into one debit
    // line. The map also sorts the lines.
    std::map<std::tuple<std::string, int, std::string>, Cents> expense;
    Cents deprTotal = 0;
    for (const auto &c : cards_) {
        for (const auto &s : c.states) {
            // A card has at most one state per period, so each branch below fires at most once per
            // card.
            if (s.period != period) continue;
            // Debits 1601 with the value and 22210101 with any tax, and credits the bank with
            // both. A dollar card is credited to 100202 in USD at the period's rate.
            if (c.addedPeriod == period) {
                Voucher v;
                v.period = period;
                v.day = c.serviceDay;
                v.module = "FAT";
                v.tag = tagOf(c.id, 0);
                v.entries.push_back(entry("1601", c.org, 0, "购入固定资产 " + c.name));
                if (c.tax) v.entries.push_back(entry("22210101", c.tax, 0, "购入固定资产进项税额"));
                Entry bank = entry(c.usd ? "100202" : "100201", 0, c.org + c.tax, "支付" + c.name + "货款");
                if (c.usd) {
                    bank.cy = "USD";
                    bank.rate = ledger_.usdRate[static_cast<size_t>(period)];
                    bank.fcy = c.usd;
                    bank.settle = "电汇";
                } else {
                    bank.settle = "转账支票";
                    // Period 7, day 8 gives 30450000 + 700 + 8, which is "ZZ30450708".
                    bank.settleNo = "ZZ" + std::to_string(30450000 + period * 100 + c.serviceDay);
                }
                bank.handler = cashier;
                v.entries.push_back(bank);
                out.push_back(v);
            }
            if (c.increasePeriod == period) {
                std::vector<Cents> increases = {c.increase};
                increases.insert(increases.end(), c.sameIncreases.begin(), c.sameIncreases.end());
                for (size_t n = 0; n < increases.size(); ++n) {
                    Voucher v;
                    v.period = period;
                    v.day = increaseDay(ledger_, period);
                    v.module = "FAT";
                    // The n-th further increase adds ":n", matching the `more` number that `write`
                    // uses.
                    v.tag = tagOf(c.id, 2) + (n ? ":" + std::to_string(n) : "");
                    v.entries.push_back(entry("1601", increases[n], 0, c.name + "原值调增"));
                    Entry bank = entry("100201", 0, increases[n], c.name + "加装配件");
                    bank.settle = "转账支票";
                    // For period 6, the first increase gets "ZZ30460006" from the line below, and
                    // the second gets "ZZ30460061".
                    bank.settleNo = "ZZ" + std::to_string(30460000 + period * 10 + static_cast<int>(n));
                    if (!n) bank.settleNo = "ZZ" + std::to_string(30460000 + period);
                    bank.handler = cashier;
                    v.entries.push_back(bank);
                    out.push_back(v);
                }
            }
            if (c.clearPeriod == period) {
                // The clearing state is last, so the state just before it holds the value being
                // cleared.
                const AssetState &before = c.states[c.states.size() - 2];
                Voucher v;
                v.period = period;
                v.day = 20;
                v.module = "FAT";
                v.tag = tagOf(c.id, 10);
                if (before.accum) v.entries.push_back(entry("1602", before.accum, 0, c.name + "报废转销累计折旧"));
                // Accumulated depreciation plus this net loss equals the value credited to 1601,
                // so the voucher balances.
                v.entries.push_back(entry("6711", before.org - before.accum, 0, c.name + "报废净损失"));
                v.entries.push_back(entry("1601", 0, before.org, c.name + "报废"));
                out.push_back(v);
            }
            if (s.depr) {
                deprTotal += s.depr;
                // The expense goes one of three ways: split over `accounts` in class 0, one
                // class-0 line on `expenseAcct`, or split over the state's departments in class 2,
                // with the department code as object.
                if (!c.accounts.empty()) {
                    const auto parts = split(s.depr, c.accounts);
                    for (size_t i = 0; i < parts.size(); ++i) expense[{c.accounts[i].first, 0, ""}] += parts[i];
                } else if (c.expenseCls == 0) {
                    expense[{c.expenseAcct, 0, ""}] += s.depr;
                } else {
                    const auto parts = split(s.depr, s.depts);
                    for (size_t i = 0; i < parts.size(); ++i) expense[{c.expenseAcct, 2, s.depts[i].first}] += parts[i];
                }
            }
        }
    }
    // One voucher per period on its last day. The debits sum to the 1602 credit because `split`
    // keeps totals, and zero lines are dropped.
    if (deprTotal) {
        Voucher v;
        v.period = period;
        v.day = ledger_.daysIn(period);
        v.module = "FD";
        v.tag = "fa-depr";
        for (const auto &[key, amount] : expense) {
            if (!amount) continue;
            Entry e = entry(std::get<0>(key), amount, 0, "计提本月固定资产折旧");
            e.cls = std::get<1>(key);
            e.obj = std::get<2>(key);
            v.entries.push_back(e);
        }
        v.entries.push_back(entry("1602", 0, deprTotal, "计提本月固定资产折旧"));
        out.push_back(v);
    }
    return out;
}

void FixedAssets::write(TableSet &set, const Ledger &ledger) const {
    for (const auto &g : kGroups)
        set.add("FAGroup")("FGroupID", integer(g.id))("FGroupName", g.name)("FDeprMethod", "1")("FSalvageRate", "500");
    for (const auto &m : kModes)
        set.add("FAAlter")("FAlterID", integer(m.id))("FAlterName", m.name)("FMode", integer(m.mode))(
            "FAcctID", m.acct)("FVchGroup", "记")("FExp", m.exp);
    // If two vouchers share a tag, the later one wins.
    std::map<std::string, const Voucher *> byTag;
    for (const auto &v : ledger.vouchers)
        if (!v.tag.empty()) byTag[v.tag] = &v;
    const std::string zero = "0.00";
    const std::string preparer = "王芳", checker = "陈静";
    // The per-type counters are indexed by type, so size 11 covers types 0, 2 and 10.
    int serial = 0, typeNum[11] = {};
    struct Alteration {
        int period, type;
        const AssetCard *card;
        int more = 0;  // 1, 2, ...: the card's further increases of its increase period
    };
    std::vector<Alteration> alterations;
    for (const auto &c : cards_) {
        // `FOrgValService` is the card's own value without increases. `FProduceDate` is the first
        // of the month before service, with January kept at month 1.
        const std::string service = date(c.serviceYear, c.serviceMonth, c.serviceDay);
        set.add("FACard")("FAssetID", c.id)("FAssetName", c.name)("FModel", c.model)("FUse", "经营用")(
            "FLocation", c.location)("FRemark", c.clearPeriod ? "报废前放在'" + c.location + "'" : "")(
            "FAlterID", integer(c.alterId))("FServiceDate", service)("FOrgValService", money(c.org))(
            "FDeprService", zero)("FUseBeforeService", "0")("FBeginUseDate", service)("FPeriodsBeforeService", "0")(
            "FJobUnit", c.totalWork ? "小时" : "")("FDeprAll", "0")("FFormularyType", "0")("FAssetAcID", "1601")(
            "FDeprAcID", "1602")("FTaxAmount", money(c.tax))("FProduceFactory", c.factory)(
            "FProduceDate", date(c.serviceYear, std::max(1, c.serviceMonth - 1), 1))("FDevalueService",
                                                                                     zero)("FDevalueAcID", "1603");
        // Opening-balance rows, all zero, are written only for carried-in cards.
        if (c.addedPeriod == 0)
            set.add("FAInitBal")("FAssetID", c.id)("FDebitOrg", zero)("FCreditOrg", zero)("FDebitDepr", zero)(
                "FCreditDepr", zero)("FYtdDepr", zero)("FYtdDevalue", zero);
        for (const auto &s : c.states) {
            const std::string per = integer(s.period);
            // One row per state, year start included. `FService` is "1" only on an addition-period
            // row.
            set.add("FABal")("FPeriod", per)("FAssetID", c.id)("FOrgVal", money(s.org))("FAccumDepr", money(s.accum))(
                "FDepr", money(s.depr))("FDeprPerPeriod", money(s.monthly))("FDebitOrg", money(s.ytdDebitOrg))(
                "FCreditOrg", money(s.ytdCreditOrg))("FDebitDepr", money(s.ytdDepr))(
                "FCreditDepr", money(s.ytdCreditDepr))("FYtdDevalue", zero)("FAccumDevalue", zero)(
                "FGroupID", integer(c.group))("FStatus", "1")("FDeprMethod", c.totalWork ? "2" : "1")(
                "FLife", integer(c.life))("FLifeA", integer(c.life))("FPeriods", integer(s.periodsDone))(
                "FPeriodsA", integer(s.periodsDone))("FSalvage", money(s.salvage))("FPost", c.clearedYear ? "2" : "0")(
                "FFormularyType", "0")("FYtdDebitOrg", money(s.ytdDebitOrg))("FYtdCreditOrg", money(s.ytdCreditOrg))(
                "FYtdDebitDepr", money(s.ytdDepr))("FYtdCreditDepr", money(s.ytdCreditDepr))(
                "FYtdDepr", money(s.ytdDepr))("FOrgValA", money(s.org))("FAccumDeprA", money(s.accum))(
                "FTaxAmount", money(c.tax))("FDevalue", zero)("FDebitDevalue", zero)("FCreditDevalue", zero)(
                "FYtdDebitDevalue", zero)("FYtdCreditDevalue", zero)("FYtdDevalue2", zero)("FAccumDevalue2", zero)(
                "FPreDevalue", zero)("FService", s.period == c.addedPeriod && c.addedPeriod ? "1" : "0");
            // Split the same way as the vouchers, so the department rows sum to `FDepr`.
            const auto shares = split(s.depr, s.depts);
            for (size_t i = 0; i < s.depts.size(); ++i)
                set.add("FABalDept")("FPeriod", per)("FAssetID", c.id)("FDeptClsID", "2")(
                    "FDeptObjID", s.depts[i].first)("FRate", number(s.depts[i].second, 4))("FDepr", money(shares[i]))(
                    "FDevalueRate", "0")("FDevalue", zero);
            // Each expense row carries the period's whole depreciation, and `FRate` gives its
            // share.
            if (!c.accounts.empty())
                for (const auto &a : c.accounts)
                    set.add("FABalExpense")("FPeriod", per)("FAssetID", c.id)("FExpenseAcctID", a.first)(
                        "FExpenseClsID", "0")("FExpenseObjID", "")("FRate", number(a.second, 4))("FDepr",
                                                                                                 money(s.depr));
            else if (c.expenseCls == 0)
                set.add("FABalExpense")("FPeriod", per)("FAssetID", c.id)("FExpenseAcctID", c.expenseAcct)(
                    "FExpenseClsID", "0")("FExpenseObjID", "")("FRate", "100")("FDepr", money(s.depr));
            else
                for (const auto &d : s.depts)
                    set.add("FABalExpense")("FPeriod", per)("FAssetID", c.id)("FExpenseAcctID", c.expenseAcct)(
                        "FExpenseClsID", "2")("FExpenseObjID", d.first)("FRate", number(d.second, 4))("FDepr",
                                                                                                      money(s.depr));
            // A card added this year uses its addition period's rate; an earlier card uses
            // `entryRate`.
            if (c.usd)
                set.add("FABalFor")("FPeriod", per)("FAssetID", c.id)("FCyID", "USD")(
                    "FExchRate",
                    number(c.addedPeriod ? ledger.usdRate[static_cast<size_t>(c.addedPeriod)] : c.entryRate, 4))(
                    "FOrgValFor", money(s.usd))("FOrgVal", money(s.org));
        }
        if (c.totalWork)
            for (const auto &s : c.states)
                if (s.period > 0)
                    set.add("FAJob")("FPeriod", integer(s.period))("FAssetID", c.id)(
                        "FJob", integer(c.work[static_cast<size_t>(s.period)]));
        // Each card adds an addition (type 0), an increase and each further increase (type 2), a
        // transfer (type 2) and a clearing (type 10), as far as it has them.
        if (c.addedPeriod) alterations.push_back({c.addedPeriod, 0, &c});
        if (c.increasePeriod) alterations.push_back({c.increasePeriod, 2, &c});
        for (size_t n = 0; n < c.sameIncreases.size(); ++n)
            alterations.push_back({c.increasePeriod, 2, &c, static_cast<int>(n) + 1});
        if (c.transferPeriod) alterations.push_back({c.transferPeriod, 2, &c});
        if (c.clearPeriod) alterations.push_back({c.clearPeriod, 10, &c});
    }
    // The sort is stable, so within a period the cards keep their order, and a card keeps its push
    // order.
    std::stable_sort(alterations.begin(), alterations.end(),
                     [](const Alteration &a, const Alteration &b) { return a.period < b.period; });
    for (const auto &a : alterations) {
        const AssetCard &c = *a.card;
        const AssetState *s = nullptr;
        for (const auto &st : c.states)
            if (st.period == a.period) s = &st;
        // `states[a.period - addedPeriod - 1]` is the previous period, for example `states[5]` for
        // period 6 of a carried-in card. In the addition period there is no earlier state, so the
        // state itself is used.
        const AssetState &before =
            a.period > c.addedPeriod ? c.states[static_cast<size_t>(a.period - c.addedPeriod - 1)] : *s;
        // An alteration counts as a transfer only when its period is not also the increase period.
        const bool transfer = a.type == 2 && a.period == c.transferPeriod && a.period != c.increasePeriod;
        const bool more = a.more > 0;
        int alterId = a.type == 0 ? c.alterId : a.type == 10 ? 6 : transfer ? 8 : 4;
        Cents org = 0, accum = 0, salvage = 0;
        int day = 15;
        // An addition carries its value and salvage, and a clearing carries the negatives of the
        // prior state on day 20. A further increase carries only its amount, and a transfer
        // carries zeros on day 15.
        if (a.type == 0) {
            org = c.org, salvage = salvageOf(c.org), day = c.serviceDay;
        } else if (a.type == 10) {
            org = -before.org, accum = -before.accum, salvage = -before.salvage, day = 20;
        } else if (more) {
            org = c.sameIncreases[static_cast<size_t>(a.more - 1)];
        } else if (!transfer) {
            day = increaseDay(ledger, a.period);
            // In the addition period the addition row holds the first salvage.
            org = c.increase, salvage = s->salvage - (a.period == c.addedPeriod ? salvageOf(c.org) : before.salvage);
        }
        // Transfers get no tag, and a tag not found among the vouchers leaves `FGroup` and `FNum`
        // null.
        const std::string tag =
            transfer ? "" : tagOf(c.id, a.type) + (more ? ":" + std::to_string(a.more) : std::string());
        const Voucher *v = tag.empty() || !byTag.count(tag) ? nullptr : byTag.at(tag);
        // The numbers count each type across all cards, in sorted order.
        const int num = ++typeNum[a.type];
        const std::string per = integer(a.period), type = integer(a.type), tn = integer(num);
        set.add("FAVch")("FSerial", integer(++serial))("FDate", ledger.dateOf(a.period, day))("FPeriod", per)(
            "FType", type)("FTypeNum", tn)("FAssetID", c.id)("FGroup", v ? jet::Cell(*v->group) : std::nullopt)(
            "FNum", v ? jet::Cell(integer(v->num)) : std::nullopt)("FGroupID", integer(c.group))(
            "FAlterID", integer(alterId))("FStatus", "1")("FOrgVal", money(org))("FAccumDepr", money(accum))(
            "FSalvage", money(salvage))("FDeprMethod", "1")("FLife", integer(c.life))("FAdjType", "0")(
            "FAccumDevalue", zero)("FPreparer", preparer)("FChecker", checker)("FAdjAccumDepr", zero)(
            "FEnterDeprAlter", "0")("FPosted", "1")("FPoster", checker)("FTaxAmount", money(a.type == 0 ? c.tax : 0));
        // These rows come from the period's own state, so a transfer lists the department it moved
        // to.
        for (const auto &d : s->depts)
            set.add("FAVchDept")("FPeriod", per)("FType", type)("FTypeNum", tn)("FAssetID", c.id)("FDeptClsID", "2")(
                "FDeptObjID", d.first)("FRate", number(d.second, 4))("FDevalueRate", "0");
        // Cards with `accounts` also have class 0, so they get one row here, on `expenseAcct`.
        if (c.expenseCls == 0)
            set.add("FAVchExpense")("FPeriod", per)("FType", type)("FTypeNum", tn)("FAssetID", c.id)(
                "FExpenseAcctID", c.expenseAcct)("FExpenseClsID", "0")("FExpenseObjID", "")("FRate", "100");
        else
            for (const auto &d : s->depts)
                set.add("FAVchExpense")("FPeriod", per)("FType", type)("FTypeNum", tn)("FAssetID", c.id)(
                    "FExpenseAcctID", c.expenseAcct)("FExpenseClsID", "2")("FExpenseObjID",
                                                                           d.first)("FRate", number(d.second, 4));
        // The dollar part is written once, on the first increase row of the card.
        if (c.usdIncrease && a.type == 2 && a.period == c.increasePeriod && !more)
            set.add("FAVchFor")("FPeriod", per)("FType", type)("FTypeNum", tn)("FAssetID", c.id)("FCyID", "USD")(
                "FExchRate", number(ledger.usdRate[static_cast<size_t>(a.period)], 4))(
                "FOrgValFor", money(c.usdIncrease))("FOrgVal", money(c.increase));
        if (c.usd && a.type == 0)
            set.add("FAVchFor")("FPeriod", per)("FType", type)("FTypeNum", tn)("FAssetID", c.id)("FCyID", "USD")(
                "FExchRate", number(ledger.usdRate[static_cast<size_t>(a.period)], 4))("FOrgValFor", money(c.usd))(
                "FOrgVal", money(c.org));
    }
    // Devices attached to cards; names are unique across all cards.
    struct Device {
        const char *asset, *name, *model, *unit;
        Cents amount;
    };
    static const Device kDevices[] = {{"FA001", "中央空调系统", "大金 VRV", "套", 8500000},
                                      {"FA003", "UPS不间断电源", "山特 C3K", "台", 320000},
                                      {"FA003", "网络机柜", "图腾 42U", "个", 180000}};
    int row = 0;
    // Devices are matched by card id. Those whose card is absent, as in the large set, are
    // skipped, and `FRowID` counts across all devices.
    for (const auto &d : kDevices)
        for (const auto &c : cards_)
            if (c.id == d.asset)
                set.add("FAExtra")("FAssetID", c.id)("FRowID", integer(++row))("FName", d.name)("FModel", d.model)(
                    "FUnit", d.unit)("FQty", "1")("FAmount", money(d.amount));
}

}  // namespace samplegen
