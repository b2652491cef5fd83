// The exchange tool over the sample databases of both products, each test
// run once over the Access file and once over the Firebird file: the lists,
// Last and LastBetween, the quotes, the calculation and the quick mode must
// give the same answers from both. The files are private copies; the
// expected dates and quotes come from the CSV files the databases were made
// from.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

#include <filesystem>
#include <map>
#include <sstream>

#include "../app/CalculatorTestUtil.h"
#include "../common/TempFolder.h"
#include "Exchange.h"
#include "FirebirdRates.h"

using namespace helmax;

namespace {

const std::string kFixtures = HELMAX_EXCHANGE_FIXTURES;

// Fails the test, naming the folder, when the fixtures are missing.
bool FixturesPresent() {
  if (std::filesystem::is_directory(kFixtures)) return true;
  ADD_FAILURE() << "The exchange fixtures are missing: " << kFixtures
                << " (the build makes them from tests/fixtures/exchange)";
  return false;
}

double Day(int y, int m, int d) { return EncodeDate(y, m, d); }

// The quotes of valute.csv, the independent account of what both files hold.
struct TCsvQuote {
  std::int64_t Nominal, Value;
  double Date;
  std::int32_t Reference, Currency;
};

std::vector<TCsvQuote> CsvQuotes() {
  std::vector<TCsvQuote> quotes;
  std::istringstream in(test::ReadBytes(kFixtures + "/valute.csv"));
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    int n = 0, y = 0, m = 0, d = 0, r = 0, c = 0;
    char value[32] = {};
    if (std::sscanf(line.c_str(), "%d,%31[^,],%d-%d-%d,%d,%d", &n, value, &y, &m, &d, &r, &c) != 7) continue;
    std::int64_t scaled = 0;
    EXPECT_TRUE(ParseCurrencyLiteral(value, scaled)) << line;
    quotes.push_back({n, scaled, Day(y, m, d), r, c});
  }
  return quotes;
}

class ExchangeDatabase : public testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    if (!FixturesPresent()) GTEST_FAIL();
    File = Dir.File("rates" + GetParam());
    std::filesystem::copy_file(kFixtures + "/sample-rates" + GetParam(), File);
    std::filesystem::permissions(File, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    Opened = Tool.Open(File, {});
    ASSERT_TRUE(Opened.Opened) << (Calc.Ui.Messages.empty() ? "" : Calc.Ui.Messages.back());
  }

  TCurrency Code(const char* charCode) const {
    for (const TCurrency& c : Opened.Currencies)
      if (c.CharCode == charCode) return c;
    ADD_FAILURE() << "no currency " << charCode;
    return {};
  }

  // Calculate with the window's choices; the results box, or the last
  // message when there is one.
  std::string Calculate(const std::string& amount, const std::string& date, const char* reference, const char* from,
                        const char* to, bool showQuotes = false, bool latestQuote = false) {
    Calc.Ui.Clear();
    Outcome = Tool.Calculate(Calc.Calc, {amount, date, Code(reference), Code(from), Code(to), showQuotes, latestQuote},
                             ProductOfFile(File));
    return Calc.Ui.Messages.empty() ? Outcome.Results : Calc.Ui.Messages.back();
  }

  test::TTempFolder Dir;
  test::TCalculatorFixture Calc;
  TExchange Tool{Calc.Ui};
  TOpenOutcome Opened;
  TExchangeOutcome Outcome;
  std::string File;
};

std::string ProductName(const testing::TestParamInfo<std::string>& info) {
  return info.param == ".mdb" ? "Access" : "Firebird";
}

TEST_P(ExchangeDatabase, ListsCurrenciesByNameAndReferencesByCode) {
  std::vector<std::string> names;
  for (const TCurrency& c : Opened.Currencies) names.push_back(c.CharCode + " " + c.CurrName);
  EXPECT_EQ(names, (std::vector<std::string>{"EUR Euro", "RON New Romanian Leu", "GBP Pound Sterling",
                                             "CHF Swiss Franc", "USD US Dollar", "JPY Yen"}));
  EXPECT_EQ(Opened.References, (std::vector<TCurrency>{{826, "GBP", "Pound Sterling"}, {978, "EUR", "Euro"}}));
  EXPECT_EQ(Opened.RatesText, "Rates of 12.31.2008");
}

TEST_P(ExchangeDatabase, LatestDatesInsideBeforeAndAfterTheData) {
  const std::vector<TCsvQuote> quotes = CsvQuotes();
  ASSERT_FALSE(quotes.empty());
  auto newest = [&](double first, double last) {
    double best = -1e9;
    for (const TCsvQuote& q : quotes)
      if (q.Date >= first && q.Date <= last) best = std::max(best, q.Date);
    return best < -1e8 ? std::trunc(last) : best;
  };
  EXPECT_EQ(Tool.LatestDate(), newest(-1e6, 1e6));
  const std::pair<double, double> ranges[] = {{Day(2008, 1, 1), Day(2008, 6, 30)},
                                              {Day(2008, 7, 1), Day(2008, 12, 30)},
                                              {Day(2008, 1, 1), Day(2009, 12, 31)},
                                              {Day(2000, 1, 1), Day(2001, 1, 1)},
                                              {Day(2009, 1, 1), Day(2009, 12, 31)},
                                              {Day(2008, 12, 31), Day(2008, 12, 30)},
                                              {Day(2008, 6, 30) + 0.75, Day(2008, 12, 30) + 0.5}};
  for (const auto& [first, last] : ranges)
    EXPECT_EQ(Tool.LatestDateBetween(first, last), newest(std::trunc(first), std::trunc(last)))
        << ValueToText(TValue::MakeDateTime(first)) << " .. " << ValueToText(TValue::MakeDateTime(last));
}

TEST_P(ExchangeDatabase, EarliestDateIsTheOldestQuoteOfTheCsv) {
  const std::vector<TCsvQuote> quotes = CsvQuotes();
  ASSERT_FALSE(quotes.empty());
  double oldest = quotes.front().Date;
  for (const TCsvQuote& q : quotes) oldest = std::min(oldest, q.Date);
  EXPECT_EQ(Tool.EarliestDate(), std::optional<double>(oldest));
  Tool.Close();
  EXPECT_EQ(Tool.EarliestDate(), std::nullopt);
}

TEST_P(ExchangeDatabase, EveryQuoteReadsExactly) {
  for (const TCsvQuote& q : CsvQuotes()) {
    const TQuote found = Tool.FindQuote(q.Reference, q.Currency, q.Date + 0.5);  // the day counts
    EXPECT_TRUE(found.Found);
    EXPECT_EQ(found.Nominal, q.Nominal);
    EXPECT_EQ(found.Value, q.Value);
  }
  EXPECT_FALSE(Tool.FindQuote(978, 978, Day(2008, 12, 31)).Found);
  EXPECT_FALSE(Tool.FindQuote(978, 840, Day(2008, 12, 29)).Found);
  EXPECT_FALSE(Tool.FindQuote(978, 756, Day(2008, 12, 31)).Found);  // no Swiss franc that day
}

struct TCalculation {
  const char* Name;
  const char* Amount;
  const char* Date;
  const char* Reference;
  const char* From;
  const char* To;
  const char* Shown;  // results box or message
};

// Results worked out by hand from valute.csv.
const TCalculation kCalculations[] = {
    // 100 EUR at 100 JPY = 0.7928 EUR: 10000 / 0.7928.
    {"from_reference", "100", "12.31.2008", "EUR", "EUR", "JPY", "12613.5217 JPY"},
    // 123.4567 JPY at 1000 JPY = 7.5603 GBP, rounded once.
    {"to_reference_one_rounding", "123.4567", "12.30.2008", "GBP", "JPY", "GBP", "0.9334 GBP"},
    // 1 GBP = 1.0499 EUR, 100 JPY = 0.7928 EUR: 100 * 100 * 1.0499 / 0.7928.
    {"cross_positive", "100", "Last", "EUR", "GBP", "JPY", "13242.9364 JPY"},
    // 1 GBP = 1.9897 USD and 1 GBP = 2.0265 CHF: 50 * 2.0265 / 1.9897.
    {"cross_negative", "50", "LastBetween(01.01.2008, 06.30.2008)", "GBP", "USD", "CHF", "50.9248 CHF"},
    {"same_currency", "100", "Last", "EUR", "USD", "USD", "No exchange"},
    {"no_quote_that_day", "100", "Last", "EUR", "CHF", "JPY", "No exchange"},
    {"date_before_the_data", "100", "LastBetween(01.01.2000, 01.01.2001)", "EUR", "USD", "EUR", "No exchange"},
    // Quotes in opposite directions. 1 EUR = 1.3917 USD, 1 GBP = 1.0499 EUR:
    // 100 / 1.3917 / 1.0499 = 68.43943838...
    {"opposite_from_negative", "100", "Last", "EUR", "USD", "GBP", "68.4394 GBP"},
    // 100 GBP * 1.0499 * 1.3917 = 146.114583.
    {"opposite_from_positive", "100", "12.31.2008", "EUR", "GBP", "USD", "146.1146 USD"},
    // 100 JPY = 0.7928 EUR, 10 EUR = 40.2250 RON: 1000 * 0.7928/100 * 40.2250/10 = 31.89038.
    {"opposite_nominals_not_one", "1000", "12.31.2008", "EUR", "JPY", "RON", "31.8904 RON"},
    // 1 EUR = 0.9525 GBP, 1 GBP = 1.4611 USD: 100 * 0.9525 * 1.4611 = 139.169775.
    {"opposite_reference_gbp", "100", "12.31.2008", "GBP", "EUR", "USD", "139.1698 USD"},
    {"amount_not_currency", "12.31.2008", "Last", "EUR", "USD", "EUR", "Currency: incorrect currency type"},
    {"date_not_a_date", "100", "5", "EUR", "USD", "EUR", "Exchange date: incorrect date type"},
    {"amount_fails", "1/0", "Last", "EUR", "USD", "EUR", "Currency: Division by 0"},
};

TEST_P(ExchangeDatabase, CalculationCases) {
  for (const TCalculation& c : kCalculations)
    EXPECT_EQ(Calculate(c.Amount, c.Date, c.Reference, c.From, c.To), c.Shown) << c.Name;
}

TEST_P(ExchangeDatabase, QuotesAndDefinitionWithExchangeRate) {
  EXPECT_EQ(Calculate("100", "12.31.2008", "EUR", "GBP", "JPY", true),
            "13242.9364 JPY\n\n"
            "ExchangeDate= 12.31.2008, Currency= GBP, Nominal= 1, Value= 1.0499 EUR\n"
            "ExchangeDate= 12.31.2008, Currency= JPY, Nominal= 100, Value= 0.7928 EUR\n"
            "GBP2JPY_12_31_2008_EUR(curr)~if(IsCurrency(curr),curr*(100/1)*1.0499/0.7928)");
  EXPECT_EQ(Outcome.AmountCaption, "Currency: 100 GBP");
  EXPECT_EQ(Outcome.DateCaption, "Exchange date: 12.31.2008");
  // A reversed quote names the reference as the quoted amount.
  EXPECT_EQ(Calculate("100", "12.31.2008", "EUR", "USD", "EUR", true),
            "71.8546 EUR\n\nExchangeDate= 12.31.2008, Currency= EUR, Nominal= 1, Value= 1.3917 USD\n"
            "USD2EUR_12_31_2008_EUR(curr)~if(IsCurrency(curr),curr*1/1.3917)");
}

TEST_P(ExchangeDatabase, OppositeQuotesGiveTheirFormulaAndDefinition) {
  EXPECT_EQ(Calculate("250", "12.31.2008", "EUR", "RON", "JPY", true),
            "7839.3547 JPY\n\n"  // 250 * 10/40.2250 * 100/0.7928 = 7839.35468...
            "ExchangeDate= 12.31.2008, Currency= EUR, Nominal= 10, Value= 40.225 RON\n"
            "ExchangeDate= 12.31.2008, Currency= JPY, Nominal= 100, Value= 0.7928 EUR\n"
            "RON2JPY_12_31_2008_EUR(curr)~if(IsCurrency(curr),curr*(10/40.225)*100/0.7928)");
  // The quick mode converts with the same quotes, rounded once.
  EXPECT_EQ(Tool.Quick(Calc.Calc, "250", true).Results, "7839.3547 JPY");
  EXPECT_EQ(Tool.Quick(Calc.Calc, "1", true).Results, "31.3574 JPY");  // 1000/31.89 = 31.35741...
}

struct TLatestQuoteCase {
  const char* Name;
  const char* Amount;
  const char* Date;
  const char* Reference;
  const char* From;
  const char* To;
  const char* Shown;
  const char* ResultsCaption;
};

// Worked out by hand from valute.csv: the Swiss franc has no quote on
// 12.31.2008, its newest is of 12.30.2008; there are none after 12.31.2008.
const TLatestQuoteCase kLatestQuoteCases[] = {
    // 1 CHF = 0.6695 EUR (12.30), 1 EUR = 1.3917 USD (12.31): 50 * 0.6695 * 1.3917 = 46.58715...
    {"days_differ", "50", "12.31.2008", "EUR", "CHF", "USD", "46.5872 USD",
     "Results: CHF quote of 12.30.2008, USD quote of 12.31.2008"},
    // 100 / 0.6695 = 149.36519...
    {"one_quote_needed", "100", "12.31.2009", "EUR", "EUR", "CHF", "149.3652 CHF", "Results: quote of 12.30.2008"},
    // 1 GBP = 1.4611 USD, 1 EUR = 0.9525 GBP: 100 / 1.4611 / 0.9525 = 71.85468...
    {"same_day", "100", "06.30.2009", "GBP", "USD", "EUR", "71.8547 EUR", "Results: quotes of 12.31.2008"},
    // Halfway through 2008 the quotes of 06.30.2008: 50 * 2.0265 / 1.9897 (as on that day).
    {"between_dates", "50", "12.29.2008", "GBP", "USD", "CHF", "50.9248 CHF", "Results: quotes of 06.30.2008"},
    {"before_the_data", "100", "01.01.2008", "EUR", "USD", "JPY", "No exchange",
     "Results: no USD quote on or before 01.01.2008, no JPY quote on or before 01.01.2008"},
    {"same_currency", "100", "12.31.2008", "EUR", "USD", "USD", "No exchange", "Results:"},
};

TEST_P(ExchangeDatabase, LatestQuoteOnOrBeforeTheDate) {
  for (const TLatestQuoteCase& c : kLatestQuoteCases) {
    EXPECT_EQ(Calculate(c.Amount, c.Date, c.Reference, c.From, c.To, false, true), c.Shown) << c.Name;
    EXPECT_EQ(Outcome.ResultsCaption, c.ResultsCaption) << c.Name;
  }
  // Off, only the day's own quotes count.
  EXPECT_EQ(Calculate("50", "12.31.2008", "EUR", "CHF", "USD"), "No exchange");
  EXPECT_EQ(Outcome.ResultsCaption, "Results:");
}

TEST_P(ExchangeDatabase, LatestQuoteLinesAndDefinitionNameTheirDays) {
  EXPECT_EQ(Calculate("100", "12.31.2009", "EUR", "EUR", "CHF", true, true),
            "149.3652 CHF\n\nExchangeDate= 12.30.2008, Currency= CHF, Nominal= 1, Value= 0.6695 EUR\n"
            "EUR2CHF_12_30_2008_EUR(curr)~if(IsCurrency(curr),curr*1/0.6695)");
  EXPECT_EQ(Outcome.DateCaption, "Exchange date: 12.31.2009");
  EXPECT_EQ(Tool.QuoteDays(), "quote of 12.30.2008");
  EXPECT_EQ(Tool.Quick(Calc.Calc, "100", true).Results, "149.3652 CHF");
}

TEST_P(ExchangeDatabase, DateArgumentsMustBeDates) {
  const std::string shown = Calculate("100", "LastBetween(1, 2)", "EUR", "USD", "EUR");
  EXPECT_EQ(shown.rfind("Exchange date: ", 0), 0u) << shown;
  // The engine's line names the function and words its message its own way.
  std::string lower = shown;
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  EXPECT_NE(lower.find("lastbetween"), std::string::npos) << shown;
  EXPECT_NE(lower.find("incorrect datetime type for the parameter 1"), std::string::npos) << shown;
}

TEST_P(ExchangeDatabase, QuickModeConvertsWithTheLastConversion) {
  EXPECT_EQ(Tool.Quick(Calc.Calc, "10", true).Results, "No exchange");  // nothing calculated yet
  ASSERT_EQ(Calculate("1", "12.30.2008", "GBP", "JPY", "GBP"), "0.0076 GBP");
  const TQuickOutcome quick = Tool.Quick(Calc.Calc, "123.4567", true);
  EXPECT_EQ(quick.Results, "0.9334 GBP");
  EXPECT_EQ(quick.AmountCaption, "Currency: 123.4567 JPY");
  EXPECT_EQ(Tool.Quick(Calc.Calc, "1+", false).Results, "ERROR");
  EXPECT_NE(Tool.Quick(Calc.Calc, "1+", true).Results, "ERROR");
  EXPECT_EQ(Tool.Quick(Calc.Calc, "Last", true).Results, "Currency: incorrect currency type");
  EXPECT_TRUE(Calc.Ui.Messages.empty());  // the quick mode writes into the results box
  // A file that fails to open keeps the conversion; opening a database
  // forgets it.
  Tool.Open(Dir.File("missing" + GetParam()), {});
  EXPECT_EQ(Tool.Quick(Calc.Calc, "123.4567", true).Results, "0.9334 GBP");
  Tool.Open(File, {});
  EXPECT_EQ(Tool.Quick(Calc.Calc, "10", true).Results, "No exchange");
}

TEST_P(ExchangeDatabase, DefinitionsMustCompile) {
  Calc.Define("y=");
  EXPECT_EQ(Calculate("100", "Last", "EUR", "EUR", "JPY"), "Please corect user definitions");
}

TEST_P(ExchangeDatabase, OpeningLeavesTheFileAsItWas) {
  const std::string before = test::ReadBytes(File);
  Calculate("100", "Last", "EUR", "EUR", "JPY");
  Tool.Close();
  EXPECT_EQ(test::ReadBytes(File), before);
  EXPECT_EQ(Dir.Names(), std::vector<std::string>{"rates" + GetParam()});
}

TEST_P(ExchangeDatabase, FilesThatAreNoDatabase) {
  const std::string prefix = GetParam() == ".mdb" ? "OpenAccessFile -> " : "OpenFirebirdFile -> ";
  const std::string bytes = test::ReadBytes(File);
  std::string random(bytes.size(), '\0');
  for (std::size_t i = 0; i < random.size(); ++i) random[i] = static_cast<char>((i * 2654435761u) >> 13);
  const std::pair<std::string, std::string> files[] = {{"missing", ""},
                                                       {"text", "NumCode,CharCode\n840,USD\n"},
                                                       {"random", random},
                                                       {"truncated", bytes.substr(0, 3 * 4096)},
                                                       {"header_only", bytes.substr(0, 4096)}};
  for (const auto& [name, content] : files) {
    const std::string path = Dir.File(name + GetParam());
    if (name != "missing") test::WriteBytes(path, content);
    Calc.Ui.Clear();
    const TOpenOutcome out = Tool.Open(path, {});
    EXPECT_FALSE(out.Opened) << name;
    EXPECT_TRUE(Tool.HasDatabase()) << name;  // the database that was open stays
    ASSERT_EQ(Calc.Ui.Messages.size(), 1u) << name;
    EXPECT_EQ(Calc.Ui.Messages[0].rfind(prefix, 0), 0u) << Calc.Ui.Messages[0];
    if (name != "missing") { EXPECT_EQ(test::ReadBytes(path), content) << name; }
  }
  EXPECT_EQ(Calculate("100", "12.31.2008", "EUR", "EUR", "JPY"), "12613.5217 JPY");
  // Without a database a calculation asks for one.
  Tool.Close();
  EXPECT_EQ(Calculate("100", "Last", "EUR", "EUR", "JPY"),
            GetParam() == ".mdb" ? "Please open Access file with exchange datas"
                                 : "Please open Firebird/Access file with exchange datas");
}

// Files the opener cannot use: each message names the user's file and the
// real cause; a FIFO is refused at once, never waited on.
TEST_P(ExchangeDatabase, FilesThatCannotBeOpenedSayWhy) {
  const std::string prefix = GetParam() == ".mdb" ? "OpenAccessFile -> " : "OpenFirebirdFile -> ";
  const std::string folder = Dir.File("folder" + GetParam()), fifo = Dir.File("fifo" + GetParam());
  std::filesystem::create_directory(folder);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::pair<std::string, std::string> rows[] = {
      {folder, "\"" + folder + "\" is a folder, not a database file"},
      {fifo, "\"" + fifo + "\" is not a regular file"},
  };
  for (const auto& [path, reason] : rows) {
    Calc.Ui.Clear();
    EXPECT_FALSE(Tool.Open(path, {}).Opened);
    ASSERT_EQ(Calc.Ui.Messages.size(), 1u);
    EXPECT_EQ(Calc.Ui.Messages[0], prefix + reason);
  }
  // An ordinary user who may not read the file is told so (a child that
  // drops root's privileges; without them this process is such a user).
  ASSERT_EQ(::chmod(Dir.Path.c_str(), 0755), 0);
  ASSERT_EQ(::chmod(File.c_str(), 0600), 0);
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to make a file this user may not read";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(10);
    Calc.Ui.Clear();
    Tool.Open(File, {});
    const bool told = Calc.Ui.Messages.size() == 1 &&
                      Calc.Ui.Messages[0] == prefix + "cannot open \"" + File + "\": Permission denied";
    ::_exit(told ? 0 : 11);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

INSTANTIATE_TEST_SUITE_P(BothProducts, ExchangeDatabase, testing::Values(".mdb", ".fdb"), ProductName);

// ---- Firebird only ---------------------------------------------------------------

class FirebirdFiles : public testing::Test {
 protected:
  test::TTempFolder Dir;
  test::TCalculatorFixture Calc;
  TExchange Tool{Calc.Ui};

  std::string OpenMessage(const std::string& path) {
    Calc.Ui.Clear();
    Tool.Open(path, {});
    return Calc.Ui.Messages.empty() ? "" : Calc.Ui.Messages.back();
  }
};

TEST_F(FirebirdFiles, ALockedFileIsRefused) {
  if (!FixturesPresent()) GTEST_FAIL();
  const std::string file = Dir.File("locked.fdb");
  std::filesystem::copy_file(kFixtures + "/sample-rates.fdb", file);
  // A Firebird engine holds an exclusive lock on the files it has open.
  const int fd = ::open(file.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  const std::string message = OpenMessage(file);
  EXPECT_FALSE(Tool.HasDatabase());
  EXPECT_NE(message.find("is locked"), std::string::npos) << message;
  ::close(fd);
  EXPECT_EQ(OpenMessage(file), "");
  EXPECT_TRUE(Tool.HasDatabase());
}

// A temporary folder that cannot take the private copy is named as the
// cause, not the user's file; engine messages name the user's file, never
// the copy.
TEST_F(FirebirdFiles, MessagesNameTheUsersFileAndTheRealCause) {
  if (!FixturesPresent()) GTEST_FAIL();
  const std::string file = Dir.File("a.fdb");
  std::filesystem::copy_file(kFixtures + "/sample-rates.fdb", file);
  const std::string temp = std::filesystem::temp_directory_path().string();
  {
    const test::TFileSizeLimit full(4096);  // as a full temporary folder
    EXPECT_EQ(OpenMessage(file).rfind("OpenFirebirdFile -> cannot copy \"" + file + "\" into the temporary folder \"" +
                                          temp + "\": File too large",
                                      0),
              0u)
        << OpenMessage(file);
  }
  EXPECT_FALSE(Tool.HasDatabase());
  std::string broken = test::ReadBytes(file);
  broken.resize(8192);
  test::WriteBytes(Dir.File("broken.fdb"), broken);
  const std::string message = OpenMessage(Dir.File("broken.fdb"));
  EXPECT_FALSE(message.empty());
  EXPECT_EQ(message.find(std::string(kRatesCopyPrefix)), std::string::npos) << message;
}

// The private copy of an open database is locked: a program starting
// meanwhile leaves it, while an unlocked one from before its start goes.
TEST_F(FirebirdFiles, StaleCopiesGoOpenOnesStay) {
  if (!FixturesPresent()) GTEST_FAIL();
  // A temporary folder of its own, so that no other run's copies are seen.
  const std::string temp = Dir.File("tmp");
  std::filesystem::create_directory(temp);
  const char* formerTemp = std::getenv("TMPDIR");
  const std::string former = formerTemp != nullptr ? formerTemp : "";
  ::setenv("TMPDIR", temp.c_str(), 1);
  struct TRestore {
    const char* Former;
    std::string Value;
    ~TRestore() { Former != nullptr ? ::setenv("TMPDIR", Value.c_str(), 1) : ::unsetenv("TMPDIR"); }
  } restore{formerTemp, former};
  const std::string stale = temp + "/" + std::string(kRatesCopyPrefix) + "Zq0old";
  std::filesystem::create_directory(stale);
  test::WriteBytes(stale + "/rates.fdb", "left by a killed run");
  const std::time_t now = std::time(nullptr);
  const timeval times[2] = {{now - 3600, 0}, {now - 3600, 0}};
  ASSERT_EQ(::utimes(stale.c_str(), times), 0);
  const std::string file = Dir.File("open.fdb");
  std::filesystem::copy_file(kFixtures + "/sample-rates.fdb", file);
  ASSERT_EQ(OpenMessage(file), "");
  auto copies = [&] {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(temp))
      if (e.path().filename().string().rfind(std::string(kRatesCopyPrefix), 0) == 0) ++n;
    return n;
  };
  const int before = copies();
  EXPECT_EQ(before, 2);
  EXPECT_EQ(RemoveStaleRatesCopies(now + 60), 1);
  EXPECT_FALSE(std::filesystem::exists(stale));
  EXPECT_EQ(copies(), 1);
  EXPECT_TRUE(Tool.HasDatabase());
  Tool.Close();
  EXPECT_EQ(copies(), 0);
}

TEST_F(FirebirdFiles, AWritableDatabaseIsNotChanged) {
  const std::string file = Dir.File("rw.fdb");
  CreateFirebirdRates(file, {{978, "EUR", "Euro"}, {840, "USD", "US Dollar"}},
                      {{1, 7000, EncodeDate(2008, 12, 31), 978, 840}}, false, false);
  const std::string before = test::ReadBytes(file);
  const auto stamp = std::filesystem::last_write_time(file);
  EXPECT_EQ(OpenMessage(file), "");
  EXPECT_EQ(Tool.Calculate(Calc.Calc,
                           {"100", "Last", TCurrency{978, "EUR", "Euro"}, TCurrency{840, "USD", "US Dollar"},
                            TCurrency{978, "EUR", "Euro"}},
                           TRatesProduct::Firebird)
                .Results,
            "70 EUR");
  Tool.Close();
  EXPECT_EQ(test::ReadBytes(file), before);
  EXPECT_EQ(std::filesystem::last_write_time(file), stamp);
}

TEST_F(FirebirdFiles, MissingTablesAndColumnsAreNamed) {
  const std::string noQuotes = Dir.File("no-quotes.fdb");
  CreateFirebirdDatabase(noQuotes, {"CREATE TABLE \"Currencies\" (\"NumCode\" INTEGER, \"CharCode\" VARCHAR(3), "
                                    "\"CurrName\" VARCHAR(50))"});
  std::string message = OpenMessage(noQuotes);
  EXPECT_EQ(message.rfind("OpenFirebirdFile -> ", 0), 0u);
  EXPECT_NE(message.find("Valute"), std::string::npos) << message;
  const std::string noDate = Dir.File("no-date.fdb");
  CreateFirebirdDatabase(noDate, {"CREATE TABLE \"Currencies\" (\"NumCode\" INTEGER, \"CharCode\" VARCHAR(3), "
                                  "\"CurrName\" VARCHAR(50))",
                                  "CREATE TABLE \"Valute\" (\"ExNominal\" INTEGER, \"ExValue\" NUMERIC(18,4), "
                                  "\"RefNumCode\" INTEGER, \"NumCode\" INTEGER)"});
  message = OpenMessage(noDate);
  EXPECT_NE(message.find("ExDate"), std::string::npos) << message;
  EXPECT_FALSE(Tool.HasDatabase());
}

TEST_F(FirebirdFiles, BadQuotesAreIncorrectRates) {
  const std::string file = Dir.File("bad.fdb");
  const double day = EncodeDate(2008, 12, 31);
  // Reference EUR: a zero nominal for USD, a negative value for GBP, no
  // value for JPY, and a good quote for CHF.
  CreateFirebirdRates(file,
                      {{978, "EUR", "Euro"},
                       {840, "USD", "US Dollar"},
                       {826, "GBP", "Pound"},
                       {392, "JPY", "Yen"},
                       {756, "CHF", "Franc"}},
                      {{0, 7000, day, 978, 840},
                       {1, -7000, day, 978, 826},
                       {100, std::nullopt, day, 978, 392},
                       {1, 6000, day, 978, 756}},
                      false, true);
  ASSERT_EQ(OpenMessage(file), "");
  const TCurrency eur{978, "EUR", "Euro"}, chf{756, "CHF", "Franc"};
  for (const TCurrency& bad :
       {TCurrency{840, "USD", "US Dollar"}, TCurrency{826, "GBP", "Pound"}, TCurrency{392, "JPY", "Yen"}}) {
    for (const auto& [from, to] : {std::pair{bad, eur}, std::pair{eur, bad}, std::pair{bad, chf}}) {
      Calc.Ui.Clear();
      const TExchangeOutcome out = Tool.Calculate(Calc.Calc, {"100", "Last", eur, from, to}, TRatesProduct::Firebird);
      EXPECT_EQ(Calc.Ui.Messages, std::vector<std::string>{"Exchange: incorrect rate!"})
          << from.CharCode << to.CharCode;
      EXPECT_EQ(out.Results, "");
    }
  }
  Calc.Ui.Clear();
  EXPECT_EQ(Tool.Calculate(Calc.Calc, {"100", "Last", eur, chf, eur}, TRatesProduct::Firebird).Results, "60 EUR");
}

TEST_F(FirebirdFiles, WithoutQuotesLastIsTodayAndLastBetweenItsEnd) {
  const std::string file = Dir.File("empty.fdb");
  // Quotes and semicolons in texts are data: every value travels bound.
  const TCurrency odd{978, "E'R", "Euro'; DROP TABLE \"Valute\"; --"};
  CreateFirebirdRates(file, {odd}, {}, true, true);
  Tool.SetClock([] { return 40000.75; });
  const TOpenOutcome out = Tool.Open(file, {});
  ASSERT_TRUE(out.Opened);
  EXPECT_EQ(out.Currencies, std::vector<TCurrency>{odd});
  EXPECT_EQ(out.RatesText, "No rates");
  EXPECT_TRUE(out.References.empty());
  EXPECT_EQ(Tool.LatestDate(), 40000.0);
  EXPECT_EQ(Tool.LatestDateBetween(39000.5, 39500.25), 39500.0);
}

TEST(SampleRates, FoundBesideTheProgram) {
  test::TTempFolder dir;
  std::filesystem::create_directories(dir.Path + "/bin");
  EXPECT_EQ(SampleRatesFile(dir.Path + "/bin/helmax-calc"), "");
  std::filesystem::create_directories(dir.Path + "/share/helmax");
  test::WriteBytes(dir.Path + "/share/helmax/sample-rates.fdb", "x");
  EXPECT_EQ(SampleRatesFile(dir.Path + "/bin/helmax-calc"), dir.Path + "/share/helmax/sample-rates.fdb");
}

}  // namespace
