// The HTML report of a run: the run's upgrade log turned into one file under
// <data folder>/AcctUpgradeLog/, after which the log tables are dropped; and
// the opening of a report in the default browser. The file is text in the
// ANSI code page and declares that encoding; every value is HTML-escaped.
// UI thread only.
#pragma once

#include <functional>

#include <QString>
#include <QUrl>

#include "platform/DesktopOpener.h"

// Writes <report folder>/<title>.html (replacing a file of that name) from
// AIS_UpgradeLog_Main and its detail tables, then drops the tables. The path
// goes to g_CheckReportPath on step 2, else to g_UpgradeReportPath. A detail
// table that cannot be read leaves its section empty and the report goes on;
// other failures are told ("岫禾提示", warning icon). A report the disk
// refuses, at its opening or part way, is told with its path and the cause,
// and the tables stay, so that the report can be made again. True when the
// report was written whole; otherwise cause, when given, gets the cause told.
bool WriteHtmlReport(const QString &title, QString *cause = nullptr);

// The title of a new run's report: the time to the second, then what. When
// a report of that name is there already (two runs in one second), the
// title ends in "(2)", "(3)", ...: a run never writes over another's.
QString NewReportTitle(const QString &what);

// The address OpenReport opens: the file with anchor as its fragment ("#"
// alone for an empty anchor).
QUrl ReportUrl(const QString &path, const QString &anchor);
// Shows the report at the anchor (a detail-table name, or "日志总览" for the
// top) with the desktop's handler; its failure, at once or later, is told
// with a short cause and the report's path, and the handler's own words go
// to the text log.
void OpenReport(const QString &path, const QString &anchor);

// How a report reaches the browser: failed is given the error whenever the
// opening fails. The default is OpenWithDesktop; tests may install their own.
using ReportOpener = std::function<void(const QUrl &url, const DesktopOpenFailure &failed)>;
// Installs an opener (none: the default) and returns the previous one.
ReportOpener SetReportOpener(ReportOpener opener);
