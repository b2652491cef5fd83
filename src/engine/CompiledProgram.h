// The tables of a compiled text: its instructions, the programs that list
// them in run order, the records of its control forms and its run-time
// functions. The engine's own sources use them, and so do the analysers that
// read a compile's structure (the linear-coefficient reader, the engine's
// tests and fuzzer); a host that only compiles and evaluates never needs
// this header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Value.h"

namespace helmax {

class THelmaxComplexEval;

struct TInstruction {
  TValue* const* Operands = nullptr;
  TValue* Result = nullptr;
  std::int32_t Count = 0;
  std::uint16_t Code = 0;
};

using TProgram = std::vector<std::int32_t>;  // instruction numbers, from 1

// The result cells of a construct's programs, in program order: what a
// call or a control form saves before running them and restores after.
using TCellList = std::vector<TValue*>;

struct TIfRecord {
  std::int32_t Instruction = 0;
  TProgram Condition, Then, Else;
  TCellList Cells;  // of Condition, Then and Else
};

struct TWhileRecord {
  std::int32_t Instruction = 0;
  TProgram Test, Body;
  TCellList Cells;  // of Test and Body
};

struct TRunTimeFunction {
  std::string Name;
  std::string Definition;
  std::int32_t CallInstruction = 0;
  std::int32_t ParamCount = 0;
  TValue* const* Params = nullptr;  // nil until defined
  TValue* BodyResult = nullptr;     // nil until defined
  TProgram Body;
  // The cells a call saves and restores: those of the body's instructions
  // and, for a body that is a single if, those of its branches too.
  TCellList BodyCells;
  // When the body is a single if: its record (an index into the if
  // records), which the call runs without a frame of its own.
  std::int32_t BodyIf = -1;
  std::int32_t Depth = 0;
};

struct TCompiledProgram {
  std::vector<TInstruction> Instructions;
  TProgram MainProgram;
  std::vector<TIfRecord> IfRecords;
  std::vector<TWhileRecord> WhileRecords;
  std::vector<TRunTimeFunction> RunTimeFunctions;
  // Instruction number -> index into IfRecords or WhileRecords (or -1).
  std::vector<std::int32_t> ControlIndex;
};

// The tables of the engine's last compile (empty when nothing is compiled).
const TCompiledProgram& CompiledProgramOf(const THelmaxComplexEval& engine);

}  // namespace helmax
