#pragma once
// Sets one field of the process-wide preferences for a test and puts the old value back after.
#include <utility>

#include "core/CPreferences.h"

namespace qm::test {

template <typename T>
class ScopedPreference {
public:
    ScopedPreference(T CPreferences::*field, T value) : m_field(field), m_old(GetPreferences().*field) {
        GetPreferences().*field = std::move(value);
    }
    ~ScopedPreference() { GetPreferences().*m_field = m_old; }
    ScopedPreference(const ScopedPreference&) = delete;
    ScopedPreference& operator=(const ScopedPreference&) = delete;

private:
    T CPreferences::*m_field;
    T m_old;
};

}  // namespace qm::test
