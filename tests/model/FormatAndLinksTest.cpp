// Display text, edit-text parsing, link-following properties, logic gates and the link rule.
#include "ModelFixture.h"

using namespace ModelFixture;

namespace {

// The decimal point goes `places` digits from the right, with zero padding ("0.007"). Both 4 and
// -1 leave the number unscaled. The int32 minimum formats without overflowing when its sign is
// taken.
TEST(FormatScaled, ScalesByDecimalPlaces) {
  const struct {
    int32_t value;
    int16_t places;
    const char* text;
  } cases[] = {
      {123, 2, "1.23"}, {-5, 2, "-0.05"}, {0, 2, "0.00"},   {7, 3, "0.007"},     {-5, 0, "-5"},
      {123, 4, "123"},  {123, -1, "123"}, {505, 1, "50.5"}, {-1000, 3, "-1.000"},
      {2147483647, 3, "2147483.647"},     {-2147483647 - 1, 1, "-214748364.8"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Global::FormatScaled(c.value, c.places), QString::fromLatin1(c.text)) << c.value << "@" << c.places;
}

TEST(RemoveDecimalPoint, JoinsTheDigits) {
  EXPECT_FALSE(Global::RemoveDecimalPoint(QString()).has_value());
  // The point is dropped and trailing zeros are kept, so "1.50" becomes 150. Empty text, two
  // points or letters give no value, and a value past int32 saturates at 2147483647.
  EXPECT_EQ(Global::RemoveDecimalPoint(QStringLiteral("1.50")), 150);
  EXPECT_EQ(Global::RemoveDecimalPoint(QStringLiteral("-0.05")), -5);
  EXPECT_EQ(Global::RemoveDecimalPoint(QStringLiteral("42")), 42);
  EXPECT_EQ(Global::RemoveDecimalPoint(QStringLiteral("99999999999")), 2147483647) << "saturates";
  EXPECT_FALSE(Global::RemoveDecimalPoint(QStringLiteral("1.2.3")).has_value());
  EXPECT_FALSE(Global::RemoveDecimalPoint(QStringLiteral("abc")).has_value());
}

class FormatTest : public ModelTest {
 public:
  // Tag 20 gets its decimal places and unit code; tag 21 is a lookup with Max 3.
  ClassDravix& WithTag20(int16_t model, int16_t places, int16_t unit, int32_t max = 1000) {
    tables[model][20].DecimalPlaces = places;
    tables[model][20].Units = unit;
    tables[model][20].Max = max;
    return Loaded(model);
  }
};

TEST_F(FormatTest, NoModelShowsNothing) {
  Loaded(1);
  dx->CloseFile();
  // With no model loaded, every tag formats to empty text, whatever its properties.
  for (int16_t t : {0, 5, 20}) EXPECT_EQ(dx->FormatRaw(123, t), QString());
}

TEST_F(FormatTest, UnitClassesDecorateTheNumber) {
  const struct {
    int16_t places, unit;
    int32_t max, value;
    const char* text;
  } cases[] = {
      {1, 1, 1000, 505, "50.5%"},     // suffix, no space
      {0, 9, 1000, 7, "7 s"},         // suffix with its own space
      {0, 10, 1000, 3, "3 gal"},      // user-defined unit
      {0, 2, 3, 2, "u2.2"},           // lookup entry by value
      {0, 2, 3, 9, "u2.3"},           // limited to Max
      {0, 0, 1000, 12, "12"},         // plain
      {0, 27, 1000, 12, "12"},        // no unit class
      {2, 26, 100, 250, "u26.2"},     // 2.50 rounds to even
      {2, 26, 100, 350, "u26.4"},     // 3.50 rounds to even
      {0, 2, 100, -1, "-1"},          // no entry below 0: the number itself
      {0, 2, 100, 31, "31"},          // no entry above 30
  };
  // Models 1 and 4 must give the same text. For example, 505 at one place is "50.5", and unit 1
  // then appends "%". A lookup value of 9 is limited to Max 3, so it picks entry "u2.3".
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    for (int16_t model : {1, 4}) {
      WithTag20(model, c.places, c.unit, c.max);
      EXPECT_EQ(dx->FormatRaw(c.value, 20), QString::fromLatin1(c.text));
    }
  }
}

TEST_F(FormatTest, AUnitCodeWithoutARowShowsTheNumber) {
  // Unit codes 9 and 7 then have no row, so the scaled number is shown bare: 15 at one place is
  // "1.5".
  units.resize(5);  // codes 5 and above have no row
  WithTag20(1, 1, 9);
  EXPECT_EQ(dx->FormatRaw(15, 20), QStringLiteral("1.5"));
  tables[1][20].Units = 7;
  Loaded(1);
  EXPECT_EQ(dx->FormatRaw(2, 20), QStringLiteral("0.2"));
}

TEST_F(FormatTest, EditTextToRawRoundsHalvesAwayFromZero) {
  const struct {
    const char* text;
    int16_t places;
    int32_t raw;
  } cases[] = {
      {"12", 1, 120},   {"1.5", 2, 150},      {"0.25", 1, 3},     {"-0.25", 1, -3},  {"7.5", 0, 8},
      {"1", 3, 1000},   {"1.0004", 3, 1000},  {"0.125", 2, 13},   {"2.5", 0, 3},     {"-2.5", 0, -3},
      {"1.005", 2, 101}, {"9.99", 1, 100},    {" 4.2 ", 1, 42},   {"+3", 0, 3},      {".5", 1, 5},
      {"5.", 1, 50},    {"1e2", 1, 1000},     {"99999999999", 0, 2147483647},
      {"-99999999999", 2, -2147483647 - 1},   {"abc", 1, 0},
  };
  // The text is read as a number, multiplied by 10^places and rounded with halves going away from
  // zero. For example, "0.25" at one place is 2.5, which becomes 3, and "1.005" at two places is
  // 100.5, which becomes 101. Blanks, a leading "+" and exponents are accepted. Out-of-range
  // results saturate, and unreadable text gives 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Unit 0 keeps any unit rule out of the parse.
    WithTag20(2, c.places, 0);
    EXPECT_EQ(Global::EditTextToRaw(*dx, QString::fromLatin1(c.text), 20), c.raw);
  }
}

// The unit text comes off exactly as the display appends it, whatever its length: the unit
// the entry is shown with (a dependent's source's unit) and the tag's own.
TEST_F(FormatTest, StripUnitsSuffixRemovesTheUnitAsTheDisplayAppendsIt) {
  tables[1][20].Units = 1;   // "%"
  tables[1][21].Units = 2;   // lookup
  tables[1][22].Units = 9;   // " s": two characters, a blank first
  tables[1][23].Units = 10;  // the user-defined unit, " gal"
  tables[1][29].Units = 2;   // dependent: shown with its source's "%"
  // Tag 15 is tag 29's selector; giving it 20 makes tag 29 take tag 20's "%".
  tables[1][15].Value = 20;
  Loaded(1);
  const struct {
    const char* text;
    int16_t tag;
    const char* stripped;
  } cases[] = {
      {"50.0%", 20, "50.0"},   {"50.0 %", 20, "50.0 "}, {"50.0%%", 20, "50.0%"},
      {"%", 20, ""},           {"", 20, ""},            {"50.0%", 21, "50.0%"},
      {"5 s", 22, "5"},        {"0.05 s", 22, "0.05"},  {"5s", 22, "5s"},
      {"5 S", 22, "5 S"},      {"5ms", 22, "5ms"},      {"3 gal", 23, "3"},
      {"3gal", 23, "3gal"},    {"5%", 29, "5"},         {"5 s", 29, "5 s"},
  };
  // The suffix must match exactly. "50.0 %" loses only the "%", "%%" loses one sign, " s" needs
  // its blank, letter case counts, and a lookup unit strips nothing. Tag 29 strips its source's
  // "%" and not its own " s".
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "'" << c.text << "' tag " << c.tag);
    EXPECT_EQ(Global::StripUnitsSuffix(*dx, QString::fromLatin1(c.text), c.tag), QString::fromLatin1(c.stripped));
  }
  dx->DefineUserUnits(QStringLiteral("in "));
  // The user text "in " ends in a blank, so only a suffix that includes that blank is removed.
  EXPECT_EQ(Global::StripUnitsSuffix(*dx, QStringLiteral("2.50in "), 23), QStringLiteral("2.50"));
  EXPECT_EQ(Global::StripUnitsSuffix(*dx, QStringLiteral("2.50in"), 23), QStringLiteral("2.50in"));
}

class LinksTest : public ModelTest {
 public:
  // Every model gets 280 rows with zeroed values. Tag 4 is set to the model number. Tags 29 and 31
  // are dependents with unit 3 and one place. Tag 20 is a signed source limited to -50..900, with
  // unit 1 and two places. Tag 30 is a dependent with unit 9 and three places.
  void SetUp() override {
    ModelTest::SetUp();
    for (auto& [m, rows] : tables) {
      rows.resize(280);
      rows[size_t(ClassDravix::TotalParametersOf(m))].Value = 280;
      for (auto& r : rows) r.Value = 0;
      rows[size_t(ClassDravix::TotalParametersOf(m))].Value = 280;
      rows[4].Value = m;
      rows[29] = {0, 100, 0, 0, false, false, QStringLiteral("Dep29"), QStringLiteral("Root"), 3, 1, false, false, false};
      rows[31] = rows[29];
      rows[20] = {-50, 900, 0, 0, false, true, QStringLiteral("Src20"), QStringLiteral("Root"), 1, 2, false, true, false};
      rows[30] = {10, 60, 0, 0, false, false, QStringLiteral("Dep30"), QStringLiteral("Root"), 9, 3, false, false, false};
      rows[259].DecimalPlaces = 3;  // gate 2 input 1: own properties on model 1 only
      rows[259].Units = 12;
    }
  }
  struct Props {
    // Every field starts at -9, so a field that a resolver leaves untouched shows up as -9 in the
    // checks.
    int16_t dp = -9, units = -9;
    int32_t min = -9, max = -9;
    bool isSigned = false;
  };
  Props Resolve(void (ClassDravix::*resolver)(int16_t, int16_t&, int16_t&, int32_t&, int32_t&, bool&) const,
                int16_t tag) {
    Props p;
    // isSigned starts true, so a resolver that never writes it leaves it reading true.
    p.isSigned = true;
    ((*dx).*resolver)(tag, p.dp, p.units, p.min, p.max, p.isSigned);
    return p;
  }
};

TEST_F(LinksTest, DependentsFollowTheirSelectorThroughChains) {
  for (int16_t model : {1, 2, 3}) {
    SCOPED_TRACE(model);
    Loaded(model);
    // Model 1 resolves through GetHVLProperties, and models 2 and 3 through GetPIDProperties. Tag
    // 15 is tag 29's selector.
    auto resolver = model == 1 ? &ClassDravix::GetHVLProperties : &ClassDravix::GetPIDProperties;
    Props own = Resolve(resolver, 29);
    EXPECT_EQ(own.dp, 1);
    EXPECT_EQ(own.units, 3);
    EXPECT_EQ(own.min, -9) << "a dependent with no source leaves Min as passed";
    dx->ParamUpdate(15, 20);
    Props linked = Resolve(resolver, 29);
    EXPECT_EQ(linked.dp, 2);
    EXPECT_EQ(linked.units, 1);
    EXPECT_EQ(linked.max, 900);
    EXPECT_TRUE(linked.isSigned);
    // Only the PID resolver takes the source's Min (-50); the HVL resolver leaves Min as passed.
    EXPECT_EQ(linked.min, model == 1 ? -9 : -50);
    // Tag 31 shares tag 29's row and selector, so it formats with tag 20's two places and "%".
    EXPECT_EQ(dx->FormatRaw(1234, 31), QStringLiteral("12.34%"));
    // 15 names 30, a dependent of 16, which names 20: 29 ends at 20.
    dx->ParamUpdate(15, 30);
    dx->ParamUpdate(16, 0);
    EXPECT_EQ(Resolve(resolver, 29).dp, 3) << "30's own properties while 16 names nothing";
    dx->ParamUpdate(16, 20);
    EXPECT_EQ(Resolve(resolver, 29).dp, 2);
    // A loop (15 -> 30 -> 29 is impossible, so 16 -> 29 -> 15 -> 30 -> ...): defined result.
    dx->ParamUpdate(16, 29);
    const Props loop = Resolve(resolver, 29);
    EXPECT_EQ(loop.dp, 1) << "a closed chain resolves to the tag's own properties";
    // Unlinked, the value 5 at one place is "0.5", followed by the text of tag 29's own unit 3.
    EXPECT_EQ(dx->FormatRaw(5, 29), QStringLiteral("0.5u3.0"));
    // A selector naming no tag of the table counts as none.
    dx->ParamUpdate(15, 5000);
    EXPECT_EQ(Resolve(resolver, 29).dp, 1);
    // 100000 is past both the table and the int16 range, yet it is still treated as no selector.
    dx->ParamUpdate(15, 100000);
    EXPECT_EQ(Resolve(resolver, 29).dp, 1);
  }
  Loaded(4);
  dx->ParamUpdate(15, 20);
  // Model 4 ignores the selector, so tag 29 keeps its own places and leaves Min at -9.
  const Props tpx = Resolve(&ClassDravix::GetTPXProperties, 29);
  EXPECT_EQ(tpx.dp, 1) << "model 4 has no link map";
  EXPECT_EQ(tpx.min, -9);
}

TEST_F(LinksTest, GateInputsTakeTheGateTable) {
  const struct {
    int32_t mode;
    int16_t input;
    int16_t dp, units;
    int32_t max;
  } cases[] = {
      {0, 1, 2, 1, 20000},  {12, 2, 2, 1, 20000}, {12, 3, 0, 2, 1},  {21, 1, 2, 1, 20000},
      {21, 2, 0, 0, 15},    {27, 2, 1, 9, 4000},  {27, 3, 0, 2, 1},  {23, 2, 0, 2, 1},
      {8, 1, 0, 2, 1},      {31, 1, -9, -9, -9},  {-1, 2, -9, -9, -9}, {70000, 1, -9, -9, -9},
  };
  for (int16_t model : {2, 3}) {
    Loaded(model);
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << "model " << model << " mode " << c.mode << " input " << c.input);
      const int16_t gate = 2;
      // Tag 253 + gate holds the gate's mode, and input n of the gate is tag 257 + gate + 4(n -
      // 1). For gate 2, inputs 1, 2 and 3 are tags 259, 263 and 267.
      const int16_t inputTag = int16_t(257 + gate + 4 * (c.input - 1));
      dx->ParamUpdate(int16_t(253 + gate), c.mode);
      const Props p = Resolve(&ClassDravix::GetPIDProperties, inputTag);
      // Modes 31, -1 and 70000 have no row in the gate table, so all fields stay at -9. Min is
      // never written by any mode.
      EXPECT_EQ(p.dp, c.dp);
      EXPECT_EQ(p.units, c.units);
      EXPECT_EQ(p.max, c.max);
      EXPECT_EQ(p.min, -9);
      EXPECT_TRUE(p.isSigned) << "Signed is left as passed";
    }
    dx->ParamUpdate(255, 21);
    // In mode 21, input 1 takes two places and unit 1, so 12345 reads "123.45%". Input 2 takes no
    // places and unit 0, so 7 reads "7".
    EXPECT_EQ(dx->FormatRaw(12345, 259), QStringLiteral("123.45%"));
    EXPECT_EQ(dx->FormatRaw(7, 263), QStringLiteral("7"));
    dx->ParamUpdate(255, 40);
    EXPECT_EQ(dx->FormatRaw(12345, 259), QStringLiteral("12345")) << "no row: a whole number";
  }
  Loaded(1);
  // On model 1, tag 259 keeps its own three places and unit 12 whatever the gate mode.
  EXPECT_EQ(dx->FormatRaw(1234, 259), QStringLiteral("1.234u12.0")) << "model 1 shows gates as their own";
}

TEST_F(LinksTest, GetPropertiesPerModel) {
  Loaded(1);
  dx->ParamUpdate(15, 20);
  Props p;
  // GetProperties chooses the rule by model. Model 1's editor, unlike GetHVLProperties, applies
  // the source's Min.
  dx->GetProperties(29, p.dp, p.units, p.min, p.max, p.isSigned);
  EXPECT_EQ(p.min, -50) << "model 1's editor takes the link-and-gate rules, Min included";
  Loaded(4);
  p = Props();
  dx->GetProperties(20, p.dp, p.units, p.min, p.max, p.isSigned);
  EXPECT_EQ(p.min, -50) << "model 4's editor gets every tag's own limits";
  EXPECT_EQ(p.max, 900);
  EXPECT_EQ(p.dp, 2);
  dx->CloseFile();
  p = Props();
  dx->GetProperties(20, p.dp, p.units, p.min, p.max, p.isSigned);
  // After CloseFile there is no model, so tag 20's own Min of -50 is not applied and Min stays as
  // passed.
  EXPECT_EQ(p.min, -9) << "no model: the model 1 display rules";
}

TEST_F(LinksTest, LinkSourceAndIsLinkLockedSearchDestinationSelectors) {
  tables[2][100].DestinationType = true;
  tables[2][100].Value = 0;
  tables[2][120].DestinationType = true;
  tables[2][120].Value = 50;
  tables[2][130].DestinationType = true;
  tables[2][130].Value = 50;
  tables[2][140].Value = 60;  // not a destination selector
  Loaded(2);
  // LinkSource returns the lowest destination-selector tag holding the value. It answers 0 for the
  // value 0, even though tag 100 holds 0, and for 60, because tag 140 is not a destination
  // selector.
  EXPECT_EQ(dx->LinkSource(0), 0);
  EXPECT_EQ(dx->LinkSource(50), 120);
  EXPECT_EQ(dx->LinkSource(60), 0);
  // IsLinkLocked returns another destination selector that holds the same value as the given tag,
  // or 0 when there is none.
  EXPECT_EQ(dx->IsLinkLocked(50, 120), 130);
  EXPECT_EQ(dx->IsLinkLocked(50, 130), 120);
  EXPECT_EQ(dx->IsLinkLocked(0, 1), 0);
}

TEST_F(LinksTest, PolledSelectorsSetSourcesAndClampDependents) {
  tables[2][45] = {0, 5000, 0, 4000, false, false, QStringLiteral("D45"), QStringLiteral("Root"), 0, 0, false, false, false};
  tables[2][49] = tables[2][45];
  tables[2][49].Value = -300;
  tables[2][50] = {-100, 1000, 0, 0, false, false, QStringLiteral("S50"), QStringLiteral("Root"), 0, 0, false, true, false};
  Loaded(2);
  // Polling 50 into selector 41 sets Source on both 45 and 49 and clamps their values into tag
  // 50's range -100..1000. So 4000 becomes 1000 and -300 becomes -100.
  dx->ParamUpdate(41, 50);
  EXPECT_EQ(dx->ParamSource(45), 50);
  EXPECT_EQ(dx->ParamSource(49), 50);
  EXPECT_EQ(dx->ParamValue(45), 1000);
  EXPECT_EQ(dx->ParamValue(49), -100);
  // A clamp made by a poll neither flags the file as changed nor queues a write.
  EXPECT_FALSE(dx->FileChangesNeedSaving());
  EXPECT_FALSE(dx->ParamWritePending(45));
  dx->SetParamValue(45, 4000);
  dx->ParamUpdate(41, 0);
  EXPECT_EQ(dx->ParamSource(45), 0);
  EXPECT_EQ(dx->ParamValue(45), 4000) << "a polled 0 clamps nothing";
  dx->ParamUpdate(41, 9999);  // names no tag
  EXPECT_EQ(dx->ParamValue(45), 4000);
  // An edited selector changes no Source until its value is polled back.
  dx->SetParamValue(41, 50);
  // The 9999 comes from the earlier poll, which recorded it as the Source even though it clamped
  // nothing.
  EXPECT_EQ(dx->ParamSource(45), 9999);
}

TEST_F(LinksTest, PolledSaveDoneClearsDeviceChangesOnEveryModel) {
  for (int16_t model : {1, 2, 3, 4}) {
    SCOPED_TRACE(model);
    Loaded(model);
    dx->SetParamValue(20, 3);
    ASSERT_TRUE(dx->DXChangesNeedSaving());
    // A polled 2 on tag 1 leaves the device-change flag set, and only a polled 1 clears it. The
    // file-change flag stays set either way.
    dx->ParamUpdate(1, 2);
    EXPECT_TRUE(dx->DXChangesNeedSaving());
    dx->ParamUpdate(1, 1);
    EXPECT_FALSE(dx->DXChangesNeedSaving());
    EXPECT_TRUE(dx->FileChangesNeedSaving());
  }
}

TEST_F(LinksTest, AssignmentAndPolledUpdateOffline) {
  tables[1][22].ReadOnly = true;
  tables[1][22].Value = 6;
  Loaded(1);
  // Writing the value a tag already holds raises no change flag, and writes to a read-only tag are
  // dropped.
  dx->SetParamValue(20, 0);  // the value it holds
  EXPECT_FALSE(dx->FileChangesNeedSaving());
  dx->SetParamValue(22, 9);  // read-only
  EXPECT_EQ(dx->ParamValue(22), 6);
  EXPECT_FALSE(dx->FileChangesNeedSaving());
  // A real change raises both change flags but marks no pending write.
  dx->SetParamValue(20, 11);
  EXPECT_EQ(dx->ParamValue(20), 11);
  EXPECT_TRUE(dx->FileChangesNeedSaving());
  EXPECT_TRUE(dx->DXChangesNeedSaving());
  EXPECT_FALSE(dx->ParamWritePending(20));
  dx->SetParamValue(15, 20);
  EXPECT_EQ(dx->ParamSource(29), 0) << "an assignment runs no link rule";

  dx->SetWriteAllPending(true);
  // A set download flag does not block an assignment.
  dx->SetParamValue(21, 5);
  EXPECT_EQ(dx->ParamValue(21), 5);

  dx->SetParamWritePending(21, true);
  dx->ParamUpdate(21, 99);
  EXPECT_EQ(dx->ParamValue(21), 5) << "a pending tag drops polled values";
  dx->SetParamWritePending(15, true);
  dx->ParamUpdate(15, 20);
  EXPECT_EQ(dx->ParamSource(29), 0) << "and runs no link rule";
  dx->SetParamWritePending(15, false);
  dx->ParamUpdate(15, 20);  // the value it already holds: the rule runs all the same
  EXPECT_EQ(dx->ParamSource(29), 20);
}

}  // namespace
