#pragma once
// The grammar of the assembler text, AsmGrammer, written once for every user of the language. The
// policy class supplies the hooks and predicates: the assembler emits code and builds variables,
// the code editor's formatter records colour spans. Both parse exactly the same texts.
//
// A hook runs as soon as its rule has matched, also inside an alternative that fails later; every
// instruction form therefore starts by resetting the operand state. Hooks receive the matched text
// as (first, one past last); quiet() switches them off for sections meant for the other target.
//
// Policy requirements: the hook member functions named below (void, taking the matched text, except
// SetStageNumber (char), SetDeclLaneValue (lane, text) and EmitInstruction (form, text)), and the
// predicates Allows64BitForms and InTargetSection (bool, taking the section mode) and
// DeclaredArrayFits (bool, no arguments).
//
// An instance owns everything a parse changes: its rules, the name tables and section state
// (AsmSymbols) and the policy's own state. It parses one text at a time; separate instances may
// parse on separate threads at once. The rules are built here for the one scanner type the parse
// uses, not through the parsing library's grammar registry, which is process-wide and unlocked.
#include <array>
#include <cstdint>
#include <string_view>
#include <initializer_list>
#include <map>
#include <vector>

#include <boost/spirit/include/classic_chset.hpp>
#include <boost/spirit/include/classic_core.hpp>
#include <boost/spirit/include/classic_if.hpp>
#include <boost/spirit/include/classic_symbols.hpp>

#include "asm/AsmInstructionTable.h"
#include "asm/AsmSymbols.h"
#include "asm/RangeParser.h"
#include "asm/SkipGrammar.h"

template <class Policy>
class CAsmBase : public Policy {
public:
    CAsmBase() : m_grammar(*this) {}
    // Building the rules is the expensive part: keep an instance and parse many texts with it.
    CAsmBase(const CAsmBase&) = delete;
    CAsmBase& operator=(const CAsmBase&) = delete;

    // Parses the text with fresh name tables and skips white space and comments once more; returns
    // where that stopped. The text matched completely when the result is last.
    const char* Parse(const char* first, const char* last) {
        namespace sp = boost::spirit::classic;
        struct FreshSymbols {
            AsmSymbols& symbols;
            explicit FreshSymbols(AsmSymbols& s) : symbols(s) { symbols.Reset(); }
            // Also after a throwing hook, so no name of this text leaks into the next parse.
            ~FreshSymbols() { symbols.Reset(); }
        } fresh(m_symbols);
        m_hooksOn = true;
        m_word = WordAt{};
        m_operandWords = {};
        const char* position = first;
        Scanner scan(position, last);
        m_grammar.Program.parse(scan);
        const char* stop = position;
        sp::parse_info<const char*> skipped = sp::parse(stop, last, m_skipper);
        return skipped.hit ? skipped.stop : stop;
    }

    bool HooksOn() const { return m_hooksOn; }

private:
    using ScanPolicies = boost::spirit::classic::scanner_policies<code_skip_iteration_policy>;
    using Scanner = boost::spirit::classic::scanner<const char*, ScanPolicies>;

    // The object a member function is called on, as its own class: the call through a pointer to
    // a member of the policy on the derived class is taken for type punning by g++.
    template <class Member>
    struct ClassOf;
    template <class C, class F>
    struct ClassOf<F C::*> {
        using type = C;
    };
    template <auto Method>
    static auto* Target(CAsmBase* self) {
        return static_cast<typename ClassOf<decltype(Method)>::type*>(self);
    }

    template <auto Method>
    struct Hook {
        CAsmBase* self;
        void operator()(const char* first, const char* last) const {
            if (self->m_hooksOn) (Target<Method>(self)->*Method)(first, last);
        }
    };
    template <auto Method>
    struct CharHook {
        CAsmBase* self;
        void operator()(char ch) const {
            if (self->m_hooksOn) (Target<Method>(self)->*Method)(ch);
        }
    };
    struct LaneHook {
        CAsmBase* self;
        int lane;
        void operator()(const char* first, const char* last) const {
            if (self->m_hooksOn) self->SetDeclLaneValue(lane, first, last);
        }
    };
    template <auto Method>
    struct Predicate {
        CAsmBase* self;
        bool operator()() const { return (Target<Method>(self)->*Method)(); }
    };

    // Grammar-level actions: they run whatever the hooks do.
    struct SetSection {
        CAsmBase* self;
        std::int32_t mode;
        void operator()(const char*, const char*) const { self->m_symbols.sectionMode = mode; }
    };
    struct SetCompatibility {
        CAsmBase* self;
        void operator()(const char*, const char*) const { self->m_symbols.compatibility = Compatibility_3_0_8; }
    };
    struct LoadPredefinedNames {
        CAsmBase* self;
        void operator()(const char*, const char*) const { self->m_symbols.LoadPredefinedAsmNames(); }
    };
    // A declared name enters its table before the declaration's own hook sees it.
    struct InsertName {
        CAsmBase* self;
        AsmNameTable* table;
        bool declName;
        void operator()(const char* first, const char* last) const {
            table->add(first, last);
            if (declName && self->m_hooksOn) self->SetDeclName(first, last);
        }
    };

    // quiet(p): p with every hook switched off.
    template <class Subject>
    struct Quiet : boost::spirit::classic::parser<Quiet<Subject>> {
        using self_t = Quiet;
        template <typename ScannerT>
        struct result {
            using type = typename boost::spirit::classic::match_result<ScannerT, boost::spirit::classic::nil_t>::type;
        };
        Quiet(const Subject& s, bool* on) : subject(&s), hooksOn(on) {}
        template <typename ScannerT>
        typename boost::spirit::classic::parser_result<self_t, ScannerT>::type parse(const ScannerT& scan) const {
            struct Restore {
                bool* flag;
                bool saved;
                ~Restore() { *flag = saved; }
            } restore{hooksOn, *hooksOn};
            *hooksOn = false;
            return subject->parse(scan);
        }
        const Subject* subject;
        bool* hooksOn;
    };


    static const char* WordEnd(const char* first, const char* last) {
        while (first != last && IsWordChar(*first)) ++first;
        return first;
    }

    // The data of the table entry that is the whole word [first, last); null when there is none.
    // A table's longest match must reach the end of the word, as kw() and "table not(tail)" ask.
    template <class T>
    static const T* FindWord(const boost::spirit::classic::symbols<T, char>& table, const char* first,
                             const char* last) {
        if (first == last) return nullptr;
        const char* at = first;
        boost::spirit::classic::scanner<const char*> scan(at, last);
        const T* data = table.find(scan);
        return data && at == last ? data : nullptr;
    }

    // What a word can be as an operand: the registers by use, and the other reserved words the
    // operand rules ask for.
    enum OperandWordKind : std::uint16_t {
        kWordR32 = 1,
        kWordR64 = 2,
        kWordBase = 4,   // a base register of an address: every general register but "rsp"
        kWordIndex = 8,  // an index register: neither "esp" nor "rsp"
        kWordXmm = 16,   // "xmm0" to "xmm7"
        kWordCl = 32,
        kWordSt = 64,
        kWordTrueFalse = 128,
    };
    struct OperandWordAt {
        const char* first = nullptr;
        const char* end = nullptr;
        std::uint16_t kinds = 0;
    };
    // The operand word at a position, looked up once however many forms ask for it. The words of
    // the last few positions are kept: an instruction's operands are classified first, then parsed.
    const OperandWordAt& OperandWordAt_(const char* first, const char* last) {
        for (const OperandWordAt& word : m_operandWords)
            if (word.first == first) return word;
        OperandWordAt& word = m_operandWords[m_nextOperandWord];
        m_nextOperandWord = (m_nextOperandWord + 1) % m_operandWords.size();
        word.first = first;
        word.end = WordEnd(first, last);
        const std::uint16_t* kinds = FindWord(m_grammar.operandWords, first, word.end);
        word.kinds = kinds ? *kinds : 0;
        return word;
    }

    // A whole word of one kind of the operand words: lexeme(table not(tail)) in one step.
    struct OperandWord : boost::spirit::classic::parser<OperandWord> {
        using self_t = OperandWord;
        template <typename ScannerT>
        struct result {
            using type = typename boost::spirit::classic::match_result<ScannerT, boost::spirit::classic::nil_t>::type;
        };
        OperandWord(CAsmBase* s, std::uint16_t k) : self(s), kind(k) {}
        template <typename ScannerT>
        typename boost::spirit::classic::parser_result<self_t, ScannerT>::type parse(const ScannerT& scan) const {
            if (scan.at_end()) return scan.no_match();  // also skips
            const char* start = scan.first;
            const OperandWordAt& word = self->OperandWordAt_(start, scan.last);
            if (!(word.kinds & kind)) return scan.no_match();
            scan.first = word.end;
            return scan.create_match(static_cast<std::size_t>(word.end - start), boost::spirit::classic::nil_t(), start,
                                     word.end);
        }
        CAsmBase* self;
        std::uint16_t kind;
    };

    // kw(w): the word w, whole; w is made of word characters only.
    struct Keyword : boost::spirit::classic::parser<Keyword> {
        using self_t = Keyword;
        template <typename ScannerT>
        struct result {
            using type = typename boost::spirit::classic::match_result<ScannerT, boost::spirit::classic::nil_t>::type;
        };
        explicit Keyword(std::string_view w) : word(w) {}
        template <typename ScannerT>
        typename boost::spirit::classic::parser_result<self_t, ScannerT>::type parse(const ScannerT& scan) const {
            if (scan.at_end()) return scan.no_match();  // also skips
            const char* start = scan.first;
            const char* end = WordEnd(start, scan.last);
            if (std::string_view(start, static_cast<std::size_t>(end - start)) != word) return scan.no_match();
            scan.first = end;
            return scan.create_match(word.size(), boost::spirit::classic::nil_t(), start, end);
        }
        std::string_view word;
    };

    // What a word that begins an item can be: a mode directive, a declaration keyword or a mnemonic.
    enum StatementWordKind : std::uint8_t { kModeWord = 1, kDeclarationWord = 2, kMnemonicWord = 4 };
    struct StatementWord {
        std::uint8_t kinds = 0;
        const AsmMnemonic* mnemonic = nullptr;
    };

    // The statement word at a position, looked up once although the directive, declaration and
    // instruction rules all ask for it.
    struct WordAt {
        const char* first = nullptr;
        const char* end = nullptr;
        const StatementWord* word = nullptr;
    };
    const WordAt& StatementWordAt(const char* first, const char* last) {
        if (m_word.first != first) {
            m_word.first = first;
            m_word.end = WordEnd(first, last);
            m_word.word = FindWord(m_grammar.statementWords, first, m_word.end);
        }
        return m_word;
    }

    // Lookahead: succeeds, consuming nothing, when the next word is of the given kind. It spares
    // the parser trying every keyword of the directives and declarations before each statement;
    // those rules begin with one of their keywords, so the guard changes no result.
    struct WordGuard : boost::spirit::classic::parser<WordGuard> {
        using self_t = WordGuard;
        template <typename ScannerT>
        struct result {
            using type = typename boost::spirit::classic::match_result<ScannerT, boost::spirit::classic::nil_t>::type;
        };
        WordGuard(CAsmBase* s, std::uint8_t k) : self(s), kind(k) {}
        template <typename ScannerT>
        typename boost::spirit::classic::parser_result<self_t, ScannerT>::type parse(const ScannerT& scan) const {
            if (scan.at_end()) return scan.no_match();  // also skips
            const StatementWord* word = self->StatementWordAt(scan.first, scan.last).word;
            return word && (word->kinds & kind) ? scan.empty_match() : scan.no_match();
        }
        CAsmBase* self;
        std::uint8_t kind;
    };

    // What the text at the start of an operand can begin, found without parsing it: the forms whose
    // operand there cannot begin so are not tried. Each fact is what every successful match needs.
    enum OperandStart : std::uint16_t {
        kStartR32 = 1,          // the whole word is a 32-bit register
        kStartR64 = 2,          // a 64-bit register
        kStartXmm = 4,          // exactly "xmm0" to "xmm7"
        kStartCl = 8,           // "cl"
        kStartSt = 16,          // "st"
        kStartTrueFalse = 32,   // "true" or "false"
        kStartName = 64,        // a letter or "_": any word, the ones above included
        kStartNumber = 128,     // a digit or a sign
        kStartBracket = 256,    // "["
        kStartSemicolon = 512,  // ";"
        kStartUnknown = 0xFFFF,
    };
    std::uint16_t ClassifyOperand(const char* first, const char* last) {
        if (first == last) return 0;
        const char ch = *first;
        if ((ch >= '0' && ch <= '9') || ch == '+' || ch == '-') return kStartNumber;
        if (ch == '[') return kStartBracket;
        if (ch == ';') return kStartSemicolon;
        if (!((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || ch == '_')) return 0;
        const std::uint16_t kinds = OperandWordAt_(first, last).kinds;
        std::uint16_t start = kStartName;
        if (kinds & kWordR32) start |= kStartR32;
        if (kinds & kWordR64) start |= kStartR64;
        if (kinds & kWordXmm) start |= kStartXmm;
        if (kinds & kWordCl) start |= kStartCl;
        if (kinds & kWordSt) start |= kStartSt;
        if (kinds & kWordTrueFalse) start |= kStartTrueFalse;
        return start;
    }

    // Past a bracketed part from its "[", skipping as the parser does; null when it does not close
    // before the statement ends. No term of an address holds "]", ",", ";" or "/".
    static const char* SkipBracket(const char* first, const char* last) {
        for (const char* at = first + 1;; ++at) {
            at = SkipCodeSpace(at, last);
            if (at == last || *at == ',' || *at == ';') return nullptr;
            if (*at == ']') return at + 1;
        }
    }

    // The operand elements of the forms, and which starts each can match from. A register, "cl",
    // "st" or a keyword is a whole word; an xmm register is followed by "," or ";" in every form,
    // so only the exact word can match; a name that is a register is neither a variable, a free
    // name, a label nor a "__const" name (a shorter name that is a prefix of it leaves the rest
    // of the word, which no form accepts).
    enum OperandElement : std::uint16_t {
        kElemR32 = 1,
        kElemR64 = 2,
        kElemXmm = 4,
        kElemCl = 8,
        kElemSt = 16,
        kElemM = 32,
        kElemImm = 64,
        kElemImm64 = 128,
        kElemByte = 256,  // imm8 and predicates: digits
        kElemLabel = 512,
        kElemNothing = 1024,  // the ";" of a form without operands
    };
    bool ElementsAccept(std::uint16_t elements, std::uint16_t start, bool allows64) const {
        if (start == kStartUnknown) return true;
        const bool plainName = (start & kStartName) && !(start & (kStartR32 | kStartR64 | kStartXmm));
        return ((elements & kElemR32) && (start & kStartR32)) || ((elements & kElemR64) && (start & kStartR64)) ||
               ((elements & kElemXmm) && (start & kStartXmm)) || ((elements & kElemCl) && (start & kStartCl)) ||
               ((elements & kElemSt) && (start & kStartSt)) ||
               ((elements & kElemM) && ((start & kStartBracket) || plainName)) ||
               // In 64-bit code an immediate is a number, "true" or "false"; elsewhere also a symbol.
               ((elements & kElemImm) && ((start & (kStartNumber | kStartTrueFalse)) || (!allows64 && plainName))) ||
               ((elements & kElemImm64) && ((start & kStartNumber) || plainName)) ||
               ((elements & kElemByte) && (start & kStartNumber)) || ((elements & kElemLabel) && plainName) ||
               ((elements & kElemNothing) && (start & kStartSemicolon));
    }

    struct FormShape {
        std::uint16_t first;   // elements of the first operand
        std::uint16_t second;  // of the second; 0 for forms with fewer operands
    };
    static FormShape ShapeOf(AsmOperandForm form) {
        using O = AsmOperandForm;
        constexpr std::uint16_t r32 = kElemR32, r64 = kElemR64, x = kElemXmm, m = kElemM, imm = kElemImm;
        switch (form) {
            case O::None: return {kElemNothing, 0};
            case O::R32_R32OrM: return {r32, r32 | m};
            case O::R32OrM_R32: return {r32 | m, r32};
            case O::R32OrM_Cl: return {r32 | m, kElemCl};
            case O::Cl_R32OrM: return {kElemCl, r32 | m};
            case O::R32_Imm: return {r32, imm};
            case O::R32OrM_Imm8: return {r32 | m, kElemByte};
            case O::R32OrM_Imm: return {r32 | m, imm};
            case O::R32_R32OrM_Imm: return {r32, r32 | m};
            case O::Xmm_Xmm: return {x, x};
            case O::Xmm_M: return {x, m};
            case O::Xmm_XmmOrM: return {x, x | m};
            case O::M_Xmm: return {m, x};
            case O::R32OrM_Xmm: return {r32 | m, x};
            case O::Xmm_R32OrM: return {x, r32 | m};
            case O::XmmOrM_Xmm: return {x | m, x};
            case O::R32_XmmOrM: return {r32, x | m};
            case O::Xmm_Imm8: return {x, kElemByte};
            case O::Xmm_XmmOrM_Pred: return {x, x | m};
            case O::Xmm_XmmOrM_Imm8: return {x, x | m};
            case O::St0_StI: return {kElemSt, kElemSt};
            case O::StI_St0: return {kElemSt, kElemSt};
            case O::StI: return {kElemSt, 0};
            case O::M: return {m, 0};
            case O::R32OrM: return {r32 | m, 0};
            case O::Imm: return {imm, 0};
            case O::Label: return {kElemLabel, 0};
            case O::R32OrR64OrM: return {r32 | r64 | m, 0};
            case O::R64_R64OrM: return {r64, r64 | m};
            case O::R64OrM_R64: return {r64 | m, r64};
            case O::R64_Imm64: return {r64, kElemImm64};
            case O::R64OrM_Imm: return {r64 | m, imm};
            case O::R64_R32OrM: return {r64, r32 | m};
            case O::R32OrR64OrM_Imm: return {r32 | r64 | m, imm};
            case O::R32OrR64_R32OrR64OrM: return {r32 | r64, r32 | r64 | m};
            case O::R32OrR64OrM_R32OrR64: return {r32 | r64 | m, r32 | r64};
            case O::Count: break;
        }
        return {0xFFFF, 0xFFFF};
    }

    // How the operands of an instruction begin, from the end of its mnemonic.
    struct OperandStarts {
        std::uint16_t first = kStartUnknown;
        std::uint16_t second = kStartUnknown;
        char afterFirst = 0;  // "," or ";" when the first operand is a word or a bracketed part; else 0
    };
    OperandStarts ClassifyOperands(const char* mnemonicEnd, const char* last) {
        OperandStarts starts;
        const char* first = SkipCodeSpace(mnemonicEnd, last);
        starts.first = ClassifyOperand(first, last);
        const char* after = nullptr;
        if (starts.first & kStartName) {
            after = SkipCodeSpace(WordEnd(first, last), last);
            if (after != last && *after == '[') after = SkipBracket(after, last);
        } else if (starts.first == kStartBracket) {
            after = SkipBracket(first, last);
        }
        if (after) after = SkipCodeSpace(after, last);
        if (after && after != last && (*after == ',' || *after == ';')) {
            starts.afterFirst = *after;
            if (*after == ',') starts.second = ClassifyOperand(SkipCodeSpace(after + 1, last), last);
        }
        return starts;
    }

    // Whether a form can match operands that begin so; false only when it certainly cannot.
    bool FormCanMatch(AsmOperandForm form, const OperandStarts& starts, bool allows64) const {
        const FormShape shape = ShapeOf(form);
        if (!ElementsAccept(shape.first, starts.first, allows64)) return false;
        if (starts.afterFirst == 0 || shape.first == kElemNothing) return true;
        // A first operand that ends before "," or ";": forms of one operand need the ";", the
        // others the ",".
        if ((shape.second != 0) != (starts.afterFirst == ',')) return false;
        return shape.second == 0 || ElementsAccept(shape.second, starts.second, allows64);
    }

    // An instruction: the mnemonic as a whole word, then its forms from the table in order; the
    // first form that matches through its ";" wins and its emitting hook runs once. Forms whose
    // operands cannot begin as the text's do are passed over without parsing.
    template <class Definition>
    struct InstructionParser : boost::spirit::classic::parser<InstructionParser<Definition>> {
        using self_t = InstructionParser;
        template <typename ScannerT>
        struct result {
            using type = typename boost::spirit::classic::match_result<ScannerT, boost::spirit::classic::nil_t>::type;
        };
        InstructionParser(const Definition* d, CAsmBase* s) : def(d), self(s) {}

        template <typename ScannerT>
        typename boost::spirit::classic::parser_result<self_t, ScannerT>::type parse(const ScannerT& scan) const {
            if (scan.at_end()) return scan.no_match();  // also skips
            const char* start = scan.first;
            // A keyword matches only the whole word, so the word decides.
            const WordAt& at = self->StatementWordAt(start, scan.last);
            if (!at.word || !at.word->mnemonic) return scan.no_match();
            const char* word = at.end;
            const AsmMnemonic* mnemonic = at.word->mnemonic;
            if (self->m_hooksOn) self->OnMnemonic(start, word);
            const OperandStarts starts = self->ClassifyOperands(word, scan.last);
            const bool allows64 = self->SectionAllows64BitForms();
            for (const AsmInstructionForm& form : mnemonic->forms) {
                if (!FormAllowed(form.condition, allows64)) continue;
                if (!self->FormCanMatch(form.operands, starts, allows64)) continue;
                scan.first = word;
                if (def->forms[static_cast<std::size_t>(form.operands)].parse(scan)) {
                    if (self->m_hooksOn) self->EmitInstruction(form, start, scan.first);
                    return scan.create_match(static_cast<std::size_t>(scan.first - start),
                                             boost::spirit::classic::nil_t(), start, scan.first);
                }
            }
            scan.first = start;
            return scan.no_match();
        }
        const Definition* def;
        CAsmBase* self;
    };

    static bool IsWordChar(char ch) {
        static constexpr auto kWordChars = [] {
            std::array<bool, 256> table{};
            for (int c = 0; c < 256; ++c)
                table[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
            return table;
        }();
        return kWordChars[static_cast<unsigned char>(ch)];
    }

    static bool FormAllowed(AsmFormCondition condition, bool allows64) {
        switch (condition) {
            case AsmFormCondition::Always: return true;
            case AsmFormCondition::With64BitForms: return allows64;
            case AsmFormCondition::Without64BitForms: return !allows64;
        }
        return false;
    }

    bool SectionAllows64BitForms() { return this->Allows64BitForms(m_symbols.sectionMode); }
    bool SectionIsForTarget() { return this->InTargetSection(m_symbols.sectionMode); }
    bool InCompatibilityMode() { return m_symbols.compatibility == Compatibility_3_0_8; }

    // The rules of the language, for the scanner of Parse.
    struct AsmGrammer {
        using R = boost::spirit::classic::rule<Scanner>;
        using P = Policy;

        explicit AsmGrammer(CAsmBase& self);
        AsmGrammer(const AsmGrammer&) = delete;
        AsmGrammer& operator=(const AsmGrammer&) = delete;

        boost::spirit::classic::chset<char> letter{"a-zA-Z"};
        boost::spirit::classic::chset<char> tail{"a-zA-Z0-9_"};
        // Registers and the other reserved words of operands, with their OperandWordKind bits.
        boost::spirit::classic::symbols<std::uint16_t, char> operandWords;
        // Mnemonics, mode directives and declaration keywords: the words an item can begin with.
        boost::spirit::classic::symbols<StatementWord, char> statementWords;

        R Identifier, Register32, Register64, Xmm, StDigit, StReg, St0, ConstName, WaveTableKeyword, ReservedName,
            FreeName, LabelName, VariableName;
        R FloatConstant, DoubleConstant, IntConstant, Int64Constant, ArraySize, ByteConstant;
        R Program, CompatibilityPragma, ModeDirective, Statement, Instruction, StageDirective, LabelDefinition;
        R Declaration, ScalarName, ArrayName, StreamInKeyword, ArrayInKeyword, StreamOutKeyword, ArrayDeclarator;
        R FloatInit, DoubleInit, IntInit, FloatRand, DoubleRand, IntRand;
        R Immediate, Immediate64, Imm8, PredicateImm, LabelRef;
        R MemoryOperand, LaneIndex, Address, Begin, BaseReg, IndexReg, Scale, ScaledIndex, Displacement,
            SignedDisplacement, AddressSymbol, PlusI, PlusS, PlusR, OptD, PlusY;
        R forms[static_cast<std::size_t>(AsmOperandForm::Count)];
    };

    // Before the rules, which hold its tables by reference.
    AsmSymbols m_symbols;
    AsmGrammer m_grammar;
    skip_grammar m_skipper;
    bool m_hooksOn = true;
    WordAt m_word;
    std::array<OperandWordAt, 4> m_operandWords;
    std::size_t m_nextOperandWord = 0;
};

template <class Policy>
CAsmBase<Policy>::AsmGrammer::AsmGrammer(CAsmBase& self) {
    using namespace boost::spirit::classic;
    CAsmBase* s = &self;
    AsmSymbols& symbols = self.m_symbols;
    auto kw = [](const char* word) { return Keyword(word); };
    auto form = [this](AsmOperandForm f) -> R& { return forms[static_cast<std::size_t>(f)]; };
    auto lane = [s](int k) { return LaneHook{s, k}; };

    for (const char* name : {"eax", "ecx", "edx", "ebx", "ebp", "esi", "edi"}) operandWords.add(name, kWordR32 | kWordBase | kWordIndex);
    operandWords.add("esp", kWordR32 | kWordBase);
    for (const char* name : {"rax", "rcx", "rdx", "rbx", "rbp", "rsi", "rdi"}) operandWords.add(name, kWordR64 | kWordBase | kWordIndex);
    operandWords.add("rsp", kWordR64);
    for (const char* name : {"xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7"}) operandWords.add(name, kWordXmm);
    operandWords.add("cl", kWordCl);
    operandWords.add("st", kWordSt);
    operandWords.add("true", kWordTrueFalse);
    operandWords.add("false", kWordTrueFalse);
    {
        std::map<std::string_view, StatementWord> words;
        for (const AsmMnemonic& mnemonic : AsmMnemonics()) {
            StatementWord& word = words[mnemonic.name];
            if (!word.mnemonic) word = {kMnemonicWord, &mnemonic};
        }
        for (std::string_view word : {"x86_32", "x86_64", "x86", "x86_32_64", "x86_64_32"}) words[word].kinds |= kModeWord;
        for (std::string_view word :
             {"streamin", "polyin", "monoin", "streamdoublein", "polydoublein", "monodoublein", "polyboolin",
              "streamboolin", "polyintin", "memin", "floatarrayin", "intarrayin", "memrefin", "memarrayrefin",
              "streamout", "polyout", "monoout", "streamdoubleout", "polydoubleout", "monodoubleout", "polyboolout",
              "streamboolout", "polyintout", "float", "double", "int", "bool", "__const"})
            words[word].kinds |= kDeclarationWord;
        // The table is a ternary search tree: entered middle first, its sorted words keep it balanced.
        const std::vector<std::pair<std::string_view, StatementWord>> sorted(words.begin(), words.end());
        auto enter = [&](auto& self, std::size_t low, std::size_t high) -> void {
            if (low >= high) return;
            const std::size_t middle = low + (high - low) / 2;
            const std::string_view name = sorted[middle].first;
            statementWords.add(name.data(), name.data() + name.size(), sorted[middle].second);
            self(self, low, middle);
            self(self, middle + 1, high);
        };
        enter(enter, 0, sorted.size());
    }

    const uint_parser<std::uint32_t, 16, 1, 8> hex8;
    const uint_parser<std::uint64_t, 16, 1, 16> hex16;
    const uint_parser<std::uint64_t, 16, 9, 16> hexOver8;
    const uint_parser<std::uint32_t, 16, 1, 2> hex2;
    const int_parser<std::int32_t> dec32;
    const int_parser<std::int64_t> dec64;
    const uint_parser<std::uint8_t, 10> dec8;

    // Names.
    Identifier = lexeme_d[(letter | '_') >> *tail];
    Register32 = OperandWord(s, kWordR32);
    Register64 = OperandWord(s, kWordR64);
    Xmm = lexeme_d[str_p("xmm") >> range_p('0', '7')];
    StDigit = range_p('0', '7');
    StReg = (kw("st") >> '(' >> StDigit[Hook<&P::SetStIndex>{s}] >> ')')[Hook<&P::OnStRegister>{s}];
    St0 = (kw("st") >> '(' >> '0' >> ')')[Hook<&P::OnStRegister>{s}];
    ConstName = symbols.constNames;
    WaveTableKeyword = kw("sine") | kw("dsine") | kw("cosine") | kw("dcosine") | kw("sawtooth") | kw("dsawtooth") |
                       kw("triangle") | kw("dtriangle");
    ReservedName = (Register32 | Register64 | Xmm | ConstName | (kw("st") >> eps_p('('))) -
                   if_p(Predicate<&CAsmBase::InCompatibilityMode>{s})[WaveTableKeyword];
    FreeName = Identifier - ReservedName;
    LabelName = Identifier - (Register32 | Register64 | Xmm | ConstName | symbols.variableNames);
    VariableName = symbols.variableNames >> ~eps_p(tail);

    // Constants. A hex constant stops after its maximum count of digits; what follows is left to
    // the enclosing rule, which then fails.
    IntConstant = lexeme_d[str_p("0x") >> hex8] | dec32 | kw("true") | kw("false");
    Int64Constant = lexeme_d[str_p("0x") >> hex16] | dec64 | kw("true") | kw("false");
    FloatConstant = lexeme_d[str_p("0x") >> hex8] | real_p | kw("true") | kw("false");
    DoubleConstant = lexeme_d[str_p("0x") >> hex16] | real_p | kw("true") | kw("false");
    ArraySize = lexeme_d[str_p("0x") >> InRange<decltype(hex8)>(hex8, 1, 0x7FFFFFFF)] |
                InRange<decltype(dec32)>(dec32, 1, 0x7FFFFFFF);
    ByteConstant = lexeme_d[str_p("0x") >> hex2] | dec8;

    // Program structure.
    Program = *CompatibilityPragma >> eps_p[LoadPredefinedNames{s}] >>
              *(ModeDirective | Declaration |
                if_p(Predicate<&CAsmBase::SectionIsForTarget>{s})[Statement]
                    .else_p[Quiet<R>(Statement, &s->m_hooksOn)[Hook<&P::OnInactiveStatement>{s}]]);
    CompatibilityPragma =
        (ch_p('#') >> kw("COMPATIBILITY_3_0_8"))[SetCompatibility{s}][Hook<&P::OnCompatibilityPragma>{s}];
    ModeDirective = WordGuard(s, kModeWord) >>
                    ((kw("x86_32") >> ';')[SetSection{s, 1}] | (kw("x86_64") >> ';')[SetSection{s, 2}] |
                     ((kw("x86") | kw("x86_32_64") | kw("x86_64_32")) >> ';')[SetSection{s, 3}])[Hook<&P::OnModeDirective>{s}];
    Statement = Instruction | StageDirective | LabelDefinition;
    Instruction = InstructionParser<AsmGrammer>(this, s);
    StageDirective = (str_p("stage") >> range_p('0', '3')[CharHook<&P::SetStageNumber>{s}] >> ';')[Hook<&P::SelectStage>{s}];
    LabelDefinition = (LabelName[Hook<&P::SetLabelName>{s}] >> ':')[Hook<&P::DefineLabel>{s}];

    // Declarations.
    ScalarName = ((FreeName - symbols.variableNames) >> ~eps_p('['))[InsertName{s, &symbols.variableNames, true}];
    ArrayName = ((FreeName - symbols.variableNames) >> eps_p('['))[InsertName{s, &symbols.variableNames, true}];
    // A size whose bytes do not fit an int32 is refused like any other malformed declaration.
    ArrayDeclarator = ArrayName >> '[' >> ArraySize[Hook<&P::SetDeclArraySize>{s}] >> ']' >>
                      eps_p(Predicate<&P::DeclaredArrayFits>{s});
    FloatInit = FloatConstant[Hook<&P::SetDeclValue>{s}] |
                ('{' >> FloatConstant[lane(0)] >> ',' >> FloatConstant[lane(1)] >> ',' >> FloatConstant[lane(2)] >> ',' >>
                 FloatConstant[lane(3)] >> '}');
    DoubleInit = DoubleConstant[Hook<&P::SetDeclValue>{s}] |
                 ('{' >> DoubleConstant[lane(0)] >> ',' >> DoubleConstant[lane(1)] >> ',' >> DoubleConstant[lane(2)] >>
                  ',' >> DoubleConstant[lane(3)] >> '}');
    IntInit = IntConstant[Hook<&P::SetDeclValue>{s}] |
              ('{' >> IntConstant[lane(0)] >> ',' >> IntConstant[lane(1)] >> ',' >> IntConstant[lane(2)] >> ',' >>
               IntConstant[lane(3)] >> '}');
    FloatRand = (kw("rand")[Hook<&P::OnRandKeyword>{s}] >> '(' >>
                 !(FloatConstant[Hook<&P::SetDeclRandLow>{s}] >> !(',' >> FloatConstant[Hook<&P::SetDeclRandHigh>{s}])) >>
                 ')')[Hook<&P::SetDeclRand>{s}];
    DoubleRand = (kw("rand")[Hook<&P::OnRandKeyword>{s}] >> '(' >>
                  !(DoubleConstant[Hook<&P::SetDeclRandLow>{s}] >>
                    !(',' >> DoubleConstant[Hook<&P::SetDeclRandHigh>{s}])) >>
                  ')')[Hook<&P::SetDeclRand>{s}];
    IntRand = (kw("rand")[Hook<&P::OnRandKeyword>{s}] >> '(' >>
               !(IntConstant[Hook<&P::SetDeclRandLow>{s}] >> !(',' >> IntConstant[Hook<&P::SetDeclRandHigh>{s}])) >>
               ')')[Hook<&P::SetDeclRand>{s}];
    StreamInKeyword = kw("streamin") | kw("polyin") | kw("monoin") | kw("streamdoublein") | kw("polydoublein") |
                      kw("monodoublein") | kw("polyboolin") | kw("streamboolin") | kw("polyintin");
    ArrayInKeyword = kw("memin") | kw("floatarrayin") | kw("intarrayin");
    StreamOutKeyword = kw("streamout") | kw("polyout") | kw("monoout") | kw("streamdoubleout") | kw("polydoubleout") |
                       kw("monodoubleout") | kw("polyboolout") | kw("streamboolout") | kw("polyintout");
    const Hook<&P::SetDeclKeyword> keyword{s};
    Declaration =
        WordGuard(s, kDeclarationWord) >>
        ((StreamInKeyword[keyword] >> (ScalarName[Hook<&P::DeclareStreamInput>{s}] % ',') >> ';') |
        (ArrayInKeyword[keyword] >> (ArrayDeclarator[Hook<&P::DeclareArrayInput>{s}] % ',') >> ';') |
        (kw("memrefin")[keyword] >> (ScalarName[Hook<&P::DeclareMemRefInput>{s}] % ',') >> ';') |
        (kw("memarrayrefin")[keyword] >> (ScalarName[Hook<&P::DeclareMemArrayRefInput>{s}] % ',') >> ';') |
        (StreamOutKeyword[keyword] >> (ScalarName[Hook<&P::DeclareStreamOutput>{s}] % ',') >> ';') |
        (kw("float")[keyword] >>
         (((ScalarName >> !('=' >> FloatInit))[Hook<&P::DeclareFloat>{s}] |
           (ArrayDeclarator >> !('=' >> (FloatInit | FloatRand)))[Hook<&P::DeclareFloatArray>{s}]) %
          ',') >>
         ';') |
        (kw("double")[keyword] >>
         (((ScalarName >> !('=' >> DoubleInit))[Hook<&P::DeclareDouble>{s}] |
           (ArrayDeclarator >> !('=' >> (DoubleInit | DoubleRand)))[Hook<&P::DeclareDoubleArray>{s}]) %
          ',') >>
         ';') |
        (kw("int")[keyword] >>
         (((ScalarName >> !('=' >> IntInit))[Hook<&P::DeclareInt>{s}] |
           (ArrayDeclarator >> !('=' >> (IntInit | IntRand)))[Hook<&P::DeclareIntArray>{s}]) %
          ',') >>
         ';') |
        (kw("bool")[keyword] >>
         (((ScalarName >> !('=' >> IntInit))[Hook<&P::DeclareBool>{s}] |
           (ArrayDeclarator >> !('=' >> IntInit))[Hook<&P::DeclareBoolArray>{s}]) %
          ',') >>
         ';') |
        (kw("__const")[keyword] >>
         (LabelName[InsertName{s, &symbols.constNames, false}][Hook<&P::OnConstName>{s}] % ',') >> ';'));

    // Operands. The register operands are parsers of their own type, not rules, so that each form
    // is one parser with them inside.
    const auto InstructionStart = eps_p[Hook<&P::ResetOperandState>{s}];
    const Hook<&P::SetFirstRegister> setFirst{s};
    const Hook<&P::SetSecondRegister> setSecond{s};
    const auto R32First = OperandWord(s, kWordR32)[setFirst];
    const auto R32Second = OperandWord(s, kWordR32)[setSecond];
    const auto R64First = OperandWord(s, kWordR64)[setFirst];
    const auto R64Second = OperandWord(s, kWordR64)[setSecond];
    // One word that is either kind: the same match as Register32 | Register64.
    const auto R32R64First = OperandWord(s, kWordR32 | kWordR64)[setFirst];
    const auto R32R64Second = OperandWord(s, kWordR32 | kWordR64)[setSecond];
    // "xmm" and a digit, whether or not the word goes on: "xmm10" matches "xmm1" here.
    const auto XmmFirst = lexeme_d[str_p("xmm") >> range_p('0', '7')][setFirst];
    const auto XmmSecond = lexeme_d[str_p("xmm") >> range_p('0', '7')][setSecond];
    const auto ClFirst = kw("cl")[setFirst];
    const auto ClSecond = kw("cl")[setSecond];

    const Hook<&P::SetImmediate> setImmediate{s};
    const Hook<&P::SetImmediateSymbol> setImmediateSymbol{s};
    // A number after a symbol carries its own sign and is decimal ("sine-8"); one before it may be
    // hexadecimal ("0x10+sine").
    Immediate = if_p(Predicate<&CAsmBase::SectionAllows64BitForms>{s})[IntConstant[setImmediate]].else_p
        [(IntConstant[setImmediate] >> !('+' >> ConstName[setImmediateSymbol])) |
         (ConstName[setImmediateSymbol] >> !(eps_p(ch_p('+') | '-') >> IntConstant[setImmediate]))];
    // Nine to sixteen hex digits are a 64-bit constant here; the 32-bit rule would stop at eight.
    Immediate64 = lexeme_d[str_p("0x") >> hexOver8][setImmediate] |
                  (IntConstant[setImmediate] >> !('+' >> ConstName[setImmediateSymbol])) |
                  Int64Constant[setImmediate] |
                  (ConstName[setImmediateSymbol] >> !(eps_p(ch_p('+') | '-') >> IntConstant[setImmediate]));
    Imm8 = ByteConstant[setImmediate];
    PredicateImm = lexeme_d[!str_p("0x") >> range_p('0', '7')][setImmediate];
    LabelRef = LabelName[Hook<&P::SetJumpLabel>{s}];

    MemoryOperand = (((VariableName[Hook<&P::OnVariableName>{s}] | FreeName[Hook<&P::OnFreeName>{s}])
                          [Hook<&P::SetOperandName>{s}] >>
                      !LaneIndex) |
                     Address)[Hook<&P::OnMemoryOperand>{s}];
    Begin = eps_p[Hook<&P::BeginAddress>{s}];
    BaseReg = (OperandWord(s, kWordBase) >> ~eps_p('*'))[Hook<&P::SetBaseRegister>{s}];
    IndexReg = OperandWord(s, kWordIndex)[Hook<&P::SetIndexRegister>{s}];
    Scale = lexeme_d[!str_p("0x") >> (ch_p('1') | '2' | '4' | '8')][Hook<&P::SetScale>{s}];
    ScaledIndex = (IndexReg >> '*' >> Scale) | (Scale >> '*' >> IndexReg);
    Displacement = ((lexeme_d[str_p("0x") >> hex8] | dec32) >> !kw("byte")[Hook<&P::SetByteDisplacement>{s}] >>
                    ~eps_p('*'))[Hook<&P::SetDisplacement>{s}];
    SignedDisplacement = eps_p(ch_p('+') | '-') >> Displacement;
    AddressSymbol = ConstName[Hook<&P::SetAddressSymbol>{s}];
    PlusI = !('+' >> (ScaledIndex | IndexReg));
    PlusS = !('+' >> ScaledIndex);
    PlusR = !('+' >> BaseReg);
    OptD = !SignedDisplacement;
    PlusY = !('+' >> AddressSymbol);
    LaneIndex = ch_p('[') >>
                ((Begin >> (ScaledIndex | IndexReg) >> OptD) | (Begin >> Displacement >> !('+' >> (ScaledIndex | IndexReg)))) >>
                ']';
    // At most one base, one index, one displacement and (outside 64-bit code) one symbol, in any
    // order; each order is tried from "[" with the address cleared.
    Address = ch_p('[') >>
              if_p(Predicate<&CAsmBase::SectionAllows64BitForms>{s})
                  [(Begin >> BaseReg >> PlusI >> OptD >> ']') | (Begin >> BaseReg >> OptD >> PlusI >> ']') |
                   (Begin >> ScaledIndex >> PlusR >> OptD >> ']') | (Begin >> ScaledIndex >> OptD >> PlusR >> ']') |
                   (Begin >> Displacement >> PlusR >> PlusI >> ']') | (Begin >> Displacement >> PlusS >> PlusR >> ']')]
                      .else_p[(Begin >> BaseReg >> PlusI >> OptD >> PlusY >> ']') |
                              (Begin >> BaseReg >> OptD >> PlusI >> PlusY >> ']') |
                              (Begin >> BaseReg >> PlusI >> PlusY >> OptD >> ']') |
                              (Begin >> BaseReg >> OptD >> PlusY >> PlusI >> ']') |
                              (Begin >> BaseReg >> PlusY >> PlusI >> OptD >> ']') |
                              (Begin >> BaseReg >> PlusY >> OptD >> PlusI >> ']') |
                              (Begin >> ScaledIndex >> PlusR >> OptD >> PlusY >> ']') |
                              (Begin >> ScaledIndex >> OptD >> PlusR >> PlusY >> ']') |
                              (Begin >> ScaledIndex >> PlusR >> PlusY >> OptD >> ']') |
                              (Begin >> ScaledIndex >> OptD >> PlusY >> PlusR >> ']') |
                              (Begin >> ScaledIndex >> PlusY >> PlusR >> OptD >> ']') |
                              (Begin >> ScaledIndex >> PlusY >> OptD >> PlusR >> ']') |
                              (Begin >> Displacement >> PlusR >> PlusI >> PlusY >> ']') |
                              (Begin >> Displacement >> PlusS >> PlusR >> PlusY >> ']') |
                              (Begin >> Displacement >> PlusR >> PlusY >> PlusI >> ']') |
                              (Begin >> Displacement >> PlusS >> PlusY >> PlusR >> ']') |
                              (Begin >> Displacement >> PlusY >> PlusR >> PlusI >> ']') |
                              (Begin >> Displacement >> PlusY >> PlusS >> PlusR >> ']') |
                              (Begin >> AddressSymbol >> PlusR >> PlusI >> OptD >> ']') |
                              (Begin >> AddressSymbol >> PlusS >> PlusR >> OptD >> ']') |
                              (Begin >> AddressSymbol >> PlusR >> OptD >> PlusI >> ']') |
                              (Begin >> AddressSymbol >> PlusS >> OptD >> PlusR >> ']') |
                              (Begin >> AddressSymbol >> OptD >> PlusR >> PlusI >> ']') |
                              (Begin >> AddressSymbol >> OptD >> PlusS >> PlusR >> ']')];

    // Operand forms, each from the reset of the operand state through its ";".
    using O = AsmOperandForm;
    const auto& IS = InstructionStart;
    const R& m = MemoryOperand;
    form(O::None) = IS >> ';';
    form(O::R32_R32OrM) = IS >> R32First >> ',' >> (R32Second | m) >> ';';
    form(O::R32OrM_R32) = IS >> (R32First | m) >> ',' >> R32Second >> ';';
    form(O::R32OrM_Cl) = IS >> (R32First | m) >> ',' >> ClSecond >> ';';
    form(O::Cl_R32OrM) = IS >> ClFirst >> ',' >> (R32Second | m) >> ';';
    form(O::R32_Imm) = IS >> R32First >> ',' >> Immediate >> ';';
    form(O::R32OrM_Imm8) = IS >> (R32First | m) >> ',' >> Imm8 >> ';';
    form(O::R32OrM_Imm) = IS >> (R32First | m) >> ',' >> Immediate >> ';';
    form(O::R32_R32OrM_Imm) = IS >> R32First >> ',' >> (R32Second | m) >> ',' >> Immediate >> ';';
    form(O::Xmm_Xmm) = IS >> XmmFirst >> ',' >> XmmSecond >> ';';
    form(O::Xmm_M) = IS >> XmmFirst >> ',' >> m >> ';';
    form(O::Xmm_XmmOrM) = IS >> XmmFirst >> ',' >> (XmmSecond | m) >> ';';
    form(O::M_Xmm) = IS >> m >> ',' >> XmmSecond >> ';';
    form(O::R32OrM_Xmm) = IS >> (R32First | m) >> ',' >> XmmSecond >> ';';
    form(O::Xmm_R32OrM) = IS >> XmmFirst >> ',' >> (R32Second | m) >> ';';
    form(O::XmmOrM_Xmm) = IS >> (XmmFirst | m) >> ',' >> XmmSecond >> ';';
    form(O::R32_XmmOrM) = IS >> R32First >> ',' >> (XmmSecond | m) >> ';';
    form(O::Xmm_Imm8) = IS >> XmmFirst >> ',' >> Imm8 >> ';';
    form(O::Xmm_XmmOrM_Pred) = IS >> XmmFirst >> ',' >> (XmmSecond | m) >> ',' >> PredicateImm >> ';';
    form(O::Xmm_XmmOrM_Imm8) = IS >> XmmFirst >> ',' >> (XmmSecond | m) >> ',' >> Imm8 >> ';';
    form(O::St0_StI) = IS >> St0 >> ',' >> StReg >> ';';
    form(O::StI_St0) = IS >> StReg >> ',' >> St0 >> ';';
    form(O::StI) = IS >> StReg >> ';';
    form(O::M) = IS >> m >> ';';
    form(O::R32OrM) = IS >> (R32First | m) >> ';';
    form(O::Imm) = IS >> Immediate >> ';';
    form(O::Label) = IS >> LabelRef >> ';';
    form(O::R32OrR64OrM) = IS >> (R32R64First | m) >> ';';
    form(O::R64_R64OrM) = IS >> R64First >> ',' >> (R64Second | m) >> ';';
    form(O::R64OrM_R64) = IS >> (R64First | m) >> ',' >> R64Second >> ';';
    form(O::R64_Imm64) = IS >> R64First >> ',' >> Immediate64 >> ';';
    form(O::R64OrM_Imm) = IS >> (R64First | m) >> ',' >> Immediate >> ';';
    form(O::R64_R32OrM) = IS >> R64First >> ',' >> (R32Second | m) >> ';';
    form(O::R32OrR64OrM_Imm) = IS >> (R32R64First | m) >> ',' >> Immediate >> ';';
    form(O::R32OrR64_R32OrR64OrM) = IS >> R32R64First >> ',' >> (R32R64Second | m) >> ';';
    form(O::R32OrR64OrM_R32OrR64) = IS >> (R32R64First | m) >> ',' >> R32R64Second >> ';';
}
