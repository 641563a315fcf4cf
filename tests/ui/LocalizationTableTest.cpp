// Checks the shipped text table against itself and against the code that uses
// it.
//
// The code scan reads every .h/.cpp under the game folders (flow data board
// events ui services app), with comments blanked out and string literals
// skipped, and takes a text key from:
//   - GetLocalizedValue("key") and GetLocalizedValue("key", language), however
//     the call is qualified or spread over lines;
//   - UpdateKey("key") (a text control's caption key);
//   - SetButtonText(label, "key") (a popup caption key);
//   - OpenPopup(title, content, type, "ok", "cancel", …): the literal fourth
//     and fifth arguments are caption keys (NormalPopup, and the fourth of
//     WarningPopup's); an empty literal means "keep the caption" and is skipped;
//   - obj.key = "key" / obj->key = "key" (a LocalizedText's key set in code);
//   - HelpTip::ShowOnce("title", "text", …) and HelpTip::Show("title", "text", …):
//     a help tip's title and text keys.
// A key built at run time (from a format or a variable) is not seen; the
// families the game builds that way are listed in the catalogue below.
// Format arguments are counted where the lookup is the first argument of a call
// whose second argument is a braced list, e.g.
//   engine::FormatIndexed(manager->GetLocalizedValue("idle_gold_"), {gold})
// and every language's text must then hold exactly those placeholders.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "services/AchievementTable.h"

namespace fs = std::filesystem;

namespace {

// Checks that the text keys named by the code, by a written catalogue and by the data tables have
// a row in the text table, and that the rows take the right format arguments. ReadTable loads the
// rows and TableByKey indexes them; ScanText finds key uses in source text, and ScanGameCode runs
// it over the game folders. Both sides meet in PlaceholdersOf and TakesExactly, which compare a
// text with an argument count. Paths start from this root, set by the build, so the working
// directory does not matter.
const fs::path kSource = ZORVIK_SOURCE_DIR;

// A file that cannot be opened gives an empty string and no error. Callers that parse JSON notice
// it because empty text does not parse. Binary mode keeps the bytes as they are on disk.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// ---- placeholders ----------------------------------------------------------

struct Placeholders {
  // A set, so a placeholder used twice in one text counts once: "{0} of {0}" needs a single
  // argument.
  std::set<int> indexes;
  bool malformed = false;  // a brace that is neither a placeholder nor escaped
};

Placeholders PlaceholdersOf(std::string_view text) {
  Placeholders out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // A doubled brace is an escaped one and both characters are passed over. "{{0}}" therefore
    // holds no placeholder: the scan skips "{{", reads a plain 0 and skips "}}".
    if ((c == '{' || c == '}') && i + 1 < text.size() && text[i + 1] == c) {
      ++i;
      continue;
    }
    // The closing brace of a valid placeholder is consumed further down, so a single one met here
    // has no partner. "{0}}" is malformed because of its last character.
    if (c == '}') {
      out.malformed = true;
      continue;
    }
    if (c != '{') continue;
    std::size_t end = i + 1;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    // Refuses "{}", "{x}" and an unfinished "{12". Scanning resumes right after the opening brace,
    // so valid placeholders later in the text are still collected.
    if (end == i + 1 || end >= text.size() || text[end] != '}') {
      out.malformed = true;
      continue;
    }
    out.indexes.insert(std::stoi(std::string(text.substr(i + 1, end - i - 1))));
    // Leaves i on the closing brace for the loop to step over. Otherwise that brace would be met
    // next and counted as a stray one.
    i = end;
  }
  return out;
}

// {0} … {n-1}, each at least once, nothing else.
bool TakesExactly(const Placeholders& p, int count) {
  // Compares the number of distinct indexes, so repeats do not matter.
  if (p.malformed || static_cast<int>(p.indexes.size()) != count) return false;
  // With count distinct indexes, none negative, a largest value of count - 1 leaves no room for a
  // gap. Indexes 0 and 2 with a count of 2 fail, since 2 is not 1. The test for zero comes first
  // because an empty set has no last element to read.
  return count == 0 || *p.indexes.rbegin() == count - 1;
}

// ---- the table -------------------------------------------------------------

struct Row {
  std::string key;
  std::array<std::string, 3> texts;  // Korean, English, Japanese
};

// Rows are returned as they stand in the file, with duplicates and blanks, so that the tests can
// report them. A missing field is read as an empty text.
std::vector<Row> ReadTable() {
  std::string text = ReadFile(kSource / "resources/Data/LocalizationData.json");
  // The last argument turns off exceptions: bad JSON gives a discarded value, which the next check
  // turns into an empty list.
  auto json = nlohmann::json::parse(text, nullptr, false);
  std::vector<Row> rows;
  if (json.is_discarded() || !json.contains("items_")) return rows;
  for (auto& item : json["items_"]) {
    Row row;
    row.key = item.value("key_", "");
    row.texts = {item.value("korea_", ""), item.value("english_", ""), item.value("japan_", "")};
    rows.push_back(std::move(row));
  }
  return rows;
}

// When a key occurs twice, emplace keeps the first row and drops the later one without a word.
// Duplicates can therefore be found only in the list from ReadTable.
std::map<std::string, Row> TableByKey() {
  std::map<std::string, Row> out;
  for (auto& row : ReadTable()) out.emplace(row.key, row);
  return out;
}

// In the same order as Row::texts, so one index serves both.
const char* const kLanguageNames[] = {"Korean", "English", "Japanese"};

// ---- the code scan ---------------------------------------------------------

struct KeyUse {
  std::string where;  // file:line
  std::string key;
  int arguments = -1;  // format arguments at the call site; -1 when not counted
  // The position is left out of the comparison, which lets the expected list of the scanner's test
  // leave it empty. That test checks one position separately.
  bool operator==(const KeyUse& o) const { return key == o.key && arguments == o.arguments; }
};

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Whether the R at s[at] opens a raw string: alone, or after L, u, U or u8.
bool RawPrefixEndsAt(std::string_view s, std::size_t at) {
  // Walks back to the start of the word that ends in R. In u8R" the prefix is "u8" and is
  // accepted; in FooR" it is "Foo", so the R is just the end of a name.
  std::size_t start = at;
  while (start > 0 && IsWordChar(s[start - 1])) --start;
  std::string_view prefix = s.substr(start, at - start);
  return prefix.empty() || prefix == "L" || prefix == "u" || prefix == "U" || prefix == "u8";
}

// Skips a string, character or raw string literal starting at i; returns the
// index just past it, or i when none starts there.
std::size_t SkipLiteral(std::string_view s, std::size_t i) {
  if (s[i] == 'R' && i + 1 < s.size() && s[i + 1] == '"' && RawPrefixEndsAt(s, i)) {
    std::size_t open = s.find('(', i + 2);
    if (open == std::string_view::npos) return s.size();
    // A raw string ends only at its own closing sequence, built here from the delimiter. For R"x(
    // that is )x", so quotes and backslashes inside do not end it. An unclosed one runs to the end
    // of the text.
    std::string close = ")" + std::string(s.substr(i + 2, open - i - 2)) + "\"";
    std::size_t end = s.find(close, open);
    return end == std::string_view::npos ? s.size() : end + close.size();
  }
  if (s[i] != '"' && s[i] != '\'') return i;
  // A digit separator (1'000) is not a character literal.
  if (s[i] == '\'' && i > 0 && std::isxdigit(static_cast<unsigned char>(s[i - 1]))) return i;
  char quote = s[i];
  // A backslash takes the next character with it, so an escaped quote does not close the literal.
  // A line break does end it, which limits the effect of an unpaired quote to its own line.
  for (std::size_t j = i + 1; j < s.size(); ++j) {
    if (s[j] == '\\')
      ++j;
    else if (s[j] == quote || s[j] == '\n')
      return j + 1;
  }
  return s.size();
}

// Comments become spaces (line breaks kept, so line numbers stay right).
std::string BlankComments(std::string_view s) {
  // The copy keeps the length of the input, so an offset in one is valid in the other.
  std::string out(s);
  for (std::size_t i = 0; i < s.size();) {
    // Literals are tried before comment marks, so a "//" inside a string is left alone.
    std::size_t past = SkipLiteral(s, i);
    if (past != i) {
      i = past;
    } else if (s.compare(i, 2, "//") == 0) {
      for (; i < s.size() && s[i] != '\n'; ++i) out[i] = ' ';
    } else if (s.compare(i, 2, "/*") == 0) {
      std::size_t end = s.find("*/", i + 2);
      end = end == std::string_view::npos ? s.size() : end + 2;
      for (; i < end; ++i)
        if (out[i] != '\n') out[i] = ' ';
    } else {
      ++i;
    }
  }
  return out;
}

// Returns a view into the same characters, not a copy, so the text behind it must outlive the
// result.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// The value of an argument that is exactly one plain string literal.
std::optional<std::string> Literal(std::string_view arg) {
  arg = Trim(arg);
  if (arg.starts_with("u8")) arg.remove_prefix(2);
  // The literal must reach exactly to the end of the argument. This turns away variables, calls,
  // raw strings and sums such as "a" + b, whose value is not a single plain string.
  if (arg.size() < 2 || arg.front() != '"' || SkipLiteral(arg, 0) != arg.size()) return std::nullopt;
  std::string out;
  for (std::size_t i = 1; i + 1 < arg.size(); ++i) {
    // Escapes are undone simply: n after a backslash becomes a line break and any other character
    // stands for itself. The bound keeps the closing quote from being taken as an escaped
    // character.
    if (arg[i] == '\\' && i + 2 < arg.size()) {
      ++i;
      out += arg[i] == 'n' ? '\n' : arg[i];
    } else {
      out += arg[i];
    }
  }
  return out;
}

std::size_t SkipSpace(std::string_view s, std::size_t i) {
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  return i;
}

// Splits the bracketed list opening at s[open] ('(' or '{') into its top-level
// elements; `end` receives the index past the closing bracket.
std::vector<std::string_view> SplitList(std::string_view s, std::size_t open, std::size_t& end) {
  std::vector<std::string_view> items;
  // The opening bracket itself raises the depth to 1, so top-level commas are those at depth 1.
  // The three bracket kinds share the counter: in (Max(1, 2), b) the inner comma is at depth 2 and
  // the list has two elements.
  int depth = 0;
  std::size_t start = open + 1;
  for (std::size_t i = open; i < s.size();) {
    std::size_t past = SkipLiteral(s, i);
    if (past != i) {
      i = past;
      continue;
    }
    char c = s[i];
    if (c == '(' || c == '{' || c == '[') {
      ++depth;
    } else if (c == ')' || c == '}' || c == ']') {
      if (--depth == 0) {
        // A blank last element is dropped, so {} has none and {a, b,} has two.
        if (!Trim(s.substr(start, i - start)).empty()) items.push_back(s.substr(start, i - start));
        end = i + 1;
        return items;
      }
    } else if (c == ',' && depth == 1) {
      items.push_back(s.substr(start, i - start));
      start = i + 1;
    }
    ++i;
  }
  // The bracket was never closed: the elements found so far are returned and the end is that of
  // the text.
  end = s.size();
  return items;
}

// Walks the text one whole word at a time and acts only on the few names it knows. Uses are
// returned in the order of their position. The file name serves only to label them.
std::vector<KeyUse> ScanText(std::string_view original, const std::string& file) {
  const std::string code = BlankComments(original);
  // The views below, the arguments from SplitList included, point into the blanked copy, which
  // lives until the function returns.
  const std::string_view s = code;
  std::vector<KeyUse> uses;
  auto where = [&](std::size_t at) {
    return file + ":" + std::to_string(1 + std::count(s.begin(), s.begin() + static_cast<long>(at), '\n'));
  };
  auto add = [&](std::size_t at, std::optional<std::string> key, int arguments = -1) {
    // The one filter for all patterns: an argument that is no plain literal arrives as nullopt and
    // is dropped here, as is an empty key. The branches below can therefore pass on the result of
    // Literal unchecked.
    if (key && !key->empty()) uses.push_back({where(at), *key, arguments});
  };
  for (std::size_t i = 0; i < s.size();) {
    std::size_t past = SkipLiteral(s, i);
    if (past != i) {
      i = past;
      continue;
    }
    bool wordStart = std::isalpha(static_cast<unsigned char>(s[i])) || s[i] == '_';
    // A letter that follows a word character does not start a word, such as the x in 0x10.
    if (!wordStart || (i > 0 && IsWordChar(s[i - 1]))) {
      ++i;
      continue;
    }
    std::size_t wordEnd = i;
    while (wordEnd < s.size() && IsWordChar(s[wordEnd])) ++wordEnd;
    const std::string_view word = s.substr(i, wordEnd - i);
    const std::size_t at = i;
    i = wordEnd;
    // The word loop has swallowed the prefix together with the R. Without this step the scan would
    // go on at the quote and take the raw string for an ordinary one, ending at the first quote
    // inside it. Going back to the R lets SkipLiteral see the raw form.
    if (word.ends_with('R') && wordEnd < s.size() && s[wordEnd] == '"' && RawPrefixEndsAt(s, wordEnd - 1)) {
      i = SkipLiteral(s, wordEnd - 1);
      continue;
    }

    if (word == "key") {
      // obj.key = "…" or obj->key = "…"
      std::size_t before = at;
      while (before > 0 && std::isspace(static_cast<unsigned char>(s[before - 1]))) --before;
      // Only a member access counts, with spaces allowed before the name, so a local variable
      // called key is passed over.
      bool member = before >= 1 && (s[before - 1] == '.' || (before >= 2 && s.substr(before - 2, 2) == "->"));
      std::size_t eq = SkipSpace(s, wordEnd);
      // A second equals sign makes it a comparison, which sets no key.
      if (!member || eq >= s.size() || s[eq] != '=' || (eq + 1 < s.size() && s[eq + 1] == '=')) continue;
      std::size_t value = SkipSpace(s, eq + 1);
      std::size_t valueEnd = SkipLiteral(s, value);
      if (valueEnd != value) add(at, Literal(s.substr(value, valueEnd - value)));
      continue;
    }
    // ShowOnce is accepted however it is qualified, but Show only straight after "HelpTip::", nine
    // characters, because other objects may have a Show of their own. The bound on the position
    // keeps the subtraction from wrapping.
    const bool helpTip = word == "ShowOnce" || (word == "Show" && at >= 9 && s.substr(at - 9, 9) == "HelpTip::");
    if (word != "GetLocalizedValue" && word != "UpdateKey" && word != "SetButtonText" && word != "OpenPopup" &&
        !helpTip)
      continue;
    std::size_t open = SkipSpace(s, wordEnd);
    if (open >= s.size() || s[open] != '(') continue;
    std::size_t close = 0;
    std::vector<std::string_view> args = SplitList(s, open, close);
    i = open + 1;  // nested calls inside the arguments are scanned too

    // A declaration of the function also gets this far with its one parameter, but that is not a
    // literal, so no use is recorded for it.
    if (word == "GetLocalizedValue" && (args.size() == 1 || args.size() == 2)) {
      std::optional<std::string> key = Literal(args[0]);
      int arguments = -1;
      std::size_t comma = SkipSpace(s, close);
      // A comma right after the lookup's closing bracket means that the lookup is itself an
      // argument and another one follows. If that one is not a braced list, such as a vector
      // variable, the count stays at -1.
      if (key && comma < s.size() && s[comma] == ',') {
        std::size_t brace = SkipSpace(s, comma + 1);
        if (brace < s.size() && s[brace] == '{') {
          std::size_t braceEnd = 0;
          // An empty list gives 0, which is a real count and is checked, unlike -1.
          arguments = static_cast<int>(SplitList(s, brace, braceEnd).size());
        }
      }
      add(at, key, arguments);
    } else if (word == "UpdateKey" && args.size() == 1) {
      add(at, Literal(args[0]));
    } else if (word == "SetButtonText" && args.size() == 2) {
      add(at, Literal(args[1]));
    } else if (helpTip && args.size() >= 2) {
      add(at, Literal(args[0]));
      add(at, Literal(args[1]));
    } else if (word == "OpenPopup" && args.size() >= 4) {
      add(at, Literal(args[3]));
      if (args.size() >= 5) add(at, Literal(args[4]));
    }
  }
  return uses;
}

// The number of files is kept next to the uses so that a scan that read nothing can be told from
// one that found no keys.
struct Scan {
  int files = 0;
  std::vector<KeyUse> uses;
};

Scan ScanGameCode() {
  Scan scan;
  for (const char* folder : {"flow", "data", "board", "events", "ui", "services", "app"}) {
    // A folder that does not exist is passed over, since the iterator would throw on it.
    if (!fs::is_directory(kSource / folder)) continue;
    for (auto& entry : fs::recursive_directory_iterator(kSource / folder)) {
      auto ext = entry.path().extension();
      if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
      ++scan.files;
      // Paths are made relative to the source root, so failure messages show them in short form.
      auto found = ScanText(ReadFile(entry.path()), fs::relative(entry.path(), kSource).string());
      scan.uses.insert(scan.uses.end(), found.begin(), found.end());
    }
  }
  return scan;
}

// Builds a list separated by spaces: "cartoon_change_" from 1 to 4 gives cartoon_change_01 to
// cartoon_change_04. With "%d" the number has no leading zero. There is no space at either end, so
// callers put one between two lists themselves.
std::string Numbered(const char* prefix, int from, int to, const char* format = "%02d") {
  std::string out;
  for (int n = from; n <= to; ++n) {
    char digits[16];
    std::snprintf(digits, sizeof digits, format, n);
    out += std::string(out.empty() ? "" : " ") + prefix + digits;
  }
  return out;
}

}  // namespace

TEST(LocalizationScanTest, RecognisesTheLookupPatterns) {
  // The raw string needs a delimiter of its own because the sample contains )" many times, which
  // would end a plain one.
  const char* code = R"code(
    // GetLocalizedValue("in_line_comment")
    /* UpdateKey("in_block_comment") */
    auto a = LocalizationManager::Instance()->GetLocalizedValue(
        "spread_over_lines");
    auto b = engine::FormatIndexed(loc->GetLocalizedValue("two_arguments"),
                                   {Nix::ConvertGold(gold_), std::to_string(Max(1, 2)),});
    auto c = FormatIndexed(m->GetLocalizedValue("given_language", Localization_Type::English), {level});
    auto d = FormatIndexed(m->GetLocalizedValue("empty_list"), {});
    auto e = FormatIndexed(m->GetLocalizedValue("argument_vector"), args);
    auto f = m->GetLocalizedValue(FormatIndexed("built_{0}", {n}));
    std::string g = "GetLocalizedValue(\"inside_a_string\")";
    std::string h = R"(UpdateKey("inside_a_raw_string"))";
    std::string i = u8R"x(GetLocalizedValue("inside_a_prefixed_raw_string"))x";
    long big = 1'000'000; text_->UpdateKey("caption");
    popup->SetButtonText(text_ok_, "ok_caption");
    popup_normal->OpenPopup(title, content, Popup_Button_Type::Button_Two, "yes_caption", "no_caption", "");
    popup_normal->OpenPopup(title, content, Popup_Button_Type::Button_One, "", "", "");
    HelpTip::ShowOnce("tip_title", "tip_text", HelpViewType::upgrade);
    HelpTip::Show("tip_title_2", "tip_text_2", HelpViewType::none);
    panel.Show("not_a_tip");
    label->key = "scene_key";
    label.key="dot_key";
    std::string key = "not_a_text_key";
    if (label->key == "comparison") {}
    std::string GetLocalizedValue(const std::string& key) const;
  )code";
  // In the order of the sample. What is missing matters as much: keys in comments and strings, the
  // key built at run time, the empty captions, the Show of another object, the local variable, the
  // comparison and the declaration must not turn up.
  std::vector<KeyUse> expected = {
      {"", "spread_over_lines", -1}, {"", "two_arguments", 2}, {"", "given_language", 1}, {"", "empty_list", 0},
      {"", "argument_vector", -1},   {"", "caption", -1},      {"", "ok_caption", -1},    {"", "yes_caption", -1},
      {"", "no_caption", -1},        {"", "tip_title", -1},    {"", "tip_text", -1},      {"", "tip_title_2", -1},
      {"", "tip_text_2", -1},        {"", "scene_key", -1},    {"", "dot_key", -1},
  };
  std::vector<KeyUse> found = ScanText(code, "fixture.cpp");
  EXPECT_EQ(found, expected);
  ASSERT_FALSE(found.empty());
  EXPECT_EQ(found[0].where, "fixture.cpp:4");  // the line of the call
}

TEST(LocalizationTableTest, EveryKeyOnceWithThreeTextsHoldingTheSamePlaceholders) {
  // Reads the plain list, not the map, which would hide a repeated key.
  std::vector<Row> rows = ReadTable();
  ASSERT_FALSE(rows.empty()) << "resources/Data/LocalizationData.json is missing or unreadable";
  std::set<std::string> seen;
  for (const Row& row : rows) {
    EXPECT_FALSE(row.key.empty());
    EXPECT_TRUE(seen.insert(row.key).second) << "duplicate key " << row.key;
    // The Korean text is the reference for the other two.
    Placeholders korean = PlaceholdersOf(row.texts[0]);
    for (int language = 0; language < 3; ++language) {
      const std::string& text = row.texts[language];
      EXPECT_FALSE(Trim(text).empty()) << row.key << " has no " << kLanguageNames[language] << " text";
      Placeholders p = PlaceholdersOf(text);
      EXPECT_FALSE(p.malformed) << row.key << " (" << kLanguageNames[language] << "): stray brace in " << text;
      // Passing the text's own number of indexes leaves only the question of gaps: {0} and {2}
      // make two indexes, but the largest should be 1.
      EXPECT_TRUE(TakesExactly(p, static_cast<int>(p.indexes.size())))
          << row.key << " (" << kLanguageNames[language] << "): placeholders must run {0}…{n-1}: " << text;
      // Compares sets, so a language may change the order of its placeholders or repeat one.
      EXPECT_EQ(p.indexes, korean.indexes) << row.key << ": " << kLanguageNames[language] << " and Korean differ";
    }
  }
}

// Every key the game's parts name, by the number of format arguments their
// callers pass (keys built at run time are spelled out).
TEST(LocalizationTableTest, KeysTheGameNamesArePresentWithTheirArguments) {
  // Maps a number of format arguments to the keys that take it, written as one string with spaces
  // between them. A key added here must go under the number its callers pass, and each string
  // piece needs a space where it joins the next.
  const std::map<int, std::string> keysByArguments = {
      {0, Numbered("save_info_loading_", 0, 3, "%d") + " " + Numbered("cartoon_change_", 1, 4) + " " +
              Numbered("tutorial_tip_title_", 1, 11) + " " + Numbered("tutorial_tip_text_", 1, 11) + " " +
              Numbered("tutorial_help_text_", 1, 10) + " " + Numbered("breakdown_module_type_00", 1, 4, "%d") + " " +
              Numbered("breakdown_battery_type_00", 1, 3, "%d") + " " +
              Numbered("breakdown_board_type_00", 1, 2, "%d") + " " + Numbered("breakdown_module_text_00", 1, 8, "%d") +
              " " + Numbered("breakdown_module_description_00", 1, 8, "%d") + " " +
              Numbered("notification_title_0", 1, 5, "%d") + " " + Numbered("notification_msg_0", 1, 5, "%d") +
              " popup_exit_game popup_exit_game_notice popup_yes popup_no popup_ok popup_close popup_cancel"
              " popup_button_close point_use watch_ad reassemble_reward_title idle_bonus_notice_ save_msg_fail"
              " save_msg_complete save_network_fail load_network_fail load_msg_fail network_fail"
              " save_msg_local_fail save_msg_local_again save_msg_no_folder save_msg_restored save_msg_quit_unsaved"
              " ingame_battery_discharge_msg battery_charge_title battery_charge_message popup_ad_force_close"
              " popup_ad_force_close_msg popup_ad_error_title popup_ad_error_notice ad_video_request_title"
              " ad_video_request_msg popup_repair_normal_button repair_time_remove boosting_gold boosting_signal"
              " boosting_battery happy_hour_12_start happy_hour_08_start happy_hour_end reward_gem_title"
              " restore_gem_title coupon_error_title_01 coupon_error_msg_01 coupon_error_title_02 coupon_error_msg_02"
              " coupon_reward_title_01 loan_title loan_fail_text loan_botton level_popup_msg_01 level_popup_msg_03"
              " board_change_text07 board_change_text09 menu_board_change_04 menu_board_change module_popup_tip01"
              " module_popup_tip02 module_popup_tip03 module_upgrade module_change module_buy battery"
              " game_option_notice_title game_option_notice_msg popup_save_title popup_save_msg popup_load_title"
              " popup_load_msg popup_review_title popup_review_desc popup_review_btn menu_etc_login menu_etc_logout"
              " operate_time operate_total_time have_gold cumulative_gold accumulate_gold have_tp total_tp"
              " accumulate_tp reassemble_bonus tutorial_popup_title tutorial_close_desc tutorial_first_page_desc"
              " notice_screen_cracked board_change_need_separator ingame_battery_recharging_msg"
              " module_popup_empty_slot bonus_combo_title ui_achievements ui_leaderboards ui_board_loading"
              " ui_board_fail achievement_hidden achievement_hidden_name leaderboard_not_ranked " +
              Numbered("leaderboard_name_", 1, 5, "%d")},
      {1, Numbered("jewel_ad_message_0", 1, 5, "%d") + " " + Numbered("bonus_switch_popup_text0", 1, 3, "%d") + " " +
              Numbered("board_change_text0", 1, 6, "%d") +
              " time_value_01 reassemble_reward_message idle_gold_ idle_level_bonus_ idle_boost_bonus_"
              " auto_repair_time repair_time repair_reward_normal repair_reward_ad bonus_switch_popup_title"
              " boosting_common_notice_gold"
              " boosting_common_notice_time reward_gem_msg restore_gem_msg coupon_reward_msg_01 loan_text"
              " level_popup_msg_02 level_popup_msg_04 level_popup_msg_05 reassemble_message_06 reassemble_message_07"
              " generation_board moudle_popup_reward_gold02 popup_change_need_gold popup_reward_gold"
              " popup_upgrade_need_tp popup_board_support_modules popup_disable_module_info"
              " board_change_missing board_change_need_gold board_change_need_tp idle_board_part_"
              " leaderboard_your_rank"},
      {2,
       "time_value_02 time_value_05 time_value_06 hud_level_title moudle_popup_reward_gold01"
       " module_popup_empty_income idle_gold_total_ boosting_gold_notice boosting_signal_notice"
       " boosting_battery_notice"},
      {3, "time_value_03 popup_module_info"},
      {4, "time_value_04"},
  };
  const auto table = TableByKey();
  for (const auto& [arguments, keys] : keysByArguments) {
    // Splits at any run of white space, so the leading spaces in the pieces above do no harm.
    std::istringstream list(keys);
    for (std::string key; list >> key;) {
      auto row = table.find(key);
      if (row == table.end()) {
        // Records the failure and goes on, so one run lists all the missing keys, and the row is
        // not read when there is none.
        ADD_FAILURE() << "missing key " << key;
        continue;
      }
      for (int language = 0; language < 3; ++language)
        EXPECT_TRUE(TakesExactly(PlaceholdersOf(row->second.texts[language]), arguments))
            << key << " (" << kLanguageNames[language] << ") should take " << arguments
            << " argument(s): " << row->second.texts[language];
    }
  }
}

TEST(LocalizationTableTest, KeysUsedInTheCodeArePresentAndGetTheirArguments) {
  Scan scan = ScanGameCode();
  // Without this the test would pass when the folders are not found, having looked at nothing.
  ASSERT_GT(scan.files, 0) << "no game sources under " << kSource;
  const auto table = TableByKey();
  for (const KeyUse& use : scan.uses) {
    auto row = table.find(use.key);
    if (row == table.end()) {
      ADD_FAILURE() << use.where << ": key \"" << use.key << "\" is not in the table";
      continue;
    }
    // The call gave no countable list, so only the presence of the key is checked.
    if (use.arguments < 0) continue;
    for (int language = 0; language < 3; ++language)
      EXPECT_TRUE(TakesExactly(PlaceholdersOf(row->second.texts[language]), use.arguments))
          << use.where << ": \"" << use.key << "\" gets " << use.arguments << " argument(s) but its "
          << kLanguageNames[language] << " text is: " << row->second.texts[language];
  }
}

// The balance tables name levels, modules, boards and batteries by text key.
TEST(LocalizationTableTest, NamesInTheDataTablesArePresent) {
  // For each data file, the array that holds its rows and the field in a row that holds the text
  // key.
  const struct {
    const char* file;
    const char* array;
    const char* field;
  } tables[] = {
      {"LevelData", "level_", "title_"},
      {"ModuleData", "modules_", "name_"},
      {"BoardData", "board_infos_", "name_"},
      {"BatteryData", "battery_infos_", "name_"},
  };
  const auto table = TableByKey();
  for (const auto& t : tables) {
    const fs::path path = kSource / "resources/Data" / (std::string(t.file) + ".json");
    // An absent file is skipped, but one that exists must parse and contain its array, or the test
    // stops there.
    if (!fs::exists(path)) continue;
    auto json = nlohmann::json::parse(ReadFile(path), nullptr, false);
    ASSERT_TRUE(!json.is_discarded() && json.contains(t.array)) << path;
    for (auto& row : json[t.array]) {
      std::string key = row.value(t.field, "");
      // A row without a name refers to no text, so there is nothing to look up.
      if (key.empty()) continue;
      EXPECT_TRUE(table.count(key)) << t.file << ": " << t.field << " \"" << key << "\" is not in the table";
    }
  }
}

// The achievements page names every achievement of the table and says what it
// asks for, with the target as the one argument a text may take; no two share
// a name, so a copied row shows.
TEST(LocalizationTableTest, EveryAchievementHasANameAndATextInEveryLanguage) {
  auto achievements = nlohmann::json::parse(ReadFile(kSource / "resources/Data/Achievements.json"), nullptr, false);
  ASSERT_TRUE(!achievements.is_discarded() && achievements.contains("achievements"));
  const auto table = TableByKey();
  // One set for each language: the same name may serve in two languages, but not twice in one.
  std::set<std::string> names[3];
  for (const auto& a : achievements["achievements"]) {
    const std::string id = a.value("key_", "");
    SCOPED_TRACE(id);
    // The keys come from AchievementTable and are not spelled out here, so the test follows the
    // naming that class uses.
    const auto name = table.find(AchievementTable::NameKey(id));
    const auto text = table.find(AchievementTable::TextKey(id));
    // These two stop the test instead of going on, because the loop below reads through both
    // iterators.
    ASSERT_NE(name, table.end()) << "no name";
    ASSERT_NE(text, table.end()) << "no text";
    for (int language = 0; language < 3; ++language) {
      EXPECT_TRUE(TakesExactly(PlaceholdersOf(name->second.texts[language]), 0)) << name->second.texts[language];
      const Placeholders p = PlaceholdersOf(text->second.texts[language]);
      // Either no placeholder or just {0}. A lone {1} fails both: it is one index, but the largest
      // would have to be 0.
      EXPECT_TRUE(TakesExactly(p, 0) || TakesExactly(p, 1)) << text->second.texts[language];
      // The insertion fails when an earlier achievement already has this name in the same
      // language.
      EXPECT_TRUE(names[language].insert(name->second.texts[language]).second)
          << kLanguageNames[language] << " name used twice: " << name->second.texts[language];
    }
  }
}
