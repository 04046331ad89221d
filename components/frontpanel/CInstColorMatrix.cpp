/*
 * Turns a text of comma-separated numbers into a colour matrix and serves it to components that
 * pull it. Evaluate does all the work: it pulls the text, runs the calculator grammar over it,
 * records whether it was well formed and then publishes the cells. It runs once from OnLoaded and
 * again for each trigger on input 1. The grammar writes into m_scratch, which outlives a single
 * evaluation, while pullers are served from a separate buffer filled from m_matrix.
 */
#include "components/frontpanel/CInstColorMatrix.h"

#include <boost/spirit/include/classic_core.hpp>
#include <boost/spirit/include/classic_loops.hpp>
#include <string>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "platform/StringUtils.h"

namespace sc = boost::spirit::classic;

namespace {

// Cells lie row after row, so cell (row, column) is at row * 5 + column and the ones stand at 0,
// 6, 12, 18 and 24.
constexpr std::array<float, 25> kIdentity = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1};

bool IsMatrixSpace(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

}  // namespace

// 25 cells, each a real number followed by a comma. Each number is stored as soon as it matched,
// so a text that fails later keeps the cells before the failure.
struct CInstColorMatrix::calculator : sc::grammar<calculator> {
    explicit calculator(Scratch& s) : scratch(s) {}
    Scratch& scratch;

    template <typename ScannerT>
    struct definition {
        explicit definition(const calculator& self) {
            Scratch* scratch = &self.scratch;
            const auto store = [scratch](const char* first, const char* last) {
                while (first != last && IsMatrixSpace(*first)) ++first;
                while (last != first && IsMatrixSpace(last[-1])) --last;
                if (scratch->count < 25) scratch->cells[scratch->count++] = LeadingDecimalFloat(std::string(first, last).c_str());
            };
            const auto sign = sc::ch_p('+') | '-';
            // Accepts forms such as "1", "1.", ".5" and "-2.5e-3". lexeme_d turns off the blank
            // skipping inside a number, so "1 2" cannot be read as 12.
            number = sc::lexeme_d[!sign >> ((+sc::digit_p >> !('.' >> *sc::digit_p)) | ('.' >> +sc::digit_p)) >>
                                  !((sc::ch_p('e') | 'E') >> !sign >> +sc::digit_p)];
            cell = number[store] >> ',';
            matrix = sc::repeat_p(25)[cell];
        }
        sc::rule<ScannerT> number, cell, matrix;
        const sc::rule<ScannerT>& start() const { return matrix; }
    };
};

CInstColorMatrix::CInstColorMatrix(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(typeId, synth, parent, x, y), m_matrix(kIdentity), m_handedOut(kIdentity) {
    AddToAfterLoadList();
}

void CInstColorMatrix::Evaluate(TriggerId id) {
    // Only the count restarts, the cells stay. After "1,2,x" the count is 2, cells 0 and 1 are new
    // and cells 2 to 24 are untouched.
    m_scratch.count = 0;
    CConnectorIn* input = InputAt(1);
    CString text = input ? input->R2L_GetString(id) : CString();
    text.TrimRight();
    // The grammar wants a comma after the 25th number too, so a text that ends in a digit gets one
    // here.
    if (!text.IsEmpty() && text[text.GetLength() - 1] != ',') text += ',';
    const char* first = text.GetString();
    const char* const last = first + text.GetLength();
    while (first != last && IsMatrixSpace(*first)) ++first;

    calculator grammar(m_scratch);
    const auto space = sc::ch_p(' ') | '\t' | '\n' | '\v' | '\f' | '\r';
    const sc::parse_info<const char*> info = sc::parse(first, last, grammar, space);
    // The stop position matters as well: with a 26th number the grammar still matches 25 cells,
    // but stops before the end, and the text counts as malformed.
    m_valid = info.hit && m_scratch.count == 25 && info.stop == last;
    // m_valid has to be set before this send, because a receiver may pull it through
    // R2L_GetBoolean in response.
    if (CConnectorOut* output = OutputAt(1)) output->Send(NextTriggerId());
    m_matrix = m_scratch.cells;
    m_handedOut = m_matrix;
}

void CInstColorMatrix::OnLoaded() {
    CInst::OnLoaded();
    Evaluate(NextTriggerId());
}

void CInstColorMatrix::L2R_TriggerId(TriggerId id, WORD index) {
    if (index == 1) Evaluate(id);
}

float* CInstColorMatrix::R2L_GetColorMatrix(TriggerId, WORD) {
    // Every pull returns the same buffer, so a new pull wipes the edits made through an earlier
    // pointer.
    m_handedOut = m_matrix;
    return m_handedOut.data();
}

bool CInstColorMatrix::R2L_GetBoolean(TriggerId, WORD index) { return index == 1 && m_valid; }
