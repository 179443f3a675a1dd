/*
 * Gives the jet staged-table names as QStrings, built once on first use, and uses them to test a
 * table name and to find the tables and columns a source lacks.
 */
#include "accounts/StagedTables.h"

#include "jet/SourceColumnTypes.h"

const QStringList &StagedTableNames() {
    static const QStringList names = [] {
        QStringList r;
        for (const std::string &name : jet::stagedTableNames()) r.append(QString::fromStdString(name));
        return r;
    }();
    return names;
}

bool IsStagedTable(const QString &name) {
    const QString upper = name.toUpper();
    // Any name that contains "CSTM_" anywhere, in any case, counts as staged.
    if (upper.contains(QStringLiteral("CSTM_"))) return true;
    for (const QString &listed : StagedTableNames())
        if (listed.toUpper() == upper) return true;
    return false;
}

QStringList MissingSourceTables(const QSet<QString> &staged) {
    // The prefix test is case-sensitive on the listed name.
    const auto groupOf = [](const QString &name) -> QString {
        for (const char *prefix : {"FA", "TR", "PA"})
            if (name.startsWith(QLatin1String(prefix))) return QString::fromLatin1(prefix);
        return QString();
    };
    // A prefix group counts as present when any of its tables is staged. The tables of an absent
    // group are not reported, and GLVchDetail is never reported. staged is expected to hold
    // upper-case names.
    QSet<QString> groupsKept;
    for (const QString &name : StagedTableNames())
        if (!groupOf(name).isEmpty() && staged.contains(name.toUpper())) groupsKept.insert(groupOf(name));
    QStringList missing;
    for (const QString &name : StagedTableNames()) {
        if (name == QLatin1String("GLVchDetail")) continue;
        const QString group = groupOf(name);
        if (!group.isEmpty() && !groupsKept.contains(group)) continue;
        if (!staged.contains(name.toUpper())) missing.append(name);
    }
    return missing;
}

QString MissingSourceColumn(const QString &table, const QStringList &columns) {
    // Returns the first column the steps read that columns lacks, with case ignored, or "" when
    // none is missing.
    for (const std::string &name : jet::columnsTheStepsRead(table.toStdString())) {
        const QString column = QString::fromStdString(name);
        if (!columns.contains(column, Qt::CaseInsensitive)) return column;
    }
    return QString();
}
