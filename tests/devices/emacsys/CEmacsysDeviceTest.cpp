/*
 * Exercises CEmacsysDevice over a fake HID backend that records the reports written and hands out
 * scripted replies. A command writes one report and, depending on its kind, sets a pending flag or
 * moves the send or receive phase; the unit's reader then takes in the reply, which clears the
 * flag or moves the phase on. AcquireRequest is the gate in front of this: it grants a request
 * only while nothing is under way and ends a wait after enough refused calls. The tests follow
 * that path from finding the unit through commands, replies, whole messages and time-outs to
 * Close. Many tables run on one shared unit, so the order of their rows can matter.
 */
#include "devices/emacsys/CEmacsysDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/FakeEmacsysUnit.h"

namespace {

using qm::test::CommandPayload;
using qm::test::ExpectedPayload;
using qm::test::FakeHidBackend;
using qm::test::MakeEmacsysUnit;
using qm::test::OpenEmacsysUnit;
using qm::test::UnitReply;
using qm::test::WaitUntil;
using namespace std::string_literals;

// ---- Finding and opening the unit

TEST(EmacsysOpen, FindsTheUnitByItsIdInAnyCaseAndSendsTheStartReportOnce) {
    FakeHidBackend backend;
    // Three candidates: one with another product id, one that matches in upper case with text
    // around the id, and one more that matches. The first match in the order of the list must be
    // taken.
    backend.AddDevice(MakeEmacsysUnit("/dev/hidraw0", "vid_04d8&pid_003f&rev_0002"));
    backend.AddDevice(MakeEmacsysUnit("/dev/hidraw1", "HID\\VID_04D8&PID_FD37&REV_1000&MI_00"));
    backend.AddDevice(MakeEmacsysUnit("/dev/hidraw2"));
    CEmacsysDevice unit(backend);
    ASSERT_TRUE(unit.Open());
    // The same path appears twice because the unit is opened once for writing and once for
    // reading.
    EXPECT_EQ(backend.OpenedPaths(), (std::vector<std::string>{"/dev/hidraw1", "/dev/hidraw1"}));
    EXPECT_TRUE(unit.Open()) << "an open unit stays open";
    const auto writes = backend.Writes();
    ASSERT_EQ(writes.size(), 1u);
    // The leading report number 0 and 64 bytes of payload.
    EXPECT_EQ(writes[0].size(), 65u);
    EXPECT_EQ(writes[0][0], 0);
    EXPECT_EQ(CommandPayload(writes[0]), ExpectedPayload("S"));
    EXPECT_EQ(backend.OpenedPaths().size(), 2u);
}

TEST(EmacsysOpen, WithoutTheUnitOrWhenItDoesNotOpenBothWaysNothingIsLeftOpen) {
    FakeHidBackend backend;
    // Only the revision differs from the unit's id, so this device must not even be opened.
    backend.AddDevice(MakeEmacsysUnit("/dev/hidraw0", "vid_04d8&pid_fd37&rev_0100"));
    CEmacsysDevice unit(backend);
    EXPECT_FALSE(unit.Open());
    EXPECT_TRUE(backend.OpenedPaths().empty());

    auto readOpenFails = MakeEmacsysUnit("/dev/hidraw1");
    // The first open succeeds and the second fails. The handle already held must be closed again,
    // and the start report must not have gone out.
    readOpenFails.opensBeforeFailing = 1;
    backend.AddDevice(readOpenFails);
    EXPECT_FALSE(unit.Open());
    EXPECT_FALSE(unit.IsOpen());
    EXPECT_EQ(backend.OpenHandleCount(), 0);
    EXPECT_TRUE(backend.Writes().empty());
}

TEST(EmacsysOpen, AUnitThatNumbersItsReportsIsReadPastTheReportId) {
    FakeHidBackend backend;
    const std::vector<std::uint8_t> numbered = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x85,
                                                0x00, 0x75, 0x08, 0x95, 0x40, 0x81, 0x02, 0xC0};
    backend.AddDevice(MakeEmacsysUnit("/dev/hidraw0", "vid_04d8&pid_fd37&rev_1000", numbered));
    CEmacsysDevice unit(backend);
    ASSERT_TRUE(unit.Open());
    std::vector<std::uint8_t> reply = UnitReply("RKA042");
    // The extra leading byte moves the whole reply by one place. The signal can read 42 only if
    // the unit skips that byte before looking at the letters.
    reply.insert(reply.begin(), 0);
    backend.ScriptRead(reply);
    EXPECT_TRUE(WaitUntil([&] { return unit.GetSignal() == 42; }));
}

// ---- Command reports

struct CommandCase {
    const char* name;
    std::function<bool(CEmacsysDevice&)> send;
    std::string bytes;
    // Null for a command that has no flag or phase to check.
    std::function<bool(const CEmacsysDevice&)> effect;
};

TEST_F(OpenEmacsysUnit, EachCommandWritesItsBytesAndSetsItsPhaseOrPendingFlag) {
    // The commands run on one unit without any reply in between, so they also show that these
    // calls do not wait for one another: RequestStatus goes out while the signal is still pending.
    // The literals with the s suffix keep their embedded zero byte, which a plain C string would
    // cut off. With no text stored, SendNextPart writes offset 0 and length 1, which is the zero
    // byte alone.
    const std::vector<CommandCase> cases = {
        {"RequestSignal", [](CEmacsysDevice& u) { return u.RequestSignal(); }, "KA",
         [](const CEmacsysDevice& u) { return u.IsSignalPending(); }},
        {"RequestStatus", [](CEmacsysDevice& u) { return u.RequestStatus(); }, "KB",
         [](const CEmacsysDevice& u) { return u.IsStatusPending(); }},
        {"ClearMessage(true)", [](CEmacsysDevice& u) { return u.ClearMessage(true); }, "KC1", nullptr},
        {"ClearMessage(false)", [](CEmacsysDevice& u) { return u.ClearMessage(false); }, "KC0", nullptr},
        {"PrepareSend", [](CEmacsysDevice& u) { return u.PrepareSend(); }, "KD",
         [](const CEmacsysDevice& u) { return u.GetSendPhase() == 2; }},
        {"RequestMessagePart", [](CEmacsysDevice& u) { return u.RequestMessagePart(); }, "KN0,40,",
         [](const CEmacsysDevice& u) { return u.GetReceivePhase() == 1; }},
        {"RequestSender", [](CEmacsysDevice& u) { return u.RequestSender(); }, "KP",
         [](const CEmacsysDevice& u) { return u.GetReceivePhase() == 4; }},
        {"SendMessage", [](CEmacsysDevice& u) { return u.SendMessage(); }, "KS",
         [](const CEmacsysDevice& u) { return u.GetSendPhase() == 9999; }},
        {"SendNumber", [](CEmacsysDevice& u) { return u.SendNumber("+491701234567"); }, "KT+491701234567\0"s,
         [](const CEmacsysDevice& u) { return u.GetSendPhase() == 4; }},
        {"SendNextPart", [](CEmacsysDevice& u) { return u.SendNextPart(); }, "KM0,1,\0"s,
         [](const CEmacsysDevice& u) { return u.GetSendPhase() == 6; }},
        {"SendStartReport", [](CEmacsysDevice& u) { return u.SendStartReport(); }, "S", nullptr},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.send(unit));
        EXPECT_EQ(LastCommand(), ExpectedPayload(c.bytes));
        if (c.effect) {
            EXPECT_TRUE(c.effect(unit));
        }
    }
}

TEST_F(OpenEmacsysUnit, ExchangeIoGoesThroughTheGateWithTheOutputsLowByteFirst) {
    // 0x8001 goes out as 0x01 and then 0x80. The second call must write nothing, since its reply
    // could not be told from the first one's.
    EXPECT_TRUE(unit.ExchangeIo(0x8001));
    EXPECT_EQ(LastCommand(), ExpectedPayload("BB\x01\x80"));
    EXPECT_TRUE(unit.IsIoPending());
    EXPECT_EQ(unit.GetLastRequestType(), CEmacsysDevice::kRequestIo);
    const std::size_t written = backend.Writes().size();
    EXPECT_FALSE(unit.ExchangeIo(0x0002)) << "refused while the first awaits its reply";
    EXPECT_EQ(backend.Writes().size(), written);
}

TEST_F(OpenEmacsysUnit, ANumberLongerThanOneReportHoldsIsRefused) {
    // The 64 bytes of payload hold the two letters, 61 digits and a closing zero byte. With 62
    // digits there would be no room for the zero.
    EXPECT_TRUE(unit.SendNumber(std::string(61, '7')));
    EXPECT_EQ(LastCommand(), ExpectedPayload("KT" + std::string(61, '7')));
    const std::size_t written = backend.Writes().size();
    for (const std::string& number : {std::string(62, '7'), std::string()}) {
        // Put back to 0 before each call, so that the -1 is this call's own doing.
        unit.SetSendPhase(0);
        EXPECT_FALSE(unit.SendNumber(number));
        EXPECT_EQ(unit.GetSendPhase(), -1);
    }
    EXPECT_EQ(backend.Writes().size(), written);
}

struct ClosedCase {
    const char* name;
    std::function<bool(CEmacsysDevice&)> send;
    // The phases expected after the refused call; 7 means that the call left the phase alone.
    int sendPhase;
    int receivePhase;
};

TEST(EmacsysClosed, AClosedUnitRefusesEveryCommandWithItsPhaseEffect) {
    const std::vector<ClosedCase> cases = {
        {"SendStartReport", [](CEmacsysDevice& u) { return u.SendStartReport(); }, 7, 7},
        {"ExchangeIo", [](CEmacsysDevice& u) { return u.ExchangeIo(0xFFFF); }, 7, 7},
        {"RequestSignal", [](CEmacsysDevice& u) { return u.RequestSignal(); }, 7, 7},
        {"RequestStatus", [](CEmacsysDevice& u) { return u.RequestStatus(); }, 7, 7},
        {"ClearMessage", [](CEmacsysDevice& u) { return u.ClearMessage(true); }, 7, 7},
        {"PrepareSend", [](CEmacsysDevice& u) { return u.PrepareSend(); }, 7, 7},
        {"RequestMessagePart", [](CEmacsysDevice& u) { return u.RequestMessagePart(); }, 7, -1},
        {"RequestSender", [](CEmacsysDevice& u) { return u.RequestSender(); }, 7, -1},
        {"SendNextPart", [](CEmacsysDevice& u) { return u.SendNextPart(); }, -1, 7},
        {"SendMessage", [](CEmacsysDevice& u) { return u.SendMessage(); }, -1, 7},
        {"SendNumber", [](CEmacsysDevice& u) { return u.SendNumber("123"); }, -1, 7},
        {"BeginMessage", [](CEmacsysDevice& u) { return u.BeginMessage("hi", "123"); }, -1, 7},
        {"StartReadMessage while receiving", [](CEmacsysDevice& u) { return u.StartReadMessage(); }, 7, 7},
    };
    FakeHidBackend backend;
    backend.AddDevice(MakeEmacsysUnit());
    CEmacsysDevice unit(backend);
    ASSERT_TRUE(unit.Open());
    unit.Close();
    const std::size_t written = backend.Writes().size();
    for (const ClosedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // 7 is not a phase that the commands in these tests set, so an untouched phase can be told
        // from one set to 0 or -1.
        unit.SetSendPhase(7);
        unit.SetReceivePhase(7);
        EXPECT_FALSE(c.send(unit));
        EXPECT_EQ(unit.GetSendPhase(), c.sendPhase);
        EXPECT_EQ(unit.GetReceivePhase(), c.receivePhase);
        EXPECT_FALSE(unit.IsIoPending() || unit.IsSignalPending() || unit.IsStatusPending());
    }
    // In the table StartReadMessage was refused because a receive seemed to be under way, which
    // leaves the phase alone. From phase 0 it gets as far as the closed unit, and the phase
    // becomes -1.
    unit.SetReceivePhase(0);
    EXPECT_FALSE(unit.StartReadMessage());
    EXPECT_EQ(unit.GetReceivePhase(), -1);
    EXPECT_EQ(backend.Writes().size(), written);
}

// ---- Replies

TEST_F(OpenEmacsysUnit, TheIoReplySetsInputsBitByBitAndAnalogInputsBigEndian) {
    ASSERT_TRUE(unit.ExchangeIo(0));
    // The positions count from 1, so byte 4 is the first after the three letters. Byte 4 holds
    // inputs 8 to 15 and byte 5 inputs 0 to 7: 0x01 in byte 4 is input 8, and 0x80 in byte 5 is
    // input 7. Analog input i starts at byte 8 + 2 * i with its high byte, so 0x01 0x02 gives 258
    // for input 0, and bytes 22 and 23 belong to input 7.
    Deliver(UnitReply("RBB", {{4, 0x01}, {5, 0x80}, {8, 0x01}, {9, 0x02}, {22, 0xFF}, {23, 0xFE}}));
    for (int i = 0; i < CEmacsysDevice::kDigitalInputCount; ++i)
        EXPECT_EQ(unit.GetDigitalInput(i), i == 7 || i == 8) << "input " << i;
    EXPECT_EQ(unit.GetAnalogInput(0), 258);
    EXPECT_EQ(unit.GetAnalogInput(7), 0xFFFE);
    for (int i = 1; i < 7; ++i) EXPECT_EQ(unit.GetAnalogInput(i), 0);
    EXPECT_FALSE(unit.IsIoPending());
    // An index outside the range reads as off or 0.
    EXPECT_FALSE(unit.GetDigitalInput(16));
    EXPECT_EQ(unit.GetAnalogInput(-1), 0);
}

struct ReplyCase {
    const char* name;
    // Brings the unit into the state the reply is meant for; null where the state does not matter.
    std::function<void(CEmacsysDevice&)> before;
    std::vector<std::uint8_t> reply;
    std::function<bool(const CEmacsysDevice&)> after;
};

TEST_F(OpenEmacsysUnit, RepliesSetValuesPhasesAndClearPendingFlags) {
    // Makes a step that sets both phases. The inner function copies the two numbers, because it is
    // called long after this one has returned.
    const auto phases = [](int send, int receive) {
        return [=](CEmacsysDevice& u) {
            u.SetSendPhase(send);
            u.SetReceivePhase(receive);
        };
    };
    // An answer moves the send phase from 2 to 3, from 4 or 6 to 5 and from 9999 to 1111; on the
    // receive side 4 becomes 1111 and 9999 becomes 0. An error sets -1, and only in the direction
    // its letter belongs to. The rows share one unit: the signal error expects the 123 that the
    // second row left behind.
    const std::vector<ReplyCase> cases = {
        {"signal", [](CEmacsysDevice& u) { u.RequestSignal(); }, UnitReply("RKA023"),
         [](const CEmacsysDevice& u) { return u.GetSignal() == 23 && !u.IsSignalPending(); }},
        {"signal reads three digits only", nullptr, UnitReply("RKA1234"),
         [](const CEmacsysDevice& u) { return u.GetSignal() == 123; }},
        {"status", [](CEmacsysDevice& u) { u.RequestStatus(); },
         UnitReply("RKB", {{4, '1'}, {10, '1'}, {11, ','}, {12, '1'}}),
         [](const CEmacsysDevice& u) {
             // Byte 4 tells whether the unit is registered, the number from byte 10 is its state,
             // and the digit after the comma tells whether a message waits.
             return u.IsRegistered() && u.GetUnitState() == 1 && u.IsMessageWaiting() && !u.IsStatusPending();
         }},
        {"status, not registered", nullptr, UnitReply("RKB", {{4, '0'}, {10, '0'}, {11, ','}, {12, '0'}}),
         [](const CEmacsysDevice& u) { return !u.IsRegistered() && u.GetUnitState() == 0 && !u.IsMessageWaiting(); }},
        {"sender", phases(0, 4), UnitReply("RKP+491701234567"),
         [](const CEmacsysDevice& u) { return u.GetSender() == "+491701234567" && u.GetReceivePhase() == 1111; }},
        {"message cleared", phases(0, 9999), UnitReply("RKC"),
         [](const CEmacsysDevice& u) { return u.GetReceivePhase() == 0 && !u.IsMessageWaiting(); }},
        {"prepared", phases(2, 0), UnitReply("RKD"), [](const CEmacsysDevice& u) { return u.GetSendPhase() == 3; }},
        {"prepared, no group", phases(2, 0), UnitReply("R\0D"s),
         [](const CEmacsysDevice& u) { return u.GetSendPhase() == 3; }},
        {"part sent", phases(6, 0), UnitReply("RKM"),
         [](const CEmacsysDevice& u) { return u.GetSendPhase() == 5 && u.GetSentPartCount() == 1; }},
        {"number taken", phases(4, 0), UnitReply("RKT"), [](const CEmacsysDevice& u) { return u.GetSendPhase() == 5; }},
        {"message sent", phases(9999, 0), UnitReply("RKS"),
         [](const CEmacsysDevice& u) { return u.GetSendPhase() == 1111; }},
        {"other GSM answer", phases(6, 4), UnitReply("RKZ"),
         [](const CEmacsysDevice& u) { return u.GetSendPhase() == 6 && u.GetReceivePhase() == 4; }},
        {"I/O error", [](CEmacsysDevice& u) { u.ExchangeIo(1); }, UnitReply("EBB"),
         [](const CEmacsysDevice& u) { return !u.IsIoPending(); }},
        {"signal error keeps the value", [](CEmacsysDevice& u) { u.RequestSignal(); }, UnitReply("EKA000"),
         [](const CEmacsysDevice& u) { return !u.IsSignalPending() && u.GetSignal() == 123; }},
        {"status error", [](CEmacsysDevice& u) { u.RequestStatus(); }, UnitReply("EKB"),
         [](const CEmacsysDevice& u) { return !u.IsStatusPending(); }},
        {"prepare error", phases(2, 4), UnitReply("EKD"),
         [](const CEmacsysDevice& u) { return u.GetSendPhase() == -1 && u.GetReceivePhase() == 4; }},
        {"part error", phases(6, 0), UnitReply("EKM"), [](const CEmacsysDevice& u) { return u.GetSendPhase() == -1; }},
        {"send error", phases(9999, 0), UnitReply("EKS"), [](const CEmacsysDevice& u) { return u.GetSendPhase() == -1; }},
        {"number error", phases(4, 0), UnitReply("EKT"), [](const CEmacsysDevice& u) { return u.GetSendPhase() == -1; }},
        {"clear error", phases(5, 9999), UnitReply("EKC"),
         [](const CEmacsysDevice& u) { return u.GetReceivePhase() == -1 && u.GetSendPhase() == 5; }},
        {"part request error", phases(0, 1), UnitReply("EKN"),
         [](const CEmacsysDevice& u) { return u.GetReceivePhase() == -1; }},
        {"sender error", phases(0, 4), UnitReply("EKP"), [](const CEmacsysDevice& u) { return u.GetReceivePhase() == -1; }},
        {"other error", phases(6, 4), UnitReply("EKZ"),
         [](const CEmacsysDevice& u) { return u.GetSendPhase() == 6 && u.GetReceivePhase() == 4; }},
        {"neither answer nor error", phases(6, 4), UnitReply("XKS"),
         [](const CEmacsysDevice& u) { return u.GetSendPhase() == 6 && u.GetReceivePhase() == 4; }},
    };
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The preparing step comes before the reply, so that a flag or phase is there for the
        // reply to change.
        if (c.before) c.before(unit);
        Deliver(c.reply);
        EXPECT_TRUE(c.after(unit));
    }
}

TEST_F(OpenEmacsysUnit, AnUnknownAnswerFillsTheOtherReplyRecord) {
    struct Case {
        std::string head;
        std::array<std::uint8_t, 4> letters;
    };
    // The heads cover an unknown group, a known group with an unknown letter, and a zero byte in
    // the group's place.
    const std::vector<Case> cases = {{"RXY", {'X', 'Y', 'a', 'b'}}, {"RBC", {'B', 'C', 'a', 'b'}},
                                     {"R\0X"s, {0, 'X', 'a', 'b'}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.head);
        // Bytes 2 to 5 become the four letters, and bytes 6 to 9 the value with its low byte
        // first, unlike the analog inputs. So 1, 2, 3, 4 gives 0x04030201.
        backend.ScriptRead(UnitReply(c.head, {{4, 'a'}, {5, 'b'}, {6, 0x01}, {7, 0x02}, {8, 0x03}, {9, 0x04}}));
        // The reader takes the reply in its own time, so the test waits until the letters show up.
        EXPECT_TRUE(WaitUntil([&] { return unit.GetOtherReply().letters == c.letters; }));
        EXPECT_EQ(unit.GetOtherReply().value, 0x04030201u);
    }
}

TEST_F(OpenEmacsysUnit, StatusNumbersAndTextsStopAtTheEndOfTheReport) {
    std::vector<std::uint8_t> status = UnitReply("RKB1");
    // 55 nines without a comma or zero byte: only the end of the report can stop the reading of
    // the number.
    for (std::size_t i = 9; i < 64; ++i) status[i] = '9';  // report bytes 10 to 64, no end
    Deliver(status);
    EXPECT_EQ(unit.GetUnitState(), 2147483647) << "a number longer than an int is held at its largest";
    EXPECT_TRUE(unit.IsRegistered());

    // Three letters and 61 digits fill all 64 bytes, so no zero byte ends the text.
    Deliver(UnitReply("RKP" + std::string(61, '5')));
    EXPECT_EQ(unit.GetSender(), std::string(61, '5'));
}

// ---- Receiving

TEST_F(OpenEmacsysUnit, AShortPartEndsTheMessage) {
    ASSERT_TRUE(unit.StartReadMessage());
    EXPECT_EQ(LastCommand(), ExpectedPayload("KN0,40,"));
    EXPECT_EQ(unit.GetReceivePhase(), 1);
    EXPECT_FALSE(unit.StartReadMessage()) << "a receive is under way";
    // The text follows the second comma. Its 5 characters are fewer than the 40 asked for, so
    // nothing more can follow: the phase goes to 3, and the part index stays at 0.
    Deliver(UnitReply("RKN1,1,HELLO"));
    EXPECT_EQ(unit.GetReceivedText(), "HELLO");
    EXPECT_EQ(unit.GetReceivePhase(), 3);
    EXPECT_EQ(unit.GetReceivedPartIndex(), 0);
}

TEST_F(OpenEmacsysUnit, FullPartsAreRequestedAtTheirOffsetsAndTheFourthEndsTheMessage) {
    ASSERT_TRUE(unit.StartReadMessage());
    std::string expected;
    const std::vector<std::string> offsets = {"0", "40", "80", "120"};
    for (int part = 0; part < 4; ++part) {
        SCOPED_TRACE(part);
        // The request for part 0 was already written by StartReadMessage.
        if (part > 0) {
            ASSERT_TRUE(unit.RequestMessagePart());
        }
        EXPECT_EQ(LastCommand(), ExpectedPayload("KN" + offsets[static_cast<std::size_t>(part)] + ",40,"));
        const std::string text(45, static_cast<char>('a' + part));  // a part longer than 40 is cut
        Deliver(UnitReply("RKN1," + std::to_string(part * 40) + "," + text));
        expected += text.substr(0, 40);
        EXPECT_EQ(unit.GetReceivedText(), expected);
        // Phase 2 means that a further part is to be requested, and 3 that the text is complete.
        // The fourth part is full too, but 4 times 40 reaches the 160 characters of a message, so
        // it ends there.
        EXPECT_EQ(unit.GetReceivePhase(), part < 3 ? 2 : 3);
        // The index runs 1, 2, 3 and then stays at 3, because the last part moves the phase and
        // not the index.
        EXPECT_EQ(unit.GetReceivedPartIndex(), std::min(part + 1, 3));
    }
    EXPECT_EQ(unit.GetReceivedText().size(), 160u);

    ASSERT_TRUE(unit.RequestSender());
    Deliver(UnitReply("RKP0123456"));
    EXPECT_EQ(unit.GetReceivePhase(), 1111);
    // The test sets 9999 itself, the phase in which the answer to the clearing is awaited. The
    // answer brings it to 0, and only from there can a new read start.
    unit.SetReceivePhase(9999);
    ASSERT_TRUE(unit.ClearMessage(true));
    Deliver(UnitReply("RKC"));
    EXPECT_EQ(unit.GetReceivePhase(), 0);

    ASSERT_TRUE(unit.StartReadMessage()) << "a new message starts empty at part 0";
    EXPECT_EQ(LastCommand(), ExpectedPayload("KN0,40,"));
    EXPECT_EQ(unit.GetReceivedText(), "");
}

// Looks at replies with an irregular head; a single comma does not count as a separator, so "1,"
// stays in the text. Two commas with nothing behind them give an empty part.
TEST_F(OpenEmacsysUnit, APartWithoutTwoCommasIsTheWholeDataCutToForty) {
    const struct {
        std::string data;
        std::string part;
    } cases[] = {
        {"NOCOMMAS", "NOCOMMAS"},
        {"1,ONE COMMA", "1,ONE COMMA"},
        {std::string(61, 'x'), std::string(40, 'x')},  // no zero byte before the report's end
        {"1,2,", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        // A short part leaves the phase at 3, and StartReadMessage is refused in any phase but 0.
        // Each start also empties the text, so the rows do not add up.
        unit.SetReceivePhase(0);
        ASSERT_TRUE(unit.StartReadMessage());
        Deliver(UnitReply("RKN" + c.data));
        EXPECT_EQ(unit.GetReceivedText(), c.part);
    }
}

// ---- Sending

class SendingUnit : public OpenEmacsysUnit {
protected:
    // The parts written for the text, each answered by the unit.
    std::vector<std::string> SendParts(const std::string& text) {
        // BeginMessage keeps the text and writes only the number; the text may follow once the
        // unit has taken the number and the phase is 5.
        EXPECT_TRUE(unit.BeginMessage(text, "0123"));
        EXPECT_EQ(LastCommand(), ExpectedPayload("KT0123\0"s));
        EXPECT_EQ(unit.GetSendPhase(), 4);
        Deliver(UnitReply("RKT"));
        EXPECT_EQ(unit.GetSendPhase(), 5);
        std::vector<std::string> parts;
        // Each answered part brings the phase back to 5, ready for the next. The body runs once
        // even for an empty text, and the limit of 10 ends the loop if the text does not shrink.
        do {
            EXPECT_TRUE(unit.SendNextPart());
            EXPECT_EQ(unit.GetSendPhase(), 6);
            parts.push_back(LastCommand());
            Deliver(UnitReply("RKM"));
            EXPECT_EQ(unit.GetSendPhase(), 5);
        } while (!unit.GetOutgoingText().empty() && parts.size() < 10);
        return parts;
    }
};

TEST_F(SendingUnit, AMessageGoesOutInPartsOfFiftyAndTheLastCountsItsZeroByte) {
    // 120 characters go out as 50, 50 and 20. The last part announces 21 because the closing zero
    // byte is counted with it, and the offsets 0, 50 and 100 count characters already sent.
    const std::string text = std::string(50, 'a') + std::string(50, 'b') + std::string(20, 'c');
    EXPECT_EQ(SendParts(text), (std::vector<std::string>{ExpectedPayload("KM0,50," + std::string(50, 'a')),
                                                         ExpectedPayload("KM50,50," + std::string(50, 'b')),
                                                         ExpectedPayload("KM100,21," + std::string(20, 'c'))}));
    EXPECT_EQ(unit.GetSentPartCount(), 3);
    ASSERT_TRUE(unit.SendMessage());
    EXPECT_EQ(LastCommand(), ExpectedPayload("KS"));
    Deliver(UnitReply("RKS"));
    EXPECT_EQ(unit.GetSendPhase(), 1111);
}

TEST_F(SendingUnit, ExactlyFiftyCharactersAreFollowedByAPartHoldingOnlyTheZeroByte) {
    // The single part is full, so its length of 50 leaves no place for the zero byte. The text is
    // used up at this point and the loop in SendParts ends, but the message is not yet closed.
    EXPECT_EQ(SendParts(std::string(50, 'z')), (std::vector<std::string>{ExpectedPayload("KM0,50," + std::string(50, 'z'))}));
    ASSERT_TRUE(unit.SendNextPart());
    EXPECT_EQ(LastCommand(), ExpectedPayload("KM50,1,"));
    const auto last = backend.Writes().back();
    // Index 0 is the report number and indexes 1 to 7 hold "KM50,1,", so the data starts at 8.
    EXPECT_EQ(last[8], 0) << "the counted zero byte";
}

TEST_F(SendingUnit, MoreThan160CharactersAreCutTo160) {
    std::string text;
    // The digits repeat every 10 characters. After the cut to 160, three parts take 150, and the
    // fourth carries 10 characters and the zero byte, so its length is 11.
    for (int i = 0; i < 200; ++i) text.push_back(static_cast<char>('0' + i % 10));
    const std::vector<std::string> parts = SendParts(text);
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ(parts[3], ExpectedPayload("KM150,11," + text.substr(150, 10)));
}

// ---- The request gate

TEST(EmacsysGate, AClosedUnitGrantsNothingAndCountsNothing) {
    FakeHidBackend backend;
    CEmacsysDevice unit(backend);
    // The types are 1 for I/O, 2 for status, 3 for signal, 4 for sending and 5 for receiving.
    for (int type = 1; type <= 5; ++type) EXPECT_FALSE(unit.AcquireRequest(type));
    EXPECT_EQ(unit.GetRefusalCount(), 0);
    EXPECT_EQ(unit.GetLastRequestType(), 0);
}

TEST_F(OpenEmacsysUnit, TheGateGrantsOnlyAnIdleUnitAndTheModemTypesOnlyWhenRegistered) {
    // Two grants in a row succeed: being granted does not make the unit busy, only a command or a
    // phase does.
    EXPECT_TRUE(unit.AcquireRequest(1));
    EXPECT_TRUE(unit.AcquireRequest(2));
    for (int type = 3; type <= 5; ++type) EXPECT_FALSE(unit.AcquireRequest(type)) << "type " << type;
    // Byte 4 of the status reply registers the unit, which the types 3 to 5 depend on.
    Deliver(UnitReply("RKB", {{4, '1'}, {10, '0'}}));
    for (int type = 3; type <= 5; ++type) EXPECT_TRUE(unit.AcquireRequest(type)) << "type " << type;

    // Any phase other than 0 counts as busy, even the -1 of a failed send, as does each of the
    // three pending flags.
    const std::vector<std::function<void()>> busy = {
        [&] { unit.SetSendPhase(1); }, [&] { unit.SetReceivePhase(9999); }, [&] { unit.SetSendPhase(-1); },
        [&] { unit.RequestSignal(); }, [&] { unit.RequestStatus(); },      [&] { unit.ExchangeIo(0); },
    };
    for (std::size_t i = 0; i < busy.size(); ++i) {
        SCOPED_TRACE(i);
        busy[i]();
        EXPECT_FALSE(unit.AcquireRequest(1));
        EXPECT_FALSE(unit.AcquireRequest(2));
        // Undoes whichever of the six states was set: the phases by hand, the flags by the reply
        // that each one waits for.
        unit.SetSendPhase(0);
        unit.SetReceivePhase(0);
        Deliver(UnitReply("RKA010"));
        Deliver(UnitReply("RKB", {{4, '1'}, {10, '0'}}));
        Deliver(UnitReply("RBB"));
        EXPECT_TRUE(unit.AcquireRequest(2));
    }
}

struct TimeoutCase {
    const char* name;
    int type;
    std::function<void(CEmacsysDevice&)> start;
    // How many refused calls the wait survives; the next one ends it.
    int refusalsKept;
    std::function<bool(const CEmacsysDevice&)> stillWaiting;
    std::string logged;
};

TEST_F(OpenEmacsysUnit, RefusedCallsOfTheLastTypeEndAMissingReply) {
    const std::vector<TimeoutCase> cases = {
        {"I/O", 1, [](CEmacsysDevice& u) { u.ExchangeIo(0); }, 10,
         [](const CEmacsysDevice& u) { return u.IsIoPending(); }, "IO Timeout\r\n"},
        {"status", 2, [](CEmacsysDevice& u) { u.RequestStatus(); }, 5,
         [](const CEmacsysDevice& u) { return u.IsStatusPending(); }, "Status Timeout\r\n"},
        {"signal", 3, [](CEmacsysDevice& u) { u.RequestSignal(); }, 10,
         [](const CEmacsysDevice& u) { return u.IsSignalPending(); }, "Signal Timeout\r\n"},
        {"send", 4, [](CEmacsysDevice& u) { u.SetSendPhase(6); }, 100,
         [](const CEmacsysDevice& u) { return u.GetSendPhase() == 6; }, "Phase = 6\r\nSend Timeout\r\n"},
        {"receive", 5, [](CEmacsysDevice& u) { u.SetReceivePhase(2); }, 100,
         [](const CEmacsysDevice& u) { return u.GetReceivePhase() == 2; }, "Receive Timeout\r\n"},
    };
    unit.SetLogEnabled(true);
    // Registers the unit, as the rows for signal, send and receive would otherwise be refused for
    // a different reason.
    Deliver(UnitReply("RKB", {{4, '1'}, {10, '0'}}));
    for (const TimeoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The calls counted are those of the type granted last. ExchangeIo passes the gate itself
        // and so becomes that type; the other rows have to acquire theirs first.
        if (c.type != 1) {
            ASSERT_TRUE(unit.AcquireRequest(c.type));
        }
        c.start(unit);
        // Picks the next type, and type 1 after type 5. The count checked below would be one too
        // high if this call were counted.
        EXPECT_FALSE(unit.AcquireRequest(c.type % 5 + 1)) << "another type is refused without counting";
        for (int i = 1; i <= c.refusalsKept; ++i) ASSERT_FALSE(unit.AcquireRequest(c.type));
        EXPECT_EQ(unit.GetRefusalCount(), c.refusalsKept);
        EXPECT_TRUE(c.stillWaiting(unit));
        const std::string logBefore = unit.GetLog();
        // One call past the limit, for example the 11th for I/O. It ends the wait and writes the
        // log but is itself still refused.
        EXPECT_FALSE(unit.AcquireRequest(c.type));
        EXPECT_FALSE(c.stillWaiting(unit));
        EXPECT_EQ(unit.GetLog(), logBefore + c.logged);
        // A time-out leaves the phase at -2 or -1, which still counts as busy. The caller has to
        // set it to 0 before the gate opens again.
        unit.SetSendPhase(0);
        unit.SetReceivePhase(0);
        EXPECT_TRUE(unit.AcquireRequest(c.type)) << "the next call is granted";
        EXPECT_EQ(unit.GetRefusalCount(), 0);
    }
    EXPECT_EQ(unit.GetSendPhase(), 0);
}

TEST_F(OpenEmacsysUnit, ASendTimeOutSetsMinusTwoAndAReceiveTimeOutMinusOne) {
    ASSERT_TRUE(unit.AcquireRequest(1));
    unit.SetSendPhase(9999);
    unit.SetReceivePhase(4);
    // Type 1 was granted last, so its refusals count although no I/O reply is pending. A busy
    // phase is given 100 of them, and the 101st ends both directions at once.
    for (int i = 0; i < 101; ++i) unit.AcquireRequest(1);
    EXPECT_EQ(unit.GetSendPhase(), -2);
    EXPECT_EQ(unit.GetReceivePhase(), -1);
    EXPECT_EQ(unit.GetLog(), "") << "the log is off";
}

TEST_F(OpenEmacsysUnit, WithTheLogOnEachGrantIsLoggedAfterFreeingTheLast) {
    Deliver(UnitReply("RKB", {{4, '1'}, {10, '0'}}));
    // Granted with the log off, so it leaves no text, but the first logged grant still has this
    // one to free. That is why the expected log starts with "Free".
    EXPECT_TRUE(unit.AcquireRequest(1)) << "log off";
    unit.SetLogEnabled(true);
    for (int type = 1; type <= 5; ++type) ASSERT_TRUE(unit.AcquireRequest(type));
    EXPECT_EQ(unit.GetLog(),
              "Free\r\nIO\r\nFree\r\nGSM Status\r\nFree\r\nGSM Signal\r\nFree\r\nSending\r\nFree\r\nReceiving\r\n");
}

// ---- Failure and closing

TEST_F(OpenEmacsysUnit, AFailedReadIsClosedByTheNextExchange) {
    backend.ScriptReadFailure();
    // The reader only notes the failure; the unit stays open until the caller's next exchange.
    ASSERT_TRUE(WaitUntil([&] { return unit.HasReadFailed(); }));
    EXPECT_TRUE(unit.IsOpen());
    const std::size_t written = backend.Writes().size();
    // The exchange closes both handles and clears the failure mark before anything is written, so
    // the number of writes does not change.
    EXPECT_FALSE(unit.ExchangeIo(1));
    EXPECT_FALSE(unit.IsOpen());
    EXPECT_FALSE(unit.HasReadFailed());
    EXPECT_EQ(backend.OpenHandleCount(), 0);
    EXPECT_EQ(backend.Writes().size(), written);
}

TEST_F(OpenEmacsysUnit, CloseResetsTheRequestStateAndKeepsTextsInputsLogAndLastType) {
    // Gives each value checked below something other than its starting value, so that what Close
    // resets can be told from what it keeps.
    unit.SetLogEnabled(true);
    ASSERT_TRUE(unit.AcquireRequest(1));
    Deliver(UnitReply("RBB", {{4, 0x02}, {9, 0x07}}));
    Deliver(UnitReply("RKA031"));
    Deliver(UnitReply("RKB", {{4, '1'}, {10, '1'}, {11, ','}, {12, '1'}}));
    ASSERT_TRUE(unit.StartReadMessage());
    Deliver(UnitReply("RKN1,1," + std::string(40, 'm')));
    Deliver(UnitReply("RKP555"));
    backend.ScriptRead(UnitReply("RQQ", {{6, 9}}));
    ASSERT_TRUE(WaitUntil([&] { return unit.GetOtherReply().letters[0] == 'Q'; }));
    // 70 characters less one part of 50 leave 20 in the outgoing text.
    ASSERT_TRUE(unit.BeginMessage(std::string(70, 'o'), "1"));
    ASSERT_TRUE(unit.SendNextPart());
    Deliver(UnitReply("RKM"));
    unit.RequestSignal();
    unit.RequestStatus();
    // Type 1 was granted last and the unit is busy, so this refusal is counted.
    EXPECT_FALSE(unit.AcquireRequest(1));
    ASSERT_EQ(unit.GetRefusalCount(), 1);
    ASSERT_EQ(unit.GetSentPartCount(), 1);
    // The unit's first grant has no earlier one to free, so the log holds no "Free".
    ASSERT_EQ(unit.GetLog(), "IO\r\n");

    unit.Close();
    EXPECT_FALSE(unit.IsOpen());
    // The signal goes back to 99 and not to 0.
    EXPECT_EQ(unit.GetSignal(), 99);
    EXPECT_FALSE(unit.IsRegistered());
    EXPECT_EQ(unit.GetUnitState(), 0);
    EXPECT_FALSE(unit.IsMessageWaiting());
    EXPECT_EQ(unit.GetReceivedPartIndex(), 0);
    EXPECT_EQ(unit.GetSentPartCount(), 0);
    EXPECT_EQ(unit.GetSendPhase(), 0);
    EXPECT_EQ(unit.GetReceivePhase(), 0);
    EXPECT_FALSE(unit.IsIoPending() || unit.IsSignalPending() || unit.IsStatusPending());
    EXPECT_EQ(unit.GetRefusalCount(), 0);
    EXPECT_EQ(unit.GetOtherReply().letters, (std::array<std::uint8_t, 4>{}));
    EXPECT_EQ(unit.GetOtherReply().value, 0u);

    // From here on come the values that outlast a Close, so that a caller can still read the last
    // message and inputs.
    EXPECT_EQ(unit.GetReceivedText(), std::string(40, 'm'));
    EXPECT_EQ(unit.GetSender(), "555");
    EXPECT_EQ(unit.GetOutgoingText(), std::string(20, 'o'));
    EXPECT_TRUE(unit.GetDigitalInput(9));
    EXPECT_EQ(unit.GetAnalogInput(0), 7);
    EXPECT_EQ(unit.GetLog(), "IO\r\n");
    EXPECT_EQ(unit.GetLastRequestType(), 1);
    EXPECT_EQ(backend.OpenHandleCount(), 0);

    ASSERT_TRUE(unit.Open()) << "opens again with a reader of its own";
    // The start report goes out at each opening, not just at the unit's first.
    EXPECT_EQ(LastCommand(), ExpectedPayload("S"));
    Deliver(UnitReply("RKA012"));
    EXPECT_EQ(unit.GetSignal(), 12);
}

TEST_F(OpenEmacsysUnit, CloseWithTheReaderWaitingInAReadReturnsWithinTheBound) {
    backend.ScriptRead(UnitReply("RKA001"));
    // Shows that the reader is running before the pause lets it enter its next read, which has no
    // reply to end it.
    ASSERT_TRUE(WaitUntil([&] { return unit.GetSignal() == 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the reader is in its next read
    const auto start = std::chrono::steady_clock::now();
    unit.Close();
    // Close has to end a read that would otherwise go on waiting; the 200 milliseconds are the
    // most the caller may be held up.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
    EXPECT_FALSE(unit.IsOpen());
}

}  // namespace
