#pragma once
// Amounts and quantities closer than this are equal; one within it of 0 counts as 0.
constexpr double kTolerance = 0.0000001;
