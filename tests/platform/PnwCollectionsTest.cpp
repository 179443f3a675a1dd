/*
 * Tests a list counted from one whose copies share the same items, and a dictionary whose keys
 * ignore case and keep insertion order. Both report misuse with PnwError, and the list uses number
 * 9 for an index out of range.
 */
#include <gtest/gtest.h>

#include "platform/PnwDictionary.h"
#include "platform/PnwError.h"
#include "platform/PnwList.h"

// same is a copy, yet its Add shows in list and list's Clear empties same. A null QVariant stays
// invalid while an empty string stays valid.
TEST(PnwList, CountsFromOneAndSharesItsItemsBetweenHandles) {
    PnwList list;
    list.Add(QStringLiteral("a"));
    list.Add(QVariant());
    list.Add(QString(""));
    PnwList same = list;
    same.Add(42);
    EXPECT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Item(1).toString(), "a");
    EXPECT_FALSE(list.Item(2).isValid());
    EXPECT_TRUE(list.Item(3).isValid());
    EXPECT_EQ(list.Item(3).toString(), "");
    EXPECT_EQ(list.Item(4).toInt(), 42);
    list.Clear();
    EXPECT_EQ(same.Count(), 0);
}

TEST(PnwList, OutOfRangeRaisesNumberNine) {
    PnwList list;
    list.Add(1);
    // 0 is below the first index, 2 is past the only item and -1 is negative; each must raise
    // number 9.
    for (int bad : {0, 2, -1}) {
        try {
            list.Item(bad);
            FAIL() << bad;
        } catch (const PnwError &e) {
            EXPECT_EQ(e.number(), 9);
        }
    }
}

TEST(PnwList, HoldsADictionaryByReference) {
    PnwList settings;
    PnwDictionary record;
    record.setItem(QStringLiteral("Source"), QStringLiteral("/data/a.ais"));
    // The dictionary is added before "Option" is set, yet the item read back has it, so the list
    // holds the same dictionary. Item 2 is the integer 7, which DictionaryItem refuses.
    settings.Add(record);
    record.setItem(QStringLiteral("Option"), 1);
    const PnwDictionary back = settings.DictionaryItem(1);
    EXPECT_TRUE(back.isSameAs(record));
    EXPECT_EQ(back.Item(QStringLiteral("option")).toInt(), 1);
    settings.Add(7);
    EXPECT_THROW(settings.DictionaryItem(2), PnwError);
}

TEST(PnwDictionary, EveryKeyIsFoundAtEverySizeWhileGrowingAndShrinking) {
    // Small dictionaries are scanned, larger ones hashed: the answers agree
    // across the change in both directions.
    PnwDictionary d;
    const auto key = [](int i) { return QStringLiteral("Field%1").arg(i); };
    const auto expectAll = [&](int count) {
        ASSERT_EQ(d.Count(), count);
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(d.Item(key(i).toUpper()).toInt(), i) << count;
            EXPECT_EQ(d.Key(i + 1), key(i));
        }
        EXPECT_FALSE(d.Exists(key(count)));
    };
    // There are 20 insertions, then removals down to one key, and every key is checked after each
    // step. Lookups use upper case and removals lower case, while Key returns the spelling first
    // given.
    for (int i = 0; i < 20; ++i) {
        d.setItem(key(i), i);
        expectAll(i + 1);
    }
    for (int i = 19; i >= 1; --i) {
        d.Remove(key(i).toLower());
        expectAll(i);
    }
    d.Remove(key(0));
    for (int i = 0; i < 12; ++i) d.setItem(key(i), i);
    // Re-adding Field3 after removing it puts it last, at position 12. Setting FIELD3 then
    // replaces its value without adding a key.
    d.Remove(key(3));  // from the middle: every later position moves
    d.setItem(key(3), 3);
    EXPECT_EQ(d.Key(12), key(3));
    EXPECT_EQ(d.Item(key(11)).toInt(), 11);
    EXPECT_EQ(d.Item(key(3)).toInt(), 3);
    d.setItem(QStringLiteral("FIELD3"), 33);
    EXPECT_EQ(d.Count(), 12);
    EXPECT_EQ(d.Item(key(3)).toInt(), 33);
}

TEST(PnwDictionary, KeysAreCaseInsensitiveAndKeepInsertionOrder) {
    PnwDictionary d;
    d.setItem(QStringLiteral("AcctNum"), QStringLiteral("001"));
    d.setItem(QStringLiteral("Source"), QVariant());
    d.setItem(QStringLiteral("DBDir"), QString(""));
    // Setting ACCTNUM replaces the value but keeps the first spelling and position. Item on a
    // missing key gives an invalid value without throwing, while Remove of a missing key and Key
    // past the end both throw.
    d.setItem(QStringLiteral("ACCTNUM"), QStringLiteral("002"));
    ASSERT_EQ(d.Count(), 3);
    EXPECT_EQ(d.Key(1), "AcctNum");
    EXPECT_EQ(d.Key(2), "Source");
    EXPECT_EQ(d.Key(3), "DBDir");
    EXPECT_EQ(d.Item(QStringLiteral("acctnum")).toString(), "002");
    EXPECT_FALSE(d.Item(QStringLiteral("source")).isValid());
    EXPECT_TRUE(d.Item(QStringLiteral("dbdir")).isValid());
    EXPECT_FALSE(d.Item(QStringLiteral("missing")).isValid());
    EXPECT_FALSE(d.Exists(QStringLiteral("missing")));
    d.Remove(QStringLiteral("SOURCE"));
    EXPECT_EQ(d.Keys(), QStringList({"AcctNum", "DBDir"}));
    EXPECT_THROW(d.Remove(QStringLiteral("Source")), PnwError);
    EXPECT_THROW(d.Key(3), PnwError);
}
