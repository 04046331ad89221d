/*
 * Decides whether an item belongs in the toolbox list, how well it answers the search words and
 * where it sorts. Passes applies the yes-or-no tests of the filter record; ScoreToolboxItem then
 * expects words already split and lower-cased by SplitSearchWords and compares them with texts
 * lowered through the same table. CompareToolboxItems reads the score stored in the items, so
 * scoring has to come before sorting.
 */
#include "editor/toolbox/ToolboxFilter.h"

#include <algorithm>
#include <array>

#include "catalogue/CGOToolboxItem.h"
#include "catalogue/CPrimitiveSymbol.h"
#include "core/CInst.h"
#include "core/ConnectorTypeRecord.h"
#include "editor/CModule.h"
#include "platform/StringUtils.h"

namespace {

constexpr int kFullCaptionBonus = 100000;
constexpr int kFullNameBonus = 10;
constexpr int kStartBonus = 80;
constexpr int kCountedSpaces = 4;

constexpr std::array<unsigned char, 256> MakeLowerTable() {
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 256; ++c) table[std::size_t(c)] = static_cast<unsigned char>(c);
    for (int c = 'A'; c <= 'Z'; ++c) table[std::size_t(c)] = static_cast<unsigned char>(c + 32);
    // The accented capitals of Windows-1252 and their small letters.
    for (int c = 0xC0; c <= 0xDE; ++c)
        if (c != 0xD7) table[std::size_t(c)] = static_cast<unsigned char>(c + 32);
    table[0x8A] = 0x9A;
    table[0x8C] = 0x9C;
    table[0x8E] = 0x9E;
    table[0x9F] = 0xFF;
    return table;
}

constexpr std::array<unsigned char, 256> kLower = MakeLowerTable();

// The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed.
unsigned char Lower(char c) { return kLower[static_cast<unsigned char>(c)]; }

std::string_view View(const CString& text) { return std::string_view(text.GetString(), std::size_t(text.GetLength())); }

bool SymbolOffersType(const PrimitiveSymbolData& symbol, ConnectorTypeId type) {
    for (const auto* pins : {&symbol.m_inputs, &symbol.m_outputs})
        for (const auto& pin : *pins)
            if (pin && pin->type && pin->type->GetId() == type) return true;
    return false;
}

}  // namespace

std::int32_t GetToolboxItemKind(const CGOToolboxItem& item) {
    if (item.HasFrontPanel()) return kToolboxPanelModule;
    return item.GetModuleEntry() ? kToolboxModule : kToolboxPrimitive;
}

CModule* GetToolboxModule(const CGOToolboxItem& item) { return dynamic_cast<CModule*>(item.GetModuleEntry()); }

// --- Predicates

bool ToolboxFilter::MatchesFavourites(const CGOToolboxItem& item) const {
    return mode != kToolboxFavourites || item.GetFavoriteButton().IsPressed();
}

// An item has exactly one kind bit, so a mask of several bits means any of them: mask 5 takes
// primitives (1 & 5) and panel modules (4 & 5) but not other modules (2 & 5 is 0).
bool ToolboxFilter::MatchesKind(const CGOToolboxItem& item) const {
    return kindMask == 0 || (kindMask & GetToolboxItemKind(item)) != 0;
}

bool ToolboxFilter::MatchesConnectorTypes(const CGOToolboxItem& item) const {
    if (connectorTypes.empty()) return true;
    if (CModule* module = GetToolboxModule(item)) {
        // Each wanted type must be there, unlike tags, where one match is enough.
        for (ConnectorTypeId type : connectorTypes)
            if (!module->HasConnectorType(type)) return false;
        return true;
    }
    const CInst* prototype = item.GetPrototype();
    const PrimitiveSymbolData* symbol = prototype ? prototype->GetSymbol() : nullptr;
    if (!symbol) return false;
    for (ConnectorTypeId type : connectorTypes)
        if (!SymbolOffersType(*symbol, type)) return false;
    return true;
}

bool ToolboxFilter::MatchesTags(const CGOToolboxItem& item) const {
    if (tags.empty()) return true;
    for (const CString& tag : tags)
        if (item.HasTag(tag)) return true;
    return false;
}

bool ToolboxFilter::Passes(const CGOToolboxItem& item) const {
    return item.IsShownInToolbox() && MatchesFavourites(item) && MatchesKind(item) && MatchesConnectorTypes(item) &&
           MatchesTags(item);
}

// --- Texts

void LowerCp1252(std::string_view text, std::string& out) {
    out.resize(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) out[i] = static_cast<char>(Lower(text[i]));
}

int CompareNoCaseCp1252(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const int d = int(Lower(a[i])) - int(Lower(b[i]));
        if (d != 0) return d;
    }
    // The shorter text comes first when it is a prefix of the other: "Mix" sorts before "mixer".
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

std::vector<std::string> SplitSearchWords(const CString& text) {
    std::vector<CString> parts;
    SplitString(text, parts, " ", false, false);
    std::vector<std::string> words(parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i) LowerCp1252(View(parts[i]), words[i]);
    return words;
}

// --- Scores

int ScoreWordMatch(std::string_view text, std::size_t pos, std::size_t wordLength, bool caption) {
    // Traced for "pass" in "low pass filter": 1, plus 1 for the space before it, plus 10 * (4 - 1)
    // for the one space passed, plus 1 for the space after it, makes 33. A caption equal to the
    // word gives 1 + 81 + 100000 + 1 = 100083.
    int score = 1;
    if (pos == 0) {
        score += 1 + kStartBonus;
        if (text.size() == wordLength) score += caption ? kFullCaptionBonus : kFullNameBonus;
    } else {
        if (text[pos - 1] == ' ') ++score;
        // Counting starts at the second byte, which exists because pos is at least 1 here; words
        // after four or more spaces get no place bonus.
        const auto spaces = std::count(text.begin() + 1, text.begin() + std::ptrdiff_t(pos), ' ');
        score += 10 * (kCountedSpaces - int(std::min<std::ptrdiff_t>(spaces, kCountedSpaces)));
    }
    const std::size_t end = pos + wordLength;
    if (end == text.size() || text[end] == ' ') ++score;
    return score;
}

bool ScoreToolboxItem(const CGOToolboxItem& item, const std::vector<std::string>& words, int& score,
                      ToolboxScoreBuffers& buffers) {
    score = 0;
    if (words.empty()) return true;
    const CString caption = item.GetCaption();
    const CString name = item.GetName();
    LowerCp1252(View(caption), buffers.caption);
    // buffers.name is left stale when the name is empty or equals the caption; searchName guards
    // each read of it.
    const bool searchName = !name.IsEmpty() && name != caption;
    if (searchName) LowerCp1252(View(name), buffers.name);
    const int n = int(words.size());
    int total = 0;
    for (int k = 0; k < n; ++k) {
        const std::string& word = words[std::size_t(k)];
        std::string_view text = buffers.caption;
        bool inCaption = true;
        std::size_t pos = text.find(word);
        if (pos == std::string_view::npos && searchName) {
            text = buffers.name;
            inCaption = false;
            pos = text.find(word);
        }
        if (pos == std::string_view::npos) {
            // A later word missing rejects the item, but a missing first word leaves total at 0
            // and sends the search on to the help text.
            if (k > 0) return false;
            break;
        }
        // Earlier words weigh more: with two words the factors are 3 * 4 and 2 * 4.
        total += (n - k + 1) * ScoreWordMatch(text, pos, word.size(), inCaption) * 4;
    }
    if (total > 0) {
        score = total;
        return true;
    }
    CString help = item.GetModuleHelpText();
    if (help.IsEmpty() && !item.GetModuleEntry()) help = item.GetHelpText();
    LowerCp1252(View(help), buffers.help);
    for (const std::string& word : words)
        if (buffers.help.find(word) == std::string::npos) return false;
    // The lowest caption or name total is above (n + 1) * 4 - 1, so a help match, worth n, ranks
    // below it.
    score = n;
    return true;
}

bool CompareToolboxItems(bool haveWords, const CGOToolboxItem* a, const CGOToolboxItem* b) {
    if (haveWords && a->GetMatchScore() != b->GetMatchScore()) return a->GetMatchScore() > b->GetMatchScore();
    // Temporaries the captions may return live until the end of this expression, which keeps both
    // views valid.
    return CompareNoCaseCp1252(View(a->GetCaption()), View(b->GetCaption())) < 0;
}
