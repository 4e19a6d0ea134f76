#pragma once
// Registers the finance windows by name: the chart of accounts, its editor, the account list and
// the income and expense categories, and the receipt and payment, income and expense and
// transfer documents.
void registerFinanceWindows();
