/*
 * Checks the property list parser with a sprite sheet and a table of malformed texts, then the
 * helpers that turn brace strings such as "{1,2}" into points and rectangles. parsePlist answers a
 * tree of PlistValue nodes, which the tests walk by key and by index. The readers on a node take a
 * default for a missing step or a wrong kind, so lookups can be chained without checks in between.
 * A failed parse gives a none value and a reason in the error string.
 */
#include <gtest/gtest.h>

#include "engine/base/Plist.h"

using engine::parsePlist;
using engine::PlistValue;

namespace {

// The odd spots are deliberate: spaces and a sign in offset, a padded number in count, an entity
// in tags and an empty string element. Each is read back below.
const char* kSheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>frames</key>
  <dict>
    <key>bubble_1.png</key>
    <dict>
      <key>frame</key><string>{{2,3},{29,29}}</string>
      <key>offset</key><string>{ -1.5, 2 }</string>
      <key>rotated</key><true/>
      <key>sourceSize</key><string>{32,32}</string>
    </dict>
  </dict>
  <key>metadata</key>
  <dict>
    <key>format</key><integer>2</integer>
    <key>scale</key><real>0.5</real>
    <key>count</key><string> 7 </string>
    <key>tags</key><array><string>a &amp; b</string><integer>-4</integer><false/></array>
    <key>empty</key><string/>
  </dict>
</dict>
</plist>)";

TEST(PlistTest, ReadsASpriteSheet) {
  // Starts with text in it to show that a successful parse clears the error.
  std::string error = "stale";
  PlistValue sheet = parsePlist(kSheet, &error);
  ASSERT_TRUE(sheet.isDict()) << error;
  EXPECT_EQ(error, "");

  const PlistValue& frame = sheet["frames"]["bubble_1.png"];
  EXPECT_EQ(frame.size(), 4u);
  EXPECT_EQ(frame["frame"].asString(), "{{2,3},{29,29}}");
  EXPECT_EQ(frame["frame"].asFloat(-1), -1) << "brace strings are left to the callers";
  engine::Rect rect;
  engine::Vec2 offset;
  engine::Size sourceSize;
  ASSERT_TRUE(engine::parsePlistRect(frame["frame"].asString(), &rect));
  ASSERT_TRUE(engine::parsePlistPoint(frame["offset"].asString(), &offset));
  ASSERT_TRUE(engine::parsePlistSize(frame["sourceSize"].asString(), &sourceSize));
  EXPECT_EQ(rect, engine::Rect(2, 3, 29, 29));
  EXPECT_EQ(offset, engine::Vec2(-1.5f, 2));
  EXPECT_EQ(sourceSize, engine::Size(32, 32));
  EXPECT_TRUE(frame["rotated"].asBool(false));

  const PlistValue& metadata = sheet["metadata"];
  // Kinds convert on reading: the integer 2 also answers 2.0, the real 0.5 also answers its text,
  // and the string " 7 " answers 7 despite the spaces.
  EXPECT_EQ(metadata["format"].asInt(), 2);
  EXPECT_EQ(metadata["format"].asFloat(), 2.0);
  EXPECT_EQ(metadata["scale"].asFloat(), 0.5);
  EXPECT_EQ(metadata["scale"].asString(), "0.5");
  EXPECT_EQ(metadata["count"].asInt(), 7);
  // An empty element is a present value, so the default is not used.
  EXPECT_EQ(metadata["empty"].asString("x"), "");
  const PlistValue& tags = metadata["tags"];
  ASSERT_EQ(tags.size(), 3u);
  EXPECT_EQ(tags.at(0).asString(), "a & b");
  EXPECT_EQ(tags.at(1).asInt(), -4);
  EXPECT_FALSE(tags.at(2).asBool(true));
  // Index 3 is one past the end and answers none, so callers need no bounds check.
  EXPECT_TRUE(tags.at(3).isNone());

  // Missing steps and wrong kinds answer defaults all the way down.
  EXPECT_EQ(sheet["nope"]["deeper"].at(2).asInt(9), 9);
  EXPECT_EQ(tags["key"].asString("d"), "d");
  EXPECT_EQ(metadata.asString("d"), "d");
  EXPECT_TRUE(sheet["frames"].array().empty());
}

TEST(PlistTest, MalformedInputGivesNoneWithAReason) {
  // 70 balanced arrays are well-formed XML, so the expected complaint is about depth and not about
  // syntax.
  std::string deep = "<plist>";
  for (int i = 0; i < 70; ++i) deep += "<array>";
  for (int i = 0; i < 70; ++i) deep += "</array>";
  deep += "</plist>";
  // These tags are left open, so the text is malformed at any depth, and the XML error is expected
  // here instead of the depth one.
  std::string deeperThanXml = "<plist>";
  for (int i = 0; i < 5000; ++i) deeperThanXml += "<dict><key>k</key>";

  struct Case {
    // The reason is a fragment looked for in the message, so the wording around it may change.
    // "integer" covers both trailing characters, as in 12x, and a value too large for 64 bits.
    std::string text, reason;
  } cases[] = {
      {"", "malformed XML"},
      {"<plist><dict>", "malformed XML"},
      {"<!-- only a comment -->", "no root element"},
      {"<dict/>", "not <plist>"},
      {"<plist/>", "no value"},
      {"<plist><string>a</string><string>b</string></plist>", "more than one"},
      {"<plist><dict><key>a</key></dict></plist>", "no value after <key>"},
      {"<plist><dict><string>a</string><string>b</string></dict></plist>", "expected <key>"},
      {"<plist><integer>12x</integer></plist>", "integer"},
      {"<plist><integer>99999999999999999999</integer></plist>", "integer"},
      {"<plist><real>fast</real></plist>", "number"},
      {"<plist><dict><key>a</key><color/></dict></plist>", "unknown element <color>"},
      {deep, "nested too deeply"},
      {deeperThanXml, "malformed XML"},
  };
  for (const Case& c : cases) {
    std::string error;
    PlistValue value = parsePlist(c.text, &error);
    // Cut to 60 characters because the deepest text is about 90,000 long.
    EXPECT_TRUE(value.isNone()) << c.text.substr(0, 60);
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.text.substr(0, 60) << " gave: " << error;
  }
}

TEST(PlistTest, BraceStrings) {
  struct Case {
    // Each text goes to both parsers, and none is accepted by both: a point is not a rectangle
    // with parts left out. 1e99 is refused because it does not fit a float.
    std::string text;
    bool point;
    bool rect;
  } cases[] = {
      {"{1,2}", true, false},
      {"{ +1.25 , -2e1 }", true, false},
      {"{{0,0},{64,32}}", false, true},
      {"{{0, 0}, {64, 32}}", false, true},
      {"", false, false},
      {"{1,2", false, false},
      {"{1,2}x", false, false},
      {"{1;2}", false, false},
      {"{a,b}", false, false},
      {"{1e99,2}", false, false},
      {"{{1,2},{3}}", false, false},
      {"{{1,2},{3,4}", false, false},
  };
  for (const Case& c : cases) {
    // No text contains a 7, so any write by a failed parse would show. Outputs must stay untouched
    // on failure, even when the first half was readable, as in "{{1,2},{3}}".
    engine::Vec2 point(7, 7);
    engine::Rect rect(7, 7, 7, 7);
    EXPECT_EQ(engine::parsePlistPoint(c.text, &point), c.point) << c.text;
    EXPECT_EQ(engine::parsePlistRect(c.text, &rect), c.rect) << c.text;
    if (!c.point) {
      EXPECT_EQ(point, engine::Vec2(7, 7)) << c.text;
    }
    if (!c.rect) {
      EXPECT_EQ(rect, engine::Rect(7, 7, 7, 7)) << c.text;
    }
  }
  engine::Vec2 point;
  // The table checks only acceptance; this checks the numbers, with a plus sign, spaces and an
  // exponent: -2e1 is -20.
  ASSERT_TRUE(engine::parsePlistPoint("{ +1.25 , -2e1 }", &point));
  EXPECT_EQ(point, engine::Vec2(1.25f, -20));
}

}  // namespace
