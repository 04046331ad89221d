#pragma once
// The assembler texts of the table sine, cosine and tangent primitives: the phase in cycles times
// 65536, rounded to nearest (ties to even) and masked to 65535, indexes the global tables.
#include <string>

// "sine" or "cosine" (float), "dsine" or "dcosine" (double): the table entry of each lane.
std::string TableLookupText(const char* table, bool isDouble);
// The sine entry divided by the cosine entry of each lane's index.
std::string TableTangentText(bool isDouble);
