// The cost model: effort, optimum duration, penalty and schedule risk of a task from its
// resource estimates; the cost chain from direct cost to price; the roll-ups up the outline.
#pragma once

#include <cstdint>

#include "model/records.h"

namespace qv {

// A double stored into a whole-dollar field is truncated toward zero; a product beyond the
// field's range keeps the nearest value it can hold (0 for one that is not a number).
int32_t to_dollars(double v);

// Optimum duration in days, at least 1.
int16_t optimum(const task& k);
// Penalty factor 1.0-10.0 for doing the task faster than its optimum duration.
double calcpen(const task& k);
// Schedule risk 1-99, or 0 for a task without estimates.
int16_t pofs(const task& k);

// Sums the estimates of the leaf tasks at or below task i (slots with an employee only) and
// stores the sums into slot 0 of every task with children on the way.
void updateres(int i, int32_t& low, int32_t& exp, int32_t& high);
// The task's effort, in 8-hour days, that falls in days from .. from + n - 1.
int32_t allocate(int16_t from, int16_t n, const task& k);
// The same for each of count periods of n days from `from` on, added into sums (wrapping at 32
// bits): the effort is summed from the estimates once for them all.
void allocate_periods(int16_t from, int16_t n, int count, const task& k, uint32_t sums[]);
// Sums the posted dollars and billed hours of the leaf tasks at or below task i and stores
// the sums into every task with children on the way.
void update_charges(int i, int32_t& dollars, int32_t& hours);
// Re-sums the posted charges of the whole outline, after the table has changed.
void rollup();

// The steps of the cost chain. A change enters at the step of the figure it feeds and the
// chain runs on to the price: a new cost or penalty at CHAIN_NCOST, a new burden category (or
// a crashed cost set by the caller) at CHAIN_BCOST, a new markup category at CHAIN_PRICE.
constexpr int CHAIN_NCOST = 1;  // ncost from cost: times the penalty for a labor task
constexpr int CHAIN_BCOST = 2;  // bcost from ncost and the burden rate of bcat
constexpr int CHAIN_PRICE = 3;  // price from bcost and the markup rate of mcat
void costchain(task& k, int from);
// A standard product's new quantity: the cost keeps its unit cost, then the whole chain runs.
void setqty(task& k, int qty);

// The PERT mean hours of one resource slot.
int64_t slot_mean(const resslot& r);
// The task's expected resource cost in dollars: every slot's mean hours at its employee's rate
// (an employee number beyond the table, from a damaged file, counts at no rate).
double expected_costs(const task& k);

}  // namespace qv
