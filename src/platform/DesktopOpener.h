// Opens a file or address with the desktop's handler (xdg-open), the way a
// Windows program hands a file to its default browser. The handler is
// watched for as long as it runs: one that cannot start, or that ends with
// an error at any time (a browser refusing to run, no program for the file
// type), is a failure told with a short cause in Chinese for the operator
// and the handler's own words for the text log. A local file's address with a
// fragment reaches the handler through a small page that jumps to it, since
// xdg-open hands the browser the file's path and drops the fragment.
// UI thread only.
#pragma once

#include <functional>

#include <QString>
#include <QUrl>

struct DesktopOpenError {
    QString cause;    // one short sentence in Chinese, such as "没有找到可以显示网页的浏览器"
    QString details;  // the program, its exit and everything it printed
};
using DesktopOpenFailure = std::function<void(const DesktopOpenError &error)>;

// Starts the handler; failed runs once with the error if it cannot start
// (before this returns) or when it ends with an error (later, from the
// event loop). PNW_DESKTOP_OPENER names another program to run instead of
// xdg-open.
void OpenWithDesktop(const QUrl &url, const DesktopOpenFailure &failed);

// The page that jumps to a local file's address at its fragment: the
// address to hand the handler for url (url itself when it needs none). The
// pages are removed when the program ends.
QUrl DesktopAddress(const QUrl &url);
