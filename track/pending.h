// What the entry screens and posting read out of a pending entry: the project it names and the
// employee or supplier behind its number. A number a store file brought from outside its table
// names nobody and is never used as an index.
#pragma once

#include <cstddef>
#include <iterator>
#include <string_view>
#include <utility>

#include "model/globals.h"

namespace qv {

constexpr int NEMPLOYEES = static_cast<int>(std::size(sp.employees));
constexpr int NSUPPLIERS = static_cast<int>(std::size(sp.suppliers));
constexpr int NAMEWIDTH = 20; // the longest employee or supplier name

inline bool employee_known(int emp) {
    return emp >= 0 && emp < NEMPLOYEES;
}
inline bool supplier_known(int sup) {
    return sup >= 0 && sup < NSUPPLIERS;
}

// The name of the project an entry charges, bounded by its field.
template <typename Entry> std::string_view proj_of(const Entry& e) {
    return text_of(e.proj);
}

// The names of the tables, cut to the width they are shown in; empty for an unknown number
// (a free entry's 999 among them).
inline std::string_view employee_name(int emp) {
    return employee_known(emp) ? text_of(sp.employees[emp].ename).substr(0, NAMEWIDTH) : "";
}
inline std::string_view supplier_name(int sup) {
    return supplier_known(sup) ? text_of(sp.suppliers[sup]).substr(0, NAMEWIDTH) : "";
}

// Orders a whole store by a key, its free entries after every entry in use: a Shell sort with
// gaps from half the store's size halved down to 1. Entries with equal keys may change order.
template <typename E, std::size_t N, typename Free, typename Less>
void order_store(E (&store)[N], Free is_free, Less less) {
    auto after = [&](const E& a, const E& b) {
        if (is_free(a) || is_free(b)) return is_free(a) && !is_free(b);
        return less(b, a);
    };
    for (std::size_t g = N / 2; g > 0; g /= 2)
        for (std::size_t i = g; i < N; ++i)
            for (std::size_t j = i - g; after(store[j], store[j + g]); j -= g) {
                std::swap(store[j], store[j + g]);
                if (j < g) break;
            }
}

} // namespace qv
