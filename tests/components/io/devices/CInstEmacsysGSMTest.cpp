/*
 * Plays the part of a GSM unit and checks how the text-message component sends, receives and
 * polls. A trigger on input 0 looks up the unit by number and advances the component by one step.
 * The component writes commands, the test hands the unit a reply with Deliver, and the next step
 * acts on it, so the alternation of Step and Deliver is the protocol itself. The send and receive
 * phases live in the unit, which lets tests read them or set them directly. Commands are read back
 * from the backend's recorded writes.
 */
#include "components/io/devices/CInstEmacsysGSM.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "components/io/devices/EmacsysDeviceList.h"
#include "support/FakeEmacsysUnit.h"
#include "support/WiredComponent.h"

using namespace qm::test;

namespace {

enum Input { kDeviceNumberIn = 0, kTextIn = 1, kNumberIn = 2, kQueueIn = 3, kRemoveOldestIn = 4, kRemoveAllIn = 5 };
enum Output { kStateOut = 0, kSignalOut = 1, kSendStatusOut = 2, kWaitingOut = 3, kSendersOut = 4, kTextsOut = 5 };

// In this status reply the second-last figure is 1 while the unit is still sending, and the last
// is 1 when a received message waits. Both are 0 here.
const std::vector<std::uint8_t> kRegisteredIdle = UnitReply("RKB1     0 0");

// Accepts null, which outputs without a string list return, and gives an empty vector for it.
std::vector<std::string> Texts(const std::vector<CString>* list) {
    std::vector<std::string> texts;
    if (list)
        for (const CString& text : *list) texts.emplace_back(text.View());
    return texts;
}

// An open unit, listed as unit 1, and a text-message component whose input 0 names it.
class EmacsysGsm : public OpenEmacsysUnit {
protected:
    void SetUp() override {
        OpenEmacsysUnit::SetUp();
        // The list is shared beyond this fixture and holds a pointer to the unit, so TearDown has
        // to take it out again before the unit is destroyed.
        EmacsysDeviceList::Add(&unit);
        // Units are numbered from 1 in the order of the list; 0 names none.
        rig.ints[kDeviceNumberIn] = 1;
    }
    void TearDown() override { EmacsysDeviceList::Remove(&unit); }

    CInstEmacsysGSM& Gsm() { return *rig.component; }
    int Out(WORD output) { return Gsm().R2L_GetInt(Gsm().NextTriggerId(), output); }
    // Waits and polling intervals are counted in these steps, not in time, so the tests need no
    // clock.
    void Step(int times = 1) {
        for (int i = 0; i < times; ++i) rig.Trigger(kDeviceNumberIn);
    }
    void Register() {
        Deliver(kRegisteredIdle);
        ASSERT_TRUE(unit.IsRegistered());
    }
    // Queues only once a step has found the unit.
    void QueueMessage(const std::string& text, const std::string& number) {
        rig.strings[kTextIn] = CString(text.c_str());
        rig.strings[kNumberIn] = CString(number.c_str());
        rig.Trigger(kQueueIn);
    }
    std::vector<std::string> CommandsSince(std::size_t first) const {
        std::vector<std::string> commands;
        const auto writes = backend.Writes();
        for (std::size_t i = first; i < writes.size(); ++i) {
            std::string payload = CommandPayload(writes[i]);
            // Cuts the zero bytes at the end of the payload. If it holds nothing else,
            // find_last_not_of returns npos, and npos + 1 wraps to 0, giving an empty string. A
            // zero byte that belongs to the message text is cut as well.
            commands.push_back(payload.substr(0, payload.find_last_not_of('\0') + 1));
        }
        return commands;
    }
    // Steps the prepared send through its wait: the number goes out on the step after.
    void StepThroughSendWait() {
        // Runs kSendWaitSteps + 1 steps, all of which must leave the phase at prepared. A failed
        // assertion here leaves only this helper; the calling test carries on.
        for (int i = 0; i <= CInstEmacsysGSM::kSendWaitSteps; ++i) {
            Step();
            ASSERT_EQ(unit.GetSendPhase(), CEmacsysDevice::kSendPrepared) << "wait step " << i;
        }
    }

    WiredComponent<CInstEmacsysGSM> rig{CInstEmacsysGSM::kTypeId};
};

}  // namespace

TEST_F(EmacsysGsm, TheStateShowsOpenAndModemPresentOnlyForAListedUnit) {
    rig.ints[kDeviceNumberIn] = 2;  // one unit listed
    Step();
    EXPECT_EQ(Out(kStateOut), 0);
    EXPECT_EQ(rig.SendsOn(kSignalOut), 0) << "the machines do not run without a unit";
    rig.ints[kDeviceNumberIn] = 0;
    Step();
    EXPECT_EQ(Out(kStateOut), 0);
    // The state was 0 before and stayed 0 for both unknown numbers, so there was no change to
    // push.
    EXPECT_EQ(rig.SendsOn(kStateOut), 0);

    rig.ints[kDeviceNumberIn] = 1;
    Step();
    EXPECT_EQ(Out(kStateOut), 1);
    EXPECT_EQ(Out(kSignalOut), -1) << "a signal of 99 reads -1";
    EXPECT_EQ(rig.SendsOn(kSignalOut), 1);
    Register();
    Deliver(UnitReply("RKA 17"));
    Step();
    EXPECT_EQ(Out(kStateOut), 2);
    EXPECT_EQ(Out(kSignalOut), 17);
    // Two pushes for two changes: 0 to 1 when the unit is found, 1 to 2 once it is registered.
    EXPECT_EQ(rig.SendsOn(kStateOut), 2);
}

TEST_F(EmacsysGsm, AMessageIsQueuedOnlyWithTextAndAFittingNumber) {
    QueueMessage("early", "+4912345");
    EXPECT_EQ(Out(kWaitingOut), 0) << "no unit found yet";
    Step();
    QueueMessage("", "+4912345");
    QueueMessage("hello", "");
    QueueMessage("hello", std::string(CEmacsysDevice::kNumberLimit + 1, '1'));
    EXPECT_EQ(Out(kWaitingOut), 0);
    EXPECT_EQ(rig.SendsOn(kWaitingOut), 0);
    QueueMessage("hello", "+4912345");
    // The limit itself still fits; one digit more was refused above.
    QueueMessage("again", std::string(CEmacsysDevice::kNumberLimit, '2'));
    EXPECT_EQ(Out(kWaitingOut), 2);
    EXPECT_EQ(rig.SendsOn(kWaitingOut), 2);

    // Without a unit nothing is queued.
    rig.ints[kDeviceNumberIn] = 5;
    Step();
    QueueMessage("more", "+4912345");
    // Losing the unit blocks new messages but keeps the two already waiting.
    EXPECT_EQ(Out(kWaitingOut), 2);
}

TEST_F(EmacsysGsm, QueuedMessagesAreSentOneAfterTheOtherThroughEveryPhase) {
    Register();
    Step();
    QueueMessage("hello", "+4912345");
    QueueMessage("second", "+4967890");
    ASSERT_EQ(Out(kWaitingOut), 2);

    Step();
    EXPECT_EQ(unit.GetSendPhase(), CEmacsysDevice::kSendStarted);
    EXPECT_EQ(Out(kSendStatusOut), CInstEmacsysGSM::kSending);
    EXPECT_EQ(rig.SendsOn(kSendStatusOut), 1);
    // Taken after the send has started, so the commands counted from here belong to the send's own
    // exchange.
    const std::size_t first = backend.Writes().size();
    Step();
    EXPECT_EQ(CommandsSince(first), (std::vector<std::string>{"KD"}));
    Deliver(UnitReply("RKD"));
    StepThroughSendWait();
    EXPECT_EQ(CommandsSince(first).size(), 1u) << "nothing goes out during the wait";
    EXPECT_EQ(Out(kWaitingOut), 2);
    Step();
    EXPECT_EQ(CommandsSince(first).back(), std::string("KT+4912345"));
    EXPECT_EQ(Out(kWaitingOut), 2) << "one queued and one being sent";
    Deliver(UnitReply("RKT"));
    Step();
    // Offset 0 and length 6: five letters and the closing zero byte, which CommandsSince has cut
    // from the text.
    EXPECT_EQ(CommandsSince(first).back(), std::string("KM0,6,hello"));
    Deliver(UnitReply("RKM"));
    Step();
    EXPECT_EQ(CommandsSince(first).back(), "KS");
    Deliver(UnitReply("RKS"));
    Step();
    EXPECT_EQ(unit.GetSendPhase(), CEmacsysDevice::kSendAwaitingUnit);
    EXPECT_EQ(CommandsSince(first).back(), "KB");
    // A status request without a reply must not be repeated, so the count of writes is held
    // against the next step.
    const std::size_t statusAsked = backend.Writes().size();
    Step();
    EXPECT_EQ(backend.Writes().size(), statusAsked) << "nothing while the status is pending";
    Deliver(UnitReply("RKB1     1 0"));  // still sending
    Step();
    EXPECT_EQ(CommandsSince(statusAsked), (std::vector<std::string>{"KB"}));
    EXPECT_EQ(Out(kSendStatusOut), CInstEmacsysGSM::kSending);
    // The message being sent counts as waiting until the unit reports it is done, so the output
    // goes from 2 to 1, with one push, only at the end.
    const int waitingFires = rig.SendsOn(kWaitingOut);
    Deliver(kRegisteredIdle);
    Step();
    EXPECT_EQ(unit.GetSendPhase(), CEmacsysDevice::kSendIdle);
    EXPECT_EQ(Out(kSendStatusOut), 0) << "the unit's state after the send";
    EXPECT_EQ(rig.SendsOn(kWaitingOut), waitingFires + 1);
    EXPECT_EQ(Out(kWaitingOut), 1);
    // The second number must not appear in any command so far, or the two sends would have
    // overlapped.
    for (const std::string& command : CommandsSince(first)) EXPECT_EQ(command.find("+4967890"), std::string::npos);

    // The second starts only now.
    Step();
    EXPECT_EQ(unit.GetSendPhase(), CEmacsysDevice::kSendStarted);
    EXPECT_EQ(Out(kSendStatusOut), CInstEmacsysGSM::kSending);
}

TEST_F(EmacsysGsm, AFullLastPartIsFollowedByThePartWithTheZeroByte) {
    Register();
    Step();
    // The text fills a part exactly and leaves no room for the closing zero byte. A second part
    // therefore follows at offset 50 with length 1, and the zero byte is all it holds.
    const std::string text(CEmacsysDevice::kSentPartLength, 'x');
    QueueMessage(text, "+4912345");
    // The first step starts the send, the second writes the KD command that the reply below
    // answers.
    Step(2);
    Deliver(UnitReply("RKD"));
    StepThroughSendWait();
    Step();
    Deliver(UnitReply("RKT"));
    const std::size_t first = backend.Writes().size();
    Step();
    Deliver(UnitReply("RKM"));
    Step();
    Deliver(UnitReply("RKM"));
    Step();
    const std::vector<std::string> commands = CommandsSince(first);
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0], "KM0,50," + text);
    EXPECT_EQ(commands[1], "KM50,1,");
    EXPECT_EQ(commands[2], "KS");
}

TEST_F(EmacsysGsm, ATimeOutAndAnErrorEndTheSendWithTheirStatus) {
    struct Case {
        int phase;
        int status;
    };
    for (const Case& c : {Case{CEmacsysDevice::kSendTimedOut, CInstEmacsysGSM::kSendTimedOut},
                          Case{CEmacsysDevice::kSendError, CInstEmacsysGSM::kSendFailed}}) {
        // Sets the phase by hand, with no message queued: one step must turn it into a status, put
        // the phase back to idle and push the waiting count.
        unit.SetSendPhase(c.phase);
        const int waitingFires = rig.SendsOn(kWaitingOut);
        Step();
        EXPECT_EQ(Out(kSendStatusOut), c.status) << c.phase;
        EXPECT_EQ(unit.GetSendPhase(), CEmacsysDevice::kSendIdle) << c.phase;
        EXPECT_EQ(rig.SendsOn(kWaitingOut), waitingFires + 1) << c.phase;
    }
    // An error reply to the number reaches the send as phase -1.
    Register();
    Step();
    QueueMessage("hello", "+4912345");
    Step(2);
    Deliver(UnitReply("RKD"));
    StepThroughSendWait();
    Step();
    Deliver(UnitReply("EKT"));
    Step();
    EXPECT_EQ(Out(kSendStatusOut), CInstEmacsysGSM::kSendFailed);
    // The failed message is gone and is not queued for another try.
    EXPECT_EQ(Out(kWaitingOut), 0);
}

TEST_F(EmacsysGsm, AReceivedMessageIsAddedAndDeletedFromTheUnit) {
    Deliver(UnitReply("RKB1     0 1"));  // a message waits
    const std::size_t first = backend.Writes().size();
    Step();
    // A part of the full 40 characters means that more may follow, so the component asks again
    // from offset 40. The 5 characters of the next part end the text, and the sender's number is
    // asked for.
    const std::string part(CEmacsysDevice::kReceivedPartLength, 'a');
    EXPECT_EQ(CommandsSince(first), (std::vector<std::string>{"KN0,40,"}));
    Deliver(UnitReply("RKN0,40," + part));
    EXPECT_EQ(unit.GetReceivePhase(), CEmacsysDevice::kReceiveMoreParts);
    Step();
    EXPECT_EQ(CommandsSince(first).back(), "KN40,40,");
    Deliver(UnitReply("RKN40,5,world"));
    Step();
    EXPECT_EQ(CommandsSince(first).back(), "KP");
    Deliver(UnitReply("RKP+4912345"));
    Step();
    EXPECT_EQ(Texts(Gsm().R2L_GetStringArray(0, kSendersOut)), (std::vector<std::string>{"+4912345"}));
    EXPECT_EQ(Texts(Gsm().R2L_GetStringArray(0, kTextsOut)), (std::vector<std::string>{part + "world"}));
    EXPECT_EQ(rig.SendsOn(kSendersOut), 1);
    EXPECT_EQ(rig.SendsOn(kTextsOut), 1);
    // The entry is added before the delete command KC1 is answered; the phase stays at clearing
    // until the RKC reply arrives.
    EXPECT_EQ(unit.GetReceivePhase(), CEmacsysDevice::kReceiveClearing);
    EXPECT_EQ(CommandsSince(first).back(), "KC1");
    Deliver(UnitReply("RKC"));
    EXPECT_EQ(unit.GetReceivePhase(), CEmacsysDevice::kReceiveIdle);
    EXPECT_FALSE(unit.IsMessageWaiting());
    // An output that is not a list returns null, not an empty list.
    EXPECT_EQ(Gsm().R2L_GetStringArray(0, kStateOut), nullptr);
}

TEST_F(EmacsysGsm, AFailedReceiveAddsErrorEntriesAndTheRemoveTriggersTakeThem) {
    Deliver(UnitReply("RKB1     0 1"));
    Step();
    Deliver(UnitReply("RKN0,3,abc"));
    Step();
    // The text has arrived and the request for the sender fails. The entry keeps the text after
    // the error mark, while the sender has the mark alone, so both lists grow together.
    Deliver(UnitReply("EKP"));
    Step();
    EXPECT_EQ(Texts(Gsm().R2L_GetStringArray(0, kSendersOut)), (std::vector<std::string>{"ERROR:"}));
    EXPECT_EQ(Texts(Gsm().R2L_GetStringArray(0, kTextsOut)), (std::vector<std::string>{"ERROR:abc"}));
    EXPECT_EQ(unit.GetReceivePhase(), CEmacsysDevice::kReceiveIdle);
    // Produces a second entry without another exchange, so that removing the oldest can be told
    // from removing all.
    unit.SetReceivePhase(CEmacsysDevice::kReceiveError);
    Step();
    ASSERT_EQ(Texts(Gsm().R2L_GetStringArray(0, kTextsOut)).size(), 2u);

    rig.Trigger(kRemoveOldestIn);
    EXPECT_EQ(Texts(Gsm().R2L_GetStringArray(0, kTextsOut)).size(), 1u);
    rig.Trigger(kRemoveAllIn);
    EXPECT_TRUE(Texts(Gsm().R2L_GetStringArray(0, kSendersOut)).empty());
    const int fires = rig.SendsOn(kTextsOut);
    rig.Trigger(kRemoveAllIn);
    rig.Trigger(kRemoveOldestIn);
    EXPECT_EQ(rig.SendsOn(kTextsOut), fires) << "nothing to remove fires nothing";
}

TEST_F(EmacsysGsm, StatusIsAskedEveryTwentyStepsAndSignalEveryTwoHundred) {
    Register();
    std::vector<int> statusSteps, signalSteps;
    // Ends at step 401, just far enough to see the second signal request.
    for (int step = 1; step <= 2 * CInstEmacsysGSM::kSignalSteps + 1; ++step) {
        const std::size_t before = backend.Writes().size();
        Step();
        for (const std::string& command : CommandsSince(before)) {
            if (command == "KB") {
                statusSteps.push_back(step);
                // Requests are answered in the same turn, so no step begins with a reply
                // outstanding.
                Deliver(kRegisteredIdle);
            } else if (command == "KA") {
                signalSteps.push_back(step);
                Deliver(UnitReply("RKA 20"));
            }
        }
    }
    EXPECT_EQ(signalSteps, (std::vector<int>{201, 401}));
    ASSERT_GE(statusSteps.size(), 3u);
    // Twenty steps pass first, so the request goes out on step 21, then 41 and 61. The signal
    // follows the same pattern with 200 steps: 201 and 401.
    EXPECT_EQ(statusSteps[0], 21);
    EXPECT_EQ(statusSteps[1], 41);
    EXPECT_EQ(statusSteps[2], 61);
    EXPECT_EQ(Out(kSignalOut), 20);
}

TEST_F(EmacsysGsm, TheStringOfAnyOutputIsTheUnitsLog) {
    unit.SetLogEnabled(true);
    Register();
    Step();
    QueueMessage("hello", "+4912345");
    Step();
    const std::string log = unit.GetLog();
    EXPECT_NE(log.find("Sending\r\n"), std::string::npos) << log;
    // The first and last outputs stand for the range; both return the same log whatever the output
    // itself carries.
    for (WORD output : {kStateOut, kTextsOut}) EXPECT_EQ(std::string(Gsm().R2L_GetString(0, output).View()), log);
    // With no unit selected there is no log to show, so the string is empty after the next step.
    rig.ints[kDeviceNumberIn] = 0;
    Step();
    EXPECT_TRUE(Gsm().R2L_GetString(0, kStateOut).IsEmpty());
    // Linking something to the unit number counts as a trigger, but linking the queue input must
    // not, or wiring it up could queue a message.
    EXPECT_TRUE(Gsm().TriggersOnLinkChange(kDeviceNumberIn));
    EXPECT_FALSE(Gsm().TriggersOnLinkChange(kQueueIn));
}
