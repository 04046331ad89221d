/*
 * Posts names and values as a URL-encoded form and keeps the answer's text. A trigger on the send
 * input clears the old results and calls Send, which reads the other inputs, builds the address
 * and body and performs the transfer, while KeepAnswer appends the answer to m_response. Then both
 * outputs fire, the success one first. The transfer blocks, so the triggering thread waits until
 * it ends or times out.
 */
#include "components/io/network/CInstHttpPost.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "components/io/network/HttpPostRequest.h"
#include "components/io/network/HttpTransfer.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"

namespace {

enum Input { kServerIn = 0, kPathIn = 1, kNamesIn = 2, kValuesIn = 3, kSendIn = 4 };
enum Output { kSuccessOut = 0, kResponseOut = 1 };

struct Answer {
    CString* response;
};

// Cuts each delivery into pieces of kPieceBytes and keeps of each the bytes before its first zero:
// a piece "ab\0cd" adds "ab", and the next piece is read as usual. Pieces are counted from the
// start of each delivery, not of the whole answer.
std::size_t KeepAnswer(char* data, std::size_t size, std::size_t count, void* user) {
    CString& response = *static_cast<Answer*>(user)->response;
    const std::size_t length = size * count;
    for (std::size_t at = 0; at < length; at += CInstHttpPost::kPieceBytes) {
        const std::size_t piece = std::min(CInstHttpPost::kPieceBytes, length - at);
        const void* zero = std::memchr(data + at, '\0', piece);
        const std::size_t text = zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - (data + at)) : piece;
        response += CString(std::string_view(data + at, text));
    }
    // The full length, even when bytes after a zero were left out: libcurl would take a smaller
    // count as an error and stop.
    return length;
}

}  // namespace

CInstHttpPost::CInstHttpPost(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(typeId, synth, parent, x, y) {}

bool CInstHttpPost::TriggersOnLinkChange(WORD) { return false; }

bool CInstHttpPost::R2L_GetBoolean(TriggerId, WORD index) { return index == kSuccessOut && m_success; }

CString CInstHttpPost::R2L_GetString(TriggerId, WORD index) { return index == kResponseOut ? m_response : CString(); }

void CInstHttpPost::L2R_TriggerId(TriggerId, WORD index) {
    if (index != kSendIn) return;
    // One id serves the whole pass, for reading the inputs and for firing the outputs.
    const TriggerId id = NextTriggerId();
    m_success = false;
    // KeepAnswer only appends, so the previous answer has to go first; a Send that returns early
    // leaves the text empty.
    m_response.Empty();
    m_success = Send(id);
    // Both outputs fire after a failure as well. The results are complete before the first one
    // fires, so a receiver that reads both gets the same request's values.
    if (CConnectorOut* out = OutputAt(kSuccessOut)) out->Send(id);
    if (CConnectorOut* out = OutputAt(kResponseOut)) out->Send(id);
}

bool CInstHttpPost::Send(TriggerId id) {
    CConnectorIn* const serverIn = InputAt(kServerIn);
    CConnectorIn* const pathIn = InputAt(kPathIn);
    CConnectorIn* const namesIn = InputAt(kNamesIn);
    CConnectorIn* const valuesIn = InputAt(kValuesIn);
    const CString serverText = serverIn ? serverIn->R2L_GetString(id) : CString();
    const CString pathText = pathIn ? pathIn->R2L_GetString(id) : CString();
    const std::vector<CString>* names = namesIn ? namesIn->R2L_GetStringArray(id) : nullptr;
    const std::vector<CString>* values = valuesIn ? valuesIn->R2L_GetStringArray(id) : nullptr;
    const std::string target = HttpPostUrl(serverText.View(), pathText.View());
    // An empty address ends the send before any libcurl object exists, so there is nothing to
    // free.
    if (target.empty()) return false;
    const std::string body = FormUrlEncodedBody(names, values);
    CURL* transfer = NewHttpTransfer();
    if (!transfer) return false;
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
    // No "Expect: 100-continue" before a larger body: the form goes out in the one request.
    headers = curl_slist_append(headers, "Expect:");
    Answer answer{&m_response};
    curl_easy_setopt(transfer, CURLOPT_URL, target.c_str());
    curl_easy_setopt(transfer, CURLOPT_POST, 1L);
    // libcurl keeps this pointer without copying, so body must live until the transfer has ended.
    // The size is given separately, so the length does not depend on a terminating zero.
    curl_easy_setopt(transfer, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(transfer, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(transfer, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(transfer, CURLOPT_USERAGENT, kAgent);
    curl_easy_setopt(transfer, CURLOPT_FOLLOWLOCATION, 1L);
    // Connecting, and then sending and receiving: nothing for 30 s gives up.
    curl_easy_setopt(transfer, CURLOPT_CONNECTTIMEOUT_MS, kTimeoutMs);
    curl_easy_setopt(transfer, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // This option counts in seconds, hence the division. Together with the limit of 1 it ends a
    // transfer that stays below one byte per second for that long.
    curl_easy_setopt(transfer, CURLOPT_LOW_SPEED_TIME, kTimeoutMs / 1000);
    curl_easy_setopt(transfer, CURLOPT_WRITEFUNCTION, &KeepAnswer);
    curl_easy_setopt(transfer, CURLOPT_WRITEDATA, &answer);
    const CURLcode result = curl_easy_perform(transfer);
    // The handle goes before the header list, which it still refers to.
    curl_easy_cleanup(transfer);
    curl_slist_free_all(headers);
    // Tells whether the transfer ran through; the HTTP status is not looked at here. After a
    // broken transfer, m_response keeps the text that had arrived.
    return result == CURLE_OK;
}
