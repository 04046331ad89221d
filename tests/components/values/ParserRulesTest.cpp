/*
 * Tests a parser whose grammar is a graph of linked rule components. Refresh builds the grammar
 * from the links and the rules' texts, and a trigger on the parser's input 0 then parses the
 * current text, with Matched giving the result. Int, Real and Action rules send what they read
 * while the parse is still running, and the fixture records this in order. The tests cover what
 * each rule accepts, how grammars behave when they are recursive, too deep, incomplete or have
 * lost a rule, and the order of the parser's own signals.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "components/values/CInstCustomParser.h"
#include "support/CapturingMessageSink.h"
#include "support/GenericComponents.h"

using namespace connector_types;

namespace {

// The values are component type ids: Make takes them, and Record compares them with GetTypeId.
enum Rule : int {
    kParser = 243,
    kReal = 244,
    kInt = 245,
    kOr = 246,
    kString = 247,
    kStar = 248,
    kAction = 250,
    kAlnum = 251,
    kSequence = 252,
    kAlpha = 254,
    kPlus = 255,
    kOptional = 264,
    kRange = 265,
};

// A parser component and rule components made by the factory, joined as a user joins them: a
// Rule output of the parent to input 0 of the sub-rule.
class ParserRules : public GenericComponentTest {
protected:
    // Members are initialised in the order they are declared, so parser has to stay above text,
    // whose initialiser uses it.
    CInstCustomParser* parser = Make<CInstCustomParser>(kParser);
    ScriptedComponent* text = Source(*parser, 0, kString);
    // Every value an Int, Real or Action output sent, in order, as "int 12", "real 1.5", "text ab".
    std::vector<std::string> sent;

    CInst* Add(int typeId) { return Make(typeId); }
    // A String or Range component with its text, kept in `texts` by component.
    CInst* Add(int typeId, const char* literal) {
        // Keeping the text source by rule lets a test change the literal after the first build and
        // count how often a build reads it.
        CInst* rule = Make(typeId);
        texts[rule] = Source(*rule, 1, kString);
        texts[rule]->stringValue = literal;
        return rule;
    }
    std::map<CInst*, ScriptedComponent*> texts;
    // The link is returned so that a test can cut this very connection later.
    CLink* Join(CInst& parent, int output, CInst& sub) {
        return ConnectComponents(*root(), OutputOf(parent, output), InputOf(sub, 0));
    }
    // Adds a root link without removing an earlier one. A test that changes the root must also
    // unlink the old one.
    void Root(CInst& rule) { Join(*parser, 0, rule); }
    // An Action sends its text on output 2, as its outputs 0 and 1 lead to sub-rules; Int and Real
    // send on output 1. The value is pulled inside the trigger callback, so each entry holds what
    // the rule had read at that moment, even if the parse fails later.
    void Record(CInst& rule) {
        const int typeId = rule.GetTypeId();
        const int output = typeId == kAction ? 2 : 1;
        ScriptedComponent* sink = Sink(rule, output, typeId == kInt ? kInt : typeId == kReal ? kFloat : kString);
        sink->onTrigger = [this, sink, typeId](TriggerId id, WORD) {
            if (typeId == kInt) sent.push_back("int " + std::to_string(sink->In(0).R2L_GetInt(id)));
            if (typeId == kReal) {
                char value[32];
                std::snprintf(value, sizeof value, "%g", sink->In(0).R2L_GetFloat(id));
                sent.push_back(std::string("real ") + value);
            }
            if (typeId == kAction) sent.push_back("text " + std::string(sink->In(0).R2L_GetString(id).View()));
        };
    }
    // Rebuilds the grammar, as after editing, then parses.
    bool Parses(const char* input) {
        parser->Refresh();
        return ParsesAsBuilt(input);
    }
    // Parses with the grammar of the last build, so that a test can see what a change does before
    // the next Refresh.
    bool ParsesAsBuilt(const char* input) {
        text->stringValue = input;
        parser->L2R_TriggerId(parser->NextTriggerId(), 0);
        return parser->Matched();
    }
    void ExpectMatches(const std::vector<std::pair<const char*, bool>>& cases) {
        parser->Refresh();
        for (const auto& [input, matches] : cases) EXPECT_EQ(ParsesAsBuilt(input), matches) << "'" << input << "'";
    }
};

TEST_F(ParserRules, PlusOverAlphaMatchesLettersAfterLeadingSpaceOnly) {
    CInst* plus = Add(kPlus);
    Root(*plus);
    Join(*plus, 0, *Add(kAlpha));
    // Space is skipped before a letter, but a match must use up the whole text: the space after
    // 'abc' belongs to no letter, so that text fails. The empty text fails because at least one
    // letter is needed.
    ExpectMatches({{"  abc", true}, {"abc1", false}, {"abc ", false}, {"", false}, {"x", true}});
}

TEST_F(ParserRules, IntegersSendTheirValuesWhileTheParseRuns) {
    CInst* sequence = Add(kSequence);
    CInst* first = Add(kInt);
    CInst* comma = Add(kString, ",");
    CInst* second = Add(kInt);
    Root(*sequence);
    Join(*sequence, 0, *first);
    Join(*sequence, 1, *comma);
    // What follows a String rule hangs on its output 0, so the second branch of the sequence reads
    // the comma and then the second number.
    Join(*comma, 0, *second);
    Record(*first);
    Record(*second);
    EXPECT_TRUE(Parses("12 , 34"));
    EXPECT_EQ(sent, (std::vector<std::string>{"int 12", "int 34"}));
    sent.clear();
    EXPECT_FALSE(Parses("12 , x"));
    // The first number was sent before the parse reached 'x', and a later failure does not take it
    // back.
    EXPECT_EQ(sent, (std::vector<std::string>{"int 12"}));
}

TEST_F(ParserRules, IntegersAreSigned32BitWithoutSpaceAfterTheSign) {
    CInst* integer = Add(kInt);
    Root(*integer);
    Record(*integer);
    // An empty value means that nothing may be sent, as for numbers one past either end of the
    // 32-bit range. The text '1.5' is different: the rule reads and sends 1, and only the leftover
    // '.5' makes the match fail.
    const struct {
        const char* text;
        bool matches;
        const char* value;
    } cases[] = {
        {"-2147483648", true, "int -2147483648"}, {"2147483647", true, "int 2147483647"}, {"2147483648", false, ""},
        {"-2147483649", false, ""},               {"- 5", false, ""},                    {"+5", true, "int 5"},
        {"  7", true, "int 7"},                   {"1.5", false, "int 1"},
    };
    parser->Refresh();
    for (const auto& c : cases) {
        sent.clear();
        EXPECT_EQ(ParsesAsBuilt(c.text), c.matches) << c.text;
        EXPECT_EQ(sent, *c.value ? std::vector<std::string>{c.value} : std::vector<std::string>{}) << c.text;
    }
}

TEST_F(ParserRules, RealsTakeEitherSideOfThePointAndAnExponent) {
    CInst* real = Add(kReal);
    Root(*real);
    Record(*real);
    const struct {
        const char* text;
        const char* value;
    } cases[] = {{"3.", "real 3"}, {".5", "real 0.5"}, {"-1.5e3", "real -1500"}, {"7", "real 7"}, {"+2.25", "real 2.25"}};
    parser->Refresh();
    for (const auto& c : cases) {
        sent.clear();
        EXPECT_TRUE(ParsesAsBuilt(c.text)) << c.text;
        EXPECT_EQ(sent, std::vector<std::string>{c.value}) << c.text;
    }
    // A point or an exponent without a single digit before it is not a number.
    EXPECT_FALSE(ParsesAsBuilt("."));
    EXPECT_FALSE(ParsesAsBuilt("e3"));
}

TEST_F(ParserRules, LiteralsAndRanges) {
    CInst* empty = Add(kString, "");
    Root(*empty);
    // The empty literal reads no characters of its own, but the space before it is still skipped,
    // so a text of blanks matches.
    ExpectMatches({{"", true}, {"   ", true}, {"a", false}});

    CInst* range = Add(kRange, "az");
    Join(*empty, 0, *range);
    // Both ends of the range count, and '{' is the character right after 'z' in ASCII. The range
    // reads one character only, so 'ab' leaves a 'b' over.
    ExpectMatches({{"q", true}, {" a", true}, {"z", true}, {"A", false}, {"ab", false}, {"{", false}});

    // Too short a range text leaves the parser of the last build in place.
    texts[range]->stringValue = "a";
    ExpectMatches({{"q", true}, {"A", false}});

    CInst* literal = Add(kString, "a b");
    Join(*range, 0, *literal);
    texts[range]->stringValue = "az";
    // Space is skipped before the literal but not inside it: 'q a b' matches, whereas 'qab' and
    // 'qa  b' differ from the one blank that the literal holds.
    ExpectMatches({{"qa b", true}, {"q a b", true}, {"qab", false}, {"qa  b", false}});
}

TEST_F(ParserRules, AnAlternativeRestoresThePositionBeforeTheSecond) {
    CInst* either = Add(kOr);
    Root(*either);
    Join(*either, 0, *Add(kString, "ab"));
    Join(*either, 1, *Add(kString, "a"));
    // For the text 'a' the first branch reads the 'a' and then misses its 'b'. The second branch
    // can only match if it starts again from the beginning.
    ExpectMatches({{"a", true}, {"ab", true}, {"b", false}});
}

TEST_F(ParserRules, AnOptionalPartMatchesOrIsLeftOut) {
    CInst* sequence = Add(kSequence);
    CInst* optional = Add(kOptional);
    Root(*sequence);
    Join(*sequence, 0, *optional);
    Join(*optional, 0, *Add(kString, "x"));
    Join(*sequence, 1, *Add(kString, "y"));
    // The optional part is taken once at most, so in 'xxy' the second 'x' meets the literal 'y'
    // and fails.
    ExpectMatches({{"xy", true}, {"y", true}, {" x y", true}, {"x", false}, {"xxy", false}});
}

TEST_F(ParserRules, AnActionSendsWhatItsSubjectMatchedEvenWhenTheParseFails) {
    CInst* action = Add(kAction);
    CInst* plus = Add(kPlus);
    Root(*action);
    Join(*action, 1, *plus);
    Join(*plus, 0, *Add(kAlnum));
    Record(*action);
    // The trailing blank makes the whole parse fail, yet the subject on output 1 had matched by
    // then and its text was sent. The leading blank is skipped and is not part of that text.
    EXPECT_FALSE(Parses(" ab12 "));
    EXPECT_EQ(sent, std::vector<std::string>{"text ab12"});
    sent.clear();
    EXPECT_TRUE(Parses("x9"));
    EXPECT_EQ(sent, std::vector<std::string>{"text x9"});
}

TEST_F(ParserRules, ARecursiveGrammarBuildsOnceAndMatchesBalancedBrackets) {
    // either = 'x' | '(' >> (either >> ')')
    CInst* either = Add(kOr);
    CInst* outer = Add(kSequence);
    CInst* inner = Add(kSequence);
    Root(*either);
    Join(*either, 0, *Add(kString, "x"));
    Join(*either, 1, *outer);
    Join(*outer, 0, *Add(kString, "("));
    Join(*outer, 1, *inner);
    // This link closes the cycle. In '(x)' the outer sequence reads the bracket, then the inner
    // one runs the same alternative on 'x' and reads the closing bracket. A build that followed
    // links without noting finished rules would never end here.
    Join(*inner, 0, *either);
    Join(*inner, 1, *Add(kString, ")"));
    ExpectMatches({{"x", true}, {"(x)", true}, {"((x))", true}, {"( ( x ) )", true}, {"((x)", false}, {"(x))", false},
                   {"()", false}});
    // Each rebuild builds every component once: each literal reads its text once.
    std::map<CInst*, int> pullsBefore;
    for (const auto& [rule, source] : texts) pullsBefore[rule] = source->pulls;
    parser->Refresh();
    for (const auto& [rule, source] : texts) EXPECT_EQ(source->pulls, pullsBefore[rule] + 1);
    // Deeper than the grammar's nesting bound: no match, and the stack holds.
    std::string deep(100000, '(');
    deep += 'x';
    deep += std::string(100000, ')');
    CapturingMessageSink sink;
    EXPECT_FALSE(ParsesAsBuilt(deep.c_str()));
    EXPECT_NE(sink.DebugText().find("nested deeper"), std::string::npos) << sink.DebugText();
}

TEST_F(ParserRules, RepetitionsStopAfterAnIterationThatReadsNothing) {
    CInst* star = Add(kStar);
    CInst* optional = Add(kOptional);
    Root(*star);
    Join(*star, 0, *optional);
    Join(*optional, 0, *Add(kString, "x"));
    // An Optional also succeeds without reading, so a loop that ran until its sub-rule failed
    // would never stop, neither on the empty text nor after the last 'x'.
    ExpectMatches({{"", true}, {"xxx", true}, {"x x", true}, {"xy", false}});

    CInst* plus = Add(kPlus);
    CInst* optionalToo = Add(kOptional);
    Join(*parser, 0, *plus);
    // The parser has two root links for a moment. The front one is the older link to the Star
    // rule, so the Plus rule remains as the root.
    Unlink(OutputOf(*parser, 0).GetLinks().front());
    Join(*plus, 0, *optionalToo);
    Join(*optionalToo, 0, *Add(kString, "y"));
    // One iteration that reads nothing is enough for Plus, so the empty text matches here, though
    // it fails with Alpha below it.
    ExpectMatches({{"", true}, {"yy", true}, {"x", false}});
}

TEST_F(ParserRules, ChainsOfRulesAreBuiltAndParsedToABoundedDepth) {
    // Makes the given number of nested Optional rules with the literal 'x' at the bottom and
    // returns the topmost. A chain of 900 still has to build and match, while one of 1100 must be
    // refused with a message.
    const auto chain = [this](int length) {
        CInst* top = Add(kOptional);
        CInst* last = top;
        for (int i = 1; i < length; ++i) {
            CInst* next = Add(kOptional);
            Join(*last, 0, *next);
            last = next;
        }
        Join(*last, 0, *Add(kString, "x"));
        return top;
    };
    CLink* link = Join(*parser, 0, *chain(900));
    EXPECT_TRUE(Parses("x"));
    Unlink(link);
    Root(*chain(1100));
    CapturingMessageSink sink;
    EXPECT_FALSE(Parses("x"));
    EXPECT_NE(sink.DebugText().find("not built"), std::string::npos) << sink.DebugText();
}

TEST_F(ParserRules, ALeftRecursiveGrammarGivesNoMatchAndSaysWhy) {
    // list = list >> ',' | 'a'
    CInst* list = Add(kOr);
    CInst* more = Add(kSequence);
    Root(*list);
    Join(*list, 0, *more);
    Join(*list, 1, *Add(kString, "a"));
    Join(*more, 0, *list);
    Join(*more, 1, *Add(kString, ","));
    CapturingMessageSink sink;
    // The first branch leads back to the list before any character is read, so descending into it
    // would never end. Even 'a', which the second branch could match by itself, is refused.
    EXPECT_FALSE(Parses("a"));
    EXPECT_FALSE(Parses("a,"));
    EXPECT_NE(sink.DebugText().find("left recursion"), std::string::npos) << sink.DebugText();
}

TEST_F(ParserRules, UnlinkedCombinatorsHoldAParserThatFails) {
    for (const int typeId : {kSequence, kOr, kOptional, kStar, kPlus, kAction}) {
        SCOPED_TRACE(typeId);
        CInst* combinator = Add(typeId);
        CLink* link = Join(*parser, 0, *combinator);
        // An Action takes its subject on output 1; the other types are tested through their first
        // output. Sequence and Or match 'q' here with only one of their two branches linked.
        CLink* below = Join(*combinator, typeId == kAction ? 1 : 0, *Add(kString, "q"));
        EXPECT_TRUE(Parses("q"));
        Unlink(below);
        // Without a sub-rule even the empty text (which Optional and Star accept) is refused.
        EXPECT_FALSE(Parses("q"));
        EXPECT_FALSE(Parses(""));
        Unlink(link);
    }
}

TEST_F(ParserRules, ACombinatorWithOneBranchCopiesItsPresentParser) {
    CInst* sequence = Add(kSequence);
    Root(*sequence);
    // Only the second branch is linked, so the sequence acts as that literal alone and reads a
    // single 'b'.
    Join(*sequence, 1, *Add(kString, "b"));
    ExpectMatches({{"b", true}, {"bb", false}});
    CInst* action = Add(kAction);
    Unlink(OutputOf(*parser, 0).GetLinks().front());
    Root(*action);
    // Output 0 of the Action gets the sub-rule and output 1 stays unlinked. It then parses like
    // the sub-rule but has no subject whose text it could send.
    Join(*action, 0, *sequence);
    Record(*action);
    EXPECT_TRUE(Parses("b"));
    EXPECT_TRUE(sent.empty());
}

TEST_F(ParserRules, ADeletedRuleLeavesTheGrammarFailingUntilTheNextBuild) {
    CInst* sequence = Add(kSequence);
    CInst* integer = Add(kInt);
    CInst* literal = Add(kString, "z");
    Root(*sequence);
    Join(*sequence, 0, *integer);
    Join(*sequence, 1, *literal);
    Record(*integer);
    EXPECT_TRUE(Parses("5z"));
    // Taken out as the editor deletes it: the grammar still refers to it until it is rebuilt.
    std::unique_ptr<CInst> gone = root()->GetContents().RemoveComponent(integer);
    gone.reset();
    sent.clear();
    // Parses would call Refresh and build a grammar without the integer, so the old grammar is run
    // as it stands. The sequence still needs the deleted rule, and that part now fails.
    EXPECT_FALSE(ParsesAsBuilt("5z"));
    EXPECT_TRUE(sent.empty());
    // A copy of a deleted rule's parser no longer reports to it either.
    CInst* action = Add(kAction);
    CInst* reported = Add(kInt);
    Unlink(OutputOf(*parser, 0).GetLinks().front());
    Root(*action);
    // Linked through output 0, the Action holds a copy of the rule's parser, unlike the sequence
    // above, which refers to the rule itself. After the deletion the text '8' therefore still
    // matches, but no value is sent.
    Join(*action, 0, *reported);
    Record(*reported);
    EXPECT_TRUE(Parses("8"));
    EXPECT_EQ(sent, std::vector<std::string>{"int 8"});
    root()->GetContents().RemoveComponent(reported).reset();
    sent.clear();
    EXPECT_TRUE(ParsesAsBuilt("8"));
    EXPECT_TRUE(sent.empty());
}

TEST_F(ParserRules, TheParserSignalsStartMatchAndEndWithTheArrivingId) {
    ScriptedComponent* outputs[3] = {Sink(*parser, 1, kBoolean), Sink(*parser, 2, kTrigger), Sink(*parser, 3, kTrigger)};
    std::vector<int> order;
    std::vector<TriggerId> ids;
    for (int i = 0; i < 3; ++i) {
        outputs[i]->onTrigger = [&order, &ids, i](TriggerId id, WORD) {
            // The entry i + 1 is the number of the parser output behind this sink.
            order.push_back(i + 1);
            ids.push_back(id);
        };
    }
    // Without a root only the matched output is sent.
    parser->Refresh();
    const TriggerId id = parser->NextTriggerId();
    parser->L2R_TriggerId(id, 0);
    EXPECT_EQ(order, std::vector<int>{1});
    EXPECT_FALSE(parser->R2L_GetBoolean(id, 1));
    order.clear();
    ids.clear();
    Root(*Add(kAlpha));
    parser->Refresh();
    text->stringValue = "k";
    // An id different from the first run's shows that the outputs pass on the id that arrived with
    // this trigger.
    parser->L2R_TriggerId(id + 100, 0);
    // Output 2 fires before the result is known, output 1 carries the result and output 3 ends the
    // run.
    EXPECT_EQ(order, (std::vector<int>{2, 1, 3}));
    EXPECT_EQ(ids, (std::vector<TriggerId>{id + 100, id + 100, id + 100}));
    // The result is read here with the earlier id: it is the outcome of the last parse, whichever
    // id asks for it. Output 0 is the rule output and has no such value.
    EXPECT_TRUE(parser->R2L_GetBoolean(id, 1));
    EXPECT_FALSE(parser->R2L_GetBoolean(id, 0));
    EXPECT_FALSE(parser->TriggersOnLinkChange(0));
}

}  // namespace
