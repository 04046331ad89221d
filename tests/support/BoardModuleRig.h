#pragma once
// An I/O board (CInstBrixel on the scripted HID back end, answering every write) in an engine's
// root module, and board modules plugged into it as the user plugs them: input 0 linked from one
// of the board's claw outputs, the other inputs fed by a scripted source whose values the test
// sets, every output recorded by a scripted sink. What the modules send is read back from the
// device's writes.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "components/io/devices/BoardList.h"
#include "components/io/devices/CInstBrixel.h"
#include "components/io/devices/brix/CInstBrixBase.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CLink.h"
#include "core/CSynth.h"
#include "modules/CInstCustom.h"
#include "support/FakeHidBackend.h"
#include "support/ScriptedComponent.h"

namespace qm::test {

class BoardModuleRig : public ::testing::Test {
protected:
    struct Plugged {
        CInstBrixBase* module = nullptr;
        ScriptedComponent* source = nullptr;
        ScriptedComponent* sink = nullptr;
        CLink* address = nullptr;
        std::map<WORD, std::int32_t> ints;
        std::map<WORD, bool> bools;
        std::map<WORD, float> floats;
        std::map<WORD, CString> strings;

        int SendsOn(WORD output) const {
            int count = 0;
            for (const auto& push : sink->triggers) count += push.index == output;
            return count;
        }
        void Push(WORD input) { module->L2R_TriggerId(module->NextTriggerId(), input); }
        bool Flag(WORD output) { return module->R2L_GetBoolean(module->NextTriggerId(), output); }
        std::int32_t Int(WORD output) { return module->R2L_GetInt(module->NextTriggerId(), output); }
        float Float(WORD output) { return module->R2L_GetFloat(module->NextTriggerId(), output); }
        std::string String(WORD output) {
            return std::string(module->R2L_GetString(module->NextTriggerId(), output).View());
        }
    };

    BoardModuleRig() {
        backend.AddDevice(Device("/dev/hid-a", L"Brixel ABC123"));
        backend.ReplyToEveryWrite(std::vector<std::uint8_t>(64, 0));
        board = AddBoard();
    }

    CInstCustom* Root() { return synth.GetRootModule(); }

    CInstBrixel* AddBoard() {
        return static_cast<CInstBrixel*>(Root()->GetContents().AddComponent(
            std::make_unique<CInstBrixel>(CInstBrixel::kTypeId, &synth, Root(), 0, 0, backend)));
    }
    // The board's port input is unlinked: it takes the first board the system lists.
    static void Connect(CInstBrixel& which) { which.L2R_TriggerId(which.NextTriggerId(), 0); }

    // A module of the class, its inputs from 1 and every output wired, input 0 linked to the
    // board's claw (1 to 4, or 5 for the board's own claw) unless claw is 0.
    template <typename Module>
    Plugged& Plug(int claw = 0, CInstBrixel* to = nullptr) {
        auto plugged = std::make_unique<Plugged>();
        Plugged& p = *plugged;
        p.module = static_cast<CInstBrixBase*>(Root()->GetContents().AddComponent(
            std::make_unique<Module>(Module::kTypeId, &synth, Root(), 0, 0)));
        p.source = AddScripted();
        p.sink = AddScripted();
        p.source->AddOutput(InputOf(*p.module, 0).GetType());  // the address, left for the board
        for (std::size_t i = 1; i < p.module->GetInputCount(); ++i) {
            CConnectorIn& input = InputOf(*p.module, static_cast<int>(i));
            p.source->AddOutput(input.GetType());
            ConnectComponents(*Root(), p.source->Out(static_cast<int>(i)), input);
        }
        for (std::size_t i = 0; i < p.module->GetOutputCount(); ++i) {
            CConnectorOut& output = OutputOf(*p.module, static_cast<int>(i));
            p.sink->AddInput(output.GetType());
            ConnectComponents(*Root(), output, p.sink->In(static_cast<int>(i)));
        }
        p.source->onGetInt = [&p](TriggerId, WORD index) { return p.ints[index]; };
        p.source->onGetBoolean = [&p](TriggerId, WORD index) { return p.bools[index]; };
        p.source->onGetFloat = [&p](TriggerId, WORD index) { return p.floats[index]; };
        p.source->onGetString = [&p](TriggerId, WORD index) { return p.strings[index]; };
        plugged_.push_back(std::move(plugged));
        if (claw != 0) Link(p, claw, to);
        return p;
    }

    // Input 0 from the board's claw output, as the user draws the link (replacing the last one).
    void Link(Plugged& p, int claw, CInstBrixel* to = nullptr) {
        if (p.address) Unlink(p);
        CInstBrixel& from = to ? *to : *board;
        const int output = claw == 5 ? 1 : 14 + claw;
        p.address = ConnectAndNotify(*Root(), OutputOf(from, output), InputOf(*p.module, 0));
    }
    // Input 0 fed by the scripted source instead, answering the int word.
    void FeedAddress(Plugged& p, std::int32_t word) {
        if (p.address) Unlink(p);
        p.ints[0] = word;
        p.address = ConnectAndNotify(*Root(), p.source->Out(0), InputOf(*p.module, 0));
    }
    static void Unlink(Plugged& p) {
        p.address->Disconnect(true);
        std::unique_ptr<CLink> gone(p.address);
        p.address = nullptr;
    }

    // A reply text from the board, as its HID report brings it.
    void Reply(const std::string& hex) { board->OnDataChanged(hex.c_str()); }
    // "2343" + claw + module type + data bytes: a claw's report.
    void ClawReport(int claw, int type, const std::string& data) {
        Reply("2343" + std::string(CInstBrixel::ByteToHex(claw).View()) +
              std::string(CInstBrixel::ByteToHex(type).View()) + data);
    }

    // The module commands and announcements the device received, in order, once count of them
    // have arrived (fewer when they do not come within five seconds).
    std::vector<std::string> ModuleTexts(std::size_t count) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        for (;;) {
            std::vector<std::string> texts;
            for (const std::string& text : HexTextsWritten(backend))
                if (text.rfind("2343", 0) == 0 || text.rfind("2358", 0) == 0) texts.push_back(text);
            if (texts.size() >= count || std::chrono::steady_clock::now() >= deadline) return texts;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Everything the device received, once count writes have arrived.
    std::vector<std::string> AllTexts(std::size_t count) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        for (;;) {
            std::vector<std::string> texts = HexTextsWritten(backend);
            if (texts.size() >= count || std::chrono::steady_clock::now() >= deadline) return texts;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    static CConnectorIn& InputOf(CInst& component, int i) {
        return *static_cast<CConnectorIn*>(component.GetInputForLink(static_cast<std::int16_t>(i)));
    }
    static CConnectorOut& OutputOf(CInst& component, int i) {
        return *static_cast<CConnectorOut*>(component.GetOutputForLink(static_cast<std::int16_t>(i)));
    }

    FakeHidBackend backend;
    // Before the engine: the sources' answers read the plugged modules' values until it is gone.
    std::vector<std::unique_ptr<Plugged>> plugged_;
    CSynth synth;
    CInstBrixel* board = nullptr;

private:
    static FakeHidBackend::Device Device(const std::string& path, const std::wstring& product) {
        FakeHidBackend::Device device;
        device.info = {path, "vid_1234&pid_0001", product, L"Tallowbrook"};
        return device;
    }
    ScriptedComponent* AddScripted() {
        return static_cast<ScriptedComponent*>(
            Root()->GetContents().AddComponent(std::make_unique<ScriptedComponent>(&synth, Root())));
    }
};

}  // namespace qm::test
