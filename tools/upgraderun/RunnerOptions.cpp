/*
 * Turns the upgraderun command line into RunnerOptions, suggests an account name from the source
 * file, and holds the help text. parse reads the arguments once, taking a value for each option
 * that needs one. It then applies the rules between options: --help returns before any requirement
 * is checked, a --delete run needs only --standin, and any other run needs --standin, --source and
 * --number. defaultName and usage stand apart from parse; main calls defaultName only when --name
 * was left empty, and prints usage for --help or after a parse error.
 */
#include "RunnerOptions.h"

#include "foundation/InputChecks.h"
#include "wizard/SettingsValidator.h"

// Returns nullopt with error set on the first unknown argument, on an option missing its value, or
// on a missing required option. An option given twice keeps its last value, because each match
// assigns the field again.
std::optional<RunnerOptions> RunnerOptions::parse(const QStringList &arguments, QString &error) {
    RunnerOptions o;
    // Starting at 1 skips the program name, which main puts first in arguments.
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        // Takes the next argument as the current option's value and advances i past it, so the
        // loop does not read it as an option. For example, "--number 001" stores "001" and the
        // loop goes on after it. The value is taken as it stands, so "--source --number" stores
        // "--number" as the source.
        auto value = [&](QString &into) {
            // When the option is the last argument it has no value, and error names it, e.g.
            // "--name needs a value".
            if (i + 1 >= arguments.size()) {
                error = a + QStringLiteral(" needs a value");
                return false;
            }
            into = arguments.at(++i);
            return true;
        };
        // Flags leave ok true; only value() can clear it, and value() has already set error by
        // then.
        bool ok = true;
        if (a == QLatin1String("--standin"))
            ok = value(o.standin);
        else if (a == QLatin1String("--source"))
            ok = value(o.source);
        else if (a == QLatin1String("--number"))
            ok = value(o.number);
        else if (a == QLatin1String("--name"))
            ok = value(o.name);
        else if (a == QLatin1String("--answers"))
            ok = value(o.answers);
        else if (a == QLatin1String("--delete"))
            ok = value(o.deleteNumber);
        else if (a == QLatin1String("--balances-only"))
            o.balancesOnly = true;
        else if (a == QLatin1String("--check-only"))
            o.checkOnly = true;
        else if (a == QLatin1String("--phases"))
            o.phases = true;
        else if (a == QLatin1String("--help") || a == QLatin1String("-h"))
            o.help = true;
        else {
            // Any argument not listed stops the parse at once, including a stray value with no
            // option before it.
            error = QStringLiteral("unknown argument: ") + a;
            return std::nullopt;
        }
        if (!ok) return std::nullopt;
    }
    // --help wins over every later rule. "upgraderun --help" succeeds even with required options
    // missing, but an unknown argument or a dangling option anywhere on the line still fails,
    // because the loop above runs first.
    if (o.help) return o;
    // A --delete run needs only the installation folder. --source, --number and the flags are
    // parsed but not checked, and main acts on the deletion before it reads them.
    if (!o.deleteNumber.isEmpty()) {
        if (o.standin.isEmpty()) {
            error = QStringLiteral("--delete needs --standin");
            return std::nullopt;
        }
        return o;
    }
    // The check tests emptiness only, so an option given an empty argument, such as --number "",
    // counts as missing.
    if (o.standin.isEmpty() || o.source.isEmpty() || o.number.isEmpty()) {
        error = QStringLiteral("--standin, --source and --number are required");
        return std::nullopt;
    }
    return o;
}

// Each character of the suggested name is checked on its own, as a one-character name. A character
// the check refuses becomes "_" in place, so the result always has the same length as the
// suggestion, and an empty suggestion stays "".
QString RunnerOptions::defaultName(const QString &source) {
    QString name = SettingsValidator::DefaultAccountName(source);
    // c is a reference into name, so the assignment below changes name itself rather than a copy.
    // Each QChar is tested separately, so the two halves of a surrogate pair are judged one by
    // one.
    for (QChar &c : name)
        if (!IsValidName(QString(c), 0, true, false, false)) c = QLatin1Char('_');
    return name;
}

// main prints this text to stdout for --help and to stderr after a parse error, following the
// error line. It describes the exit statuses, output records and answers-file format that main and
// the answer readers produce, so a change to their behaviour needs the matching change here.
QString RunnerOptions::usage() {
    return QStringLiteral(
        "usage: upgraderun --standin <installation folder> --source <file.ais> --number <account number>\n"
        "                  [--name <account name>] [--balances-only] [--check-only] [--answers <file>]\n"
        "                  [--phases]\n"
        "       upgraderun --standin <installation folder> --delete <account number>\n"
        "       upgraderun --help\n"
        "\n"
        "Runs the wizard's data check and upgrade without a window. Exit status: 0 done, 1 done with\n"
        "warnings, 2 failed or cancelled, 3 done but an error entry was logged (the upgrade finished;\n"
        "each error entry is told once more on stderr), an entry could not be written to the log\n"
        "(each such entry is told on stderr as it is lost) or a report could not be written whole\n"
        "(its path and the cause are told on stderr instead of printed; its log tables stay in\n"
        "AcctCtl).\n"
        "The name defaults to the source file's name, with every character an account name may not\n"
        "hold turned into \"_\".\n"
        "The new account set is deleted again on every ending without a finished upgrade: after\n"
        "--check-only, a failed check, a failed or cancelled upgrade. --delete removes an account set\n"
        "that a killed run left behind (registered or not), as the wizard deletes its own, and the\n"
        "registry row a deletion could not remove.\n"
        "One run at a time on an installation: while another run holds it (the runner's or a\n"
        "wizard's, of any user), a run ends at once with status 2, naming the run that holds it.\n"
        "\n"
        "Output, one record a line, fields separated by tabs (a tab, line break or backslash inside\n"
        "a field is written \\t, \\n, \\r or \\\\): every log entry (status, project, description),\n"
        "every message box (\"message\", title, text, \"answer\" and the reply), every stage, every\n"
        "mapping question and the report paths; failures of the runner itself go to stderr.\n"
        "--phases adds a record after every phase of the steps (\"phase\", project, caption, result),\n"
        "whether or not it logged an entry.\n"
        "\n"
        "The answers file (--answers), UTF-8 (a UTF-16 file, Notepad's \"Unicode\", is refused whole), one\n"
        "answer a line; \"#\" starts a comment line:\n"
        "  Yes | No | OK | Cancel | Abort | Retry | Ignore | 1 to 7\n"
        "      the reply to the next message box; boxes beyond the replies get their default button.\n"
        "  nature <account code> = 客户 | 供应商\n"
        "      the account-nature dialog (指定往来单位核算项目性质), one line per account.\n"
        "  unit <account code> = <measure unit name>\n"
        "      the measure-unit dialog, per quantity account; a name the target lacks is created.\n"
        "      A no-break or other set-width blank in the name is taken as a plain blank, as the\n"
        "      dialog takes it.\n"
        "  businessunit <unit code> = 客户 | 供应商 | 客户 供应商\n"
        "      the business-unit dialog, per unit as its tree shows it (code before the name); a\n"
        "      unit brings the units above it along, and a group its units.\n"
        "  payitem <pay item name> = 逻辑 | 日期 | 文本 | 整数 | 实数 | 货币\n"
        "      the payroll data-type dialog, per new pay item.\n"
        "  bank <account code> <currency> = <bank account number>\n"
        "      the bank-account dialog, per bank account and currency: digits only, as a paste into\n"
        "      the dialog takes them (full-width digits are the same digits), at most 255 of them;\n"
        "      blanks and dashes are dropped. A letter or a decimal point (\"6.22202E+15\", a long\n"
        "      number as a spreadsheet shows it) or any other character refuses the file before\n"
        "      anything is created.\n"
        "A \"#\" or \"＃\" at the start of an answer or after a blank (a full-width blank too) begins\n"
        "a note; one anywhere else in an answer refuses its line, for every kind of answer. An\n"
        "empty answer is none.\n"
        "A row is named as the dialog shows it, its blanks collapsed. Rows that print alike (names\n"
        "that differ only by their blanks) are printed each with its place among them, as\n"
        "\"payitem 交通补贴 [2]\", with a note saying how its blanks differ; answer each so, or by\n"
        "its name typed with its own blanks where no other row has the same.\n"
        "An \"unanswered\" record copied from the output, its \"unanswered\" and tab included, is taken\n"
        "as the answer line it holds.\n"
        "\n"
        "Every mapping question prints one record: \"answer\", where the answer came from (\"file\";\n"
        "\"default\": what the dialog itself starts with or gives; \"runner\": a pay item the dialog\n"
        "leaves untyped, typed 货币 by the runner) and the answer as a line of this format. A question\n"
        "with no answer prints \"unanswered\" and the line to fill in. An answer for a dialog that\n"
        "is shown but has no such row (a mistyped code or currency) prints \"unmatched\" and is told\n"
        "on stderr with its line number, and with the row meant where one differs only by the width\n"
        "of its characters or several print alike; the run fails.\n"
        "The accounts' natures are asked in the check, when their dialog shows: an account whose\n"
        "name says nothing of its nature left open closes the dialog without confirming and the\n"
        "check fails, as in the wizard. Once the check has staged the source, before the first\n"
        "upgrade step, the other questions are known: every measure-unit, pay-item, bank-account\n"
        "and business-unit answer is checked against the rows its dialog will show, every pay-item\n"
        "type against the item's staged values, and every measure unit and bank account left open\n"
        "is printed as \"unanswered\"; this is done also when the check fails, as far as the check\n"
        "got. Business units left open become both 客户 and 供应商, as the dialog makes them when it\n"
        "is confirmed without a choice (its question answered Yes), with a warning entry.\n"
        "Every line of the answers file that cannot be taken (not UTF-8, not a reply, an answer the\n"
        "dialog could not keep, a row the dialog does not show, a type that cannot hold its item's\n"
        "values) is told on stderr as \"<file>: line N: ...\", all of them in one run, in line order,\n"
        "after the check; an answer the check stopped before is told as \"cannot be judged before\"\n"
        "what it waits for (the staged source, the accounts' natures). Any of them, or a question\n"
        "left open, stops the run there (exit 2) before any upgrade step; --check-only judges them\n"
        "alike and exits 2 where the full run would stop. A check that failed ends stderr with\n"
        "\"the check failed: \" and its cause.\n"
        "Answers the run did not reach (it stopped before their dialog, or this run shows no such\n"
        "dialog, as a balances-only run or a set without a cashier) print \"not reached\" at the\n"
        "end and do no harm: one file may serve a full and a balances-only run.\n");
}
