/*
 * Tests the byte format of a state record through Manager: what Save writes, what Load accepts,
 * and what each failure reports. A record is a magic text, a version, a count, that many pairs of
 * ID and value, a marker and, if the marker is not zero, a custom block. Record assembles such
 * bytes by hand, which allows records that are cut short or malformed. Most load cases start from
 * a fresh registry, so a parameter still at its default shows that nothing was applied to it.
 * Custom blocks pass through callbacks set on the manager, which get a Writer or a Reader.
 */
#include "runtime/state/manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "runtime/param/parameter.h"
#include "runtime/param/registry.h"
#include "state_fixtures.h"

namespace orvane::state {
namespace {

using testing::kFrequencyDefault;
using testing::Record;
using testing::ringModulatorRegistry;

// The failing writer and the failing callbacks return this, and the tests look for it both in the
// message and with Is.
inline constexpr Sentinel errBoom{"boom"};

// For saves that must succeed: an error fails the test but doesn't stop it, and the bytes written
// so far are returned.
std::vector<uint8_t> save(const Manager& manager) {
  BufferWriter out;
  Error err = manager.Save(out);
  EXPECT_FALSE(err) << err.Message();
  return out.Take();
}

// Leaves the error to the caller, since many cases expect one.
Error load(const Manager& manager, const std::vector<uint8_t>& bytes) {
  ByteReader in(bytes);
  return manager.Load(in);
}

// The values of parameters 0 and 1.
std::vector<double> values(const param::Registry& registry) {
  // Both parameters must be registered, because the results are dereferenced unchecked.
  return {*registry.GetNormalized(0), *registry.GetNormalized(1)};
}

// Accepts `budget` bytes, then fails every write.
class FailingWriter final : public Writer {
 public:
  explicit FailingWriter(size_t budget) : budget(budget) {}
  Error Write(std::span<const uint8_t> bytes) override {
    // A write that doesn't fit is refused whole and leaves the budget as it was, while one of
    // exactly the remaining size passes. A budget equal to a field's offset therefore makes that
    // field the first to fail.
    if (bytes.size() > budget) return errBoom;
    budget -= bytes.size();
    return {};
  }
  size_t budget;
};

class ManagerTest : public ::testing::Test {
 protected:
  // Declared before the manager, which is given its raw pointer: the registry is created first and
  // destroyed last.
  std::shared_ptr<param::Registry> registry = ringModulatorRegistry();
  Manager manager{registry.get()};
};

TEST_F(ManagerTest, FreshRingModulatorRegistrySavesFortyTwoBytes) {
  // Numbers are little-endian, so version 2 is 02 00 00 00, and values are 8-byte doubles. The
  // total is 6 + 4 + 4 + 2 * (4 + 8) + 4 = 42 bytes.
  const std::vector<uint8_t> expected = {
      'O',  'R',  'V',  'A',  'N',  'E',               // magic
      0x02, 0x00, 0x00, 0x00,                          // version
      0x02, 0x00, 0x00, 0x00,                          // count
      0x00, 0x00, 0x00, 0x00,                          // Frequency's ID
      0xe1, 0x2e, 0x44, 0xed, 0x33, 0x33, 0xe3, 0x3f,  // 0.6000003465755662
      0x01, 0x00, 0x00, 0x00,                          // program parameter's ID
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // program 0
      0x00, 0x00, 0x00, 0x00,                          // no custom block
  };
  EXPECT_EQ(*registry->GetNormalized(0), kFrequencyDefault);
  EXPECT_EQ(save(manager), expected);
}

TEST_F(ManagerTest, SavedValuesLoadIntoAnotherRegistryAndSaveAgainIdentically) {
  // Has more digits than a float can hold, so the exact comparison below would fail if a value
  // were narrowed on the way.
  registry->Get(0)->SetNormalized(0.1234567890123);
  registry->Get(1)->SetNormalized(1.0);
  const std::vector<uint8_t> first = save(manager);

  auto other = ringModulatorRegistry();
  Manager otherManager(other.get());
  Error err = load(otherManager, first);
  ASSERT_FALSE(err) << err.Message();
  EXPECT_EQ(values(*other), values(*registry));
  // Comparing the bytes as well shows that loading and saving again loses nothing in any field.
  EXPECT_EQ(save(otherManager), first);
}

TEST_F(ManagerTest, BrokenRecordsFailWithTheirStepAndApplyNothing) {
  // Where the record gets that far, it holds an entry that would change parameter 0.
  auto withEntry = [] { return Record().Header(2, 2).Entry(0, 0.125); };
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const Sentinel* sentinel;
    std::string message;
  };
  // Data that ends exactly between two fields gives EOF, and data that ends inside one gives
  // unexpected EOF: after the 6 bytes of magic the version is simply absent, while "ORV" is half a
  // magic. A huge count is no error in itself; with 0x7FFFFFFF and one entry, the load fails at
  // the second ID. The length 67108865 is one above the limit and is refused from the number
  // alone, with no block behind it.
  const Case cases[] = {
      {"empty", {}, &ErrEOF, "read state header: EOF"},
      {"short magic", Record().Text("ORV").bytes, &ErrUnexpectedEOF,
       "read state header: unexpected EOF"},
      {"bad magic", Record().Text("ORVANX").U32(2).I32(0).U32(0).bytes, &ErrInvalidFormat,
       "invalid state format: bad magic header"},
      {"no version", Record().Text("ORVANE").bytes, &ErrEOF, "read state version: EOF"},
      {"version 0", Record().Header(0, 0).U32(0).bytes, &ErrUnsupportedVersion,
       "unsupported state version: 0 (supported: 1..2)"},
      {"version 3", Record().Header(3, 1).Entry(0, 0.125).U32(0).bytes, &ErrUnsupportedVersion,
       "unsupported state version: 3 (supported: 1..2)"},
      {"no count", Record().Text("ORVANE").U32(2).bytes, &ErrEOF, "read parameter count: EOF"},
      {"negative count", Record().Header(2, -1).Entry(0, 0.125).U32(0).bytes, &ErrInvalidFormat,
       "invalid state format: negative parameter count -1"},
      {"missing entry", withEntry().bytes, &ErrEOF, "read parameter id: EOF"},
      {"cut id", withEntry().U32(1).Cut(1).bytes, &ErrUnexpectedEOF,
       "read parameter id: unexpected EOF"},
      {"cut value", withEntry().Entry(1, 1.0).Cut(3).bytes, &ErrUnexpectedEOF,
       "read parameter 1 value: unexpected EOF"},
      {"no marker", withEntry().Entry(1, 1.0).bytes, &ErrEOF, "read custom state marker: EOF"},
      {"no custom length", withEntry().Entry(1, 1.0).U32(1).bytes, &ErrEOF,
       "read custom state length: EOF"},
      {"custom length over the limit", withEntry().Entry(1, 1.0).U32(1).U64(67108865).bytes,
       &ErrInvalidFormat,
       "invalid state format: custom state length 67108865 exceeds limit 67108864"},
      {"custom block shorter than its length",
       withEntry().Entry(1, 1.0).U32(1).U64(10).Raw({1, 2, 3, 4}).bytes, &ErrUnexpectedEOF,
       "skip custom state: unexpected EOF"},
      {"count beyond the data", Record().Header(2, 0x7FFFFFFF).Entry(0, 0.125).bytes, &ErrEOF,
       "read parameter id: EOF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto fresh = ringModulatorRegistry();
    Error err = load(Manager(fresh.get()), c.bytes);
    EXPECT_EQ(err.Message(), c.message);
    EXPECT_TRUE(Is(err, *c.sentinel));
    // Many of these records hold a complete entry of 0.125 before the break. Seeing the defaults
    // here means that values are held back until the record has been read far enough.
    EXPECT_EQ(values(*fresh), (std::vector<double>{kFrequencyDefault, 0}));
  }
}

TEST_F(ManagerTest, UnknownIDsAreSkippedAndAbsentParametersKeepTheirValues) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    std::vector<double> want;
  };
  // The count covers unknown entries too: with IDs 0, 7 and 1 it is 3, and skipping ID 7 must
  // still consume its value, or the entry for ID 1 would be read from the wrong place.
  const Case cases[] = {
      {"unknown ID between known ones",
       Record().Header(2, 3).Entry(0, 0.25).Entry(7, 0.9).Entry(1, 0.5).U32(0).bytes,
       {0.25, 0.5}},
      {"only the program",
       Record().Header(2, 1).Entry(1, 1.0).U32(0).bytes,
       {kFrequencyDefault, 1.0}},
      {"no entries", Record().Header(2, 0).U32(0).bytes, {kFrequencyDefault, 0}},
      {"later entry of the same ID wins",
       Record().Header(2, 2).Entry(0, 0.25).Entry(0, 0.75).U32(0).bytes,
       {0.75, 0}},
      {"bytes after the record are ignored",
       Record().Header(2, 1).Entry(0, 0.25).U32(0).Raw({0xde, 0xad}).bytes,
       {0.25, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto fresh = ringModulatorRegistry();
    Error err = load(Manager(fresh.get()), c.bytes);
    EXPECT_FALSE(err) << err.Message();
    EXPECT_EQ(values(*fresh), c.want);
  }
}

TEST_F(ManagerTest, LoadedValuesAreClampedAndNonFiniteOnesIgnored) {
  struct Case {
    double stored, want;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // Finite values are brought into the range 0 to 1, so 1.5 becomes 1 and -0.5 becomes 0. NaN and
  // the infinities are not clamped but dropped, which leaves the default, and the load still
  // succeeds.
  const Case cases[] = {
      {0.3, 0.3},
      {1.5, 1.0},
      {-0.5, 0.0},
      {std::numeric_limits<double>::quiet_NaN(), kFrequencyDefault},
      {inf, kFrequencyDefault},
      {-inf, kFrequencyDefault},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    auto fresh = ringModulatorRegistry();
    Error err = load(Manager(fresh.get()),
                     Record().Header(2, 2).Entry(0, c.stored).Entry(1, 0.5).U32(0).bytes);
    EXPECT_FALSE(err) << err.Message();
    EXPECT_EQ(*fresh->GetNormalized(0), c.want);
    EXPECT_EQ(*fresh->GetNormalized(1), 0.5) << "the next entry still applies";
  }
}

TEST_F(ManagerTest, CustomBlockRoundTrip) {
  const std::vector<uint8_t> payload = {'c', 'u', 's', 't', 'o', 'm'};
  // The callback writes only the payload; the marker and the length in front of it come from Save.
  // It refers to the local payload, which must outlive the saves.
  manager.SetCustomSave([&](Writer& writer) { return writer.Write(payload); });
  const std::vector<uint8_t> bytes = save(manager);
  const std::vector<uint8_t> tail =
      Record().U32(1).U64(payload.size()).Raw({'c', 'u', 's', 't', 'o', 'm'}).bytes;
  // The first 38 bytes are the header and two entries, as in a record without a block. The tail
  // adds 4 + 8 + 6 = 18, which makes 56.
  ASSERT_EQ(bytes.size(), 38 + tail.size());
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 38, bytes.end()), tail);

  std::vector<uint8_t> received;
  Manager reader(registry.get());
  reader.SetCustomLoad([&](Reader& in) {
    // Read more than the block holds: the reader stops at the block's end.
    std::vector<uint8_t> buffer(64);
    // The count, not the buffer's size, says how much is valid: 6 of the 64 bytes here.
    auto [count, err] = in.Read(buffer);
    received.assign(buffer.begin(), buffer.begin() + static_cast<long>(count));
    return Error{};
  });
  // Without the reader's limit, the oversized read above would also return this extra byte and
  // received would differ from the payload.
  std::vector<uint8_t> followed = bytes;
  followed.push_back(0xff);  // not part of the block
  Error err = load(reader, followed);
  EXPECT_FALSE(err) << err.Message();
  EXPECT_EQ(received, payload);
}

TEST_F(ManagerTest, CustomBlockOutcomes) {
  // A record with custom payload "abcd" (4 bytes) after entries that change both parameters.
  auto record = [](uint32_t version) {
    // Version 1 has no length field, so its block is whatever follows the marker up to the end of
    // the data. Version 2 puts an 8-byte length in between.
    Record r = Record().Header(version, 2).Entry(0, 0.25).Entry(1, 0.5).U32(1);
    if (version == 2) r.U64(4);
    return r.Raw({'a', 'b', 'c', 'd'});
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    // -1: no loader; otherwise how many bytes the loader reads.
    int loaderReads;
    // What the loader returns after its reads, whatever they gave.
    Error loaderResult;
    std::string message;
    std::vector<uint8_t> loaderSaw;
    // Whether the parameters end up with the record's 0.25 and 0.5 or keep their defaults.
    bool applied;
  };
  // A missing loader is reported as an error, but the values are applied. A failing loader or a
  // block that is cut short applies none. In "leaves some unread" the loader takes 1 of 4 bytes
  // and the load still succeeds. In "cut short" the loader itself succeeds without reading, and
  // the error arises when the rest of the block is skipped and only 2 of its 4 bytes are there.
  const Case cases[] = {
      {"v2 loader reads it all", record(2).bytes, 4, {}, "", {'a', 'b', 'c', 'd'}, true},
      {"v2 loader leaves some unread", record(2).U32(99).bytes, 1, {}, "", {'a'}, true},
      {"v2 no loader",
       record(2).bytes,
       -1,
       {},
       "state contains custom data but no custom load function is registered",
       {},
       true},
      {"v2 loader fails",
       record(2).bytes,
       2,
       errBoom,
       "load custom state: boom",
       {'a', 'b'},
       false},
      {"v2 block cut short",
       record(2).Cut(2).bytes,
       0,
       {},
       "skip trailing custom state: unexpected EOF",
       {},
       false},
      {"v2 any non-zero marker",
       Record().Header(2, 2).Entry(0, 0.25).Entry(1, 0.5).U32(7).U64(1).Raw({'z'}).bytes,
       1,
       {},
       "",
       {'z'},
       true},
      {"v1 no block",
       Record().Header(1, 2).Entry(0, 0.25).Entry(1, 0.5).U32(0).bytes,
       0,
       {},
       "",
       {},
       true},
      {"v1 loader gets the rest", record(1).bytes, 8, {}, "", {'a', 'b', 'c', 'd'}, true},
      {"v1 no loader",
       record(1).bytes,
       -1,
       {},
       "state contains custom data but no custom load function is registered",
       {},
       true},
      {"v1 loader fails", record(1).bytes, 0, errBoom, "load custom state: boom", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto fresh = ringModulatorRegistry();
    Manager loader(fresh.get());
    std::vector<uint8_t> saw;
    // Zero still installs a loader, one that reads nothing; only -1 leaves the manager without
    // one.
    if (c.loaderReads >= 0) {
      loader.SetCustomLoad([&](Reader& in) {
        std::vector<uint8_t> buffer(static_cast<size_t>(c.loaderReads));
        size_t done = 0;
        // One Read may return less than was asked for, so this goes on until the buffer is full or
        // the reader has no more. The version 1 case asks for 8 bytes and stops with 4.
        while (done < buffer.size()) {
          auto [count, err] = in.Read(std::span(buffer).subspan(done));
          done += count;
          if (err || count == 0) break;
        }
        saw.assign(buffer.begin(), buffer.begin() + static_cast<long>(done));
        return c.loaderResult;
      });
    }
    Error err = load(loader, c.bytes);
    EXPECT_EQ(err.Message(), c.message);
    // The error must be identifiable as well as readable, because in this case the values have
    // been applied in spite of it.
    if (c.loaderReads < 0) {
      EXPECT_TRUE(Is(err, ErrNoCustomLoader));
    }
    EXPECT_EQ(saw, c.loaderSaw);
    const std::vector<double> want =
        c.applied ? std::vector<double>{0.25, 0.5} : std::vector<double>{kFrequencyDefault, 0};
    EXPECT_EQ(values(*fresh), want);
  }
}

TEST_F(ManagerTest, CustomLengthLimitIsInclusive) {
  // A block of exactly 67108864 bytes is accepted; a length one higher is refused in the broken
  // records above.
  Record record = Record().Header(2, 1).Entry(0, 0.25).U32(1).U64(kMaxCustomStateLength);
  record.bytes.resize(record.bytes.size() + kMaxCustomStateLength, 0x5a);
  // If the reader ran past the block, this byte would make seen one too large.
  record.bytes.push_back(0x77);  // after the record
  uint64_t seen = 0;
  manager.SetCustomLoad([&](Reader& in) {
    std::vector<uint8_t> buffer(65536);
    for (;;) {
      auto [count, err] = in.Read(buffer);
      seen += count;
      // ErrEOF is the normal end of the block and counts as success; another error is passed on
      // and would fail the load.
      if (err || count == 0) return Is(err, ErrEOF) ? Error{} : err;
    }
  });
  Error err = load(manager, record.bytes);
  EXPECT_FALSE(err) << err.Message();
  EXPECT_EQ(seen, kMaxCustomStateLength);
  EXPECT_EQ(*registry->GetNormalized(0), 0.25);
}

TEST_F(ManagerTest, WriteFailuresNameTheField) {
  struct Case {
    size_t budget;
    bool custom;
    std::string message;
  };
  // Each budget is the offset at which the named field starts: the magic ends at 6, the version at
  // 10 and the count at 14. An entry then takes 4 bytes of ID and 8 of value, so the second starts
  // at 26 and the marker at 38. With a custom block, the length starts at 42 and the 3-byte block
  // at 50.
  const Case cases[] = {
      {0, false, "write state header: boom"},        {6, false, "write state version: boom"},
      {10, false, "write parameter count: boom"},    {14, false, "write parameter 0 id: boom"},
      {18, false, "write parameter 0 value: boom"},  {26, false, "write parameter 1 id: boom"},
      {30, false, "write parameter 1 value: boom"},  {38, false, "write custom state marker: boom"},
      {38, true, "write custom state marker: boom"}, {42, true, "write custom state length: boom"},
      {50, true, "write custom state: boom"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Manager failing(registry.get());
    if (c.custom) {
      failing.SetCustomSave([](Writer& writer) { return writer.Write(std::vector<uint8_t>(3)); });
    }
    FailingWriter out(c.budget);
    Error err = failing.Save(out);
    EXPECT_EQ(err.Message(), c.message);
    EXPECT_TRUE(Is(err, errBoom));
  }
}

TEST_F(ManagerTest, FailingCustomSaveWritesNothingAfterTheValues) {
  manager.SetCustomSave([](Writer& writer) {
    // The callback's own write succeeds even though it then reports a failure, so bytes have been
    // handed over that must not reach the output.
    EXPECT_FALSE(writer.Write(std::vector<uint8_t>{1, 2, 3}));
    return Error(errBoom);
  });
  BufferWriter out;
  Error err = manager.Save(out);
  EXPECT_EQ(err.Message(), "save custom state: boom");
  // Header and entries only, with neither a marker nor the 3 bytes. The custom data has to be
  // collected first anyway, since its length is written ahead of it.
  EXPECT_EQ(out.Size(), 38u);
}

TEST_F(ManagerTest, CustomBlockLoadWouldRefuseIsRefusedWhenSaving) {
  // One byte over the limit. Saving refuses it with the same kind of error as loading, so no state
  // is produced that could not be read back.
  manager.SetCustomSave(
      [](Writer& writer) { return writer.Write(std::vector<uint8_t>(kMaxCustomStateLength + 1)); });
  BufferWriter out;
  Error err = manager.Save(out);
  EXPECT_EQ(err.Message(),
            "save custom state: invalid state format: custom state length 67108865 exceeds "
            "limit 67108864");
  EXPECT_TRUE(Is(err, ErrInvalidFormat));
}

TEST(ManagerWithoutRegistry, SaveAndLoadFail) {
  Manager manager(nullptr);
  BufferWriter out;
  // The sentinel comes back without a prefix, and the next check shows that not even the magic was
  // written.
  EXPECT_EQ(manager.Save(out), Error(ErrNilRegistry));
  EXPECT_EQ(out.Size(), 0u);
  // A valid record without entries, so the error can only come from the null registry.
  const std::vector<uint8_t> bytes = Record().Header(2, 0).U32(0).bytes;
  ByteReader in(bytes);
  EXPECT_EQ(manager.Load(in), Error(ErrNilRegistry));
  EXPECT_EQ(ErrNilRegistry.Text(), "state manager requires a parameter registry");
}

}  // namespace
}  // namespace orvane::state
