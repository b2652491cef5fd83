// Construction, variables, identifiers, release and inspection.
#include <chrono>
#include <string>

#include "EngineInsides.h"
#include "FixedTexts.h"
#include "HelmaxComplexEval.h"
#include "Operations.h"
#include "TextUtil.h"

namespace helmax {

namespace {
// Codes are 16 bits wide and the built-ins take the first ones.
constexpr int kMaxExternalFunctions = 65535 - opLastBuiltin;  // 65431
}  // namespace

THelmaxComplexEval::THelmaxComplexEval() : In_(std::make_unique<TEngineInsides>()) {}

void TEngineInsides::MakeRandomEngine() {
  Random = std::make_unique<std::mt19937_64>(
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
      static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(this)));
}

THelmaxComplexEval::THelmaxComplexEval(const TUserFuncArray& functions) : THelmaxComplexEval() {
  InitFunctions(functions);
}

THelmaxComplexEval::~THelmaxComplexEval() {
  Failed_ = false;
  ErrorMessage_.clear();
  FreeInternal();
  In_->UserFunctions.clear();
  In_->ExternalIndex.clear();
}

void THelmaxComplexEval::InitFunctions(const TUserFuncArray& functions) {
  if (functions.size() > static_cast<std::size_t>(kMaxExternalFunctions)) {
    Failed_ = true;
    ErrorMessage_ = texts::kCreateFunctionNumberMustBeLessThanPrefix + std::to_string(kMaxExternalFunctions);
    ErrorCode_ = ecTooManyFunctions;
    return;
  }
  In_->UserFunctions.clear();
  In_->UserFunctions.reserve(functions.size());
  for (const TUserFuncRec& f : functions) {
    bool hasAddress = false;
    switch (f.Kind) {
      case ufProcedure: hasAddress = f.Procedure != nullptr; break;
      case ufMethod: hasAddress = static_cast<bool>(f.Method); break;
      case ufStdCallFunction: hasAddress = f.StdCallFunction != nullptr; break;
      case ufStdCallProcedure: hasAddress = f.StdCallProcedure != nullptr; break;
      default: hasAddress = false;
    }
    if (!hasAddress) {
      Failed_ = true;
      ErrorMessage_ = texts::kCreateFunctionAddressCannotBeNilPrefix + f.Name;
      ErrorCode_ = ecFunctionWithoutAddress;
      In_->UserFunctions.clear();
      In_->ExternalIndex.clear();
      return;
    }
    if (!IsValidIdentName(f.Name)) {
      Failed_ = true;
      In_->UserFunctions.clear();
      In_->ExternalIndex.clear();
      return;
    }
    TUserFuncRec copy = f;
    copy.Name = std::string(Trim(f.Name));
    copy.Tag = 0;
    In_->ExternalIndex.emplace(ToLowerAscii(copy.Name), static_cast<int>(In_->UserFunctions.size()));
    In_->UserFunctions.push_back(std::move(copy));
  }
}

std::string THelmaxComplexEval::EngineBanner() { return "HELMAX COMPLEX & CURRENCY EVAL\u2122 1.2.1"; }

std::string THelmaxComplexEval::TypeBanner() { return texts::kComplexDoubleCurrencyBooleanDatetime; }

void THelmaxComplexEval::SetOriginalMathExpressionString(bool v) {
  OriginalMathExpressionString_ = v;
  MathExpressionString_.clear();
  DerivativeString_.clear();
}

void THelmaxComplexEval::SetCurrencyNumbers(bool v) {
  Free();
  CurrencyNumbers_ = v;
}

// ---- identifiers and variables -------------------------------------------------

bool THelmaxComplexEval::IsValidIdentName(std::string_view rawName) {
  std::string name = ToLowerAscii(StripEnclosingParentheses(Trim(rawName)));
  auto fail = [&](int code, std::string message) {
    ErrorCode_ = code;
    ErrorMessage_ = std::move(message);
    return false;
  };
  if (name.empty()) return fail(ecEmptyIdentifier, texts::kIsValidIdentNameIdentifierNameCannotBeEmpty);
  if (!IsIdentifier(name))
    return fail(ecInvalidIdentifier, texts::kIsValidIdentNameNotValidPascalIdentifierPrefix + name);
  if (name.size() >= 256)
    return fail(ecIdentifierTooLong, texts::kIsValidIdentNameIdentifierLengthMustBeLessThanPrefix + name);
  if (FindBuiltin(name) != 0)
    return fail(ecReservedName, texts::kIsValidIdentNameIdentifierCannotBeAReservedNamePrefix + name);
  if (FindVariable(name) >= 0)
    return fail(ecNameExists, texts::kIsValidIdentNameIdentifierNameAlreadyExistPrefix + name);
  if (In_->ExternalIndex.count(name) != 0 || In_->RunTimeFunctionIndex.count(name) != 0)
    return fail(ecDuplicateName, texts::kIsValidIdentNameDublicatingUserIdentifierNamePrefix + name);
  return true;
}

int THelmaxComplexEval::FindVariable(std::string_view lowerName) const {
  auto it = In_->VariableIndex.find(std::string(lowerName));
  return it == In_->VariableIndex.end() ? -1 : it->second;
}

bool THelmaxComplexEval::AddOrRenameVariable(const char* op, int index, std::string_view name, bool trimName,
                                             bool isProtected, bool useProtectedArg, TValue* cell) {
  ErrorMessage_.clear();
  Failed_ = !IsValidIdentName(name);
  if (Failed_) return false;
  const int count = VariableCount();
  std::string stored = trimName ? std::string(Trim(name)) : std::string(name);
  std::string key = ToLowerAscii(Trim(name));
  if (index == count + 1) {
    TVariable& rec = In_->VariableStore.emplace_back();
    rec.Name = std::move(stored);
    if (cell != nullptr) {
      rec.Value = cell;
      rec.External = 1;
    } else {
      rec.Value = NewCell();
      rec.External = 0;
    }
    if (useProtectedArg) {
      rec.Protected = isProtected ? 1 : 0;
    } else {
      const char last = key.empty() ? ' ' : key.back();
      const bool digit = last >= '0' && last <= '9';
      rec.Protected = (digit ? ProtectDigitVariables : ProtectOtherVariables) ? 1 : 0;
    }
    In_->Variables.push_back(&rec);
    In_->VariableIndex.emplace(std::move(key), count);
    return true;
  }
  if (index >= 1 && index <= count) {
    TVariable& rec = *In_->Variables[static_cast<std::size_t>(index - 1)];
    In_->VariableIndex.erase(ToLowerAscii(Trim(rec.Name)));
    rec.Name = std::move(stored);
    *rec.Value = TValue();
    In_->VariableIndex.emplace(std::move(key), index - 1);
    return true;
  }
  Failed_ = true;
  if (count == 0) ErrorMessage_ = std::string(op) + "-> NO VARIABLES EXIST";
  else ErrorMessage_ = std::string(op) + "-> VARIABLE INDEX MUST BE BETWEEN 1 AND " + std::to_string(count + 1);
  return false;
}

bool THelmaxComplexEval::NameVariable(int index, std::string_view name) {
  return AddOrRenameVariable("PuneNumeVar", index, name, true, false, false, nullptr);
}

bool THelmaxComplexEval::NameSharedVariable(int index, std::string_view name, bool isProtected, TValue* cell) {
  return AddOrRenameVariable("PuneNumePointerVar", index, name, false, isProtected, true, cell);
}

// ---- release -------------------------------------------------------------------

void THelmaxComplexEval::FreeInternal() {
  ErrorPosition_ = std::string::npos;
  In_->FunctionStack.clear();
  In_->FunctionStackTop = 0;
  In_->Program.MainProgram.clear();
  In_->Program.WhileRecords.clear();
  In_->Program.IfRecords.clear();
  In_->Program.RunTimeFunctions.clear();
  In_->RunTimeFunctionIndex.clear();
  In_->Program.ControlIndex.clear();
  In_->Variables.clear();
  In_->VariableStore.clear();
  In_->VariableIndex.clear();
  In_->CompiledCells.Reset();
  In_->OperandArrays.Reset();
  In_->Program.Instructions.clear();
  ForgetFastProgram();
  RunDepth_ = 0;
  FailedStatement_ = -1;
  ErrorCode_ = 0;
  ExpressionCount_ = 0;
  Results_ = nullptr;
  DerivativeString_.clear();
  DerivativeVariable_.clear();
  DerivationMode_ = false;
  MathExpressionString_.clear();
  LinearExpression_ = true;
  DependsOnVariables_ = false;
  InvariantExpression_ = false;
  ProtectedExpression_ = false;
}

void THelmaxComplexEval::TrimStorage() {
  ShrinkIfOversized(In_->Program.Instructions);
  ShrinkIfOversized(In_->Program.MainProgram);
  ShrinkIfOversized(In_->Program.ControlIndex);
  ShrinkIfOversized(In_->FunctionStack);
  In_->CompiledCells.Trim();
  In_->OperandArrays.Trim();
  if (In_->VariableIndex.bucket_count() > 4 * In_->VariableIndex.size() + 1024) In_->VariableIndex.rehash(0);
}

void THelmaxComplexEval::Free() {
  Failed_ = false;
  ErrorMessage_.clear();
  FreeInternal();
}

void THelmaxComplexEval::FireParseError() {
  if (OnParseError) OnParseError(*this);
}

void THelmaxComplexEval::FireExecuteError() {
  ErrorPosition_ = std::string::npos;  // a run's failure has no place in the text
  if (OnExecuteError) OnExecuteError(*this);
}

// ---- differentiation ----------------------------------------------------------

void THelmaxComplexEval::GetDerivative(bool translate, std::string& text) {
  Failed_ = false;
  text.clear();
  if (ExpressionCount_ == 0) {
    ErrorCode_ = ecNothingCompiled;
    ErrorMessage_ = texts::kGetDerivativeNoMathExpressionWasParsed;
  } else if (!DerivationMode_) {
    ErrorCode_ = ecNotDerivationCompile;
    ErrorMessage_ = texts::kGetDerivativeYouMustUseVerifySyntaxSemanticsAndDerivationMethod;
  } else if (DerivativeString_.empty()) {
    ErrorCode_ = ecDerivativeErased;
    ErrorMessage_ = texts::kGetDerivativeDerivativeExpressionWasErased;
  } else {
    text = translate ? ToBracketNotation(DerivativeString_) : DerivativeString_;
    return;
  }
  Failed_ = true;
  ErrorPosition_ = std::string::npos;
  FireParseError();
}

TEngineError THelmaxComplexEval::LastError() const {
  if (!Failed_) return {};
  return {ErrorCode_, MathErrorKind_, ErrorMessage_, ErrorPosition_};
}

// ---- inspection ------------------------------------------------------------------

const TCompiledProgram& CompiledProgramOf(const THelmaxComplexEval& engine) { return engine.In_->Program; }

int THelmaxComplexEval::VariableCount() const { return static_cast<int>(In_->Variables.size()); }

const std::vector<TVariable*>* THelmaxComplexEval::Variables() const {
  return In_->Variables.empty() ? nullptr : &In_->Variables;
}

int THelmaxComplexEval::ExternalFunctionCount() const { return static_cast<int>(In_->UserFunctions.size()); }

const TUserFuncArray& THelmaxComplexEval::UserFunctions() const { return In_->UserFunctions; }

int THelmaxComplexEval::RunTimeFunctionCount() const { return static_cast<int>(In_->Program.RunTimeFunctions.size()); }

std::string THelmaxComplexEval::RunTimeFunctionName(int i) const {
  if (i < 0 || i >= RunTimeFunctionCount()) return std::string();
  return In_->Program.RunTimeFunctions[static_cast<std::size_t>(i)].Name;
}

std::size_t THelmaxComplexEval::InstructionCount() const { return In_->Program.Instructions.size(); }

void THelmaxComplexEval::SetFastPrograms(bool on) {
  FastPrograms_ = on;
  ForgetFastProgram();
}

bool THelmaxComplexEval::FastProgramReady() const { return In_->FastState == TFastState::Ready; }

void THelmaxComplexEval::SeedRandom(std::uint64_t seed) { In_->RandomEngine().seed(seed); }

void THelmaxComplexEval::SeedPerturbation(std::uint64_t seed) { In_->PerturbationEngine().seed(seed); }

std::string THelmaxComplexEval::GetVarName(int i) const {
  if (i < 1 || i > VariableCount()) return std::string();
  return In_->Variables[static_cast<std::size_t>(i - 1)]->Name;
}

std::string THelmaxComplexEval::ExternalFunctionName(int i) const {
  if (i < 0 || i >= ExternalFunctionCount()) return texts::kIncorrectFunctionIndex;
  return In_->UserFunctions[static_cast<std::size_t>(i)].Name;
}

std::vector<std::string> THelmaxComplexEval::ExternalFunctionNames() const {
  std::vector<std::string> names;
  names.reserve(In_->UserFunctions.size());
  for (const TUserFuncRec& f : In_->UserFunctions) names.push_back(f.Name);
  return names;
}

std::string THelmaxComplexEval::RunTimeFunctionText(int i) const {
  if (i < 0 || i >= RunTimeFunctionCount()) return std::string();
  return In_->Program.RunTimeFunctions[static_cast<std::size_t>(i)].Definition;
}

int THelmaxComplexEval::FunctionCodeCount() const {
  return opLastBuiltin + ExternalFunctionCount() + RunTimeFunctionCount();
}

std::string THelmaxComplexEval::MathErrorKindText(int kind) { return helmax::MathErrorKindText(kind); }

std::string THelmaxComplexEval::HelpText(int code) const {
  const int e = ExternalFunctionCount();
  if (code >= 0 && code <= opLastBuiltin) return BuiltinHelpText(code);
  if (code >= opFirstExternal && code < opFirstExternal + e) {
    const TUserFuncRec& f = In_->UserFunctions[static_cast<std::size_t>(code - opFirstExternal)];
    const std::string name = ToUpperAscii(f.Name);
    if (f.ArgCount == kConstantFunction) return "CONSTANT '" + name + "' IS DEFINED BY USER";
    if (f.ArgCount == kOneOrMoreArguments)
      return "FUNCTION '" + name + "' WITH A VARIABLE NUMBER OF PARAMETERS IS DEFINED BY USER";
    const int n = f.ArgCount < 0 ? 0 : f.ArgCount;
    return "FUNCTION '" + name + "' WITH " + std::to_string(n) + " PARAMETERS IS DEFINED BY USER";
  }
  const int r = code - opFirstExternal - e;
  if (r >= 0 && r < RunTimeFunctionCount()) {
    const TRunTimeFunction& f = In_->Program.RunTimeFunctions[static_cast<std::size_t>(r)];
    return "RUNTIME FUNCTION '" + ToUpperAscii(f.Name) + "' WITH " + std::to_string(f.ParamCount) +
           " PARAMETERS IS DEFINED BY USER";
  }
  return texts::kIndexMustBeBetween0AndPrefix + std::to_string(FunctionCodeCount());
}

// Name used in messages: the lower-case table name of a built-in, the
// registered name of an external or run-time function.
std::string THelmaxComplexEval::FunctionName(int code) const {
  if (code >= opFirstBuiltin && code <= opLastBuiltin) return BuiltinInfo(code).Name;
  const int e = ExternalFunctionCount();
  if (code >= opFirstExternal && code < opFirstExternal + e)
    return In_->UserFunctions[static_cast<std::size_t>(code - opFirstExternal)].Name;
  const int r = code - opFirstExternal - e;
  if (r >= 0 && r < RunTimeFunctionCount()) return In_->Program.RunTimeFunctions[static_cast<std::size_t>(r)].Name;
  return std::string();
}

}  // namespace helmax
