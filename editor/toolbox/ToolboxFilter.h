#pragma once
// What the toolbox list shows: the filter record the search box, tag bar and filter pane set, the
// tests an item must pass, the score of an item for the search words, and the order of the list.
// Texts are Windows-1252; lower-casing and caseless comparison are byte-wise over that code page.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/ConnectorTypeIds.h"
#include "platform/mfc/CString.h"

class CGOToolboxItem;
class CModule;

enum ToolboxViewMode : std::int32_t { kToolboxAllItems = 0, kToolboxFavourites = 1, kToolboxRecentItems = 2 };

// Bits of the kind mask.
enum ToolboxItemKind : std::int32_t {
    kToolboxPrimitive = 1,
    kToolboxModule = 2,
    kToolboxPanelModule = 4,
};
// 4 for a module with a front panel, 2 for another module item, 1 otherwise.
std::int32_t GetToolboxItemKind(const CGOToolboxItem& item);
// The entry of a module item the toolbox made; null for primitives and foreign entries.
CModule* GetToolboxModule(const CGOToolboxItem& item);

struct ToolboxFilter {
    CString text;
    std::int32_t mode = kToolboxAllItems;
    std::vector<CString> tags;
    std::vector<ConnectorTypeId> connectorTypes;
    // 0: every kind.
    std::int32_t kindMask = 0;

    bool MatchesFavourites(const CGOToolboxItem& item) const;
    bool MatchesKind(const CGOToolboxItem& item) const;
    bool MatchesConnectorTypes(const CGOToolboxItem& item) const;
    bool MatchesTags(const CGOToolboxItem& item) const;
    // Shown in the toolbox, then the four above, in that order.
    bool Passes(const CGOToolboxItem& item) const;
};

// The search words of a filter text, split at spaces, trimmed and lower-cased.
std::vector<std::string> SplitSearchWords(const CString& text);

// Lower-cases the bytes into out (replacing what it held).
void LowerCp1252(std::string_view text, std::string& out);
// <0, 0, >0 as a compares below, equal to or above b ignoring case.
int CompareNoCaseCp1252(std::string_view a, std::string_view b);

// The score of one word found at pos in text (caption tells which of the item's texts it is).
int ScoreWordMatch(std::string_view text, std::size_t pos, std::size_t wordLength, bool caption);

// Scores the item for the lower-cased words (none: 0). The caption and name are searched first,
// every word weighted by its place; when the first word is in neither, the module help text (or a
// primitive's description) must hold every word, each worth 1. False when the item is not taken.
// buffers: scratch space reused between calls.
struct ToolboxScoreBuffers {
    std::string caption;
    std::string name;
    std::string help;
};
bool ScoreToolboxItem(const CGOToolboxItem& item, const std::vector<std::string>& words, int& score,
                      ToolboxScoreBuffers& buffers);

// True when a sorts before b: the higher score first while there are search words, else the
// caption below ignoring case.
bool CompareToolboxItems(bool haveWords, const CGOToolboxItem* a, const CGOToolboxItem* b);
