#include <map>
#include <string>

#include "engine/render/DrawList.h"
#include "engine/ui/Fonts.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/Utf8.h"
#include "tests/ui/UiFixture.h"

using namespace engine;

namespace {

// Runs as "text[colour]" pieces; "-" for the label's own colour, sizes as "@N".
std::string Describe(const std::vector<TextRun>& runs) {
  std::string out;
  for (const auto& r : runs) {
    out += "[" + EncodeUtf8(r.text) + "|";
    if (r.color) {
      char buf[40];
      // Colour channels are stored as 0 to 1 and printed as 0 to 255, rounded, so the expected
      // strings can be compared with the hex digits in the tags.
      std::snprintf(buf, sizeof buf, "%.0f,%.0f,%.0f,%.0f", r.color->r * 255, r.color->g * 255, r.color->b * 255,
                    r.color->a * 255);
      out += buf;
    } else {
      out += "-";
    }
    // The size is cut to a whole number, so a fraction would not show up in the comparison.
    out += "@" + std::to_string(int(r.size)) + "]";
  }
  return out;
}

TEST(RichTextTest, SplitsTaggedText) {
  struct Case {
    const char* text;
    const char* runs;
  };
  // Inner tags inherit from outer ones: c is red and still 20 high. A percentage is taken of the
  // base size, 50% of 40 being 20. Bold and italic tags vanish without splitting the run, and a
  // colour left open lasts to the end. Short hex digits are doubled, so the alpha 8 in #0f08
  // becomes 0x88, which is 136.
  const Case cases[] = {
      {"plain", "[plain|-@40]"},
      {"<color=red>1,000</color> gold", "[1,000|255,0,0,255@40][ gold|-@40]"},
      {"<color=#edff9aff>(+5)</color>", "[(+5)|237,255,154,255@40]"},
      {"<color=#0f08>x</color>", "[x|0,255,0,136@40]"},
      {"<color=\"blue\">q</color>", "[q|0,0,255,255@40]"},
      {"a<size=20>b<color=red>c</color></size>d", "[a|-@40][b|-@20][c|255,0,0,255@20][d|-@40]"},
      {"<size=50%>half</size>", "[half|-@20]"},
      {"<b>bold</b> <i>it</i>", "[bold it|-@40]"},
      // Not tags: shown as written.
      {"a < b", "[a < b|-@40]"},
      {"x<y", "[x<y|-@40]"},
      {"</color>left", "[</color>left|-@40]"},
      {"<color=nope>z</color>", "[<color=nope>z</color>|-@40]"},
      {"<size=-3>z", "[<size=-3>z|-@40]"},
      {"<unknown>t", "[<unknown>t|-@40]"},
      {"<color=red>open", "[open|255,0,0,255@40]"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Describe(ParseRichText(c.text, 40)), c.runs) << c.text;
  // With the last argument false, tags are not interpreted and the whole string stays one run.
  EXPECT_EQ(Describe(ParseRichText("<color=red>raw</color>", 40, false)), "[<color=red>raw</color>|-@40]");
}

TEST(RichTextTest, ReadsColours) {
  struct Case {
    const char* text;
    bool ok;
    Color color;
  };
  // Names match in either case. Hex colours come with 3, 4, 6 or 8 digits, the fourth or last pair
  // being alpha: #ff00 is yellow with alpha 0, and 0x80 gives 128 / 255. Five digits, letters
  // beyond f and a longer word that begins with a colour's name are refused.
  const Case cases[] = {
      {"red", true, {1, 0, 0, 1}},
      {"WHITE", true, {1, 1, 1, 1}},
      {"#ff000080", true, {1, 0, 0, 128 / 255.f}},
      {"#00ff00", true, {0, 1, 0, 1}},
      {"#fff", true, {1, 1, 1, 1}},
      {"#ff00", true, {1, 1, 0, 0}},
      {"#ggg", false, {}},
      {"#12345", false, {}},
      {"", false, {}},
      {"reddish", false, {}},
  };
  for (const auto& c : cases) {
    auto got = ParseColor(c.text);
    // Has to stop the test on a mismatch, because the value is read below on the strength of c.ok
    // alone.
    ASSERT_EQ(got.has_value(), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(*got, c.color) << c.text;
    }
  }
}

TEST(Utf8Test, DecodesAndRemovesWholeCharacters) {
  EXPECT_EQ(DecodeUtf8("a한か😀"), (std::u32string{U'a', U'한', U'か', U'😀'}));
  EXPECT_EQ(EncodeUtf8(DecodeUtf8("a한か😀")), "a한か😀");
  // A stray byte becomes one U+FFFD and decoding goes on with the next byte; a three-byte
  // character cut after two bytes gives one for each of them. The literal is split because "\xffa"
  // would be read as a single hex escape.
  EXPECT_EQ(DecodeUtf8("\xff"
                       "a\xe2\x82"),
            (std::u32string{0xFFFD, U'a', 0xFFFD, 0xFFFD}));
  std::string s = "ab😀";
  // The emoji takes four bytes in UTF-8, and they must go together or a broken character would be
  // left.
  PopLastCodePoint(s);
  EXPECT_EQ(s, "ab");
  EXPECT_EQ(CodePointCount("한국어"), 3u);
}

class TextLayoutTest : public ::testing::Test {
 protected:
  // Lays text out at base size 20. Tests that compare glyphs by address must ask Fonts for the
  // same size.
  TextLayoutResult Lay(const char* text, float width, TextAnchor align = TextAnchor::UpperLeft, float height = 200) {
    TextLayoutSettings st;
    st.boxWidth = width;
    st.boxHeight = height;
    st.alignment = align;
    return LayoutText(ParseRichText(text, 20), st);
  }
};

TEST_F(TextLayoutTest, WrapsAtWordsAndBetweenCjkCharacters) {
  // Measured without a box, so the limits below follow whatever font is in use.
  float word = Lay("wwww", 0).width;
  struct Case {
    const char* text;
    float width;
    int lines;
  };
  // A zero in lines means that more than one line is enough. Otherwise the count follows from the
  // width: 1.5 words hold one word, 2.6 hold two with the space between them, and twelve letters
  // at 1.1 words break into three groups of four.
  const Case cases[] = {
      {"wwww wwww wwww", 0, 1},            // no box width: one line
      {"wwww wwww wwww", word * 1.5f, 3},  // a word per line
      {"wwww wwww wwww", word * 2.6f, 2},
      {"wwww\nwwww", 1000, 2},                   // explicit break
      {"wwwwwwwwwwww", word * 1.1f, 3},          // a word wider than the box breaks inside
      {"가나다라마바사아자차", word * 1.2f, 0},  // CJK breaks anywhere: checked below
      {"こんにちは、せかい", word * 1.2f, 0},
  };
  for (const auto& c : cases) {
    auto r = Lay(c.text, c.width);
    if (c.lines > 0) {
      EXPECT_EQ(r.lines, c.lines) << c.text;
    } else {
      EXPECT_GT(r.lines, 1) << c.text;
    }
    if (c.width > 0) {
      EXPECT_LE(r.width, c.width + 0.5f) << c.text;
    }
  }
}

// Where lines begin: Korean wraps between its words, a closing mark or a
// small kana never starts a line but goes down with the character before it,
// and an opening mark never ends one but goes down with the one after it.
TEST_F(TextLayoutTest, LinesBeginWhereTheScriptAllows) {
  // Glyphs are grouped into lines by exactly equal y, and the map's order returns the lines by
  // rising y. The count() test must come first, since first[g.y] would otherwise insert a null
  // pointer and then read through it.
  auto starts = [](const TextLayoutResult& r) {
    std::map<float, const PlacedGlyph*> first;  // by line, the leftmost glyph
    for (const PlacedGlyph& g : r.glyphs)
      if (!first.count(g.y) || g.x < first[g.y]->x) first[g.y] = &g;
    std::vector<const Glyph*> out;
    for (const auto& [y, g] : first) out.push_back(g->glyph);
    return out;
  };
  const float cell = Lay("あ", 0).width;
  struct Case {
    const char* text;
    float width;
    std::u32string allowed;  // the characters a line may begin with
  };
  // In the first case 라마바 does not fit after 가나다, so it moves down whole and 라 begins the line. In
  // the second, ten kana fill the line and the full stop is left over, so こ goes down with it. In
  // the last, the opening bracket would be the ninth and final cell, so it begins the next line.
  const Case cases[] = {
      {"가나다 라마바 사아자", Lay("가나다 라마", 0).width, U"가라사"},
      {"あいうえおかきくけこ。さしすせそ", cell * 10, U"あかきくけこさしすせそ"},
      {"あいうえおかきくけしょうらい", cell * 10, U"あかきくけしょうらい"},
      {"あいうえおかきく（けこ）", cell * 9, U"あ（"},
  };
  for (const auto& c : cases) {
    const TextLayoutResult r = Lay(c.text, c.width);
    EXPECT_GT(r.lines, 1) << c.text;
    EXPECT_LE(r.width, c.width + 0.5f) << c.text;
    for (const Glyph* start : starts(r)) {
      bool allowed = false;
      // Glyphs are compared by address, which works because Fonts returns the same object for the
      // same character and size.
      for (char32_t cp : c.allowed) allowed = allowed || start == &Fonts::GetGlyph(cp, 20);
      EXPECT_TRUE(allowed) << c.text << ": a line begins where it may not";
    }
  }
}

// What stays on one line: a katakana word, a short word of Chinese
// characters, a number with its unit (with or without a space before it), a sentence's last character with the one before
// it and its end mark. Each box is just too narrow for the piece at the naive
// break, so the piece must go down whole.
TEST_F(TextLayoutTest, WordsAndNumbersStayWithTheirUnits) {
  // The text of each line, from the glyphs in the order they were placed (a
  // line begins where the pen goes back to the left).
  auto lines = [](const std::u32string& text, const TextLayoutResult& r) {
    std::vector<std::u32string> out;
    std::size_t g = 0;
    float x = 0;
    for (char32_t cp : text) {
      if (cp == '\n' || !Fonts::GetGlyph(cp, 20).visible) continue;
      if (g >= r.glyphs.size()) break;
      if (out.empty() || r.glyphs[g].x < x) out.emplace_back();
      x = r.glyphs[g++].x;
      out.back() += cp;
    }
    return out;
  };
  struct Case {
    const char* text;
    const char* naive;  // the first line's text if it broke anywhere: the box is a little wider
    std::u32string whole;
  };
  const Case cases[] = {
      {"もっとたくさんのゴールドをかせごう", "もっとたくさんのゴー", U"ゴールド"},
      {"レベルを上げると15ゴールドもらえます", "レベルを上げると15ゴ", U"15ゴールド"},
      {"修理が終わるまでお待ちください。", "修理が終わるまでお待ちください", U"さい。"},
      {"バッテリーがなくなりました。", "バッテリーがなくなりまし", U"した。"},
      {"수리가 끝날 때까지 1,234 골드를 받아요", "수리가 끝날 때까지 1,234", U"1,234골드를"},
      {"Buy it for 1,250 gold to earn more", "Buy it for 1,250", U"1,250gold"},
      {"あと50 TPが必要です", "あと50", U"50TP"},
      {"モジュールを購入しましょう", "モジュールを購", U"購入"},
      {"あと3時間で終わります", "あと3時", U"3時間"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const float width = Lay(c.naive, 0).width + 1;
    const TextLayoutResult r = Lay(c.text, width);
    EXPECT_GT(r.lines, 1);
    EXPECT_LE(r.width, width + 0.5f);
    const std::u32string text = DecodeUtf8(c.text);
    bool found = false;
    for (const std::u32string& line : lines(text, r)) found = found || line.find(c.whole) != std::u32string::npos;
    EXPECT_TRUE(found) << "split across lines";
  }
  // A katakana word wider than the whole box still breaks inside, within the box.
  const float narrow = Lay("ゴールド", 0).width;
  const TextLayoutResult r = Lay("ゴールドゴールドゴールド", narrow);
  EXPECT_GE(r.lines, 3);
  EXPECT_LE(r.width, narrow + 0.5f);
}

// Parsing and layout reuse their buffers from one text to the next: what a
// text gives must not depend on what was laid out before it.
TEST_F(TextLayoutTest, ATextLaidOutAfterAnotherGetsOnlyItsOwn) {
  const char* texts[] = {
      "<color=red>gold</color> <size=30>+12</size> <color=#00ff00>gems</color>\nsecond line\nthird",
      "plain",
      "",
      "wwww wwww wwww wwww wwww wwww",
      "<size=10>a</size>",
      "점수 <color=red>1,234</color> スコア",
  };
  // Declared outside the loops on purpose: what one pass leaves in them is what the next must
  // overwrite or clear. The empty text shows whether old glyphs linger.
  std::vector<TextRun> runs;
  TextLayoutResult reused;
  TextLayoutSettings st;
  st.boxWidth = 120;
  st.boxHeight = 200;
  st.alignment = TextAnchor::MiddleCenter;
  // Every text after every other one, both ways round.
  for (const char* before : texts)
    for (const char* text : texts) {
      ParseRichText(before, 20, true, runs);
      LayoutText(runs, st, reused);
      ParseRichText(text, 20, true, runs);
      LayoutText(runs, st, reused);
      // The overloads that return new objects give the reference to compare with.
      const std::vector<TextRun> fresh = ParseRichText(text, 20);
      EXPECT_EQ(Describe(runs), Describe(fresh)) << before << " then " << text;
      const TextLayoutResult expected = LayoutText(fresh, st);
      EXPECT_EQ(reused.lines, expected.lines) << before << " then " << text;
      EXPECT_EQ(reused.width, expected.width) << before << " then " << text;
      EXPECT_EQ(reused.height, expected.height) << before << " then " << text;
      // Must stop the test on a mismatch, as the loop below indexes both lists by the expected
      // size.
      ASSERT_EQ(reused.glyphs.size(), expected.glyphs.size()) << before << " then " << text;
      for (std::size_t i = 0; i < expected.glyphs.size(); ++i) {
        EXPECT_EQ(reused.glyphs[i].glyph, expected.glyphs[i].glyph);
        EXPECT_EQ(reused.glyphs[i].x, expected.glyphs[i].x);
        EXPECT_EQ(reused.glyphs[i].y, expected.glyphs[i].y);
        EXPECT_EQ(reused.glyphs[i].color.has_value(), expected.glyphs[i].color.has_value());
      }
    }
}

TEST_F(TextLayoutTest, AlignsLinesInTheBox) {
  auto left = Lay("ab", 300, TextAnchor::UpperLeft);
  auto centre = Lay("ab", 300, TextAnchor::MiddleCenter);
  auto right = Lay("ab  ", 300, TextAnchor::LowerRight);  // trailing spaces do not push it left
  ASSERT_FALSE(left.glyphs.empty());
  float w = left.width;
  // Taking differences between the same first letter cancels its own offset in the line. If "ab"
  // were 20 wide, centring would move it by (300 - 20) / 2 = 140 and right alignment by 280.
  EXPECT_NEAR(centre.glyphs[0].x - left.glyphs[0].x, std::floor((300 - w) / 2), 1);
  EXPECT_NEAR(right.glyphs[0].x - left.glyphs[0].x, 300 - w, 1);
  EXPECT_NEAR(centre.glyphs[0].y - left.glyphs[0].y, std::floor((200 - left.height) / 2), 1);
  EXPECT_NEAR(right.glyphs[0].y - left.glyphs[0].y, 200 - left.height, 1);
}

class TextDrawTest : public UiFixture {};

TEST_F(TextDrawTest, AllThreeScriptsHaveGlyphsWhateverTheLanguage) {
  for (const char* lang : {"en", "ko", "ja"}) {
    Fonts::SetLanguage(lang);
    for (char32_t cp : {U'A', U'한', U'か', U'漢'}) {
      const Glyph& g = Fonts::GetGlyph(cp, 24);
      EXPECT_TRUE(g.visible && g.page) << lang << " " << uint32_t(cp);
      EXPECT_GT(g.advance, 0) << lang << " " << uint32_t(cp);
    }
  }
  // The language is global to Fonts, so it is put back for the tests that follow.
  Fonts::SetLanguage("en");
}

TEST_F(TextDrawTest, NothingIsRasterisedAgainFrameAfterFrame) {
  Text* label = Ui::CreateText(root, "Label", "점수 <color=red>1,234</color> スコア", 40);
  Ui::RectOf(*label).SetSizeDelta({900, 100});
  Affine2D m = SceneView::LocalToScreen(label->gameObject());
  DrawList list;
  label->DrawGraphic(list, m, 1);
  // The first draw makes the glyphs, so the counts are taken after it and must not grow from here
  // on.
  std::size_t glyphs = Fonts::GlyphCount(), quads = list.QuadCount();
  EXPECT_EQ(quads, label->LastLayout().glyphs.size());
  for (int i = 0; i < 5; ++i) {
    // Without clearing, quads would add up from draw to draw and the count below would fail.
    list.Clear();
    label->DrawGraphic(list, m, 1);
  }
  EXPECT_EQ(Fonts::GlyphCount(), glyphs);
  EXPECT_EQ(list.QuadCount(), quads);
  // A new number made of known digits needs no new glyphs either.
  label->SetText("점수 <color=red>4,321</color> スコア");
  list.Clear();
  label->DrawGraphic(list, m, 1);
  EXPECT_EQ(Fonts::GlyphCount(), glyphs);
  // The tagged run keeps its colour; the rest takes the label's.
  label->SetColor({0, 0, 1, 0.5f});
  list.Clear();
  label->DrawGraphic(list, m, 1);
  bool red = false, blue = false;
  for (const auto& v : list.Vertices()) {
    // The tag replaces the label's colour but not its opacity: red comes out with the label's
    // alpha of 0.5.
    red = red || (v.color.r == 1 && v.color.b == 0 && v.color.a == 0.5f);
    blue = blue || (v.color.b == 1 && v.color.r == 0);
  }
  EXPECT_TRUE(red);
  EXPECT_TRUE(blue);
  // Another text is laid out again, with nothing else changed.
  label->SetText("AB");
  list.Clear();
  label->DrawGraphic(list, m, 1);
  EXPECT_EQ(label->LastLayout().glyphs.size(), 2u);
  EXPECT_EQ(list.QuadCount(), 2u);
}

}  // namespace
