// Texts compared as the database server compares them: its collation takes
// capitals and small letters, full-width forms and their ASCII characters,
// the ideographic space and the blank for the same, and ignores blanks at
// the end. For names the server will hold, judged before they reach it.
#pragma once

#include <QString>

// True when the server takes a and b for the same text.
bool SameServerText(const QString &a, const QString &b);
