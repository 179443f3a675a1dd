// Small pieces every fixed-asset phase uses: the run's option, the current
// period's end, the per-row progress and the cancel test.
#pragma once

#include <initializer_list>

#include <QString>
#include <QStringList>
#include <QVariant>

#include "foundation/SqlText.h"

class DetailTable;
class StepKit;
namespace ado {
class Recordset;
}

// "Option" of the settings record: 0 all data, anything else balances only.
int FaOption();

// The first day after the source's current period as a period table
// gives it (kTargetPeriodTable in the upgrade, as every step reads it; in
// the check run, before the base-data step fills that one,
// kStagedPeriodTable), so a source with thirteen periods or periods that
// are not calendar months is judged by its own calendar. Null when the
// table lacks the period.
QVariant FaDayAfterCurrentPeriod(StepKit &kit, const QString &periodTable);
// The condition on a card's FServiceDate for a card in service after the
// current period: on or after that day, or, when the table lacks the
// period, in a calendar month after the current period taken as a month of
// the current year.
QString FaAfterCurrentPeriod(StepKit &kit, const QString &periodTable);

// The status label shows caption + "i / n)" and the bar base + span * i / n
// rounded half to even; pending events run.
void FaRowProgress(StepKit &kit, const QString &caption, int row, int count, int base, int span);
// The bar at value, pending events run, then the cancel flag.
bool FaProgressThenCancelled(StepKit &kit, int value);

// The expense rows of a card state from the staged expense rows of one
// card number and period, as the original cards have them: a row with an
// item names the item as its department and takes the item's single-item
// combination; a row without item names the period's first department when
// it is the card's only row (rate its own share), else none. The arguments
// are the batch's variables (or literals) of the alteration, the card
// number, the period and the count of the period's expense rows. Columns:
// FAlterID, FAcctID, FDetailID, FRate, FDeptID.
QString FaCardExpenseRows(const QString &alterId, const QString &number, const QString &period, const QString &count);

// The cards whose class the original card cannot find: no addition with a
// class of the class table, and an earliest balance row that names a class
// the table lacks (a class deleted in the source), or names none; and the
// alterations that move a card into a class the table lacks. Cards in
// service after the current period (by periodTable, as FaAfterCurrentPeriod)
// are left out: the upgrade drops them. detail, when given, gets a row per
// card (code, name, class or "<空>") and per alteration (code, name, class,
// period).
// The text names the cards of each kind with its own cause ("" when every
// card finds its class). Raises when the cards cannot be read.
QString FaCardsWithoutClass(StepKit &kit, const QString &periodTable, DetailTable *detail = nullptr);

// Alteration rows whose card the source does not hold are left out by both
// options; one warning names their cards.
void FaReportAlterationsWithoutCard(StepKit &kit);

// SqlBatch(batch) with the markers named after the record's columns filled
// with the current row's values (Null as NULL).
SqlText FaFromRecord(const char *batch, const ado::Recordset &rs, std::initializer_list<const char *> columns);

// The codes of a warning's cards, each once in first-seen order, joined
// with "、".
class FaCardList {
public:
    void add(const QString &code) {
        if (!m_codes.contains(code)) m_codes << code;
    }
    QString text() const { return m_codes.join(QStringLiteral("、")); }

private:
    QStringList m_codes;
};
