// THelmaxComplexEval: compiles expression text into an instruction table and
// evaluates it. Public operations never throw; they record failures in the
// error state (Failed, ErrorCode, ErrorMessage, MathErrorKind, or all of it
// as LastError) and announce them through OnParseError / OnExecuteError.
//
// This is the engine's face: what hosts configure, call and read. What a
// compile builds (CompiledProgram.h) and what the engine keeps to run it
// (EngineInsides.h) live in the engine's internal headers.
#pragma once

#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ErrorCodes.h"
#include "Value.h"

namespace helmax {

class THelmaxComplexEval;
struct TEngineInsides;    // EngineInsides.h
struct TCompiledProgram;  // CompiledProgram.h
struct TInstruction;      // CompiledProgram.h
struct TIfRecord;         // CompiledProgram.h
struct TWhileRecord;      // CompiledProgram.h
struct TFastStep;         // FastProgram.h

// Why a run should stop: the values of an engine's stop flag.
enum TStopReason : std::uint8_t { srNone = 0, srStopped = 1, srTooLong = 2 };

// ---- External functions ----------------------------------------------------

enum TUserFuncKind : std::uint8_t {
  ufProcedure = 0,         // plain function (Args, Count, Result)
  ufMethod = 1,            // bound member function (Args, Count, Result)
  ufStdCallFunction = 2,   // hook(Args, Count); Func(Result, Count); hook(nil, 0)
  ufStdCallProcedure = 3,  // hook(Args, Count); Func(Count); OnGetResult(Result); hook(nil, 0)
};

using TUserProcedure = void (*)(TValue* const* args, int count, TValue& result);
using TUserMethod = std::function<void(TValue* const* args, int count, TValue& result)>;
using TStdCallFunction = void (*)(TValue& result, int count);
using TStdCallProcedure = void (*)(int count);

constexpr std::int32_t MaxInt = 2147483647;

// What TUserFuncRec::ArgCount says besides an exact number of arguments.
constexpr std::int32_t kVolatileNoArguments = -1;  // no arguments, called at every evaluation
constexpr std::int32_t kConstantFunction = 0;      // no arguments, called once and folded
constexpr std::int32_t kOneOrMoreArguments = MaxInt;

struct TUserFuncRec {
  std::string Name;
  TUserFuncKind Kind = ufProcedure;
  TUserProcedure Procedure = nullptr;            // kind 0
  TUserMethod Method;                            // kind 1
  TStdCallFunction StdCallFunction = nullptr;    // kind 2
  TStdCallProcedure StdCallProcedure = nullptr;  // kind 3
  // kVolatileNoArguments, kConstantFunction, kOneOrMoreArguments, or n:
  // exactly n.
  std::int32_t ArgCount = 0;
  std::int32_t Tag = 0;
};
using TUserFuncArray = std::vector<TUserFuncRec>;

// ---- Variables ---------------------------------------------------------------

struct TUserVarRec {
  std::string Name;
  TValue* Value = nullptr;  // host's cell, or nil for an engine-owned one
  std::uint8_t Protected = 0;
};
using TUserVarArray = std::vector<TUserVarRec>;
using TUserValuesArray = std::vector<TValue>;

struct TVariable {
  std::string Name;
  TValue* Value = nullptr;
  std::uint8_t External = 0;  // 1: the host owns Value
  std::uint8_t Protected = 0;
};

using TEngineEvent = std::function<void(THelmaxComplexEval&)>;
using TSetArgumentsHook = std::function<void(TValue* const* args, int count)>;
using TGetResultHook = std::function<void(TValue& result)>;

// How a compile treats the names of the text: only those of the given list
// (or the list itself: a text naming others fails), every new name
// declared as a variable, or the host's shared variables.
enum class TCompileMode : std::uint8_t { NameList, AutoDeclare, SharedVariables };

// The last failure of a compile, a run or a derivative request, in one
// record (as THelmaxComplexEval::LastError gives it).
struct TEngineError {
  std::int32_t Code = 0;       // an ec... code of ErrorCodes.h; 0: no failure
  std::int16_t MathKind = -1;  // the floating-point condition (mk...), or -1
  std::string Message;         // the engine's own text
  // Where in the compiled text (0-based) the compiler found the fault,
  // when it can say: unbalanced or misplaced parentheses, braces, two
  // operands with only blanks between them. npos otherwise.
  std::size_t Position = std::string::npos;
};

class THelmaxComplexEval {
 public:
  THelmaxComplexEval();
  explicit THelmaxComplexEval(const TUserFuncArray& functions);
  virtual ~THelmaxComplexEval();
  THelmaxComplexEval(const THelmaxComplexEval&) = delete;
  THelmaxComplexEval& operator=(const THelmaxComplexEval&) = delete;

  // Class-level texts.
  static std::string EngineBanner();
  static std::string TypeBanner();

  // ---- configuration ----
  TEngineEvent OnParseError;
  TEngineEvent OnExecuteError;
  TSetArgumentsHook OnSetArguments;
  TGetResultHook OnGetResult;
  bool ProtectDigitVariables = false;
  bool ProtectOtherVariables = false;
  bool ImplicitMultiplication = false;
  bool PowerAsOperator = true;
  std::int32_t MaxIteration = 100000;
  std::int32_t MaxFunctionDepth = 200;

  // ---- stopping a run ----
  // A flag that any thread may raise to end the running evaluation: with
  // srStopped it ends with ecStopped ("Calculation stopped"), with srTooLong
  // as if the step budget were spent. It is read at every loop turn and
  // every run-time function call; the host lowers it before a run.
  const std::atomic<std::uint8_t>* StopFlag = nullptr;
  // The most instructions that one evaluation may run inside loops and
  // run-time function calls; past it the run ends with ecTooLong
  // ("Calculation stopped: too long"). 0: no limit.
  std::int64_t MaxSteps = 0;

  // Programs evaluated more than once run in their fast form where they
  // have one (same results to the bit, see FastProgram.h). Off, every run
  // goes through the interpreter: for comparisons.
  bool FastPrograms() const { return FastPrograms_; }
  void SetFastPrograms(bool on);
  // The last compile's program has a fast form (built at its second run).
  bool FastProgramReady() const;

  bool OriginalMathExpressionString() const { return OriginalMathExpressionString_; }
  void SetOriginalMathExpressionString(bool v);
  bool CurrencyNumbers() const { return CurrencyNumbers_; }
  void SetCurrencyNumbers(bool v);

  // Seeds the generator behind random (the engine seeds it from the clock).
  void SeedRandom(std::uint64_t seed);

  // The equivalence test's stability check. A text compiled with
  // PerturbableResults has a step after every instruction; while
  // PerturbResults is set, each step multiplies the real (each complex
  // part) that the instruction wrote by 1 + 2^-48*u, u uniform in [-1, 1)
  // from a generator of its own. Off, the steps change nothing; a normal
  // compile has none.
  bool PerturbableResults = false;
  bool PerturbResults = false;
  void SeedPerturbation(std::uint64_t seed);

  // ---- compiling ----
  void VerifySyntaxSemantics(std::string_view text);
  void VerifySyntaxSemantics(std::string_view text, std::string_view names, bool autoDeclare);
  void VerifySyntaxSemantics(std::string_view text, const TUserVarArray& variables, bool autoDeclare);
  void VerifySyntaxSemanticsAndDerivation(std::string_view text, std::string_view names, bool autoDeclare,
                                          std::string_view variable);
  // Compiles in the working storage of other (made when it has none), which
  // then serves both: for many engines that each compile a short text now
  // and then, never two at once (a conversion table's definitions). Neither
  // may compile while the other does.
  void ShareCompileStorage(THelmaxComplexEval& other);

  // ---- differentiation ----
  // The derivative built by the last VerifySyntaxSemanticsAndDerivation;
  // translate gives it in bracket notation. Fails (OnParseError) when
  // nothing is compiled, the compile was not a derivation, or the text was
  // erased.
  void GetDerivative(bool translate, std::string& text);
  // An engine text in the notation of computer-algebra systems: Sin[x],
  // Log[10,x], Power[x,2], D[f[x],x].
  std::string ToBracketNotation(std::string_view text) const;

  // ---- evaluating ----
  void DoMathExpression(TValue& result) {
    // A single expression with a fast form runs from here (and when the
    // fast form gives up, the interpreter runs it). A result that every
    // successful run leaves real is copied without a look at its kind.
    if (FastSingleReal_ != nullptr) {
      const double value = FastSingleReal_(this, FastFirstStep_);
      if (std::isnan(value)) {
        DoMathExpressionAnyWay(result, false);
        return;
      }
      SetSuccessfulRunState();
      result.SetReal(value);
      return;
    }
    if (FastSingle_ != nullptr) {
      if (std::isnan(FastSingle_(this, FastFirstStep_))) {
        DoMathExpressionAnyWay(result, false);
        return;
      }
      SetSuccessfulRunState();
      result = *FastResult_;
      return;
    }
    DoMathExpressionAnyWay(result, true);
  }
  TValue* const* DoVectorOfMathExpressions();
  void DoRunTimeFunction(int index, const TUserValuesArray& values, TValue& result);

  // ---- inspection ----
  int VariableCount() const;
  std::string GetVarName(int i) const;  // 1-based
  // The variables of the last compile (nil when it has none).
  const std::vector<TVariable*>* Variables() const;
  int ExternalFunctionCount() const;
  std::string ExternalFunctionName(int i) const;  // 0-based
  std::vector<std::string> ExternalFunctionNames() const;
  const TUserFuncArray& UserFunctions() const;
  int RunTimeFunctionCount() const;
  std::string RunTimeFunctionName(int i) const;  // 0-based
  std::string RunTimeFunctionText(int i) const;  // 0-based
  int FunctionCodeCount() const;
  std::string HelpText(int code) const;
  static std::string MathErrorKindText(int kind);
  bool IsValidIdentName(std::string_view name);
  // How many instructions the last compile left to run.
  std::size_t InstructionCount() const;

  bool NameVariable(int index, std::string_view name);
  bool NameSharedVariable(int index, std::string_view name, bool isProtected, TValue* cell);

  void Free();

  // ---- results of the last compile ----
  // The result cells hold the values of the last DoVectorOfMathExpressions
  // (DoMathExpression returns its value and may leave its cell as it was).
  int ExpressionCount() const { return ExpressionCount_; }
  TValue* const* Results() const { return Results_; }
  const std::string& MathExpressionString() const { return MathExpressionString_; }
  const std::string& DerivativeString() const { return DerivativeString_; }
  const std::string& DerivativeVariable() const { return DerivativeVariable_; }
  bool DerivationMode() const { return DerivationMode_; }
  // Every expression is linear in the variables (+, -, and * or / by
  // what does not depend on them).
  bool LinearExpression() const { return LinearExpression_; }
  bool DependsOnVariables() const { return DependsOnVariables_; }
  bool InvariantExpression() const { return InvariantExpression_; }
  bool ProtectedExpression() const { return ProtectedExpression_; }

  // ---- error state ----
  bool Failed() const { return Failed_; }
  // An ec... code of ErrorCodes.h; 0 after a success.
  std::int32_t ErrorCode() const { return ErrorCode_; }
  // The floating-point condition (mk...) of a math error, or -1.
  int MathErrorKind() const { return MathErrorKind_; }
  const std::string& ErrorMessage() const { return ErrorMessage_; }
  // The last failure as one record; an empty record (code 0) after a
  // success.
  TEngineError LastError() const;
  // Which of the compiled expressions (0-based) the last failed evaluation
  // was running, or -1: for a host that marks the failing expression.
  int FailedExpression() const;
  // The last compile or run failed because memory ran out (never a fault
  // of the text).
  bool RanOutOfMemory() const { return Failed_ && ErrorCode_ == ecOutOfMemory; }

  // Nested program runs (calls, if, while) end in a fatal error (-35)
  // instead of exhausting the native stack: past this depth, or once they
  // use more than NativeStackBudget bytes of it, whichever comes first.
  static constexpr int MaxRunDepth = 100000;
  static constexpr std::size_t NativeStackBudget = 3u << 20;

 private:
  friend struct TCompiler;
  friend const TCompiledProgram& CompiledProgramOf(const THelmaxComplexEval& engine);

  // Engine.cpp
  void InitFunctions(const TUserFuncArray& functions);
  void FreeInternal();
  // Gives back storage far larger than the compiled program uses.
  void TrimStorage();
  void FireParseError();
  void FireExecuteError();
  TValue* NewCell();
  TValue** NewOperands(std::size_t count);
  int FindVariable(std::string_view lowerName) const;
  bool AddOrRenameVariable(const char* op, int index, std::string_view name, bool trimName, bool isProtected,
                           bool useProtectedArg, TValue* cell);
  std::string FunctionName(int code) const;

  // Compiler.cpp
  void CompileText(std::string_view text, std::string_view names, const TUserVarArray* variables, bool autoDeclare,
                   bool derivation, std::string_view derivativeVariable);

  // Interpreter.cpp
  void Execute();
  void RunProgram(const std::vector<std::int32_t>& program, bool topLevel);
  // Whether a nested run from the native stack frame at `frame` would go
  // past the depth or stack budget.
  bool NoRoomToRun(std::uintptr_t frame);
  // Reports the exception being handled as the failure of ins.
  void ReportCurrentFailure(const TInstruction& ins, bool topLevel);
  void BeginRun();
  // Counts the steps of a loop turn or a call; true when the run must end
  // (budget spent or stop asked for), which StopRun then does.
  bool MustStop(std::size_t steps) {
    StepsLeft_ -= static_cast<std::int64_t>(steps);
    return StepsLeft_ < 0 || (StopFlag != nullptr && StopFlag->load(std::memory_order_relaxed) != srNone);
  }
  [[noreturn]] void StopRun();
  void RunInstruction(const TInstruction& ins);
  void RunDetached(const TInstruction& ins);
  void PerturbResult(const TInstruction& ins);
  void ReportMathFailure(const TInstruction& ins, int kind);
  void NonMathError(const TInstruction& ins, std::string_view message, bool topLevel);
  void CallExternal(const TInstruction& ins, int index);
  // Calls external function k; throws what the function throws.
  void InvokeExternal(int k, TValue* const* args, int count, TValue& result);
  void CallRunTimeFunction(const TInstruction& ins, int index);
  const TIfRecord* FindIf(const TInstruction& ins) const;
  const TWhileRecord* FindWhile(const TInstruction& ins) const;
  void RunIf(const TInstruction& ins);
  // The condition and the branch it picks, without the frame: the picked
  // branch's result cell, or nullptr once the error state is set. Throws
  // when the condition is not boolean.
  const TValue* RunIfBranches(const TInstruction& ins, const TIfRecord& rec);
  void RunBranch(const std::vector<std::int32_t>& program);
  // A function body that is a single if, whose frame the call keeps: runs
  // as RunProgram would run that one-instruction body.
  void RunIfBody(const TInstruction& ins, const TIfRecord& rec);
  void RunWhile(const TInstruction& ins);
  void SaveCells(const std::vector<TValue*>& cells);
  void RestoreCells(const std::vector<TValue*>& cells);
  void ReserveStack(std::size_t n);
  // True when the fast form ran the main program to its end; the error
  // state is then that of a successful run.
  bool RunFast();
  // The error state that a run to its end leaves.
  void SetSuccessfulRunState() {
    ErrorCode_ = 0;
    MathErrorKind_ = -1;
    Failed_ = false;
    ErrorStateSpare_ = 0;
  }
  // Runs the fast form from its first step: NaN when it gives up, else
  // the value of a result that is always real (the first result of a
  // single expression), or 0. The leaf runner takes only steps that call
  // no function, and so saves no registers on entry; the other takes
  // every step. Given no steps, either puts the addresses of its code for
  // each step kind in the insides' FastCode (indexed by TFastOp).
  using TFastRunner = double (*)(THelmaxComplexEval*, const TFastStep*);
  template <bool kLeaf>
  static double RunFastSteps(THelmaxComplexEval* e, const TFastStep* first);
  void DoMathExpressionAnyWay(TValue& result, bool tryFast);
  bool RunFastGenericStep(const TInstruction& ins) noexcept;

  // FastProgram.cpp
  // Builds the fast form at the second run after a compile (a program run
  // once is not worth it); false while there is none.
  bool PrepareFastProgram();
  void BuildFastProgram();
  void ForgetFastProgram();

  std::unique_ptr<TEngineInsides> In_;

  // The results of the last compile (see their accessors).
  int ExpressionCount_ = 0;
  TValue* const* Results_ = nullptr;
  std::string MathExpressionString_;
  std::string DerivativeString_;
  std::string DerivativeVariable_;
  bool DerivationMode_ = false;
  bool LinearExpression_ = true;
  bool DependsOnVariables_ = false;
  bool InvariantExpression_ = false;
  bool ProtectedExpression_ = false;

  // The error state. The code, the kind, the flag and a spare byte fill one
  // 8-byte word, which a successful run sets in one store.
  std::int32_t ErrorCode_ = 0;
  std::int16_t MathErrorKind_ = -1;
  bool Failed_ = false;
  std::uint8_t ErrorStateSpare_ = 0;  // always 0
  std::string ErrorMessage_;
  std::size_t ErrorPosition_ = std::string::npos;  // see TEngineError::Position

  bool OriginalMathExpressionString_ = true;
  bool CurrencyNumbers_ = false;
  TCompileMode CompileMode_ = TCompileMode::NameList;
  int RunDepth_ = 0;
  std::int32_t FailedStatement_ = -1;  // position in the main program of the failure
  std::int64_t StepsLeft_ = 0;
  std::uintptr_t StackBase_ = 0;  // frame address of the outermost run

  // What DoMathExpression needs to run a single expression's fast form
  // without leaving the caller: the runner when the program's fast form is
  // ready and is a single expression (and fast programs are on), in the
  // first when its result is always real (the runner then returns it); its
  // first step; and the expression's result cell.
  TFastRunner FastSingleReal_ = nullptr;
  TFastRunner FastSingle_ = nullptr;
  const TFastStep* FastFirstStep_ = nullptr;
  const TValue* FastResult_ = nullptr;
  bool FastPrograms_ = true;
};

}  // namespace helmax
