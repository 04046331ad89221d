#pragma once
// A vendor library's functions as one table: the library's header lists each function once, as
// X(name, result, parameters), and QM_DRIVER_FUNCTION_TABLE makes a struct of pointers, one
// member per function under the vendor's name, and its Resolve. Resolve takes all or none: when
// the handle lacks one function every member is null and it answers false, so no call can go
// through a null pointer of a half-resolved table.
#include <dlfcn.h>

namespace qm::drivers {

template <class Function>
bool ResolveDriverFunction(void* library, const char* name, Function*& slot) {
    slot = reinterpret_cast<Function*>(dlsym(library, name));
    return slot != nullptr;
}

}  // namespace qm::drivers

#define QM_DRIVER_FUNCTION_MEMBER(name, result, parameters) result(*name) parameters = nullptr;
#define QM_DRIVER_FUNCTION_RESOLVE(name, result, parameters) \
    all = qm::drivers::ResolveDriverFunction(library, #name, name) && all;

#define QM_DRIVER_FUNCTION_TABLE(Table, LIST)                   \
    struct Table {                                              \
        LIST(QM_DRIVER_FUNCTION_MEMBER)                         \
        bool Resolve(void* library) {                           \
            bool all = library != nullptr;                      \
            if (all) { LIST(QM_DRIVER_FUNCTION_RESOLVE) }       \
            if (!all) *this = Table{};                          \
            return all;                                         \
        }                                                       \
    };
