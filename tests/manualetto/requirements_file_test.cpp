// requirements_file_test.cpp -- the requirements file: what it reads, the
// line and reason of what it cannot read, and its text read back.
#include "manualetto/response/requirements_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace manualetto {
namespace {

// The reference points into `read`, or at a static empty file when the read failed, so it never
// refers to a local. A failed read is recorded as a test failure and the caller's own checks still
// run against the empty values. Tests pass a temporary, so they must copy the result in the same
// statement, as `const RequirementsFile file = fileOf(...)` does.
const RequirementsFile& fileOf(const RequirementsRead& read) {
  if (const auto* error = std::get_if<RequirementsFileError>(&read)) {
    ADD_FAILURE() << "riga " << error->line << ": " << error->reason;
  }
  static const RequirementsFile none;
  const auto* file = std::get_if<RequirementsFile>(&read);
  return file != nullptr ? *file : none;
}

// One text mixes the accepted forms: whole-line and trailing comments, a blank line, a CR before
// the line feed, a leading tab, no spaces around the equals sign, numbers such as .5, 4e1 and
// +50000, and a last line with no line end.
TEST(RequirementsFile, ReadsKeysCommentsBlanksAndLineEnds) {
  const RequirementsFile file = fileOf(readRequirements(
      "# a job\n"
      "\n"
      "banda = 900 1100   # the ripple edges\r\n"
      "\tarresto=1400 700\n"
      "ripple = .5\n"
      "attenuazione = 4e1\n"
      "f0 = 994.98743710661995\n"
      "risposta = ellittico\n"
      "n = 4\n"
      "serie = E96\n"
      "rapporto = 50\n"
      "clock = +50000"));
  EXPECT_EQ(file.band, (std::vector<double>{900, 1100}));
  EXPECT_EQ(file.stopEdges, (std::vector<double>{1400, 700}));  // as written: the commands sort them
  EXPECT_EQ(file.rippleDb, 0.5);
  EXPECT_EQ(file.attenuationDb, 40.0);
  // Exact equality holds because the text gives 17 significant digits, enough to identify one
  // double.
  EXPECT_EQ(file.centreHz, std::sqrt(900.0 * 1100.0));
  EXPECT_EQ(file.response, "ellittico");
  EXPECT_EQ(file.poles, 4);
  EXPECT_EQ(file.series, "E96");
  // The ratio stays text, which is why 100.0 is refused in the table of errors below although it
  // equals 100.
  EXPECT_EQ(file.ratio, "50");
  EXPECT_EQ(file.clockHz, 50000.0);
  EXPECT_FALSE(file.tolerancePercent.has_value());
  // The lookup goes by the key as written in the file: a number comes back as a list, even of one,
  // and a name comes back as a word.
  EXPECT_EQ(requirementsValue(file, "banda")->numbers, (std::vector<double>{900, 1100}));
  EXPECT_EQ(requirementsValue(file, "n")->numbers, (std::vector<double>{4}));
  EXPECT_EQ(requirementsValue(file, "serie")->word, "E96");
  // A key that no line sets gives an empty optional, not an empty list or word.
  EXPECT_FALSE(requirementsValue(file, "tolleranza").has_value());
  EXPECT_FALSE(requirementsValue(file, "nessuna").has_value());
}

TEST(RequirementsFile, NamesTheLineAndTheReason) {
  struct Case {
    const char* text;
    int line;
    // Matched as a substring, so the wording around it may change. 1e999, too large for a double,
    // is reported as not a number, not as above the limit; bytes that are not text appear as
    // question marks.
    const char* reason;  // a part of it
  } const cases[] = {
      {"ripple = 0.5\nripple = 1\n", 2, "la chiave «ripple» è già alla riga 1"},
      {"\n\nbandwidth = 3\n", 3, "chiave sconosciuta «bandwidth»: le chiavi sono banda, arresto"},
      {"ripple 0.5\n", 1, "manca «=»"},
      {" = 3\n", 1, "manca la chiave"},
      {"ripple =\n", 1, "manca il valore di «ripple»"},
      {"ripple = mezzo\n", 1, "il valore «mezzo» di «ripple» non è un numero"},
      {"ripple = 0,5\n", 1, "non è un numero"},
      {"ripple = inf\n", 1, "non è un numero"},
      {"ripple = 0x10\n", 1, "non è un numero"},
      {"ripple = 1e999\n", 1, "non è un numero"},
      {"ripple = 0\n", 1, "deve essere maggiore di 0"},
      {"ripple = 1001\n", 1, "va al più fino a 1000"},
      {"f0 = 1e-40\n", 1, "almeno 1.2E-38"},
      {"f0 = -1000\n", 1, "deve essere maggiore di 0"},
      {"banda = 900\n", 1, "«banda» vuole 2 numeri (la banda passante F1 F2 in Hz), non 1"},
      {"banda = 1100 900\n", 1, "vanno dal minore al maggiore"},
      {"arresto = 1 2 3\n", 1, "«arresto» vuole 1 o 2 numeri"},
      {"n = 2.5\n", 1, "non è un numero intero"},
      {"n = 21\n", 1, "va al più fino a 20"},
      {"serie = E6\n", 1, "«serie» vale E12, E24, E48, E96 o E192, non «E6»"},
      {"rapporto = 100.0\n", 1, "«rapporto» vale 100 o 50"},
      {"ripple = 1\nserie = \xff\xfe\n", 2, "non «??»"},
  };
  for (const Case& c : cases) {
    const RequirementsRead read = readRequirements(c.text);
    const auto* error = std::get_if<RequirementsFileError>(&read);
    // Stops the test here, since the checks below dereference the pointer.
    ASSERT_NE(error, nullptr) << c.text;
    EXPECT_EQ(error->line, c.line) << c.text;
    EXPECT_NE(error->reason.find(c.reason), std::string::npos) << c.text << " -> " << error->reason;
  }
}

TEST(RequirementsFile, ItsTextReadsBackToTheSameValues) {
  RequirementsFile file;
  file.band = {900.0, 1100.0};
  file.stopEdges = {700.0, 1400.0};
  file.rippleDb = 0.1;
  file.attenuationDb = 40.0;
  file.centreHz = std::sqrt(900.0 * 1100.0);
  file.response = "chebisheff";
  file.poles = 4;
  file.tolerancePercent = 0.25;
  const std::string text = requirementsText(file);
  // The opening comment line also puts a line feed before the first key, which the searches below
  // need.
  EXPECT_TRUE(text.starts_with("#")) << text;
  EXPECT_NE(text.find("\nbanda = 900 1100\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nripple = 0.1\n"), std::string::npos) << text;  // as typed, not 0.10000000000000001
  EXPECT_NE(text.find("\nf0 = 994.98743710661995\n"), std::string::npos) << text;
  const RequirementsFile back = fileOf(readRequirements(text));
  EXPECT_EQ(back.band, file.band);
  EXPECT_EQ(back.stopEdges, file.stopEdges);
  EXPECT_EQ(back.rippleDb, file.rippleDb);
  EXPECT_EQ(back.attenuationDb, file.attenuationDb);
  EXPECT_EQ(back.centreHz, file.centreHz);  // to the last bit
  EXPECT_EQ(back.response, file.response);
  EXPECT_EQ(back.poles, file.poles);
  EXPECT_EQ(back.tolerancePercent, file.tolerancePercent);
  // A value left unset is not written, and is still unset after reading back.
  EXPECT_FALSE(back.series.has_value());
  // Every key is written, each once, in the order of the table.
  std::size_t at = 0;
  for (const RequirementsKey& key : requirementsKeys()) {
    if (!requirementsValue(file, key.key)) continue;
    // The leading line feed ties the match to the start of a line, so a short key such as n cannot
    // match the end of a longer one.
    const std::size_t found = text.find(std::string("\n").append(key.key).append(" = "));
    ASSERT_NE(found, std::string::npos) << key.key;
    // Strictly increasing positions prove the order. The first key passes against 0 because the
    // text begins with the comment, not a line feed.
    EXPECT_GT(found, at) << key.key;
    at = found;
  }
}

}  // namespace
}  // namespace manualetto
