#pragma once
// Sends a form to a web server with an HTTP POST and shows the answer: input 4 posts the fields
// of inputs 2 (names) and 3 (values) to the path of input 1 on the server of input 0 ("host",
// "host:port", either optionally after "http://"), waits for the whole answer on the GUI thread
// (30 s time-outs), and fires output 0 (the request was sent and its answer read) and output 1
// (the answer, whatever its HTTP status) in every case. Type 605.
//
// Host and path are parts of the URL, never its text: a control character in either sends
// nothing, so schematic text cannot add header lines or move the request elsewhere.
#include <cstdint>

#include "core/CInst.h"

class CInstHttpPost : public CInst {
public:
    static constexpr std::int16_t kTypeId = 605;
    static constexpr const char* kAgent = "Posting";
    static constexpr long kTimeoutMs = 30000;
    // The answer is appended in pieces of at most this many bytes, each up to its first zero byte.
    static constexpr std::size_t kPieceBytes = 255;

    CInstHttpPost(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    bool TriggersOnLinkChange(WORD index) override;
    bool R2L_GetBoolean(TriggerId id, WORD index) override;
    CString R2L_GetString(TriggerId id, WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;

private:
    bool Send(TriggerId id);

    bool m_success = false;
    CString m_response;
};
