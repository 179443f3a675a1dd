// A lookup whose query fails raises: a failed read is never taken as "no
// row", 0 or "". The error names what was looked up and carries the
// server's cause, for the phase's failure entry.
#pragma once

#include <QString>

#include "platform/ado/Recordset.h"

class clsDataInfo;

// The lookup's rows (read-only). A failed query raises PnwError (the
// failure's number) from source: "<what>时发生错误，原因：<cause>", also where
// the data layer answers a failure with no recordset.
ado::Recordset ReadLookup(clsDataInfo &dataInfo, const QString &connectString, const QString &sql,
                          const QString &source, const QString &what);
