/*
 * Keeps two counts under one mutex, one of all scopes alive and one of those that hold the
 * navigator preference. The first holder saves and raises the preference and the last one restores
 * it, so scopes may end in any order.
 */
#include "core/ExternalEventScope.h"

#include <cstdint>
#include <mutex>

#include "core/CPreferences.h"
#include "core/ProcessGlobals.h"

namespace {

// A leaf lock: nothing else is taken while it is held, so the audio thread may enter it.
std::mutex ScopeMutex;
int Deliveries = 0;
int NavigatorHolds = 0;
std::int32_t SavedNavigatorUpdates = 0;
bool NavigatorUpdatesRaised = false;

}  // namespace

ExternalEventScope::ExternalEventScope(bool holdNavigatorUpdates) : m_holdsNavigatorUpdates(holdNavigatorUpdates) {
    std::lock_guard<std::mutex> lock(ScopeMutex);
    ++Deliveries;
    ExternalEventInProgress = true;
    // A scope that does not hold stops before the increment, matching the destructor, which
    // decrements only for holders.
    if (!m_holdsNavigatorUpdates || NavigatorHolds++ > 0) return;
    std::int32_t& navigatorUpdates = GetPreferences().m_navigatorUpdates;
    SavedNavigatorUpdates = navigatorUpdates;
    // A value of 0 is saved and becomes 2, whereas 3 stays as it is and nothing is written back at
    // the end.
    NavigatorUpdatesRaised = navigatorUpdates < 2;
    if (NavigatorUpdatesRaised) navigatorUpdates = 2;
}

ExternalEventScope::~ExternalEventScope() {
    std::lock_guard<std::mutex> lock(ScopeMutex);
    if (m_holdsNavigatorUpdates && --NavigatorHolds == 0 && NavigatorUpdatesRaised) {
        GetPreferences().m_navigatorUpdates = SavedNavigatorUpdates;
        NavigatorUpdatesRaised = false;
    }
    if (--Deliveries == 0) ExternalEventInProgress = false;
}
