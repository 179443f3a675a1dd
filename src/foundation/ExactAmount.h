// Amounts held exactly, as whole units of their last decimal place (money:
// ten-thousandths), so that adding them never rounds or wraps and a
// statement carries every digit of them. 128 bits hold any sum of amounts
// a table can have.
#pragma once

#include <optional>

#include <QString>

using AmountUnits = __int128;

// The units a number stands for at a scale: its shortest digits that read
// back as the same double (so a staged 10000000000000.01 is that, not the
// double's ...0.0098), rounded at the scale, a half away from zero. None
// for infinity, NaN or more than 36 digits of units.
std::optional<AmountUnits> UnitsOf(double value, int scale);
// The units as a number literal with every digit: "-12.3400" for -123400
// at scale 4; rounded to `decimals` places (a half away from zero) when
// fewer are asked for.
QString UnitsText(AmountUnits units, int scale, int decimals = -1);
// Whether ten-thousandths are an amount of money the server takes: up to
// 922,337,203,685,477.5807 either way, as its nearest double holds it.
bool FitsMoney(AmountUnits units);
