/*
 * Keeps the first four digits of a reply as the word number and fires even when the same word
 * comes again; a shorter reply changes nothing.
 */
#include "components/io/devices/brix/CInstBrixSpeakup.h"

#include "components/io/devices/brix/ClawReply.h"

void CInstBrixSpeakup::ReadClawReply(TriggerId id) {
    const CString reply = ClawReply();
    if (reply.GetLength() < 4) return;
    m_word = ClawReply::Field(reply, 0, 4);
    Fire(1, id);
}

void CInstBrixSpeakup::ResetState() { m_word = -1; }

std::int32_t CInstBrixSpeakup::R2L_GetInt(TriggerId, WORD index) { return index == 1 ? m_word : -1; }
