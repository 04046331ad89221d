#pragma once
// The grammar objects of the parser rule components, kept apart from the parser library so that
// only RuleGrammar.cpp compiles it. Every rule component owns one slot; composites refer to the
// slots of their sub-rules, not to copies, so a grammar may be recursive and a refilled slot is
// seen by everything that refers to it. They refer weakly: a slot whose component is gone fails
// where it is used, and a rule that reaches itself again before reading a character ends the
// parse with no match.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

struct RuleSlotState;

// The value a Rule connector carries: one component's rule slot, empty (failing) at first.
struct StoredRule {
    StoredRule();
    // Empties the slot first, so parsers that still refer to it fail and never report to its owner.
    ~StoredRule();
    StoredRule(const StoredRule&) = delete;
    StoredRule& operator=(const StoredRule&) = delete;

    std::shared_ptr<RuleSlotState> state;
};

// What a composite or a parser component keeps of a slot.
using RuleHandle = std::weak_ptr<RuleSlotState>;

namespace rule_grammar {

// Called while the parse runs with the text a reporting parser matched, white space trimmed.
using MatchReport = std::function<void(std::string_view)>;

enum class CharacterClass { Alnum, Alpha };

// Nested rule references beyond this fail the whole parse, long before the stack runs out.
constexpr int kMaxRuleNesting = 1000;

RuleHandle HandleOf(const StoredRule* slot);
void SetMatchReport(StoredRule& slot, MatchReport report);

// Each puts a new parser into the slot; a null next means "the primitive alone".
void PutCharacterClass(StoredRule& slot, CharacterClass characters, const StoredRule* next);
// One character c with first <= c <= last, compared as signed chars.
void PutRange(StoredRule& slot, char first, char last, const StoredRule* next);
void PutLiteral(StoredRule& slot, std::string text, const StoredRule* next);
// A signed 32-bit integer or a real number, reported through the slot's own report.
void PutInteger(StoredRule& slot, const StoredRule* next);
void PutReal(StoredRule& slot, const StoredRule* next);
// The subject's match reported through this slot's report, then next when there is one.
void PutAction(StoredRule& slot, const StoredRule& subject, const StoredRule* next);
void PutSequence(StoredRule& slot, const StoredRule& first, const StoredRule& second);
void PutAlternative(StoredRule& slot, const StoredRule& first, const StoredRule& second);
void PutOptional(StoredRule& slot, const StoredRule& subject);
// Repetitions end at the first failing iteration and after one that reads nothing.
void PutStar(StoredRule& slot, const StoredRule& subject);
void PutPlus(StoredRule& slot, const StoredRule& subject);
// The parser the other slot holds now, shared; later refills of that slot are not seen.
void PutCopy(StoredRule& slot, const StoredRule& from);
void PutEmpty(StoredRule& slot);

struct ParseOutcome {
    bool matched = false;
    // The parse was given up: a rule reached itself without reading, or nesting passed the bound.
    bool leftRecursive = false;
    bool tooDeep = false;
};

// White space is skipped first and before every primitive; matched means the root's parser
// succeeded and ended exactly at the terminating zero. An empty or gone root fails.
ParseOutcome Parse(const RuleHandle& root, const char* text);

}  // namespace rule_grammar
