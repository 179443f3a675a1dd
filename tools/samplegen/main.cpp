// samplegen: writes a consistent source account set as a folder of table
// text files ("<Table>.tsv"), the same bytes for the same arguments.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "Generator.h"

namespace {

// Prints the synopsis and returns 2, the exit code shared by every argument error in main.
int usage() {
    std::fprintf(stderr,
                 "usage: samplegen --edition standard|mini --size small|large [--vouchers N] [--years N]\n"
                 "                 [--accounts N] [--assets N] [--employees N] [--customers N] [--suppliers N]\n"
                 "                 [--seed N] [--empty-current] [--broad] [--open-questions]\n"
                 "                 [--periods own-table-13|fixed-days] <out-folder>\n");
    return 2;
}

// Takes only a base-10 number from 0 to 100000000 with nothing after it; "-3" and "12x" fail, and
// out is left unchanged.
bool toInt(const char *text, int &out) {
    char *end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!end || *end || v < 0 || v > 100000000) return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

int main(int argc, char **argv) {
    using samplegen::Edition;
    samplegen::Profile p;
    std::string edition, size, out, periods = "calendar-months";
    bool emptyCurrent = false, broad = false, openQuestions = false;
    // A value of -1 means the option was not given, since toInt never yields a negative; set()
    // below then keeps the profile's default.
    struct Option {
        const char *name;
        int value = -1;
    };
    Option vouchers{"--vouchers"}, years{"--years"}, accounts{"--accounts"}, assets{"--assets"},
        employees{"--employees"}, customers{"--customers"}, suppliers{"--suppliers"}, seed{"--seed"};
    Option *numeric[] = {&vouchers, &years, &accounts, &assets, &employees, &customers, &suppliers, &seed};
    // Flags and options may come in any order. The single argument that does not start with '-' is
    // the output folder, and a second one is refused.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if ((a == "--edition" || a == "--size") && i + 1 < argc) {
            (a == "--edition" ? edition : size) = argv[++i];
            continue;
        }
        if (a == "--empty-current" || a == "--broad") {
            (a == "--broad" ? broad : emptyCurrent) = true;
            continue;
        }
        if (a == "--open-questions") {
            openQuestions = true;
            continue;
        }
        if (a == "--periods" && i + 1 < argc) {
            periods = argv[++i];
            continue;
        }
        bool matched = false;
        // Giving a numeric option twice keeps the last value.
        for (Option *o : numeric)
            if (a == o->name) {
                if (i + 1 >= argc || !toInt(argv[++i], o->value)) {
                    std::fprintf(stderr, "samplegen: %s needs a whole number\n", o->name);
                    return 2;
                }
                matched = true;
            }
        if (matched) continue;
        // This also catches a known option missing its value, such as "--size" as the final
        // argument.
        if (!a.empty() && a[0] == '-') return usage();
        if (!out.empty()) return usage();
        out = a;
    }
    // Edition, size and the output folder have no defaults and must all be given.
    if (out.empty() || (edition != "standard" && edition != "mini") || (size != "small" && size != "large"))
        return usage();
    p.edition = edition == "standard" ? Edition::Standard : Edition::Mini;
    p.large = size == "large";
    // Of the Standard sets only the broad one leaves the current period empty:
    // its fixed assets then neither depreciate nor alter a card in that period.
    if (emptyCurrent && p.fixedAssets() && !broad) {
        std::fprintf(stderr, "samplegen: --empty-current is for the mini edition or the broad set\n");
        return 2;
    }
    p.emptyCurrent = emptyCurrent;
    p.openQuestions = openQuestions;
    // The shapes of the broad set are those of a small Standard set.
    if (broad && (p.large || !p.standard())) {
        std::fprintf(stderr, "samplegen: --broad is for a small set of the standard edition\n");
        return 2;
    }
    p.broad = broad;
    // Periods that are not calendar months, the year beginning on 26
    // December: a small Standard set of its own (the vouchers of thirteen
    // periods stay within the year).
    if (periods == "own-table-13" || periods == "fixed-days") {
        if (p.large || broad || !p.standard()) {
            std::fprintf(stderr, "samplegen: --periods is for a small set of the standard edition\n");
            return 2;
        }
        p.periods = periods == "own-table-13" ? samplegen::PeriodKind::OwnTable13 : samplegen::PeriodKind::FixedDays;
    } else if (periods != "calendar-months") {
        return usage();
    }
    // The broad set gets its own default seed here; an explicit --seed is applied later and still
    // wins.
    if (broad) p.seed = 20240401;
    // These defaults come before the per-option overrides, so "--size large --years 3" yields
    // three years.
    if (p.large) {
        p.years = 5;
        p.voucherEntries = 200000;
        p.accounts = 2000;
        p.assets = 1000;
        p.employees = 200;
        p.customers = 300;
        p.suppliers = 100;
    } else if (!p.standard()) {
        p.employees = 6;
        p.customers = 4;
        p.suppliers = 3;
    }
    auto set = [](const Option &o, int &field) {
        if (o.value >= 0) field = o.value;
    };
    set(vouchers, p.voucherEntries);
    set(years, p.years);
    set(accounts, p.accounts);
    set(assets, p.assets);
    set(employees, p.employees);
    set(customers, p.customers);
    set(suppliers, p.suppliers);
    if (seed.value >= 0) p.seed = static_cast<uint64_t>(seed.value);
    // The ranges are checked after every override, defaults included: years 1 to 20, employees 4
    // to 999, customers 4 to 999 and suppliers 3 to 999. Customers and suppliers are capped at 99
    // in a small set.
    if (p.years < 1 || p.years > 20 || p.employees < 4 || p.customers < 4 || p.suppliers < 3 ||
        (!p.large && (p.customers > 99 || p.suppliers > 99)) || p.customers > 999 || p.suppliers > 999 ||
        p.employees > 999) {
        std::fprintf(stderr, "samplegen: a count is out of range\n");
        return 2;
    }
    if (p.periods == samplegen::PeriodKind::OwnTable13 && p.years > 2) {
        std::fprintf(stderr, "samplegen: thirteen periods hold one year of vouchers (--years 2 at most)\n");
        return 2;
    }
    // Exceptions from generating or writing exit with 1, apart from the 2 of argument errors. The
    // elapsed time goes to stderr with the folder name.
    try {
        const auto start = std::chrono::steady_clock::now();
        samplegen::generate(p).write(out);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::fprintf(stderr, "samplegen: wrote %s in %.1f s\n", out.c_str(), seconds);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "samplegen: %s\n", e.what());
        return 1;
    }
    return 0;
}
