// Ruby's Registry on the engine's file-backed registry: roots and sub keys chosen by path, the
// stored forms of its values and the defaults of its failures.
#include "ruby/RegistryClass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/registry/Registry.h"
#include "support/RubyEval.h"

namespace {

using qm::test::RubyEval;

// Holds the raw type and bytes, so the tests can compare what lies in the store apart from what
// Ruby reads back. A missing key and a missing value look alike: type 0 and no bytes.
struct Stored {
    DWORD type = 0;
    std::vector<BYTE> bytes;
};

// The value as the store holds it; type 0 when it is missing.
Stored StoredValue(HKEY root, const char* subKey, const char* name) {
    Stored stored;
    HKEY key = nullptr;
    if (RegOpenKeyEx(root, subKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return stored;
    DWORD size = 0;
    // The first query passes no buffer and only learns the size; the second fills the bytes.
    if (RegQueryValueEx(key, name, nullptr, &stored.type, nullptr, &size) == ERROR_SUCCESS) {
        stored.bytes.resize(size);
        RegQueryValueEx(key, name, nullptr, &stored.type, stored.bytes.data(), &size);
    } else {
        // Puts back 0 whatever the failed query left in the type.
        stored.type = 0;
    }
    RegCloseKey(key);
    return stored;
}

TEST(RubyRegistry, ValuesAreStoredAsFourByteIntsEightByteDoublesAndTexts) {
    // The four backslashes become two in the Ruby source and one in the path. The string 'true' is
    // not the value true, so writeBool stores 0 for it and still reports success.
    EXPECT_EQ(RubyEval("r = Registry.new('Software\\\\QmForms', true); [r.writeInt('int', -2), r.writeBool('yes', "
                       "true), r.writeBool('no', 'true'), r.writeFloat('float', 0.5), r.writeString('text', 'caf' + 233.chr)]"),
              "[true, true, true, true, true]");
    const Stored integer = StoredValue(HKEY_CURRENT_USER, "Software\\QmForms", "int");
    EXPECT_EQ(integer.type, REG_BINARY);
    // -2 in two's complement is FFFFFFFE, stored with its lowest byte first.
    EXPECT_EQ(integer.bytes, (std::vector<BYTE>{0xFE, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(StoredValue(HKEY_CURRENT_USER, "Software\\QmForms", "yes").bytes, (std::vector<BYTE>{1, 0, 0, 0}));
    EXPECT_EQ(StoredValue(HKEY_CURRENT_USER, "Software\\QmForms", "no").bytes, (std::vector<BYTE>{0, 0, 0, 0}));
    const Stored number = StoredValue(HKEY_CURRENT_USER, "Software\\QmForms", "float");
    EXPECT_EQ(number.type, REG_BINARY);
    // 0.5 as a double is 3FE0000000000000, again with the lowest byte first.
    EXPECT_EQ(number.bytes, (std::vector<BYTE>{0, 0, 0, 0, 0, 0, 0xE0, 0x3F}));
    const Stored text = StoredValue(HKEY_CURRENT_USER, "Software\\QmForms", "text");
    EXPECT_EQ(text.type, REG_SZ);
    // The text keeps its single byte E9 for 233 and is stored with a closing zero, which reading
    // drops again.
    EXPECT_EQ(text.bytes, (std::vector<BYTE>{'c', 'a', 'f', 0xE9, 0}));
    // 'no' is read with the default true and still gives false: a stored value wins over the
    // default.
    EXPECT_EQ(RubyEval("r = Registry.new('Software\\\\QmForms'); [r.readInt('int'), r.readBool('yes'), "
                       "r.readBool('no', true), r.readFloat('float'), r.readString('text').bytes]"),
              "[-2, true, false, 0.5, [99, 97, 102, 233]]");
}

TEST(RubyRegistry, RootsAreNamedInAnyCaseAndOtherPathsAreSubKeysOfTheCurrentRoot) {
    // The root's name is given in lower case here. The same sub key under the current user must
    // stay empty, which shows that the name chose the root and did not become part of the path.
    EXPECT_EQ(RubyEval("Registry.new('hkey_local_machine\\\\Software\\\\QmRoot', true).writeInt('v', 3)"), "true");
    EXPECT_EQ(StoredValue(HKEY_LOCAL_MACHINE, "Software\\QmRoot", "v").bytes, (std::vector<BYTE>{3, 0, 0, 0}));
    EXPECT_EQ(StoredValue(HKEY_CURRENT_USER, "Software\\QmRoot", "v").type, 0u);
    EXPECT_EQ(RubyEval("Registry.new('QmPlain', true).writeInt('v', 4)"), "true");
    EXPECT_EQ(StoredValue(HKEY_CURRENT_USER, "QmPlain", "v").bytes, (std::vector<BYTE>{4, 0, 0, 0}));
    // Without arguments values go directly under the current user's root.
    EXPECT_EQ(RubyEval("r = Registry.new; [r.writeInt('QmTop', 5), r.readInt('QmTop')]"), "[true, 5]");
    EXPECT_EQ(StoredValue(HKEY_CURRENT_USER, "", "QmTop").bytes, (std::vector<BYTE>{5, 0, 0, 0}));
    struct Case {
        const char* expression;
        const char* expected;
    };
    // These rows build on the QmPlain key with v = 4 written above. The second argument creates a
    // key only when it is true: with 1 an existing key opens, but a missing one gives nil. Of the
    // two root names tried in setKey, HKEY_USERS is accepted and HKEY_CURRENT_CONFIG is not.
    for (const Case& c : {Case{"Registry.new('QmMissing')", "nil"},
                          Case{"Registry.new('QmPlain', 1).class", "Registry"},
                          Case{"Registry.new('QmNotMade', 1)", "nil"},
                          Case{"r = Registry.new; [r.setKey, r.setKey(''), r.setKey('HKEY_USERS'), "
                               "r.setKey('HKEY_CURRENT_CONFIG')]",
                               "[false, false, true, false]"},
                          // A failed open keeps the previous sub key.
                          Case{"r = Registry.new('QmPlain'); [r.setKey('QmMissing'), r.readInt('v')]", "[false, 4]"}}) {
        EXPECT_EQ(RubyEval(c.expression), c.expected) << c.expression;
    }
}

TEST(RubyRegistry, FailuresGiveFalseNilOrTheDefault) {
    struct Case {
        const char* expression;
        const char* expected;
    };
    const std::string longText = "'" + std::string(255, 'x') + "'";
    const std::string fitting = "'" + std::string(254, 'x') + "'";
    // 254 characters and the closing zero make 255 bytes, and that is the longest text taken. One
    // character more is refused and stores nothing.
    EXPECT_EQ(RubyEval("r = Registry.new('QmFail', true); [r.writeString('long', " + longText + "), r.writeString('fits', " +
                       fitting + "), r.readString('fits').size]"),
              "[false, true, 254]");
    // The rows share the key and run in order: the first writes 'f' as a double, and the second
    // finds it there. A value of another type counts as unreadable and gives the default, or 0 for
    // readInt without one. An empty name gives nil when reading and false when writing. 'long' was
    // refused above, so its default comes back.
    for (const Case& c : {Case{"r = Registry.new('QmFail'); r.writeFloat('f', 2.5); r.readInt('f', -5)", "-5"},
                          Case{"Registry.new('QmFail').readString('f', 'none')", "\"none\""},
                          Case{"Registry.new('QmFail').readFloat('absent', 1.5)", "1.5"},
                          Case{"Registry.new('QmFail').readBool('absent', true)", "true"},
                          Case{"Registry.new('QmFail').readInt('absent')", "0"},
                          Case{"r = Registry.new('QmFail'); [r.readInt, r.readString(''), r.writeInt('', 1)]",
                               "[nil, nil, false]"},
                          Case{"Registry.new('QmFail').readString('long', 'default')", "\"default\""}}) {
        EXPECT_EQ(RubyEval(c.expression), c.expected) << c.expression;
    }
}

}  // namespace
