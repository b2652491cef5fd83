// helmax-eval's tool commands run as a user runs them: --table against the
// table core, --exchange and --rates against the CSV files the sample
// databases were made from, --element against the element records, and
// their refusals.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../app/CalculatorTestUtil.h"
#include "../common/TempFolder.h"
#include "../table/XlsxReader.h"
#include "EvalRun.h"
#include "PeriodicTable.h"
#include "TableComputation.h"
#include "TableFiles.h"

namespace {

using helmax::test::Quote;
using helmax::test::ReadBytes;
using helmax::test::RunEvalIn;
using helmax::test::TRun;
using helmax::test::TTempFolder;
using helmax::test::WriteBytes;
using namespace helmax;

const std::string kFixtures = HELMAX_EXCHANGE_FIXTURES;

TRun RunEval(const std::vector<std::string>& args) {
  TTempFolder dir;
  return RunEvalIn(dir, args);
}

// ---- --table ---------------------------------------------------------------------------------------

const char* const kRangeConstants = "from = -1; to = 1; step = 0.5;";
const char* const kDefinitions = "f(x)~Sin(x), g(x)~1/x, h(x,y)~x+y";

// What the table window's core computes and File > Save As writes for the
// same definitions and constants.
std::string CoreCommaText() {
  test::TCalculatorFixture fixture;
  fixture.Calc.LoadSections(kRangeConstants, "x", "", kDefinitions);
  TFunctionTable table;
  EXPECT_EQ(ComputeFunctionTable(fixture.Calc, fixture.Ui, TableRangeOf(fixture.Calc), false, table),
            TTableOutcome::Done);
  std::string text = TableCommaText(table), lf;
  for (char c : text)
    if (c != '\r') lf += c;
  return lf;
}

TEST(TableCommand, PrintsTheCommaTextOfTheTableCore) {
  const TRun r = RunEval({"-k", kRangeConstants, "-d", kDefinitions, "--table"});
  EXPECT_EQ(r.Status, 0);
  EXPECT_EQ(r.Err, "");
  EXPECT_EQ(r.Out, CoreCommaText());
  // Independently: the header, five points, sin(0.5) as mpmath gives it.
  EXPECT_EQ(r.Out.substr(0, r.Out.find('\n')), "#,x,f(x),g(x)");
  EXPECT_EQ(std::count(r.Out.begin(), r.Out.end(), '\n'), 6);
  EXPECT_NE(r.Out.find("\n3,0.5,0.479425538604203,2\n"), std::string::npos) << r.Out;
}

TEST(TableCommand, WritesTheWorkbookWithItsChartSheet) {
  TTempFolder dir;
  const std::string file = dir.File("points.xlsx");
  const TRun r = RunEval({"-k", kRangeConstants, "-d", kDefinitions, "--table", "--xlsx", file});
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out, "");
  const test::TXlsxArchive book(file);
  ASSERT_TRUE(book.IsOpen());
  const std::string workbook = book.Entry("xl/workbook.xml");
  EXPECT_NE(workbook.find("<sheet name=\"Sheet1\""), std::string::npos);
  EXPECT_NE(workbook.find("<sheet name=\"Chart1\""), std::string::npos);
  EXPECT_NE(book.Entry("xl/charts/chart1.xml").find("<c:scatterChart>"), std::string::npos);
  std::map<std::string, test::TSheetCell> cells = test::SheetCells(book.Entry("xl/worksheets/sheet1.xml"));
  EXPECT_EQ(cells["A1"].Text, "x");
  EXPECT_EQ(cells["B1"].Text, "f(x)");
  EXPECT_EQ(cells["C1"].Text, "g(x)");
  EXPECT_EQ(std::strtod(cells["A6"].Value.c_str(), nullptr), 1.0);
  EXPECT_NEAR(std::strtod(cells["B5"].Value.c_str(), nullptr), 0.479425538604203, 1e-15);
  // No half-written file is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path), {}), 1);
}

TEST(TableCommand, Refusals) {
  struct TCase {
    std::vector<std::string> Args;
    int Status;
    std::string Err;
  };
  for (const TCase& c : std::vector<TCase>{
           {{"-d", "y=", "--table"}, 1, "Please correct user definitions\n"},
           {{"-k", "from = 0; to = 1048575; step = 1;", "--table"}, 1, "Too many points: 1048576\n"},
           {{"--table", "--xlsx", "/nonexistent-folder/t.xlsx"}, 1, ""},
           {{"--max-seconds", "1", "-k", "from = 0; to = 1000000; step = 1;", "-d",
             "f(x)~Bk(s=0,i=0,While(Lseq(i,50),Bk(i=i+1,s=s+i)),s)", "--table"},
            1,
            "Calculation stopped\n"},
       }) {
    SCOPED_TRACE(c.Args.back());
    const TRun r = RunEval(c.Args);
    EXPECT_EQ(r.Status, c.Status);
    EXPECT_EQ(r.Out, "");
    if (!c.Err.empty()) EXPECT_EQ(r.Err, c.Err);
    else EXPECT_NE(r.Err, "");
  }
}

// ---- --exchange and --rates ------------------------------------------------------------------------

class ExchangeCommand : public testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::is_directory(kFixtures)) << kFixtures;
    Database = Dir.File("rates" + GetParam());
    std::filesystem::copy_file(kFixtures + "/sample-rates" + GetParam(), Database);
  }
  TTempFolder Dir;
  std::string Database;
};

// The CSV line that a case's quote comes from, so that the expected values
// below are the CSV's and not the program's.
bool CsvHasQuote(const std::string& line) {
  return ReadBytes(kFixtures + "/valute.csv").find(line + "\n") != std::string::npos;
}

TEST_P(ExchangeCommand, ConvertsWithTheQuotesOfTheCsv) {
  struct TCase {
    std::vector<std::string> Extra;
    std::string Amount, From, To, Out;
    std::vector<std::string> CsvLines;
  };
  // Results by exact fractions from the CSV's quotes, rounded half to even
  // to 1/10000.
  for (const TCase& c : std::vector<TCase>{
           // EUR to JPY: 100 JPY = 0.7928 EUR; 100 * 100 / 0.7928.
           {{"--date", "12.31.2008"}, "100", "EUR", "JPY", "12613.5217 JPY\n", {"100,0.7928,2008-12-31,978,392"}},
           // Last is the newest date, 12.31.2008; a numeric code and a
           // code in small letters name the same currencies.
           {{}, "50*2", "978", "jpy", "12613.5217 JPY\n", {"100,0.7928,2008-12-31,978,392"}},
           // Through GBP on 12.30.2008: 1000 JPY = 7.5603 GBP; 123.4567 *
           // 7.5603 / 1000 = 0.93336...
           {{"--date", "12.30.2008", "--reference", "GBP"},
            "123.4567",
            "JPY",
            "GBP",
            "0.9334 GBP\n",
            {"1000,7.5603,2008-12-30,826,392"}},
           {{"--date", "12.31.2008"}, "5", "USD", "USD", "No exchange\n", {}},
           {{"--date", "01.01.2000"}, "5", "EUR", "USD", "No exchange\n", {}},
           {{"--date", "12.31.2008", "--quotes"},
            "100",
            "EUR",
            "JPY",
            "12613.5217 JPY\n\nExchangeDate= 12.31.2008, Currency= JPY, Nominal= 100, Value= 0.7928 EUR\n"
            "EUR2JPY_12_31_2008_EUR(curr)~if(IsCurrency(curr),curr*100/0.7928)\n",
            {"100,0.7928,2008-12-31,978,392"}},
       }) {
    SCOPED_TRACE(c.Amount + " " + c.From + " " + c.To);
    for (const std::string& line : c.CsvLines) EXPECT_TRUE(CsvHasQuote(line)) << line;
    std::vector<std::string> args{"--exchange", Database, c.Amount, c.From, c.To};
    args.insert(args.end(), c.Extra.begin(), c.Extra.end());
    const TRun r = RunEval(args);
    EXPECT_EQ(r.Status, 0);
    EXPECT_EQ(r.Out, c.Out);
    EXPECT_EQ(r.Err, "");
  }
}

TEST_P(ExchangeCommand, Refusals) {
  struct TCase {
    std::vector<std::string> Args;
    int Status;
    std::string ErrStart;
  };
  WriteBytes(Dir.File("corrupt" + GetParam()), std::string(4096, 'x'));
  for (const TCase& c : std::vector<TCase>{
           {{"--exchange", Database, "1", "EUR", "XYZ"}, 1, "helmax-eval: unknown currency \"XYZ\""},
           {{"--exchange", Database, "1", "EUR", "USD", "--reference", "USD"},
            1,
            "helmax-eval: \"USD\" is not a reference currency"},
           {{"--exchange", Database, "1", "EUR", "USD", "--date", "1+1"}, 1, "Exchange date: incorrect date type"},
           {{"--exchange", Database, "1", "EUR", "USD", "--date", "13.45.2008"}, 1, "Exchange date: "},
           {{"--exchange", Database, "Sin(1)", "EUR", "USD"}, 1, "Currency: incorrect currency type"},
           {{"--exchange", Dir.File("missing" + GetParam()), "1", "EUR", "USD"}, 2, "Open"},
           {{"--exchange", Dir.File("corrupt" + GetParam()), "1", "EUR", "USD"}, 2, "Open"},
           {{"--rates", Dir.File("corrupt" + GetParam())}, 2, "Open"},
       }) {
    SCOPED_TRACE(c.Args[1] + " " + c.Args.back());
    const TRun r = RunEval(c.Args);
    EXPECT_EQ(r.Status, c.Status);
    EXPECT_EQ(r.Out, "");
    EXPECT_EQ(r.Err.rfind(c.ErrStart, 0), 0u) << r.Err;
  }
}

TEST_P(ExchangeCommand, RatesListTheCurrenciesAndTheDaysOfTheCsv) {
  const TRun r = RunEval({"--rates", Database});
  ASSERT_EQ(r.Status, 0) << r.Err;
  std::set<std::string> listed, csv;
  std::istringstream out(r.Out), currencies(ReadBytes(kFixtures + "/currencies.csv"));
  std::string line, references, range;
  while (std::getline(out, line)) {
    if (line.rfind("Reference currencies: ", 0) == 0) references = line;
    else if (line.rfind("Quotes ", 0) == 0) range = line;
    else listed.insert(line);
  }
  std::getline(currencies, line);  // header
  while (std::getline(currencies, line)) {
    if (line.empty()) continue;
    const std::size_t a = line.find(','), b = line.find(',', a + 1);
    csv.insert(line.substr(0, a) + " " + line.substr(a + 1, b - a - 1) + " " + line.substr(b + 1));
  }
  EXPECT_EQ(listed, csv);
  // The CSV's quotes have the references 826 and 978 and the days
  // 2008-06-30 to 2008-12-31.
  EXPECT_EQ(references, "Reference currencies: GBP EUR");
  EXPECT_EQ(range, "Quotes from 06.30.2008 to 12.31.2008");
}

INSTANTIATE_TEST_SUITE_P(BothProducts, ExchangeCommand, testing::Values(".fdb", ".mdb"));

// ---- --element -------------------------------------------------------------------------------------

// The element window's content, from the record itself.
std::string RecordText(const TElement& e, const std::vector<std::string>& properties) {
  static const char* const kClasses[] = {"Nonmetal",   "Noble Gas", "Alkaline Metal", "Alkaline Earth Metal",
                                         "Metalloid",  "Halogen",   "Other Metal",    "Transition Metal",
                                         "Lanthanoid", "Actinoid"};
  static const char* const kStates[] = {"Gas", "Liquid", "Solid"};
  std::string out = "Number: " + std::to_string(e.Number) + "\nSymbol: " + e.Symbol + "\nName: " + e.Name +
                    "\nClass: " + kClasses[static_cast<int>(e.Class)] +
                    "\nState: " + kStates[static_cast<int>(e.State)] + "\n";
  if (e.Group) out += "Group: " + std::to_string(e.Group) + "\nPeriod: " + std::to_string(e.Period) + "\n";
  if (e.Radioactive) out += "Radioactive\n";
  if (e.Toxic) out += "Toxic\n";
  if (e.Synthetic) out += "Synthetic\n";
  if (!e.Oxidation.empty()) {
    out += "Oxidation:";
    for (int s : e.Oxidation) out += (s > 0 ? " +" : " ") + std::to_string(s);
    out += "\n";
  }
  for (const std::string& p : properties) out += p + "\n";
  return out;
}

const TElement& Record(int number) { return BuiltinElements().at(static_cast<std::size_t>(number - 1)); }

std::vector<std::string> StandardProperties(const TElement& e, const std::vector<std::string>& extra = {}) {
  const char* const names[] = {"Atomic Weight", "Melting Point", "Boiling Point", "Density"};
  const char* const units[] = {"amu", "C", "C", "kg/cu.m"};
  std::vector<std::string> lines;
  for (int i = 0; i < 4; ++i)
    lines.push_back(std::string(names[i]) + " =" +
                    (e.BuiltinValues[i].empty() ? "" : " " + e.BuiltinValues[i] + " " + units[i]));
  lines.insert(lines.end(), extra.begin(), extra.end());
  return lines;
}

TEST(ElementCommand, ShowsTheRecordOfTheElementNamed) {
  for (const auto& [typed, number] : std::vector<std::pair<std::string, int>>{
           {"Au", 79}, {"fe", 26}, {"8", 8}, {"iron", 26}, {"Meitnerium", 109}, {"Ce", 58}, {"palladim", 46}}) {
    SCOPED_TRACE(typed);
    const TRun r = RunEval({"--element", typed});
    EXPECT_EQ(r.Status, 0);
    EXPECT_EQ(r.Err, "");
    EXPECT_EQ(r.Out, RecordText(Record(number), StandardProperties(Record(number))));
  }
  // Gold's data as the corrected table has it.
  EXPECT_NE(RunEval({"--element", "79"}).Out.find("\nDensity = 19300 kg/cu.m\n"), std::string::npos);
}

TEST(ElementCommand, ShowsThePropertiesOfThePteFile) {
  TTempFolder dir;
  // The default file with a fifth property, given for oxygen only.
  std::string pte = DefaultPropertyFileText();
  auto insertAfter = [&pte](const std::string& line, const std::string& more) {
    const std::size_t at = pte.find(line);
    ASSERT_NE(at, std::string::npos) << line;
    pte.insert(at + line.size(), more);
  };
  insertAfter("[Properties]\r\n", "5=Electronegativity\r\n");
  insertAfter("[Units]\r\n", "5=Pauling\r\n");
  insertAfter("[O]\r\n", "5=3.44\r\n");
  WriteBytes(dir.File("more.pte"), pte);
  TRun r = RunEval({"--element", "O", "--pte", dir.File("more.pte")});
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out, RecordText(Record(8), StandardProperties(Record(8), {"Electronegativity = 3.44 Pauling"})));
  r = RunEval({"--element", "Fe", "--pte", dir.File("more.pte")});
  EXPECT_EQ(r.Out, RecordText(Record(26), StandardProperties(Record(26), {"Electronegativity ="})));
}

TEST(ElementCommand, Refusals) {
  TRun r = RunEval({"--element", "Xx"});
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(r.Out, "");
  EXPECT_EQ(r.Err, "helmax-eval: no element is named \"Xx\" (give a symbol, an atomic number or a name)\n");
  EXPECT_EQ(RunEval({"--element", "110"}).Status, 1);
  r = RunEval({"--element", "Fe", "--pte", "/nonexistent/helmax.pte"});
  EXPECT_EQ(r.Status, 2);
  EXPECT_EQ(r.Out, "");
}

// ---- start ----------------------------------------------------------------------------------------

// The libraries of the tool commands are loaded when a command needs them,
// so that `helmax-eval 1+1` starts as fast as without them: the program
// itself names none of them.
TEST(ToolCommands, StartLoadsNoLibraryOfTheTools) {
  TTempFolder dir;
  const std::string cmd = "objdump -p " + Quote(HELMAX_EVAL) + " >" + Quote(dir.File("dump"));
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  const std::string dump = ReadBytes(dir.File("dump"));
  ASSERT_NE(dump.find("NEEDED"), std::string::npos);
  for (const char* library : {"libxlsxwriter", "libzip", "libfbclient"})
    EXPECT_EQ(dump.find(library), std::string::npos) << library;
}

// ---- usage -----------------------------------------------------------------------------------------

TEST(ToolCommands, BadUsage) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--xlsx", "t.xlsx"},
           {"--table", "1+1"},
           {"--table", "--element", "Fe"},
           {"--table", "--integral", "0", "1", "x"},
           {"--exchange", "rates.fdb", "1", "EUR"},
           {"--date", "Last", "1+1"},
           {"--rates"},
           {"--pte", "x.pte", "1"},
           {"--element", "Fe", "--quotes"},
       }) {
    SCOPED_TRACE(args[0] + " " + args.back());
    const TRun r = RunEval(args);
    EXPECT_EQ(r.Status, 2);
    EXPECT_NE(r.Err.find("helmax-eval --help"), std::string::npos) << r.Err;
  }
}

}  // namespace
