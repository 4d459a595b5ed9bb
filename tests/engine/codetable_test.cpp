/*
 * Checks the distance between two 32-bit words and the bounded table that holds code words. The
 * table tests go through reset, a change of capacity and appending, then read the count and the
 * words directly. They expect a full table to throw and to keep what it held.
 */
#include "search/codetable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "search/exception.h"

namespace cdist {
namespace {

TEST(BitCountTable, HoldsThePopulationCountOfEverySixteenBitValue) {
  for (std::uint32_t v = 0; v < 65536; ++v)
    ASSERT_EQ(BitCountTable[v], static_cast<std::uint8_t>(__builtin_popcount(v))) << v;
}

TEST(CodeDistance, CountsBothHalvesApart) {
  // Several pairs catch a sum that loses one 16-bit half: 0x00010001 and 0x00000001 differ only in
  // bit 16, and 0x0F0F0000 against 0x00000F0F must give 8 + 8 = 16.
  struct Case {
    std::uint32_t a, b, distance;
  } cases[] = {
      {0x12345678u, 0x12345678u, 0}, {0, 0xFFFFFFFFu, 32},          {0x0000FFFFu, 0xFFFF0000u, 32},
      {0x80000000u, 0, 1},           {0x00010001u, 0x00000001u, 1}, {0x0F0F0000u, 0x00000F0Fu, 16},
  };
  for (const Case& c : cases) EXPECT_EQ(CodeDistance(c.a, c.b), c.distance) << c.a << " " << c.b;
}

TEST(CodeTable, ResetLeavesOnlyTheZeroWord) {
  auto table = std::make_unique<CodeTable>();
  table->count = 77;
  table->words[0] = 5;
  ResetCodeTable(*table);
  EXPECT_EQ(table->count, 1u);
  EXPECT_EQ(table->words[0], 0u);
}

TEST(CodeTable, AppendFillsToCapacityThenFailsWithoutChangingAnything) {
  auto table = std::make_unique<CodeTable>();
  // Setting the count by hand leaves one free slot without 16383 appends; the slots below it are
  // not looked at.
  table->count = MaxCodeWords - 1;
  AppendCodeWord(*table, 0xABCDu);
  EXPECT_EQ(table->count, MaxCodeWords);
  EXPECT_EQ(table->words[MaxCodeWords - 1], 0xABCDu);
  try {
    AppendCodeWord(*table, 0x1234u);
    FAIL() << "a full table took another word";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Too many numbers (more than 16384)");
  }
  EXPECT_EQ(table->count, MaxCodeWords);
  EXPECT_EQ(table->words[MaxCodeWords - 1], 0xABCDu);
}

TEST(CodeTable, AnyCapacityFillsToItThenFailsNamingIt) {
  auto table = std::make_unique<CodeTable>();
  // Tells the two storages apart by address: up to MaxCodeWords the words lie within the CodeTable
  // object, above it outside.
  const auto* inside = reinterpret_cast<const char*>(table.get());
  const auto inTable = [&] {
    const auto* at = reinterpret_cast<const char*>(table->words);
    return at >= inside && at < inside + sizeof(CodeTable);
  };
  EXPECT_TRUE(inTable()) << "the window's table keeps its words in fixed storage";
  for (std::uint32_t capacity : {1u, 100u, MaxCodeWords, MaxCodeWords + 1, 70000u}) {
    SetCodeTableCapacity(*table, capacity);
    EXPECT_EQ(inTable(), capacity <= MaxCodeWords) << capacity;
    EXPECT_EQ(table->count, 0u);
    // Word i goes to index i, so the last slot must hold capacity - 1, for example 99 at capacity
    // 100, and a refused 7 written over it would show.
    for (std::uint32_t i = 0; i < capacity; ++i) AppendCodeWord(*table, i);
    try {
      AppendCodeWord(*table, 7);
      FAIL() << "a full table took another word";
    } catch (const Exception& e) {
      EXPECT_EQ(std::string(e.what()),
                "Too many numbers (more than " + std::to_string(capacity) + ")");
    }
    EXPECT_EQ(table->count, capacity);
    EXPECT_EQ(table->words[capacity - 1], capacity - 1);
  }
  EXPECT_THROW(SetCodeTableCapacity(*table, 0), Exception);
  EXPECT_THROW(SetCodeTableCapacity(*table, LargestCodeCapacity + 1), Exception);
}

}  // namespace
}  // namespace cdist
