// The risk screen: its dispatch table and the task risk form of the cursor task.
#include "plan/risk_screen.h"

#include "forms/form_engine.h"
#include "menu/tree.h"
#include "ui/colours.h"
#include "model/globals.h"
#include "wbs/navigation.h"
#include "wbs/outline_view.h"

namespace qv {

namespace {

constexpr int RISK_FORM = 8;

constexpr plancommand commands[] = {
    {1400, plain<modifyrisk>, true, true},  // Modify
    {1401, gototask, false},          // Goto
    {1403, increaseview, false},      // Increase
    {1404, decreaseview, false},      // Decrease
    {1405, viewall, false},           // All
    {1406, split, false},             // Split
    {1407, clearw, false},            // Clear
    {1408, plain<jump>, false},       // Jump
};

}  // namespace

const planning riskscreen{RISK_SCREEN, planriskmenu, 1402, commands, nullptr, nullptr, nullptr};

void planrisk() { runscreen(riskscreen); }

void modifyrisk() {
    const int a = cursor_task();
    if (t[a]->type == 'S') {
        error("Labor intensive only!");
        return;
    }
    background(RISK_FORM, a);
    update(RISK_FORM, a);
    drawrow(RISK_SCREEN, d.crow);
    revcursor(d.crow);
}

}  // namespace qv
