#include <cstdio>

#include "main/stores.h"

int main() {
    std::string msg = qv::startup_load();
    std::puts(msg.empty() ? "Quorvanteria 1.0: settings loaded." : msg.c_str());
    return msg.empty() ? 0 : 1;
}
