// The financial evaluation of the open project: its monthly flows of sales, cost of sales,
// depreciation, cash, receivables, payables and inventory, and the month-end figures the
// financial reports print from them.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace qv {

// The evaluation covers 120 months of 30 days, counted from the project start.
constexpr int MONTHS = 120;
constexpr int MONTH_DAYS = 30;

using monthly = std::array<int32_t, MONTHS>;

// The seven monthly arrays, whole dollars, owned by the caller of model_project.
struct evaluation {
    monthly sales;      // revenue recognised in the month
    monthly cos;        // cost of sales recognised in the month
    monthly deprexp;    // depreciation of leased equipment in the month
    monthly cash;       // net cash movement in the month (receipts positive)
    monthly acntrcv;    // change of accounts receivable in the month
    monthly acntpay;    // change of accounts payable in the month
    monthly inventory;  // change of inventory (equipment leased out, still owned) in the month
};

// Clears the arrays and evaluates every leaf task of the open project; above 200 tasks it
// reports the percentage of tasks done as its progress.
void model_project(evaluation& e);
// The contributions of leaf task i: labor-intensive work by the project's payment type, a
// standard product sold, a standard product leased by the lease table.
void labor_task(int i, evaluation& e);
void sp_task(int i, evaluation& e);
void sp_lease(int i, evaluation& e);

// The last month in which any of the seven arrays is not zero; -1 when all are zero.
int last_month(const evaluation& e);

// What the financial reports print for one month. Sums wrap in 32 bits.
struct monthfigures {
    int32_t sales, cos, deprexp;  // the month's own
    int32_t nibt;                 // sales - cos - deprexp: net income before taxes
    // Balances at the end of the month: the sums of the month's changes from month 0 on.
    int32_t cash, acntrcv, inventory, cummdepr, acntpay;
    int32_t assets;     // acntrcv - cash + inventory - cummdepr at the end of the month
    int32_t avgassets;  // (assets of the month before, 0 before month 0, + assets) / 2, toward 0
    bool ratios;        // false when avgassets is 0: there is no return to show
    double roi;         // nibt / avgassets, when ratios
    double ato;         // sales / avgassets, when ratios
};

// The figures of months 0 to last_month(e), in order; empty when every array is zero.
std::vector<monthfigures> monthly_figures(const evaluation& e);

}  // namespace qv
