// What an engine holds besides its face: the compiled program, the tables
// of names, the storage of cells and operands, the call stack of run-time
// functions, the random generators, the compiler's working storage and the
// fast form's state. Only the engine's own sources include this.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "BlockPool.h"
#include "CompiledProgram.h"
#include "FastProgram.h"
#include "HelmaxComplexEval.h"

namespace helmax {

struct TCompileScratch;  // the compiler's working storage (CompilerInternals.h)

enum class TFastState : std::uint8_t { Pending, Ready, Unavailable };

struct TEngineInsides {
  TUserFuncArray UserFunctions;
  std::unordered_map<std::string, int> ExternalIndex;         // lower-case name -> index
  std::unordered_map<std::string, int> RunTimeFunctionIndex;  // lower-case name -> run-time function
  std::deque<TVariable> VariableStore;
  std::vector<TVariable*> Variables;
  std::unordered_map<std::string, int> VariableIndex;  // lower-case name -> 0-based index

  TCompiledProgram Program;
  TBlockPool<TValue> CompiledCells;   // cells created by compiling
  TBlockPool<TValue*> OperandArrays;  // operand arrays of the instructions
  std::vector<TValue> FunctionStack;
  std::size_t FunctionStackTop = 0;
  TProgram OneEntryProgram;

  // The generators, made at their first use: each holds 2.5 KB of state,
  // which an engine that never draws a number need not carry.
  std::unique_ptr<std::mt19937_64> Random;  // seeded from the clock when made
  std::unique_ptr<std::mt19937_64> PerturbRandom;
  std::mt19937_64& RandomEngine() {
    if (!Random) [[unlikely]]
      MakeRandomEngine();
    return *Random;
  }
  std::mt19937_64& PerturbationEngine() {
    if (!PerturbRandom) [[unlikely]]
      PerturbRandom = std::make_unique<std::mt19937_64>();
    return *PerturbRandom;
  }
  void MakeRandomEngine();
  std::shared_ptr<TCompileScratch> Scratch;

  TFastState FastState = TFastState::Pending;
  std::uint8_t RunsSinceCompile = 0;
  std::vector<TFastStep> FastSteps;
  double (*FastRunner)(THelmaxComplexEval*, const TFastStep*) = nullptr;
  // The program's last step returns the single result without writing its
  // cell: DoMathExpression takes it from there, and RunFast writes it.
  bool FastResultInRegister = false;
  const void* const* FastCode = nullptr;
};

// The compiler takes a cell or an operand array for every instruction:
// inline, since it is as cheap as its call.
inline TValue* THelmaxComplexEval::NewCell() { return In_->CompiledCells.Take(1); }
inline TValue** THelmaxComplexEval::NewOperands(std::size_t count) { return In_->OperandArrays.Take(count); }

}  // namespace helmax
