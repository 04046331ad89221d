#pragma once
// An operand of the translator: a value in one or two SSE registers, in a declared variable, or a
// constant known at translation time. A double in registers has lanes 0 and 1 in the first
// register and lanes 2 and 3 in the second; every other value fills one register.
#include <cstdint>
#include <string>

enum StackItemKind : std::int32_t {
    SI_XMM = 0,
    SI_VAR = 1,
    SI_CONST = 2,
};

struct StackItem {
    std::int32_t kind = SI_XMM;
    std::int32_t type = 0;  // DspValueType
    std::string name;  // of the variable, for SI_VAR
    double value = 0.0;  // for SI_CONST
    // For SI_XMM; the second equals the first unless the value is a double. 999 names no register.
    std::int32_t firstRegister = 0;
    std::int32_t secondRegister = 0;

    static StackItem Variable(std::string name, std::int32_t type) {
        StackItem item;
        item.kind = SI_VAR;
        item.type = type;
        item.name = std::move(name);
        return item;
    }
    static StackItem Constant(double value, std::int32_t type) {
        StackItem item;
        item.kind = SI_CONST;
        item.type = type;
        item.value = value;
        return item;
    }
    static StackItem Register(std::int32_t type, std::int32_t first, std::int32_t second) {
        StackItem item;
        item.kind = SI_XMM;
        item.type = type;
        item.firstRegister = first;
        item.secondRegister = second;
        return item;
    }
};
