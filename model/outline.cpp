// The outline structure: every question about the hierarchy is answered by walking the task
// table from an index, since the table's order and the levels are the only record of it.
#include "model/outline.h"

#include <algorithm>
#include <iterator>
#include <numeric>

#include "model/globals.h"

namespace qv {

namespace {
int level_of(int i) { return t[i]->level; }

struct catentry {
    std::string_view name;
    int cls;
};

// Listed in report order, so that an entry's position is its find_cat index.
constexpr catentry fixed_categories[] = {
    {"hardware", 2},      {"installation", 2},  {"training", 2},      {"support", 2},
    {"maintenance", 2},   {"other", 2},         {"software", 3},      {"system design", 4},
    {"detail design", 4}, {"code", 4},          {"unit testing", 4},  {"integration", 4},
    {"system test", 4},   {"user doc", 4},
};

// Digits of a WBS pair run 0-9, A-Z, a-z and on through the following codes.
char next_digit(char c) {
    int n = static_cast<unsigned char>(c) + 1;
    if (n > '9' && n < 'A') n = 'A';
    if (n > 'Z' && n < 'a') n = 'a';
    return static_cast<char>(n);
}

// The spare record at p.ntasks is searched past but never matches: its charge number is left
// over (0 in a fresh record, which would name the project row).
bool chrg_at(int j, int16_t c) { return j < p.ntasks && t[j] && t[j]->chrg == c; }

int search_up(int from, int to, int16_t c) {
    for (int j = from; j <= to; ++j)
        if (chrg_at(j, c)) return j;
    return -1;
}
}  // namespace

int isnode(int i) {
    if (t[p.ntasks]) t[p.ntasks]->level = 0;
    if (i + 1 >= p.ntasks) return 1;
    return level_of(i + 1) > level_of(i) ? 0 : 1;
}

int findparent(int i) {
    if (i <= 0) return -1;
    int own = level_of(i);
    for (int j = i - 1; j >= 0; --j)
        if (level_of(j) < own) return j;
    return -1;
}

std::vector<int16_t> findparents() {
    std::vector<int16_t> parent(static_cast<size_t>(p.ntasks));
    // The tasks that may still be a later task's parent: each deeper than the one before it.
    std::vector<int16_t> open;
    for (int i = 0; i < p.ntasks; ++i) {
        while (!open.empty() && level_of(open.back()) >= level_of(i)) open.pop_back();
        parent[i] = open.empty() ? int16_t{-1} : open.back();
        open.push_back(static_cast<int16_t>(i));
    }
    return parent;
}

int nexttask(int i) {
    if (i < 0) return -1;
    for (int j = i + 1; j < p.ntasks; ++j)
        if (level_of(j) <= d.view) return j;
    return -1;
}

int prevtask(int i) {
    if (i <= 0) return -1;
    for (int j = (i <= p.ntasks ? i : p.ntasks) - 1; j >= 0; --j)
        if (level_of(j) <= d.view) return j;
    return -1;
}

void nextwbs(char (&text)[21], int level, const char (&prevtext)[21]) {
    char out[21] = {};
    std::string_view prev = text_of(prevtext);
    prev.copy(out, sizeof out - 1);
    // A level outside 1-9 has no pair of its own (only a damaged table holds one), and a task
    // more than one level below the one before it finds no string end at its pair: both keep
    // the text of the task before them, which leaves every other number as it was.
    int pos = (level - 1) * 2;
    if (level >= 1 && level <= 9 && static_cast<int>(prev.size()) >= pos) {
        if (out[pos] == '\0') out[pos] = '0' - 1;
        out[pos] = next_digit(out[pos]);
        out[pos + 1] = '.';
        out[pos + 2] = '\0';
    }
    std::copy(out, out + sizeof out, text);
}

void renumber(int i) {
    for (int j = i + 1 < 1 ? 1 : i + 1; j < p.ntasks; ++j) nextwbs(t[j]->wbs, level_of(j), t[j - 1]->wbs);
}

int testcat(std::string_view category) {
    if (category == "system") return 1;
    for (const catentry& c : fixed_categories)
        if (c.name == category) return c.cls;
    return 0;
}

int find_cat(std::string_view category) {
    for (int k = 0; k < static_cast<int>(std::size(fixed_categories)); ++k)
        if (fixed_categories[k].name == category) return k;
    return -1;
}

int findpred(int i, int slot) {
    const linkslot link = t[i]->dep[slot];
    const int16_t c = link.predchrg;
    const int p0 = link.pred;
    const int last = p.ntasks;  // the range runs to the spare record's slot
    if (p0 < 0 || p0 > last) return search_up(0, last, c);
    if (chrg_at(p0, c)) return p0;
    int j = 1;
    for (; p0 + j <= last && p0 - j >= 0; ++j) {
        if (chrg_at(p0 + j, c)) return p0 + j;
        if (chrg_at(p0 - j, c)) return p0 - j;
    }
    if (p0 + j > last) return search_up(0, p0 - j, c);
    return search_up(p0 + j, last, c);
}

chrgindex::chrgindex() : last(p.ntasks), low(0) {
    if (last < 1) return;
    // A counting sort over the charge numbers in use: linear in the tasks and in their range.
    std::vector<int16_t> chrg(static_cast<size_t>(last));
    for (int i = 0; i < last; ++i) chrg[i] = t[i]->chrg;
    const auto [lowest, highest] = std::minmax_element(chrg.begin(), chrg.end());
    low = *lowest;
    start.assign(static_cast<size_t>(*highest - low + 2), 0);
    for (int16_t c : chrg) ++start[c - low + 1];
    std::partial_sum(start.begin(), start.end(), start.begin());
    std::vector<int> fill(start.begin(), start.end() - 1);
    tasks.resize(static_cast<size_t>(last));
    for (int i = 0; i < last; ++i) tasks[fill[chrg[i] - low]++] = static_cast<int16_t>(i);
}

int chrgindex::find(int16_t c, int pred) const {
    const int k = c - low;
    if (k < 0 || k + 1 >= static_cast<int>(start.size())) return -1;
    const auto first = tasks.begin() + start[k], end = tasks.begin() + start[k + 1];
    if (first == end) return -1;
    if (pred < 0 || pred > last) return *first;
    const auto above = std::lower_bound(first, end, pred);
    if (above != end && *above == pred) return pred;
    // findpred walks outward, the later side first, until one side leaves the range 0 to
    // last, then searches the rest of the other side in increasing order. Whatever it has not
    // reached by then lies on that other side, so the lowest index wins.
    const int reach = std::min(pred, last - pred);
    const int up = above != end ? *above - pred : last + 1;
    const int down = above != first ? pred - *(above - 1) : last + 1;
    if (up <= reach && up <= down) return pred + up;
    if (down <= reach) return pred - down;
    return *first;
}

}  // namespace qv
