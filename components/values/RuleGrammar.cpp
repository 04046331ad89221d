#include "components/values/RuleGrammar.h"

#include <boost/spirit/include/classic_core.hpp>
#include <boost/spirit/include/classic_stored_rule.hpp>

#include <cctype>
#include <cstring>
#include <utility>

namespace sc = boost::spirit::classic;

namespace {

using Iterator = const char*;
using Scanner = sc::scanner<Iterator, sc::scanner_policies<sc::skipper_iteration_policy<>>>;
using Rule = sc::stored_rule<Scanner>;
using Match = sc::match<sc::nil_t>;

// One parse's watch over rule nesting; a parse started from inside another (an action's send
// can start one) has its own.
struct ParseWatch {
    int depth = 0;
    bool leftRecursive = false;
    bool tooDeep = false;

    bool GivenUp() const { return leftRecursive || tooDeep; }
};

thread_local ParseWatch* t_watch = nullptr;

}  // namespace

struct RuleSlotState {
    Rule rule;
    rule_grammar::MatchReport report;
    // Where the innermost active use of this slot began: reaching the slot again at the same
    // place means no character was read in between, and the descent would never end.
    bool active = false;
    Iterator activeAt = nullptr;
};

StoredRule::StoredRule() : state(std::make_shared<RuleSlotState>()) {}

StoredRule::~StoredRule() {
    state->rule = Rule();
    state->report = nullptr;
}

namespace {

// A composite's reference to a sub-rule's slot.
struct SlotReference : sc::parser<SlotReference> {
    using self_t = SlotReference;
    template <typename ScannerT>
    struct result {
        using type = typename sc::match_result<ScannerT, sc::nil_t>::type;
    };

    explicit SlotReference(RuleHandle slot) : slot(std::move(slot)) {}

    Match parse(const Scanner& scan) const {
        const std::shared_ptr<RuleSlotState> state = slot.lock();
        ParseWatch* watch = t_watch;
        if (!state || !watch || watch->GivenUp()) return scan.no_match();
        if (state->active && state->activeAt == scan.first) {
            watch->leftRecursive = true;
            return scan.no_match();
        }
        if (watch->depth >= rule_grammar::kMaxRuleNesting) {
            watch->tooDeep = true;
            return scan.no_match();
        }
        const bool wasActive = state->active;
        const Iterator wasAt = state->activeAt;
        state->active = true;
        state->activeAt = scan.first;
        ++watch->depth;
        // Held for the call, so a slot refilled by an action's send does not free the running parser.
        const Rule running = state->rule;
        Match hit = running.parse(scan);
        --watch->depth;
        state->active = wasActive;
        state->activeAt = wasAt;
        if (watch->GivenUp()) return scan.no_match();
        return hit;
    }

    RuleHandle slot;
};

std::string_view Trimmed(Iterator first, Iterator last) {
    while (first != last && std::isspace(static_cast<unsigned char>(*first))) ++first;
    while (last != first && std::isspace(static_cast<unsigned char>(last[-1]))) --last;
    return std::string_view(first, static_cast<std::size_t>(last - first));
}

// The subject's match, from after the white space skipped before it, handed to the owner's report.
template <typename SubjectT>
struct Reporting : sc::parser<Reporting<SubjectT>> {
    using self_t = Reporting<SubjectT>;
    template <typename ScannerT>
    struct result {
        using type = typename sc::match_result<ScannerT, sc::nil_t>::type;
    };

    Reporting(SubjectT subject, RuleHandle owner) : subject(std::move(subject)), owner(std::move(owner)) {}

    Match parse(const Scanner& scan) const {
        scan.at_end();  // lets the skipper move past leading white space
        const Iterator start = scan.first;
        const auto hit = subject.parse(scan);
        if (!hit) return scan.no_match();
        if (const std::shared_ptr<RuleSlotState> state = owner.lock(); state && state->report) {
            const rule_grammar::MatchReport report = state->report;
            report(Trimmed(start, scan.first));
        }
        return scan.create_match(hit.length(), sc::nil_t(), start, scan.first);
    }

    SubjectT subject;
    RuleHandle owner;
};

// A literal held by value, read without skipping inside it.
struct Literal : sc::parser<Literal> {
    using self_t = Literal;
    template <typename ScannerT>
    struct result {
        using type = typename sc::match_result<ScannerT, sc::nil_t>::type;
    };

    explicit Literal(std::string text) : text(std::move(text)) {}

    Match parse(const Scanner& scan) const {
        scan.at_end();
        const Iterator start = scan.first;
        for (const char c : text) {
            if (scan.first == scan.last || *scan.first != c) return scan.no_match();
            ++scan.first;
        }
        return scan.create_match(text.size(), sc::nil_t(), start, scan.first);
    }

    std::string text;
};

struct CharacterRange : sc::char_parser<CharacterRange> {
    CharacterRange(char first, char last) : first(first), last(last) {}
    bool test(char c) const { return first <= c && c <= last; }
    char first;
    char last;
};

// Zero or more (or one or more) iterations; an iteration that reads nothing ends the repetition,
// so a subject that matches the empty text cannot loop for ever.
struct Repetition : sc::parser<Repetition> {
    using self_t = Repetition;
    template <typename ScannerT>
    struct result {
        using type = typename sc::match_result<ScannerT, sc::nil_t>::type;
    };

    Repetition(RuleHandle subject, bool atLeastOnce) : subject(std::move(subject)), atLeastOnce(atLeastOnce) {}

    Match parse(const Scanner& scan) const {
        Match hit = scan.empty_match();
        if (atLeastOnce) {
            hit = subject.parse(scan);
            if (!hit) return scan.no_match();
            if (hit.length() == 0) return hit;
        }
        for (;;) {
            const Iterator save = scan.first;
            const Match next = subject.parse(scan);
            if (!next) {
                scan.first = save;
                return hit;
            }
            scan.concat_match(hit, next);
            if (next.length() == 0) return hit;
        }
    }

    SlotReference subject;
    bool atLeastOnce;
};



template <typename ParserT>
void Put(StoredRule& slot, const ParserT& primitive, const StoredRule* next) {
    if (next)
        slot.state->rule = primitive >> SlotReference(rule_grammar::HandleOf(next));
    else
        slot.state->rule = primitive;
}

}  // namespace

namespace rule_grammar {

RuleHandle HandleOf(const StoredRule* slot) { return slot ? RuleHandle(slot->state) : RuleHandle(); }

void SetMatchReport(StoredRule& slot, MatchReport report) { slot.state->report = std::move(report); }

void PutCharacterClass(StoredRule& slot, CharacterClass characters, const StoredRule* next) {
    if (characters == CharacterClass::Alnum)
        Put(slot, sc::alnum_p, next);
    else
        Put(slot, sc::alpha_p, next);
}

void PutRange(StoredRule& slot, char first, char last, const StoredRule* next) {
    Put(slot, CharacterRange(first, last), next);
}

void PutLiteral(StoredRule& slot, std::string text, const StoredRule* next) {
    Put(slot, Literal(std::move(text)), next);
}

void PutInteger(StoredRule& slot, const StoredRule* next) {
    // int_p reads without skipping inside and fails, back before its sign, outside 32 bits.
    Put(slot, Reporting(sc::int_p, HandleOf(&slot)), next);
}

void PutReal(StoredRule& slot, const StoredRule* next) { Put(slot, Reporting(sc::real_p, HandleOf(&slot)), next); }

void PutAction(StoredRule& slot, const StoredRule& subject, const StoredRule* next) {
    Put(slot, Reporting(SlotReference(HandleOf(&subject)), HandleOf(&slot)), next);
}

void PutSequence(StoredRule& slot, const StoredRule& first, const StoredRule& second) {
    slot.state->rule = SlotReference(HandleOf(&first)) >> SlotReference(HandleOf(&second));
}

void PutAlternative(StoredRule& slot, const StoredRule& first, const StoredRule& second) {
    slot.state->rule = SlotReference(HandleOf(&first)) | SlotReference(HandleOf(&second));
}

void PutOptional(StoredRule& slot, const StoredRule& subject) {
    slot.state->rule = !SlotReference(HandleOf(&subject));
}

void PutStar(StoredRule& slot, const StoredRule& subject) { slot.state->rule = Repetition(HandleOf(&subject), false); }

void PutPlus(StoredRule& slot, const StoredRule& subject) { slot.state->rule = Repetition(HandleOf(&subject), true); }

void PutCopy(StoredRule& slot, const StoredRule& from) {
    // Sharing the parser object: the copy stays alive and unchanged when the other slot is refilled.
    const Rule present = from.state->rule;
    slot.state->rule = present;
}

void PutEmpty(StoredRule& slot) { slot.state->rule = Rule(); }

ParseOutcome Parse(const RuleHandle& root, const char* text) {
    ParseOutcome outcome;
    if (!text) text = "";
    ParseWatch watch;
    ParseWatch* const outer = std::exchange(t_watch, &watch);
    struct Restore {
        ParseWatch* outer;
        ~Restore() { t_watch = outer; }
    } restore{outer};
    Iterator first = text;
    const Iterator last = text + std::strlen(text);
    const Scanner scan(first, last);
    scan.skip(scan);
    const Match hit = SlotReference(root).parse(scan);
    outcome.leftRecursive = watch.leftRecursive;
    outcome.tooDeep = watch.tooDeep;
    outcome.matched = hit && !watch.GivenUp() && first == last;
    return outcome;
}

}  // namespace rule_grammar
