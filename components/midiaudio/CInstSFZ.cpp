/*
 * Loads an SFZ text file into parallel arrays, one per bus member, in which the same index means
 * the same region. A trigger on input 1 pulls the path, splits the text into tokens and lets the
 * parser build regions, which start from the opcodes of the group before them. The arrays are
 * filled only if the whole file parses. Both outputs then fire, and whoever is connected pulls the
 * status and the arrays by member name.
 */
#include "components/midiaudio/CInstSFZ.h"

#include <cstring>
#include <deque>

#include "components/midiaudio/RiffChunks.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CParsePath.h"
#include "core/ValueConversion.h"
#include "platform/FileUtils.h"
#include "platform/mfc/CArchive.h"

namespace {

// These values index the integer table, the region's integers and the output arrays alike, so a
// new field must be added at the same position in the table.
enum IntField { kLoChan, kHiChan, kLoKey, kHiKey, kLoVel, kHiVel, kKeyCenter, kKeyTrack, kLoopMode, kLoopCount,
                kLoopStart, kLoopEnd, kTranspose, kTune };

struct IntMember {
    const char* name;
    std::int32_t defaultValue;
};
// In field order; the names are the bus member names.
constexpr IntMember kIntMembers[CInstSFZ::kIntFields] = {
    {"lochan", 1},  {"hichan", 16},  {"lokey", 0},         {"hikey", 127},         {"lovel", 0},
    {"hivel", 127}, {"pitch_keycenter", 60}, {"pitch_keytrack", 100}, {"loopmode", 0}, {"loopcount", 0},
    {"loopstart", 0}, {"loopend", 0}, {"transpose", 0},     {"tune", 0}};

// The position in the table is also the slot in the region and in the output arrays.
struct FloatMember {
    const char* name;  // also the opcode
    float defaultValue;
};
constexpr FloatMember kFloatMembers[CInstSFZ::kFloatFields] = {
    {"volume", 0},        {"pan", 0},           {"ampeg_delay", 0},   {"ampeg_attack", 0}, {"ampeg_hold", 0},
    {"ampeg_decay", 0},   {"ampeg_sustain", 100}, {"ampeg_release", 0}, {"amplfo_delay", 0}, {"amplfo_freq", 0},
    {"amplfo_depth", 0},  {"cutoff", 0},        {"resonance", 0},     {"fileg_delay", 0},  {"fileg_attack", 0},
    {"fileg_hold", 0},    {"fileg_decay", 0},   {"fileg_sustain", 100}, {"fileg_release", 0}, {"fileg_depth", 0},
    {"fillfo_delay", 0},  {"fillfo_freq", 0},   {"fillfo_depth", 0},  {"effect1", 0},      {"effect2", 0}};

// A key may be written as a number or as a note name.
enum class IntValue { Decimal, Key };
struct IntOpcode {
    const char* opcode;
    IntField field;
    IntValue kind;
};
// Opcode and member names can differ: "loop_start" fills the member "loopstart". Opcodes that set
// several fields or take words as values are handled in Apply instead.
constexpr IntOpcode kIntOpcodes[] = {
    {"lochan", kLoChan, IntValue::Decimal},       {"hichan", kHiChan, IntValue::Decimal},
    {"lovel", kLoVel, IntValue::Decimal},         {"hivel", kHiVel, IntValue::Decimal},
    {"transpose", kTranspose, IntValue::Decimal}, {"tune", kTune, IntValue::Decimal},
    {"pitch_keytrack", kKeyTrack, IntValue::Decimal}, {"loop_start", kLoopStart, IntValue::Decimal},
    {"loop_end", kLoopEnd, IntValue::Decimal},    {"lokey", kLoKey, IntValue::Key},
    {"hikey", kHiKey, IntValue::Key},             {"pitch_keycenter", kKeyCenter, IntValue::Key}};

// The default 0 stands when neither an opcode nor the sample file sets a loop mode.
constexpr std::int32_t kLoopOneShot = 1;
constexpr std::int32_t kLoopContinuous = 2;
constexpr std::int32_t kLoopSustain = 3;

// Line ends are kept as tokens because a comment runs to the end of its line.
struct Token {
    CString text;
    bool lineEnd = false;
};
using Tokens = std::deque<Token>;

// Pieces between spaces and line ends (CR LF, a lone LF or a lone CR), trimmed; each line end is
// a token of its own. Empty pieces stay and are ignored by the parser.
Tokens Tokenise(const CString& source) {
    CString text = source;
    text.TrimRight();
    Tokens tokens;
    const std::string_view view = text.View();
    std::size_t start = 0;
    auto piece = [&](std::size_t end) {
        CString part(view.substr(start, end - start));
        part.Trim();
        tokens.push_back({part, false});
    };
    for (std::size_t i = 0; i < view.size(); ++i) {
        const char ch = view[i];
        if (ch == ' ') {
            piece(i);
            start = i + 1;
        } else if (ch == '\r' || ch == '\n') {
            piece(i);
            tokens.push_back({CString(), true});
            // CR LF is one line end, so its second character is skipped.
            if (ch == '\r' && i + 1 < view.size() && view[i + 1] == '\n') ++i;
            start = i + 1;
        }
    }
    // The last piece has no separator after it, so it is added here.
    piece(view.size());
    return tokens;
}

bool IsHeader(const Token& token) { return !token.lineEnd && (token.text == "<region>" || token.text == "<group>"); }
// Only a token that begins with the slashes opens a comment; slashes inside a value, as in a path,
// stay part of it.
bool IsComment(const Token& token) { return !token.lineEnd && token.text.View().substr(0, 2) == "//"; }

// The caller has already removed the opening token. The line end goes too, and a comment on the
// last line simply empties the queue.
void SkipComment(Tokens& tokens) {
    while (!tokens.empty()) {
        const bool end = tokens.front().lineEnd;
        tokens.pop_front();
        if (end) return;
    }
}

// "60" is read as a number. "Eb3" yields no number and is read as a name: 4 - 1 + 48 = 51. A plain
// "0" fails the first test but still ends as 0, being too short for a name.
std::int32_t KeyValue(const CString& value) {
    if (const std::int32_t number = LeadingDecimalInteger(value); number != 0) return number;
    CString text = value;
    text.Trim();
    if (text.GetLength() < 2) return 0;
    std::int32_t key = 0;
    switch (text[0]) {
    case 'D': case 'd': key = 2; break;
    case 'E': case 'e': key = 4; break;
    case 'F': case 'f': key = 5; break;
    case 'G': case 'g': key = 7; break;
    case 'A': case 'a': key = 9; break;
    case 'B': case 'b': key = 11; break;
    default: break;
    }
    const char second = text[1];
    if (second == '#') ++key;
    else if (second == 'b') --key;
    else if (second >= '0' && second <= '8') key += 12 * (second - '0' + 1);
    if (text.GetLength() >= 3 && text[2] >= '0' && text[2] <= '8') key += 12 * (text[2] - '0' + 1);
    return key;
}

// The search ignores case, so "Kick.wav" and "KICK.WAV" both match.
bool ContainsWav(const CString& text) {
    CString upper = text;
    upper.MakeUpper();
    return upper.Find(".WAV") >= 0;
}

// Consumes the token queue from the front. Parse handles the headers, ParseBody the opcodes up to
// the next header, and Apply a single opcode. Failure comes only from a sample name that never
// reaches a WAV extension, and it ends the whole parse.
class SfzParser {
public:
    SfzParser(Tokens tokens, const CString& folder) : m_tokens(std::move(tokens)), m_folder(folder) {}

    bool Parse(std::vector<CInstSFZ::Region>& regions) {
        while (!m_tokens.empty()) {
            const Token token = m_tokens.front();
            m_tokens.pop_front();
            if (token.lineEnd) continue;
            if (IsComment(token)) {
                SkipComment(m_tokens);
            } else if (token.text == "<region>") {
                // The region begins as a copy of the group, so its own opcodes override the
                // group's without changing them for later regions.
                CInstSFZ::Region region = m_group;
                if (!ParseBody(region)) return false;
                // The flag is copied along with the group, so a region without opcodes of its own
                // is still kept if the group had some.
                if (!region.noOpcodeYet) regions.push_back(region);
            } else if (token.text == "<group>") {
                if (!ParseBody(m_group)) return false;
            }
        }
        return true;
    }

private:
    bool ParseBody(CInstSFZ::Region& region) {
        while (!m_tokens.empty()) {
            // The header is only looked at, not removed, because Parse needs it to start the next
            // section.
            if (IsHeader(m_tokens.front())) return true;
            const Token token = m_tokens.front();
            m_tokens.pop_front();
            if (token.lineEnd) continue;
            if (IsComment(token)) {
                SkipComment(m_tokens);
                continue;
            }
            // The split is at the first equals sign, so a value may contain more of them. Tokens
            // without one are ignored.
            const int equals = token.text.Find('=');
            if (equals < 0) continue;
            if (!Apply(region, token.text.Left(equals), token.text.Mid(equals + 1))) return false;
        }
        return true;
    }

    // Opcodes are applied in file order, so a later one overrides an earlier one. Unknown opcodes
    // still return true, so they never stop the parse.
    bool Apply(CInstSFZ::Region& region, const CString& key, const CString& value) {
        if (key == "sample") return ApplySample(region, value);
        for (const IntOpcode& opcode : kIntOpcodes) {
            if (key != opcode.opcode) continue;
            region.ints[opcode.field] = opcode.kind == IntValue::Key ? KeyValue(value) : LeadingDecimalInteger(value);
            region.noOpcodeYet = false;
            return true;
        }
        if (key == "key") {
            const std::int32_t note = KeyValue(value);
            // "key=60" narrows the region to that single note and makes it the root; a
            // "pitch_keycenter" after it can still move the root.
            region.ints[kLoKey] = region.ints[kHiKey] = region.ints[kKeyCenter] = note;
        } else if (key == "loop_mode") {
            if (value == "one_shot") region.ints[kLoopMode] = kLoopOneShot;
            else if (value == "loop_continuous") region.ints[kLoopMode] = kLoopContinuous;
            else if (value == "loop_sustain") region.ints[kLoopMode] = kLoopSustain;
        } else if (key == "count") {
            // A play count implies one-shot mode, whatever mode was set before.
            region.ints[kLoopMode] = kLoopOneShot;
            region.ints[kLoopCount] = LeadingDecimalInteger(value);
        } else {
            std::size_t i = 0;
            while (i < CInstSFZ::kFloatFields && key != kFloatMembers[i].name) ++i;
            if (i == CInstSFZ::kFloatFields) return true;  // unknown opcodes change nothing
            region.floats[i] = LeadingDecimalFloat(value);
        }
        region.noOpcodeYet = false;
        return true;
    }

    // Joins the name, resolves it against the SFZ file's folder, then looks in the WAV file for a
    // stored loop. "sample=Grand Piano C4.wav" arrives as three tokens and takes two more rounds
    // to complete.
    bool ApplySample(CInstSFZ::Region& region, const CString& first) {
        CString value = first;
        // A name with spaces arrives in several tokens; they are joined until one names a WAV
        // file. Only the newest token is searched, so a long run of tokens stays linear.
        bool named = ContainsWav(value);
        while (!named) {
            // No token named a WAV file, so the load ends with status 2 and no regions.
            if (m_tokens.empty()) return false;
            const Token next = m_tokens.front();
            m_tokens.pop_front();
            if (next.lineEnd) continue;
            // An empty token still adds its space, so a name with two spaces in a row keeps both.
            value += " ";
            value += next.text;
            named = ContainsWav(next.text);
        }
        // The sample path must not depend on the current directory, so a relative one is based on
        // the SFZ file's folder.
        CParsePath path(value);
        if (path.IsRelative()) region.sample = path.MakeAbsolute(m_folder);
        else if (path.GetFolder().IsEmpty()) region.sample = m_folder + value;
        else region.sample = value;
        region.noOpcodeYet = false;
        std::int32_t start = 0, end = 0;
        if (ReadSampleLoop(region.sample, start, end)) {
            // Loop points set earlier by opcodes win, but a 0 counts as unset. The file's loop end
            // is the last sample played and the member's is one past it: a stored loop of 100 to
            // 199 gives 100 and 200.
            if (region.ints[kLoopStart] == 0) region.ints[kLoopStart] = start;
            if (region.ints[kLoopEnd] == 0) region.ints[kLoopEnd] = end + 1;
            region.ints[kLoopMode] = kLoopContinuous;
        }
        return true;
    }

    Tokens m_tokens;
    CString m_folder;
    CInstSFZ::Region m_group;
};

}  // namespace

// Fields that no opcode touches keep these defaults, so an unrestricted region spans keys 0 to 127
// and velocities 0 to 127.
CInstSFZ::Region::Region() {
    for (std::size_t i = 0; i < kIntFields; ++i) ints[i] = kIntMembers[i].defaultValue;
    for (std::size_t i = 0; i < kFloatFields; ++i) floats[i] = kFloatMembers[i].defaultValue;
}

// Returns the first loop of the WAV file's sampler chunk. The two results are written only when it
// returns true, so the caller's values survive a missing file or a file without a loop.
bool ReadSampleLoop(const CString& path, std::int32_t& start, std::int32_t& end) {
    RiffByteSource source;
    if (!source.OpenFile(path)) return false;
    const std::uint64_t formEnd = WaveFormEnd(source);
    if (formEnd == 0) return false;
    bool found = false;
    // The chunks begin after the 12 bytes of RIFF tag, size and WAVE tag.
    WalkRiffChunks(source, 12, formEnd, [&](const char* id, const RiffChunk& chunk) {
        // Seven fields, the loop count, the sampler-data size, then loop records of six fields.
        constexpr std::uint32_t kHeader = 36, kLoopRecord = 24;
        // A chunk under 60 bytes can't hold the header and one loop record. Returning true moves
        // the walk on to the next chunk.
        if (std::memcmp(id, "smpl", 4) != 0 || chunk.size < kHeader + kLoopRecord) return true;
        std::uint32_t loops = 0, loopStart = 0, loopEnd = 0;
        // The loop count is the eighth 32-bit field, at byte 28. Start and end are the third and
        // fourth fields of the first record, at bytes 44 and 48.
        if (source.ReadUint32At(chunk.dataOffset + 28, loops) && loops >= 1 &&
            source.ReadUint32At(chunk.dataOffset + kHeader + 8, loopStart) &&
            source.ReadUint32At(chunk.dataOffset + kHeader + 12, loopEnd)) {
            start = static_cast<std::int32_t>(loopStart);
            end = static_cast<std::int32_t>(loopEnd);
            found = true;
        }
        return true;
    });
    return found;
}

// A new path on input 0 loads nothing by itself; it is read when input 1 is triggered.
void CInstSFZ::L2R_TriggerId(TriggerId id, WORD index) {
    if (index == 1) LoadFromPath(id);
}

void CInstSFZ::LoadFromPath(TriggerId id) {
    CConnectorIn* pathInput = InputAt(0);
    m_path = pathInput ? pathInput->R2L_GetString(id) : CString();
    m_folder = CParsePath(m_path).GetFolder();
    // Old results are cleared before reading, so a failed load leaves empty arrays rather than
    // those of the previous file. Status 1 means the text could not be read, 2 that it could not
    // be parsed.
    m_status = 0;
    m_samples.clear();
    for (auto& values : m_intArrays) values.clear();
    for (auto& values : m_floatArrays) values.clear();

    CString text;
    if (!ReadTextFile(m_path, text)) {
        m_status = 1;
    } else {
        std::vector<Region> regions;
        SfzParser parser(Tokenise(text), m_folder);
        if (!parser.Parse(regions)) {
            m_status = 2;
        } else {
            for (const Region& region : regions) {
                // Each region adds one entry to every array, which keeps their lengths equal.
                m_samples.push_back(region.sample);
                for (std::size_t i = 0; i < kIntFields; ++i) m_intArrays[i].push_back(region.ints[i]);
                for (std::size_t i = 0; i < kFloatFields; ++i) m_floatArrays[i].push_back(region.floats[i]);
            }
        }
    }
    // Sent after failures too, so that the receivers learn the new status and see the emptied
    // arrays.
    if (CConnectorOut* output = OutputAt(0)) output->Send(NextTriggerId());
    if (CConnectorOut* output = OutputAt(1)) output->Send(NextTriggerId());
}

std::int32_t CInstSFZ::R2L_GetInt(TriggerId, WORD) { return m_status; }

// The caller gets the component's own array, not a copy, and the next load changes its contents.
// An unknown member name gives null.
std::vector<std::int32_t>* CInstSFZ::R2L_BusGetIntArray(const CString& member, TriggerId, WORD) {
    for (std::size_t i = 0; i < kIntFields; ++i)
        if (member == kIntMembers[i].name) return &m_intArrays[i];
    return nullptr;
}

std::vector<float>* CInstSFZ::R2L_BusGetFloatArray(const CString& member, TriggerId, WORD) {
    for (std::size_t i = 0; i < kFloatFields; ++i)
        if (member == kFloatMembers[i].name) return &m_floatArrays[i];
    return nullptr;
}

std::vector<CString>* CInstSFZ::R2L_BusGetStringArray(const CString& member, TriggerId, WORD) {
    return member == "sample" ? &m_samples : nullptr;
}

// The value is not used, but it must be read to leave the archive at the right place for whatever
// follows.
void CInstSFZ::LoadData(CArchive& ar, std::int16_t version) {
    if (version >= 111) {
        std::int32_t unused = 0;
        ar >> unused;
    }
}

// Writes the one 32-bit value that LoadData reads and discards.
void CInstSFZ::SaveData(CArchive& ar) { ar << std::int32_t{1897}; }
