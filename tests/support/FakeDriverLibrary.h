#pragma once
// A test's side of a fake vendor library (tests/support/fakedrivers/): the same loaded library
// the driver loader opened (dlopen of the same path answers the same handle), and its control
// functions fake_<lib>_reset, _calls and _script, found with dlsym. Construction fails the test
// when the library or a control function is missing.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

namespace qm::test {

class FakeDriverLibrary {
public:
    FakeDriverLibrary(const std::string& path, const std::string& lib)
        : m_library(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)), m_lib(lib) {
        EXPECT_NE(m_library, nullptr) << path << ": " << dlerror();
        m_reset = Control<void (*)()>("reset");
        m_calls = Control<const char* (*)()>("calls");
        m_script = Control<void (*)(const char*, long)>("script");
        if (m_reset) m_reset();
    }

    // Every call since the last Reset, "name(arguments)" one a line.
    std::string Calls() const { return m_calls ? m_calls() : ""; }
    void Reset() const {
        if (m_reset) m_reset();
    }
    // The next call of the function answers the result (in order when scripted more than once).
    void Script(const char* function, long result) const {
        if (m_script) m_script(function, result);
    }
    // Another export of the fake, as fake_<lib>_<name>.
    template <class Function>
    Function Control(const char* name) const {
        if (!m_library) return nullptr;
        const std::string symbol = "fake_" + m_lib + "_" + name;
        auto function = reinterpret_cast<Function>(dlsym(m_library, symbol.c_str()));
        EXPECT_NE(function, nullptr) << symbol;
        return function;
    }

private:
    void* m_library;
    std::string m_lib;
    void (*m_reset)() = nullptr;
    const char* (*m_calls)() = nullptr;
    void (*m_script)(const char*, long) = nullptr;
};

}  // namespace qm::test
