// The balance work-table layout (TempBal, #TempBal) in the order t_FABalance
// holds its 32 columns, and the opening that both balance phases share.
#pragma once

#include <QString>

// "FAssetID, FYear, ..., FAltDate".
QString FaBalanceColumns();

// Where a balance work table lives: TempBal in the target (the alteration
// history), or #TempBal, the batch's own (balances only).
enum class FaWorkTable { Target, Temporary };

// The opening of a balance phase: the balance detail tables emptied and the
// balance rows deleted, the staged balances and workloads given their cards'
// asset ids, and the work table created anew (a leftover one dropped) with
// its index.
QString FaOpenBalanceWorkTable(FaWorkTable table);
