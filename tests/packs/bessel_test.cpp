// Bessel functions of orders 0 and 1: against libstdc++'s special functions
// over a grid from 1e-3 to 100, against 20-digit reference values, and
// their symmetry, limits and failures.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "DateTimeTestUtil.h"

namespace helmax {
namespace {

using namespace dttest;

constexpr const char* kNames[8] = {"BesselJ0", "BesselJ1", "BesselY0", "BesselY1",
                                   "BesselI0", "BesselI1", "BesselK0", "BesselK1"};
constexpr double kEps = std::numeric_limits<double>::epsilon();

// All eight functions of the host variable x, evaluated at run time.
class BesselRow {
 public:
  BesselRow() {
    std::string text;
    for (const char* n : kNames) text += std::string(text.empty() ? "" : ", ") + n + "(x)";
    Engine_.VerifySyntaxSemantics(text, TUserVarArray{{"x", &X_, 0}}, false);
    EXPECT_FALSE(Engine_.Failed()) << Engine_.ErrorMessage();
  }
  std::array<double, 8> At(double x) {
    X_ = TValue::MakeReal(x);
    std::array<double, 8> out{};
    TValue* const* r = Engine_.DoVectorOfMathExpressions();
    EXPECT_NE(r, nullptr) << x << ": " << Engine_.ErrorMessage();
    if (r == nullptr) return out;
    for (std::size_t i = 0; i < 8; ++i) out[i] = r[i]->Num;
    return out;
  }

 private:
  TValue X_;
  THelmaxDateTimeEval Engine_;
};

std::array<double, 8> Library(double x) {
  return {std::cyl_bessel_j(0.0, x), std::cyl_bessel_j(1.0, x), std::cyl_neumann(0.0, x),  std::cyl_neumann(1.0, x),
          std::cyl_bessel_i(0.0, x), std::cyl_bessel_i(1.0, x), std::cyl_bessel_k(0.0, x), std::cyl_bessel_k(1.0, x)};
}

// Over 4001 points spaced evenly in log x from 1e-3 to 100. For the
// oscillating J and Y the error is measured against the larger of the value
// and the amplitude sqrt(2 / (pi x)): at their zeros any double evaluation,
// the library's included, has only absolute accuracy. The worst errors are
// printed. The library's own J and Y lose accuracy beyond x = 25 (against
// 20-digit values they are off by up to about 700 epsilons of the amplitude
// near x = 100, while this pack stays within a few: see the reference test
// below), so the bound there is 1024 epsilons of the amplitude; I and K
// agree within 16 epsilons.
TEST(Bessel, AgreesWithLibstdcxxOverTheGrid) {
  BesselRow row;
  std::array<double, 8> worstRelative{}, worstScaled{}, worstAt{};
  for (int i = 0; i <= 4000; ++i) {
    const double x = 1e-3 * std::pow(1e5, i / 4000.0);
    const std::array<double, 8> ours = row.At(x), ref = Library(x);
    for (std::size_t k = 0; k < 8; ++k) {
      const double diff = std::fabs(ours[k] - ref[k]);
      const double relative = diff / std::fabs(ref[k]);
      const double scale = k < 4 ? std::fmax(std::fabs(ref[k]), std::sqrt(2.0 / (M_PI * x))) : std::fabs(ref[k]);
      const double scaled = diff / scale;
      worstRelative[k] = std::fmax(worstRelative[k], relative);
      if (scaled > worstScaled[k]) {
        worstScaled[k] = scaled;
        worstAt[k] = x;
      }
    }
  }
  for (std::size_t k = 0; k < 8; ++k) {
    std::printf("%-9s worst relative %.3g (%.1f eps); against the amplitude %.3g (%.1f eps) at x = %.6g\n", kNames[k],
                worstRelative[k], worstRelative[k] / kEps, worstScaled[k], worstScaled[k] / kEps, worstAt[k]);
    EXPECT_LE(worstScaled[k], (k < 4 ? 1024 : 16) * kEps) << kNames[k] << " at " << worstAt[k];
  }
}

// 20-digit values (computed with 30-digit arithmetic), away from zeros.
struct TReference {
  double X;
  std::array<double, 8> V;
};

const TReference kReferences[] = {
    {0.001,
     {9.99999750000015625e-1, 4.9999993750000260417e-4, -4.471416611375923269, -6.3662216723113942807e+2,
      1.000000250000015625, 5.0000006250000260417e-4, 7.0236888005623813436, 9.9999623815608557428e+2}},
    {0.5,
     {9.3846980724081290423e-1, 2.4226845767487388638e-1, -4.4451873350670655715e-1, -1.4714723926702430692,
      1.0634833707413235193, 2.5789430539089631636e-1, 9.2441907122766586178e-1, 1.6564411200033008937}},
    {1,
     {7.6519768655796655145e-1, 4.4005058574493351596e-1, 8.8256964215676957983e-2, -7.8121282130028871655e-1,
      1.2660658777520083356, 5.6515910399248502721e-1, 4.2102443824070833334e-1, 6.0190723019723457474e-1}},
    {2.5,
     {-4.8383776468197996327e-2, 4.9709410246427403801e-1, 4.9807035961523188783e-1, 1.4591813796678579888e-1,
      3.2898391440501230357, 2.5167162452886984415, 6.2347553200366186029e-2, 7.3890816347747063649e-2}},
    {7.25,
     {2.9199692419177899751e-1, 6.8581700653131744531e-2, 4.8422529865202828617e-2, -2.8934799419758704529e-1,
      2.1255834116279761428e+2, 1.9730156586563830611e+2, 3.252541730869302412e-4, 3.4700062309896866392e-4}},
    {12.5,
     {1.4688405470042110231e-1, -1.6548380461475971846e-1, -1.7121430684466928735e-1, -1.5383825653750118008e-1,
      3.0596335155785153612e+4, 2.934574964207112732e+4, 1.3084036967769774253e-6, 1.3597678438215175933e-6}},
    {24,
     {-5.6230274166859267015e-2, -1.5403806518312122128e-1, -1.5283402879758777874e-1, 5.3059776121202168863e-2,
      2.1686190882413765037e+9, 2.122947893287313751e+9, 9.6088187808331156933e-12, 9.8069989304411444159e-12}},
    {26,
     {1.559993155224211296e-1, 1.504573058691581115e-2, 1.2044625860755602756e-2, -1.5579655322960264947e-1,
      1.5388976705660810463e+10, 1.5090072642341644305e+10, 1.2498773979850723773e-12, 1.2736907792389236217e-12}},
    {40,
     {7.3668905842372895535e-3, 1.2603831803758499921e-1, 1.2593641705826092925e-1, -5.7935058215496329412e-3,
      1.4894774793419899924e+16, 1.4707396163259352739e+16, 8.3928611000995670337e-19, 8.4971319548610386508e-19}},
    {99.5,
     {-1.9543066407440783557e-2, -7.766319824307693544e-2, -7.7564015193883814231e-2, 1.915355403677695903e-2,
      6.5290176366838407532e+41, 6.4961252260394218286e+41, 7.6967001248092982237e-45, 7.7352807933952901156e-45}},
};

TEST(Bessel, MatchesReferenceValuesToAFewUlps) {
  BesselRow row;
  for (const TReference& r : kReferences) {
    const std::array<double, 8> ours = row.At(r.X);
    for (std::size_t k = 0; k < 8; ++k) {
      // Values near a zero (J1(26), Y0(26), J0 and Y1 at 40) are judged against the amplitude.
      const double scale =
          k < 4 ? std::fmax(std::fabs(r.V[k]), 0.5 * std::sqrt(2.0 / (M_PI * r.X))) : std::fabs(r.V[k]);
      EXPECT_LE(std::fabs(ours[k] - r.V[k]) / scale, 6 * kEps) << kNames[k] << "(" << r.X << ")";
    }
  }
}

TEST(Bessel, SymmetryAndSpecialPoints) {
  BesselRow row;
  for (double x : {0.3, 2.0, 9.0, 30.0}) {
    const std::array<double, 8> plus = row.At(x);
    EXPECT_EQ(RunText("BesselJ0(" + std::to_string(-x) + ") - BesselJ0(" + std::to_string(x) + ")"), "0");
    EXPECT_EQ(Real("BesselJ1(-" + std::to_string(x) + ")"), -Real("BesselJ1(" + std::to_string(x) + ")"));
    EXPECT_EQ(Real("BesselI1(-" + std::to_string(x) + ")"), -Real("BesselI1(" + std::to_string(x) + ")"));
    EXPECT_EQ(Real("BesselI0(-" + std::to_string(x) + ")"), Real("BesselI0(" + std::to_string(x) + ")"));
    // The Wronskians J1 Y0 - J0 Y1 = 2 / (pi x) and I0 K1 + I1 K0 = 1 / x.
    EXPECT_NEAR((plus[1] * plus[2] - plus[0] * plus[3]) * M_PI * x / 2.0, 1.0, 1e-14) << x;
    EXPECT_NEAR((plus[4] * plus[7] + plus[5] * plus[6]) * x, 1.0, 1e-14) << x;
  }
  EXPECT_EQ(RunText("BesselJ0(0), BesselJ1(0), BesselI0(0), BesselI1(0)"), "1; 0; 1; 0");
  EXPECT_EQ(RunText("BesselJ0(inf), BesselY1(inf), BesselK0(inf), BesselI0(-inf), BesselI1(-inf)"),
            "0; 0; 0; INF; -INF");
  EXPECT_EQ(RunText("BesselJ0(nan), BesselK1(nan)"), "-NAN; -NAN");
  EXPECT_EQ(RunText("BesselI0(real2curr(0))"), "1");
}

TEST(Bessel, FailuresOfTheSecondKindAndOfArguments) {
  struct TCase {
    const char* Text;
    int Kind;
  };
  const TCase cases[] = {{"BesselY0(0)", mkZeroDivide}, {"BesselY1(0)", mkZeroDivide}, {"BesselK0(0)", mkZeroDivide},
                         {"BesselK1(0)", mkZeroDivide}, {"BesselY0(-1)", mkInvalidOp}, {"BesselK1(-2)", mkInvalidOp},
                         {"BesselI0(800)", mkOverflow}, {"BesselJ0(true)", 0},         {"BesselK0(null)", 0}};
  for (const TCase& c : cases) EXPECT_EQ(FailureKind(c.Text), c.Kind) << c.Text;
  EXPECT_EQ(RunText("BesselJ0(12.31.2008)"),
            "Invalid value for BESSELJ0 :  incorrect real type for the parameter  : NONMATH");
  EXPECT_EQ(RunText("BesselY0(0)"), "Invalid value for BESSELY0 :  bessely0( 0)  : ZeroDivide");
}

TEST(FoldedAndRunTime, BesselFunctionsAgree) {
  for (const char* name : kNames)
    for (const char* x : {"0", "0.5", "-3", "30", "-30", "800", "nan", "inf", "true", "real2curr(2)"})
      ExpectSameOutcome(std::string(name) + "($0)", {x});
}

}  // namespace
}  // namespace helmax
