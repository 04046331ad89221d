#include "devices/emacsys/CEmacsysDevice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/support/FakeEmacsysUnit.h"

namespace {

using qm::test::OpenEmacsysUnit;
using qm::test::UnitReply;
using qm::test::WaitUntil;

bool IsRepeatOf(const std::string& text, const std::string& piece) {
    if (text.size() % piece.size() != 0) return false;
    for (std::size_t i = 0; i < text.size(); i += piece.size())
        if (text.compare(i, piece.size(), piece) != 0) return false;
    return true;
}

// Every part request is answered while the owner reads the texts, clears them for the next
// message and takes senders and inputs that arrive between: no read is ever torn.
TEST_F(OpenEmacsysUnit, TheReaderParsesWhileTheOwnerReadsAndClearsTexts) {
    const std::string part = "HELLO";
    const std::string senders[] = {std::string(30, '1'), std::string(61, '2')};
    backend.ReplyToEveryWrite(UnitReply("RKN1,1," + part));
    for (int round = 0; round < 2000; ++round) {
        // The reply to the last round's request may still be parsed after the phase went back to
        // 0, and a read only starts from phase 0: so the start is tried until it takes.
        ASSERT_TRUE(WaitUntil([&] {
            unit.SetReceivePhase(0);
            return unit.StartReadMessage();
        }));
        if (round % 10 == 0) {
            backend.ScriptRead(UnitReply("RKP" + senders[round % 20 / 10]));
            backend.ScriptRead(UnitReply("RBB", {{4, static_cast<std::uint8_t>(round)}, {8, 0x12}, {9, 0x34}}));
        }
        const std::string text = unit.GetReceivedText();
        ASSERT_TRUE(IsRepeatOf(text, part)) << text;
        const std::string sender = unit.GetSender();
        ASSERT_TRUE(sender.empty() || sender == senders[0] || sender == senders[1]) << sender;
        const std::uint16_t analog = unit.GetAnalogInput(0);
        ASSERT_TRUE(analog == 0 || analog == 0x1234);
        (void)unit.GetDigitalInput(8);
        (void)unit.GetOtherReply();
    }
    EXPECT_TRUE(WaitUntil([&] { return unit.GetReceivePhase() == 3 && unit.GetAnalogInput(0) == 0x1234; }));
    EXPECT_FALSE(unit.GetSender().empty());
}

}  // namespace
