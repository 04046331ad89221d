#pragma once
// The fake LabJack UD driver of the "all" test folder (tests/support/fakedrivers/fake_labjackud.cpp)
// loaded the way LoadLabJackDlls loads it: the call log, GetResult's values and results per
// (I/O type, channel), and eTCValues' four values. Construction clears what an earlier test set.
#include "platform/drivers/DriverLibraries.h"
#include "support/CapturingMessageSink.h"
#include "support/FakeDriverLibrary.h"
#include "support/ScopedDriverFolder.h"

namespace qm::test {

class FakeLabJackUd : public FakeDriverLibrary {
public:
    FakeLabJackUd() : FakeDriverLibrary(DriverLibraryFolder("all") + "/liblabjackud.so", "labjackud") {
        setValue = Control<void (*)(long, long, double)>("set_value");
        setResult = Control<void (*)(long, long, long)>("set_result");
        setTcValues = Control<void (*)(double, double, double, double)>("set_tc_values");
        clearValues = Control<void (*)()>("clear_values");
        if (clearValues) clearValues();
    }

    void (*setValue)(long ioType, long channel, double value) = nullptr;
    void (*setResult)(long ioType, long channel, long result) = nullptr;
    void (*setTcValues)(double timer0, double timer1, double counter0, double counter1) = nullptr;
    void (*clearValues)() = nullptr;
};

// The driver folder, the fake and the loaded driver, the log cleared.
struct LabJackDriverScope {
    LabJackDriverScope() {
        EXPECT_TRUE(LoadLabJackDlls(true, true));
        fake.Reset();
    }
    CapturingMessageSink messages;
    ScopedDriverFolder folder{"all"};
    FakeLabJackUd fake;
};

}  // namespace qm::test
